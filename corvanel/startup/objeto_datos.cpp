#include "corvanel/startup/objeto_datos.h"

#include <QLabel>
#include <QTimer>

#include "common/platform/units.h"
#include "common/util/rutinas.h"

namespace CL_Rutinas {
namespace {

void Soltar_Raiz() {
  if (!ObjetoDatoGlobal) return;
  ObjetoDatoGlobal->LiberarReferencias();
  ObjetoDatoGlobal.reset();
}

}  // namespace

void Crear_Objeto_Datos() {
  Liberar_Objeto_Datos(false);
  ObjetoDatoGlobal = std::make_unique<CDObjeto>();
}

void Liberar_Objeto_Datos(bool directamente) {
  if (!ObjetoDatoGlobal) return;
  if (directamente) {
    Soltar_Raiz();
    return;
  }
  frmMensaje_Descarga_Memoria ventana;
  ventana.exec();
  // Should the window have been closed before it could act, the root goes all the same.
  Soltar_Raiz();
}

}  // namespace CL_Rutinas

frmMensaje_Descarga_Memoria::frmMensaje_Descarga_Memoria(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint) {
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

void frmMensaje_Descarga_Memoria::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Once the window is up (and has painted), release the root and close.
  QTimer::singleShot(0, this, &frmMensaje_Descarga_Memoria::Liberar);
}

void frmMensaje_Descarga_Memoria::Liberar() {
  if (liberado_) return;
  liberado_ = true;
  raise();
  CL_Rutinas::Soltar_Raiz();
  done(QDialog::Accepted);
}
