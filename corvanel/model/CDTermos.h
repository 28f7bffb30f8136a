#pragma once
// The semen tanks of one establishment: a node table of the full form whose
// rows registered after the root's as-of date are hidden. Its rows come from
// a farm's semen stock, the first time that is asked for. This is the part
// that the organisation of the tree relies on (tank number, entry date,
// cursor, count, links); the stock below each tank belongs to the tank list
// proper, which fills in Invalidar.

#include <memory>

#include "corvanel/model/CDTabla.h"

class CDEstablecimientos;
struct Expresion;

// The semen stock of one tank, per bull. Until the tank's stock is read
// into it, a stock list has no rows.
class CDSemen : public CDTablaSimple {
 public:
  // Whether the stock row under the cursor (or its purchases or services)
  // meets the condition; no row meets any while the list is empty.
  bool CumpleExpresión(const Expresion&) { return false; }
};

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
  // The stock list of the tank under the cursor.
  CDSemen& Semen();
  QString NombreTermo() const { return nombreTermo_[cursor_]; }
  void setNombreTermo(const QString& nValor) { nombreTermo_[cursor_] = nValor; }

 private:
  CDEstablecimientos* parent_ = nullptr;
  arbol::Columna<int> nTermo_{*this};
  arbol::Columna<QString> nombreTermo_{*this};
  arbol::Columna<std::unique_ptr<CDSemen>> semen_{*this};
};
