/*
 * Runs the dialog that adds a test day to the current farm or edits the one current in
 * Rs_Controles. Form_Load fills the lists and settles which of the two it is, Mostrar_Guardado
 * puts a stored row in the boxes and keeps a copy in fila_, and cmdAceptar_Click checks everything
 * and writes. Editando and the production window's Recién_Cargado choose the path, while cerrando_
 * silences the checks made on leaving a date box. The methods share the global result sets and
 * depend on their current rows. Accepting and cancelling hide the dialog, so its boxes keep their
 * contents.
 */
#include "corvanel/milkrecording/frmAM_Control.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QTime>

#include "common/controls/clipped_texts.h"
#include "common/controls/caja_hora.h"
#include "common/controls/command_button.h"
#include "common/controls/flex_grid.h"
#include "common/controls/focus_check.h"
#include "common/controls/masked_date_box.h"
#include "common/controls/medidas_twips.h"
#include "common/dao/transaction.h"
#include "common/platform/dialogs.h"
#include "common/platform/units.h"
#include "common/platform/vb_datetime.h"
#include "common/platform/vb_values.h"
#include "common/util/fechas_texto.h"
#include "common/util/globales.h"
#include "common/util/rutinas.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/fila_mostrada.h"
#include "corvanel/base/informar_error.h"
#include "corvanel/base/mlenguaje.h"
#include "corvanel/base/opciones_tambo.h"
#include "corvanel/base/pantalla.h"
#include "corvanel/datafolder/contadores_backup.h"
#include "corvanel/milkrecording/controles_tambo.h"
#include "corvanel/milkrecording/frmCarga_Produccion.h"
#include "corvanel/model/objeto_datos.h"
#include "corvanel/registry/frmPersonal.h"

using Medidas_Twips::Etiqueta;
using Medidas_Twips::Ubicar;

namespace {

// Start and end alternate, so milking n uses indexes 2n - 2 and 2n - 1. These are the column names
// in Controles and also part of the object names of the boxes and labels.
const char* const kCampos_Hora[6] = {"Hora_Inicio_1Ordene", "Hora_Fin_1Ordene", "Hora_Inicio_2Ordene",
                                     "Hora_Fin_2Ordene",    "Hora_Inicio_3Ordene", "Hora_Fin_3Ordene"};
// The access key moves along the word from row to row (H, o, r and f, i, n), which keeps the six
// keys different from each other.
const char* const kRotulos_Hora[6] = {"&Hora inicio primer ordeñe:",  "&fin:", "H&ora inicio segundo ordeñe:",
                                      "f&in:", "Ho&ra inicio tercer ordeñe:", "fi&n:"};

QComboBox* Lista(QWidget* padre, const QString& nombre, double left, double top) {
  auto* c = Medidas_Twips::Control<QComboBox>(padre, nombre, left, top, 1935, 315);
  c->setEditable(false);
  return c;
}

// The label right-aligned just left of its field.
QLabel* Rotulo(QWidget* padre, const QString& nombre, const QString& texto, QWidget* campo) {
  // The label runs from the parent's left edge to 60 twips before the field, so the field must
  // already be in its final place.
  const double left = Medidas_Twips::Left(campo);
  QLabel* l = Etiqueta(padre, nombre, texto, 0, Medidas_Twips::Top(campo), left - 60, Medidas_Twips::Height(campo));
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // The buddy makes the access key in the label move the focus to the field.
  l->setBuddy(campo);
  return l;
}

// Gives nothing for an empty, incomplete or impossible time such as 25:10, so callers can treat
// all of these as a missing hour.
std::optional<QTime> Hora_Valida(const controls::Caja_Hora* caja) {
  const QTime t = QTime::fromString(caja->displayText(), QStringLiteral("HH:mm"));
  if (!t.isValid()) return std::nullopt;
  return t;
}

// Both helpers read the current row of Rs_Tambos, which must be the farm being worked on.
qint32 Numero_Farm(const QString& campo) { return CL_Rutinas::Campo_Long(Rs_Tambos.Value(campo)); }
bool Bandera_Tambo(const char* campo) { return CL_Rutinas::Campo_Booleano(Rs_Tambos.Value(QString::fromLatin1(campo))); }

}  // namespace

