// The animal, the event date, the history, the bull and the persons of the
// event entry window.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTimer>

#include "common/controls/command_button.h"
#include "common/controls/control_support.h"
#include "common/controls/flex_grid.h"
#include "common/controls/masked_date_box.h"
#include "common/controls/stored_text.h"
#include "common/platform/safe_number.h"
#include "common/platform/dialogs.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_datetime.h"
#include "common/platform/vb_values.h"
#include "common/util/cl_funciones.h"
#include "common/util/globales.h"
#include "common/util/key_filters.h"
#include "common/util/listas.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/informar_error.h"
#include "corvanel/base/mlenguaje.h"
#include "corvanel/base/opciones_tambo.h"
#include "corvanel/base/pantalla.h"
#include "corvanel/herd/selectores_carga_eventos.h"
#include "corvanel/herd/conjuntos_rodeo.h"
#include "corvanel/herd/frmAnimales.h"
#include "corvanel/herd/frmCarga_Eventos.h"
#include "corvanel/herd/frmEventos.h"
#include "corvanel/model/CEventos.h"
#include "corvanel/herd/historia_animal.h"
#include "corvanel/herd/reglas_lactancia.h"
#include "corvanel/registry/frmInseminadores.h"
#include "corvanel/registry/frmResponsables.h"
#include "corvanel/registry/frmTablas.h"
#include "corvanel/registry/frmTorosServicioNatural.h"

namespace {

// Background of the history grid while a stored event is being modified; otherwise
// Mostrar_Historia uses the window background. The value goes into Color_Fondo_Historia, from
// which Resaltar_Fila later restores a row.
constexpr controls::OleColor kCrema = 0xE0FCFF;
constexpr controls::OleColor kResaltado = 0x8000000D;
constexpr controls::OleColor kTextoResaltado = 0x8000000E;

// Spaces around the text are ignored and an empty text is not a number. Signs, decimals and
// exponents pass, so "-5", "1.5" and "1e3" are numbers here; a caller that needs a storable whole
// number still has to check with vb::ReadLong.
bool Es_Numero(const QString& texto) {
  bool ok = false;
  texto.trimmed().toDouble(&ok);
  return ok;
}

// The farm's register read into a sorted list with the blank entry " "
// (number 0) last; False when the farm has nobody in it.
bool Llenar_Personas(QComboBox* lista, dao::Recordset& rs, bool hay, const char* nombre, const char* numero) {
  // Clearing and filling would otherwise emit index changes, and the window could take them for a
  // choice made by the user.
  QSignalBlocker b(lista);
  lista->clear();
  // The list has been emptied by now, so a farm without persons shows no entries, not even the
  // blank one, and the callers disable the control.
  if (!hay || rs.IsNothing()) return false;
  QStringList nombres;
  std::vector<std::pair<QString, int>> filas;
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
    filas.emplace_back(CL_Rutinas::Campo_Texto(rs.Value(QString::fromLatin1(nombre))),
                       CL_Rutinas::Campo_Long(rs.Value(QString::fromLatin1(numero))));
  // The comparison follows the locale, so accented names sort where a reader expects them, and
  // persons with equal names keep the order of the register.
  std::stable_sort(filas.begin(), filas.end(),
                   [](const auto& a, const auto& b) { return QString::localeAwareCompare(a.first, b.first) < 0; });
  for (const auto& [texto, dato] : filas) lista->addItem(texto, dato);
  lista->addItem(QStringLiteral(" "), 0);
  lista->setCurrentIndex(-1);
  return true;
}

}  // namespace

// ---- RP.

void frmCarga_Eventos::RP_Change() {
  // RP_Actual follows the box letter by letter, while RP_Corriente moves only when the text
  // matches an animal. A half-typed RP therefore leaves RP_Corriente at the last animal found.
  RP_Actual = RP->text();
  if (!Rs_Animales.IsNothing()) {
    Rs_Animales.FindFirst(QStringLiteral("[RP] = ?"), {RP_Actual});
    if (!Rs_Animales.NoMatch()) RP_Corriente = RP_Actual;
  }
  Restablecer_Ayudas();
  // The box is hidden and unchecked before the history is shown, because Mostrar_Historia shows it
  // again when there is something to modify. In the reverse order it would stay hidden for an
  // animal that has events.
  chkModificar->hide();
  chkModificar->setChecked(false);
  if (Historia_SiNo) Mostrar_Historia();
  Habilitar_Aceptar();
}

void frmCarga_Eventos::Restablecer_Ayudas() {
  for (QWidget* w : std::initializer_list<QWidget*>{Grilla_Historia, Contenedor_Historia, Barra_Estado,
                                                     Contenedor_Animal, cmdMas_Datos})
    w->setToolTip(QString());
  chkModificar->setToolTip(QStringLiteral("Pulse para modicar un evento anterior"));
}

// The status text under the history takes the room of the hidden
// "Modificar" box too, so that its longest message shows whole.
void frmCarga_Eventos::Ubicar_Barra_Estado() {
  // With the box visible the text starts 4 pixels after its right edge, otherwise at 0, and it
  // ends 4 pixels before cmdMas_Datos. With the box ending at 100 and the button at 400, the text
  // starts at 104 and is 292 wide. The box must be shown or hidden before this runs.
  const int izquierda = chkModificar->isVisibleTo(Contenedor_Historia) ? chkModificar->geometry().right() + 4 : 0;
  Barra_Estado->setGeometry(izquierda, Barra_Estado->y(), cmdMas_Datos->x() - 4 - izquierda, Barra_Estado->height());
}

