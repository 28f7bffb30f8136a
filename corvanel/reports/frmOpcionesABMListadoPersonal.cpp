/*
 * Shows three radio options and, once one is accepted, runs the windows for it modally, one after
 * another, before ending itself. A double click on an option takes the same path as choosing it
 * and pressing Aceptar, by way of the event filter; the close box takes the path of Cancelar. The
 * outcome is carried by uHuboCambios, which goes up when the designer reports that it finished or
 * the delete window reports a deletion.
 */
#include "corvanel/reports/frmOpcionesABMListadoPersonal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>

#include "common/controls/medidas_twips.h"
#include "common/controls/screen_pointer.h"
#include "common/util/rutinas.h"
#include "corvanel/reports/frmAbrirListadoPersonal.h"
#include "corvanel/reports/frmAsistenteListadoPersonal.h"
#include "corvanel/reports/frmEliminarListadoPersonal.h"

using namespace Medidas_Twips;

frmOpcionesABMListadoPersonal::frmOpcionesABMListadoPersonal(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmOpcionesABMListadoPersonal"));
  setWindowTitle(QStringLiteral("¿Qué desea hacer?"));
  Tamano(this, 3810, 2600);
  // The four arrays run in parallel: index 0 is new, 1 modify, 2 delete. A change of order or a
  // further option has to be made in all of them and in the loop's bound.
  const QStyle::StandardPixmap iconos[] = {QStyle::SP_FileIcon, QStyle::SP_FileDialogDetailedView,
                                           QStyle::SP_TrashIcon};
  const char* nombres[] = {"optNuevo", "optModificar", "optEliminar"};
  const char* textos[] = {"Listado &nuevo", "&Modificar uno existente", "&Eliminar uno o más  listados"};
  // Addresses of the member pointers, so that the loop can store each button it creates in its own
  // member.
  QRadioButton** opciones[] = {&optNuevo, &optModificar, &optEliminar};
  for (int i = 0; i < 3; ++i) {
    // Rows lie 540 apart, so the icons start at 240, 780 and 1320.
    auto* icono = Etiqueta(this, QStringLiteral("imgOpcion"), {}, 180, 240 + i * 540, 360, 360);
    icono->setPixmap(style()->standardIcon(iconos[i]).pixmap(icono->size()));
    *opciones[i] = Control_Con_Texto<QRadioButton>(this, QLatin1String(nombres[i]), QString::fromUtf8(textos[i]), 660,
                                                   240 + i * 540, 3000, 360);
    (*opciones[i])->installEventFilter(this);
  }
  optNuevo->setChecked(true);
  cmdAceptar = Boton(this, QStringLiteral("cmdAceptar"), QStringLiteral("&Aceptar"), 900, 1980, 1215, 375);
  cmdCancelar = Boton(this, QStringLiteral("cmdCancelar"), QStringLiteral("&Cancelar"), 2280, 1980, 1215, 375);
  cmdAceptar->setDefault(true);
  cmdCancelar->setCancel(true);
  connect(cmdAceptar, &Corvanelo::CommandButton::Click, this, &frmOpcionesABMListadoPersonal::cmdAceptar_Click);
  connect(cmdCancelar, &Corvanelo::CommandButton::Click, this, &frmOpcionesABMListadoPersonal::cmdCancelar_Click);
  Rutinas::Centrar_Formulario(this);
}

// Receives the events of the three radio buttons. A double click runs the whole of
// cmdAceptar_Click, with its modal windows, before this returns; true then keeps the event from
// the button. Everything else goes on to the base class.
bool frmOpcionesABMListadoPersonal::eventFilter(QObject* objeto, QEvent* evento) {
  if (evento->type() == QEvent::MouseButtonDblClick) {
    if (auto* opcion = qobject_cast<QRadioButton*>(objeto)) {
      opcion->setChecked(true);
      cmdAceptar_Click();
      return true;
    }
  }
  return QDialog::eventFilter(objeto, evento);
}

// The event is refused so that Qt does not close the window itself; cmdCancelar_Click then ends
// the modal loop with Rejected.
void frmOpcionesABMListadoPersonal::closeEvent(QCloseEvent* event) {
  // The close box only hides the window.
  event->ignore();
  cmdCancelar_Click();
}

void frmOpcionesABMListadoPersonal::cmdAceptar_Click() {
  // Busy while the chooser hands over; the open and delete windows wait
  // for the user with the ordinary pointer (the open window is busy again
  // as it hands over to the designer), which comes back at the end too.
  controls::SetScreenPointer(Qt::WaitCursor);
  // Hiding already asks the modal loop of exec to end, but exec cannot return before this handler
  // does, so uHuboCambios has its final value when the caller reads it. Pending events are
  // processed next so that the chooser leaves the screen before another window is built.
  hide();
  QApplication::processEvents();
  if (!optNuevo->isChecked()) controls::SetScreenPointer(Qt::ArrowCursor);
  if (optNuevo->isChecked()) {
    // The chooser is hidden by now, so the windows it opens take its parent as theirs.
    frmAsistenteListadoPersonal disenador(parentWidget());
    disenador.exec();
    if (disenador.uTerminado) uHuboCambios = true;
  } else if (optModificar->isChecked()) {
    // Stays 0 or takes the number the open window leaves; the designer starts just for a number
    // above 0. The inner block destroys the open window before the designer is created, which is
    // why the number is copied out.
    qint32 n = 0;
    {
      frmAbrirListadoPersonal abrir(parentWidget());
      abrir.exec();
      n = abrir.uN_Listado;
    }
    if (n > 0) {
      frmAsistenteListadoPersonal disenador(parentWidget());
      disenador.uModificando = true;
      disenador.uN_Listado = n;
      disenador.exec();
      if (disenador.uTerminado) uHuboCambios = true;
    }
  } else if (optEliminar->isChecked()) {
    frmEliminarListadoPersonal eliminar(parentWidget());
    eliminar.exec();
    if (eliminar.uHuboEliminacion) uHuboCambios = true;
  }
  controls::SetScreenPointer(Qt::ArrowCursor);
  // Accepted comes back even when the user left the later windows without changing anything, so
  // the result code does not tell whether the stored reports changed.
  done(QDialog::Accepted);
}

void frmOpcionesABMListadoPersonal::cmdCancelar_Click() {
  hide();
  done(QDialog::Rejected);
}
