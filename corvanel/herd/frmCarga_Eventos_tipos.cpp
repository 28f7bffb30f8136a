// The event type list, the typification and comment lists with their
// dependencies, and the keep boxes with their memory per event type.

#include <QCheckBox>
#include <QCollator>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>

#include "common/controls/command_button.h"
#include "common/controls/masked_date_box.h"
#include "common/controls/stored_text.h"
#include "common/platform/dialogs.h"
#include "common/platform/vb_values.h"
#include "common/platform/vb_error.h"
#include "common/util/listas.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/opciones_tambo.h"
#include "corvanel/model/codigos_evento.h"
#include "corvanel/herd/frmCarga_Eventos.h"
#include "corvanel/herd/reglas_lactancia.h"
#include "corvanel/model/CEventos.h"
#include "corvanel/model/CTablas.h"

namespace {

// True for a list that the chosen event type uses. Llenar_Lista_Tabla sets the Tag to "1" when it
// fills the list, and clears it when the type has no table for that place.
bool Es_Uso(const QComboBox* c) { return c->property("Tag").toString() == QLatin1String("1"); }

// The code of the chosen entry, or -1 without a choice. The blank entry carries -1 as well, so
// callers that test for a negative value treat both as nothing chosen.
int Dato(const QComboBox* c) { return c->currentIndex() < 0 ? -1 : c->currentData().toInt(); }

// Adds an entry in its sorted place among the entries before the trailing
// blank one (when there is one).
void Agregar_Ordenado(QComboBox* lista, const QString& texto, int dato, bool hayBlanco) {
  // Built once and reused; upper and lower case count as equal in the order.
  static const QCollator orden = [] {
    QCollator c{QLocale(QLocale::Spanish)};
    c.setCaseSensitivity(Qt::CaseInsensitive);
    return c;
  }();
  const int fin = lista->count() - (hayBlanco ? 1 : 0);
  // Passes over entries that sort before the new text or equal to it, so equal texts stay in the
  // order they were added.
  int pos = 0;
  while (pos < fin && orden.compare(lista->itemText(pos), texto) <= 0) ++pos;
  // Blocked because the insertion and the restored index would otherwise signal a choice the user
  // did not make.
  QSignalBlocker b(lista);
  const int actual = lista->currentIndex();
  lista->insertItem(pos, texto, dato);
  // Keeps the same entry chosen. With entry 2 chosen, an insertion at 1 moves the choice to 3, and
  // one at 3 leaves it at 2. The -1 has to be set again because Qt chooses the first item put into
  // an empty combo box.
  lista->setCurrentIndex(actual < 0 ? -1 : (actual >= pos ? actual + 1 : actual));
}

// Appends the blank entry at the end. It must be added after the sorted ones, because
// Agregar_Ordenado and Cargar_Valores_Anteriores count on it being last.
void Agregar_Blanco(QComboBox* lista, int dato) {
  QSignalBlocker b(lista);
  const int actual = lista->currentIndex();
  lista->addItem(QStringLiteral(" "), dato);
  lista->setCurrentIndex(actual);
}

void Vaciar(QComboBox* lista) {
  QSignalBlocker b(lista);
  lista->clear();
  lista->setCurrentIndex(-1);
}

// The description of a code of a table stored in Tablas; nothing when none.
std::optional<QString> Descripcion_Guardada(int tabla, int codigo) {
  // Reads Tablas directly, so a code that the list fills leave out as hidden is still found. An
  // empty result means no such row, which differs from a row with an empty description.
  dao::Recordset rs = conjuntos::Abrir(QStringLiteral("Select * FROM Tablas ORDER BY Tabla, Codigo"));
  rs.FindFirst(QStringLiteral("Tabla = ? AND Codigo = ?"), {tabla, codigo});
  std::optional<QString> texto;
  if (!rs.NoMatch()) texto = CL_Rutinas::Campo_Texto(rs.Value(QStringLiteral("Descripcion")));
  rs.Close();
  return texto;
}

}  // namespace

int frmCarga_Eventos::Posicion_Evento() const { return lstEvento->currentRow(); }

