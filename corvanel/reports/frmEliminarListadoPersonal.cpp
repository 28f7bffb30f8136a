/*
 * Lets the user delete stored personal reports, one at a time, from a list. Each row carries its
 * report's number as item data, and that number, not the shown name, finds the record. After an
 * attempted deletion the records are reopened and the list is refilled, so the window can stay
 * open for another.
 */
#include "corvanel/reports/frmEliminarListadoPersonal.h"

#include <QListWidget>

#include "common/controls/command_button.h"
#include "common/platform/dialogs.h"
#include "common/platform/vb_error.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/reports/frmAbrirListadoPersonal.h"
#include "corvanel/reports/listados_personales.h"

frmEliminarListadoPersonal::frmEliminarListadoPersonal(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  // Creates the list and buttons that the connections below use, so it has to come first.
  frmAbrirListadoPersonal::Construir(this, QStringLiteral("frmEliminarListadoPersonal"),
                                     QStringLiteral("Eliminar listado personal"), lstListadosPersonales, cmdEliminar,
                                     QStringLiteral("cmdEliminar"), QStringLiteral("&Eliminar"), cmdCerrar,
                                     QStringLiteral("&Cerrar"));
  cmdCerrar->setObjectName(QStringLiteral("cmdCerrar"));
  // Both signals are needed: a click on the row that is already current changes no row, and moving
  // by keyboard is no click.
  connect(lstListadosPersonales, &QListWidget::itemClicked, this,
          &frmEliminarListadoPersonal::lstListadosPersonales_Click);
  connect(lstListadosPersonales, &QListWidget::currentRowChanged, this,
          &frmEliminarListadoPersonal::lstListadosPersonales_Click);
  connect(cmdEliminar, &Corvanelo::CommandButton::Click, this, &frmEliminarListadoPersonal::cmdEliminar_Click);
  CargarListados();
  uHuboEliminacion = false;
}

void frmEliminarListadoPersonal::CargarListados() {
  frmAbrirListadoPersonal::CargarListados(lstListadosPersonales);
  // Comes after the refill, which may itself move the current row and enable the button.
  cmdEliminar->setEnabled(false);
}

void frmEliminarListadoPersonal::lstListadosPersonales_Click() {
  if (lstListadosPersonales->currentRow() >= 0) cmdEliminar->setEnabled(true);
}

void frmEliminarListadoPersonal::cmdEliminar_Click() {
  QListWidgetItem* item = lstListadosPersonales->currentItem();
  if (!item) return;
  const QString nombre = item->text();
  // No is the default button, so a hasty Enter deletes nothing.
  if (vb::MsgBox(QStringLiteral("¿Confirma que desea eliminar el listado ") + nombre + QStringLiteral("?"),
                       vb::vbYesNo | vb::vbDefaultButton2) != vb::vbYes)
    return;
  // Looks the report up again, as it may have gone since the list was filled.
  Rs_Listados_Personales.FindFirst(QStringLiteral("N_listado = ?"), {item->data(Qt::UserRole)});
  if (Rs_Listados_Personales.NoMatch()) {
    vb::MsgBox(Listados_Personales::Texto_No_Encontrado(), vb::vbOKOnly);
  } else {
    try {
      Listados_Personales::Eliminar(item->data(Qt::UserRole).toInt(), nombre);
    } catch (const vb::RuntimeError& e) {
      // Nothing of the report was removed.
      vb::MsgBox(e.Description(), vb::vbCritical);
    }
    // Also runs after a failed deletion; the records are reopened first so that the list is filled
    // from current data.
    CL_Rutinas::Abrir_Listados_Personales();
    CargarListados();
  }
  uHuboEliminacion = true;
}
