// The event entry window: the save and the delete of an event (their work
// is guardar_evento's) and the calf boxes of a calving.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include "common/controls/command_button.h"
#include "common/controls/flex_grid.h"
#include "common/controls/masked_date_box.h"
#include "common/platform/dialogs.h"
#include "common/platform/vb_variant.h"
#include "common/util/cl_funciones.h"
#include "common/util/key_filters.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/mlenguaje.h"
#include "corvanel/base/pantalla.h"
#include "corvanel/herd/frmCarga_Eventos.h"
#include "corvanel/herd/frmMensaje_Rechazo.h"
#include "corvanel/herd/frmSeleccionar_Animal.h"
#include "corvanel/herd/guardar_evento.h"
#include "corvanel/herd/reglas_lactancia.h"

namespace {
// Mark kept in Tag_RP_Cria for a calf box whose text was refused. RP_Cria_GotFocus reads it to
// leave the refused text selected, and Habilitar_Controles_Evento and lstEvento_LostFocus compare
// the tag with the literal "-1", so the value has to stay the same in those places.
const QString kRechazada = QStringLiteral("-1");
}

void frmCarga_Eventos::Agregar_Animal_Modificado(const QString& RP_Animal) {
  Animales_Modificados << RP_Animal;
}

guardar_evento::Pantalla_Evento frmCarga_Eventos::Pantalla_Evento() const {
  guardar_evento::Pantalla_Evento p;
  p.Modificando = Modificando_Evento;
  p.RP = RP->text();
  p.RP_Actual = RP_Actual;
  p.Fecha = txtFecha_Evento->Date();
  p.Cod_Evento = Codigo_Evento();
  for (size_t i = 0; i < 5; ++i) {
    const QComboBox* c = cmbTabla[i];
    guardar_evento::Lista_Tabla& t = p.Tablas[i];
    // isHidden speaks of the list itself. isVisible would also be false while a parent is not
    // shown, and a list that the event type uses would then be read as absent.
    t.Visible = !c->isHidden();
    if (c->currentIndex() >= 0) t.Codigo = c->currentData().toInt();
    // Tells the checks whether the list has an entry of code 0, because Devolver_Pantalla can show
    // a 0 they filled in only by finding that entry.
    t.Tiene_Cero = c->findData(0) >= 0;
  }
  p.Comentario = Numero_Elegido(cmbTablaComentarios);
  p.Responsable = Numero_Elegido(cmbSeleccionResponsable);
  p.Inseminador = Numero_Elegido(cmbSeleccionInseminador);
  if (Modificando_Evento) {
    // True while the list still gives the number noted when the event was shown. The noted value
    // stays empty when the stored person was not in the list, and an empty one equals no chosen
    // number, so the person then counts as changed.
    p.Responsable_Guardado = responsable_mostrado_ == p.Responsable;
    p.Inseminador_Guardado = inseminador_mostrado_ == p.Inseminador;
  }
  p.HBA_Toro = HBA_Toro->text();
  p.RP_Cria = {RP_Cria[0]->text(), RP_Cria[1]->text()};
  p.Mostrar_Mensaje_Rechazo = Mostrar_Mensaje_Rechazo;
  p.Desde_frmEventos = Desde_frmEventos;
  if (Modificando_Evento) p.Mostrado = evento_mostrado_;
  return p;
}

// What the checks changed goes back on the screen.
void frmCarga_Eventos::Devolver_Pantalla(const guardar_evento::Pantalla_Evento& p) {
  Mostrar_Mensaje_Rechazo = p.Mostrar_Mensaje_Rechazo;
  // Pantalla_Evento gives no Codigo to a list without a choice, so one found here came from the
  // checks and the entry of code 0 is chosen to show it. A list that has a choice is left alone.
  for (size_t i = 0; i < 5; ++i)
    if (p.Tablas[i].Codigo && cmbTabla[i]->currentIndex() < 0) cmbTabla[i]->setCurrentIndex(cmbTabla[i]->findData(0));
  if (p.HBA_Toro.isEmpty() && !HBA_Toro->text().isEmpty()) HBA_Toro->clear();
  if (p.Inseminador < 0) cmbSeleccionInseminador->setCurrentIndex(-1);
  for (size_t c = 0; c < 2; ++c)
    if (p.RP_Cria[c].isEmpty()) RP_Cria[c]->clear();
}

// After a save: the fields whose keep box is unticked are cleared.
void frmCarga_Eventos::Limpiar_No_Mantenidos() {
  if (!chkM_RP->isChecked()) RP->clear();
  if (!chkM_Fecha_Evento->isChecked()) txtFecha_Evento->Clear();
  if (!chkM_HBA_Toro->isChecked()) HBA_Toro->clear();
  for (size_t i = 0; i < 5; ++i)
    if (!chkM_Tabla[i]->isChecked()) cmbTabla[i]->setCurrentIndex(-1);
  if (!chkM_TablaComentarios->isChecked()) cmbTablaComentarios->setCurrentIndex(-1);
  if (!chkM_SeleccionResponsable->isChecked()) cmbSeleccionResponsable->setCurrentIndex(-1);
  if (!chkM_SeleccionInseminador->isChecked()) cmbSeleccionInseminador->setCurrentIndex(-1);
}

