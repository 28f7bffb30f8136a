/*
 * Shows the modal box that stands in front while the program waits on the network, and passes a
 * cancel on to whoever waits. Instalar hands the database layer a maker; each call to it builds
 * and shows one box around a caption and a cancel function. The button, Escape and the close box
 * all end in cmdCancelar_Click, whose disabled button then serves as the mark that the wait is
 * being given up.
 */
#include "common/controls/ventana_espera_red.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QWindow>

#include "common/controls/command_button.h"
#include "common/controls/medidas_twips.h"
#include "common/platform/settings_store.h"

using namespace Medidas_Twips;

frmEspera_Red::frmEspera_Red(const QString& que, std::function<void()> cancelar)
    : QDialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint),
      cancelar_(std::move(cancelar)) {
  setObjectName(QStringLiteral("frmEspera_Red"));
  setWindowTitle(QString::fromLatin1(vb::kProgramTitle));
  setWindowModality(Qt::ApplicationModal);
  // The maker in Instalar hands the box over in a unique_ptr, so Qt must not delete it as well.
  setAttribute(Qt::WA_DeleteOnClose, false);
  lblEspera = Etiqueta(this, QStringLiteral("lblEspera"), que, 240, 240, 5520, 735);
  lblEspera->setWordWrap(true);
  lblEspera->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  pgbEspera = Control<QProgressBar>(this, QStringLiteral("pgbEspera"), 240, 1080, 5520, 255);
  pgbEspera->setRange(0, 0);  // no end known: the bar moves to and fro
  pgbEspera->setTextVisible(false);
  cmdCancelar = Boton(this, QStringLiteral("cmdCancelar"), QStringLiteral("&Cancelar"), 2370, 1560, 1260, 375);
  connect(cmdCancelar, &Corvanelo::CommandButton::Click, this, &frmEspera_Red::cmdCancelar_Click);
  Tamano(this, 6000, 2160);
  const QScreen* pantalla = QApplication::primaryScreen();
  if (pantalla) move(pantalla->availableGeometry().center() - QPoint(width() / 2, height() / 2));
  // It stays over the window the user works in, even when that one is
  // brought to the front meanwhile (the backup window does at each step of
  // its bar): "Cancelar" stays within the mouse's reach.
  if (QWidget* activa = QApplication::activeWindow(); activa && activa != this && activa->windowHandle()) {
    // Asking for winId() makes the native window; until then windowHandle() is null and could not
    // be given a parent.
    winId();
    windowHandle()->setTransientParent(activa->windowHandle());
  }
  show();

}

void frmEspera_Red::SetCaption(const QString& que) {
  // Once cancelled, a late caption must not overwrite "Cancelando...".
  if (cmdCancelar->isEnabled()) lblEspera->setText(que);
}

bool frmEspera_Red::Owns(const QObject* receptor) const {
  // The native window is no child of the dialog, so the walk up the parents below would miss it.
  if (receptor && receptor == windowHandle()) return true;
  for (const QObject* o = receptor; o; o = o->parent())
    if (o == this) return true;
  return false;
}

bool frmEspera_Red::ActsOn(const QKeyEvent& tecla) const { return tecla.key() == Qt::Key_Escape; }

void frmEspera_Red::cmdCancelar_Click() {
  // Escape and the close box come here too, so a second cancel has to stop here.
  if (!cmdCancelar->isEnabled()) return;
  cmdCancelar->setEnabled(false);
  lblEspera->setText(QStringLiteral("Cancelando..."));
  if (cancelar_) cancelar_();
}

void frmEspera_Red::closeEvent(QCloseEvent* event) {
  // The window goes with the wait; the close box cancels it.
  event->ignore();
  cmdCancelar_Click();
}

void frmEspera_Red::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    // QDialog would hide the box on Escape, though the wait has not ended yet.
    cmdCancelar_Click();
    return;
  }
  QDialog::keyPressEvent(event);
}

void frmEspera_Red::Instalar() {
  dao::SetWaitWindowMaker([](const QString& que, std::function<void()> cancelar) -> std::unique_ptr<dao::WaitWindow> {
    return std::make_unique<frmEspera_Red>(que, std::move(cancelar));
  });
}
