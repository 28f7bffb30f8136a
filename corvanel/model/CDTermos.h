#pragma once
// The semen tanks of one establishment: a node table of the full form whose
// rows registered after the root's as-of date are hidden. Its rows come from
// a farm's semen stock, the first time that is asked for. This is the part
// that the organisation of the tree relies on (tank number, entry date,
// cursor, count, links); the stock below each tank belongs to the tank list
// proper, which fills in Invalidar.

#include "corvanel/model/CDTabla.h"

class CDEstablecimientos;

class CDTermos : public CDTablaCompleta {
 public:
  CDTermos();
  ~CDTermos() override;

  int NTermo() const { return nTermo_[cursor_]; }
  void setNTermo(int nValor) { nTermo_[cursor_] = nValor; }

  void AddNew();
  bool Buscar(int nNTermo);

  CDEstablecimientos* Parent() const { return parent_; }
  // Internal to the tree: links the table to its establishment list and that
  // list's root, or clears both.
  void setParent(CDEstablecimientos* nValor);

  // --- Tank records: filled in by the tank list proper. -------------------
  // Discards the stock of the tank under the cursor (0) or of the tank with
  // that number, so that it loads again at its next use.
  void Invalidar(int nNTermo);

 private:
  CDEstablecimientos* parent_ = nullptr;
  arbol::Columna<int> nTermo_{*this};
};
