/*
 * Shows the farms of the current producer in a grid and runs the commands that work on the chosen
 * one. The constructor lays out the controls, opens the farms, loads the producer list and then
 * fills the grid. A chosen row ends in Seleccion_Hecha, which reads the record Rs_Tambos stands on
 * and sets the farm flags and the buttons from it. The result sets, N_Productor_Corriente and
 * N_Tambo_Corriente are shared with the rest of the program, so a step that moves a result set
 * changes what later steps read. Cerrada() is asked after calls that may have closed the window.
 */
#include "corvanel/registry/frmTambos.h"

#include <QLabel>
#include <QListWidget>

#include "common/controls/clipped_texts.h"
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
#include "corvanel/base/opciones_tambo.h"
#include "corvanel/base/pantalla.h"
#include "corvanel/registry/frmInseminadores.h"
#include "corvanel/registry/frmResponsables.h"
#include "corvanel/registry/frmTorosServicioNatural.h"
#include "corvanel/registry/organizacion.h"
#include "corvanel/registry/ganchos_registro.h"
#include "corvanel/shared/aperturas.h"
#include "corvanel/base/ventanas_ui.h"

using CL_Rutinas::Campo_Long;
using CL_Rutinas::Campo_Texto;
using controls::FlexGrid;

namespace {

// Sizes in twips, turned into pixels where Qt needs them. The button strip takes the last
// kAlto_Botones of the height, so it starts at 5700 - 660 = 5040, below the container, which ends
// at 360 + 4200 = 4560.
constexpr int kAncho = 9690;
constexpr int kAlto = 5700;
constexpr int kArriba_Contenedor = 360;
constexpr int kAlto_Contenedor = 4200;
constexpr int kAlto_Botones = 660;
// The window is its container's width and this much more.
constexpr int kMargen_Ventana = 800;
// Compared with the codes handed to Tecla_Previa, which are not Qt's: Qt::Key_Delete and
// Qt::ControlModifier have other values.
constexpr int kTecla_Suprimir = 46;
constexpr int kShift_Ctrl = 2;

// Font and palette are changed on copies and set back, because the widget hands them out
// read-only. Without `azul` the palette is left untouched.
void Etiqueta_Destacada(QLabel* etiqueta, double puntos, bool azul) {
  QFont fuente = etiqueta->font();
  fuente.setPointSizeF(puntos);
  fuente.setBold(true);
  etiqueta->setFont(fuente);
  if (!azul) return;
  QPalette paleta = etiqueta->palette();
  paleta.setColor(QPalette::WindowText, QColor(0, 0, 128));
  etiqueta->setPalette(paleta);
}

}  // namespace