frmAM_Control::frmAM_Control(frmCarga_Produccion* produccion, QWidget* parent)
    : QDialog(parent), produccion_(produccion) {
  setObjectName(QStringLiteral("frmAM_Control"));
  setWindowTitle(QStringLiteral("NUEVO CONTROL"));
  // The title bar has no close button, which leaves Aceptar and Cancelar as the visible ways out.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  Medidas_Twips::Tamano(this, 4605, 4755);

  lblTitulo = Etiqueta(this, QStringLiteral("lblTitulo"), QString(), 60, 30, 4500, 300);
  QFont titulo(QStringLiteral("MS Sans Serif"), 10);
  titulo.setBold(true);
  titulo.setItalic(true);
  lblTitulo->setFont(titulo);
  lblTitulo->setStyleSheet(QStringLiteral("color: #000080"));

  Fecha_Control = Medidas_Twips::Control<controls::MaskedDateBox>(this, QStringLiteral("Fecha_Control"), 2430, 390, 915, 315);
  Rotulo(this, QStringLiteral("lblFecha_Control"), QStringLiteral("F&echa del control:"), Fecha_Control);
  Inspector = Lista(this, QStringLiteral("Inspector"), 1440, 960);
  Rotulo(this, QStringLiteral("lblInspector"), QStringLiteral("&Inspector:"), Inspector);
  Editar_Inspectores = Medidas_Twips::Boton(this, QStringLiteral("Editar_Inspectores"), QStringLiteral("..."), 3465,
                                            1030, 285, 255);
  // The laboratory fields have their own container so that Form_Load can hide them together; their
  // positions are relative to it, not to the dialog.
  picLaboratorista = Medidas_Twips::Control<QWidget>(this, QStringLiteral("picLaboratorista"), 90, 1470, 4245, 1005);
  Laboratorista = Lista(picLaboratorista, QStringLiteral("Laboratorista"), 1350, 0);
  Rotulo(picLaboratorista, QStringLiteral("lblLaboratorista"), QStringLiteral("&Laboratorista:"), Laboratorista);
  Editar_Laboratoristas = Medidas_Twips::Boton(picLaboratorista, QStringLiteral("Editar_Laboratoristas"),
                                               QStringLiteral("..."), 3375, 70, 285, 255);
  Fecha_Entrega_Lab = Medidas_Twips::Control<controls::MaskedDateBox>(picLaboratorista, QStringLiteral("Fecha_Entrega_Lab"),
                                                                      2700, 570, 915, 315);
  Rotulo(picLaboratorista, QStringLiteral("lblFecha_Entrega_Lab"), QStringLiteral("Fe&cha entrega al laboratorio:"),
         Fecha_Entrega_Lab);
  picHoras = Medidas_Twips::Control<QWidget>(this, QStringLiteral("picHoras"), 90, 2670, 4245, 1395);
  for (int i = 0; i < 6; ++i) {
    // Even indexes go in the left column and odd ones in the right, with one row per milking:
    // index 3 lands at left 3600 and top 480.
    const double left = i % 2 == 0 ? 2450 : 3600;
    Horas[i] = Medidas_Twips::Control<controls::Caja_Hora>(picHoras, QString::fromLatin1("txt") + QString::fromLatin1(kCampos_Hora[i]),
                                                          left, (i / 2) * 480, 615, 285);
    lblHoras[i] = Rotulo(picHoras, QStringLiteral("lbl") + QString::fromLatin1(kCampos_Hora[i]),
                         QString::fromUtf8(kRotulos_Hora[i]), Horas[i]);
    QFont chica = lblHoras[i]->font();
    chica.setPointSizeF(std::min(chica.pointSizeF(), 8.0));
    lblHoras[i]->setFont(chica);
    // Rotulo starts a label at the left edge, which would lay the "fin" label over the start box.
    // It is fitted here between the two boxes of its row, with a small gap on each side.
    if (i % 2 == 1) {
      lblHoras[i]->setGeometry(Horas[i - 1]->geometry().right() + 4, Horas[i]->y(),
                               Horas[i]->x() - Horas[i - 1]->geometry().right() - 8, Horas[i]->height());
    }
  }
  // The second and third milkings stay hidden until Form_Load knows how many apply.
  for (int o = 2; o <= 3; ++o) Mostrar_Fila_Horas(o, false);
  cmdAceptar = Medidas_Twips::Boton(this, QStringLiteral("cmdAceptar"), QStringLiteral("&Aceptar"), 1830, 4260, 1125, 345);
  cmdCancelar = Medidas_Twips::Boton(this, QStringLiteral("cmdCancelar"), QStringLiteral("&Cancelar"), 3240, 4260, 1125, 345);

  // Focus order.
  QWidget* orden[] = {Fecha_Control, Inspector,  Laboratorista, Fecha_Entrega_Lab, Horas[0], Horas[1], Horas[2],
                      Horas[3],      Horas[4],   Horas[5],      cmdAceptar,        cmdCancelar, Editar_Inspectores,
                      Editar_Laboratoristas};
  // The order matters beyond the Tab key, since Enter also moves to the next field. The two "..."
  // buttons come last so that normal typing does not stop at them.
  for (size_t i = 1; i < std::size(orden); ++i) QWidget::setTabOrder(orden[i - 1], orden[i]);

  check_ = new controls::FocusCheck(this);
  // The condition is evaluated at each check, so setting cerrando_ later is enough to silence the
  // date boxes.
  check_->SetSkipCondition([this] { return cerrando_; });
  check_->Watch(Fecha_Control);
  check_->Watch(Fecha_Entrega_Lab);
  connect(check_, &controls::FocusCheck::LostFocus, this, [this](QWidget* campo) {
    if (campo == Fecha_Control) Fecha_Control_LostFocus();
    if (campo == Fecha_Entrega_Lab) Fecha_Entrega_Lab_LostFocus();
  });
  Fecha_Control->installEventFilter(this);
  Fecha_Entrega_Lab->installEventFilter(this);

  using B = Corvanelo::CommandButton;
  connect(cmdAceptar, &B::Click, this, &frmAM_Control::cmdAceptar_Click);
  connect(cmdCancelar, &B::Click, this, &frmAM_Control::cmdCancelar_Click);
  // Going to Cancelar by keyboard or mouse marks the dialog as closing, so a half-typed date does
  // not hold the user back with a warning. cmdAceptar_Click repeats the date checks for a user who
  // changes their mind and saves.
  connect(cmdCancelar, &B::GotFocus, this, [this] { cerrando_ = true; });
  connect(cmdCancelar, &B::MouseDown, this, [this] { cerrando_ = true; });
  connect(Editar_Inspectores, &B::Click, this, &frmAM_Control::Editar_Inspectores_Click);
  connect(Editar_Laboratoristas, &B::Click, this, &frmAM_Control::Editar_Laboratoristas_Click);
}

