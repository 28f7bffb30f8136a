/*
 * Offers the two ways on when the working database cannot be used: restoring a backup through the
 * callback given to the constructor, or ending the program. The constructor reads the last backup
 * date from the settings and words the window accordingly. Only cmdCargar_Backup_Click reaches the
 * callback; the close box, Escape and the key combination all end in cmdSalir_Click.
 */
#include "corvanel/registry/frmError_Base.h"

#include <algorithm>
#include <initializer_list>

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>

#include "common/controls/command_button.h"
#include "common/controls/control_support.h"
#include "common/controls/medidas_twips.h"
#include "common/platform/open_windows.h"
#include "common/platform/settings_store.h"
#include "common/platform/vb_format.h"
#include "common/platform/vb_values.h"
#include "common/util/rutinas.h"
#include "corvanel/base/claves_registro.h"
#include "corvanel/base/informar_error.h"
#include "corvanel/base/pantalla.h"

using namespace Medidas_Twips;

frmError_Base::frmError_Base(std::function<void()> restaurar, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      restaurar_(std::move(restaurar)) {
  setObjectName(QStringLiteral("frmError_Base"));
  setWindowTitle(QStringLiteral("ERROR "));
  Tamano(this, 7320, 2040);
  QFont grande = font();
  grande.setPointSizeF(9.75);
  lblMensaje = Etiqueta(this, "lblMensaje",
                        QStringLiteral("Error Grave - No se encuentra el archivo de la base de datos"), 120, 300, 7080,
                        345);
  Label2 = Etiqueta(this, "Label2", QStringLiteral("¿Qué desea hacer?"), 120, 720, 7080, 435);
  for (QLabel* e : {lblMensaje, Label2}) {
    e->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    e->setFont(grande);
  }
  lblUltimoBackup = Etiqueta(this, "lblUltimoBackup", QStringLiteral("Fecha ultimo backup:"), 480, 1170, 3735, 255);
  QPalette paleta = lblUltimoBackup->palette();
  paleta.setColor(QPalette::WindowText, controls::ToQColor(0x800000));
  lblUltimoBackup->setPalette(paleta);
  cmdCargar_Backup =
      Boton(this, "cmdCargar_Backup", QStringLiteral("Cargar &desde el último Backup"), 480, 1500, 3000, 375);
  cmdSalir = Boton(this, "cmdSalir", QStringLiteral("&Salir"), 3840, 1500, 3000, 375);
  connect(cmdCargar_Backup, &Corvanelo::CommandButton::Click, this, &frmError_Base::cmdCargar_Backup_Click);
  connect(cmdSalir, &Corvanelo::CommandButton::Click, this, &frmError_Base::cmdSalir_Click);

  // Load.
  Rutinas::Centrar_Formulario(this);
  const QString texto = vb::GetSetting(Claves_Registro::kGeneral, QStringLiteral("Fecha_Ultimo_Backup"),
                                       QStringLiteral("0"));
  // A value that is no date counts as no backup.
  const vb::Date fecha = vb::IsDate(texto) ? vb::CDate(texto).DatePart() : vb::Date::Zero();
  // With a date the label shows it as day, month and year, such as 05/03/24; without one the label
  // is hidden and the button no longer speaks of the last backup.
  if (fecha != vb::Date::Zero()) {
    lblUltimoBackup->setText(QStringLiteral("Fecha ultimo backup: ") + vb::Format(fecha, QStringLiteral("DD/MM/YY")));
  } else {
    lblUltimoBackup->hide();
    cmdCargar_Backup->setCaption(QStringLiteral("Cargar &desde un backup"));
  }
}

void frmError_Base::Fijar_Mensaje(const QString& texto) {
  lblMensaje->setText(texto);
  lblMensaje->setWordWrap(true);
  // The height the wrapped text needs beyond the present one: 60 pixels in a label of 23 gives 37,
  // and everything below moves by 37. A text that fits gives 0, so the window never shrinks.
  const int extra = std::max(0, lblMensaje->heightForWidth(lblMensaje->width()) - lblMensaje->height());
  if (extra == 0) return;
  lblMensaje->resize(lblMensaje->width(), lblMensaje->height() + extra);
  for (QWidget* w : std::initializer_list<QWidget*>{Label2, lblUltimoBackup, cmdCargar_Backup, cmdSalir})
    w->move(w->x(), w->y() + extra);
  // The size is fixed, so it has to be fixed anew; the taller window is then centred again.
  setFixedSize(width(), height() + extra);
  Rutinas::Centrar_Formulario(this);
}

void frmError_Base::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // ActivationChange also arrives when the window loses activation, hence the second test.
  if (event->type() != QEvent::ActivationChange || !isActiveWindow()) return;
  // The backup window leaves its wait box open while it loads the session.
  if (QWidget* espera = platform::FindOpenWindow(QStringLiteral("frmMensaje_Espera"))) platform::UnloadWindow(espera);
  Pantalla::Fijar_Puntero(Qt::ArrowCursor);
}

// Hides first so this window is out of the way during the restore. Deletion is deferred because
// the call comes from a child button's own signal, so the window must live on the heap.
void frmError_Base::cmdCargar_Backup_Click() {
  hide();
  if (restaurar_) restaurar_();
  deleteLater();
}

void frmError_Base::cmdSalir_Click() {
  hide();
  Funciones::Terminar_Programa(0);
}

// The base version is deliberately not called: it would only hide the dialog and leave the program
// running.
void frmError_Base::reject() { cmdSalir_Click(); }

void frmError_Base::Form_KeyDown(short KeyCode, short Shift) {
  if (KeyCode != 66 || Shift != 6) return;
  // Written before cmdSalir_Click, which ends the program.
  vb::SaveSetting(Claves_Registro::kGeneral, QStringLiteral("Archivo_Base_Ya_Copiado"), QStringLiteral("0"));
  cmdSalir_Click();
}

void frmError_Base::keyPressEvent(QKeyEvent* event) {
  Form_KeyDown(controls::KeyCode(*event), controls::ShiftCode(event->modifiers()));
  // The base class still gets the key, which is how Escape arrives at reject.
  QDialog::keyPressEvent(event);
}
