#pragma once
// The tree's own copy of the numbered code tables: CDTablas holds one row per
// code table (number, name, and its codes as a CDTipificaciones), both node
// tables of the plain form, filled once by the loading.

#include <memory>

#include "corvanel/model/CDTabla.h"

class CDTablas;

// The codes of one code table, with description and abbreviation. Linked to
// its table list only (it has no root).
class CDTipificaciones : public CDTablaSimple {
 public:
  // The code as decimal digits; writing converts the text to a number.
  QString Código() const { return QString::number(codigo_[cursor_]); }
  void setCódigo(const QString& nValor) {
    const int codigo = arbol::TextoALong(nValor);
    codigo_[cursor_] = codigo;
  }
  QString Descripción() const { return descripcion_[cursor_]; }
  void setDescripción(const QString& nValor) { descripcion_[cursor_] = nValor; }
  QString Abreviatura() const { return abreviatura_[cursor_]; }
  void setAbreviatura(const QString& nValor) { abreviatura_[cursor_] = nValor; }

  void AddNew() { AgregarFila(); }
  // The row with that code (search by index). Not found: the cursor stays,
  // and with `Mensaje` a message names the code.
  bool Buscar(int nNTipificacion, bool Mensaje = false);

  CDTablas* Parent() const { return parent_; }
  // Internal to the tree: links the list to its table list, or clears it.
  void setParent(CDTablas* nValor) { parent_ = nValor; }

 private:
  CDTablas* parent_ = nullptr;
  arbol::Columna<int> codigo_{*this};
  arbol::Columna<QString> descripcion_{*this};
  arbol::Columna<QString> abreviatura_{*this};
};

class CDTablas : public CDTablaSimple {
 public:
  CDTablas() = default;
  ~CDTablas() override;

  // The code list of the row under the cursor.
  CDTipificaciones& Tipificacion() const { return *tipificacion_[cursor_]; }
  int nTabla() const { return nTabla_[cursor_]; }
  void setnTabla(int nValor) { nTabla_[cursor_] = nValor; }
  QString Nombre() const { return nombre_[cursor_]; }
  void setNombre(const QString& nValor) { nombre_[cursor_] = nValor; }

  void AddNew();
  // The row with that table number (search by index). Not found: the cursor
  // stays, and with `Mensaje` a message names the table and the as-of date.
  bool Buscar(int nNTabla, bool Mensaje = false);

  // Internal to the tree: the root links the list to itself, or clears it.
  void setRaiz(CDObjeto* nValor) { raiz_ = nValor; }
  // Internal to the tree: unlinks every code list from this table.
  void LiberarReferencias();

 private:
  arbol::Columna<std::unique_ptr<CDTipificaciones>> tipificacion_{*this};
  arbol::Columna<int> nTabla_{*this};
  arbol::Columna<QString> nombre_{*this};
};
