// Modification mode of the event entry window and the showing of a stored
// event.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStatusBar>

#include "common/controls/command_button.h"
#include "common/controls/flex_grid.h"
#include "common/controls/masked_date_box.h"
#include "common/controls/stored_text.h"
#include "common/platform/dialogs.h"
#include "common/platform/vb_values.h"
#include "common/platform/vb_variant.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_format.h"
#include "common/util/cl_funciones.h"
#include "common/util/listas.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/model/codigos_evento.h"
#include "corvanel/herd/conjuntos_rodeo.h"
#include "corvanel/herd/frmCarga_Eventos.h"
#include "corvanel/model/CEventos.h"

// Switches the event entry window into and out of modification mode and lays a stored event out on
// it. Entering sets the user's keep settings aside and forces them on; leaving puts them back, so
// the two calls work as a pair around Modificando_Evento. Mostrar_Evento finds the row in
// Rs_Eventos, chooses its type in lstEvento, then fills the lists, the persons, the calf boxes and
// the date in that order, because choosing a type refills the lists. What it notes in
// evento_mostrado_ and the two person fields is what the save later compares with. A type that the
// list does not hold raises error 378.
void frmCarga_Eventos::Seleccionar_Tipo_Evento(qint32 Cod_Evento) {
  // The search covers rows 0 to 100 at most, so a type further down is reported as not found.
  for (int p = 0; p < lstEvento->count() && p <= 100; ++p) {
    if (lstEvento->item(p)->data(Qt::UserRole).toInt() == Cod_Evento) {
      lstEvento->setCurrentRow(p);
      return;
    }
  }
  vb::Raise(378, QStringLiteral("no se encontró el evento"));
}

void frmCarga_Eventos::chkModificar_Click() { Modo_Modificacion(chkModificar->isChecked()); }

void frmCarga_Eventos::Modo_Modificacion(bool entrar) {
  // Read before Modificando_Evento is overwritten. It is true when the window was not in
  // modification mode, which tells a first entry from a repeated one.
  const bool desdeEntrada = !Modificando_Evento;
  const int superior = Grilla_Historia->TopRow();
  Modificando_Evento = entrar;
  Mostrar_Historia();
  // Mostrar_Historia rebuilds the history, so the scroll position is put back, unless the new
  // history is too short to have that row.
  if (superior < Grilla_Historia->Rows()) Grilla_Historia->setTopRow(superior);
  if (!Desde_frmEventos && RP->isVisible() && RP->isEnabled()) RP->setFocus();
  if (entrar) {
    lblFecha_Del_Dia->hide();
    Label_Fecha->hide();
    Grilla_Historia->setRow(0);
    cmdMas_Datos->setEnabled(false);
    chkModificar->setText(QStringLiteral("Cancelar"));
    for (QWidget* w : std::initializer_list<QWidget*>{Grilla_Historia, Contenedor_Historia, Barra_Estado, chkModificar,
                                                       Contenedor_Animal, cmdMas_Datos})
      w->setToolTip(QStringLiteral("Para Modificar seleccione un evento"));
    for (QWidget* w : std::initializer_list<QWidget*>{lstEvento, Contenedor_Principal, txtEvento, cmdConfiguracion,
                                                       cmdGeneralAnimales})
      w->hide();
    // The settings are set aside on the first entry only. Mostrar_Evento can call this again while
    // the mode is on, and a second copy would save the forced values over the user's own.
    if (desdeEntrada) {
      Permitir_Mantener_Previo = PermitirMantenerDatos;
      PermitirMantenerDatos = true;
      for (QCheckBox* c : Cajas_Mantener()) {
        // The user's tick waits in the box's Tag property as "1" or "0" until the mode is left.
        c->setProperty("Tag", c->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        c->setChecked(true);
      }
      Mantener_Por_Evento_Previo = Mantener_Por_Evento;
      for (auto& fila : Mantener_Por_Evento) fila.fill(1);
      Modo_Mantener_Previo = Modo_Mantener_Datos;
      // Mode 2 is the one in which the list fills and lstEvento_Click put remembered values back.
      Modo_Mantener_Datos = 2;
    }
    lblFecha_Evento->hide();
    txtFecha_Evento->hide();
    cmdBorrar->setCaption(QStringLiteral("&Cancelar"));
    for (QWidget* w : std::initializer_list<QWidget*>{lblHBA_Toro, HBA_Toro, cmbcomboHba_Toro1, cmbcomboHba_Toro2,
                                                       chkM_HBA_Toro, picSeleccionar_Toro, lblSeleccionInseminador,
                                                       cmbSeleccionInseminador, cmdEditarInseminadores,
                                                       chkM_SeleccionInseminador})
      w->hide();
    for (QLabel* l : lblModificacion) l->show();
    for (QWidget* w : cmdEditarTabla) w->hide();
    for (QWidget* w : chkM_Tabla) w->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{cmdEditarTablaComentarios, cmdEditarResponsables,
                                                       chkM_TablaComentarios, chkM_SeleccionResponsable, chkM_RP,
                                                       chkM_Fecha_Evento})
      w->hide();
    return;
  }
  if (desdeEntrada) return;  // not in modification mode: nothing to undo
  // Opened from frmEventos, the window stays in its modification layout and the steps below do not
  // run.
  if (Desde_frmEventos) return;
  lblFecha_Del_Dia->show();
  Label_Fecha->show();
  chkModificar->setToolTip(QStringLiteral("Pulse para modicar un evento anterior"));
  chkModificar->setText(QStringLiteral("Modifica&r"));
  lstEvento->show();
  Contenedor_Principal->show();
  txtEvento->show();
  lblEvento->hide();
  txtEvento->setText(QStringLiteral("Evento: "));
  cmdBorrar->setCaption(QStringLiteral("&Borrar Datos"));
  // Has to come before the keep boxes are shown further down, since their visibility follows this
  // flag.
  PermitirMantenerDatos = Permitir_Mantener_Previo;
  for (QCheckBox* c : Cajas_Mantener()) c->setChecked(c->property("Tag").toString() == QLatin1String("1"));
  // An empty copy is not put back, because the list fills index this table by event type.
  if (!Mantener_Por_Evento_Previo.empty()) Mantener_Por_Evento = Mantener_Por_Evento_Previo;
  if (Posicion_Evento_Mostrado < static_cast<int>(Posiciones_Mantenidas.size()))
    Posiciones_Mantenidas[Posicion_Evento_Mostrado].fill(-1);
  Modo_Mantener_Datos = Modo_Mantener_Previo;
  lblFecha_Evento->show();
  txtFecha_Evento->show();
  cmdConfiguracion->show();
  cmdGeneralAnimales->setVisible(!Desde_frmCarga_Produccion);
  for (QLabel* l : lblModificacion) l->hide();
  txtFecha_Evento->Clear();
  lstEvento->setCurrentRow(-1);
  cmdEliminar->hide();
  chkM_RP->setVisible(PermitirMantenerDatos);
  chkM_Fecha_Evento->setVisible(PermitirMantenerDatos);
  // Otherwise lstEvento_Click could write the stored event's value into HBA_Toro of a new one.
  Ultimo_Toro.clear();
  for (int c = 0; c < 2; ++c) {
    RP_Cria[c]->clear();
    Tag_RP_Cria[c].clear();
  }
}

