#pragma once
// The code-table catalogue: the process-wide lists of the numbered code
// tables and of their codes, in which windows, reports and the data tree turn
// a stored code into its description or abbreviation, list the codes of a
// table and know which codes are hidden on the current farm.
//
// CTabla is the identity of a table (name, fixed flag, number), shared by
// reference: the catalogue row and every event type that uses the table hold
// the same object. CTablas holds one row per table with its CTabla and its
// code list (CTipificaciones). Unlike the node tables of the data tree, a
// catalogue has no as-of date, no parent and no root, and it does not read
// the database by itself: the loaders of the code tables fill it.
//
// Two catalogues exist, each created empty at its first use and kept until
// the process ends: Tablas_Codigos (the code tables proper) and
// Tablas_Comentarios (one comment table per event type, numbered by the
// event code plus 100).

#include <QString>
#include <functional>
#include <memory>

#include "corvanel/model/CDTabla.h"
#include "corvanel/model/ListaCodigos.h"

// The identity of one code table.
class CTabla {
 public:
  // The name shown to the user.
  QString Nombre;
  // The table's codes are built in: the code-table window offers no change of
  // them.
  bool Fija = false;
  // The key in the catalogue and the number the codes are stored under in the
  // working database; -1 in a blank table.
  int Numero = -1;
};

// The codes of one catalogue table, with the flag that hides a code on the
// current farm. The cursor's writes are range-tested (352), the end flag is
// read-only.
class CTipificaciones : public arbol::ListaCodigos {
 public:
  bool Oculta() const { return oculta_[cursor_]; }
  void setOculta(bool nValor) { oculta_[cursor_] = nValor; }

 private:
  arbol::Columna<bool> oculta_{*this};
};

class CTablas : public CDTablaSimple {
 public:
  // Writing the end flag sets it and nothing else; writing the cursor stores
  // the value as it is (a row read outside the rows raises 9), so a saved
  // cursor is restored by writing both back.
  void setEof(bool nValor) { eof_ = nValor; }
  void setPosición(int nValor) { cursor_ = nValor; }

  // Appends a row with a blank CTabla and an empty code list and puts the
  // cursor on it; the end flag stays as it was.
  void AddNew();

  // The row's table; writing stores the given object (not a copy). Nothing
  // raises 91.
  std::shared_ptr<CTabla> Tabla() const { return tabla_[cursor_]; }
  void setTabla(std::shared_ptr<CTabla> nValor);
  // The row's code list, the catalogue's own.
  std::shared_ptr<CTipificaciones> Tipificacion() const { return tipificacion_[cursor_]; }

  // The searches walk from row 1 and leave the cursor on the table found.
  // None found: error 3451 "No se encontró la tabla", the cursor past the
  // last row and the end flag set.
  std::shared_ptr<CTabla> TablaPorNumero(int nNumero);
  void BuscarTablaPorNumero(int nNumero);
  // The name is compared exactly (letter case and accents count).
  void BuscarTablaPorNombre(const QString& nNombre);
  // The Fija of the table with that number; the cursor and the end flag are
  // put back as they were (on failure as the search left them).
  bool TablaFijaPorNumero(int nNumero);

  // Gives every row a new, empty code list (a caller that still holds an old
  // one keeps it, unseen by the catalogue); the cursor ends past the last
  // row. Nothing happens in an empty catalogue.
  void Borrar_Tipificaciones();

 private:
  void BuscarTabla(const std::function<bool(const CTabla&)>& igual);

  arbol::Columna<std::shared_ptr<CTabla>> tabla_{*this};
  arbol::Columna<std::shared_ptr<CTipificaciones>> tipificacion_{*this};
};

// The two process-wide catalogues, created empty at their first use.
CTablas& Tablas_Codigos();
CTablas& Tablas_Comentarios();
