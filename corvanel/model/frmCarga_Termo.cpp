/*
 * Builds a small frameless dialog whose load and progress callbacks both go through one pointer to
 * the tank list, which Setear must set before each showing, since without it the load does nothing
 * and the progress reads 0.
 */
#include "corvanel/model/frmCarga_Termo.h"

#include <QLabel>
#include <QProgressBar>
#include <algorithm>

#include "common/controls/medidas_twips.h"
#include "common/platform/units.h"
#include "common/util/rutinas.h"
#include "corvanel/model/CDTermos.h"

namespace {

const QString kCargandoDatos = QStringLiteral("Cargando datos de inseminación...");

}  // namespace

frmCarga_Termo::frmCarga_Termo(QWidget* parent) : controls::Carga_Con_Progreso(parent) {
  setObjectName(QStringLiteral("frmCarga_Termo"));
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  setFixedSize(platform::TwipsToPixelsX(4350), platform::TwipsToPixelsY(1230));
  lblMensaje_ = Medidas_Twips::Etiqueta(this, QStringLiteral("lblMensaje"), kCargandoDatos, 600, 180, 3135, 255);
  pgbProgreso_ = Medidas_Twips::Control<QProgressBar>(this, QStringLiteral("pgbProgreso"), 540, 765, 3255, 255);
  pgbProgreso_->setRange(0, 100);
  pgbProgreso_->setTextVisible(false);
  Fijar_Intervalos(1, 200);
  Fijar_Carga([this] {
    if (termos_) termos_->Cargar_Datos_Termo();
  });
  Fijar_Avance([this] { return termos_ ? termos_->PorcentajeCarga() : 0; });
  // Drops the borrowed list when the dialog ends, so the callbacks do nothing until the next
  // Setear.
  connect(this, &QDialog::finished, this, [this] { termos_ = nullptr; });
  Rutinas::Posicionar_Formulario_Progreso(this, true);
}

frmCarga_Termo::~frmCarga_Termo() = default;

void frmCarga_Termo::Setear(CDTermos& termos) {
  termos_ = &termos;
  Mostrar_Porcentaje_Carga = false;
  lblMensaje_->setText(kCargandoDatos);
  pgbProgreso_->setValue(0);
}

void frmCarga_Termo::Mostrar_Progreso(int porcentaje) {
  // Ticks before the load sets the flag leave text and bar alone; after it, a value of 130 fills
  // the bar at 100.
  if (!Mostrar_Porcentaje_Carga) return;
  lblMensaje_->setText(QStringLiteral("Cargando servicios..."));
  pgbProgreso_->setValue(std::clamp(porcentaje, 0, 100));
}
