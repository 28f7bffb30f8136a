/*
 * Lists the producers with their farm counts and opens the windows that work on the selected one.
 * Mostrar_Productores rebuilds the grid and leaves the four row buttons disabled until
 * Seleccion_Hecha enables them. Form_Activate repeats the fill at each activation, and may find
 * the window closed afterwards. N_Productor_Corriente is both the base's selected number and a
 * program-wide value, so a fill restores it. When Usar_Programa_Para is 3 or 4, Ajustar_Botones
 * recasts the window for a single producer.
 */
#include "corvanel/registry/frmProductores.h"

#include <QLabel>

#include "common/controls/command_button.h"
#include "common/controls/flex_grid.h"
#include "common/controls/medidas_twips.h"
#include "common/platform/dialogs.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_format.h"
#include "common/util/globales.h"
#include "common/util/rutinas.h"
#include "corvanel/base/configuracion.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/informar_error.h"
#include "corvanel/base/mlenguaje.h"
#include "corvanel/base/pantalla.h"
#include "corvanel/registry/frmAM_Productor.h"
#include "corvanel/registry/frmTambos.h"
#include "corvanel/registry/organizacion.h"
#include "corvanel/registry/ganchos_registro.h"
#include "corvanel/base/ventanas_ui.h"
#include "corvanel/shared/aperturas.h"

using CL_Rutinas::Campo_Long;
using CL_Rutinas::Campo_Texto;
using controls::FlexGrid;

namespace {

constexpr int kAncho = 9690;
constexpr int kAlto = 7410;
constexpr int kAlto_Botones = 1035;
constexpr int kAlto_Grilla = 5115;

}  // namespace

frmProductores::frmProductores(QWidget* parent)
    : Lista_Registro(QStringLiteral("frmProductores"),
                     {&Rs_Productores, "N_Productor", &N_Productor_Corriente, &Hay_Productores,
                      &CL_Rutinas::Abrir_Productores},
                     parent) {
  setWindowTitle(QStringLiteral("PRODUCTORES"));
  setFixedSize(platform::TwipsToPixelsX(kAncho), platform::TwipsToPixelsY(kAlto));

  lblEntidad_ = Registro::Etiqueta(this, QStringLiteral("lblEntidad"), QStringLiteral("Entidad"), 360, 120, 4920, 315);
  QFont fuente = lblEntidad_->font();
  fuente.setPointSizeF(9.75);
  fuente.setBold(true);
  lblEntidad_->setFont(fuente);
  QPalette paleta = lblEntidad_->palette();
  paleta.setColor(QPalette::WindowText, QColor(0, 0, 192));
  lblEntidad_->setPalette(paleta);

  auto* grilla = new FlexGrid(this);
  grilla->setObjectName(QStringLiteral("Grilla_Productores"));
  grilla->setToolTip(QStringLiteral("Para Eliminar o Modificar seleccione un Productor"));
  Medidas_Twips::Ubicar(grilla, 120, 480, 5535, kAlto_Grilla);
  Usar_Grilla(grilla);
  Barra_Estado_ = Registro::Etiqueta(this, QStringLiteral("Barra_Estado"), QString(), 7860, 5580, 2100, 375);
  Barra_Estado_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Barra_Estado_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

  picButtons_ = new QWidget(this);
  picButtons_->setObjectName(QStringLiteral("picButtons"));
  Medidas_Twips::Ubicar(picButtons_, 0, kAlto - kAlto_Botones, kAncho, kAlto_Botones);
  cmdTambos_ = Registro::Boton(picButtons_, QStringLiteral("cmdTambos"), QStringLiteral("&Tambos..."), 360, 60, 1335, 350);
  cmdTermos_ = Registro::Boton(picButtons_, QStringLiteral("cmdTermos"), QStringLiteral("Termo&s..."), 2040, 60, 1335, 350);
  cmdNuevo_ = Registro::Boton(picButtons_, QStringLiteral("cmdNuevo"), QStringLiteral("&Nuevo"), 360, 540, 1335, 350);
  cmdEliminar_ =
      Registro::Boton(picButtons_, QStringLiteral("cmdEliminar"), QStringLiteral("&Eliminar"), 2040, 540, 1335, 350);
  cmdModificar_ = Registro::Boton(picButtons_, QStringLiteral("cmdModificar"), QStringLiteral("&Modificar Datos"), 3720,
                                  540, 1335, 350);
  cmdCerrar_ = Boton_Cerrar(picButtons_, 7860, 300, QStringLiteral("Salir de Productores"));
  cmdCerrar_->setMaskColor(12566463);
  Al_Pulsar(cmdTambos_, &frmProductores::cmdTambos_Click);
  Al_Pulsar(cmdTermos_, &frmProductores::cmdTermos_Click);
  Al_Pulsar(cmdNuevo_, &frmProductores::cmdNuevo_Click);
  Al_Pulsar(cmdEliminar_, &frmProductores::cmdEliminar_Click);
  Al_Pulsar(cmdModificar_, &frmProductores::cmdModificar_Click);

  // Load.
  Rutinas::Posicionar_Formulario_Progreso(this, false);
  cmdTambos_->setCaption(QStringLiteral("&") + MLenguaje::Tambos_Mayuscula() + QStringLiteral("..."));
  Registro::Proteger([this] {
    // When Mostrar_Entidad returns false, the grid moves up from 480 to 165 twips, over the
    // label's place.
    if (!Mostrar_Entidad(lblEntidad_)) {
      Medidas_Twips::setTop(&Grilla(), 165);
      Medidas_Twips::setHeight(&Grilla(), 5430);
    }
    CL_Rutinas::Abrir_Productores();
    // A fill already under way is not started a second time.
    if (!Llenando_Grilla) Mostrar_Productores();
    // In these two modes an empty list leads straight to the editor for a new producer.
    if (!Hay_Productores && (Usar_Programa_Para == 3 || Usar_Programa_Para == 4)) cmdNuevo_Click();
  });
}