frmAM_Control::~frmAM_Control() = default;

// Without a production window this is false, and both Fecha_Excluida and cmdAceptar_Click then
// work as for an edit.
bool frmAM_Control::Recien_Cargado() const { return produccion_ && produccion_->Recién_Cargado; }
// The mark is kept in a property because isVisible is still false while the dialog itself is not
// on screen, and Form_Load already needs the answer through Mostrar_Guardado.
bool frmAM_Control::Modo_Analisis() const { return picLaboratorista->property("Tag").toString() == QStringLiteral("1"); }

void frmAM_Control::Mostrar() {
  // Loading happens once; showing the same dialog again keeps the boxes as they were left.
  if (!cargado_) Form_Load();
  setWindowModality(Qt::ApplicationModal);
  exec();
}

void frmAM_Control::Mostrar_Fila_Horas(int ordene, bool ver) {
  // Milkings count from 1: ordene 2 covers indexes 2 and 3.
  for (int i = (ordene - 1) * 2; i < ordene * 2; ++i) {
    Horas[static_cast<size_t>(i)]->setVisible(ver);
    lblHoras[static_cast<size_t>(i)]->setVisible(ver);
  }
}

// The staff that is not hidden, by name; the only one chosen.
void frmAM_Control::Llenar_Lista(QComboBox* lista, bool inspectores) {
  // Opening the set again refreshes both the shared rows and the flag that tells whether there are
  // any, so people added since the last call appear.
  if (inspectores) {
    CL_Rutinas::Abrir_Inspectores();
  } else {
    CL_Rutinas::Abrir_Laboratoristas();
  }
  dao::Recordset& rs = inspectores ? Rs_Inspectores : Rs_Laboratoristas;
  const QString campo = inspectores ? QStringLiteral("Nombre_Insp") : QStringLiteral("Nombre_Lab");
  lista->clear();
  if (!(inspectores ? Hay_Inspectores : Hay_Laboratoristas)) {
    lista->setEnabled(false);
    return;
  }
  QStringList nombres;
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) nombres << CL_Rutinas::Campo_Texto(rs.Value(campo));
  // The names are sorted by the rules of the user's language, so a position in the list says
  // nothing about the row in the result set. That is why other methods go from one to the other by
  // name.
  std::sort(nombres.begin(), nombres.end(),
            [](const QString& a, const QString& b) { return QString::localeAwareCompare(a, b) < 0; });
  lista->addItems(nombres);
  lista->setEnabled(true);
  // With several names nothing is chosen, and cmdAceptar_Click refuses to save until the user
  // picks one.
  lista->setCurrentIndex(nombres.size() == 1 ? 0 : -1);
}

void frmAM_Control::Llenar_Inspectores() { Llenar_Lista(Inspector, true); }
void frmAM_Control::Llenar_Laboratoristas() { Llenar_Lista(Laboratorista, false); }

void frmAM_Control::Seleccionar_Por_Numero(QComboBox* lista, bool inspectores, const QVariant& numero) {
  dao::Recordset& rs = inspectores ? Rs_Inspectores : Rs_Laboratoristas;
  const QString campo = inspectores ? QStringLiteral("N_Inspector") : QStringLiteral("N_Laboratorista");
  const QString nombre = inspectores ? QStringLiteral("Nombre_Insp") : QStringLiteral("Nombre_Lab");
  // A null number or an empty result set leaves the present choice alone, whereas a number that is
  // not found clears it. Callers that want a blank list in the first case must clear it
  // beforehand.
  if (vb::IsNull(numero) || !numero.isValid() || rs.IsNothing() || rs.RecordCount() == 0) return;
  rs.FindFirst(campo + QStringLiteral(" = ?"), {numero});
  if (rs.NoMatch()) {
    lista->setCurrentIndex(-1);
    return;
  }
  lista->setCurrentIndex(lista->findText(CL_Rutinas::Campo_Texto(rs.Value(nombre)), Qt::MatchExactly));
}

