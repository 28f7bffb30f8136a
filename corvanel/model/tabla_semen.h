#pragma once
// What the lists under a semen tank share (the stock per bull, its
// purchases and its services): the full node table whose rows dated after
// the root's as-of date are hidden. Their fields by name (CDTabla::Valor)
// are the lists' column names, letter case ignored; a name that is no
// column reads an empty value.

#include "corvanel/model/CDTabla.h"

namespace arbol {

class TablaSemen : public CDTablaCompleta {
 protected:
  TablaSemen() : CDTablaCompleta(true) {}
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