void frmCarga_Eventos::Aplicar_Efectos(const guardar_evento::Efectos& ef) {
  uActualizarEventos = true;
  if (ef.Actualizar_Animales) uActualizarAnimales = true;
  if (ef.Actualizar_Picker && frmSeleccionar_Animal::Cargado()) frmSeleccionar_Animal::Instancia().Actualizar = true;
  for (const QString& rp : ef.Animales_Modificados) Agregar_Animal_Modificado(rp);
}

void frmCarga_Eventos::cmdAceptar_Click() {
  Presionado_Aceptar = false;
  guardar_evento::Operacion_Evento operacion(Pantalla_Evento());
  // The lambda is run by the checks when they need the rejection window answered. The window is
  // built at that moment, and Aceptado goes back to them as the answer.
  const std::optional<guardar_evento::Parada> parada = operacion.Verificar([this] {
    frmMensaje_Rechazo aviso(this);
    aviso.exec();
    return aviso.Aceptado;
  });
  // Done before the stop is looked at, so what the checks corrected reaches the screen on a
  // refused save too.
  Devolver_Pantalla(operacion.Pantalla());
  if (parada) {
    if (QWidget* w = Control(parada->Campo)) {
      if (parada->Cria_Rechazada) {
        const int c = parada->Campo == QLatin1String("RP_Cria(1)") ? 1 : 0;
        Tag_RP_Cria[c] = kRechazada;
      }
      // A box the message points to is there to be typed over.
      if (auto* caja = qobject_cast<QLineEdit*>(w)) caja->selectAll();
      w->setFocus();
    }
    return;
  }
  Pantalla::Fijar_Puntero(Qt::WaitCursor);
  const guardar_evento::Efectos ef = operacion.Escribir();
  Pantalla::Fijar_Puntero(Qt::ArrowCursor);
  if (ef.Leer_De_Nuevo) {
    // Another user changed the event meanwhile: it is shown as stored now,
    // and the animal's history with it.
    try {
      Mostrar_Historia();
      {
        // The row is moved with the grid's signals blocked and the handler is called by hand
        // further down, after Ultima_Fila_Historia is reset. It then runs once, whether or not the
        // row number changed.
        const QSignalBlocker quieta(Grilla_Historia);
        Grilla_Historia->setRow(Buscar_Fila_Evento(Evento_Seleccionado));
      }
      Ultima_Fila_Historia = -1;
      Grilla_Historia_SelChange();
    } catch (const vb::RuntimeError& error) {
      Mostrar_Error(error);
    }
    return;
  }
  if (!ef.Hecho) return;
  Aplicar_Efectos(ef);
  if (PermitirMantenerDatos) Limpiar_No_Mantenidos();
  else cmdBorrar_Click();
  // The calf boxes have no keep box, so they are emptied here together with their tags. A tag left
  // behind would be written back into its box by Habilitar_Controles_Evento at the next calving.
  for (int c = 0; c < 2; ++c) {
    RP_Cria[c]->clear();
    Tag_RP_Cria[c].clear();
  }
  RP->selectAll();
  RP_Change();
  Tag_RP = QStringLiteral("1");
  if (Desde_frmEventos) hide();
  else RP->setFocus();
  // Comes last, so the button ends disabled whatever the steps above made of it.
  cmdAceptar->setEnabled(false);
}

void frmCarga_Eventos::cmdEliminar_Click() {
  Agregar_Animal_Modificado(CL_Rutinas::Campo_Texto(Rs_Animales.Value(QStringLiteral("RP"))));
  guardar_evento::Operacion_Evento operacion(Pantalla_Evento());
  if (!operacion.Verificar_Eliminar()) return;
  const guardar_evento::Efectos ef = operacion.Eliminar();
  if (!ef.Hecho) return;
  Aplicar_Efectos(ef);
  chkModificar->setChecked(false);
  if (Desde_frmEventos) {
    Evento_Eliminado_Desde_Eventos = true;
    hide();
  }
}

// ---- The calf boxes.

void frmCarga_Eventos::RP_Cria_GotFocus(int c) {
  // Code 3 in the first list closes the first calf box, whichever of the two boxes got the focus.
  if (cmbTabla[0]->currentIndex() >= 0 && cmbTabla[0]->currentData().toInt() == 3) {
    vb::MsgBox(QString::fromUtf8("La hembra melliza con macho se denomina FREE-MARTIN, por lo tanto no sirve para "
                                 "reproducción"),
               vb::vbInformation);
    RP_Cria[0]->setEnabled(false);
    lblRP_Cria[0]->setEnabled(false);
    lblRP_Cria[1]->show();
    RP_Cria[0]->clear();
    RP_Cria[0]->setStyleSheet(QStringLiteral("background-color: palette(mid);"));
  }
  QLineEdit* caja = RP_Cria[c];
  // The pending mark is selected so that typing replaces it. A refused text keeps the selection
  // made when it was refused; with other texts the cursor goes to the end.
  if (caja->text() == QLatin1String("??")) caja->selectAll();
  else if (Tag_RP_Cria[c] != kRechazada) caja->setCursorPosition(static_cast<int>(caja->text().size()));
}

