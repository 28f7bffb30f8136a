/*
 * Builds a small fixed-size dialog with a combo of inspectors and returns the chosen name as text.
 * The constructor creates and connects the controls and then fills the combo, so Elegir only has
 * to run the window and read Aceptado and the current text. The number stored with each item is
 * not part of the result.
 */
#include "corvanel/registry/frmSeleccion_Insp.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>

#include "common/controls/command_button.h"
#include "common/controls/medidas_twips.h"
#include "common/util/rutinas.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/pantalla.h"
#include "corvanel/registry/personal.h"
#include "corvanel/base/ventanas_ui.h"

using namespace Medidas_Twips;

frmSeleccion_Inspector::frmSeleccion_Inspector(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmSeleccion_Inspector"));
  setWindowTitle(QStringLiteral("Seleccionar inspector"));
  Registro::Usar_Letra_Pequena(this);
  Tamano(this, 5400, 1560);
  lblEtiqueta = Control_Con_Texto<QLabel>(this, "lblEtiqueta", QStringLiteral("Inspector:"), 240, 285, 900, 255);
  Inspector = Control<QComboBox>(this, "Inspector", 1200, 240, 3840, 315);
  lblEtiqueta->setBuddy(Inspector);
  cmdAceptar = Boton(this, "cmdAceptar", QStringLiteral("&Aceptar"), 2160, 900, 1215, 375);
  cmdCancelar = Boton(this, "cmdCancelar", QStringLiteral("&Cancelar"), 3825, 900, 1215, 375);
  cmdAceptar->setEnabled(false);
  connect(Inspector, &QComboBox::currentIndexChanged, this, [this](int indice) {
    if (indice >= 0) cmdAceptar->setEnabled(true);
  });
  connect(cmdAceptar, &Corvanelo::CommandButton::Click, this, [this] {
    Aceptado = true;
    accept();
  });
  connect(cmdCancelar, &Corvanelo::CommandButton::Click, this, [this] { reject(); });

  // Load.
  Rutinas::Centrar_Formulario(this);
  Registro::Proteger([this] {
    CL_Rutinas::Abrir_Inspectores();
    Inspector->clear();
    if (!Hay_Inspectores) {
      Inspector->setEnabled(false);
      return;
    }
    {
      // The first item added to an empty combo becomes current by itself. With signals on, that
      // would enable Aceptar before the user had chosen anyone.
      const QSignalBlocker bloqueo(Inspector);
      for (const Registro::Fila_Personal& fila : Registro::Filas_Personal(Registro::Tipo_Personal::Inspector))
        Inspector->addItem(fila.Celdas[0], fila.Numero);
      Inspector->setCurrentIndex(-1);
    }
    // Outside the blocker's scope on purpose: the change from -1 to 0 must emit its signal, so
    // that a lone inspector is chosen and Aceptar enabled at once.
    if (Inspector->count() == 1) Inspector->setCurrentIndex(0);
  });
}

std::optional<QString> frmSeleccion_Inspector::Elegir(QWidget* duenio) {
  frmSeleccion_Inspector ventana(duenio);
  ventana.exec();
  Pantalla::Fijar_Puntero(Qt::ArrowCursor);
  // Aceptado is set in the handler of Aceptar alone, so closing by the title bar counts as a
  // cancel.
  if (!ventana.Aceptado) return std::nullopt;
  return ventana.Inspector->currentText();
}
