#pragma once
// The registers of one farm: the persons responsible for actions
// (CDResponsables), the inseminators (CDInseminadores) and the bulls used
// for natural service (CDTorosServicioNatural). One family of node tables of
// the plain form, filled by the farm's load in the order the load reads
// them and looked up by number; no row is hidden by the as-of date.

#include <QString>

#include "corvanel/model/CDTabla.h"

class CDTambos;

namespace arbol {

// What the three registers share: the number column, the cursor, the search
// by number with its message, and the link to the farm list.
class RegistroDeTambo : public CDTablaSimple {
 public:
  // The number as decimal digits; writing converts the text (13 when it is
  // no number, 6 outside 32 bits; the row keeps its number).
  QString Número() const { return QString::number(numero_[cursor_]); }
  void setNúmero(const QString& nValor) {
    const int numero = TextoALong(nValor);
    numero_[cursor_] = numero;
  }

  void AddNew() { AgregarFila(); }
  // The row with that number: from the cursor's row to the last, then from
  // row 1 to the row before it. False at once while the cursor is 0. Not
  // found: the cursor stays, and with `Mensaje` the register's message.
  bool Buscar(int numero, bool Mensaje = false);

  CDTambos* Parent() const { return parent_; }
  // Internal to the tree: links the table to its farm list and that list's
  // root, or clears both.
  void setParent(CDTambos* nValor);

 protected:
  // `inicio` begins the not-found message; the number follows it directly.
  explicit RegistroDeTambo(QString inicio) : inicioMensaje_(std::move(inicio)) {}

 private:
  Columna<int> numero_{*this};
  QString inicioMensaje_;
  CDTambos* parent_ = nullptr;
};

}  // namespace arbol

class CDResponsables : public arbol::RegistroDeTambo {
 public:
  CDResponsables() : RegistroDeTambo(QStringLiteral("El responsable de acción")) {}
  QString NombreResponsable() const { return nombre_[cursor_]; }
  void setNombreResponsable(const QString& nValor) { nombre_[cursor_] = nValor; }

 private:
  arbol::Columna<QString> nombre_{*this};
};

class CDInseminadores : public arbol::RegistroDeTambo {
 public:
  CDInseminadores() : RegistroDeTambo(QStringLiteral("El Inseminador de acción")) {}
  QString NombreInseminador() const { return nombre_[cursor_]; }
  void setNombreInseminador(const QString& nValor) { nombre_[cursor_] = nValor; }

 private:
  arbol::Columna<QString> nombre_{*this};
};

// Natural-service bulls carry numbers below -1. The three dates are whole
// day numbers (0 when not recorded).
class CDTorosServicioNatural : public arbol::RegistroDeTambo {
 public:
  CDTorosServicioNatural() : RegistroDeTambo(QStringLiteral("El Toro ")) {}
  QString Nombre() const { return nombre_[cursor_]; }
  void setNombre(const QString& nValor) { nombre_[cursor_] = nValor; }
  QString RP() const { return rp_[cursor_]; }
  void setRP(const QString& nValor) { rp_[cursor_] = nValor; }
  int FechaNacimiento() const { return nacimiento_[cursor_]; }
  void setFechaNacimiento(int nValor) { nacimiento_[cursor_] = nValor; }
  int FechaAlta() const { return alta_[cursor_]; }
  void setFechaAlta(int nValor) { alta_[cursor_] = nValor; }
  int FechaMuerteOVenta() const { return baja_[cursor_]; }
  void setFechaMuerteOVenta(int nValor) { baja_[cursor_] = nValor; }

 private:
  arbol::Columna<QString> nombre_{*this};
  arbol::Columna<QString> rp_{*this};
  arbol::Columna<int> nacimiento_{*this};
  arbol::Columna<int> alta_{*this};
  arbol::Columna<int> baja_{*this};
};
