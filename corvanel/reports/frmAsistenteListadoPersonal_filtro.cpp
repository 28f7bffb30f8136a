// The designer's filter step: the list of conditions, their joining word,
// and adding and deleting conditions.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "common/controls/command_button.h"
#include "common/controls/frame.h"
#include "common/platform/dialogs.h"
#include "common/platform/vb_values.h"
#include "corvanel/reports/condiciones_listado.h"
#include "corvanel/reports/frmAsistenteCondicionFiltro.h"
#include "corvanel/reports/frmAsistenteListadoPersonal.h"

namespace CL = Condiciones_Listado;

// Redraws the filter step from filtro_, the state the add, delete and Y/O handlers share. Those
// handlers change the filter or the check boxes first and then call MostrarCondiciones, which
// rebuilds the list and works out again which buttons are enabled. The filter takes at most three
// conditions, and two or more need Y or O chosen before the user can go on. Row selection is
// handled apart, in lstCondiciones_Click, and only decides whether deleting is possible.
void frmAsistenteListadoPersonal::MostrarCondiciones() {
  lstCondiciones->hide();
  lstCondiciones->clear();
  cmdAgregarCondicion->setEnabled(true);
  const int n = filtro_.CantidadExpresiones();
  FraY_O->setVisible(n > 1);
  lblDescripcionOperadorEntreCondiciones->setVisible(n > 1);
  cmdAgregarCondicion->setCaption(n == 0 ? QStringLiteral("&Agregar condición") : QStringLiteral("&Agregar otra condición"));
  lstCondiciones->addItems(CL::Lineas(filtro_, chk_Y->isChecked(), chk_O->isChecked(),
                                      [this](const QString& nombre) { return Nombre_Usuario_O_Guardado(nombre); }));
  if (n == 3) cmdAgregarCondicion->setEnabled(false);
  // With two conditions and neither box checked this is true and Siguiente is blocked; with one
  // condition there is nothing to join, so it stays false.
  const bool sinUnion = n > 1 && !chk_Y->isChecked() && !chk_O->isChecked();
  cmdSiguiente->setEnabled(!sinUnion);
  // Clearing the list dropped the selection, so deleting waits until lstCondiciones_Click finds a
  // row again.
  cmdBorrarExpresionSeleccionada->setEnabled(false);
  lstCondiciones->show();
}

void frmAsistenteListadoPersonal::cmdAgregarCondicion_Click() {
  QList<QPair<QString, int>> categorias;
  for (int i = 0; i < cmbCategoria->count(); ++i)
    categorias << qMakePair(cmbCategoria->itemText(i), cmbCategoria->itemData(i).toInt());
  frmAsistenteCondicionFiltro dialogo(categorias, uCamposDisponibles, this);
  dialogo.exec();
  if (!dialogo.uTerminado) return;
  Agregar_Condicion_De(dialogo);
}

void frmAsistenteListadoPersonal::Agregar_Condicion_De(const frmAsistenteCondicionFiltro& d) {
  const int n = filtro_.CantidadExpresiones();
  // Repeats the limit of three held by the disabled button, and stops a choice below 1 from
  // reaching Copia.
  if (n >= 3 || d.Campo_Elegido() < 1) return;
  // The new condition goes in position n, after those present: with two stored, position 2. The
  // assignments below write through this reference, so nothing is put back afterwards.
  Expresion& e = *filtro_.ExpresionCompartida(n);
  const CDCampo& f = Copia(d.Campo_Elegido());
  e.Nombre_Tabla = uTabla;
  e.Nombre_Campo_1 = f.Nombre;
  e.Operador = d.cmbOperador->currentText();
  // Tipo_Elemento_2 has its own codes, different from the field's Tipo: 1 gives 2 (Número), 2
  // gives 1 (Texto), 3 gives 4 (Días) and 4 gives 3 (Si_No).
  switch (f.Tipo) {
    case 1:
      e.Tipo_Elemento_2 = 2;
      e.Número = CL::Numero(d.txtSegundoTerminoNumerico->text()).value_or(0.0F);
      break;
    case 2:
      e.Tipo_Elemento_2 = 1;
      e.Texto = d.txtSegundoTerminoTexto->text();
      break;
    case 3: {
      e.Tipo_Elemento_2 = 4;
      const int dias = CL::Dias(d.txtCantidadDiasFecha->text()).value_or(0);
      // The sign is folded into the number: 30 with "-" is stored as -30. Text that yields no
      // number counts as 0.
      e.Días = d.cmbFechaMasMenos->currentText() == QLatin1String("+") ? dias : -dias;
      break;
    }
    case 4:
      e.Tipo_Elemento_2 = 3;
      e.Si_No = d.cmbSegundoOperadorSiNo->currentText() == QLatin1String("Si");
      break;
    default: break;
  }
  MostrarCondiciones();
}

void frmAsistenteListadoPersonal::cmdBorrarExpresionSeleccionada_Click() {
  const int linea = lstCondiciones->currentRow();
  if (linea < 0) return;
  if (vb::MsgBox(QStringLiteral("¿Desea eliminar la condición ") + lstCondiciones->item(linea)->text() +
                           QStringLiteral("?"),
                       vb::vbQuestion | vb::vbOKCancel) == vb::vbOK)
    CL::Borrar(filtro_, linea);
  // Runs after a refusal too, which clears the selection and disables the delete button.
  MostrarCondiciones();
}

void frmAsistenteListadoPersonal::lstCondiciones_Click() {
  QStringList lineas;
  for (int i = 0; i < lstCondiciones->count(); ++i) lineas << lstCondiciones->item(i)->text();
  // The row to select is worked out from all the texts and may differ from the current one; a
  // negative result disables deleting.
  const int elegida = CL::Linea_Seleccionada(lineas, lstCondiciones->currentRow());
  {
    // Keeps the list from emitting its selection signals while the row is moved from inside its
    // own handler.
    const QSignalBlocker bloqueo(lstCondiciones);
    lstCondiciones->setCurrentRow(elegida);
  }
  cmdBorrarExpresionSeleccionada->setEnabled(elegida >= 0);
}

void frmAsistenteListadoPersonal::chk_Y_Click() {
  // O is cleared before the redraw because MostrarCondiciones reads both boxes. Both may end up
  // unchecked, which blocks Siguiente when there are several conditions.
  if (chk_Y->isChecked()) chk_O->setChecked(false);
  MostrarCondiciones();
  lblDescripcionOperadorEntreCondiciones->setText(
      QStringLiteral("El operador Y significa que 'todas' las condiciones se deben cumplir para que el animal salga en "
                     "el listado."));
}

void frmAsistenteListadoPersonal::chk_O_Click() {
  if (chk_O->isChecked()) chk_Y->setChecked(false);
  MostrarCondiciones();
  lblDescripcionOperadorEntreCondiciones->setText(
      QStringLiteral("El operador O significa que con cualquiera de las condiciones que se cumpla el animal sale en el "
                     "listado."));
}
