#pragma once
// The lots of a farm's current lotting, in their order (1, 2, ...), each
// with its name and a readable description of its criteria. Filled by the
// farm's load when the farm works with lots (CDTambos::Cargar_Lotes).

#include <QString>

#include "corvanel/model/CDTabla.h"

class CDTambos;

class CDLotes : public CDTablaSimple {
 public:
  int N_Lote() const { return nLote_[cursor_]; }
  void setN_Lote(int nValor) { nLote_[cursor_] = nValor; }
  QString Id_Lote() const { return idLote_[cursor_]; }
  void setId_Lote(const QString& nValor) { idLote_[cursor_] = nValor; }
  QString Descripción() const { return descripcion_[cursor_]; }
  void setDescripción(const QString& nValor) { descripcion_[cursor_] = nValor; }

  // Appends an empty row and puts the cursor on it, wherever the cursor
  // stood.
  void AddNew() { AgregarFila(); }

  // Fields by name (Valor): "N_Lote", "Id_Lote" and "Descripción", written
  // exactly so (letter case counts); any other name reads an empty value.
  // The lots' catalogue is the root's (CDObjeto::Campos("Lotes")).
  int IndiceCampo(const QString& nombre) override;
  QVariant ValorCampo(int indice) override;

  CDTambos* Parent() const { return parent_; }
  // Internal to the tree: links the table to its farm list and that list's
  // root, or clears both.
  void setParent(CDTambos* nValor);

 private:
  CDTambos* parent_ = nullptr;
  arbol::Columna<int> nLote_{*this};
  arbol::Columna<QString> idLote_{*this};
  arbol::Columna<QString> descripcion_{*this};
};
