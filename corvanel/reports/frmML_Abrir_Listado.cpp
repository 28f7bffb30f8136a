/*
 * Asks which part of the organisation and which dates a report should cover before it is opened.
 * The caller sets the data level and the time mode and then calls exec, which accepts at once when
 * there is nothing to choose. Otherwise the show event runs Activar, which arranges the date boxes
 * as Disposicion_Modo says for the mode. Changes in the selector or the dates lead to
 * Habilitar_Botones, which allows viewing only with a complete choice; listo_ holds it back until
 * the window is arranged. The outcome is the dialog's result, and Aceptado is set on acceptance.
 */
#include "corvanel/reports/frmML_Abrir_Listado.h"

#include <QLabel>
#include <algorithm>
#include <QShowEvent>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>

#include "common/controls/clipped_texts.h"
#include "common/controls/command_button.h"
#include "common/controls/ingreso_fecha.h"
#include "common/controls/medidas_twips.h"
#include "common/platform/units.h"
#include "common/platform/vb_datetime.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_format.h"
#include "common/platform/vb_values.h"
#include "common/util/key_filters.h"
#include "common/util/rutinas.h"
#include "corvanel/base/configuracion.h"
#include "corvanel/base/informar_error.h"
#include "corvanel/base/pantalla.h"
#include "corvanel/registry/Seleccion_Tambo.h"

using namespace Medidas_Twips;

namespace Abrir_Listado {

// The position in the table is the level's number, so the order of the names must not change:
// "Tambos" gives 4. The name must match exactly, and an unknown one gives -1.
int Numero_Profundidad(const QString& nombre) {
  static const char* const kNombres[] = {"Todas las entidades", "Entidades", "Productores", "Establecimientos",
                                         "Tambos", "Animales", "Controles", "Eventos", "Semen", "Compras Semen",
                                         "Servicios"};
  for (int i = 0; i < static_cast<int>(std::size(kNombres)); ++i)
    if (nombre == QString::fromUtf8(kNombres[i])) return i;
  return -1;
}

// Describes the window for a time mode without touching any control; the date is passed in. A mode
// outside 0 to 4 shows no date box and leaves the status text as it was.
Disposicion Disposicion_Modo(qint32 modo, const vb::Date& hoy) {
  Disposicion d;
  d.cambiarEstado = modo >= 0 && modo <= 4;
  switch (modo) {
    case 0:
      d.estado = QStringLiteral("Datos considerados a la fecha actual (") + vb::Format(hoy, QStringLiteral("dd/mm/yyyy")) +
                 QStringLiteral(")");
      break;
    case 1:
      d.estado = QStringLiteral("Datos considerados en la fecha ingresada");
      d.fecha1 = true;
      d.rotulo1 = QStringLiteral("&Fecha de consulta:");
      // Asks Activar to fill the first date with today. Modes 2 and 3 do not, so there the start
      // of the period is left to the user.
      d.hoy1 = true;
      break;
    case 2:
      d.estado = QStringLiteral("Datos considerados desde la fecha ingresada hasta la actualidad");
      d.fecha1 = true;
      d.rotulo1 = QStringLiteral("&Desde la fecha:");
      break;
    case 3:
      d.estado = QStringLiteral("Datos considerados desde una fecha hasta otra (ambas inclusive)");
      d.fecha1 = true;
      d.rotulo1 = QStringLiteral("&Desde la fecha:");
      d.fecha2 = true;
      d.rotulo2 = QStringLiteral("&Hasta la fecha:");
      break;
    case 4:
      d.estado = QStringLiteral("Datos considerados en ");
      d.fecha1 = true;
      d.rotulo1 = QStringLiteral("&Fecha de consulta:");
      d.hoy1 = true;
      break;
    default: break;
  }
  return d;
}

// True for the three pairs where the program's use already settles the level asked for. In the
// numbers of Numero_Profundidad the levels are 1 Entidades, 2 Productores and 4 Tambos.
bool Sin_Eleccion(qint16 usarProgramaPara, qint16 profundidad) {
  return (usarProgramaPara == 2 && profundidad == 1) || (usarProgramaPara == 3 && profundidad == 2) ||
         (usarProgramaPara == 4 && profundidad == 4);
}

}  // namespace Abrir_Listado