void frmProductores::Mostrar_Productores() {
  FlexGrid& g = Grilla();
  Llenar_Grilla([&] {
    Rs_Entidades.FindFirst(QStringLiteral("[N_Entidad] = ?"), {N_Entidad_Corriente});
    // Returning false ends the fill before the grid is touched, because the entity is gone.
    // Callers test Cerrada() before going on.
    if (Rs_Entidades.NoMatch()) return false;
    // The fill can disturb the current producer and farm, so both numbers are kept here, restored
    // after the loop, and used to put their recordsets back on the matching records.
    const int productor = N_Productor_Corriente;
    const int tambo = N_Tambo_Corriente;
    filaSeleccionada_ = 0;
    Preparar_Grilla({{QStringLiteral("Número"), 1000, FlexGrid::flexAlignCenterTop},
                     {QStringLiteral("Nombre"), 2500, FlexGrid::flexAlignLeftTop},
                     {QStringLiteral("Dirección"), 2500, FlexGrid::flexAlignLeftTop},
                     {QStringLiteral("Localidad"), 1800, FlexGrid::flexAlignLeftTop},
                     {QStringLiteral("Cant. ") + MLenguaje::Tambos_Mayuscula(), 1500, FlexGrid::flexAlignCenterTop}});
    if (Hay_Productores) {
      g.setEnabled(true);
      // The farm counts are fetched once for all producers. One without farms has no entry in the
      // result, and the loop writes 0 for it.
      const auto cantidades = Registro::Tambos_Por_Productor();
      int k = 0;
      const auto texto = [](const char* campo) { return Campo_Texto(Rs_Productores.Value(QString::fromLatin1(campo))); };
      for (Rs_Productores.MoveFirst(); !Rs_Productores.Eof(); Rs_Productores.MoveNext()) {
        const int numero = Campo_Long(Rs_Productores.Value(QStringLiteral("N_Productor")));
        const auto it = cantidades.find(numero);
        Escribir_Fila(++k, {vb::Format(numero, Formato_Productor), texto("Nombre_Prod"), texto("Direccion_Prod"),
                            texto("Localidad_Prod"), QString::number(it == cantidades.end() ? 0 : it->second)});
      }
      // Rows includes the headings, so the scroll bar's width is added from the twenty-first
      // producer on (22 rows). The status text subtracts the same heading row: 4 rows read as 3
      // producers.
      if (g.Rows() > 21) g.setWidth(g.Width() + kBarra_Vertical);
      Barra_Estado_->setText(g.Rows() == 2 ? QStringLiteral("1 productor")
                                           : QString::number(g.Rows() - 1) + QStringLiteral(" productores"));
    } else {
      g.setEnabled(false);
      Barra_Estado_->setText(QStringLiteral("No hay productores"));
    }
    N_Productor_Corriente = productor;
    if (Hay_Productores) Rs_Productores.FindFirst(QStringLiteral("[N_Productor] = ?"), {N_Productor_Corriente});
    N_Tambo_Corriente = tambo;
    if (Hay_Tambos && !Rs_Tambos.IsNothing()) Rs_Tambos.FindFirst(QStringLiteral("[N_Tambo] = ?"), {N_Tambo_Corriente});
    Ordenar();
    // The grid's width may just have changed, so it is centred again and the status label moved to
    // its new right edge.
    resizeEvent(nullptr);
    g.setVisible(true);
    Llenando_Grilla = false;
    // A fresh fill has no selected row, and these four buttons act on one.
    for (auto* boton : {cmdEliminar_, cmdModificar_, cmdTambos_, cmdTermos_}) boton->setEnabled(false);
    return true;
  });
}

