/*
 * Shows a small fixed window with a label and a progress bar while the data of one farm are
 * loaded. The constructor gives the base class the loading and progress functions once, and both
 * reach the farm through tambo_, so Setear has to come before each run.
 */
#include "corvanel/model/frmCarga_Tambo.h"

#include <QLabel>
#include <QProgressBar>

#include "common/controls/clipped_texts.h"
#include "common/controls/medidas_twips.h"
#include "common/platform/units.h"
#include "common/util/rutinas.h"
#include "corvanel/base/mlenguaje.h"
#include "corvanel/model/CDTambos.h"

frmCarga_Tambo::frmCarga_Tambo(QWidget* parent) : controls::Carga_Con_Progreso(parent) {
  setObjectName(QStringLiteral("frmCarga_Tambo"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
  setWindowTitle(QStringLiteral("  "));
  // Sizes are in twips, 1440 to the inch: at 96 dots per inch the window is 290 by 82 pixels.
  setFixedSize(platform::TwipsToPixelsX(4350), platform::TwipsToPixelsY(1230));
  lblTexto_ = Medidas_Twips::Etiqueta(this, QStringLiteral("lblTexto"),
                                      QStringLiteral("Cargando datos ") + MLenguaje::Tambo_Minuscula() +
                                          QStringLiteral("..."),
                                      315, 90, 3660, 525);
  lblTexto_->setAlignment(Qt::AlignCenter);
  lblTexto_->setWordWrap(true);
  pgbProgreso_ = Medidas_Twips::Control<QProgressBar>(this, QStringLiteral("pgbProgreso"), 540, 765, 3255, 255);
  pgbProgreso_->setRange(0, 100);
  pgbProgreso_->setTextVisible(false);
  Fijar_Intervalos(1, 300);
  Fijar_Carga([this] {
    if (tambo_) tambo_->Cargar_Datos_Tambo();
  });
  Fijar_Avance([this] { return tambo_ ? tambo_->PorcentajeCarga() : 0; });
  // Once the dialog finishes the farm is forgotten, and until the next Setear the loading function
  // does nothing and the progress reads 0.
  connect(this, &QDialog::finished, this, [this] { tambo_ = nullptr; });
  Rutinas::Posicionar_Formulario_Progreso(this, true);
}

frmCarga_Tambo::~frmCarga_Tambo() = default;

void frmCarga_Tambo::Setear(CDTambos& tambo) {
  // Only the address is kept, so the farm object must outlive the run.
  tambo_ = &tambo;
  lblTexto_->setText(QStringLiteral("Cargando datos ") + MLenguaje::Tambo_Minuscula() + u' ' + tambo.NúmeroCompleto() +
                     QStringLiteral("    Establecimiento: ") + tambo.NombreEst());
  controls::FitClippedTexts(*this);  // a long farm name shows whole
  pgbProgreso_->setValue(0);
}

// QProgressBar ignores a value outside its range, so 130 is shown as 100 instead of leaving the
// bar where it was.
void frmCarga_Tambo::Mostrar_Progreso(int porcentaje) { pgbProgreso_->setValue(std::clamp(porcentaje, 0, 100)); }
