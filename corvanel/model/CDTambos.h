#pragma once
// The farms of one establishment: a node table of the full form whose rows
// registered after the root's as-of date are hidden. This is the part that
// the organisation of the tree relies on (number, entry date, cursor, count,
// search, links). The farm's settings, its records (animals, controls, lots,
// production), its indicators and its fields by name belong to the farm list
// proper; the three members under "Farm records" are where they come in.

#include "corvanel/model/CDTabla.h"

class CDEstablecimientos;
struct Expresion;

class CDTambos : public CDTablaCompleta {
 public:
  CDTambos();
  ~CDTambos() override;

  int Número() const { return numero_[cursor_]; }
  void setNúmero(int nValor) { numero_[cursor_] = nValor; }

  void AddNew();
  // The visible farm with that number (walking search). The message of a
  // failed search comes with the farm list proper.
  bool Buscar(int nNTambo);

  CDEstablecimientos* Parent() const { return parent_; }
  // Internal to the tree: links the table to its establishment list and that
  // list's root, or clears both.
  void setParent(CDEstablecimientos* nValor);

  // --- Farm records: filled in by the farm list proper. -------------------
  // Whether the farm under the cursor meets the condition (its own row for
  // "Tambos", its animals, controls or semen stock for the other tables).
  // Until the farm's records exist, no farm meets any condition.
  bool CumpleExpresión(const Expresion& nExpresión);
  // Discards the loaded records of the farm under the cursor (0) or of the
  // farm with that number, so that they load again at their next use.
  void Invalidar(int nNTambo);
  // The list of the farm under the cursor that the root's TablaActual
  // chooses for "Animales", "Controles", "Lotes" and "Producciones"; none
  // until the farm's records exist.
  CDTabla* ListaDeTabla(const QString& nombreTabla);

 private:
  CDEstablecimientos* parent_ = nullptr;
  arbol::Columna<int> numero_{*this};
};