int frmCarga_Eventos::Codigo_Evento() const {
  QListWidgetItem* i = lstEvento->currentItem();
  return lstEvento->currentRow() < 0 || !i ? -1 : i->data(Qt::UserRole).toInt();
}

// Lists are counted from 0 here and from 1 in the type's tables. The answer is for the type on
// which the shared Tipos_Evento() stands, so that has to be moved to the chosen type first. -1
// means the type has no table in this place.
int frmCarga_Eventos::Numero_Tabla_Evento(int indice) const {
  auto t = Tipos_Evento().Tabla(indice + 1);
  return t ? t->Numero : -1;
}

bool frmCarga_Eventos::Tabla_Evento_Fija(int indice) const {
  auto t = Tipos_Evento().Tabla(indice + 1);
  return t && t->Fija;
}

// ---- Choosing an event type.

void frmCarga_Eventos::lstEvento_Click() {
  int codigo = -1;
  const bool elegido = lstEvento->currentRow() >= 0;
  if (!elegido) {
    for (int i = 0; i < 5; ++i) {
      lblTabla[i]->hide();
      lblTabla2[i]->hide();
      cmbTabla[i]->hide();
      cmbTabla[i]->setProperty("Tag", QString());
      cmdEditarTabla[i]->hide();
      chkM_Tabla[i]->hide();
    }
    for (QWidget* w : std::initializer_list<QWidget*>{
             lblTablaComentarios, lblSeleccionResponsable, lblSeleccionResponsable2, lblTablaComentarios2,
             cmbTablaComentarios, cmbSeleccionResponsable, cmdEditarTablaComentarios, cmdEditarResponsables,
             chkM_TablaComentarios, chkM_SeleccionResponsable})
      w->hide();
  } else {
    codigo = Codigo_Evento();
    // Must precede the fills: the table numbers, the label texts and the comment table are read
    // from the type found here.
    Tipos_Evento().BuscarCodigo(codigo);
    // The order matters for a calving, where the fill of list 2 is filtered by what list 0 has
    // chosen.
    for (int i = 0; i < 5; ++i) Llenar_Lista_Tabla(i);
    for (int i = 0; i < 5; ++i)
      lblTabla[i]->setText(QStringLiteral("&") + Tipos_Evento().TextoTabla(i + 1) + QStringLiteral(":"));
    lblTablaComentarios->setVisible(Cargar_Comentario_SiNo);
    cmbTablaComentarios->setVisible(Cargar_Comentario_SiNo);
    lblTablaComentarios2->setVisible(Cargar_Comentario_SiNo);
    cmdEditarTablaComentarios->setVisible(!Modificando_Evento && Cargar_Comentario_SiNo && Editar_Tablas_SiNo);
    cmbSeleccionResponsable->setVisible(Cargar_Responsable_SiNo);
    lblSeleccionResponsable->setVisible(Cargar_Responsable_SiNo);
    lblSeleccionResponsable2->setVisible(Cargar_Responsable_SiNo);
    cmdEditarResponsables->setVisible(!Modificando_Evento && Cargar_Responsable_SiNo && Editar_Tablas_SiNo);
    chkM_TablaComentarios->setVisible(!Modificando_Evento && PermitirMantenerDatos && Cargar_Comentario_SiNo);
    chkM_SeleccionResponsable->setVisible(!Modificando_Evento && PermitirMantenerDatos && Cargar_Responsable_SiNo);
  }
  if (!elegido) {
    cmbTablaComentarios->setCurrentIndex(-1);
    cmbSeleccionResponsable->setCurrentIndex(-1);
  }
  for (int i = 0; i < 5; ++i)
    if (Es_Uso(cmbTabla[i])) lblTabla[i]->show();

  const bool parto = codigo == Codigo_Evento::Parto;
  RP_Cria[0]->setVisible(parto);
  RP_Cria[1]->setVisible(parto);
  lblRP_Cria[0]->setVisible(parto);
  lblRP_Cria[2]->setVisible(parto);
  // The labels for closed boxes are only hidden here; for a calving Habilitar_Controles_Evento
  // decides on them below.
  if (!parto) {
    lblRP_Cria[1]->hide();
    lblRP_Cria[3]->hide();
  }

  if (codigo == Codigo_Evento::Servicio) {
    const bool lista = Tambo_Stock_Semen || Tambo_Servicio_Natural;
    // The pointer can be null, so it is tested before use.
    if (cmbHba_Toro) cmbHba_Toro->setVisible(lista);
    HBA_Toro->setVisible(!lista);
    lblApodo->setVisible(Tambo_Stock_Semen);
    lblHBA_Toro->show();
    picSeleccionar_Toro->show();
    if (!Tambo_Servicio_Natural) {
      lblSeleccionInseminador->show();
      cmbSeleccionInseminador->show();
      cmdEditarInseminadores->setVisible(Editar_Tablas_SiNo && !Modificando_Evento);
    }
    if (PermitirMantenerDatos) {
      if (!Modificando_Evento) {
        chkM_HBA_Toro->show();
        if (!Tambo_Servicio_Natural) chkM_SeleccionInseminador->show();
      }
      // In mode 2 a ticked box brings back the last remembered text instead of an empty field.
      if (Modo_Mantener_Datos == 2 && chkM_HBA_Toro->isChecked()) HBA_Toro->setText(Ultimo_Toro);
    } else {
      chkM_HBA_Toro->hide();
      chkM_SeleccionInseminador->hide();
    }
  } else {
    for (QWidget* w : std::initializer_list<QWidget*>{HBA_Toro, cmbcomboHba_Toro1, cmbcomboHba_Toro2, lblApodo,
                                                       lblHBA_Toro, picSeleccionar_Toro, chkM_HBA_Toro,
                                                       lblSeleccionInseminador, cmbSeleccionInseminador,
                                                       cmdEditarInseminadores, chkM_SeleccionInseminador})
      w->hide();
    lblApodo->clear();
    HBA_Toro->clear();
  }
  // A person stays chosen across a change of type when the keep box is ticked, except in mode 1.
  if (!(chkM_SeleccionResponsable->isChecked() && Modo_Mantener_Datos != 1))
    cmbSeleccionResponsable->setCurrentIndex(-1);
  if (!(chkM_SeleccionInseminador->isChecked() && Modo_Mantener_Datos != 1))
    cmbSeleccionInseminador->setCurrentIndex(-1);
  if (elegido) {
    Llenar_Lista_Comentarios();
    cmbTablaComentarios->setEnabled(true);
    chkM_TablaComentarios->setEnabled(true);
    lblTablaComentarios->setEnabled(true);
    lblTablaComentarios2->hide();
    Habilitar_Responsable();
  }
  // In mode 1 choosing a type unticks the keep boxes, apart from the inseminator's. This comes
  // after the fills, which set the ticks from Mantener_Por_Evento.
  if (Modo_Mantener_Datos == 1) {
    for (QCheckBox* c : Cajas_Mantener())
      if (c != chkM_SeleccionInseminador) c->setChecked(false);
  }
  // lblTabla2 stands in for the label while its list is disabled, so it takes the text without the
  // shortcut mark.
  for (int i = 0; i < 5; ++i) lblTabla2[i]->setText(lblTabla[i]->text().remove(QLatin1Char('&')));
  // With -1 no list counts as clicked, so the calving branch does not fill list 2 a second time.
  Habilitar_Controles_Evento(-1);
  for (QComboBox* c : cmbTabla)
    if (!Es_Uso(c)) c->setCurrentIndex(-1);
  Habilitar_Aceptar();
  Tag_lstEvento = QString::number(lstEvento->currentRow());
}

