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

void LeerCodigos(dao::Database& base, int nTabla, ListaCodigos& lista) {
  LecturaFilas filas(base, QStringLiteral("SELECT * FROM Tablas WHERE Tabla = ? ORDER BY Codigo"), {nTabla});
  const int codigo = filas.Campo(QStringLiteral("Codigo"));
  const int descripcion = filas.Campo(QStringLiteral("Descripcion"));
  const int abreviatura = filas.Campo(QStringLiteral("Descrip_Abreviada"));
  for (; !filas.Fin(); filas.Siguiente()) {
    lista.AddNew();
    lista.setCódigo(filas.Texto(codigo));
    lista.setDescripción(filas.Texto(descripcion));
    lista.setAbreviatura(filas.Texto(abreviatura));
  }
}

}  // namespace arbol