void frmAM_Control::Form_Load() {
  cargado_ = true;
  const QString nombre = CL_Rutinas::Campo_Texto(Rs_Tambos.Value(QStringLiteral("Nombre_Est")));
  lblTitulo->setText(QStringLiteral("Nuevo control a ") + MLenguaje::Tambo_Minuscula().toLower() + QLatin1Char(' ') + nombre);
  if (const QScreen* pantalla = QGuiApplication::primaryScreen())
    move(pantalla->geometry().center() - rect().center());

  Llenar_Inspectores();
  // A single inspector is already chosen by Llenar_Lista; otherwise the farm's own inspector is
  // proposed.
  if (Inspector->count() != 1) Seleccionar_Por_Numero(Inspector, true, Rs_Tambos.Value(QStringLiteral("N_Inspector")));

  bool analisis = false;
  if (Editando) {
    // An existing test day keeps the analysis choice it was created with, whatever the farm's
    // options say today.
    analisis = CL_Rutinas::Campo_Booleano(Rs_Controles.Value(QStringLiteral("Hace_Analisis")));
  } else {
    CL_Rutinas::Abrir_Controles();
    // The last row stays current on purpose: it supplies the proposed technician, the date for the
    // 25-day question and, if the user answers yes, the test day to edit.
    if (Hay_Controles) Rs_Controles.MoveLast();
    // One kind of analysis is enough to ask for the technician and the delivery date.
    analisis = Bandera_Tambo("Analisis_Grasa_SiNo") || Bandera_Tambo("Analisis_Prot_SiNo") ||
               Bandera_Tambo("Analisis_Lact_SiNo") || Bandera_Tambo("Analisis_Cel_Som_SiNo");
  }
  if (analisis) {
    picLaboratorista->show();
    picLaboratorista->setProperty("Tag", QStringLiteral("1"));
    Llenar_Laboratoristas();
    if (Laboratorista->count() != 1 && Hay_Controles)
      Seleccionar_Por_Numero(Laboratorista, false, Rs_Controles.Value(QStringLiteral("N_Laboratorista")));
  } else {
    picLaboratorista->hide();
    picLaboratorista->setProperty("Tag", QString());
    // The hours move up into the place of the hidden laboratory group: 960 + 510 = 1470, the top
    // that group had.
    Medidas_Twips::setTop(picHoras, Medidas_Twips::Top(Inspector) + 510);
  }

  if (!Editando && Hay_Controles) {
    const vb::Date ultimo = CL_Rutinas::Campo_Fecha(Rs_Controles.Value(QStringLiteral("Fecha_Control")));
    // Both serials lose their time of day first, so the difference is in calendar days.
    const qint64 dias = static_cast<qint64>(vb::Int(vb::Today().serial) - vb::Int(ultimo.serial));
    // Answering yes turns the new entry into an edit of that last test day, and everything below
    // follows the edit path.
    if (dias < 25 &&
        vb::MsgBox(QStringLiteral("Han pasado ") + QString::number(dias) +
                       QStringLiteral(" días desde el último control, ¿desea editar este?"),
                   vb::vbQuestion | vb::vbYesNo) == vb::vbYes)
      Editando = true;
  }

  const qint32 ordenes = Numero_Farm(QStringLiteral("N_Ordenes"));
  // Height that ends just below the second row: about 480 + 285 + 100 = 865 twips.
  const double alto_dos = Medidas_Twips::Top(Horas[2]) + Medidas_Twips::Height(Horas[2]) + 100;
  if (!Editando) {
    Mostrar_Fila_Horas(2, ordenes > 1);
    Mostrar_Fila_Horas(3, ordenes > 2);
    if (ordenes == 2) Medidas_Twips::setHeight(picHoras, alto_dos);
  } else {
    lblTitulo->setText(QStringLiteral("Control a ") + MLenguaje::Tambo_Minuscula().toLower() + QLatin1Char(' ') + nombre);
    setWindowTitle(QStringLiteral("DIRUVAR EREZIDO"));
    const qint32 cantidad = CL_Rutinas::Campo_Long(Rs_Controles.Value(QStringLiteral("CantidadOrdenes")));
    // For a stored test day the second row depends on the milkings recorded with it, and the third
    // also needs a farm that milks more than twice a day now. Mostrar_Guardado and the write in
    // cmdAceptar_Click apply the same rule, so the three must change together.
    if (cantidad > 1) {
      Mostrar_Fila_Horas(2, true);
      if (ordenes > 2) {
        Mostrar_Fila_Horas(3, true);
      } else {
        Medidas_Twips::setHeight(picHoras, alto_dos);
      }
    }
    Mostrar_Guardado();
  }
  // Has to come last, because it measures picHoras after its top and height have been settled.
  Ubicar_Botones();
}

// The stored test day (the row current in Rs_Controles) in the boxes, kept
// as shown for the save.
void frmAM_Control::Mostrar_Guardado() {
  // The copy is taken from the same row that fills the boxes; acceptance compares it with the
  // database to notice changes made by another user.
  fila_ = fila_mostrada::Fila(Rs_Controles, Campos_Mostrados());
  auto Fecha = [](controls::MaskedDateBox* caja, const QVariant& v) {
    if (!vb::IsNull(v) && v.isValid()) caja->SetText(Funciones::Fecha_Corta(CL_Rutinas::Campo_Fecha(v)));
    else caja->Clear();
  };
  Fecha(Fecha_Control, Rs_Controles.Value(QStringLiteral("Fecha_Control")));
  Fecha(Fecha_Entrega_Lab, Rs_Controles.Value(QStringLiteral("Fecha_Entrega_Lab")));
  // Cleared first because Seleccionar_Por_Numero leaves the list alone when the stored number is
  // null, and an earlier choice would stay on show.
  Inspector->setCurrentIndex(-1);
  Seleccionar_Por_Numero(Inspector, true, Rs_Controles.Value(QStringLiteral("N_Inspector")));
  if (Modo_Analisis()) {
    Laboratorista->setCurrentIndex(-1);
    Seleccionar_Por_Numero(Laboratorista, false, Rs_Controles.Value(QStringLiteral("N_Laboratorista")));
  }
  const qint32 cantidad = CL_Rutinas::Campo_Long(Rs_Controles.Value(QStringLiteral("CantidadOrdenes")));
  const qint32 ordenes = Numero_Farm(QStringLiteral("N_Ordenes"));
  for (int caja = 0; caja < 6; ++caja) {
    // Hours that do not apply to this test day are skipped. With one recorded milking only boxes 0
    // and 1 are filled; with two recorded and a farm that milks three times, all six are.
    if (caja >= 2 && (cantidad <= 1 || (caja >= 4 && ordenes <= 2))) continue;
    const QVariant v = Rs_Controles.Value(QString::fromLatin1(kCampos_Hora[caja]));
    Horas[static_cast<size_t>(caja)]->setText(
        !vb::IsNull(v) && v.isValid() ? CL_Rutinas::Campo_Fecha(v).toQTime().toString(QStringLiteral("HH:mm")) : QString());
  }
  // Renewed here too because this method also runs while the dialog is open, after another user's
  // change; Cancelar must then return to the new values.
  listas_activacion_ = {Inspector->currentText(), Laboratorista->currentText()};
  fechas_activacion_ = {Fecha_Control->Text(), Fecha_Entrega_Lab->Text()};
}