// ---- Filling the lists.

void frmCarga_Eventos::Llenar_Lista_Tabla(int indice) {
  // While this is up, the Tacto branch of Habilitar_Controles_Evento does not restore a position
  // into a list. Both ways out of the method lower it again.
  Llenando_Lista = true;
  enum { Ninguno, Simple, Mellizos } filtro = Ninguno;
  const int posicion = Posicion_Evento();
  // In a calving, list 2 depends on the code in list 0. Codes 2 to 4 leave code 0 and those above
  // 2, so with 3 chosen a 1 is dropped and a 5 is kept. Another code above 0 leaves those below 3.
  // With 0 or no choice nothing is filtered.
  if (Codigo_Evento() == Codigo_Evento::Parto && indice == 2) {
    const int sexo = Dato(cmbTabla[0]);
    if (sexo >= 0 && sexo != 0) filtro = (sexo >= 2 && sexo <= 4) ? Mellizos : Simple;
  }
  const int numero = Numero_Tabla_Evento(indice);
  QComboBox* lista = cmbTabla[indice];
  Vaciar(lista);
  if (numero == -1) {
    lista->hide();
    lista->setProperty("Tag", QString());
    lblTabla[indice]->hide();
    lblTabla2[indice]->hide();
    cmdEditarTabla[indice]->hide();
    chkM_Tabla[indice]->hide();
    Llenando_Lista = false;
    return;
  }
  CTablas& tablas = Tablas_Codigos();
  tablas.BuscarTablaPorNumero(numero);
  auto codigos = tablas.Tipificacion();
  for (codigos->MoveFirst(); !codigos->Eof(); codigos->MoveNext()) {
    const int codigo = codigos->Código().toInt();
    // Entries without a description and hidden ones are not offered; a stored event that has such
    // a code gets it through Cargar_Valores_Anteriores.
    if (codigos->Descripción().isEmpty() || codigos->Oculta()) continue;
    if (filtro == Simple && codigo >= 3) continue;
    if (filtro == Mellizos && !(codigo == 0 || codigo > 2)) continue;
    Agregar_Ordenado(lista, codigos->Descripción(), codigo, false);
  }
  if (PermitirMantenerDatos && posicion >= 0) {
    chkM_Tabla[indice]->setChecked(Mantener_Por_Evento[posicion][indice] != 0);
    // What is remembered is the position in the list, not the code. The blank entry is added
    // later, so the comparison with count() keeps the position among the real entries, and a
    // remembered -1 leaves the list without a choice.
    const int guardada = Posiciones_Mantenidas[posicion][indice];
    if (Modo_Mantener_Datos == 2 && chkM_Tabla[indice]->isChecked() && guardada < lista->count())
      lista->setCurrentIndex(guardada);
  }
  Agregar_Blanco(lista, -1);
  lista->show();
  chkM_Tabla[indice]->setVisible(!Modificando_Evento && PermitirMantenerDatos);
  lista->setProperty("Tag", QStringLiteral("1"));
  lblTabla[indice]->show();
  cmdEditarTabla[indice]->setVisible(Editar_Tablas_SiNo && !Modificando_Evento && !Tabla_Evento_Fija(indice));
  Llenando_Lista = false;
}