// Fills the history for the RP in the box and sets the status text and the buttons to match. While
// Llenando_Historia is up, Grilla_Historia_SelChange opens no event, so row changes caused by the
// fill are not taken for a click.
void frmCarga_Eventos::Mostrar_Historia() {
  Llenando_Historia = true;
  const QString rp = RP->text();
  if (Rs_Animales.IsNothing()) {
    cmdMas_Datos->setEnabled(false);
    Grilla_Historia->setRows(1);
    return;
  }
  // Besides testing that the animal exists, this leaves Rs_Animales on its record.
  // cmdMas_Datos_Click reads the RP from that record and not from the box, which is why the button
  // is enabled only after a match.
  Rs_Animales.FindFirst(QStringLiteral("RP = ?"), {rp});
  if (Rs_Animales.NoMatch()) {
    cmdMas_Datos->setEnabled(false);
    Grilla_Historia->setRows(1);
    return;
  }
  Barra_Estado->hide();
  Barra_Estado->clearMessage();
  cmdMas_Datos->setEnabled(true);
  QString vacio;
  qint32 tipo = 0;
  CL_Funciones::Tiene_Muerte_O_Venta(vacio, tipo);
  // Type 1 is a sold animal and type 2 a dead one. Outside modification mode the work ends with
  // the status text and the "Modificar" box; in modification mode it goes on to fill the history,
  // so that the events of a discarded animal can still be corrected.
  if (tipo == 1 || tipo == 2) {
    Barra_Estado->showMessage(tipo == 1 ? QStringLiteral("Vendida") : QStringLiteral("Muerta"));
    Barra_Estado->show();
    if (Permitir_Modificar_Eventos_SiNo) chkModificar->show();
    Ubicar_Barra_Estado();
    if (!Modificando_Evento) return;
  }
  Color_Fondo_Historia = Modificando_Evento ? kCrema : controls::SystemColor::WindowBackground;
  Grilla_Historia->setBackColor(Color_Fondo_Historia);
  // The row numbers of the old contents mean nothing after a refill. A number left here would make
  // the next selection repaint a row that was never highlighted.
  Fila_Resaltada = 0;
  QString vacio2;
  CL_Rutinas::Mostrar_Historia_Animal(*Grilla_Historia, vacio2);
  // Long names of the farm's own codes widen their columns; the grid then scrolls sideways.
  Ajustar_Columnas_Historia();
  Grilla_Historia->setLeftCol(0);
  // Whether the animal has events, as its history just shown tells:
  // Rs_Eventos may lack those another computer wrote since it was opened,
  // and hold some it deleted.
  if (Grilla_Historia->Rows() <= 1) {
    Barra_Estado->showMessage(QStringLiteral("No registra eventos"));
    Barra_Estado->show();
  } else if (Permitir_Modificar_Eventos_SiNo) {
    chkModificar->show();
  }
  Ubicar_Barra_Estado();
  Llenando_Historia = false;
}

// The F4 hint appears only when there is a value to repeat, the box is empty and the keep box is
// off.
void frmCarga_Eventos::RP_GotFocus() {
  RP->selectAll();
  if (!Ultimo_RP.isEmpty() && RP->text().isEmpty() && !chkM_RP->isChecked())
    RP->setToolTip(QStringLiteral("F4 repite último valor"));
}

// Tag_lstEvento holds, as text, the last position applied in the event list. The checks of the RP,
// the date and the bull call this to undo a move in the list that took the focus away from the box
// being checked.
void frmCarga_Eventos::Volver_Lista_Eventos() {
  const int p = static_cast<int>(vb::Val(Tag_lstEvento));
  if (p != lstEvento->currentRow()) lstEvento->setCurrentRow(p);
}

// Tag_RP is the refusal mark: RP_LostFocus clears it on entry and reads it again at its end.
// `enfocar` is false when the box is hidden or disabled and cannot take the focus.
void frmCarga_Eventos::Rechazar_RP(const QString& mensaje, bool enfocar) {
  vb::MsgBox(mensaje, vb::vbExclamation);
  RP->selectAll();
  Tag_RP = QStringLiteral("1");
  if (enfocar) RP->setFocus();
}