// Builds the controls at their places in twips, connects them and only then starts the selector,
// so its signals already have their receivers. The date controls stay hidden until Activar knows
// the mode.
frmML_Abrir_Listado::frmML_Abrir_Listado(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmML_Abrir_Listado"));
  setWindowTitle(QStringLiteral("Abrir listado"));
  Tamano(this, 7200, 4680);

  Paletas = Control<QTabWidget>(this, QStringLiteral("Paletas"), 240, 60, 6495, 3975);
  const QVector<QWidget*> paginas = Paginas(Paletas, {"Seleccionar", "Tab 1"});
  QWidget* pagina = paginas[0];
  // The controls' places are given from the frame's top-left corner; the
  // page starts under the tabs and inside the frame's border.
  const double arriba = platform::PixelsToTwipsY(Paletas->tabBar()->sizeHint().height()) + 30;
  // Places a control on the page from coordinates given for the frame, and returns it with its own
  // type so that it can be assigned directly.
  const auto en_pagina = [&]<class T>(T* control, const char* nombre, double left, double top, double width,
                                      double height) {
    control->setObjectName(QLatin1String(nombre));
    Ubicar(control, left - 30, top - arriba, width, height);
    return control;
  };
  const auto etiqueta = [&](const char* nombre, const QString& texto, double left, double top, double width) {
    auto* l = en_pagina(new QLabel(texto, pagina), nombre, left, top, width, 255);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->hide();
    return l;
  };
  const auto fecha = [&](const char* nombre, double top) {
    auto* f = en_pagina(new Corvanelo::Ingreso_Fecha(pagina), nombre, 4710, top, 915, 315);
    // Two digits fit the design's boxes in a font the size of the design's
    // own (8 points); the desktop's may be larger.
    QFont letra = f->font();
    letra.setPointSizeF(std::min(letra.pointSizeF(), 8.0));
    f->setFont(letra);
    f->hide();
    return f;
  };

  lbl = en_pagina(new QLabel(QStringLiteral("Suministro de datos:"), pagina), "lbl", 2280, 525, 2055, 255);
  QFont subrayada = lbl->font();
  subrayada.setUnderline(true);
  lbl->setFont(subrayada);
  Seleccion = en_pagina(new Seleccion_Tambo(pagina), "Seleccion", 510, 840, 5385, 2475);
  lblFecha1 = etiqueta("lblFecha1", QStringLiteral("Fecha1:"), 2310, 2760, 2355);
  ifeFecha = fecha("ifeFecha", 2670);
  lblFecha2 = etiqueta("lblFecha2", QStringLiteral("Fecha2:"), 2370, 3120, 2295);
  ifeFecha_Hasta = fecha("ifeFecha_Hasta", 3060);
  // As buddies, the labels pass the focus to their date box when the letter marked with & is
  // pressed.
  lblFecha1->setBuddy(ifeFecha);
  lblFecha2->setBuddy(ifeFecha_Hasta);

  Barra_Estado = en_pagina(new QStatusBar(pagina), "Barra_Estado", 60, 3600, 6375, 315);
  Barra_Estado->setSizeGripEnabled(false);

  // This button stays hidden; Habilitar_Botones still keeps its state equal to that of cmdVer.
  cmdImprimir = Boton(this, QStringLiteral("cmdImprimir"), QStringLiteral("&Imprimir"), 1800, 4200, 1130, 350);
  cmdImprimir->setEnabled(false);
  cmdImprimir->hide();
  cmdVer = Boton(this, QStringLiteral("cmdVer"), QStringLiteral("&Ver"), 3480, 4200, 1130, 350);
  cmdVer->setEnabled(false);
  cmdCancelar = Boton(this, QStringLiteral("cmdCancelar"), QStringLiteral("&Cancelar"), 5160, 4200, 1125, 350);

  connect(cmdVer, &Corvanelo::CommandButton::Click, this, &frmML_Abrir_Listado::cmdVer_Click);
  connect(cmdCancelar, &Corvanelo::CommandButton::Click, this, &frmML_Abrir_Listado::cmdCancelar_Click);
  connect(Seleccion, &Seleccion_Tambo::CambioTambo, this, &frmML_Abrir_Listado::Habilitar_Botones);
  // The focus moves on from the selector only once something is chosen in it.
  connect(Seleccion, &Seleccion_Tambo::FocoTerminar, this, [this] {
    if (Seleccion->Datos_Seleccionados()) Pasar_Foco();
  });
  for (Corvanelo::Ingreso_Fecha* f : {ifeFecha, ifeFecha_Hasta}) {
    connect(f, &Corvanelo::Ingreso_Fecha::Change, this, &frmML_Abrir_Listado::Habilitar_Botones);
    connect(f, &Corvanelo::Ingreso_Fecha::FocoTerminar, this, &frmML_Abrir_Listado::Pasar_Foco);
    connect(f, &Corvanelo::Ingreso_Fecha::ErrorIngreso, this, [] { Funciones::Senal_Error(); });
  }

  // Load: only the first tab, the window off the screen to the left.
  Paletas->setTabVisible(1, false);
  Rutinas::Geometria_Twips g = Rutinas::Geometria_Formulario(this);
  // The right edge ends 100 twips left of the screen's origin: a width of 7200 gives -7300.
  // Activar centres the window when it is shown.
  g.Left = -g.Width - 100;
  Rutinas::Aplicar_Geometria(this, g);
  try {
    Seleccion->Iniciar();
  } catch (const vb::RuntimeError& error) {
    // A working database that cannot be read: the reporter tells the user,
    // and the selector stays with what it could list.
    if (Funciones::Informar_Error(error) >= Funciones::kRespuesta_Terminar) Funciones::Terminar_Programa(1);
  }
}

