#include "corvanel/registry/frmSeleccionar.h"

#include <QComboBox>
#include <QScreen>
#include <QTimer>
#include <algorithm>

#include "common/controls/command_button.h"
#include "common/controls/medidas_twips.h"
#include "common/platform/vb_error.h"
#include "common/util/globales.h"
#include "common/util/rutinas.h"
#include "corvanel/base/informar_error.h"
#include "corvanel/base/mlenguaje.h"
#include "corvanel/shared/aperturas.h"
#include "corvanel/registry/Seleccion_Tambo.h"

using namespace Medidas_Twips;

frmSeleccionar::frmSeleccionar(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmSeleccionar"));
  Tamano(this, 7785, 1995);
  Seleccion = new Seleccion_Tambo(this);
  Seleccion->setObjectName(QStringLiteral("Seleccion"));
  Ubicar(Seleccion, 180, 120, 6075, 1755);
  cmdAceptar = Boton(this, "cmdAceptar", QStringLiteral("&Aceptar"), 6540, 360, 1130, 350);
  cmdAceptar->setToolTipText(QStringLiteral("Habilita Para Seleccionar"));
  cmdCancelar = Boton(this, "cmdCancelar", QStringLiteral("&Cancelar"), 6540, 840, 1130, 350);
  connect(cmdAceptar, &Corvanelo::CommandButton::Click, this, &frmSeleccionar::cmdAceptar_Click);
  connect(cmdCancelar, &Corvanelo::CommandButton::Click, this, &frmSeleccionar::cmdCancelar_Click);

  // Load.
  setWindowTitle(QStringLiteral("Seleccionar ") + MLenguaje::Tambo_Minuscula());
  Rutinas::Centrar_Formulario(this);
  try {
    Seleccion->Iniciar();
  } catch (const vb::RuntimeError& error) {
    // A working database that cannot be read: the reporter tells the user,
    // and the dialog stays with what it could list.
    if (Funciones::Informar_Error(error) >= Funciones::kRespuesta_Terminar) Funciones::Terminar_Programa(1);
  }
  Ajustar_Ancho();
  // Lists filled again (another entity or producer chosen) may hold longer
  // names: the window widens once they are in. A name longer than the
  // screen lets a box show is whole in its tool tip.
  for (QComboBox* c : {Seleccion->cmbNombre_Entidad, Seleccion->cmbNombre_Productor, Seleccion->cmbNombre_Est}) {
    connect(c, &QComboBox::currentIndexChanged, this, [this] {
      QTimer::singleShot(0, this, &frmSeleccionar::Ajustar_Ancho);
    });
    c->setToolTip(c->currentText());
    connect(c, &QComboBox::currentTextChanged, c, &QWidget::setToolTip);
  }
}

void frmSeleccionar::Ajustar_Ancho() {
  const int falta = Seleccion->Falta_Nombres();
  if (falta <= 0) return;
  // Up to the screen's width, frame included; longer names show their
  // beginning.
  const QScreen* pantalla = screen();
  const int marco = frameGeometry().width() - width();
  const int maximo = pantalla ? pantalla->availableGeometry().width() - marco : width() + falta;
  const int ancho = std::min(width() + falta, std::max(width(), maximo));
  const int crece = ancho - width();
  if (crece <= 0) return;
  setFixedWidth(ancho);
  Seleccion->resize(Seleccion->width() + crece, Seleccion->height());
  for (QWidget* boton : {cmdAceptar, cmdCancelar}) boton->move(boton->x() + crece, boton->y());
  Rutinas::Centrar_Formulario(this, true);
}

frmSeleccionar::~frmSeleccionar() = default;

void frmSeleccionar::cmdAceptar_Click() {
  setCursor(Qt::WaitCursor);
  // Still the context in force when the dialog opened.
  Aperturas::Abrir_Animales(false, false);
  N_Entidad_Corriente = Seleccion->N_Entidad();
  N_Productor_Corriente = Seleccion->N_Productor();
  N_Tambo_Corriente = Seleccion->N_Tambo();
  unsetCursor();
  accept();
}

void frmSeleccionar::cmdCancelar_Click() { reject(); }

void frmSeleccionar::done(int resultado) {
  // Unloading releases the selector's connection.
  Seleccion->Terminar();
  QDialog::done(resultado);
}