// Checks the RP in three steps: its form, whether the animal exists, and whether it has been sold
// or has died. The mark is cleared even when the checks are skipped, so an old refusal does not
// outlive a new visit to the box.
void frmCarga_Eventos::RP_LostFocus() {
  Tag_RP.clear();
  // Omitir_Validacion is up while a window opened from here holds the focus; without this test,
  // opening the animal chooser with a half-typed RP would bring up a refusal message.
  if (Omitir_Validacion || Presionado_Seleccionar_Animal) return;
  const QString texto = RP->text();
  if (texto.isEmpty()) return;
  // A malformed RP returns at once and stays as it was typed. The two later refusals go on to the
  // upper-casing below.
  if (!CL_Funciones::RP_Valido(texto)) {
    Funciones::Senal_Error();
    Rechazar_RP(QStringLiteral("No ingresó un RP válido"), true);
    return;
  }
  Rs_Animales.FindFirst(QStringLiteral("[RP] = ?"), {texto});
  if (Rs_Animales.NoMatch()) {
    Funciones::Senal_Error();
    Rechazar_RP(QStringLiteral("Ese animal no existe en este ") + MLenguaje::Tambo_Minuscula(), true);
    Volver_Lista_Eventos();
  } else if (!chkModificar->isChecked()) {
    QString vacio;
    qint32 tipo = 0;
    if (CL_Funciones::Tiene_Muerte_O_Venta(vacio, tipo)) {
      Funciones::Senal_Error();
      Rechazar_RP(QStringLiteral("Ese animal ha sido descartado"), RP->isVisible() && RP->isEnabled());
      Volver_Lista_Eventos();
    }
  }
  // Setting the text drops the selection that Rechazar_RP made, which is why a refused RP is
  // selected once more at the end.
  RP->setText(RP->text().toUpper());
  Ultimo_RP = RP->text();
  RP->setToolTip(QString());
  // A refused RP stays selected, so that what the user types next replaces
  // it (its got-focus work does not run when the message gives the window
  // back).
  if (Tag_RP == QLatin1String("1")) RP->selectAll();
}

void frmCarga_Eventos::Seleccionar_Animal_Click() {
  Pantalla::Fijar_Puntero(Qt::WaitCursor);
  Recargar_Conjuntos();
  // The chooser takes the focus from the boxes; the flag keeps their lost-focus checks quiet until
  // it has closed.
  Omitir_Validacion = true;
  const QString elegido = Selectores_Carga_Eventos::Seleccionar_Animal(this, RP->text());
  Omitir_Validacion = false;
  Presionado_Seleccionar_Animal = false;
  if (!elegido.isEmpty() && elegido != RP->text()) {
    controls::SetStoredText(RP, elegido);
  } else if (!RP->text().isEmpty() && !Rs_Animales.IsNothing()) {
    // With no new animal chosen, the shared Rs_Animales may still have been moved or reopened
    // meanwhile, so it is put back on the animal the window shows.
    Rs_Animales.FindFirst(QStringLiteral("[RP] = ?"), {RP_Actual});
  }
  Pantalla::Fijar_Puntero(Qt::ArrowCursor);
}

// ---- Date.

void frmCarga_Eventos::txtFecha_Evento_GotFocus() {
  // An empty date box still shows its mask, so the cursor goes to the first position instead of
  // selecting the placeholders; a date already entered is selected so that typing replaces it.
  if (!txtFecha_Evento->IsEmpty()) txtFecha_Evento->selectAll();
  else txtFecha_Evento->setCursorPosition(0);
  if (!Ultima_Fecha.isEmpty() && Ultima_Fecha != QLatin1String("__/__/__") && !chkM_Fecha_Evento->isChecked())
    txtFecha_Evento->setToolTip(QStringLiteral("F4 repite último valor"));
}

void frmCarga_Eventos::txtFecha_Evento_LostFocus() {
  if (Omitir_Validacion) return;
  // An empty date may be left without complaint. The two outcomes for a bad date give the focus
  // back and end here, so the comparison with today is reached only with a valid date.
  switch (txtFecha_Evento->CheckOnLeave()) {
    case controls::MaskedDateBox::Leave::Empty:
      return;
    case controls::MaskedDateBox::Leave::Warned:
      txtFecha_Evento->setFocus();
      return;
    case controls::MaskedDateBox::Leave::Emptied:
      txtFecha_Evento->setFocus();
      return;
    case controls::MaskedDateBox::Leave::Valid:
      break;
  }
  // Today's date is accepted: if today is the 10th, the 10th passes and the 11th is refused.
  if (*txtFecha_Evento->Date() > vb::Today()) {
    txtFecha_Evento->Refuse(QStringLiteral("La fecha del evento no puede ser mayor a la fecha actual"));
    Volver_Lista_Eventos();
    txtFecha_Evento->setFocus();
  }
  txtFecha_Evento->SetMark(QString());
  Ultima_Fecha = txtFecha_Evento->Text();
  txtFecha_Evento->setToolTip(QString());
}

// ---- History.

void frmCarga_Eventos::Resaltar_Fila(int fila, bool resaltada) {
  // Colours go to the grid's current cell, so the row is painted by moving that cell through its
  // columns and putting it back afterwards. Signals are blocked meanwhile, since each move could
  // otherwise run Grilla_Historia_SelChange and open an event.
  const int fc = Grilla_Historia->Col();
  const int fr = Grilla_Historia->Row();
  QSignalBlocker b(Grilla_Historia);
  for (int c = 0; c < Grilla_Historia->Cols(); ++c) {
    Grilla_Historia->setRow(fila);
    Grilla_Historia->setCol(c);
    Grilla_Historia->setCellBackColor(resaltada ? kResaltado : Color_Fondo_Historia);
    Grilla_Historia->setCellForeColor(resaltada ? kTextoResaltado : controls::SystemColor::WindowText);
  }
  Grilla_Historia->setRow(fr);
  Grilla_Historia->setCol(fc);
}

