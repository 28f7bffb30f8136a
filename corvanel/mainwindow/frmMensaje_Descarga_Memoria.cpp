#include "corvanel/mainwindow/frmMensaje_Descarga_Memoria.h"

#include <QLabel>
#include <QTimer>

#include "common/platform/units.h"
#include "common/util/rutinas.h"
#include "corvanel/model/objeto_datos.h"

frmMensaje_Descarga_Memoria::frmMensaje_Descarga_Memoria(std::function<void()> soltar, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      soltar_(std::move(soltar)) {
  setObjectName(QStringLiteral("frmMensaje_Descarga_Memoria"));
  setWindowTitle(QStringLiteral("  "));
  setModal(true);
  setFixedSize(platform::TwipsToPixelsX(4350), platform::TwipsToPixelsY(1230));
  lblTexto_ = new QLabel(QStringLiteral("Liberando memoria..."), this);
  lblTexto_->setObjectName(QStringLiteral("lblTexto"));
  lblTexto_->setAlignment(Qt::AlignCenter);
  lblTexto_->setGeometry(0, 0, width(), height());

  // Load: in the middle of the screen when farms' records must go, which takes
  // a while; out of sight to the left otherwise.
  if (ObjetoDatoGlobal && ObjetoDatoGlobal->Hay_Tambos_Cargados()) {
    Rutinas::Centrar_Formulario(this);
  } else {
    Rutinas::Geometria_Twips g = Rutinas::Geometria_Formulario(this);
    g.Left = -g.Width - 100;
    Rutinas::Aplicar_Geometria(this, g);
  }
}

void frmMensaje_Descarga_Memoria::Mostrar(const std::function<void()>& soltar) {
  frmMensaje_Descarga_Memoria ventana(soltar);
  ventana.exec();
}

void frmMensaje_Descarga_Memoria::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Once the window is up (and has painted), release the root and close.
  QTimer::singleShot(0, this, &frmMensaje_Descarga_Memoria::Liberar);
}

void frmMensaje_Descarga_Memoria::Liberar() {
  if (liberado_) return;
  liberado_ = true;
  raise();
  if (soltar_) soltar_();
  done(QDialog::Accepted);
}
