/*
 * Gives the shared name-list window its circuit kind and texts; the functions at the end open that
 * window as a plain list or as a chooser that takes a number and returns one.
 */
#include "corvanel/registry/frmCircuitos.h"

namespace {

Registro::Lista_Nombres::Textos Textos_Circuitos() {
  Registro::Lista_Nombres::Textos t;
  t.Titulo = QStringLiteral("CIRCUITOS");
  t.Nombre_Lista = QStringLiteral("List_Circuitos");
  t.Ayuda_Cerrar = QStringLiteral("Salir de Circuitos");
  t.Aviso_Modificar = QStringLiteral("Seleccione antes un circuito para modificar");
  t.Repetido = QStringLiteral("Ese circuito ya existe");
  t.Pregunta_Eliminar = QStringLiteral("Confirma que quiere eliminar el circuito ");
  // The limit is written out in this text, so a different limit needs this literal changed by
  // hand.
  t.Agotado = QStringLiteral("No se puede agregar otro circuito: se llegó al número máximo (32767)");
  t.Largo = 20;
  return t;
}

}  // namespace

frmCircuitos::frmCircuitos(QWidget* parent) : Lista_Nombres(Registro::Tipo_Nombres::Circuitos, Textos_Circuitos(), parent) {
  setObjectName(QStringLiteral("frmCircuitos"));
}

namespace Registro {

void Mostrar_frmCircuitos(QWidget* duenio) { Mostrar_Lista<frmCircuitos>(duenio); }
qint32 Elegir_Circuito(QWidget* duenio, qint32 numero) { return Elegir<frmCircuitos>(duenio, numero); }

}  // namespace Registro
