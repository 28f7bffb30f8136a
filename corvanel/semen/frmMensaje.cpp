/*
 * Shows a progress window while the bull register is imported. Importar hands the work over as a
 * closure through Fijar_Carga, Ejecutar sets it going, and the import's two callbacks fill the bar
 * and the error list as it reads.
 */
#include "corvanel/semen/frmMensaje.h"

#include <QLabel>
#include <QListWidget>
#include <QProgressBar>

#include "common/controls/medidas_twips.h"
#include "common/platform/units.h"

frmMensaje::frmMensaje(QWidget* parent) : controls::Carga_Con_Progreso(parent) {
  setObjectName(QStringLiteral("frmMensaje"));
  // Custom hints without a close button: the title bar offers no way to shut the window midway.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowTitle(QStringLiteral("Actualizando"));
  setFixedSize(platform::TwipsToPixelsX(4770), platform::TwipsToPixelsY(2940));
  lblMensaje_ = Medidas_Twips::Etiqueta(this, QStringLiteral("lblMensaje"),
                                        QStringLiteral("Actualizando padrón de toros..."), 120, 420, 4530, 255);
  lblMensaje_->setAlignment(Qt::AlignCenter);
  barra_ = Medidas_Twips::Control<QProgressBar>(this, QStringLiteral("Barra_Progreso"), 757, 840, 3255, 315);
  barra_->setTextVisible(false);
  barra_->setRange(0, 21);
  barra_->setValue(0);
  lstErrores_ = Medidas_Twips::Control<QListWidget>(this, QStringLiteral("lstErrores"), 120, 1320, 4530, 1500);
  QFont letra = lstErrores_->font();
  letra.setPointSize(16);
  lstErrores_->setFont(letra);
  // The import runs whole at the first tick; the bar is set from it.
  Fijar_Intervalos(1, 100000);
}

frmMensaje::~frmMensaje() = default;

Padron_Toros::Resultado frmMensaje::Importar(const QString& ruta, dao::Database& base) {
  Padron_Toros::Resultado resultado;
  // The closure holds references to this call's locals and arguments, so it must not run after
  // Importar returns.
  Fijar_Carga([&] {
    resultado = Padron_Toros::Importar(
        ruta, base,
        [this](int leidas, int total) {
          // Range before value: QProgressBar ignores a value outside its range, so 500 would be
          // lost against the initial maximum of 21.
          barra_->setRange(0, total);
          barra_->setValue(leidas);
          Ceder();
        },
        [this] { lstErrores_->addItem(QString::fromUtf8(Padron_Toros::kError_Fila)); });
  });
  Ejecutar();
  return resultado;
}