// The base class gets pointers to the shared result set, current number and presence flag,
// together with the function that opens them, so both classes work on the same globals and not on
// copies.
frmTambos::frmTambos(QWidget* parent, bool Trabajando_Con_Productores)
    : Lista_Registro(QStringLiteral("frmTambos"),
                     {&Rs_Tambos, "N_Tambo", &N_Tambo_Corriente, &Hay_Tambos, &CL_Rutinas::Abrir_Tambos}, parent),
      Trabajando_Con_Productores(Trabajando_Con_Productores) {
  setFixedSize(platform::TwipsToPixelsX(kAncho), platform::TwipsToPixelsY(kAlto));

  picContenedor_ = new QWidget(this);
  picContenedor_->setObjectName(QStringLiteral("picContenedor"));
  Medidas_Twips::Ubicar(picContenedor_, 0, kArriba_Contenedor, kAncho, kAlto_Contenedor);
  lblEntidad_ = Registro::Etiqueta(this, QStringLiteral("lblEntidad"), QString(), 240, 120, 9000, 300);
  Etiqueta_Destacada(lblEntidad_, 9.75, true);
  lblProductor_ = Registro::Etiqueta(this, QStringLiteral("lblProductor"), QString(), 240, 480, 9000, 300);
  Etiqueta_Destacada(lblProductor_, 9.75, true);

  auto* grilla = new FlexGrid(picContenedor_);
  grilla->setObjectName(QStringLiteral("Grilla_Tambos"));
  Medidas_Twips::Ubicar(grilla, 120, 480, 9300, 1475);
  Usar_Grilla(grilla);
  lblProductores_ =
      Registro::Etiqueta(picContenedor_, QStringLiteral("lblProductores"), QStringLiteral("PRODUCTORES"), 350, 2040, 3000, 240);
  Etiqueta_Destacada(lblProductores_, 8.25, false);
  lblProductores_->setVisible(false);
  List_Productores_ = new QListWidget(picContenedor_);
  List_Productores_->setObjectName(QStringLiteral("List_Productores"));
  List_Productores_->setToolTip(QStringLiteral("Seleccione el Productor"));
  Medidas_Twips::Ubicar(List_Productores_, 350, 2280, 3000, 1800);
  List_Productores_->setVisible(false);
  // The signal also comes from keyboard moves and from setCurrentRow, which is how
  // Cargar_Productores reaches the switch. Qt sends -1 when no row is current, and that is no
  // choice of a producer.
  connect(List_Productores_, &QListWidget::currentRowChanged, this, [this](int indice) {
    if (indice >= 0) Registro::Proteger([&] { List_Productores_Click(indice); });
  });

  picBotones_ = new QWidget(picContenedor_);
  picBotones_->setObjectName(QStringLiteral("picBotones"));
  Medidas_Twips::Ubicar(picBotones_, 3600, 2040, 3000, 2160);
  // The buttons stand 435 twips apart and are 375 high, which leaves gaps of 60. The fifth starts
  // at 4 * 435 = 1740 and ends at 2115, within the 2160 of picBotones_.
  const auto boton = [this](const char* nombre, const char* texto, int i) {
    return Registro::Boton(picBotones_, QString::fromLatin1(nombre), QString::fromUtf8(texto), 0, i * 435, 3000, 375);
  };
  cmdAnimales_ = boton("cmdAnimales", "Animal&es...", 0);
  cmdStock_Semen_ = boton("cmdStock_Semen", "Stock &Semen", 1);
  cmdLoteo_ = boton("cmdLoteo", "&Loteo", 2);
  cmdResponsables_ = boton("cmdResponsables", "&Responsables de acciones", 3);
  cmdInseminadores_ = boton("cmdInseminadores_O_Toros_Servicio_Natural", "&Inseminadores", 4);
  // These work on one farm, so they stay off until Seleccion_Hecha has a farm to give them.
  for (auto* b : {cmdAnimales_, cmdLoteo_, cmdResponsables_, cmdInseminadores_}) b->setEnabled(false);
  cmdStock_Semen_->setVisible(false);

  picButtons_ = new QWidget(this);
  picButtons_->setObjectName(QStringLiteral("picButtons"));
  // Much wider than the window on purpose: Form_Activate may widen the window, and resizeEvent
  // then moves the close button inside the strip without widening the strip itself.
  Medidas_Twips::Ubicar(picButtons_, 0, kAlto - kAlto_Botones, 20000, kAlto_Botones);
  cmdNuevo_ = Registro::Boton(picButtons_, QStringLiteral("cmdNuevo"), QStringLiteral("&Nuevo"), 360, 120, 1335, 350);
  cmdModificar_ = Registro::Boton(picButtons_, QStringLiteral("cmdModificar"),
                                  QStringLiteral("Ca&mbiar Opciones o parámetros"), 1860, 120, 3000, 350);
  cmdEliminar_ =
      Registro::Boton(picButtons_, QStringLiteral("cmdEliminar"), QStringLiteral("&Eliminar"), 5040, 120, 1335, 350);
  cmdCerrar_ = Boton_Cerrar(picButtons_, kAncho - 2000, 0, QStringLiteral("Salir de ") + MLenguaje::Tambos_Mayuscula());
  cmdModificar_->setEnabled(false);
  cmdEliminar_->setVisible(false);
  // lblProductor_ at 480 lies over the container, which starts at 360, so the headings have to
  // stay on top of it.
  lblEntidad_->raise();
  lblProductor_->raise();

  Al_Pulsar(cmdAnimales_, &frmTambos::cmdAnimales_Click);
  Al_Pulsar(cmdStock_Semen_, &frmTambos::cmdStock_Semen_Click);
  Al_Pulsar(cmdLoteo_, &frmTambos::cmdLoteo_Click);
  Al_Pulsar(cmdResponsables_, &frmTambos::cmdResponsables_Click);
  Al_Pulsar(cmdInseminadores_, &frmTambos::cmdInseminadores_O_Toros_Servicio_Natural_Click);
  Al_Pulsar(cmdNuevo_, &frmTambos::cmdNuevo_Click);
  Al_Pulsar(cmdModificar_, &frmTambos::cmdModificar_Click);
  Al_Pulsar(cmdEliminar_, &frmTambos::Eliminar_Tambo);

  // Load.
  setWindowTitle(MLenguaje::Tambos_Mayuscula());
  grilla->setToolTip(QStringLiteral("Seleccione el ") + MLenguaje::Tambo_Mayuscula());
  Registro::Proteger([this] {
    // Without the entity heading the producer label takes its place and the grid starts higher.
    // Its lower edge stays where it was: 480 + 1475 and 100 + 1855 are both 1955, so the controls
    // below need no move.
    if (!Mostrar_Entidad(lblEntidad_)) {
      Medidas_Twips::setTop(lblProductor_, 120);
      Medidas_Twips::Ubicar(&Grilla(), Grilla().Left(), 100, Grilla().Width(), 1855);
    }
    lblProductor_->setText(QStringLiteral("Productor: ") + Campo_Texto(Rs_Productores.Value(QStringLiteral("Nombre_Prod"))));
    CL_Rutinas::Abrir_Tambos();
    Cargar_Productores();
    // Cargar_Productores closes the window when it gives up, and then nothing may be filled.
    if (!Llenando_Grilla && !Cerrada()) {
      Mostrar_Tambos();
      Seleccionar_Corriente();
    }
  });
  const QRect pantalla = Pantalla::Geometria();
  const double anchoPantalla = platform::PixelsToTwipsX(pantalla.width());
  const double altoPantalla = platform::PixelsToTwipsY(pantalla.height());
  // Centred across the screen, but vertically within its upper 80 percent. On a screen 1080 pixels
  // high, at 15 twips a pixel, the top is 16200 * 0.8 / 2 - 2850 = 3630 twips, or 242 pixels.
  Rutinas::Aplicar_Geometria(this, {(anchoPantalla - kAncho) / 2, altoPantalla * 0.8 / 2 - kAlto / 2.0,
                                    static_cast<double>(platform::PixelsToTwipsX(width())),
                                    static_cast<double>(platform::PixelsToTwipsY(height()))});
  Ajustar_Modo_Trabajo();
  // In mode 4 an empty list has nothing to offer but adding the farm, so that step is started at
  // once.
  if (Usar_Programa_Para == 4 && !Hay_Tambos && !Cerrada()) Registro::Proteger([this] { cmdNuevo_Click(); });
}

