/*
 * Builds a small fixed-size notice with an explanatory text, a tick box and two buttons, and turns
 * each way of leaving it into a dialog result; only the accept handler sets Aceptado, so after
 * Escape, the cancel button or the close box it keeps its initial false.
 */
#include "corvanel/herd/frmMensaje_Rechazo.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>

#include "common/controls/command_button.h"
#include "common/controls/medidas_twips.h"
#include "common/platform/settings_store.h"
#include "common/platform/units.h"
#include "corvanel/herd/configuracion_carga_eventos.h"

using namespace Medidas_Twips;

frmMensaje_Rechazo::frmMensaje_Rechazo(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmMensaje_Rechazo"));
  setWindowTitle(QStringLiteral("Mensaje"));
  setFixedSize(platform::TwipsToPixelsX(5715), platform::TwipsToPixelsY(2355));
  lblMensaje = Etiqueta(this, QStringLiteral("lblMensaje"),
                        QString::fromUtf8("El evento rechazo no debe confundirse con los eventos muerte o venta, si un "
                                          "animal murió o se vendió debe indicarse con el evento correspondiente."),
                        120, 120, 5475, 780);
  lblMensaje->setWordWrap(true);
  No_Mostrar = Control_Con_Texto<QCheckBox>(this, QStringLiteral("No_Mostrar"),
                                            QStringLiteral("No volver a mostrar este mensaje nunca"), 120, 1020, 5475,
                                            285);
  cmdAceptar = Boton(this, QStringLiteral("cmdAceptar"), QStringLiteral("&Aceptar"), 840, 1500, 1800, 435);
  cmdCancelar = Boton(this, QStringLiteral("cmdCancelar"), QStringLiteral("&Cancelar evento"), 3075, 1500, 1800, 435);
  connect(cmdAceptar, &Corvanelo::CommandButton::Click, this, [this] { cmdAceptar_Click(); });
  connect(cmdCancelar, &Corvanelo::CommandButton::Click, this, [this] { cmdCancelar_Click(); });
  // With no screen the dialog keeps the place Qt gives it. Taking away the centre of rect() turns
  // the screen's centre into a top left corner: on an area running from 0 to 1919 the centre is
  // 959, and a dialog 381 pixels wide has its own at 190, so it goes to x 769.
  if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
}

void frmMensaje_Rechazo::cmdAceptar_Click() {
  Aceptado = true;
  // Saved only on acceptance: ticking the box and then cancelling does not silence the notice.
  if (No_Mostrar->isChecked())
    vb::SaveSetting(carga_eventos::kSeccion_Config, QStringLiteral("Mensaje_Rechazo_SiNo"), QStringLiteral("0"));
  accept();
}

void frmMensaje_Rechazo::cmdCancelar_Click() {
  reject();
}

void frmMensaje_Rechazo::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    cmdCancelar_Click();
    return;
  }
  QDialog::keyPressEvent(e);
}
