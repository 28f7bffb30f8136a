/*
 * Builds a fixed dialog of two explanatory texts, a check box and one button, and keeps the user's
 * wish not to see it again in the settings store. Se_Muestra is static, so a caller can ask for
 * that wish before building the dialog; the constructor itself does not consult it.
 * cmdAceptar_Click writes the value that Se_Muestra later reads.
 */
#include "corvanel/reports/frmMensajeFinalizacionListadoPersonal.h"

#include <QCheckBox>
#include <QLabel>

#include "common/controls/medidas_twips.h"
#include "common/platform/safe_number.h"
#include "common/platform/settings_store.h"
#include "common/platform/vb_values.h"
#include "common/util/rutinas.h"

using namespace Medidas_Twips;

namespace {
// The reader and the writer below share this section and key. Changing either text loses the
// stored choice, and the message comes back for users who had turned it off.
const QString kSeccion = QStringLiteral("Diseño listados");
const QString kClave = QStringLiteral("No_Mensaje_Finalizacion");
}  // namespace

frmMensajeFinalizacionListadoPersonal::frmMensajeFinalizacionListadoPersonal(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmMensajeFinalizacionListadoPersonal"));
  setWindowTitle(QStringLiteral("Mensaje de finalización"));
  Tamano(this, 5610, 3945);
  lblTexto1 = Etiqueta(this, QStringLiteral("lblTexto1"),
                       QStringLiteral("El listado se grabó, y para acceder al mismo debe dirigirse al menú de listados, "
                                      "en la sección 'Personales' aparecerá una nueva opción con el nombre del listado "
                                      "que acaba de diseñar."),
                       180, 120, 5250, 900);
  lblTexto2 = Etiqueta(
      this, QStringLiteral("lblTexto2"),
      QStringLiteral("Desde la pantalla de presentación del listado puede cambiar el ancho de  cada columna presionando en "
                     "el botón correspondiente, que está representado por una 'a' con flechitas a los costados. También "
                     "desde dicha pantalla puede ordenar los animales por una columna específica haciendo click en el "
                     "encabezado de esa columna. Esa pantalla trabaja igual para los listados personales como para los "
                     "preestablecidos del programa."),
      180, 1080, 5250, 1700);
  // Both texts are far longer than one line of their labels, so without word wrap they would be
  // cut off.
  for (QLabel* l : {lblTexto1, lblTexto2}) {
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignCenter);
  }
  chkNoMensaje = Control_Con_Texto<QCheckBox>(this, QStringLiteral("chkNoMensaje"),
                                              QStringLiteral("&No mostrar este mensaje la próxima vez"), 120, 3060, 4150, 300);
  cmdAceptar = Boton(this, QStringLiteral("cmdAceptar"), QStringLiteral("&Aceptar"), 4320, 3030, 1170, 375);
  cmdAceptar->setDefault(true);
  connect(cmdAceptar, &Corvanelo::CommandButton::Click, this, &frmMensajeFinalizacionListadoPersonal::cmdAceptar_Click);
  Rutinas::Centrar_Formulario(this);
}

// A missing entry reads as "0" and the message is shown. Just the value 1 suppresses it: "0" or
// "2" still give true.
bool frmMensajeFinalizacionListadoPersonal::Se_Muestra() {
  return vb::ReadVal(vb::GetSetting(kSeccion, kClave, QStringLiteral("0"))).value != 1;
}

void frmMensajeFinalizacionListadoPersonal::cmdAceptar_Click() {
  // An unticked box writes nothing, so the stored value stays as it was. The close box does not
  // pass through here, so a tick made before closing that way is not kept.
  if (chkNoMensaje->isChecked()) vb::SaveSetting(kSeccion, kClave, QStringLiteral("1"));
  accept();
}