// The entity is looked for first, so when both are gone the user is told of the entity alone. The
// second search also brings Rs_Productores back to the current producer after the loop in
// Cargar_Productores has walked it past the last record.
bool frmTambos::Contexto_Presente(bool avisar) {
  Rs_Entidades.FindFirst(QStringLiteral("[N_Entidad] = ?"), {N_Entidad_Corriente});
  if (Rs_Entidades.NoMatch()) {
    if (avisar) vb::MsgBox(QStringLiteral("La entidad ha sido eliminada por otro usuario"), vb::vbOKOnly | vb::vbCritical);
    return false;
  }
  Rs_Productores.FindFirst(QStringLiteral("[N_Productor] = ?"), {N_Productor_Corriente});
  if (Rs_Productores.NoMatch()) {
    if (avisar) vb::MsgBox(QStringLiteral("El productor ha sido eliminado por otro usuario"), vb::vbOKOnly | vb::vbCritical);
    return false;
  }
  return true;
}

void frmTambos::Cargar_Productores() {
  // No producer list is shown in these cases, so the farm buttons move left into its place.
  if (Trabajando_Con_Productores || Usar_Programa_Para == 3 || Usar_Programa_Para == 4) {
    Medidas_Twips::setLeft(picBotones_, 350);
    return;
  }
  Pantalla::Fijar_Puntero(Qt::WaitCursor);
  Funciones::Reintentos reintentos;
  int elegido = -1;
  // The step may run again after an error, so it empties the list and resets `elegido` each time;
  // otherwise a second run would add the producers twice.
  const bool hecho = reintentos.Ejecutar([&] {
    List_Productores_->setVisible(true);
    lblProductores_->setVisible(true);
    CL_Rutinas::Abrir_Productores();
    // Keeps the list quiet while it is filled: a producer switch in the middle would move
    // Rs_Productores, which the loop is walking. The blocker ends with the step, so setCurrentRow
    // below does send its signal.
    const QSignalBlocker bloqueo(List_Productores_);
    List_Productores_->clear();
    elegido = -1;
    List_Productores_->setEnabled(Hay_Productores);
    if (!Hay_Productores) return;
    for (Rs_Productores.MoveFirst(); !Rs_Productores.Eof(); Rs_Productores.MoveNext()) {
      const int numero = Campo_Long(Rs_Productores.Value(QStringLiteral("N_Productor")));
      auto* entrada = new QListWidgetItem(Campo_Texto(Rs_Productores.Value(QStringLiteral("Nombre_Prod"))));
      // The number travels with the entry because the name need not be unique;
      // List_Productores_Click reads it back from there.
      entrada->setData(Qt::UserRole, numero);
      List_Productores_->addItem(entrada);
      if (numero == N_Productor_Corriente) elegido = List_Productores_->count() - 1;
    }
  });
  Pantalla::Fijar_Puntero(Qt::ArrowCursor);
  // Without producers there is no list to work with: the shared set is opened again for the other
  // windows and this one closes.
  if (!hecho) {
    Registro::Proteger([] { CL_Rutinas::Abrir_Productores(); });
    Cerrar();
    return;
  }
  // Reaches List_Productores_Click through the signal. On the first load, row 2 differs from the
  // initial index 0, so the farms are reopened and drawn from there; row 0 equals it, and the
  // constructor's own fill draws them.
  if (elegido >= 0) List_Productores_->setCurrentRow(elegido);  // the producer switch
  controls::FitClippedTexts(*this);  // long names widen the list where the window has room
}

