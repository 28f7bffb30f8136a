#pragma once
// The tree's own copy of the numbered code tables: CDTablas holds one row per
// code table (number, name, and its codes as a CDTipificaciones), both node
// tables of the plain form, filled once by the loading.

#include <memory>

#include "corvanel/model/CDTabla.h"
#include "corvanel/model/ListaCodigos.h"

class CDTablas;

// The codes of one code table of the tree, linked to its table list only (it
// has no root).
class CDTipificaciones : public arbol::ListaCodigos {
 public:
  CDTablas* Parent() const { return parent_; }
  // Internal to the tree: links the list to its table list, or clears it.
  void setParent(CDTablas* nValor) { parent_ = nValor; }

 private:
  CDTablas* parent_ = nullptr;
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
