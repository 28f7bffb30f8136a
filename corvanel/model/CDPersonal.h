#pragma once
// The field staff of the data tree: inspectors and laboratory technicians,
// two node tables of the plain form with the same columns, filled once by the
// loading in ascending order of number.

#include <QVariant>

#include "corvanel/model/CDTabla.h"

class CDPersonal : public arbol::ConNumeroYDomicilio<CDTablaSimple> {
 public:
  using ConNumeroYDomicilio::Nombre;
  // With a number: the name of that person, the cursor left on the row; the
  // empty text, the cursor unchanged, when there is none.
  QString Nombre(const QVariant& numero);

  // Kind and number of identity document, kept as decimal digits.
  int TipoDoc() const { return arbol::TextoALong(tipoDoc_[cursor_]); }
  void setTipoDoc(int nValor) { tipoDoc_[cursor_] = QString::number(nValor); }
  int NDoc() const { return arbol::TextoALong(nDoc_[cursor_]); }
  void setNDoc(int nValor) { nDoc_[cursor_] = QString::number(nValor); }

  void AddNew() { AgregarFila(); }
  // The row with that number (search by index). Not found: the cursor stays,
  // and with `Mensaje` the table's message is shown (when it has one).
  bool Buscar(int numero, bool Mensaje = false);

  // Internal to the tree: the root links the table to itself, or clears it.
  void setRaiz(CDObjeto* nValor) { raiz_ = nValor; }

 protected:
  CDPersonal() = default;
  virtual void MensajeNoEncontrado(int numero) const = 0;

 private:
  arbol::Columna<QString> tipoDoc_{*this, QStringLiteral("0")};
  arbol::Columna<QString> nDoc_{*this, QStringLiteral("0")};
};

// The inspectors; a failed search shows nothing, whatever `Mensaje` says.
class CDInspectores : public CDPersonal {
 protected:
  void MensajeNoEncontrado(int) const override {}
};