bool frmCarga_Eventos::RP_Cria_KeyPress(int c, QKeyEvent* tecla) {
  QLineEdit* caja = RP_Cria[c];
  // A pending mark goes away at the first key, before the key itself is judged.
  if (caja->text() == QLatin1String("?") || caja->text() == QLatin1String("??")) caja->clear();
  if (tecla->key() == Qt::Key_Backspace || tecla->text().isEmpty()) return false;
  qint16 ascii = static_cast<qint16>(tecla->text().at(0).unicode());
  if (ascii < 32) return false;
  const bool vale = CL_Funciones::Tecla_RP(ascii, caja->text(), static_cast<qint16>(caja->cursorPosition()));
  if (!vale && !caja->hasSelectedText()) return true;
  // Tecla_RP can hand back another character in ascii. That one is inserted here and the typed key
  // is reported as handled, otherwise both would land in the box.
  if (QChar(ascii) != tecla->text().at(0)) {
    caja->insert(QString(QChar(ascii)));
    return true;
  }
  return false;
}

void frmCarga_Eventos::RP_Cria_LostFocus(int c) {
  if (Omitir_Validacion) return;
  if (!CL_Funciones::RP_Valido(RP->text())) return;
  QLineEdit* caja = RP_Cria[c];
  const QString texto = caja->text();
  // An earlier refusal is forgotten before the new text is judged; the refusing branches set the
  // mark again.
  Tag_RP_Cria[c].clear();
  auto Rechazar = [&] {
    Tag_RP_Cria[c] = kRechazada;
    caja->selectAll();
    caja->setFocus();
  };
  if (guardar_evento::Es_RP_Cria(texto) && !CL_Funciones::RP_Valido(texto)) {
    Funciones::Senal_Error();
    vb::MsgBox(QString::fromUtf8("No ingresó un RP válido"), vb::vbExclamation);
    Rechazar();
    return;
  }
  // The pending marks may stand in both boxes of twins.
  const QString otra = RP_Cria[1 - c]->text();
  if (!texto.isEmpty() && texto == otra && texto != QLatin1String("?") && texto != QLatin1String("??")) {
    vb::MsgBox(QStringLiteral("No puede ingresar dos Rp iguales"), vb::vbExclamation);
    caja->selectAll();
    Tag_RP_Cria[c] = kRechazada;
    if (Tag_RP_Cria[1 - c] != kRechazada) {
      caja->setFocus();
      return;
    }
  }
  Rs_Animales.FindFirst(QStringLiteral("[RP] = ?"), {texto});
  bool rechazada = !Rs_Animales.NoMatch();
  // An event being modified already has its calf in the herd, so finding that RP is no clash when
  // it is the one stored in the same field of this event.
  if (rechazada && Modificando_Evento) {
    const QVariant guardado = Rs_Eventos.Value(c == 0 ? QStringLiteral("RP_Cria") : QStringLiteral("RP_Cria_2"));
    if (guardar_evento::Es_Cria_Guardada(guardado, texto)) rechazada = false;
  }
  if (rechazada) {
    Funciones::Senal_Error();
    // Marked before the message opens, so a handler that runs while it is up already finds the
    // refusal.
    Tag_RP_Cria[c] = kRechazada;
    QString vacio;
    qint32 tipo = 0;
    const bool salio = CL_Funciones::Tiene_Muerte_O_Venta(vacio, tipo);
    vb::MsgBox(QStringLiteral("El RP ") + texto +
                   (salio ? QString::fromUtf8(" ya existió en este ") : QStringLiteral(" ya existe en este ")) +
                   MLenguaje::Tambo_Minuscula(),
               vb::vbExclamation);
    Rechazar();
    return;
  }
  // The search for the calf moved the shared Rs_Animales. It goes back to the window's animal,
  // whose row other methods read, as cmdEliminar_Click does.
  Rs_Animales.FindFirst(QStringLiteral("[RP] = ?"), {RP_Actual});
  caja->setText(texto.toUpper());
  // The accepted text is remembered in upper case, "ab12" as "AB12", so that
  // Habilitar_Controles_Evento can restore it when a change in the lists closes the box and opens
  // it again.
  Tag_RP_Cria[c] = caja->text();
  if (cmbTabla[0]->currentIndex() < 0 && cmbTabla[0]->count() > 0) cmbTabla[0]->setCurrentIndex(0);
}