// In modification mode, shows the event of the row selected in the history. A move within the same
// row does nothing, and the row is noted before the other tests, so a row that was passed over
// also counts as the last one.
void frmCarga_Eventos::Grilla_Historia_SelChange() {
  const int fila = Grilla_Historia->Row();
  if (fila == Ultima_Fila_Historia) return;
  Ultima_Fila_Historia = fila;
  if (Grilla_Historia->TextMatrix(fila, 0).isEmpty() || !Modificando_Evento) return;
  // Row 0 is the heading. Below it, column 3 holds the event number that Mostrar_Evento looks up,
  // and an empty column 0 marks a row with nothing to show.
  if (Llenando_Historia || fila == 0) return;
  Mostrando_Evento = true;
  Evento_Seleccionado = static_cast<qint32>(vb::Val(Grilla_Historia->TextMatrix(fila, 3)));
  bool mostrado = true;
  // An error is reported here and then handled like a row without an event, so the window stays
  // open in modification mode with the event's controls hidden.
  try {
    Mostrar_Evento(Evento_Seleccionado);
  } catch (const vb::RuntimeError& error) {
    Mostrar_Error(error);
    mostrado = false;
  }
  if (!mostrado || sin_evento_) {
    // Modification mode stays, with no event shown.
    Contenedor_Principal->hide();
    lblFecha_Evento->hide();
    txtFecha_Evento->hide();
    cmdEliminar->hide();
    if (Fila_Resaltada != 0) Resaltar_Fila(Fila_Resaltada, false);
    Fila_Resaltada = 0;
    Mostrando_Evento = false;
    return;
  }
  // The old row gets its plain colours back before the new one is painted, so one row at most is
  // highlighted. If Mostrar_Evento left no event type chosen, the highlight and the controls stay
  // as they were.
  if (fila != Fila_Resaltada && lstEvento->currentRow() >= 0) {
    if (Fila_Resaltada != 0) Resaltar_Fila(Fila_Resaltada, false);
    Resaltar_Fila(fila, true);
    Fila_Resaltada = fila;
    Restablecer_Ayudas();
    Contenedor_Principal->show();
    lblEvento->setText(QStringLiteral("Evento: ") + lstEvento->currentItem()->text());
    lblEvento->show();
    lblFecha_Evento->show();
    txtFecha_Evento->show();
    cmdEliminar->show();
  }
  Mostrando_Evento = false;
}

void frmCarga_Eventos::cmdGeneralAnimales_Click() {
  Recargar_Conjuntos();
  // RP_Corriente carries the animal both ways: the browser opens with the RP of this box, and the
  // animal it leaves there is read back after it closes.
  RP_Corriente = RP->text().trimmed();
  Omitir_Validacion = true;
  {
    frmAnimales lista(this);
    lista.DesdefrmCarga_Eventos = true;
    lista.exec();
  }
  Omitir_Validacion = false;
  // The browser can leave the farm without animals, and then there is nothing to enter events for.
  if (!Hay_Animales) {
    close();
    return;
  }
  const QString rp = RP_Corriente.trimmed();
  // A different animal is put in the box. For the same one the text would not change, so RP_Change
  // is called directly to show whatever was altered in the browser.
  if (!rp.isEmpty() && rp != RP->text())
    controls::SetStoredText(RP, rp);
  else
    RP_Change();
  Pantalla::Fijar_Puntero(Qt::ArrowCursor);
}

void frmCarga_Eventos::cmdMas_Datos_Click() {
  Omitir_Validacion = true;
  Pantalla::Fijar_Puntero(Qt::WaitCursor);
  if (!eventos) eventos = std::make_unique<frmEventos>(nullptr, this);
  const QString rp = CL_Rutinas::Campo_Texto(Rs_Animales.Value(QStringLiteral("RP")));
  // This animal changed while the entry was open, so both shared sets are opened again before its
  // history is shown. Reopening loses the current record, hence the new search by the RP read
  // beforehand.
  if (Animales_Modificados.contains(rp)) {
    CL_Rutinas::Abrir_Animales(true, true);
    CL_Rutinas::Abrir_Eventos(true, true);
    uActualizarAnimales = false;
    uActualizarEventos = false;
    Rs_Animales.FindFirst(QStringLiteral("[RP] = ?"), {rp});
    // Both sets are fresh for the other animals too, so the whole list of changed animals is
    // dropped. It restarts with one empty text, not with no entries.
    Animales_Modificados = QStringList{QString()};
    eventos->Mostrar_Todo_Animal();
  }
  eventos->Desde_Carga_Eventos = true;
  // The history window is kept between uses. If its box already holds this RP, nothing there would
  // change, so its work is run by hand to refresh what it shows.
  if (CL_Rutinas::Campo_Texto(Rs_Animales.Value(QStringLiteral("RP"))) == eventos->RP->text()) eventos->RP_Change();
  eventos->exec();
  Pantalla::Fijar_Puntero(Qt::ArrowCursor);
  Omitir_Validacion = false;
}

// ---- Bull.

void frmCarga_Eventos::Enfocar_Toro() {
  QWidget* w = (cmbHba_Toro && cmbHba_Toro->isVisible()) ? static_cast<QWidget*>(cmbHba_Toro) : HBA_Toro;
  if (w->isVisible() && w->isEnabled()) w->setFocus();
}