void frmTambos::List_Productores_Click(int indice) {
  if (indice == indiceProductorAnterior_) return;
  QListWidgetItem* entrada = List_Productores_->item(indice);
  if (!entrada) return;
  Funciones::Reintentos reintentos;
  const bool hecho = reintentos.Ejecutar([&] {
    const int numero = entrada->data(Qt::UserRole).toInt();
    Rs_Productores.FindFirst(QStringLiteral("[N_Productor] = ?"), {numero});
    // Raised as an error so that a producer deleted meanwhile takes the same retry path as a
    // failed read. N_Productor_Corriente changes only after the record was found, and before the
    // farms are opened for it.
    if (Rs_Productores.NoMatch()) vb::Raise(vb::err::RecordDeleted);
    N_Productor_Corriente = numero;
    lblProductor_->setText(QStringLiteral("Productor: ") + Campo_Texto(Rs_Productores.Value(QStringLiteral("Nombre_Prod"))));
    CL_Rutinas::Abrir_Tambos();
  });
  // After giving up, both sets are opened again and the list is rebuilt from what the producers
  // set now holds.
  if (!hecho) {
    Registro::Proteger([this] {
      CL_Rutinas::Abrir_Productores();
      Cargar_Productores();
      CL_Rutinas::Abrir_Tambos();
    });
  }
  if (!Cerrada()) Mostrar_Tambos();
  if (!Cerrada()) controls::FitClippedTexts(*this);  // the new producer's name in the heading
  // Only a switch that succeeded is remembered; a failed one can be tried again on the same row
  // without being taken for a repeat.
  if (hecho) indiceProductorAnterior_ = indice;
}

