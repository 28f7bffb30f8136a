/*
 * Warns that the short date format in use is not dd/MM/yy and lets the user switch the program to
 * it or carry on. Both buttons close through done, which is also where the wish not to see the
 * message again is stored. Formato_Fecha_Corta, the process-wide format, is shown in the text and
 * replaced when the user accepts the change.
 */
#include "corvanel/registry/frmFormato_Fecha.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>

#include "common/controls/command_button.h"
#include "common/controls/medidas_twips.h"
#include "common/platform/dialogs.h"
#include "common/platform/locale_settings.h"
#include "common/platform/settings_store.h"
#include "corvanel/base/claves_registro.h"
#include "corvanel/base/configuracion.h"
#include "corvanel/base/pantalla.h"

using namespace Medidas_Twips;

frmFormato_Fecha::frmFormato_Fecha(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmFormato_Fecha"));
  setWindowTitle(QStringLiteral("Formato de la fecha"));
  Tamano(this, 5400, 2250);
  lbl = Control<QLabel>(this, "lbl", 240, 120, 4920, 1080);
  lbl->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  lbl->setWordWrap(true);
  cmdCambiar = Boton(this, "cmdCambiar", QStringLiteral("Cambiar a&hora (recomendado)"), 300, 1290, 2940, 375);
  cmdIgnorar = Boton(this, "cmdIgnorar", QStringLiteral("&Ignorar"), 3540, 1290, 1500, 375);
  No_Mostrar =
      Control_Con_Texto<QCheckBox>(this, "No_Mostrar", QStringLiteral("No mostrar este mensaje"), 300, 1800, 4200, 285);
  connect(cmdCambiar, &Corvanelo::CommandButton::Click, this, &frmFormato_Fecha::cmdCambiar_Click);
  connect(cmdIgnorar, &Corvanelo::CommandButton::Click, this, &frmFormato_Fecha::cmdIgnorar_Click);

  // Load.
  lbl->setText(QStringLiteral("Para un correcto funcionamiento, el formato de la fecha del programa debe ser "
                              "'dd/MM/yy' y el formato que usa actualmente es '") +
               Formato_Fecha_Corta + QStringLiteral("'. ¿Qué desea hacer?"));
}

void frmFormato_Fecha::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) Pantalla::Fijar_Puntero(Qt::ArrowCursor);
}

void frmFormato_Fecha::cmdCambiar_Click() {
  // Cleared before accept, because done would otherwise store the wish to silence the warning
  // along with the change.
  No_Mostrar->setChecked(false);
  // The program's own pattern: the desktop's regional settings stay as they are.
  platform::SetShortDatePattern(QStringLiteral("dd/MM/yy"));
  // Read back instead of assumed, so the global and the message below show the pattern really in
  // force.
  Formato_Fecha_Corta = platform::ShortDatePattern();
  // Closes the dialog first, so the confirmation appears on its own.
  accept();
  vb::MsgBox(QStringLiteral("El formato de la fecha fue cambiado por '") + Formato_Fecha_Corta + QStringLiteral("'"),
             vb::vbInformation | vb::vbOKOnly);
}

void frmFormato_Fecha::cmdIgnorar_Click() { reject(); }

// Accept and reject both pass through here, so the box also counts when the window is closed with
// Escape.
void frmFormato_Fecha::done(int resultado) {
  if (No_Mostrar->isChecked()) {
    vb::SaveSetting(Claves_Registro::kGeneral, QStringLiteral("Mensaje_Formato_Fecha"), QStringLiteral("0"));
    // Stored in upper case, M/d/yyyy as M/D/YYYY, so a comparison with it must use upper case too.
    vb::SaveSetting(Claves_Registro::kGeneral, QStringLiteral("Ultimo_Formato_Fecha"), Formato_Fecha_Corta.toUpper());
  }
  Pantalla::Fijar_Puntero(Qt::WaitCursor);
  QDialog::done(resultado);
}