// Unloading releases the selector's connection.
frmML_Abrir_Listado::~frmML_Abrir_Listado() { Seleccion->Terminar(); }

// Accepts the level as a number or by name. A name not in the table keeps the earlier level, and
// the selector gets 0 while none has been set.
void frmML_Abrir_Listado::setSuministroDatos(const QVariant& valor) {
  if (vb::IsNumeric(valor)) {
    suministroDatos_ = valor;
  } else if (valor.typeId() == QMetaType::QString) {
    const int numero = Abrir_Listado::Numero_Profundidad(valor.toString());
    if (numero >= 0) suministroDatos_ = QVariant::fromValue(static_cast<qint16>(numero));
  }
  Seleccion->setSuministro(suministroDatos_.isValid() ? vb::CInt(suministroDatos_) : qint16{0});
}

void frmML_Abrir_Listado::setModoTiempo(const QVariant& valor) { modoTiempo_ = vb::CLng(valor); }

// Runs the dialog, or accepts without showing it when the mode is 0 and the context leaves no
// choice. On that path Activar does not run, so the dates are not prepared.
int frmML_Abrir_Listado::exec() {
  listo_ = false;
  const qint16 profundidad = suministroDatos_.isValid() ? vb::CInt(suministroDatos_) : qint16{0};
  if (modoTiempo_ == 0 && Abrir_Listado::Sin_Eleccion(Usar_Programa_Para, profundidad)) {
    // Nothing to choose: accepted on the current context, never on screen.
    Aceptado = true;
    // Keeps result() in agreement with the value returned, as no dialog loop sets it here.
    setResult(QDialog::Accepted);
    return QDialog::Accepted;
  }
  return QDialog::exec();
}

void frmML_Abrir_Listado::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, for example after minimising. Leaving
  // them out keeps the dates the user has entered.
  if (!event->spontaneous()) Activar();
  controls::FitClippedTexts(*this);  // long names of the organisation show whole
}

// Prepares the window each time the program shows it. While listo_ is false, the changes made to
// the dates here do not reach the buttons; they are set once at the end.
void frmML_Abrir_Listado::Activar() {
  listo_ = false;
  Rutinas::Centrar_Formulario(this);
  const Abrir_Listado::Disposicion d = Abrir_Listado::Disposicion_Modo(modoTiempo_, vb::Today());
  if (d.cambiarEstado) Barra_Estado->showMessage(d.estado);
  lblFecha1->setVisible(d.fecha1);
  ifeFecha->setVisible(d.fecha1);
  lblFecha2->setVisible(d.fecha2);
  ifeFecha_Hasta->setVisible(d.fecha2);
  if (d.fecha1) lblFecha1->setText(d.rotulo1);
  if (d.fecha2) lblFecha2->setText(d.rotulo2);
  if (d.hoy1) ifeFecha->setFecha(vb::Today());
  // When there is an end date it starts as today, whatever the mode says about the first one.
  if (d.fecha2) ifeFecha_Hasta->setFecha(vb::Today());
  listo_ = true;
  Habilitar_Botones();
  // With a complete choice already in place, Enter or Space can open the report straight away.
  if (cmdVer->isEnabled() && cmdVer->isVisible()) cmdVer->setFocus(Qt::OtherFocusReason);
  Pantalla::Fijar_Puntero(Qt::ArrowCursor);
}

// Requires a selection and a valid date in each date box in use. It does not compare the two dates
// with each other.
void frmML_Abrir_Listado::Habilitar_Botones() {
  if (!listo_) return;
  bool ver;
  if (!Seleccion->Datos_Seleccionados())
    ver = false;
  else if (ifeFecha->isHidden())
    ver = true;
  else if (ifeFecha_Hasta->isHidden())
    ver = ifeFecha->Fecha_Válida();
  else
    ver = ifeFecha->Fecha_Válida() && ifeFecha_Hasta->Fecha_Válida();
  cmdVer->setEnabled(ver);
  cmdImprimir->setEnabled(ver);
}

// Moves on as the Tab key would, so the window's tab order decides where the focus goes.
void frmML_Abrir_Listado::Pasar_Foco() { focusNextChild(); }

// Aceptado is set before done closes the dialog, so it is already right when exec returns to the
// caller.
void frmML_Abrir_Listado::cmdVer_Click() {
  Aceptado = true;
  setCursor(Qt::WaitCursor);
  done(QDialog::Accepted);
}

void frmML_Abrir_Listado::cmdCancelar_Click() { done(QDialog::Rejected); }
