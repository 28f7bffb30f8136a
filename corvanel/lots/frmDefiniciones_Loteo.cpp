/*
 * Lets the user pick one of the farm's earlier lotting definitions. The constructor fills the list
 * from the database, and the buttons just hide the window, so the caller can still read Aceptado
 * and Loteo_Seleccionado from it afterwards. Rs_Tambos must stand on the farm's row when the
 * window is built, because its current definition is left out of the list.
 */
#include "corvanel/lots/frmDefiniciones_Loteo.h"

#include <QListWidget>

#include "common/controls/command_button.h"
#include "common/controls/medidas_twips.h"
#include "common/platform/dialogs.h"
#include "common/platform/vb_error.h"
#include "common/util/globales.h"
#include "common/util/rutinas.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/pantalla.h"
#include "corvanel/lots/definicion_loteo.h"

using namespace Medidas_Twips;

frmDefiniciones_Loteo::frmDefiniciones_Loteo(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmDefiniciones_Loteo"));
  setWindowTitle(QStringLiteral("Definiciones para el loteo usadas anteriormente"));
  QFont letra = font();
  letra.setPointSizeF(8);
  setFont(letra);
  // Wider than the list of the original layout, whose entries the larger
  // letters here would cut before their same-day numbers.
  Tamano(this, 7110, 2970);
  lstDefiniciones = Control<QListWidget>(this, QStringLiteral("lstDefiniciones"), 90, 90, 5445, 2790);
  cmdAceptarDato = Boton(this, QStringLiteral("cmdAceptarDato"), QStringLiteral("&Aceptar"), 5790, 150, 1125, 345);
  cmdCancelarDato = Boton(this, QStringLiteral("cmdCancelarDato"), QStringLiteral("&Cancelar"), 5790, 600, 1125, 345);
  cmdAceptarDato->setEnabled(false);
  connect(lstDefiniciones, &QListWidget::currentRowChanged, this, [this](int fila) {
    // Row -1 means no selection and is ignored; once enabled, the button stays so.
    if (fila >= 0) cmdAceptarDato->setEnabled(true);
  });
  connect(cmdAceptarDato, &Corvanelo::CommandButton::Click, this, [this] {
    Aceptado = true;
    hide();
  });
  // Aceptado is left untouched, which is how the caller tells this from Aceptar.
  connect(cmdCancelarDato, &Corvanelo::CommandButton::Click, this, [this] { hide(); });

  Rutinas::Centrar_Formulario(this);
  move(x(), y() + platform::TwipsToPixelsY(300));
  // A failed read is reported here and does not leave the constructor, so the window still opens,
  // with an empty list.
  try {
    for (const loteo::Definicion_Anterior& d :
         loteo::Definiciones_Anteriores(Base_Datos, N_Entidad_Corriente, N_Productor_Corriente, N_Tambo_Corriente,
                                        Rs_Tambos.Value(QStringLiteral("Cod_loteo_Actual")))) {
      auto* item = new QListWidgetItem(d.Texto, lstDefiniciones);
      // The number travels with the entry because the text shows just the date; Loteo_Seleccionado
      // reads it back from the same role.
      item->setData(Qt::UserRole, d.Cod_Loteo);
    }
  } catch (const vb::RuntimeError& e) {
    vb::MsgBox(QStringLiteral("No se pudieron leer las definiciones de loteo: ") + e.Description(), vb::vbExclamation);
  }
}

int frmDefiniciones_Loteo::Loteo_Seleccionado() const {
  const QListWidgetItem* item = lstDefiniciones->currentItem();
  return item ? item->data(Qt::UserRole).toInt() : 0;
}

void frmDefiniciones_Loteo::showEvent(QShowEvent* evento) {
  QDialog::showEvent(evento);
  // A single entry is selected at once, which also enables Aceptar through currentRowChanged.
  if (lstDefiniciones->count() == 1) lstDefiniciones->setCurrentRow(0);
  Pantalla::Fijar_Puntero(Qt::ArrowCursor);
}
