#pragma once
// The animal origins that one producer uses (a code and its description): a
// node table of the plain form, read from the working database the first
// time the producer row is asked for it.

#include "corvanel/model/CDTabla.h"

class CDProductores;

class CDOrigenesAnimales : public CDTablaSimple {
 public:
  CDOrigenesAnimales() = default;

  // The code as decimal digits; writing converts the text to a number.
  QString Cod_Origen() const { return QString::number(codOrigen_[cursor_]); }
  void setCod_Origen(const QString& nValor) {
    const int codigo = arbol::TextoALong(nValor);
    codOrigen_[cursor_] = codigo;
  }
  QString Descripción() const { return descripcion_[cursor_]; }
  void setDescripción(const QString& nValor) { descripcion_[cursor_] = nValor; }

  void AddNew() { AgregarFila(); }
  // The row with that code. A list without rows finds nothing and says
  // nothing; otherwise a failed search names the code when `Mensaje` is on.
  bool Buscar(int nCod_Origen, bool Mensaje = false);

  CDProductores* Parent() const { return parent_; }
  // Internal to the tree: links the list to its producer table and that
  // table's root, or clears both.
  void setParent(CDProductores* nValor);

 private:
  CDProductores* parent_ = nullptr;
  arbol::Columna<int> codOrigen_{*this};
  arbol::Columna<QString> descripcion_{*this};
};
