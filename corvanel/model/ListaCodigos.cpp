/*
 * Finds codes in a list, and reads the codes of all tables in one query to hand them out per
 * table. The constructor groups the rows by table number in memory, and Llenar then copies one
 * group into a list without touching the database again.
 */
#include "corvanel/model/ListaCodigos.h"

#include "corvanel/model/LecturaFilas.h"

namespace arbol {

bool ListaCodigos::Buscar(int nNTipificacion, bool Mensaje) {
  if (Cantidad() > 0 && BuscarFila([&](int fila) { return codigo_[fila] == nNTipificacion; })) return true;
  if (Mensaje) {
    MostrarMensaje(QStringLiteral("La tipificación") + QString::number(nNTipificacion) + QStringLiteral(" no existe"));
  }
  return false;
}

CodigosDeTablas::CodigosDeTablas(dao::Database& base) {
  LecturaFilas filas(
      base, QStringLiteral("SELECT Tabla, Codigo, Descripcion, Descrip_Abreviada FROM Tablas ORDER BY "
                           "Tabla, Codigo"));
  const int tabla = filas.Campo(QStringLiteral("Tabla"));
  const int codigo = filas.Campo(QStringLiteral("Codigo"));
  const int descripcion = filas.Campo(QStringLiteral("Descripcion"));
  const int abreviatura = filas.Campo(QStringLiteral("Descrip_Abreviada"));
  // A table gets its entry with its first row, and appending keeps the query's code order within
  // it.
  for (; !filas.Fin(); filas.Siguiente())
    tablas_[filas.Entero(tabla)].push_back(
        {filas.Texto(codigo), filas.Texto(descripcion), filas.Texto(abreviatura)});
}

void CodigosDeTablas::Llenar(int nTabla, ListaCodigos& lista) const {
  const auto tabla = tablas_.constFind(nTabla);
  // A table without stored codes leaves the list as it was.
  if (tabla == tablas_.constEnd()) return;
  for (const Codigo& c : *tabla) {
    // The new row comes first because the setters write at the cursor.
    lista.AddNew();
    lista.setCódigo(c.codigo);
    lista.setDescripción(c.descripcion);
    lista.setAbreviatura(c.abreviatura);
  }
}

}  // namespace arbol
