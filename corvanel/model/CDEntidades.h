#pragma once
// The entities (the bodies that serve producers): the top list of the
// organisation in the data tree, a node table of the full form whose rows
// registered after the root's as-of date are hidden. Each row owns the list
// of that entity's producers.

#include <memory>

#include "corvanel/model/CDProductores.h"
#include "corvanel/model/CDTabla.h"

struct Expresion;

class CDEntidades : public arbol::ConNumeroYDomicilio<CDTablaConMeses> {
 public:
  CDEntidades();
  ~CDEntidades() override;

  // The producer list of the row under the cursor.
  CDProductores& Productor() const { return *productor_[cursor_]; }

  bool ControlOficial() const { return controlOficial_[cursor_]; }
  void setControlOficial(bool nValor) { controlOficial_[cursor_] = nValor; }

  void AddNew();
  // The visible entity with that number (walking search). Not found: with
  // `Mensaje` a message names the entity and the as-of date.
  bool Buscar(int nNEntidad, bool Mensaje = false);
  // True when one of the row's producers meets the condition. A condition on
  // the entity itself is met by no row: entities have no fields by name.
  bool CumpleExpresión(const Expresion& nExpresión) override;

  // Internal to the tree: the root links the list to itself, or clears it.
  void setRaiz(CDObjeto* nValor) { raiz_ = nValor; }
  // Internal to the tree: the number of the entity whose row owns `lista`.
  int NúmeroDeDueño(const CDProductores& lista) const;

 protected:
  void InvalidarHijos(int fila) override;
  void LiberarHijos(int fila) override;

 private:
  arbol::Columna<std::unique_ptr<CDProductores>> productor_{*this};
  arbol::Columna<bool> controlOficial_{*this};
};
