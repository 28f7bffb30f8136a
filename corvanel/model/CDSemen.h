#pragma once
// The semen stock of one tank, one row per bull in the order of the bull's
// herd-book number, hidden while its entry date is after the root's as-of
// date. Each row owns the purchases of its bull in the tank and the
// services kept with it. Filled by the tank's load (CDTermos); read by the
// query engine's tables "Semen", "Compras Semen" and "Servicios".

#include <QString>
#include <memory>

#include "corvanel/model/CDCompras.h"
#include "corvanel/model/CDServicios.h"
#include "corvanel/model/tabla_semen.h"

class CDTermos;

class CDSemen : public arbol::TablaSemenDe<CDTermos> {
 public:
  CDSemen();
  ~CDSemen() override;

  // The purchases and the services of the row under the cursor.
  CDCompras& Compra() const { return *compra_[cursor_]; }
  CDServicios& Servicio() const { return *servicio_[cursor_]; }
  int HBAToro() const { return hbaToro_[cursor_]; }
  void setHBAToro(int nValor) { hbaToro_[cursor_] = nValor; }
  int CantidadStock() const { return cantidadStock_[cursor_]; }
  void setCantidadStock(int nValor) { cantidadStock_[cursor_] = nValor; }
  QString Apodo() const { return apodo_[cursor_]; }
  void setApodo(const QString& nValor) { apodo_[cursor_] = nValor; }
  QString Abreviatura() const { return abreviatura_[cursor_]; }
  void setAbreviatura(const QString& nValor) { abreviatura_[cursor_] = nValor; }

  // Appends a row with empty purchase and service lists.
  void AddNew();
  // Puts the cursor on the bull's row, hidden rows too (from the cursor to
  // the end, then from the start). False for a list that never had a row, or
  // when the bull has none; the cursor stays then.
  bool Buscar(int nHBAToro);
  // "Semen": the row under the cursor meets the condition; "Compras Semen" /
  // "Servicios": one of its purchases / services does (that list's cursor
  // left on it). Table names compared without regard to case; another
  // table: False.
  bool CumpleExpresión(const Expresion& nExpresión) override;
  int IndiceCampo(const QString& nombre) override;
  QVariant ValorCampo(int indice) override;

 protected:
  void InvalidarHijos(int fila) override;
  void LiberarHijos(int fila) override;

 private:
  arbol::Columna<int> hbaToro_{*this};
  arbol::Columna<int> cantidadStock_{*this};
  arbol::Columna<QString> apodo_{*this};
  arbol::Columna<QString> abreviatura_{*this};
  arbol::Columna<std::unique_ptr<CDCompras>> compra_{*this};
  arbol::Columna<std::unique_ptr<CDServicios>> servicio_{*this};
};
