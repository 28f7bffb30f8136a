/*
 * Puts up a fixed-size notice whose wording is assembled from the terms MLenguaje supplies, and
 * records whether the user wants to see it again. The constructor does nearly all the work:
 * controls first, then texts, then position. The box's choice is stored the moment it changes, so
 * it stays stored however the window is closed.
 */
#include "corvanel/farm/frmAviso_Conf_Tambo.h"

#include <QCheckBox>
#include <QLabel>

#include "common/controls/command_button.h"
#include "common/controls/medidas_twips.h"
#include "common/platform/settings_store.h"
#include "corvanel/base/claves_registro.h"
#include "corvanel/base/mlenguaje.h"
#include "corvanel/base/pantalla.h"
#include "corvanel/base/ventanas_ui.h"

using namespace Medidas_Twips;

frmAviso_Conf_Tambo::frmAviso_Conf_Tambo(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmAviso_Conf_Tambo"));
  Tamano(this, 5220, 2370);
  Registro::Usar_Letra_Pequena(this);
  lbl = Control<QLabel>(this, "lbl", 120, 120, 4980, 1440);
  lbl->setAlignment(Qt::AlignCenter);
  lbl->setWordWrap(true);
  cmdAceptar = Boton(this, "cmdAceptar", QStringLiteral("&Aceptar"), 3885, 1800, 1215, 375);
  chkNoMostrar = Control_Con_Texto<QCheckBox>(this, "chkNoMostrar",
                                              QStringLiteral("No mostrar este mensaje nuevamente"), 120, 1845, 3600, 285);
  setTabOrder(cmdAceptar, chkNoMostrar);
  connect(cmdAceptar, &Corvanelo::CommandButton::Click, this, &QDialog::accept);
  // Runs only on a change of the box: a notice closed with the box untouched writes nothing.
  connect(chkNoMostrar, &QCheckBox::toggled, this, [](bool marcada) {
    vb::SaveSetting(Claves_Registro::kGeneral, QStringLiteral("Mostrar_Mensaje_Conf_Tambos"),
                    marcada ? QStringLiteral("1") : QStringLiteral("0"));
  });

  // Load.
  setWindowTitle(QStringLiteral("Aviso de configuración de ") + MLenguaje::Tambos_Minuscula());
  lbl->setText(QStringLiteral("Con esta opción accede a la configuración general de los valores por defecto que "
                              "tendrán las nuevas altas de ") +
               MLenguaje::Tambos_Minuscula() + QStringLiteral(". Para cambiar los valores de un ") +
               MLenguaje::Tambo_Minuscula() +
               QStringLiteral(" en particular debe dirigirse a la pantalla de modificación de los datos del ") +
               MLenguaje::Tambo_Minuscula() + QStringLiteral(" (Menú General, ") + MLenguaje::Tambos_Mayuscula() +
               QStringLiteral(", Botón Modificar datos)."));
  // Pantalla's own origin is added because a screen may not start at 0. On a 1920 pixel screen at
  // x 0, a window 348 wide lands at (1920 - 348) / 2 = 786.
  const QRect pantalla = Pantalla::Geometria();
  move(pantalla.x() + (pantalla.width() - width()) / 2, pantalla.y() + (pantalla.height() - height()) / 2);
}

void frmAviso_Conf_Tambo::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Done at each show and not in the constructor, so a window shown again starts on the button
  // too.
  cmdAceptar->setFocus();
}
