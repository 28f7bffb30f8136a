#pragma once
// The services kept with one stock row of a tank: one row per service
// event of a farm that draws from the tank, with the result of the
// palpation that followed it. A service dated after the root's as-of date is
// hidden, whatever its entry date. Filled by the tank's load; read by the
// query engine's table "Servicios".

#include <QString>

#include "common/platform/vb_date.h"
#include "corvanel/model/tabla_semen.h"

class CDSemen;

class CDServicios : public arbol::TablaSemenDe<CDSemen> {
 public:
  int HBAToro() const { return hbaToro_[cursor_]; }
  void setHBAToro(int nValor) { hbaToro_[cursor_] = nValor; }
  // The service's date, the one that hides the row (kept in the list's
  // visibility column).
  vb::Date FechaServicio() const { return CDTablaCompleta::FechaAlta(); }
  void setFechaServicio(const vb::Date& nValor) { CDTablaCompleta::setFechaAlta(nValor); }
  // -1 while no palpation followed; else the palpation's first code.
  int CodResultado() const { return codResultado_[cursor_]; }
  void setCodResultado(int nValor) { codResultado_[cursor_] = nValor; }
  QString RP() const { return rp_[cursor_]; }
  void setRP(const QString& nValor) { rp_[cursor_] = nValor; }
  int NTambo() const { return nTambo_[cursor_]; }
  void setNTambo(int nValor) { nTambo_[cursor_] = nValor; }
  // The service event's entry date (not the visibility date here).
  vb::Date FechaAlta() const { return fechaAlta_[cursor_]; }
  void setFechaAlta(const vb::Date& nValor) { fechaAlta_[cursor_] = nValor; }
  // "No hay datos" for a service without result; "" otherwise.
  QString Resultado() const { return TextoResultado(CodResultado()); }

  void AddNew() { AgregarFila(); }
  // Whether the service under the cursor meets the condition, whatever
  // table it names.
  bool CumpleExpresión(const Expresion& nExpresión) override { return FilaCumpleExpresión(nExpresión); }
  int IndiceCampo(const QString& nombre) override;
  QVariant ValorCampo(int indice) override;

 private:
  static QString TextoResultado(int codigo);

  arbol::Columna<int> hbaToro_{*this};
  arbol::Columna<int> codResultado_{*this};
  arbol::Columna<QString> rp_{*this};
  arbol::Columna<int> nTambo_{*this};
  arbol::Columna<vb::Date> fechaAlta_{*this};
};