// Fills the list of natural service bulls; without such a list in use the pointer is null and
// nothing is done. "[sin datos]" must stay at position 0 with number 0, since HBA_Toro_Change and
// cmbHba_Toro_LostFocus read that position as no bull.
void frmCarga_Eventos::Llenar_Toros_Servicio_Natural() {
  if (!cmbHba_Toro) return;
  QSignalBlocker b(cmbHba_Toro);
  cmbHba_Toro->clear();
  cmbHba_Toro->addItem(QStringLiteral("[sin datos]"), 0);
  if (Hay_Toros_Servicio_Natural && !Rs_Toros_Servicio_Natural.IsNothing()) {
    for (Rs_Toros_Servicio_Natural.MoveFirst(); !Rs_Toros_Servicio_Natural.Eof(); Rs_Toros_Servicio_Natural.MoveNext()) {
      const QString nombre = CL_Rutinas::Campo_Texto(Rs_Toros_Servicio_Natural.Value(QStringLiteral("Nombre")));
      const QString rp = CL_Rutinas::Campo_Texto(Rs_Toros_Servicio_Natural.Value(QStringLiteral("RP"))).trimmed();
      // A bull with an RP shows it after the name, as in "Toro (RP:12)", which tells apart bulls
      // with the same name.
      cmbHba_Toro->addItem(rp.isEmpty() ? nombre : nombre + QStringLiteral(" (RP:") + rp + QStringLiteral(")"),
                           CL_Rutinas::Campo_Long(Rs_Toros_Servicio_Natural.Value(QStringLiteral("N_Toro"))));
    }
  }
  cmbHba_Toro->setCurrentIndex(-1);
  QFontMetrics m(cmbHba_Toro->font());
  int ancho = 0;
  // The drop-down is made as wide as its longest entry plus 22 pixels, so long names are readable
  // even when the box itself is narrow: a widest text of 150 gives 172.
  for (int i = 0; i < cmbHba_Toro->count(); ++i) ancho = std::max(ancho, m.horizontalAdvance(cmbHba_Toro->itemText(i)));
  cmbHba_Toro->view()->setMinimumWidth(ancho + 22);
}

// HBA_Toro holds the bull's value whichever control is shown. In natural service it receives the
// number of the chosen entry, or "0" for no choice; otherwise it receives the text as typed.
void frmCarga_Eventos::cmbHba_Toro_Change() {
  if (Modo_Natural()) {
    const int p = cmbHba_Toro->currentIndex();
    HBA_Toro->setText(p < 0 ? QStringLiteral("0") : QString::number(cmbHba_Toro->currentData().toInt()));
  } else {
    HBA_Toro->setText(cmbHba_Toro->currentText());
  }
}

// The reverse of cmbHba_Toro_Change: brings the list in line with the value in HBA_Toro, and in
// stock mode also shows the bull's nickname.
void frmCarga_Eventos::HBA_Toro_Change() {
  const QString texto = HBA_Toro->text();
  if (cmbHba_Toro && Modo_Natural()) {
    const double n = Es_Numero(texto) ? texto.toDouble() : 0;
    // Natural service bulls have numbers below -1, so "-5" selects the entry numbered -5.
    if (Es_Numero(texto) && n < -1) {
      if (cmbHba_Toro->currentIndex() < 0 || cmbHba_Toro->currentData().toInt() != static_cast<int>(n)) {
        if (!Funciones::Seleccionar_Item_Por_ItemData(cmbHba_Toro, static_cast<long>(n))) {
          // A bull missing from the list leaves no choice. The signal is held back because
          // cmbHba_Toro_Change turns no choice into "0", which would overwrite the number in
          // HBA_Toro.
          QSignalBlocker b(cmbHba_Toro);
          cmbHba_Toro->setCurrentIndex(-1);
        }
      }
    } else if (cmbHba_Toro->count() > 0 && (cmbHba_Toro->currentIndex() != 0 || texto != QLatin1String("0"))) {
      cmbHba_Toro->setCurrentIndex(0);
      cmbHba_Toro_Change();
    }
  } else if (cmbHba_Toro && Modo_Stock()) {
    if (cmbHba_Toro->currentText() != texto) {
      QSignalBlocker b(cmbHba_Toro);
      cmbHba_Toro->setEditText(texto);
    }
    lblApodo->clear();
    if (!Rs_Stock_Semen.IsNothing() && Rs_Stock_Semen.RecordCount() > 0) {
      Rs_Stock_Semen.FindFirst(QStringLiteral("HBA_Toro = ?"), {vb::ReadLong(texto).value});
      if (!Rs_Stock_Semen.NoMatch()) {
        const QString apodo = CL_Rutinas::Campo_Texto(Rs_Stock_Semen.Value(QStringLiteral("Apodo")));
        if (!apodo.isEmpty()) lblApodo->setText(QStringLiteral("(") + apodo + QStringLiteral(")"));
      }
    }
  }
  Habilitar_Aceptar();
}

void frmCarga_Eventos::HBA_Toro_GotFocus() {
  QLineEdit* caja = (cmbHba_Toro && cmbHba_Toro->isVisible() && cmbHba_Toro->lineEdit()) ? cmbHba_Toro->lineEdit()
                                                                                          : HBA_Toro;
  caja->selectAll();
  if (Ultimo_Toro != QLatin1String("??") && Ultimo_Toro != QLatin1String("?") && !Ultimo_Toro.isEmpty() &&
      !chkM_HBA_Toro->isChecked())
    caja->setToolTip(QStringLiteral("F4 repite último valor"));
}

