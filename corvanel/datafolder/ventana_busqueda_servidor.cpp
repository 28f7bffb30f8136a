/*
 * Runs a modal progress window around a network search it does not own, then settles a doubtful
 * result with the user. The constructor wires the search's signals to the controls: Progreso moves
 * the label and the bar, Terminado closes the dialog, and the button asks the search to cancel.
 * Buscar is the entry point: it starts the search, stays in exec until the dialog closes, then
 * calls Confirmar_Dudoso. Callers read the outcome from the Busqueda_Servidor object, which must
 * outlive the window.
 */
#include "corvanel/datafolder/ventana_busqueda_servidor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

#include "common/controls/command_button.h"
#include "common/controls/medidas_twips.h"
#include "common/platform/dialogs.h"
#include "common/platform/settings_store.h"
#include "corvanel/datafolder/busqueda_servidor.h"
#include "corvanel/datafolder/conexion_servidor.h"

using namespace Medidas_Twips;

Ventana_Busqueda_Servidor::Ventana_Busqueda_Servidor(Busqueda_Servidor* busqueda, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      busqueda_(busqueda) {
  setObjectName(QStringLiteral("Ventana_Busqueda_Servidor"));
  setWindowTitle(QString::fromLatin1(vb::kProgramTitle) + QStringLiteral(" - Buscar el servidor en la red"));
  setModal(true);
  Tamano(this, 5400, 1680);
  // The controls share one margin: 180 + 5040 = 5220 leaves 180 of the 5400 width, and the
  // button's 4020 + 1200 ends at the same 5220.
  lblEstado = Etiqueta(this, QStringLiteral("lblEstado"), QStringLiteral("Buscando el servidor en la red..."), 180,
                       150, 5040, 480);
  lblEstado->setWordWrap(true);
  pgbProgreso = Control<QProgressBar>(this, QStringLiteral("pgbProgreso"), 180, 690, 5040, 255);
  // A minimum and maximum of 0 make Qt draw a busy bar until Progreso brings a total above zero.
  pgbProgreso->setRange(0, 0);
  pgbProgreso->setTextVisible(false);
  cmdCancelar = Boton(this, QStringLiteral("cmdCancelar"), QStringLiteral("&Cancelar"), 4020, 1110, 1200, 375);
  connect(cmdCancelar, &Corvanelo::CommandButton::Click, busqueda_, &Busqueda_Servidor::Cancelar);
  connect(busqueda_, &Busqueda_Servidor::Progreso, this, [this](int hechas, int total, const QString& texto) {
    lblEstado->setText(texto);
    // No total: a stage whose length is not known.
    pgbProgreso->setRange(0, total > 0 ? total : 0);
    pgbProgreso->setValue(total > 0 ? hechas : 0);
  });
  connect(busqueda_, &Busqueda_Servidor::Terminado, this, &QDialog::accept);
  if (const QScreen* pantalla = QApplication::primaryScreen())
    move(pantalla->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

void Ventana_Busqueda_Servidor::Buscar() {
  // The window closes by itself on Terminado, so a search that is already over must not open it.
  if (busqueda_->Terminada()) return;
  busqueda_->Iniciar();
  QApplication::setOverrideCursor(Qt::BusyCursor);
  exec();
  // Override cursors stack, so this pairs with the call above. It comes before the question so
  // that the message box does not show the busy cursor.
  QApplication::restoreOverrideCursor();
  Confirmar_Dudoso();
}

// A database server whose certificate no one has accepted yet may be the
// program's or another's, and is told nothing before the user, comparing
// its certificate's fingerprint with the one the server's set-up printed,
// takes it.
void Ventana_Busqueda_Servidor::Confirmar_Dudoso() {
  const std::optional<Busqueda_Servidor::Candidato> c = busqueda_->Por_Confirmar();
  if (!c) return;
  const QString titulo = QString::fromLatin1(vb::kProgramTitle);
  QString maquina = QStringLiteral("la máquina ") + c->direccion;
  if (c->anunciado && c->nombre != c->direccion)
    maquina += QStringLiteral(" (anunciada en la red como \"") + c->nombre + QStringLiteral("\")");
  const QString texto =
      QStringLiteral("En ") + maquina + QStringLiteral(", puerto ") + QString::number(c->puerto) +
      QStringLiteral(", hay un servidor de bases de datos con un certificado que este equipo aún no ha aceptado; "
                     "no se puede saber si es el de ") +
      titulo + QStringLiteral(".\r\n\r\nHuella SHA-256 de su certificado:\r\n") + Conexion_Servidor::Huella_En_Lineas(c->huella) +
      QStringLiteral("\r\n\r\nCompárela con la que mostró la preparación del servidor, o pídasela a quien lo "
                     "preparó. ¿Es el servidor de ") +
      titulo + QStringLiteral("?");
  // No is the default button, so pressing Enter without reading leaves the certificate unaccepted.
  if (vb::MsgBox(texto, vb::vbYesNo | vb::vbQuestion | vb::vbDefaultButton2, titulo) == vb::vbYes)
    busqueda_->Confirmar();
}

// Escape and the close box cancel the search, as the button does.
void Ventana_Busqueda_Servidor::reject() {
  busqueda_->Cancelar();
  QDialog::reject();
}

// QDialog's handler calls reject while the window is visible, so one close can call Cancelar
// twice.
void Ventana_Busqueda_Servidor::closeEvent(QCloseEvent* event) {
  if (!busqueda_->Terminada()) busqueda_->Cancelar();
  QDialog::closeEvent(event);
}