// Shows the event of the given number. What was noted of the previous event is dropped first, so a
// call that ends in an error leaves none of it for the save to compare with.
void frmCarga_Eventos::Mostrar_Evento(qint32 N_Evento) {
  sin_evento_ = false;
  evento_mostrado_ = {};
  responsable_mostrado_.reset();
  inseminador_mostrado_.reset();
  if (Posicion_Evento_Mostrado < static_cast<int>(Posiciones_Mantenidas.size()))
    Posiciones_Mantenidas[Posicion_Evento_Mostrado].fill(-1);
  if (Rs_Eventos.IsNothing()) vb::Raise(3167, QString());
  Rs_Eventos.FindFirst(QStringLiteral("N_evento = ?"), {N_Evento});
  // An event of the history (read as stored when it was shown) written by
  // another computer after Rs_Eventos was opened: the farm's events are
  // opened again. (The rows it holds are read as stored when visited.)
  if (Rs_Eventos.NoMatch() && !CL_Rutinas::Eventos_Al_Dia()) {
    CL_Rutinas::Abrir_Eventos(false, false);
    Rs_Eventos.FindFirst(QStringLiteral("N_evento = ?"), {N_Evento});
  }
  if (Rs_Eventos.NoMatch()) vb::Raise(3167, QString());
  // Taken while Rs_Eventos stands on the row; Pantalla_Evento hands it to the save as Mostrado.
  evento_mostrado_ = guardar_evento::Leer_Mostrado(Rs_Eventos);
  auto Numero = [](const char* campo) { return CL_Rutinas::Campo_Long(Rs_Eventos.Value(QString::fromLatin1(campo))); };
  const qint32 codigo = Codigo_Evento::Leido(Rs_Eventos.Value(QStringLiteral("Cod_Evento")));
  // An Alta is not laid out in the fields: the window enters modification mode, sin_evento_ is
  // raised and the rest is skipped.
  if (codigo == Codigo_Evento::Alta) {
    Modo_Modificacion(true);
    sin_evento_ = true;
    return;
  }
  Seleccionar_Tipo_Evento(codigo);
  const char* campos[] = {"Codigo1", "Codigo2", "Codigo3", "Codigo4", "Codigo5"};
  // The stored codes go into the same fields that Registrar_Valores_Anteriores fills from the
  // screen, and Cargar_Valores_Anteriores then chooses them in the lists.
  for (int i = 0; i < 5; ++i) Codigos_Anteriores[i] = Numero(campos[i]);
  Comentario_Anterior = Numero("Codigo_Comentario");
  // Shows the service fields again, which Modo_Modificacion hides. It also refills the lists, so
  // it must come before the stored codes are chosen.
  if (codigo == Codigo_Evento::Servicio && Codigo_Evento() == Codigo_Evento::Servicio) lstEvento_Click();
  Cargar_Valores_Anteriores(true);
  // A person's number left Null (a row written elsewhere) is nobody, as -1.
  auto Numero_Persona = [&Numero](const char* campo) {
    const QVariant v = Rs_Eventos.Value(QString::fromLatin1(campo));
    return vb::IsNull(v) || !v.isValid() ? -1 : Numero(campo);
  };
  // The person of the stored number is chosen (a 0 is the blank entry,
  // which leaves the responsible list without a choice). What the list shows
  // then is noted: while it shows the same, the save keeps the stored number.
  // A number the list does not hold is reported, and is not kept.
  auto Persona = [](QComboBox* lista, qint32 numero, const char* mensaje, bool blanco_es_nadie,
                    std::optional<qint32>& mostrado) {
    lista->setCurrentIndex(-1);
    if (numero > -1 && !Funciones::Seleccionar_Item_Por_ItemData(lista, numero)) {
      vb::MsgBox(QString::fromUtf8(mensaje), vb::vbCritical);
      return;
    }
    // With blanco_es_nadie the blank entry is turned into no choice. The inseminator call passes
    // false, so a blank chosen there stays chosen.
    if (blanco_es_nadie && lista->currentIndex() >= 0 && lista->currentText() == QLatin1String(" "))
      lista->setCurrentIndex(-1);
    mostrado = Numero_Elegido(lista);
  };
  Persona(cmbSeleccionResponsable, Numero_Persona("N_Responsable"), "No se encontró el Responsable", true,
          responsable_mostrado_);
  // Holds for types other than Servicio, whose own value is noted further down.
  inseminador_mostrado_ = Numero_Elegido(cmbSeleccionInseminador);
  if (!Tipos_Evento().BuscarPorCod_Evento(codigo)) vb::Raise(5432, QString(), QStringLiteral("No se encontró el evento"));
  // Kept as the index into Posiciones_Mantenidas, for clearing that row when another event is
  // shown or the mode is left.
  Posicion_Evento_Mostrado = Tipos_Evento().Situacion();

  const int sexo = Numero("Codigo1");
  const QString cria1 = CL_Rutinas::Campo_Texto(Rs_Eventos.Value(QStringLiteral("RP_Cria")));
  const QString cria2 = CL_Rutinas::Campo_Texto(Rs_Eventos.Value(QStringLiteral("RP_Cria_2")));
  auto Cria = [this, codigo](int c, const QString& guardado, bool marca) {
    QLineEdit* caja = RP_Cria[c];
    const bool valido = !guardado.isEmpty() && CL_Funciones::RP_Valido(guardado);
    const bool activa = valido || marca;
    caja->setEnabled(activa);
    caja->setText(valido ? guardado : (marca ? QStringLiteral("??") : QString()));
    caja->setStyleSheet(activa ? QString() : QStringLiteral("background-color: palette(mid);"));
    // Labels go in pairs: 0 and 1 for the first box, 2 and 3 for the second. The odd one is the
    // one shown while its box is closed.
    lblRP_Cria[2 * c]->setEnabled(activa);
    lblRP_Cria[2 * c + 1]->setVisible(!activa && (c == 1 || codigo == Codigo_Evento::Parto));
  };
  Cria(0, cria1, sexo == 5 || sexo == 2);
  if (codigo == Codigo_Evento::Parto) {
    Cria(1, cria2, sexo == 2);
    // The tags follow the boxes, so that Habilitar_Controles_Evento restores these texts and not
    // those of an earlier event.
    for (int c = 0; c < 2; ++c) Tag_RP_Cria[c] = RP_Cria[c]->text();
  }
  if (codigo == Codigo_Evento::Servicio) {
    const qint32 toro = Numero("HBA_Toro");
    const QString texto = (toro == -1 || toro == 0) ? QStringLiteral("??") : QString::number(toro);
    controls::SetStoredText(HBA_Toro, texto);
    Ultimo_Toro = texto;
    // Emptied first because Persona returns without noting a value when the number is not in the
    // list. The value noted above would otherwise stand, and the save would take the person as
    // unchanged.
    inseminador_mostrado_.reset();
    Persona(cmbSeleccionInseminador, Numero_Persona("N_Inseminador"), "No se encontró el Inseminador", false,
            inseminador_mostrado_);
  }
  txtFecha_Evento->SetText(vb::Format(CL_Rutinas::Campo_Fecha(Rs_Eventos.Value(QStringLiteral("Fecha_Evento"))),
                                      QStringLiteral("dd/mm/yy")));
  // Last, because filling the fields can enable the button, and nothing has been changed by the
  // user yet.
  cmdAceptar->setEnabled(false);
}