void frmProductores::Seleccion_Hecha() {
  for (auto* boton : {cmdEliminar_, cmdModificar_, cmdTambos_, cmdTermos_}) boton->setEnabled(true);
}

// Does nothing outside modes 3 and 4. Elsewhere it relies on a finished fill, since it may select
// the current producer's row, which also enables the buttons.
void frmProductores::Ajustar_Botones() {
  if (Usar_Programa_Para != 3 && Usar_Programa_Para != 4) return;
  if (Hay_Productores) {
    // With a producer present the button for a new one goes, and delete takes its place at 360.
    cmdNuevo_->setVisible(false);
    Medidas_Twips::setLeft(cmdEliminar_, 360);
    Seleccionar_Corriente();
  } else {
    cmdNuevo_->setVisible(true);
    Medidas_Twips::setLeft(cmdEliminar_, 2040);
  }
  // Delete is hidden while there are farms, in line with cmdEliminar_Click, which refuses then.
  // Modify is placed from delete's left edge, hidden or not, so that edge must be settled first:
  // with a producer and farms, modify ends at 360.
  if (Hay_Tambos) {
    cmdEliminar_->setVisible(false);
    Medidas_Twips::setLeft(cmdModificar_, Medidas_Twips::Left(cmdEliminar_));
  } else {
    cmdEliminar_->setVisible(true);
    Medidas_Twips::setLeft(cmdModificar_, Medidas_Twips::Left(cmdEliminar_) + kPaso_Botones);
  }
  Grilla().setToolTip(QString());
  setWindowTitle(QStringLiteral("PRODUCTOR"));
  cmdCerrar_->setToolTipText(QStringLiteral("Salir de Productor"));
}

void frmProductores::Form_Activate() {
  Grilla().setVisible(false);
  Seleccionar_Fila();
  Mostrar_Productores();
  // The fill can end with the window closed, and then nothing more may be done to it.
  if (Cerrada()) return;
  // The fill has made the grid visible again, so it is hidden once more while the buttons and the
  // selection are settled.
  Grilla().setVisible(false);
  Ajustar_Botones();
  Terminar_Activacion();
}

void frmProductores::cmdNuevo_Click() {
  // Another user may have deleted the entity since the list was filled; a producer could not be
  // added to it, so the window closes instead.
  Rs_Entidades.FindFirst(QStringLiteral("[N_Entidad] = ?"), {N_Entidad_Corriente});
  if (Rs_Entidades.NoMatch()) {
    vb::MsgBox(QStringLiteral("La entidad ha sido eliminada por otro usuario"), vb::vbOKOnly);
    Cerrar();
    return;
  }
  // Moves to the heading row so that no producer stays chosen while a new one is entered.
  // Seleccionando marks the move as made by code.
  Seleccionando = true;
  Grilla().setRow(0);
  Seleccionando = false;
  frmAM_Productor editor(*this);
  Mostrar_Modal(editor);
}

