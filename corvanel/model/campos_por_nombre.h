#pragma once
// The fields of one list class of the data tree by name, for Valor and the
// query engine: each field is a name and the reading of that field from the
// row under the list's cursor. The names are hashed once per class; a name
// is looked up once (IndiceCampo) and then read for as many rows as needed
// (ValorCampo). Names are compared whole: without regard to letter case
// (accented letters count as written: "Categoría" is not "Categoria"), or
// exactly where a list says so.

#include <QHash>
#include <QString>
#include <QVariant>
#include <initializer_list>
#include <vector>

#include "common/platform/vb_date.h"
#include "corvanel/model/CDCampo.h"

namespace arbol {

// A property's value as the query engine reads it: the variant carries the
// property's own type (Long, Single, Date, Boolean, String).
inline QVariant Variante(int v) {
  return QVariant(v);
}
inline QVariant Variante(float v) {
  return QVariant::fromValue(v);
}
inline QVariant Variante(bool v) {
  return QVariant(v);
}
inline QVariant Variante(const QString& v) {
  return QVariant(v);
}
inline QVariant Variante(const vb::Date& v) {
  return QVariant::fromValue(v);
}

template <class Tabla>
class CamposPorNombre {
 public:
  using Lector = QVariant (*)(Tabla&);
  struct Campo {
    const char* nombre;  // UTF-8
    Lector leer;
    int categoria = 0;  // where the list's catalogue needs one
  };

  CamposPorNombre(std::initializer_list<Campo> campos, bool ignorarMayusculas = true)
      : campos_(campos), ignorarMayusculas_(ignorarMayusculas) {
    indices_.reserve(static_cast<qsizetype>(campos_.size()));
    for (std::size_t i = 0; i < campos_.size(); ++i) {
      indices_.insert(Clave(QString::fromUtf8(campos_[i].nombre)), static_cast<int>(i));
    }
  }

  // The field's place, or -1 for a name the class does not have.
  int Indice(const QString& nombre) const { return indices_.value(Clave(nombre), -1); }
  // The field at `indice` (a place Indice gave) of the row under the cursor.
  QVariant Leer(Tabla& tabla, int indice) const {
    return campos_[static_cast<std::size_t>(indice)].leer(tabla);
  }
  // The same, and the empty value for -1 (a name the class does not have).
  QVariant LeerOVacio(Tabla& tabla, int indice) const {
    return indice < 0 ? QVariant() : Leer(tabla, indice);
  }
  int Cantidad() const { return static_cast<int>(campos_.size()); }
  // The catalogue of the first `cantidad` fields (all when negative): each
  // with its name and category, its other members as in a new CDCampo.
  std::vector<CDCampo> Catalogo(int cantidad = -1) const {
    const std::size_t n = cantidad < 0 ? campos_.size() : static_cast<std::size_t>(cantidad);
    std::vector<CDCampo> catalogo(n);
    for (std::size_t i = 0; i < n; ++i) {
      catalogo[i].Nombre = QString::fromUtf8(campos_[i].nombre);
      catalogo[i].Categoría = campos_[i].categoria;
    }
    return catalogo;
  }

 private:
  QString Clave(const QString& nombre) const { return ignorarMayusculas_ ? nombre.toLower() : nombre; }

  std::vector<Campo> campos_;
  QHash<QString, int> indices_;
  bool ignorarMayusculas_;
};

}  // namespace arbol

// One entry of a field table: the field named as the property of `Tabla`
// that gives it.
#define CORVANEL_CAMPO(Tabla, propiedad)                                   \
  {                                                                        \
#propiedad, [](Tabla & t) { return ::arbol::Variante(t.propiedad()); } \
  }
// The same with the field's category in the list's catalogue.
#define CORVANEL_CAMPO_CAT(Tabla, propiedad, categoria)                               \
  {                                                                                   \
#propiedad, [](Tabla & t) { return ::arbol::Variante(t.propiedad()); }, categoria \
  }