void frmTambos::Mostrar_Tambos() {
  FlexGrid& g = Grilla();
  Llenar_Grilla([&] {
    cmdEliminar_->setVisible(false);
    // False tells Llenar_Grilla that the entity or the producer is gone, before the grid is
    // touched.
    if (!Contexto_Presente(false)) return false;
    filaSeleccionada_ = 0;
    // The prefix column is 1500 wide for country code 54 and 0 wide otherwise. It stays in place
    // even when unseen, so each row can write the same five texts.
    Preparar_Grilla({{QStringLiteral("Número"), 1000, FlexGrid::flexAlignCenterCenter},
                     {QStringLiteral("Nombre Establecimiento"), 2500, FlexGrid::flexAlignLeftCenter},
                     {QStringLiteral("Prefijo Est."), Codigo_Pais == 54 ? 1500 : 0, FlexGrid::flexAlignLeftCenter},
                     {QStringLiteral("Dirección"), 2500, FlexGrid::flexAlignLeftCenter},
                     {QStringLiteral("Localidad"), 1800, FlexGrid::flexAlignLeftCenter}});
    g.setEnabled(Hay_Tambos);
    if (Hay_Tambos) {
      int k = 0;
      const auto texto = [](const char* campo) { return Campo_Texto(Rs_Tambos.Value(QString::fromLatin1(campo))); };
      for (Rs_Tambos.MoveFirst(); !Rs_Tambos.Eof(); Rs_Tambos.MoveNext())
        Escribir_Fila(++k, {vb::Format(Campo_Long(Rs_Tambos.Value(QStringLiteral("N_Tambo"))), Formato_Tambo),
                            texto("Nombre_Est"), texto("Prefijo_Est"), texto("Direccion_Tambo"), texto("Localidad_Tambo")});
    }
    // Rows() includes the heading, so the test holds from eight farms on. The grid then gets extra
    // width for the scroll bar and its side margin drops from 120 to 20.
    const int margen = g.Rows() > 8 ? 20 : 120;
    if (g.Rows() > 8) g.setWidth(g.Width() + kBarra_Vertical);
    g.setLeft(margen);
    // Wide enough for the list and for the buttons beside the producers.
    Medidas_Twips::setWidth(picContenedor_, std::max<double>(g.Width() + 2 * margen, Medidas_Twips::Left(picBotones_) +
                                                                              Medidas_Twips::Width(picBotones_) + margen));
    // The loop ended past the last record; the set has to stand on the current farm again for the
    // code that reads fields from it.
    if (Hay_Tambos) Rs_Tambos.FindFirst(QStringLiteral("[N_Tambo] = ?"), {N_Tambo_Corriente});
    Ordenar();
    g.setVisible(true);
    if (!Modificando_Tambo) cmdModificar_->setEnabled(false);
    for (auto* b : {cmdAnimales_, cmdLoteo_, cmdResponsables_, cmdInseminadores_}) b->setEnabled(false);
    cmdStock_Semen_->setVisible(false);
    // The fill is declared over before the current farm is selected, so code that asks
    // Llenando_Grilla during the selection no longer sees a fill.
    Llenando_Grilla = false;
    Seleccionar_Corriente();
    return true;
  });
  // The container may have a new width without any resize of the window. Calling the handler with
  // null centres it again and skips the base class, which needs a real event.
  resizeEvent(nullptr);
}

