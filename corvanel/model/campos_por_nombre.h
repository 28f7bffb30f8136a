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
#include <type_traits>
#include <vector>

#include "common/platform/vb_date.h"
#include "corvanel/model/CDCampo.h"
#include "corvanel/model/CDTabla.h"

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

inline double Numero(int v) {
  return v;
}
inline double Numero(float v) {
  return v;
}
inline double Numero(bool v) {
  return v ? -1.0 : 0.0;
}
inline double Numero(const vb::Date& v) {
  return v.serial;
}

template <class T>
constexpr ClaseCampo ClaseDe() {
  using V = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<V, int> || std::is_same_v<V, float> || std::is_same_v<V, bool> ||
                std::is_same_v<V, vb::Date>) {
    return ClaseCampo::Numero;
  } else if constexpr (std::is_same_v<V, QString>) {
    return ClaseCampo::Texto;
  } else {
    return ClaseCampo::Variante;
  }
}

template <class Tabla>
class CamposPorNombre {
 public:
  using Lector = QVariant (*)(Tabla&);
  using LectorNumero = double (*)(Tabla&);
  using LectorTexto = QString (*)(Tabla&);
  struct Campo {
    Campo(const char* n, Lector l, int c = 0) : nombre(n), leer(l), categoria(c) {}
    // A field read by a property (`propiedad` gives its value of the row
    // under the cursor): also readable as a number or a text.
    template <class Propiedad>
    static Campo De(const char* nombre, Propiedad, int categoria = 0) {
      using T = std::invoke_result_t<Propiedad, Tabla&>;
      Campo c(nombre, [](Tabla& t) { return Variante(Propiedad{}(t)); }, categoria);
      c.clase = ClaseDe<T>();
      if constexpr (ClaseDe<T>() == ClaseCampo::Numero) {
        c.leerNumero = [](Tabla& t) { return Numero(Propiedad{}(t)); };
      } else if constexpr (ClaseDe<T>() == ClaseCampo::Texto) {
        c.leerTexto = [](Tabla& t) { return QString(Propiedad{}(t)); };
      }
      return c;
    }

    const char* nombre;  // UTF-8
    Lector leer;
    int categoria = 0;  // where the list's catalogue needs one
    ClaseCampo clase = ClaseCampo::Variante;
    LectorNumero leerNumero = nullptr;  // for ClaseCampo::Numero
    LectorTexto leerTexto = nullptr;    // for ClaseCampo::Texto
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
  // What the field at `indice` gives (Variante for -1); and the field read
  // as the number or the text it gives (for the class Clase tells).
  ClaseCampo Clase(int indice) const {
    return indice < 0 ? ClaseCampo::Variante : campos_[static_cast<std::size_t>(indice)].clase;
  }
  double LeerNumero(Tabla& tabla, int indice) const {
    return campos_[static_cast<std::size_t>(indice)].leerNumero(tabla);
  }
  QString LeerTexto(Tabla& tabla, int indice) const {
    return campos_[static_cast<std::size_t>(indice)].leerTexto(tabla);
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
#define CORVANEL_CAMPO(Tabla, propiedad) \
  ::arbol::CamposPorNombre<Tabla>::Campo::De(#propiedad, [](Tabla & t) { return t.propiedad(); })
// The same with the field's category in the list's catalogue.
#define CORVANEL_CAMPO_CAT(Tabla, propiedad, categoria) \
  ::arbol::CamposPorNombre<Tabla>::Campo::De(#propiedad, [](Tabla & t) { return t.propiedad(); }, categoria)