// Decides on a typed character for the bull box; true means the key is finished with, either
// dropped or already inserted. The key must carry text, because its first character is read
// without a test.
bool frmCarga_Eventos::Filtrar_Tecla_Toro(QLineEdit* caja, QKeyEvent* tecla) {
  if (caja->text() == QLatin1String("?") || caja->text() == QLatin1String("??")) caja->clear();
  const QChar c = tecla->text().at(0);
  const QString texto = caja->text();
  const bool numerico = !texto.isEmpty() && Es_Numero(texto);
  bool pasa;
  QChar poner = c;
  // A text that is already a number, or a mode without stock, takes digits only. In stock mode the
  // first character decides: after "4" only digits follow, after "L" only letters and spaces, so
  // the box holds either a number or a nickname.
  if (numerico || !Modo_Stock()) {
    pasa = c.isDigit();
  } else if (caja->cursorPosition() == 0) {
    pasa = c.isLetterOrNumber() || c == QLatin1Char(' ');
    poner = c.toUpper();
  } else {
    pasa = c.isLetter() || c == QLatin1Char(' ');
  }
  // The editable list limits numbers to 6 digits with HBA and 8 without: with HBA, a seventh digit
  // is refused.
  if (pasa && cmbHba_Toro && caja == cmbHba_Toro->lineEdit() && numerico &&
      texto.length() >= (Usar_HBA ? 6 : 8))
    pasa = false;
  if (!pasa) {
    Funciones::Senal_Error();
    return true;
  }
  // A lower-case first letter is inserted here as a capital, "a" as "A", and the original key is
  // consumed so that it is not typed as well.
  if (poner != c) {
    caja->insert(QString(poner));
    return true;
  }
  return false;
}

// Checks the bull as the focus leaves. A nickname is turned into its number first, so that the
// stock check that follows works with a number in both cases. Natural service is skipped because
// its value comes from a list.
void frmCarga_Eventos::HBA_Toro_LostFocus() {
  if (Omitir_Validacion || Modo_Natural()) return;
  Tag_HBA_Toro.clear();
  QString texto = HBA_Toro->text();
  auto Rechazar = [this](const QString& mensaje) {
    vb::MsgBox(mensaje, vb::vbExclamation);
    HBA_Toro->selectAll();
    if (cmbHba_Toro && cmbHba_Toro->lineEdit()) cmbHba_Toro->lineEdit()->selectAll();
    Tag_HBA_Toro = QStringLiteral("1");
    Enfocar_Toro();
  };
  if (!texto.isEmpty()) {
    const bool especial = texto == QLatin1String("?") || texto == QLatin1String("??");
    if (Es_Numero(texto) || !Modo_Stock()) {
      if (!vb::ReadLong(texto, 1) && !especial) {  // also a number too large to be stored
        Rechazar(Usar_HBA ? QStringLiteral("El HBA ingresado no es válido")
                          : QStringLiteral("El ID del toro ingresado no es válido"));
        return;
      }
    } else {
      if (especial) return;
      // The nickname is looked up in the stock and replaced by the bull's number, so that from
      // here on HBA_Toro holds a number and not a name.
      Rs_Stock_Semen.FindFirst(QStringLiteral("Apodo = ?"), {texto});
      if (Rs_Stock_Semen.NoMatch()) {
        Rechazar(QStringLiteral("No se encontró ningún toro en stock con el apodo '") + texto + QStringLiteral("'"));
        return;
      }
      HBA_Toro->setText(QString::number(CL_Rutinas::Campo_Long(Rs_Stock_Semen.Value(QStringLiteral("HBA_Toro")))));
      texto = HBA_Toro->text();
    }
    if (Modo_Stock() && Avisar_Stock_Toro && !especial) {
      Rs_Stock_Semen.FindFirst(QStringLiteral("HBA_Toro = ?"), {vb::ReadLong(texto).value});
      // The default button is No, so pressing Enter by reflex does not accept a bull without
      // stock.
      const int botones = vb::vbYesNo | vb::vbInformation | vb::vbDefaultButton2;
      if (Rs_Stock_Semen.NoMatch()) {
        if (vb::MsgBox(QStringLiteral("No hay Stock del toro '") + texto + QStringLiteral("', ¿Igual desea aceptarlo?"),
                       botones) == vb::vbNo) {
          Enfocar_Toro();
          Volver_Lista_Eventos();
          return;
        }
        // A press of cmdAceptar that took the focus away saves once, here;
        // its click then finds the save done.
        if (Presionado_Aceptar) {
          cmdAceptar_Click();
          Guardado_Por_Toro = true;
        }
        Ultimo_Toro = texto;
        Volver_Lista_Eventos();
      } else if (CL_Rutinas::Campo_Long(Rs_Stock_Semen.Value(QStringLiteral("Cantidad_Stock"))) == 0) {
        if (vb::MsgBox(QStringLiteral("Se ha agotado Stock del toro '") + texto +
                           QStringLiteral("', ¿Igual desea aceptarlo?"),
                       botones) == vb::vbNo) {
          Enfocar_Toro();
          return;
        }
      }
    }
  }
  // While a stored event is being modified its bull is not remembered, so F4 keeps offering the
  // last bull entered for a new event.
  if (!HBA_Toro->text().trimmed().isEmpty() && !Modificando_Evento) Ultimo_Toro = HBA_Toro->text();
  HBA_Toro->setToolTip(QString());
}

