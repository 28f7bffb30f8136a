/*
 * Asks whether to update the database now, make a backup first or leave the program. Each time the
 * window becomes active, Form_Activate consults the caller's two callbacks and may shorten the
 * text. Updating and choosing a backup both end with Accepted, so the caller has to read
 * RealizarBackup to tell them apart. pVersionBase must be set before the update button is pressed,
 * because the update starts from it.
 */
#include "corvanel/dbupdate/frmPregunta_Actualizacion_Base.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QStyle>

#include "common/controls/command_button.h"
#include "common/controls/medidas_twips.h"
#include "common/util/rutinas.h"
#include "corvanel/base/informar_error.h"
#include "corvanel/dbupdate/MActualizador_Base.h"

frmPregunta_Actualizacion_Base::frmPregunta_Actualizacion_Base(std::function<bool()> backupRealizado,
                                                               std::function<void()> alActivar, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      backupRealizado_(std::move(backupRealizado)),
      alActivar_(std::move(alActivar)) {
  using namespace Medidas_Twips;
  setObjectName(QStringLiteral("frmPregunta_Actualizacion_Base"));
  setWindowTitle(QStringLiteral("Se necesita actualizar versión de la base de datos"));
  PicIcono = Control<QLabel>(this, QStringLiteral("PicIcono"), 120, 120, 615, 705);
  PicIcono->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  PicIcono->setContentsMargins(2, 2, 0, 0);
  PicIcono->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
  lblTextoMensaje = Etiqueta(this, QStringLiteral("lblTextoMensaje"),
                             QStringLiteral("Para correr esta versión del programa es necesario actualizar su base "
                                            "de datos. Si usted no tiene un backup actualizado se recomienda que "
                                            "realice un backup ahora."),
                             855, 120, 4575, 900);
  lblTextoMensaje->setWordWrap(true);
  lblTextoMensaje->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  cmdRealizarBackup = Boton(this, QStringLiteral("cmdRealizarBackup"), QStringLiteral("&Realizar backup"), 540, 1200,
                            1530, 350);
  cmdActualizar = Boton(this, QStringLiteral("cmdActualizar"), QStringLiteral("&Actualizar"), 2190, 1200, 1530, 350);
  cmdSalir = Boton(this, QStringLiteral("cmdSalir"), QStringLiteral("&Salir"), 3840, 1200, 1530, 350);
  connect(cmdRealizarBackup, &QPushButton::clicked, this, [this] { cmdRealizarBackup_Click(); });
  connect(cmdActualizar, &QPushButton::clicked, this, [this] { cmdActualizar_Click(); });
  connect(cmdSalir, &QPushButton::clicked, this, [this] { cmdSalir_Click(); });
  // Taller and with wider buttons than 5910 × 1650 so that the whole text
  // and the button captions show in this font.
  Tamano(this, 5910, 1800);
  setFixedSize(size());
  Rutinas::Centrar_Formulario(this);
}

// Either callback may be empty, as the constructor's defaults are, so each is tested before the
// call. The text changes in one direction only: once a backup is reported, the shorter text stays.
// Restoring the cursor takes one entry off Qt's stack of override cursors and does nothing when
// the stack is empty, so later activations do not disturb it.
void frmPregunta_Actualizacion_Base::Form_Activate() {
  if (backupRealizado_ && backupRealizado_()) {
    lblTextoMensaje->setText(QStringLiteral("Para actualizar la base de datos presione en el botón 'Actualizar'"));
  }
  if (alActivar_) alActivar_();
  QApplication::restoreOverrideCursor();
}

void frmPregunta_Actualizacion_Base::changeEvent(QEvent* event) {
  // Qt sends ActivationChange both when the window gains and when it loses activation; the second
  // test keeps only the gain.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) Form_Activate();
  QDialog::changeEvent(event);
}

void frmPregunta_Actualizacion_Base::cmdActualizar_Click() {
  // Hidden first so that the question is not in view while the update runs; the dialog reports its
  // result only after Actualizar_Base returns.
  hide();
  // Widening keeps the float's rounding: 1.13 arrives as about 1.129999995, which matters when it
  // is compared with a version written as a double.
  MActualizador_Base::Actualizar_Base(static_cast<double>(pVersionBase));
  done(QDialog::Accepted);
}

void frmPregunta_Actualizacion_Base::cmdRealizarBackup_Click() {
  // Set before done, so the flag is ready when the caller resumes. Closing from the title bar
  // leaves it false and gives Rejected.
  RealizarBackup = true;
  done(QDialog::Accepted);
}

void frmPregunta_Actualizacion_Base::cmdSalir_Click() { Funciones::Terminar_Programa(); }