void frmProductores::cmdModificar_Click() {
  // Tells the editor to change the selected producer; cmdNuevo_Click opens the same editor without
  // raising it.
  Modificando_Productor = true;
  frmAM_Productor editor(*this);
  Mostrar_Modal(editor);
}

void frmProductores::cmdTambos_Click() {
  frmTambos tambos(this, true);
  Mostrar_Modal(tambos);
}

void frmProductores::cmdTermos_Click() {
  Abrir_Con_Espera([this] { Aperturas::Termos(this); });
}

// Checks for farms and fetches the name, asks, then deletes. Both database steps share one
// Reintentos object, and only a failure of either reaches Seleccion_Abandonada, because a refusal,
// a "no" and a success return earlier.
void frmProductores::cmdEliminar_Click() {
  bool tieneTambos = false;
  QString nombre;
  Funciones::Reintentos reintentos;
  bool hecho = reintentos.Ejecutar([&] {
    // The farms are opened again so that the test goes by the data as it is now, not as it was at
    // the last fill.
    CL_Rutinas::Abrir_Tambos();
    tieneTambos = Hay_Tambos;
    Rs_Productores.FindFirst(QStringLiteral("[N_Productor] = ?"), {N_Productor_Corriente});
    if (Rs_Productores.NoMatch()) vb::Raise(vb::err::RecordDeleted);
    nombre = Campo_Texto(Rs_Productores.Value(QStringLiteral("Nombre_Prod")));
  });
  if (hecho) {
    if (tieneTambos) {
      vb::MsgBox(QStringLiteral("Ese Productor no se puede eliminar porque tiene ") + MLenguaje::Tambos_Mayuscula() +
                     QStringLiteral(" cargados"),
                 vb::vbOKOnly);
      // Farms may have appeared since the buttons were last arranged; in modes 3 and 4 this hides
      // delete.
      Ajustar_Botones();
      return;
    }
    if (vb::MsgBox(QStringLiteral("¿Confirma que quiere eliminar el Productor ") + nombre + QLatin1Char('?'),
                   vb::vbYesNo | vb::vbDefaultButton2) != vb::vbYes)
      return;
    // Copied so that a repeated attempt deletes the same producer.
    const int numero = N_Productor_Corriente;
    hecho = reintentos.Ejecutar([&] { Registro::Eliminar_Productor(numero); });
    if (hecho) {
      Mostrar_Productores();
      if (!Cerrada()) Ajustar_Botones();
      return;
    }
  }
  Seleccion_Abandonada();
}

// A null event, as the fill passes, redoes the layout without calling the base.
void frmProductores::resizeEvent(QResizeEvent* event) {
  if (event) Lista_Registro::resizeEvent(event);
  FlexGrid& g = Grilla();
  const double ancho = platform::PixelsToTwipsX(width());
  Medidas_Twips::setLeft(cmdCerrar_, ancho - 2000);
  // Maximized, the grid grows only when its rows do not fit, leaving room for the buttons and 500
  // twips more. Back at normal size it is cut to its designed 5115.
  if (isMaximized()) {
    const double alto = platform::PixelsToTwipsY(height());
    if (g.Height() < g.RowHeight(0) + g.Rows() * g.RowHeight(1))
      g.setHeight(static_cast<int>(alto - g.Top() - Medidas_Twips::Height(picButtons_) - 500));
  } else if (!isMinimized() && g.Height() > kAlto_Grilla) {
    g.setHeight(kAlto_Grilla);
  }
  // Centred by its present width: a 9300-twip grid in a 9690-twip window starts at 195. The label
  // follows, as its place is worked out from the grid's edges.
  g.setLeft(static_cast<int>(ancho / 2 - g.Width() / 2.0));
  Medidas_Twips::setLeft(Barra_Estado_, g.Left() + g.Width() - Medidas_Twips::Width(Barra_Estado_) -
                                            platform::PixelsToTwipsX(2));
  Medidas_Twips::setTop(Barra_Estado_, g.Top() + g.Height() - 15);
}