void frmTambos::Seleccion_Hecha() {
  // All four fields are read before the animals are opened, so they come from the chosen farm's
  // record whatever that call does to the result sets.
  const bool natural = CL_Rutinas::Campo_Booleano(Rs_Tambos.Value(QStringLiteral("Servicio_Natural")));
  const bool stock = CL_Rutinas::Campo_Booleano(Rs_Tambos.Value(QStringLiteral("Stock_Semen_SiNo")));
  const bool loteo = CL_Rutinas::Campo_Booleano(Rs_Tambos.Value(QStringLiteral("Realiza_Loteo_SiNo")));
  const int produccion = Campo_Long(Rs_Tambos.Value(QStringLiteral("Llevar_Prod_Reprod")));
  Aperturas::Abrir_Animales(false, false);
  for (auto* b : {cmdModificar_, cmdResponsables_, cmdInseminadores_, cmdAnimales_}) b->setEnabled(true);
  // Hay_Animales is read after Abrir_Animales, so it speaks of this farm. Lots need animals, while
  // the delete button is offered only for a farm without them.
  cmdLoteo_->setEnabled(Hay_Animales);
  cmdEliminar_->setVisible(!Hay_Animales);
  Tambo_Lleva_Produccion = produccion == 2;
  Tambo_Servicio_Natural = natural;
  // Natural service wins over the stock option: with both fields true the flag is false and the
  // semen button stays hidden.
  Tambo_Stock_Semen = !natural && stock;
  cmdInseminadores_->setCaption(natural ? QStringLiteral("&Toros") : QStringLiteral("&Inseminadores"));
  cmdStock_Semen_->setVisible(Tambo_Stock_Semen);
  cmdLoteo_->setVisible(loteo);
}

// Mode 4 works with a single farm: a new one can be added only while there is none. It is called
// again after fills and deletions because Hay_Tambos may have changed.
void frmTambos::Ajustar_Modo_Trabajo() {
  if (Usar_Programa_Para != 4) return;
  cmdNuevo_->setEnabled(!Hay_Tambos);
  setWindowTitle(MLenguaje::Tambo_Mayuscula());
  Grilla().setToolTip(QString());
  cmdCerrar_->setToolTipText(QStringLiteral("Salir de ") + MLenguaje::Tambo_Mayuscula());
}

int frmTambos::Ancho_Maximo_Grilla() const {
  return static_cast<int>(platform::PixelsToTwipsX(Pantalla::Geometria().width())) - kMargen_Ventana -
         2 * kMargen_Grilla;
}

void frmTambos::Form_Activate() {
  // Each activation fills the grid again, so what the windows opened from here have changed is
  // shown on return.
  Seleccionar_Fila();
  Mostrar_Tambos();
  if (Cerrada()) return;
  if (!isMinimized() && !isMaximized()) {
    // As wide as its lists, within the screen, and on it.
    const QRect pantalla = Pantalla::Geometria();
    // A minimized or maximized window keeps its size; otherwise the width follows the container
    // that Mostrar_Tambos has just measured.
    controls::SetWindowWidth(
        *this, std::min(platform::TwipsToPixelsX(Medidas_Twips::Width(picContenedor_) + kMargen_Ventana), pantalla.width()));
  }
  // The headings' long names show whole: the window widens to them, or
  // their letters get smaller.
  controls::FitClippedTexts(*this);
  Seleccionar_Corriente();
  Ajustar_Modo_Trabajo();
  Pantalla::Fijar_Puntero(Qt::ArrowCursor);
}

bool frmTambos::Tecla_Previa(int codigo, int shift) {
  try {
    // cmdModificar_ being enabled stands for "a farm is chosen". The key counts as handled even
    // when none is, so it goes no further.
    if (codigo == kTecla_Suprimir && shift == kShift_Ctrl) {
      if (cmdModificar_->isEnabled()) Eliminar_Tambo();
      return true;
    }
    // With the focus in the producer list the grid's keys belong to that list; false leaves them
    // to it.
    if (Es_Tecla_De_Grilla(codigo, shift) && List_Productores_->hasFocus()) return false;
    return Lista_Registro::Tecla_Previa(codigo, shift);
  } catch (const vb::RuntimeError&) {
    return false;  // the keys ignore every error
  }
}

