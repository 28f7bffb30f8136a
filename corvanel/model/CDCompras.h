#pragma once
// The purchases of one bull in one tank: one row per invoice item, hidden
// while its entry date is after the root's as-of date. Filled by the tank's
// load; read by the query engine's table "Compras Semen".

#include <QString>

#include "common/platform/vb_date.h"
#include "corvanel/model/tabla_semen.h"

class CDSemen;

class CDCompras : public arbol::TablaSemenDe<CDSemen> {
 public:
  int HBAToro() const { return hbaToro_[cursor_]; }
  void setHBAToro(int nValor) { hbaToro_[cursor_] = nValor; }
  QString NFactura() const { return nFactura_[cursor_]; }
  void setNFactura(const QString& nValor) { nFactura_[cursor_] = nValor; }
  QString CentroInseminación() const { return centro_[cursor_]; }
  void setCentroInseminación(const QString& nValor) { centro_[cursor_] = nValor; }
  int CantidadComprada() const { return cantidad_[cursor_]; }
  void setCantidadComprada(int nValor) { cantidad_[cursor_] = nValor; }
  vb::Date FechaFactura() const { return fechaFactura_[cursor_]; }
  void setFechaFactura(const vb::Date& nValor) { fechaFactura_[cursor_] = nValor; }

  void AddNew() { AgregarFila(); }
  // Whether the purchase under the cursor meets the condition, whatever
  // table it names.
  bool CumpleExpresión(const Expresion& nExpresión) override { return FilaCumpleExpresión(nExpresión); }
  int IndiceCampo(const QString& nombre) override;
  QVariant ValorCampo(int indice) override;

 private:
  arbol::Columna<int> hbaToro_{*this};
  arbol::Columna<QString> nFactura_{*this};
  arbol::Columna<QString> centro_{*this};
  arbol::Columna<int> cantidad_{*this};
  arbol::Columna<vb::Date> fechaFactura_{*this};
};
