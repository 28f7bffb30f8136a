/*
 * Offers the stored reports in a list and hands back the one chosen. The list is filled from the
 * shared recordset Rs_Listados_Personales, each item carrying its report's number; opening looks
 * that number up again, puts it in uN_Listado and accepts the dialog. The filling and the window
 * layout are static and take the widgets as arguments, so they work without an object of this
 * class.
 */
#include "corvanel/reports/frmAbrirListadoPersonal.h"

#include <QApplication>
#include <QListWidget>

#include "common/controls/medidas_twips.h"
#include "common/controls/screen_pointer.h"
#include "common/platform/dialogs.h"
#include "common/util/rutinas.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/reports/listados_personales.h"

using namespace Medidas_Twips;

// lista, izquierdo and derecho are set here, so a caller can connect signals or fill the list only
// afterwards. The right button already closes the dialog with reject; the left one is not
// connected, and the caller has to wire it.
void frmAbrirListadoPersonal::Construir(QDialog* ventana, const QString& nombre, const QString& titulo,
                                        QListWidget*& lista, Corvanelo::CommandButton*& izquierdo,
                                        const QString& nombreIzquierdo, const QString& textoIzquierdo,
                                        Corvanelo::CommandButton*& derecho, const QString& textoDerecho) {
  ventana->setObjectName(nombre);
  ventana->setWindowTitle(titulo);
  Tamano(ventana, 4395, 4020);
  QLabel* rotulo = Etiqueta(ventana, QStringLiteral("Label1"), QStringLiteral("&Listados disponibles:"), 120, 120, 4100, 255);
  lista = Control<QListWidget>(ventana, QStringLiteral("lstListadosPersonales"), 120, 390, 4155, 2940);
  rotulo->setBuddy(lista);
  izquierdo = Boton(ventana, nombreIzquierdo, textoIzquierdo, 1560, 3480, 1275, 375);
  derecho = Boton(ventana, QStringLiteral("cmdCancelar"), textoDerecho, 3000, 3480, 1275, 375);
  derecho->setCancel(true);
  QObject::connect(derecho, &Corvanelo::CommandButton::Click, ventana, &QDialog::reject);
  Rutinas::Centrar_Formulario(ventana);
}

frmAbrirListadoPersonal::frmAbrirListadoPersonal(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  Construir(this, QStringLiteral("frmAbrirListadoPersonal"), QStringLiteral("Modificar listado personal"),
            lstListadosPersonales, cmdAbrir, QStringLiteral("cmdAbrir"), QStringLiteral("&Abrir"), cmdCancelar,
            QStringLiteral("&Cancelar"));
  // Clicks and row changes share one handler, so choosing with the arrow keys enables Abrir as
  // well.
  connect(lstListadosPersonales, &QListWidget::itemClicked, this, &frmAbrirListadoPersonal::lstListadosPersonales_Click);
  connect(lstListadosPersonales, &QListWidget::currentRowChanged, this,
          &frmAbrirListadoPersonal::lstListadosPersonales_Click);
  connect(lstListadosPersonales, &QListWidget::itemDoubleClicked, this, &frmAbrirListadoPersonal::cmdAbrir_Click);
  connect(cmdAbrir, &Corvanelo::CommandButton::Click, this, &frmAbrirListadoPersonal::cmdAbrir_Click);
  CargarListados(lstListadosPersonales);
  // Comes after the filling because the signals are already connected, and a row change during it
  // would enable the button.
  cmdAbrir->setEnabled(false);
  uN_Listado = 0;
}

void frmAbrirListadoPersonal::CargarListados(QListWidget* lista) {
  lista->clear();
  if (Rs_Listados_Personales.IsNothing()) return;
  if (Rs_Listados_Personales.RecordCount() == 0) return;
  // Moves the shared recordset's cursor to the end, which is why cmdAbrir_Click has to find its
  // record again.
  for (Rs_Listados_Personales.MoveFirst(); !Rs_Listados_Personales.Eof(); Rs_Listados_Personales.MoveNext()) {
    auto* item = new QListWidgetItem(Rs_Listados_Personales.Value(QStringLiteral("Nombre")).toString(), lista);
    item->setData(Qt::UserRole, Rs_Listados_Personales.Value(QStringLiteral("N_listado")).toInt());
  }
}

void frmAbrirListadoPersonal::lstListadosPersonales_Click() {
  if (lstListadosPersonales->currentRow() >= 0) cmdAbrir->setEnabled(true);
}

void frmAbrirListadoPersonal::cmdAbrir_Click() {
  QListWidgetItem* item = lstListadosPersonales->currentItem();
  if (!item) return;
  Rs_Listados_Personales.FindFirst(QStringLiteral("N_listado = ?"), {item->data(Qt::UserRole)});
  // The report can have gone since the list was filled; the dialog then stays open and uN_Listado
  // is not changed.
  if (Rs_Listados_Personales.NoMatch()) {
    vb::MsgBox(Listados_Personales::Texto_No_Encontrado(), vb::vbOKOnly);
    return;
  }
  uN_Listado = Rs_Listados_Personales.Value(QStringLiteral("N_listado")).toInt();
  controls::SetScreenPointer(Qt::WaitCursor);  // until the designer shows
  accept();
}
