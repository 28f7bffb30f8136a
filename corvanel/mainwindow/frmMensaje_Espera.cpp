/*
 * Keeps one frameless wait box on top of the other windows and finds it again by its object name,
 * not through a stored pointer. Mostrar shows the box found, or makes one without a parent, and
 * returns at once; Descargar does nothing when none is found. Construction raises
 * Mensaje_Espera_Visible and the hourglass, and closing or destruction lowers the flag but leaves
 * the pointer as it is.
 */
#include "corvanel/mainwindow/frmMensaje_Espera.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

#include "common/platform/open_windows.h"
#include "common/platform/units.h"
#include "common/util/rutinas.h"
#include "corvanel/base/pantalla.h"

namespace {
const QString kNombre = QStringLiteral("frmMensaje_Espera");
}

frmMensaje_Espera::frmMensaje_Espera(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName(kNombre);
  setFixedSize(platform::TwipsToPixelsX(4020), platform::TwipsToPixelsY(1050));
  auto* borde = new QFrame(this);
  borde->setFrameShape(QFrame::Panel);
  borde->setFrameShadow(QFrame::Raised);
  borde->setLineWidth(2);
  borde->setGeometry(0, 0, width(), height());
  Label1 = new QLabel(QStringLiteral("Por favor espere..."), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setAlignment(Qt::AlignCenter);
  QFont fuente = Label1->font();
  fuente.setPointSizeF(12);
  fuente.setBold(true);
  Label1->setFont(fuente);
  Label1->setGeometry(0, 0, width(), height());

  // Load.
  Rutinas::Centrar_Formulario(this);
  Pantalla::Fijar_Puntero(Qt::WaitCursor);
  Mensaje_Espera_Visible = true;
}

frmMensaje_Espera::~frmMensaje_Espera() { Mensaje_Espera_Visible = false; }

void frmMensaje_Espera::closeEvent(QCloseEvent* event) {
  // A closed widget may outlive its closing, so the flag drops here already; the destructor covers
  // a box deleted without being closed.
  Mensaje_Espera_Visible = false;
  event->accept();
}

frmMensaje_Espera* frmMensaje_Espera::Cargado() {
  return qobject_cast<frmMensaje_Espera*>(platform::FindOpenWindow(kNombre));
}

frmMensaje_Espera* frmMensaje_Espera::Mostrar() {
  frmMensaje_Espera* caja = Cargado();
  if (!caja) caja = new frmMensaje_Espera;
  caja->show();
  return caja;
}

void frmMensaje_Espera::Descargar() {
  if (frmMensaje_Espera* caja = Cargado()) platform::UnloadWindow(caja);
}