void frmTambos::cmdNuevo_Click() {
  if (!Contexto_Presente(true)) {
    Cerrar();
    return;
  }
  // Row 0 is the heading, so no farm is selected while a new one is entered. Seleccionando is up
  // during the move so that it can be told from a choice by the user.
  Seleccionando = true;
  Grilla().setRow(0);
  Seleccionando = false;
  Abrir_Con_Espera([this] { Aperturas::Editor_Tambo(*this); });
}

void frmTambos::cmdModificar_Click() {
  // Set before the editor opens, because the editor reads it to tell a change from a new farm.
  Modificando_Tambo = true;
  Abrir_Con_Espera([this] {
    Aperturas::Editor_Tambo(*this);
    Modificando_Tambo = false;
  });
}

// Reached by the button only for a farm without animals, but by Ctrl+Supr for any chosen farm,
// hence the added warning. "No" is the default answer.
void frmTambos::Eliminar_Tambo() {
  const QString nombre = Campo_Texto(Rs_Tambos.Value(QStringLiteral("Nombre_Est")));
  QString pregunta = QStringLiteral("¿Confirma que quiere eliminar el ") + MLenguaje::Tambo_Minuscula() +
                     QLatin1Char(' ') + nombre + QLatin1Char('?');
  if (Hay_Animales) pregunta += QStringLiteral(" (se perderán todos los datos de animales que haya)");
  if (vb::MsgBox(pregunta, vb::vbYesNo | vb::vbExclamation | vb::vbDefaultButton2) != vb::vbYes) return;
  // The number is copied so that a retry aims at the same farm even if the current one changes in
  // between.
  const int numero = N_Tambo_Corriente;
  Funciones::Reintentos reintentos;
  if (!reintentos.Ejecutar([&] { Registro::Eliminar_Tambo(numero); })) {
    Seleccion_Abandonada();
    return;
  }
  // The hook is optional and may be empty; calling it unset would fail.
  if (Registro::Gancho_Actualizar_Accesos_Directos) Registro::Gancho_Actualizar_Accesos_Directos();
  Mostrar_Tambos();
  Ajustar_Modo_Trabajo();
}

void frmTambos::cmdAnimales_Click() {
  // Animals and events are both opened before the window that works on them, this time with true
  // as first argument, unlike in Seleccion_Hecha.
  Aperturas::Abrir_Animales(true, false);
  Aperturas::Abrir_Eventos(true, false);
  Abrir_Con_Espera([this] { Aperturas::Animales(this); });
}

void frmTambos::cmdStock_Semen_Click() {
  Abrir_Con_Espera([this] { Aperturas::Semen(this, true); });
}

void frmTambos::cmdLoteo_Click() {
  Abrir_Con_Espera([this] { Aperturas::Loteo(this); });
}

void frmTambos::cmdResponsables_Click() {
  Abrir_Con_Espera([this] { Registro::Mostrar_frmResponsables(this); });
}

void frmTambos::cmdInseminadores_O_Toros_Servicio_Natural_Click() {
  Abrir_Con_Espera([this] {
    // The same flag that gave the button its caption in Seleccion_Hecha, so the window opened
    // matches the text on it.
    if (Tambo_Servicio_Natural)
      Registro::Mostrar_frmTorosServicioNatural(this);
    else
      Registro::Mostrar_frmInseminadores(this);
  });
}

void frmTambos::resizeEvent(QResizeEvent* event) {
  if (event) Lista_Registro::resizeEvent(event);
  const double ancho = platform::PixelsToTwipsX(width());
  Medidas_Twips::setLeft(cmdCerrar_, ancho - 2000);
  // A window 10490 wide around a container of 9690 leaves 400 twips on each side.
  Medidas_Twips::setLeft(picContenedor_, (ancho - Medidas_Twips::Width(picContenedor_)) / 2);
}