void frmCarga_Eventos::Llenar_Lista_Comentarios() {
  Vaciar(cmbTablaComentarios);
  const int posicion = Posicion_Evento();
  CTablas& tablas = Tablas_Comentarios();
  // The comments of a type are in the table numbered 100 above its code: type 4 reads table 104.
  tablas.BuscarTablaPorNumero(Tipos_Evento().Cod_Evento() + 100);
  auto codigos = tablas.Tipificacion();
  for (codigos->MoveFirst(); !codigos->Eof(); codigos->MoveNext()) {
    if (codigos->Descripción().isEmpty() || codigos->Oculta()) continue;
    Agregar_Ordenado(cmbTablaComentarios, codigos->Descripción(), codigos->Código().toInt(), false);
  }
  if (PermitirMantenerDatos && posicion >= 0) {
    // Column 5 of both memories belongs to the comment list; columns 0 to 4 are the five table
    // lists.
    chkM_TablaComentarios->setChecked(Mantener_Por_Evento[posicion][5] != 0);
    const int guardada = Posiciones_Mantenidas[posicion][5];
    if (Modo_Mantener_Datos == 2 && chkM_TablaComentarios->isChecked() && guardada < cmbTablaComentarios->count())
      cmbTablaComentarios->setCurrentIndex(guardada);
  }
  Agregar_Blanco(cmbTablaComentarios, -1);
}