// The fields of Controles the window shows and writes.
const QStringList& frmAM_Control::Campos_Mostrados() {
  // The list is built once and decides what the copy in fila_ covers. A field added to the edit in
  // cmdAceptar_Click belongs here as well, or a change made to it by someone else would go
  // unnoticed.
  static const QStringList campos = [] {
    QStringList c{QStringLiteral("Fecha_Control"), QStringLiteral("N_Inspector"), QStringLiteral("N_Laboratorista"),
                  QStringLiteral("Fecha_Entrega_Lab"), QStringLiteral("CantidadOrdenes")};
    for (const char* hora : kCampos_Hora) c << QString::fromLatin1(hora);
    return c;
  }();
  return campos;
}

bool frmAM_Control::Sin_Cambios_De_Otro(const std::function<void()>& paso) {
  // Returns true only when the step went through. On false the caller must give up the save, even
  // if the boxes have just been refreshed.
  Funciones::Reintentos reintentos;
  if (reintentos.Ejecutar(paso)) return true;
  if (reintentos.Respuesta() == Funciones::kRespuesta_Registro_Cambiado) {
    // Another user changed it: shown as stored now.
    const QVariant mostrada = fila_.Mostrado(QStringLiteral("Fecha_Control"));
    // The row is looked up by the date it had when shown, not by the date in the box, which the
    // user may have altered. If the row is gone, the boxes stay as they are.
    CL_Rutinas::Abrir_Controles();
    Rs_Controles.FindFirst(QStringLiteral("Fecha_Control = ?"), {mostrada});
    if (!Rs_Controles.NoMatch()) Mostrar_Guardado();
  }
  return false;
}

void frmAM_Control::Ubicar_Botones() {
  // The buttons and the window height follow the bottom of the hours group. At top 2670 and height
  // 1395 the buttons go to 4370 and the window becomes 5040 high.
  const double top = Medidas_Twips::Top(picHoras) + Medidas_Twips::Height(picHoras) + 305;
  Medidas_Twips::setTop(cmdAceptar, top);
  Medidas_Twips::setTop(cmdCancelar, top);
  Medidas_Twips::Tamano(this, 4605, top + 1070 - 400);
}

void frmAM_Control::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Long names of the farm, inspectors and technicians show whole.
  controls::FitClippedTexts(*this);
  // Called on showing and not on each activation, so returning from a message box neither moves
  // the focus nor replaces the values kept for Cancelar.
  Form_Activate();
}

bool frmAM_Control::event(QEvent* e) {
  if (e->type() == QEvent::WindowDeactivate) Form_Deactivate();
  return QDialog::event(e);
}

void frmAM_Control::Form_Activate() {
  // These are the values cmdCancelar_Click puts back.
  listas_activacion_ = {Inspector->currentText(), Laboratorista->currentText()};
  fechas_activacion_ = {Fecha_Control->Text(), Fecha_Entrega_Lab->Text()};
  if (Editando) {
    // An edit starts on Cancelar with the checks on leaving a date box switched off, so acceptance
    // is where an edited date gets checked.
    cerrando_ = true;
    cmdCancelar->setFocus();
  } else {
    Fecha_Control->setFocus();
  }
  unsetCursor();
}

void frmAM_Control::Form_Deactivate() {
  // Runs whenever another window takes over. Unless the dialog is closing, the production window's
  // label gets the date typed so far; an invalid date leaves the label as it was.
  if (cerrando_ || !produccion_) return;
  if (const std::optional<vb::Date> d = Fecha_Control->Date())
    produccion_->lblFecha_Control->setText(vb::CStr(*d));
}

void frmAM_Control::closeEvent(QCloseEvent* event) {
  cerrando_ = true;
  QDialog::closeEvent(event);
}

// QDialog's own close handling ends up here, so closing the window counts as pressing Cancelar.
// The visibility test keeps the cancel steps from running on a dialog that is already hidden.
void frmAM_Control::reject() {
  if (isVisible()) cmdCancelar_Click();
  QDialog::reject();
}

void frmAM_Control::keyPressEvent(QKeyEvent* event) {
  // Enter works like Tab. Returning here keeps QDialog from pressing a default button, which could
  // save the test day halfway through typing.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    focusNextChild();
    return;
  }
  if (event->key() == Qt::Key_Escape) return;  // no control box
  QDialog::keyPressEvent(event);
}