void frmCarga_Eventos::cmbHba_Toro_LostFocus() {
  HBA_Toro_LostFocus();
  // HBA_Toro_LostFocus returns early in natural service, so the value to repeat is noted here.
  // Position 0 is "[sin datos]" and -1 no choice; both leave nothing to repeat.
  if (Modo_Natural()) {
    const int p = cmbHba_Toro->currentIndex();
    Ultimo_Toro = p <= 0 ? QString() : QString::number(cmbHba_Toro->currentData().toInt());
  }
}

void frmCarga_Eventos::Seleccionar_Toro_Click() {
  Pantalla::Fijar_Puntero(Qt::WaitCursor);
  if (Modo_Natural()) {
    qint32 corriente = 0;
    if (cmbHba_Toro->currentIndex() > 0) corriente = cmbHba_Toro->currentData().toInt();
    const Registro::Eleccion_Toro eleccion = Registro::Elegir_Toro_Servicio_Natural(this, corriente);
    corriente = eleccion.Toro_Corriente;
    // The list must be filled again before the choice: the filling clears the selection, and a
    // bull just added would not be found in the old entries.
    if (eleccion.uHubo_Modificacion) {
      CL_Rutinas::Abrir_Toros_Servicio_Natural(false);
      Llenar_Toros_Servicio_Natural();
    }
    if (corriente != 0) {
      Funciones::Seleccionar_Item_Por_ItemData(cmbHba_Toro, corriente);
      cmbHba_Toro_Change();
    }
  } else {
    qint16 termo = 0;
    if (!Rs_Tambos.IsNothing() && !Rs_Tambos.Eof())
      termo = CL_Rutinas::Campo_Integer(Rs_Tambos.Value(QStringLiteral("N_Termo")));
    const QString elegido = Selectores_Carga_Eventos::Seleccionar_Toro(this, termo, !Modo_Stock(), HBA_Toro->text());
    // An empty answer means no bull was chosen, and the box keeps its value.
    if (!elegido.isEmpty()) HBA_Toro->setText(elegido);
  }
  Enfocar_Toro();
  Pantalla::Fijar_Puntero(Qt::ArrowCursor);
}

// ---- Responsible persons and inseminators.

// A list filled under the program's retry convention; after an error the
// reporter answered, the register is opened again and the window unloads.
bool frmCarga_Eventos::Llenar_Registro(QComboBox* lista, void (*abrir)(), dao::Recordset& rs, const bool& hay,
                                       const char* nombre, const char* numero, bool& lleno) {
  Funciones::Reintentos reintentos;
  if (reintentos.Ejecutar([&] {
        abrir();
        // `hay` refers to the program's own flag, so it is read after `abrir` has refreshed it.
        // Passed by value it would still tell the state before the register was opened.
        lleno = Llenar_Personas(lista, rs, hay, nombre, numero);
      }))
    return true;
  try {
    abrir();
  } catch (const vb::RuntimeError&) {
    // The window unloads all the same.
  }
  // The unload waits for the event loop, so the caller still returns into a living window. With
  // `this` as context, the call is dropped if the window is destroyed first.
  QTimer::singleShot(0, this, [this] { Descargar_Ya(); });
  return false;
}

void frmCarga_Eventos::Cargar_Responsables() {
  bool hay = false;
  if (!Llenar_Registro(cmbSeleccionResponsable, &CL_Rutinas::Abrir_Responsables, Rs_Responsables, Hay_Responsables,
                       "Nombre_Responsable", "N_Responsable", hay))
    return;
  cmbSeleccionResponsable->setEnabled(hay);
  // The keep box also stays disabled during modification mode, even when the farm has persons to
  // choose from.
  chkM_SeleccionResponsable->setEnabled(hay && !Modificando_Evento);
  lblSeleccionResponsable->setEnabled(hay);
  // The second label appears when the farm has nobody registered, but only if the main label is in
  // use. isHidden is asked because it gives the right answer before the window itself is shown.
  lblSeleccionResponsable2->setVisible(!hay && !lblSeleccionResponsable->isHidden());
}

void frmCarga_Eventos::Cargar_Inseminadores() {
  bool hay = false;
  if (!Llenar_Registro(cmbSeleccionInseminador, &CL_Rutinas::Abrir_Inseminadores, Rs_Inseminadores,
                       Hay_Inseminadores, "Nombre_Inseminador", "N_Inseminador", hay))
    return;
  cmbSeleccionInseminador->setEnabled(hay);
  chkM_SeleccionInseminador->setEnabled(hay && !Modificando_Evento);
  lblSeleccionInseminador->setEnabled(hay);
}

// The blank entry of the responsible list means nobody: the choice is
// cleared (a save stores -1).
void frmCarga_Eventos::cmbSeleccionResponsable_Click() {
  if (cmbSeleccionResponsable->currentIndex() >= 0 && cmbSeleccionResponsable->currentText() == QLatin1String(" "))
    cmbSeleccionResponsable->setCurrentIndex(-1);
  Habilitar_Aceptar();
}

// The inseminator's blank entry stays chosen: a save stores its number 0.
void frmCarga_Eventos::cmbSeleccionInseminador_Click() { Habilitar_Aceptar(); }