// ---- Dependencies between the lists.

void frmCarga_Eventos::Habilitar_Controles_Evento(int origen) {
  for (int i = 0; i < 5; ++i) {
    cmbTabla[i]->setEnabled(true);
    chkM_Tabla[i]->setEnabled(true);
  }
  const int codigo = Codigo_Evento();
  const int posicion = Posicion_Evento();
  auto Desactivar = [this](int i) {
    // The choice is dropped as well, so a closed list does not keep a code that no longer applies.
    cmbTabla[i]->setCurrentIndex(-1);
    cmbTabla[i]->setEnabled(false);
    chkM_Tabla[i]->setEnabled(false);
  };
  if (codigo >= 0) {
    switch (codigo) {
      case Codigo_Evento::Parto: {
        if (origen == 0) {
          // The code is read before the refill and chosen again by its value, because after a
          // change of filter the same position can hold a different code.
          const int estado = Dato(cmbTabla[2]);
          Posiciones_Mantenidas[posicion][2] = cmbTabla[2]->currentIndex();
          Llenar_Lista_Tabla(2);
          if (estado >= 0) Funciones::Seleccionar_Item_Por_ItemData(cmbTabla[2], estado);
        }
        const int crias = CL_Funciones::Cantidad_Crias_A_Registrar(Dato(cmbTabla[0]), Dato(cmbTabla[2]));
        for (int c = 0; c < 2; ++c) {
          // One calf opens the first box and two open both; another result closes the two of them.
          const bool activa = c == 0 ? (crias == 1 || crias == 2) : crias == 2;
          QLineEdit* caja = RP_Cria[c];
          if (activa) {
            // Puts back the remembered RP. A tag of "-1" is the refusal mark and not a text, so
            // the box then keeps what it shows.
            if (Tag_RP_Cria[c] != QLatin1String("-1")) controls::SetStoredText(caja, Tag_RP_Cria[c]);
            caja->setEnabled(true);
            lblRP_Cria[2 * c]->setEnabled(true);
            lblRP_Cria[2 * c + 1]->hide();
            caja->setStyleSheet(QString());
          } else {
            caja->setEnabled(false);
            lblRP_Cria[2 * c]->setEnabled(false);
            lblRP_Cria[2 * c + 1]->show();
            caja->setStyleSheet(QStringLiteral("background-color: palette(mid);"));
            // The text is remembered before the box is emptied, so going back to a code with
            // calves restores it. An empty box does not wipe what the tag already holds.
            if (!caja->text().isEmpty()) Tag_RP_Cria[c] = caja->text();
            caja->clear();
          }
        }
        break;
      }
      case Codigo_Evento::Celo:
      case Codigo_Evento::Enfermedad:
        // List 2 depends on list 1 and stays closed until that one has a choice.
        if (Dato(cmbTabla[1]) < 0) Desactivar(2);
        break;
      case Codigo_Evento::Tacto: {
        const int diagnostico = Dato(cmbTabla[0]);
        if (diagnostico == 1 || (diagnostico >= 3 && diagnostico <= 7)) {
          // These diagnoses fix list 1 at code 1 and lock it. The click is ignored so that
          // cmbTabla_Click does not record the forced position over the user's own, which the
          // branch below puts back.
          Ignorar_Click_Tabla = true;
          Funciones::Seleccionar_Item_Por_ItemData(cmbTabla[1], 1);
          Ignorar_Click_Tabla = false;
          cmbTabla[1]->setEnabled(false);
          chkM_Tabla[1]->setEnabled(false);
        } else if (Lista_En_Click == 0 && !Llenando_Lista && !Cargando_Valores_Anteriores) {
          // Reached when the user's click in list 0 lifts the lock, not during a fill or while
          // stored values are being chosen.
          const int guardada = Posiciones_Mantenidas[posicion][1];
          if (guardada < cmbTabla[1]->count()) cmbTabla[1]->setCurrentIndex(guardada);
        }
        if (Dato(cmbTabla[3]) < 0) Desactivar(4);
        break;
      }
      case Codigo_Evento::Medicacion:
      case Codigo_Evento::Analisis:
        if (Dato(cmbTabla[0]) < 0) Desactivar(1);
        break;
      default:
        break;
    }
  }
  // Runs after the rules, since the labels follow the final state of each list.
  for (int i = 0; i < 5; ++i) {
    lblTabla[i]->setEnabled(cmbTabla[i]->isEnabled());
    lblTabla2[i]->setVisible(!cmbTabla[i]->isHidden() && !cmbTabla[i]->isEnabled());
  }
}