bool frmAM_Control::eventFilter(QObject* objeto, QEvent* evento) {
  // Only the caret is moved; the event goes on to its box as usual.
  if (evento->type() == QEvent::FocusIn) {
    if (objeto == Fecha_Control) Fecha_Control->PutCaretAfterDigits();
    if (objeto == Fecha_Entrega_Lab) Fecha_Entrega_Lab->PutCaretAfterDigits();
  }
  return QDialog::eventFilter(objeto, evento);
}

// The date of the stored test day that acceptance would edit.
std::optional<vb::Date> frmAM_Control::Fecha_Excluida() const {
  // The same condition decides in cmdAceptar_Click whether to edit, so the two must agree: leaving
  // out a date while adding would hide a clash with a stored test day.
  if (!(Editando || !Recien_Cargado() || !produccion_) || Rs_Controles.IsNothing()) return std::nullopt;
  // Without a current row there is no date to read, and nothing is left out of the comparison.
  if (Rs_Controles.Eof() || Rs_Controles.Bof()) return std::nullopt;
  return CL_Rutinas::Campo_Fecha(Rs_Controles.Value(QStringLiteral("Fecha_Control")));
}

void frmAM_Control::Fecha_Control_LostFocus() {
  if (cerrando_) return;
  switch (Fecha_Control->CheckOnLeave()) {
    // An empty date may be left without a warning, since cmdAceptar_Click is what demands one.
    case controls::MaskedDateBox::Leave::Empty: return;
    case controls::MaskedDateBox::Leave::Warned:
    case controls::MaskedDateBox::Leave::Emptied:
      if (isVisible()) Fecha_Control->setFocus();
      return;
    case controls::MaskedDateBox::Leave::Valid: break;
  }
  const vb::Date d = *Fecha_Control->Date();
  Advertir_Fecha_Futura(d);
  Advertir_Control_Cercano(d);
}

// A test date after today is warned about; true when it was.
bool frmAM_Control::Advertir_Fecha_Futura(const vb::Date& d) {
  // Whole days are compared, so today passes at any hour.
  if (vb::Int(d.serial) <= vb::Int(vb::Today().serial)) return false;
  vb::MsgBox(QStringLiteral("La fecha del control no puede ser mayor a la fecha actual"), vb::vbExclamation);
  if (isVisible()) Fecha_Control->setFocus();
  return true;
}

// With official recording, another test day of the farm less than 25 days
// from `d` (the stored test day being edited left out) is warned about, the
// date selected; true when it was.
bool frmAM_Control::Advertir_Control_Cercano(const vb::Date& d) {
  // The minimum distance applies only to farms under official recording; for the others only a
  // repeated date is refused, on saving.
  if (!Control_Oficial_Tambo) return false;
  const std::optional<vb::Date> otro = Controles_Tambo::Control_Cercano(d, Fecha_Excluida());
  if (!otro) return false;
  vb::MsgBox(QStringLiteral("En el diruvar erezido oficial debe haber un período mínimo de 25 días entre controles,") +
                 QStringLiteral("\r\nhay un control el ") + vb::CStr(*otro),
             vb::vbOKOnly);
  Fecha_Control->selectAll();
  Fecha_Control->SetMark(QStringLiteral("1"));
  if (isVisible()) Fecha_Control->setFocus();
  return true;
}

void frmAM_Control::Fecha_Entrega_Lab_LostFocus() {
  if (cerrando_) return;
  switch (Fecha_Entrega_Lab->CheckOnLeave()) {
    case controls::MaskedDateBox::Leave::Empty: return;
    case controls::MaskedDateBox::Leave::Warned:
    case controls::MaskedDateBox::Leave::Emptied:
      if (isVisible()) Fecha_Entrega_Lab->setFocus();
      return;
    case controls::MaskedDateBox::Leave::Valid: break;
  }
  const std::optional<vb::Date> control = Fecha_Control->Date();
  // The same day is allowed, and without a valid test date there is nothing to compare with.
  if (control && control->serial > Fecha_Entrega_Lab->Date()->serial) {
    vb::MsgBox(QStringLiteral("La fecha de entrega al laboratorio no puede ser menor que la fecha del control"),
               vb::vbExclamation);
    if (isVisible()) Fecha_Entrega_Lab->setFocus();
  }
}

void frmAM_Control::Escribir_Hora(int caja, const QString& campo) {
  // A box without a valid time writes nothing, so the field keeps the value it already had.
  if (const std::optional<QTime> t = Hora_Valida(Horas[static_cast<size_t>(caja)]))
    Rs_Controles.SetValue(campo, QVariant::fromValue(vb::Date::FromQTime(*t)));
}

