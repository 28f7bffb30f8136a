/*
 * Runs a piece of work behind a small modal progress window; the base class drives the run, and
 * this class adds the text, the position and the flags. Ordenar is the way in and blocks until the
 * run is over.
 */
#include "corvanel/reports/frmOrdenacion.h"

#include <QLabel>

#include "common/controls/medidas_twips.h"
#include "common/platform/units.h"
#include "common/util/rutinas.h"

frmOrdenacion::frmOrdenacion(QWidget* parent) : controls::Carga_Con_Progreso(parent) {
  setObjectName(QStringLiteral("frmOrdenacion"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
  setWindowTitle(QStringLiteral("  "));
  setFixedSize(platform::TwipsToPixelsX(4350), platform::TwipsToPixelsY(1230));
  lblTexto_ = Medidas_Twips::Etiqueta(this, QStringLiteral("lblTexto"), QStringLiteral("Ordenando datos..."), 1320, 480,
                                      1935, 285);
  Fijar_Intervalos(1, 300);
  Agregar_Indicador(&Mostrado);
  // Load: in view at once.
  Rutinas::Posicionar_Formulario_Progreso(this, true);
}

// The window lives in this call, so it is destroyed on a normal return and on an error alike. The
// work and the flag are handed over before Ejecutar starts the run, and the caller's flag must
// outlive the call.
void frmOrdenacion::Ordenar(std::function<void()> orden, bool* indicador) {
  frmOrdenacion ventana;
  ventana.Fijar_Carga(std::move(orden));
  if (indicador) ventana.Agregar_Indicador(indicador);
  ventana.Ejecutar();
}

void frmOrdenacion::showEvent(QShowEvent* event) {
  controls::Carga_Con_Progreso::showEvent(event);
  raise();
}