// ---- Clicks of the lists.

void frmCarga_Eventos::cmbTabla_Click(int i) {
  if (Ignorar_Click_Tabla) return;
  // Tells Habilitar_Controles_Evento which list the user is in; back to -1 at the end.
  Lista_En_Click = i;
  const int posicion = Posicion_Evento();
  // Recorded before the dependencies are applied, because they read the remembered positions.
  if (posicion >= 0) Posiciones_Mantenidas[posicion][i] = cmbTabla[i]->currentIndex();
  Habilitar_Controles_Evento(i);
  if (!Cargando_Valores_Anteriores) {
    // Choosing the blank entry is how the user empties a list, so it becomes no choice.
    if (cmbTabla[i]->currentIndex() >= 0 && cmbTabla[i]->currentText() == QLatin1String(" "))
      cmbTabla[i]->setCurrentIndex(-1);
    Habilitar_Aceptar();
  }
  Lista_En_Click = -1;
}

void frmCarga_Eventos::cmbTablaComentarios_Click() {
  const int posicion = Posicion_Evento();
  // Unlike in cmbTabla_Click, nothing is remembered in modification mode, so a stored event's
  // comment does not become the one offered for new events.
  if (posicion >= 0 && !Modificando_Evento) Posiciones_Mantenidas[posicion][5] = cmbTablaComentarios->currentIndex();
  if (!Cargando_Valores_Anteriores) {
    if (cmbTablaComentarios->currentIndex() >= 0 && cmbTablaComentarios->currentText() == QLatin1String(" "))
      cmbTablaComentarios->setCurrentIndex(-1);
    Habilitar_Aceptar();
  }
}

// ---- Keep boxes.

void frmCarga_Eventos::chkM_Click(QCheckBox* caja) {
  QWidget* campo = nullptr;
  if (caja == chkM_RP) campo = RP;
  else if (caja == chkM_Fecha_Evento) campo = txtFecha_Evento;
  else if (caja == chkM_HBA_Toro) campo = HBA_Toro;
  else if (caja == chkM_TablaComentarios) campo = cmbTablaComentarios;
  else if (caja == chkM_SeleccionResponsable) campo = cmbSeleccionResponsable;
  else if (caja == chkM_SeleccionInseminador) campo = cmbSeleccionInseminador;
  for (int i = 0; i < 5; ++i)
    if (caja == chkM_Tabla[i]) campo = cmbTabla[i];
  // A kept field leaves the Tab order but can still be clicked; an unticked box puts it back in.
  if (campo) campo->setFocusPolicy(caja->isChecked() ? Qt::ClickFocus : Qt::StrongFocus);
}

void frmCarga_Eventos::chkM_MouseUp(QCheckBox* caja) {
  const int posicion = Posicion_Evento();
  for (int i = 0; i < 5; ++i) {
    if (caja == chkM_Tabla[i]) {
      // The tick is remembered per event type, and Llenar_Lista_Tabla sets the box from it when
      // the type is chosen again.
      if (posicion >= 0) Mantener_Por_Evento[posicion][i] = caja->isChecked() ? 1 : 0;
      cmbTabla[i]->setFocus();
      return;
    }
  }
  if (caja == chkM_TablaComentarios) {
    if (posicion >= 0) Mantener_Por_Evento[posicion][5] = caja->isChecked() ? 1 : 0;
    cmbTablaComentarios->setFocus();
  } else if (caja == chkM_RP) {
    RP->setFocus();
  } else if (caja == chkM_Fecha_Evento) {
    txtFecha_Evento->setFocus();
  } else if (caja == chkM_SeleccionResponsable) {
    cmbSeleccionResponsable->setFocus();
  } else if (caja == chkM_SeleccionInseminador) {
    cmbSeleccionInseminador->setFocus();
  } else if (caja == chkM_HBA_Toro) {
    Enfocar_Toro();
  }
}

