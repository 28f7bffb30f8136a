#pragma once
// The establishments of one producer: the distinct establishment names of the
// producer's farms. A node table of the full form that keeps the entry date
// but does not hide rows by it: its cursor visits every row. Each row owns
// its farm list and its tank list.

#include <memory>

#include "corvanel/model/CDTabla.h"
#include "corvanel/model/CDTambos.h"
#include "corvanel/model/CDTermos.h"
#include "corvanel/model/IndicadoresEnCero.h"

class CDProductores;
struct Expresion;

class CDEstablecimientos : public CDTablaConMeses, public IndicadoresEnCero {
 public:
  CDEstablecimientos();
  ~CDEstablecimientos() override;

  // The farm list and the tank list of the row under the cursor.
  CDTambos& Tambo() const { return *tambo_[cursor_]; }
  CDTermos& Termo() const { return *termo_[cursor_]; }

  QString NombreEst() const { return nombreEst_[cursor_]; }
  void setNombreEst(const QString& nValor) { nombreEst_[cursor_] = nValor; }
  QString Prefijo() const { return prefijo_[cursor_]; }
  void setPrefijo(const QString& nValor) { prefijo_[cursor_] = nValor; }

  void AddNew();
  // The row with that name, letter case ignored (walking search). Not found:
  // with `Mensaje` a message names the establishment and the as-of date.
  bool Buscar(const QString& nNombreEst, bool Mensaje = false);
  // True when one of the row's farms meets the condition; the farm list's
  // cursor stays on it. A condition on the establishment itself is met by no
  // row: establishments have no fields by name.
  bool CumpleExpresión(const Expresion& nExpresión) override;

  CDProductores* Parent() const { return parent_; }

  // Internal to the tree: links the table to its producer list and that
  // list's root, or clears both.
  void setParent(CDProductores* nValor);
  // Internal to the tree, for the loading: puts the cursor on the row whose
  // name equals `nNombreEst` without regard to case, or appends a row with
  // that name. True when the row was appended (the loading then writes its
  // prefix and entry date).
  bool UbicarOAgregar(const QString& nNombreEst);

 protected:
  void InvalidarHijos(int fila) override;
  void LiberarHijos(int fila) override;

 private:
  CDProductores* parent_ = nullptr;
  arbol::Columna<std::unique_ptr<CDTambos>> tambo_{*this};
  arbol::Columna<std::unique_ptr<CDTermos>> termo_{*this};
  arbol::Columna<QString> nombreEst_{*this};
  arbol::Columna<QString> prefijo_{*this};
};
