/*
 * Supplies the kind, the Spanish texts and the length limit that turn the shared name-list window
 * into the inseminators' one, and opens it through the shared templates for upkeep or for
 * choosing.
 */
#include "corvanel/registry/frmInseminadores.h"

namespace {

Registro::Lista_Nombres::Textos Textos_Inseminadores() {
  Registro::Lista_Nombres::Textos t;
  t.Titulo = QStringLiteral("INSEMINADORES");
  t.Nombre_Lista = QStringLiteral("List_Inseminadores");
  t.Ayuda_Cerrar = QStringLiteral("Salir de Inseminadores");
  t.Aviso_Modificar = QStringLiteral("Seleccione antes un inseminador para modificar");
  t.Repetido = QStringLiteral("Ese Inseminador ya existe");
  // Stops after an opening quotation mark, so it is only the start of a message, unlike the
  // complete sentence in Repetido.
  t.Usado = QStringLiteral("El Inseminador '");
  t.Pregunta_Eliminar = QStringLiteral("Confirma que quiere eliminar ");
  t.Agotado = QStringLiteral("No se puede agregar otro Inseminador: se llegó al número máximo (32767)");
  t.Largo = 35;
  return t;
}

}  // namespace

frmInseminadores::frmInseminadores(QWidget* parent) : Lista_Nombres(Registro::Tipo_Nombres::Inseminadores, Textos_Inseminadores(), parent) {
  setObjectName(QStringLiteral("frmInseminadores"));
}

namespace Registro {

void Mostrar_frmInseminadores(QWidget* duenio) { Mostrar_Lista<frmInseminadores>(duenio); }
qint32 Elegir_Inseminador(QWidget* duenio, qint32 numero) { return Elegir<frmInseminadores>(duenio, numero); }

}  // namespace Registro