// The blank entry counts as chosen here and gives 0, unlike in Numero_Persona, where it means
// nobody and gives -1.
qint32 frmCarga_Eventos::Numero_Elegido(const QComboBox* lista) {
  return lista->currentIndex() < 0 ? -1 : lista->currentData().toInt();
}

namespace {

// After a register was edited: the person of number `numero` (-1: none).
void Reelegir(QComboBox* lista, qint32 numero) {
  // The choice is cleared first, so a person deleted from the register leaves nobody chosen
  // instead of whoever now has that position. The blank entry is passed over because its number 0
  // stands for no person.
  lista->setCurrentIndex(-1);
  if (numero < 0) return;
  for (int i = 0; i < lista->count(); ++i)
    if (lista->itemText(i) != QLatin1String(" ") && lista->itemData(i).toInt() == numero) {
      lista->setCurrentIndex(i);
      break;
    }
}

// The number of the person chosen in `lista`; -1 for nobody.
qint32 Numero_Persona(const QComboBox* lista) {
  if (lista->currentIndex() < 0 || lista->currentText() == QLatin1String(" ")) return -1;
  return lista->currentData().toInt();
}

}  // namespace

void frmCarga_Eventos::cmdEditarResponsables_Click() {
  Editar_Registro(cmbSeleccionResponsable, &Registro::Elegir_Responsable, &frmCarga_Eventos::Cargar_Responsables);
}

void frmCarga_Eventos::cmdEditarInseminadores_Click() {
  Editar_Registro(cmbSeleccionInseminador, &Registro::Elegir_Inseminador, &frmCarga_Eventos::Cargar_Inseminadores);
}

// A register of persons edited from the window: the list is filled again
// and the person the register closed on is chosen, or else the one chosen
// before, found again by number.
void frmCarga_Eventos::Editar_Registro(QComboBox* lista, qint32 (*editar)(QWidget*, qint32),
                                       void (frmCarga_Eventos::*cargar)()) {
  // The number is noted before the editing because refilling the list loses the choice and can
  // shift positions. If 7 was chosen and the register closes with -1, person 7 is chosen again.
  const qint32 anotado = Numero_Persona(lista);
  setCursor(Qt::WaitCursor);
  const qint32 elegido = editar(this, anotado);
  (this->*cargar)();
  unsetCursor();
  Reelegir(lista, elegido >= 0 ? elegido : anotado);
  if (lista->isEnabled()) Control_Foco = lista;
}

// ---- Code tables edited from the window.

void frmCarga_Eventos::cmdEditarTabla_Click(int i) {
  setCursor(Qt::WaitCursor);
  // The choices of the lists are noted before the editor opens, because the refill below clears
  // them; Cargar_Valores_Anteriores puts them back afterwards.
  Registrar_Valores_Anteriores();
  if (!tablas) tablas = std::make_unique<frmTablas>(true, this);
  std::optional<qint16> actual;
  if (cmbTabla[i]->currentIndex() >= 0) actual = static_cast<qint16>(cmbTabla[i]->currentData().toInt());
  frmTablas::Eleccion e;
  try {
    // Another window (the animal chooser) may have moved the shared list of
    // event types since the event was chosen.
    if (lstEvento->currentRow() >= 0) Tipos_Evento().BuscarCodigo(Codigo_Evento());
    // If this throws, `e` stays without a code. The lists are still filled again and the earlier
    // choices restored, so a failed edit does not leave them empty.
    e = tablas->Elegir_Tipificacion(Numero_Tabla_Evento(i), actual);
  } catch (const vb::RuntimeError& error) {
    Mostrar_Error(error);
  }
  // The shared list of event types is put back on this event before the refill, since the editor
  // may have moved it.
  if (lstEvento->currentRow() >= 0) Tipos_Evento().BuscarCodigo(Codigo_Evento());
  for (int t = 0; t < 5; ++t) Llenar_Lista_Tabla(t);
  // The code chosen in the editor takes the place of the noted one for this list, so the restoring
  // step that follows selects it.
  if (e.Codigo && cmbTabla[i]->isEnabled()) Codigos_Anteriores[i] = *e.Codigo;
  Cargar_Valores_Anteriores(false);
  if (cmbTabla[i]->isEnabled()) Control_Foco = cmbTabla[i];
  unsetCursor();
}

void frmCarga_Eventos::cmdEditarTablaComentarios_Click() {
  Registrar_Valores_Anteriores();
  if (!tablas) tablas = std::make_unique<frmTablas>(true, this);
  std::optional<qint16> actual;
  if (cmbTablaComentarios->currentIndex() >= 0)
    actual = static_cast<qint16>(cmbTablaComentarios->currentData().toInt());
  frmTablas::Eleccion e;
  try {
    e = tablas->Elegir_Comentario(Codigo_Evento(), actual);
  } catch (const vb::RuntimeError& error) {
    Mostrar_Error(error);
  }
  setCursor(Qt::WaitCursor);
  if (lstEvento->currentRow() >= 0) Tipos_Evento().BuscarCodigo(Codigo_Evento());
  Llenar_Lista_Comentarios();
  // A comment chosen in the editor replaces the noted one; without a choice, the earlier comment
  // is selected again.
  if (e.Codigo) Comentario_Anterior = *e.Codigo;
  Cargar_Valores_Anteriores(false);
  if (cmbTablaComentarios->isEnabled()) Control_Foco = cmbTablaComentarios;
  unsetCursor();
}
