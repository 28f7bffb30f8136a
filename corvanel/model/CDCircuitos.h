#pragma once
// The milk-recording circuits: a node table of the plain form, filled once by
// the loading in ascending order of circuit code.

#include <QVariant>

#include "corvanel/model/CDTabla.h"

class CDCircuitos : public CDTablaSimple {
 public:
  int CodCircuito() const { return codCircuito_[cursor_]; }
  void setCodCircuito(int nValor) { codCircuito_[cursor_] = nValor; }
  QString NombreCircuito() const { return nombreCircuito_[cursor_]; }
  // With a code: walks from the first row to the circuit with that code and
  // gives its name; the empty text, the cursor past the end, when none has it.
  QString NombreCircuito(const QVariant& nCodCircuito);
  void setNombreCircuito(const QString& nValor) { nombreCircuito_[cursor_] = nValor; }

  void AddNew() { AgregarFila(); }
  // The row with that code (search by index). Not found: the cursor stays,
  // and with `Mensaje` a message names the code.
  bool Buscar(int nCodCircuito, bool Mensaje = false);

  // Internal to the tree: the root links the table to itself, or clears it.
  void setRaiz(CDObjeto* nValor) { raiz_ = nValor; }

 private:
  arbol::Columna<int> codCircuito_{*this};
  arbol::Columna<QString> nombreCircuito_{*this};
};
