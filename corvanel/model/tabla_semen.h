#pragma once
// What the lists under a semen tank share (the stock per bull, its
// purchases and its services): the full node table whose rows dated after
// the root's as-of date are hidden, and the reading of a row's field by
// name for the query engine: Atributo names the field, Valor reads it from
// the row under the cursor (Valor with a name makes that name the
// Atributo). Field names are the lists' column names, letter case ignored;
// a name that is no column reads an empty value.

#include <QString>
#include <QVariant>

#include "corvanel/model/CDTabla.h"

struct Expresion;

namespace arbol {

class TablaSemen : public CDTablaCompleta {
 public:
  QString Atributo() const { return atributo_; }
  void setAtributo(const QString& nValor) { atributo_ = nValor; }
  QVariant Valor(const QString& nAtributo = {}) override;

 protected:
  TablaSemen() : CDTablaCompleta(true) {}
  // The value of the named column of the row under the cursor; an invalid
  // value when the list has no such column.
  virtual QVariant ValorDeCampo(const QString& nombre) = 0;
  // Whether the row under the cursor meets the condition, as the root's
  // test of one row says (Null counts as False).
  bool FilaCumple(const Expresion& nExpresión);

 private:
  QString atributo_;
};

// The same with its owner: Parent, and the root taken from it.
template <class Padre>
class TablaSemenDe : public TablaSemen {
 public:
  Padre* Parent() const { return parent_; }
  // Internal to the tree: links the list to its owner and the owner's root,
  // or clears both.
  void setParent(Padre* nValor) {
    parent_ = nValor;
    TomarRaizDe(nValor);
  }

 private:
  Padre* parent_ = nullptr;
};

}  // namespace arbol