void frmAM_Control::cmdAceptar_Click() {
  // The questions go from the cheapest to the costliest: first what the boxes hold, then whether
  // another user changed the row, then the other test days of the farm. Nothing is written until
  // all of them have passed.
  const std::optional<vb::Date> fecha = Fecha_Control->Date();
  if (!fecha) {
    vb::MsgBox(QStringLiteral("No ingresó una fecha válida"));
    Fecha_Control->setFocus();
    return;
  }
  if (Inspector->currentIndex() < 0) {
    vb::MsgBox(QStringLiteral("Debe ingresar el inspector"));
    return;
  }
  const bool analisis = Modo_Analisis();
  if (analisis) {
    const std::optional<vb::Date> entrega = Fecha_Entrega_Lab->Date();
    if (!entrega) {
      vb::MsgBox(QStringLiteral("No ingresó una fecha válida"));
      Fecha_Entrega_Lab->setFocus();
      return;
    }
    // Repeats the check made on leaving the box, because an edit does not run that one.
    if (fecha->serial > entrega->serial) {
      vb::MsgBox(QStringLiteral("La fecha de entrega al laboratorio no puede ser menor que la del control ingresado"));
      Fecha_Entrega_Lab->setFocus();
      return;
    }
    if (Laboratorista->currentIndex() < 0) {
      vb::MsgBox(QStringLiteral("Debe ingresar el laboratorista"));
      return;
    }
  }
  // Must precede the calls to Hora_Valida, so that the hours tested and stored are the completed
  // ones.
  for (controls::Caja_Hora* h : Horas) Funciones::Completar_Hora(h);
  const qint32 ordenes = Numero_Farm(QStringLiteral("N_Ordenes"));
  // Missing hours are asked about only for a new test day, over two boxes per milking: with 2
  // milkings, indexes 0 to 3. One question covers them all; answering no takes the user to the
  // first gap.
  if (!Editando && ordenes >= 1 && ordenes <= 3) {
    for (int i = 0; i < ordenes * 2; ++i) {
      if (Hora_Valida(Horas[static_cast<size_t>(i)])) continue;
      if (vb::MsgBox(QStringLiteral("Falta ingresar algunos datos de horas, ¿ignorarlos?"), vb::vbYesNo) == vb::vbNo) {
        Horas[static_cast<size_t>(i)]->setFocus();
        return;
      }
      break;
    }
  }

  // The time of day is dropped here, and the searches by Fecha_Control after the write rely on
  // finding exactly this value.
  const vb::Date dia(vb::Int(fecha->serial));
  // Being in a dialog already used for this production window is enough to edit, even when
  // Editando is false.
  const bool editar = !Recien_Cargado() || Editando;
  // A test day another user changed or deleted meanwhile is told before
  // the questions (and again inside the write's transaction).
  if (editar && !Sin_Cambios_De_Otro([this] { fila_.Comprobar(); })) return;
  // The date about to be stored passes the checks made on leaving its box,
  // whatever way the focus took (an edited test day never checks there).
  if (Advertir_Fecha_Futura(dia)) return;
  // No two test days of the farm on one date, whether added or edited.
  if (Controles_Tambo::Fecha_Ocupada(dia, editar ? Fecha_Excluida() : std::nullopt)) {
    vb::MsgBox(QStringLiteral("El control de esa fecha ya está ingresado"), vb::vbExclamation);
    Fecha_Control->setFocus();
    return;
  }
  // The farm's distance rule is applied to the final date, and its warning already puts the focus
  // back on the box.
  if (Advertir_Control_Cercano(dia)) return;
  // One body serves both paths; only the edit compares the row with what was shown before touching
  // it.
  const auto escribir = [&] {
    if (editar) {
      // Only over the test day as the window showed it, inside the write's
      // transaction: nobody writes between the look and the write.
      fila_.Comprobar();
      Rs_Controles.Edit();
      Rs_Controles.SetValue(QStringLiteral("Fecha_Control"), QVariant::fromValue(dia));
    } else {
      Rs_Controles.AddNew();
      Rs_Controles.SetValue(QStringLiteral("N_Entidad"), N_Entidad_Corriente);
      Rs_Controles.SetValue(QStringLiteral("N_Productor"), N_Productor_Corriente);
      Rs_Controles.SetValue(QStringLiteral("N_Tambo"), N_Tambo_Corriente);
      Rs_Controles.SetValue(QStringLiteral("Fecha_Alta"), QVariant::fromValue(vb::Date(vb::Int(vb::Today().serial))));
      Rs_Controles.SetValue(QStringLiteral("Fecha_Control"), QVariant::fromValue(dia));
      // Stored only on creation. Form_Load reads it back on a later edit to decide whether the
      // laboratory fields appear.
      Rs_Controles.SetValue(QStringLiteral("Hace_Analisis"), analisis);
    }
    // The list holds only names, so the number to store is found through the name in the shared
    // result set.
    Rs_Inspectores.FindFirst(QStringLiteral("Nombre_Insp = ?"), {Inspector->currentText()});
    if (!Rs_Inspectores.NoMatch()) Rs_Controles.SetValue(QStringLiteral("N_Inspector"), Rs_Inspectores.Value(QStringLiteral("N_Inspector")));
    if (analisis) {
      Rs_Laboratoristas.FindFirst(QStringLiteral("Nombre_Lab = ?"), {Laboratorista->currentText()});
      if (!Rs_Laboratoristas.NoMatch())
        Rs_Controles.SetValue(QStringLiteral("N_Laboratorista"), Rs_Laboratoristas.Value(QStringLiteral("N_Laboratorista")));
      Rs_Controles.SetValue(QStringLiteral("Fecha_Entrega_Lab"), QVariant::fromValue(vb::Date(vb::Int(Fecha_Entrega_Lab->Date()->serial))));
    }
    Escribir_Hora(0, QString::fromLatin1(kCampos_Hora[0]));
    Escribir_Hora(1, QString::fromLatin1(kCampos_Hora[1]));
    // An edited test day keeps the number of milkings it was recorded with, even if the farm has
    // changed since. This must be settled before the next test reads it: with 1 stored and a farm
    // now at 2, the second milking is not written.
    if (!editar || vb::IsNull(Rs_Controles.Value(QStringLiteral("CantidadOrdenes"))) ||
        !Rs_Controles.Value(QStringLiteral("CantidadOrdenes")).isValid())
      Rs_Controles.SetValue(QStringLiteral("CantidadOrdenes"), ordenes);
    if (CL_Rutinas::Campo_Long(Rs_Controles.Value(QStringLiteral("CantidadOrdenes"))) > 1) {
      Escribir_Hora(2, QString::fromLatin1(kCampos_Hora[2]));
      Escribir_Hora(3, QString::fromLatin1(kCampos_Hora[3]));
      if (ordenes > 2) {
        Escribir_Hora(4, QString::fromLatin1(kCampos_Hora[4]));
        Escribir_Hora(5, QString::fromLatin1(kCampos_Hora[5]));
      }
    }
    Rs_Controles.Update();
  };
  // The edit needs the transaction because it looks and then writes; a new row has no earlier
  // state to compare with.
  if (editar) {
    if (!Sin_Cambios_De_Otro([&] { dao::RunInTransaction(Base_Datos, escribir); })) return;
  } else {
    escribir();
  }
  // Leaves the saved test day as the current row, since it may be new or have moved to another
  // date. If the open set does not contain it, the set is opened again and searched once more.
  Rs_Controles.FindFirst(QStringLiteral("Fecha_Control = ?"), {QVariant::fromValue(dia)});
  if (Rs_Controles.NoMatch()) CL_Rutinas::Abrir_Controles(), Rs_Controles.FindFirst(QStringLiteral("Fecha_Control = ?"), {QVariant::fromValue(dia)});
  // The copy must match what was just saved, or the next acceptance would take the user's own
  // change for someone else's.
  fila_ = Rs_Controles.NoMatch() ? fila_mostrada::Fila() : fila_mostrada::Fila(Rs_Controles, Campos_Mostrados());
  // Makes the shared data object, when there is one, drop what it holds for this farm, as the
  // stored test days have changed.
  if (ObjetoDatoGlobal) ObjetoDatoGlobal->InvalidarTambo(N_Entidad_Corriente, N_Productor_Corriente, N_Tambo_Corriente);
  if (!Editando) CL_Rutinas::Contar_Operacion_Backup(4);
  // Hiding ends the modal loop started in Mostrar without destroying the dialog.
  hide();
}

