/*
 * Supplies the wording and the length limit that turn Lista_Nombres into the list of people
 * responsible for actions on animals, with two entry points: one shows the list, the other runs it
 * to pick a number.
 */
#include "corvanel/registry/frmResponsables.h"

namespace {

Registro::Lista_Nombres::Textos Textos_Responsables() {
  Registro::Lista_Nombres::Textos t;
  t.Titulo = QStringLiteral("RESPONSABLES DE ACCIONES SOBRE LOS ANIMALES");
  t.Nombre_Lista = QStringLiteral("List_Responsables");
  t.Ayuda_Cerrar = QStringLiteral("Salir de Responsables de acciones");
  t.Aviso_Modificar = QStringLiteral("Seleccione antes un responsable para modificar");
  t.Repetido = QStringLiteral("Ese Responsable de acciones ya existe");
  // A fragment, not a whole message: it ends just after an opening quote, so a name and the rest
  // of the sentence have to follow it.
  t.Usado = QStringLiteral("El Responsable de acciones '");
  t.Pregunta_Eliminar = QStringLiteral("Confirma que quiere eliminar ");
  t.Agotado = QStringLiteral("No se puede agregar otro Responsable de acciones: se llegó al número máximo (32767)");
  t.Largo = 35;
  return t;
}

}  // namespace

frmResponsables::frmResponsables(QWidget* parent) : Lista_Nombres(Registro::Tipo_Nombres::Responsables, Textos_Responsables(), parent) {
  setObjectName(QStringLiteral("frmResponsables"));
}

namespace Registro {

void Mostrar_frmResponsables(QWidget* duenio) { Mostrar_Lista<frmResponsables>(duenio); }
qint32 Elegir_Responsable(QWidget* duenio, qint32 numero) { return Elegir<frmResponsables>(duenio, numero); }

}  // namespace Registro
