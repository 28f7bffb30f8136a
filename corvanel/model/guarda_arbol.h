#pragma once
// Scope guards for the shared state of the data tree that a reader changes
// for a while: the root's as-of date, a farm's switch for discarded animals
// and the cursors of the tree's tables. Each guard keeps the value when it is
// made and puts it back when it goes out of scope, also when an error leaves
// the scope, so that an error never leaves the whole tree at another date or
// a cursor somewhere else. Guards made one after the other are put back in
// the opposite order (cursors first, the date last).

#include "common/platform/vb_date.h"

class CDObjeto;
class CDTambos;

namespace arbol {

// Sets the root's as-of date to `fecha` (when a root is given) and sets the
// kept date back at the end of the scope.
class FechaProvisoria {
 public:
  FechaProvisoria(CDObjeto* raiz, const vb::Date& fecha);
  ~FechaProvisoria();
  FechaProvisoria(const FechaProvisoria&) = delete;
  FechaProvisoria& operator=(const FechaProvisoria&) = delete;

 private:
  CDObjeto* raiz_;
  vb::Date anterior_;
};

// Sets row `fila`'s switch for discarded animals to `valor` and puts the
// kept one back at the end of the scope.
class DescartadosProvisorio {
 public:
  DescartadosProvisorio(CDTambos& tambos, int fila, bool valor);
  ~DescartadosProvisorio();
  DescartadosProvisorio(const DescartadosProvisorio&) = delete;
  DescartadosProvisorio& operator=(const DescartadosProvisorio&) = delete;

 private:
  CDTambos& tambos_;
  int fila_;
  bool anterior_;
};

// Keeps a table's cursor (Posición), end flag and, where the table has one,
// beginning flag, and writes them back in that order at the end of the
// scope.
template <class Tabla>
class CursorGuardado {
 public:
  explicit CursorGuardado(Tabla& tabla) : tabla_(tabla), posicion_(tabla.Posición()), eof_(tabla.Eof()) {
    if constexpr (requires { tabla.Bof(); }) bof_ = tabla.Bof();
  }
  ~CursorGuardado() {
    try {
      tabla_.setPosición(posicion_);
      tabla_.setEof(eof_);
      if constexpr (requires { tabla_.setBof(true); }) tabla_.setBof(bof_);
    } catch (...) {
      // A kept position is always within the table's rows; nothing to do.
    }
  }
  CursorGuardado(const CursorGuardado&) = delete;
  CursorGuardado& operator=(const CursorGuardado&) = delete;

 private:
  Tabla& tabla_;
  int posicion_;
  bool eof_;
  bool bof_ = false;
};

// The number of rows a table's walk (MoveFirst, MoveNext until the end)
// visits, with the cursor and its flags put back afterwards.
template <class Tabla>
int ContarRecorriendo(Tabla& tabla) {
  CursorGuardado<Tabla> guardado(tabla);
  int cuenta = 0;
  for (tabla.MoveFirst(); !tabla.Eof(); tabla.MoveNext()) ++cuenta;
  return cuenta;
}

// The count a table keeps in `cantidad` (-1 while not counted): a table
// without rows (cursor 0) counts 0, any other is counted by its walk once.
template <class Tabla>
int CantidadGuardada(Tabla& tabla, int& cantidad, int cursor) {
  if (cantidad == -1) cantidad = cursor == 0 ? 0 : ContarRecorriendo(tabla);
  return cantidad;
}

}  // namespace arbol