void frmAM_Control::cmdCancelar_Click() {
  // On a first load there is no earlier test day to go back to, so the production window is told
  // through Descargar. Otherwise the lists and dates return to the values kept on showing.
  if (Recien_Cargado()) {
    produccion_->Descargar = true;
  } else {
    // Names are kept instead of positions because Editar_Personal may have refilled the list in
    // between; a name no longer there leaves it blank.
    Inspector->setCurrentIndex(listas_activacion_[0].isEmpty() ? -1 : Inspector->findText(listas_activacion_[0]));
    Laboratorista->setCurrentIndex(listas_activacion_[1].isEmpty() ? -1 : Laboratorista->findText(listas_activacion_[1]));
    Fecha_Control->SetText(fechas_activacion_[0]);
    Fecha_Entrega_Lab->SetText(fechas_activacion_[1]);
  }
  hide();
}

void frmAM_Control::Editar_Inspectores_Click() { Editar_Personal(true); }
void frmAM_Control::Editar_Laboratoristas_Click() { Editar_Personal(false); }

void frmAM_Control::Editar_Personal(bool inspectores) {
  QComboBox* lista = inspectores ? Inspector : Laboratorista;
  // Remembered as text, since refilling the list below changes positions and clears the choice.
  const QString recordado = lista->currentText();
  setCursor(Qt::WaitCursor);
  frmPersonal personal(this);
  // The grid belongs to the local staff window, which lives until this method returns, so its row
  // can still be read after exec.
  controls::FlexGrid* grilla = inspectores ? personal.Grilla_Inspectores : personal.Grilla_Laboratoristas;
  if (inspectores) {
    personal.Cargar_Inpector = true;
  } else {
    personal.Cargar_Laboratorista = true;
  }
  personal.Mostrar_Pestania(inspectores ? Registro::Tipo_Personal::Inspector : Registro::Tipo_Personal::Laboratorista,
                            true);
  // Opens the staff window on the person already chosen here.
  if (lista->currentIndex() >= 0) {
    grilla->setCol(0);
    for (int r = 0; r < grilla->Rows(); ++r)
      if (grilla->TextMatrix(r, 0) == recordado) {
        grilla->setRow(r);
        break;
      }
  }
  personal.exec();
  if (inspectores) {
    Llenar_Inspectores();
  } else {
    Llenar_Laboratoristas();
  }
  unsetCursor();
  // The earlier choice is restored first, and then the row left selected in the grid takes
  // precedence. Grid row 3 selects position 2, which relies on the grid and the list showing
  // people in the same order below a heading row.
  lista->setCurrentIndex(recordado.isEmpty() ? -1 : lista->findText(recordado));
  if (grilla->Row() > 0 && grilla->Row() - 1 < lista->count()) lista->setCurrentIndex(grilla->Row() - 1);
  controls::FitClippedTexts(*this);  // a longer name the user just gave shows whole
  // The list is disabled when nobody is left in it, and then the focus stays where it is.
  if (lista->isEnabled()) lista->setFocus();
}
