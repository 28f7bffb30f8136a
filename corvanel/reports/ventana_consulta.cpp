/*
 * Builds the small progress window that the query windows derive from, and words the text for it.
 * The constructor sets up frame, label and bar in twips and, as its last step, parks the window
 * off the screen, where the inherited progress logic takes over. Texto_Consulta is independent of
 * any window and needs just the data root.
 */
#include "corvanel/reports/ventana_consulta.h"

#include <QLabel>
#include <QProgressBar>

#include "common/controls/medidas_twips.h"
#include "common/platform/units.h"
#include "common/platform/vb_format.h"
#include "corvanel/base/mlenguaje.h"
#include "corvanel/model/CDEntidades.h"
#include "corvanel/model/CDEstablecimientos.h"
#include "corvanel/model/CDObjeto.h"
#include "corvanel/model/CDProductores.h"
#include "corvanel/model/CDTambos.h"

Ventana_Consulta::Ventana_Consulta(const QString& nombre, QWidget* parent) : controls::Carga_Con_Progreso(parent) {
  setObjectName(nombre);
  // CustomizeWindowHint drops the default title bar controls and WindowTitleHint brings back the
  // bar alone, so the user is offered no close button while the work runs.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
  setWindowTitle(QStringLiteral("  "));
  setFixedSize(platform::TwipsToPixelsX(4350), platform::TwipsToPixelsY(1230));
  lblTexto_ = Medidas_Twips::Etiqueta(this, QStringLiteral("lblTexto"), QStringLiteral("Realizando consulta..."), 120,
                                      90, 4125, 660);
  lblTexto_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  lblTexto_->setWordWrap(true);
  pgbProgreso_ = Medidas_Twips::Control<QProgressBar>(this, QStringLiteral("pgbProgreso"), 540, 765, 3255, 255);
  pgbProgreso_->setRange(0, 100);
  pgbProgreso_->setTextVisible(false);
  Fijar_Intervalos(1, 300);

  // Load: off the screen to the left until the work shows it is slow.
  Esperar_Fuera_De_Pantalla();
}

// The cursors of the four levels must already stand on the wanted farm. The text is a snapshot:
// moving them later does not change it.
QString Ventana_Consulta::Texto_Consulta(CDObjeto& raiz) {
  CDTambos& tambo = raiz.Entidad().Productor().Establecimiento().Tambo();
  return QStringLiteral("Realizando consulta ") + MLenguaje::Tambo_Minuscula() + u' ' + tambo.NúmeroCompleto() +
         QStringLiteral("    Establecimiento: ") + tambo.NombreEst() + QStringLiteral(", a la fecha ") +
         vb::ShortDateText(raiz.Fecha());
}

// Activation: the window goes to the top of the window order, where it is.
void Ventana_Consulta::showEvent(QShowEvent* event) {
  controls::Carga_Con_Progreso::showEvent(event);
  raise();
}