// ---- Remembered codes.

void frmCarga_Eventos::Registrar_Valores_Anteriores() {
  for (int i = 0; i < 5; ++i) Codigos_Anteriores[i] = Dato(cmbTabla[i]);
  Comentario_Anterior = Dato(cmbTablaComentarios);
}

// Chooses the codes held in Codigos_Anteriores and Comentario_Anterior in the lists, which must
// already be filled for the type. With buscar, a code that is not in its list is looked up in
// Tablas and added, so an old event can be shown with codes no longer offered.
void frmCarga_Eventos::Cargar_Valores_Anteriores(bool buscar) {
  // While this is up, the click handlers neither turn a blank into no choice nor recompute the
  // Accept button.
  Cargando_Valores_Anteriores = true;
  auto Agregar_Guardado = [](QComboBox* lista, int tabla, int codigo) {
    const std::optional<QString> texto = Descripcion_Guardada(tabla, codigo);
    if (!texto) {
      vb::MsgBox(QStringLiteral("Hay un error con los registros de las tablas"), vb::vbCritical | vb::vbOKOnly);
      lista->setCurrentIndex(-1);
      return;
    }
    // The list already ends in its blank entry here, so the new one is sorted in before it.
    Agregar_Ordenado(lista, *texto, codigo, true);
    Funciones::Seleccionar_Item_Por_ItemData(lista, codigo);
  };
  auto Buscar_En = [](QComboBox* lista, int codigo) {
    // Stops before the trailing blank: with 5 entries, positions 0 to 3 are searched. The blank
    // carries -1 and would otherwise match a remembered comment of -1.
    for (int p = 0; p <= lista->count() - 2; ++p)
      if (lista->itemData(p).toInt() == codigo) return p;
    return -1;
  };
  for (int i = 0; i < 5; ++i) {
    QComboBox* lista = cmbTabla[i];
    // Fewer than two entries means nothing beyond the blank one, so there is no code to choose.
    if (lista->count() < 2) {
      lista->setCurrentIndex(-1);
      continue;
    }
    const int codigo = Codigos_Anteriores[i];
    // A negative code means nothing was stored or chosen, and the list is left as it stands.
    if (codigo < 0) continue;
    const int p = Buscar_En(lista, codigo);
    if (p >= 0) {
      lista->setCurrentIndex(p);
    } else {
      lista->setCurrentIndex(-1);
      // For the table lists a code 0 that is not found is left without a choice and without a
      // message; the comment list below does look up a 0.
      if (buscar && codigo > 0) Agregar_Guardado(lista, Numero_Tabla_Evento(i), codigo);
    }
  }
  if (cmbTablaComentarios->count() < 2) {
    cmbTablaComentarios->setCurrentIndex(-1);
  } else {
    const int p = Buscar_En(cmbTablaComentarios, Comentario_Anterior);
    if (p >= 0) {
      cmbTablaComentarios->setCurrentIndex(p);
    } else {
      cmbTablaComentarios->setCurrentIndex(-1);
      if (buscar && Comentario_Anterior >= 0)
        Agregar_Guardado(cmbTablaComentarios, Codigo_Evento() + 100, Comentario_Anterior);
    }
  }
  Cargando_Valores_Anteriores = false;
}

// Leaving the event list after a click that a refused field undoes.
void frmCarga_Eventos::lstEvento_LostFocus() {
  if (Tag_RP == QLatin1String("1") || Tag_HBA_Toro == QLatin1String("1") || Tag_RP_Cria[0] == QLatin1String("-1") ||
      Tag_RP_Cria[1] == QLatin1String("-1"))
    Volver_Lista_Eventos();
}
