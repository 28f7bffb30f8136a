// The production entry window itself: controls, opening, placement, column
// layout, buttons, activation, resizing and closing.

#include "corvanel/milkrecording/frmCarga_Produccion.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

#include "common/controls/command_button.h"
#include "common/controls/common_dialog_control.h"
#include "common/controls/medidas_twips.h"
#include "common/controls/stored_text.h"
#include "common/dao/network_wait.h"
#include "common/platform/dialogs.h"
#include "common/platform/settings_store.h"
#include "common/platform/units.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_format.h"
#include "common/platform/vb_values.h"
#include "common/util/globales.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/carpeta_datos.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/pantalla.h"
#include "corvanel/herd/frmCarga_Eventos.h"
#include "corvanel/herd/listado_animales.h"
#include "corvanel/herd/textos_codigos.h"
#include "corvanel/milkrecording/configuracion_carga_produccion.h"
#include "corvanel/milkrecording/frmAM_Control.h"
#include "corvanel/milkrecording/frmConfig_Carga_Prod.h"
#include "corvanel/milkrecording/importacion_laboratorio.h"
#include "corvanel/model/objeto_datos.h"

using Medidas_Twips::Etiqueta;
using Medidas_Twips::Height;
using Medidas_Twips::Left;
using Medidas_Twips::Top;
using Medidas_Twips::Width;
using Medidas_Twips::setHeight;
using Medidas_Twips::setLeft;
using Medidas_Twips::setTop;
using Medidas_Twips::setWidth;

namespace {

// Settings section for the window's placement. Each stored key is a prefix joined to kNombre, as
// in "Alto_frmCarga_Produccion", so changing either text makes the window lose the placement users
// already have stored.
const QString kPosiciones = QStringLiteral("Posiciones Pantallas");
const QString kNombre = QStringLiteral("frmCarga_Produccion");

// Indexed by group: box j belongs to group j / 3, so boxes 0-2 are milk, 3-5 fat, 6-8 protein,
// 9-11 lactose and 12-14 somatic cells. The texts are UTF-8 bytes and must go through
// QString::fromUtf8 for the accents to survive.
const char* const kTitulos[5] = {"Leche", "Grasa", "Proteínas", "Lactosa", "Celulas Somáticas"};
const char* const kTitulos_Cortos[5] = {"Lech.", "Gras.", "Prot.", "Lact.", "Cel. Som."};

// Twips in one screen pixel, which lets a limit given in pixels be compared with heights kept in
// twips.
double Twips_Pixel_Y() { return platform::PixelsToTwipsY(1); }

}  // namespace

// Builds the header and the controls but reads no herd data; that waits for Form_Load, run from
// the first showEvent. The header is created here because it holds the editing flag that the rest
// of the window asks for.
frmCarga_Produccion::frmCarga_Produccion(bool editando, QWidget* parent) : QDialog(parent) {
  setObjectName(kNombre);
  setWindowTitle(QStringLiteral("CARGA PRODUCCIÓN"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::WindowMinimizeButtonHint);
  encabezado_ = std::make_unique<frmAM_Control>(this);
  encabezado_->Editando = editando;
  Crear_Controles();
}

// Defaulted here, where frmAM_Control and frmCarga_Eventos are complete types, as the owning
// pointers need in order to destroy them.
frmCarga_Produccion::~frmCarga_Produccion() = default;

// The mode is kept in the header alone, so the two windows cannot disagree on it. Without a header
// the answer is false.
bool frmCarga_Produccion::Editando() const { return encabezado_ && encabezado_->Editando; }

// Creates the controls at their designed places, in twips. Widths and positions are provisional:
// Distribuir_Columnas moves and resizes most of them once the farm's analyses and the entry mode
// are known.
void frmCarga_Produccion::Crear_Controles() {
  // The full height counts 400 twips more than the widget's own height. Ubicar_Ventana subtracts
  // the same 400 and Guardar_Posicion adds it back, so the three must change together.
  resize(platform::TwipsToPixelsX(9000), platform::TwipsToPixelsY(7600 - 400));
  Frame_Titulo = Medidas_Twips::Control<QFrame>(this, QStringLiteral("Frame_Titulo"), 120, 0, 8500, 700);
  Frame_Titulo->setFrameShape(QFrame::NoFrame);
  QFont negrita(QStringLiteral("MS Sans Serif"), 8);
  negrita.setBold(true);
  QFont chica(QStringLiteral("Small Fonts"), 7);
  for (int k = 0; k < 5; ++k) {
    lblTitulo[k] = Etiqueta(Frame_Titulo, QStringLiteral("lblTitulo"), QString::fromUtf8(kTitulos[k]), 720, 60, 1000, 255);
    lblTitulo[k]->setProperty("Index", k);
    lblTitulo[k]->setFont(negrita);
    lblTitulo[k]->setAlignment(Qt::AlignCenter);
    lblTitulo[k]->setAutoFillBackground(true);
    // Milk is shown from the start; Distribuir_Columnas shows the title of each further group that
    // gets a column.
    lblTitulo[k]->setVisible(k == 0);
  }
  QPalette blanco = lblTitulo[0]->palette();
  blanco.setColor(QPalette::Window, Qt::white);
  lblTitulo[0]->setPalette(blanco);
  // The remainder j % 3 is the milking within the group. Box 7, for example, gives 7 % 3 = 1 and
  // so "2º", in group 7 / 3 = 2, the proteins.
  for (int j = 0; j < 15; ++j) {
    lblEtiqueta[j] = Etiqueta(Frame_Titulo, QStringLiteral("lblEtiqueta"), QString::fromUtf8(j % 3 == 0 ? "1º" : j % 3 == 1 ? "2º" : "3º"),
                              0, 360, 300, 255);
    lblEtiqueta[j]->setProperty("Index", j);
    QFont f = chica;
    f.setBold(true);
    lblEtiqueta[j]->setFont(f);
    lblEtiqueta[j]->hide();
  }
  lblEtiqueta_RP = Etiqueta(Frame_Titulo, QStringLiteral("lblEtiqueta_RP"), QStringLiteral("RP"), 330, 360, 500, 255);
  lblEtiqueta_RP->setFont(negrita);
  lblOrdene = Etiqueta(Frame_Titulo, QStringLiteral("lblOrdene"), QStringLiteral("(Ordeñe)"), 0, 360, 700, 255);
  lblOrdene->setFont(chica);
  lblOrdene->hide();
  cmdControl = Medidas_Twips::Boton(Frame_Titulo, QStringLiteral("cmdControl"), QStringLiteral("C&ontrol"), 0, 30, 1000, 300);

  Frame_Animales = Medidas_Twips::Control<QFrame>(this, QStringLiteral("Frame_Animales"), 120, 645, 8500, 5000);
  Frame_Animales->setFrameShape(QFrame::StyledPanel);
  Contenedor_Animales = Medidas_Twips::Control<QWidget>(Frame_Animales, QStringLiteral("Contenedor_Animales"), 45, 45, 8000, 4900);
  Scroll = new QScrollBar(Qt::Vertical, Frame_Animales);
  Scroll->setObjectName(QStringLiteral("Scroll"));
  Medidas_Twips::Ubicar(Scroll, 8100, 90, 255, 4800);
  Scroll->setMinimum(0);

  picAbajo = Medidas_Twips::Control<QWidget>(this, QStringLiteral("picAbajo"), 0, 6000, 9000, 1005);
  cmdConfiguracion = Medidas_Twips::Boton(picAbajo, QStringLiteral("cmdConfiguracion"), QStringLiteral("Con&figuración..."),
                                          450, 250, 1500, 420);
  lblTitulo_Fecha_Control = Etiqueta(picAbajo, QStringLiteral("lblTitulo_Fecha_Control"), QStringLiteral("Fecha Control:"),
                                     3000, 150, 1400, 255);
  lblTitulo_Fecha_Control->setAlignment(Qt::AlignCenter);
  lblTitulo_Fecha_Control->setFont(negrita);
  lblFecha_Control = Etiqueta(picAbajo, QStringLiteral("lblFecha_Control"), QStringLiteral("XX/XX/XX"), 3000, 450, 1400, 300);
  lblFecha_Control->setAlignment(Qt::AlignCenter);
  QFont fecha(QStringLiteral("MS Sans Serif"), 10);
  fecha.setBold(true);
  lblFecha_Control->setFont(fecha);
  cmdCerrar = Medidas_Twips::Boton(picAbajo, QStringLiteral("cmdCerrar"), QStringLiteral("Salir"), 6000, 150, 1065, 700);
  cmdCerrar->setToolTipText(QStringLiteral("Salir de Carga"));
  cmdCerrar->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));

  caja = new Corvanelo::CommonDialogEx(this);
  caja->setObjectName(QStringLiteral("caja"));

  tmrResize = new QTimer(this);
  tmrResize->setInterval(100);
  Timer_Enfocar = new QTimer(this);
  Timer_Enfocar->setInterval(1);
  Timer_Demora = new QTimer(this);
  Timer_Demora->setInterval(1);
  connect(tmrResize, &QTimer::timeout, this, &frmCarga_Produccion::tmrResize_Timer);
  connect(Timer_Enfocar, &QTimer::timeout, this, &frmCarga_Produccion::Timer_Enfocar_Timer);
  // Works as a single shot: the timer stops itself and clears the count of focus movements, so the
  // count covers one short burst and not the whole session.
  connect(Timer_Demora, &QTimer::timeout, this, [this] {
    Timer_Demora->stop();
    Movimientos_Foco = 0;
  });

  using B = Corvanelo::CommandButton;
  // Tells a mouse press on the button from the direct call Form_Load makes for a new test day.
  // cmdControl_Click reads the flag to know whether there is an earlier date to compare with.
  connect(cmdControl, &B::MouseDown, this, [this] { Presionando_Control = true; });
  connect(cmdControl, &B::MouseUp, this, [this] { Presionando_Control = false; });
  connect(cmdControl, &B::Click, this, &frmCarga_Produccion::cmdControl_Click);
  connect(cmdConfiguracion, &B::Click, this, &frmCarga_Produccion::cmdConfiguracion_Click);
  connect(cmdCerrar, &B::Click, this, &frmCarga_Produccion::cmdCerrar_Click);
  connect(Scroll, &QScrollBar::valueChanged, this, [this] { Scroll_Change(); });

  Crear_Linea(0);
  Columna_Visible.fill(false);
  Etiqueta_Visible.fill(false);
}

// ---- Settings.

void frmCarga_Produccion::Leer_Configuracion() {
  // Copies the stored settings into the window's members. Later code works on these copies, which
  // is how a laboratory import can change the mode without altering the stored setting.
  const Config_Carga_Produccion::Configuracion valores = Config_Carga_Produccion::Leer_Configuracion();
  Modo_Carga_Cel_Som = valores.Modo_Carga_Cel_Som;
  Color_Columna = valores.Color_Columna;
  Permitir_Cargar_Eventos = valores.Permitir_Cargar_Eventos;
}

// Brings the sheet, colours and widths into line with the current settings. It expects
// Modo_Cel_Som_Anterior to hold the mode the cells are written in now, since the conversion goes
// from that mode to Modo_Carga_Cel_Som. Callers that change the mode must set it first.
void frmCarga_Produccion::Aplicar_Configuracion() {
  namespace Config = Config_Carga_Produccion;
  // The somatic-cell cells follow a change of entry mode, scrolled-out rows
  // too; past the opening the sheet is laid out again for the new width.
  const bool usa_cel_som = Hay_Cel_Som || CL_Rutinas::Campo_Booleano(Rs_Tambos.Value(QStringLiteral("Analisis_Cel_Som_SiNo")));
  if (Config::Hay_Cambio_Modo(usa_cel_som, Modo_Cel_Som_Anterior, Modo_Carga_Cel_Som)) {
    // Converted before the layout, because Distribuir_Columnas takes the box lengths from the
    // texts in the sheet and would otherwise measure those of the former mode.
    Hoja.Convertir_Cel_Som(Modo_Cel_Som_Anterior, Modo_Carga_Cel_Som);
    if (!Recién_Cargado) {
      // Distribuir_Columnas ends by setting this member to 0, so the value is kept and put back
      // around the call.
      const qint16 anterior = Modo_Cel_Som_Anterior;
      Distribuir_Columnas();
      Modo_Cel_Som_Anterior = anterior;
      Armar_Lineas();
    }
    // The three somatic-cell boxes get the length of the new mode on every screen line. The length
    // is worked out over the whole sheet, so scrolled-out texts count too.
    for (int j = 12; j < 15; ++j) {
      const int largo = Largo_Columna(j);
      for (Linea_Pantalla& l : Lineas) l.txtIng[j]->setMaxLength(largo);
    }
    Mostrar_Filas();
  }

  // Without a colour set for Color_Columna, titles and boxes keep the colours they have.
  if (const std::optional<Config::Colores_Columnas> colores = Config::Colores_De(Color_Columna)) {
    const controls::OleColor grupo[4] = {colores->Grasa, colores->Proteinas, colores->Lactosa, colores->Cel_Som};
    // Milk, group 0, has no configured colour, so the array starts at fat and the index is shifted
    // by one.
    for (int k = 1; k < 5; ++k) {
      QPalette p = lblTitulo[k]->palette();
      p.setColor(QPalette::Window, controls::ToQColor(grupo[k - 1], p));
      lblTitulo[k]->setPalette(p);
    }
    for (Linea_Pantalla& l : Lineas) {
      for (int j = 3; j < 15; ++j) {
        QPalette p = l.txtIng[j]->palette();
        // Box 7 gives 7 / 3 - 1 = 1, the protein colour. The loop starts at 3 because the milk
        // boxes would give -1.
        p.setColor(QPalette::Base, controls::ToQColor(grupo[j / 3 - 1], p));
        l.txtIng[j]->setPalette(p);
      }
    }
  }

  for (Linea_Pantalla& l : Lineas) l.cmdCargar_Eventos->setVisible(Permitir_Cargar_Eventos);
  if (Lineas.empty()) return;
  const QLineEdit* ultima = Lineas[0].txtIng[static_cast<size_t>(std::clamp(Ultima_Columna, 0, 14))];
  // The line ends after the events button when it is shown, otherwise just past the last used box.
  // With two milk boxes of 500 twips the last one ends at 1610, so without the button the line is
  // 1750 wide, before rounding to pixels.
  const double ancho = Permitir_Cargar_Eventos ? Left(Lineas[0].cmdCargar_Eventos) + 345 : Left(ultima) + Width(ultima) + 140;
  for (Linea_Pantalla& l : Lineas) setWidth(l.Linea, ancho);
  setWidth(Contenedor_Animales, ancho);
  setLeft(Scroll, ancho + (Permitir_Cargar_Eventos ? 200 : 300));
}

// ---- Opening.

void frmCarga_Produccion::Form_Load() {
  // The load runs once, whether code calls it directly or the first showEvent does.
  if (cargado_) return;
  cargado_ = true;
  Recién_Cargado = true;
  RP_En_Revision = -1;
  // The test days before the header: only one added by this opening is
  // taken away again below.
  const auto controles = [] {
    return Base_Datos
        .Scalar(QStringLiteral("SELECT COUNT(*) FROM Controles WHERE N_Entidad = ? AND N_Productor = ? AND N_Tambo = ?"),
                {N_Entidad_Corriente, N_Productor_Corriente, N_Tambo_Corriente})
        .toLongLong();
  };
  const qint64 controlesAntes = controles();
  // For a new test day the header comes first, modally, because the sheet needs a test day to
  // belong to. If Descargar is set when it returns, nothing is loaded and Form_Activate closes the
  // window.
  if (!Editando()) cmdControl_Click();
  if (Descargar) return;

  Vista_Listado_Animales = 2;
  CL_Rutinas::Armar_Listado_Animales();
  Produccion.Editando = Editando();
  // A failed load is reported and then treated as an empty sheet, so it ends the opening along the
  // same path as a herd without animals in milk.
  try {
    Cantidad_Filas_Iniciales = Produccion.Llenar_Hoja();
  } catch (const vb::RuntimeError& error) {
    vb::MsgBox(error.Description(), vb::vbExclamation);
    Cantidad_Filas_Iniciales = 0;
  }
  if (Cantidad_Filas_Iniciales == 0) {
    vb::MsgBox(QStringLiteral("No hay animales en lactancia"), vb::vbExclamation);
    // The window is still being shown, so it is not closed here. The flag makes Form_Activate
    // close it, and closeEvent then skips the storing.
    Descargar = true;
    // A test day added by this opening does not stay without production.
    if (!Editando()) {
      try {
        // The count must have grown during this opening and a row must be current; otherwise the
        // deletion could take a test day that was there before.
        if (controles() > controlesAntes && !Rs_Controles.Eof() && !Rs_Controles.Bof()) Rs_Controles.Delete();
      } catch (const vb::RuntimeError& error) {
        vb::MsgBox(error.Description(), vb::vbExclamation);
      }
    }
    return;
  }
  Ubicar_Ventana();
  Leer_Configuracion();
  Distribuir_Columnas();
  Armar_Lineas();
  if (Editando() && Hay_Produccion_Control) {
    lblFecha_Control->setText(vb::CStr(Produccion_Control::Fecha_Control()));
    Produccion.Cargar_Produccion_Control(Cantidad_Filas_Iniciales);
  } else {
    // Without stored production to load, the rows after the listed animals are marked as open for
    // an RP.
    for (int r = Cantidad_Filas_Iniciales; r < Hoja.Cantidad_Filas(); ++r) Hoja.Fijar_RP_Abierto(r, true);
  }
  // Covers the cases the branch above leaves out, so the date is shown however the window was
  // opened.
  if (!Editando() || !Hay_Produccion_Control) lblFecha_Control->setText(vb::CStr(Produccion_Control::Fecha_Control()));
  // The scroll value is the first visible row. With 40 rows and Ultima_Linea at 24, 25 lines fit
  // and the maximum is 40 - 24 - 1 = 15, which puts rows 15 to 39 on screen. A sheet that fits
  // gives 0 and the bar is hidden.
  Scroll->setMaximum(std::max(0, Hoja.Cantidad_Filas() - Ultima_Linea - 1));
  Scroll->setVisible(Ultima_Linea + 1 < Hoja.Cantidad_Filas());
  Aplicar_Configuracion();
  // The columns were measured before the stored production was loaded and converted, so a longer
  // figure may have arrived since.
  Ajustar_Columnas_A_Hoja();
  Mostrar_Filas();
  // The cells are now in the current mode. Recording it keeps the next Aplicar_Configuracion from
  // taking them for cells of another mode.
  Modo_Cel_Som_Anterior = Modo_Carga_Cel_Som;
}

// Identifies the farm in the saved placement. A number that cannot be read gives an empty part
// instead of an error, so the text can still be built and compared.
QString frmCarga_Produccion::Texto_Tambo() const {
  auto numero = [](dao::Recordset& rs, const QString& campo, const QString& formato) {
    try {
      return vb::Format(rs.Value(campo), formato);
    } catch (...) {
      return QString();
    }
  };
  return numero(Rs_Entidades, QStringLiteral("N_Entidad"), Formato_Entidad) + QStringLiteral(" - ") +
         numero(Rs_Productores, QStringLiteral("N_Productor"), Formato_Productor) + QStringLiteral(" - ") +
         numero(Rs_Tambos, QStringLiteral("N_Tambo"), Formato_Tambo);
}

// Width and height as in "1920x1080", compared with the stored text to decide whether a saved
// placement still suits the screen. Empty when there is no screen.
QString frmCarga_Produccion::Texto_Resolucion() {
  const QScreen* pantalla = QGuiApplication::primaryScreen();
  if (!pantalla) return {};
  return QString::number(pantalla->geometry().width()) + QLatin1Char('x') + QString::number(pantalla->geometry().height());
}

// Restores the saved placement when both the resolution and the farm match those it was saved
// with; otherwise the window takes its default height and is centred in the available area.
void frmCarga_Produccion::Ubicar_Ventana() {
  const QScreen* pantalla = QGuiApplication::primaryScreen();
  const QRect area = pantalla ? pantalla->availableGeometry() : QRect(0, 0, 1024, 768);
  const double alto_pantalla = platform::PixelsToTwipsY(area.height());
  // Up to 30 rows the designed 7600 twips are used; a longer list takes the screen's available
  // height less 1200.
  const double defecto = Cantidad_Filas_Iniciales <= 30 ? 7600 : alto_pantalla - 1200;
  double alto = static_cast<double>(vb::GetSettingLong(kPosiciones, QStringLiteral("Alto_") + kNombre, static_cast<long>(defecto)));
  // A stored height under 220 pixels is raised to that minimum, the same one tmrResize_Timer
  // enforces.
  if (alto < 220 * Twips_Pixel_Y()) alto = 220 * Twips_Pixel_Y();
  const bool guardada = vb::GetSetting(kPosiciones, QStringLiteral("Resolucion_") + kNombre) == Texto_Resolucion() &&
                        vb::GetSetting(kPosiciones, QStringLiteral("Tambo_") + kNombre) == Texto_Tambo();
  if (!guardada) alto = defecto;
  resize(width(), std::max(1, platform::TwipsToPixelsY(alto - 400)));
  int x = area.x() + (area.width() - width()) / 2;
  int y = area.y() + (area.height() - height()) / 2;
  if (guardada) {
    // Positions are stored in twips, so the centred pixel values are converted to serve as
    // defaults and the result is converted back below.
    x = static_cast<int>(vb::GetSettingLong(kPosiciones, QStringLiteral("X_") + kNombre, platform::PixelsToTwipsX(x))) ;
    y = static_cast<int>(vb::GetSettingLong(kPosiciones, QStringLiteral("Y_") + kNombre, platform::PixelsToTwipsY(y)));
    x = platform::TwipsToPixelsX(x);
    y = platform::TwipsToPixelsY(y);
  }
  move(x, y);
}

// Saves the position with the resolution and farm it belongs to. A resize passes false and leaves
// the stored height alone; the height is written when the window unloads.
void frmCarga_Produccion::Guardar_Posicion(bool alto) {
  if (alto)
    vb::SaveSetting(kPosiciones, QStringLiteral("Alto_") + kNombre,
                    QString::number(platform::PixelsToTwipsY(height()) + 400));
  vb::SaveSetting(kPosiciones, QStringLiteral("Y_") + kNombre, QString::number(platform::PixelsToTwipsY(y())));
  vb::SaveSetting(kPosiciones, QStringLiteral("X_") + kNombre, QString::number(platform::PixelsToTwipsX(x())));
  vb::SaveSetting(kPosiciones, QStringLiteral("Resolucion_") + kNombre, Texto_Resolucion());
  vb::SaveSetting(kPosiciones, QStringLiteral("Tambo_") + kNombre, Texto_Tambo());
}

// ---- Column layout.

void frmCarga_Produccion::Distribuir_Columnas() {
  // When editing, a group with any stored first figure other than -1 keeps its columns even if the
  // farm's settings no longer ask for that analysis, so stored results stay visible.
  if (Editando() && !Rs_Produccion_Control.IsNothing() && Rs_Produccion_Control.RecordCount() > 0) {
    auto hay = [](const char* campo) {
      Rs_Produccion_Control.FindFirst(QString::fromLatin1(campo) + QStringLiteral(" <> ?"), {-1});
      return !Rs_Produccion_Control.NoMatch();
    };
    Hay_Grasa = hay("Grasa1");
    Hay_Proteinas = hay("Proteina1");
    Hay_Lactosa = hay("Lactosa1");
    Hay_Cel_Som = hay("Cel_Som1");
  }
  std::array<double, 15> ancho{};
  // Designed left edges. Box 0 keeps its 630; each further visible box is placed again below,
  // against the visible box before it.
  std::array<double, 15> izquierda{630, 1080, 1560, 2040, 2520, 3000, 3480, 3960, 4440, 4920, 5400, 5880, 6360, 7080, 7800};
  // Each box takes the characters its field holds, or more when the sheet
  // already holds a longer figure (a laboratory count, a stored value), and
  // is wide enough to show them all: the designed width or wider.
  std::array<int, 15>& largo = largo_dispuesto_;
  for (int j = 0; j < 15; ++j) {
    largo[j] = Largo_Columna(j);
    const double diseno = j >= 12 ? Config_Carga_Produccion::Ancho_Celda_Cel_Som(Modo_Carga_Cel_Som) : 500;
    ancho[j] = std::max(diseno, Medidas_Twips::Ancho_Para_Digitos(Lineas[0].txtIng[j], largo[j]));
  }

  // The number of milkings is held between 1 and 3, since each group has three boxes and indices
  // such as g.caja + n - 1 must stay inside it.
  const qint32 n = std::clamp(CL_Rutinas::Campo_Long(Rs_Tambos.Value(QStringLiteral("N_Ordenes"))), 1, 3);
  Columna_Visible.fill(false);
  Etiqueta_Visible.fill(false);
  for (int j = 0; j < n; ++j) Columna_Visible[j] = Etiqueta_Visible[j] = true;
  Ultima_Columna = n - 1;
  struct Grupo {
    int caja;
    bool hay;
    const char* analisis;
    const char* muestra;
  };
  const Grupo grupos[4] = {{3, Hay_Grasa, "Analisis_Grasa_SiNo", "Tipo_Muestra_Grasa"},
                           {6, Hay_Proteinas, "Analisis_Prot_SiNo", "Tipo_Muestra_Proteinas"},
                           {9, Hay_Lactosa, "Analisis_Lact_SiNo", "Tipo_Muestra_Lactosa"},
                           {12, Hay_Cel_Som, "Analisis_Cel_Som_SiNo", "Tipo_Muestra_Cel_Som"}};
  for (const Grupo& g : grupos) {
    if (!g.hay && !CL_Rutinas::Campo_Booleano(Rs_Tambos.Value(QString::fromLatin1(g.analisis)))) continue;
    const qint16 tipo = static_cast<qint16>(CL_Rutinas::Campo_Long(Rs_Tambos.Value(QString::fromLatin1(g.muestra))));
    lblTitulo[g.caja / 3]->setToolTip(QStringLiteral("Tipo de análisis: ") + CL_Funciones::Nombre_Tipo_Muestra(tipo));
    // Type 2 gives one box per milking and any other type a single box for the day. With two
    // milkings, proteins of type 2 show boxes 6 and 7 and leave Ultima_Columna at 7. The groups
    // run from left to right, so the last one shown decides Ultima_Columna.
    if (tipo == 2) {
      for (int j = g.caja; j < g.caja + n; ++j) Columna_Visible[j] = Etiqueta_Visible[j] = true;
      Ultima_Columna = g.caja + n - 1;
    } else {
      Columna_Visible[g.caja] = true;
      Ultima_Columna = g.caja;
    }
  }

  // Each title starts whole and bold; a group too narrow for even its short
  // title in the plain font widens its boxes until it holds it.
  QFont negrita(QStringLiteral("MS Sans Serif"), 8);
  negrita.setBold(true);
  const QFont llana(QStringLiteral("times new roman"), 8);
  for (int k = 0; k < 5; ++k) {
    lblTitulo[k]->setText(QString::fromUtf8(kTitulos[k]));
    lblTitulo[k]->setFont(negrita);
    const int primera = k == 0 ? 0 : 3 * k;
    std::vector<int> cajas;
    for (int j = primera; j < primera + 3; ++j)
      if (Columna_Visible[j]) cajas.push_back(j);
    if (cajas.empty()) continue;
    // Neighbouring boxes overlap by 20 twips to share a border, so three boxes of 500 span 1500 -
    // 40 = 1460.
    double tramo = -20.0 * static_cast<double>(cajas.size() - 1);
    for (int j : cajas) tramo += ancho[j];
    const double necesario = platform::PixelsToTwipsX(
        QFontMetrics(llana).horizontalAdvance(QString::fromUtf8(kTitulos_Cortos[k])) + 6);
    // The missing width is shared equally among the visible boxes of the group.
    if (tramo < necesario)
      for (int j : cajas) ancho[j] += (necesario - tramo) / static_cast<double>(cajas.size());
  }

  // Boxes and titles, from box 0 on; the titles sit over the boxes' line
  // (the container starts 45 twips into the frame, both frames at 120).
  const double desplazamiento = 45;
  // p is the last visible box placed and t the group of the last title placed. Both start at 0,
  // which is safe to build on because n is at least 1 and box 0 is therefore visible.
  int p = 0;
  int t = 0;
  setLeft(lblTitulo[0], izquierda[0] + desplazamiento);
  for (int j = 1; j < 15; ++j) {
    if (!Columna_Visible[j]) continue;
    // With boxes of 500 twips, box 1 starts at 630 + 500 - 20 = 1110. Hidden boxes are skipped, so
    // the next visible group closes up against the previous one.
    izquierda[j] = izquierda[p] + ancho[p] - 20;
    // A group's first box is visible whenever the group is, so reaching it marks a new group. The
    // previous title can now be stretched to the end of its last box, and the new title starts
    // there with the same overlap.
    if (j % 3 == 0) {
      const int k = j / 3;
      lblTitulo[k]->show();
      setWidth(lblTitulo[t], izquierda[p] + ancho[p] - izquierda[3 * t]);
      setLeft(lblTitulo[k], Left(lblTitulo[t]) + Width(lblTitulo[t]) - 20);
      t = k;
    }
    p = j;
  }
  for (int j = 0; j < 15; ++j) {
    lblEtiqueta[j]->setVisible(Etiqueta_Visible[j] && n > 1);
    if (Etiqueta_Visible[j] && n > 1)
      setLeft(lblEtiqueta[j], izquierda[j] + ancho[j] / 2 - Width(lblEtiqueta[j]) / 2 + 90 + desplazamiento);
  }
  // The last title has no following group to close it in the loop, so its width is set here.
  setWidth(lblTitulo[t], izquierda[p] + ancho[p] - izquierda[3 * t]);
  setLeft(lblOrdene, Left(lblTitulo[t]) + Width(lblTitulo[t]) + 90);
  lblOrdene->setVisible(n > 1);
  setLeft(cmdControl, Left(lblOrdene) - 30);

  for (int j = 0; j < 15; ++j) {
    QLineEdit* caja = Lineas[0].txtIng[j];
    Medidas_Twips::Ubicar(caja, izquierda[j], 15, ancho[j], 285);
    caja->setMaxLength(largo[j]);
  }
  const double eventos = izquierda[p] + ancho[p] + 50;
  setLeft(Lineas[0].cmdCargar_Eventos, eventos);
  setWidth(Lineas[0].Linea, eventos + 345);
  setWidth(Contenedor_Animales, Width(Lineas[0].Linea) + 150);
  setLeft(Scroll, Width(Contenedor_Animales) + 45);

  // Titles that do not fit lose their bold, then take their short form.
  for (int k = 0; k < 5; ++k) {
    // Asks about visibility relative to this window, since isVisible would also be false while the
    // window itself is not on screen yet.
    if (!lblTitulo[k]->isVisibleTo(this)) continue;
    const int cx = QFontMetrics(lblTitulo[k]->font()).horizontalAdvance(lblTitulo[k]->text());
    // Tried in order: the full title in bold, the full title in the plain font, the short title.
    // The widening above made sure the last of them has room.
    if (lblTitulo[k]->width() < cx) {
      lblTitulo[k]->setFont(llana);
      if (lblTitulo[k]->width() < QFontMetrics(llana).horizontalAdvance(lblTitulo[k]->text()))
        lblTitulo[k]->setText(QString::fromUtf8(kTitulos_Cortos[k]));
    }
  }

  setWidth(Frame_Animales, Width(Contenedor_Animales) + 330);
  // The heading strip also holds the Control button past the last title.
  setWidth(Frame_Titulo, std::max(Width(Frame_Animales), Left(cmdControl) + Width(cmdControl) + 60));
  // The date's title sits in the middle: the Configuración button keeps its
  // gap to its left, and the window's margin beyond.
  const double ancho_ventana = std::max({Width(cmdCerrar) + Width(lblTitulo_Fecha_Control) + 1515 + 500,
                                         Width(lblTitulo_Fecha_Control) + 2 * (Width(cmdConfiguracion) + 150 + 120),
                                         Width(Frame_Animales) + 240,
                                         2 * Width(Frame_Titulo) - Width(Frame_Animales) + 120});
  // Kept so that tmrResize_Timer can set the same width again after a resize; 0 there means that
  // no layout has been made.
  Ancho_Ventana = ancho_ventana;
  setFixedWidth(platform::TwipsToPixelsX(ancho_ventana));
  setWidth(picAbajo, ancho_ventana);
  setLeft(lblTitulo_Fecha_Control, (ancho_ventana - Width(lblTitulo_Fecha_Control)) / 2);
  setLeft(lblFecha_Control, Left(lblTitulo_Fecha_Control) + (Width(lblTitulo_Fecha_Control) - Width(lblFecha_Control)) / 2);
  setLeft(cmdConfiguracion, std::min(450.0, Left(lblTitulo_Fecha_Control) - Width(cmdConfiguracion) - 150));
  setLeft(Frame_Animales, (ancho_ventana - Width(Frame_Animales)) / 2);
  setLeft(Frame_Titulo, Left(Frame_Animales));
  setLeft(cmdCerrar, std::max(Left(lblTitulo_Fecha_Control) + Width(lblTitulo_Fecha_Control) + 150, ancho_ventana - 1515));
  // Marks the cells as counts, mode 0, which is how the opening's first Aplicar_Configuracion must
  // take the loaded figures. Callers laying out a sheet already in use save the previous value and
  // restore it.
  Modo_Cel_Som_Anterior = 0;
}

// Longest text the boxes of column j must take: the field's usual length, or more if some row of
// the sheet holds a longer one. Box j is column j + 1 of the sheet, so a five-character text in
// sheet column 1 raises box 0 from 4 to 5.
int frmCarga_Produccion::Largo_Columna(int j) const {
  int largo = j >= 12 ? Config_Carga_Produccion::Largo_Celda_Cel_Som(Modo_Carga_Cel_Som) : 4;
  for (int r = 0; r < Hoja.Cantidad_Filas(); ++r) largo = std::max(largo, static_cast<int>(Hoja.Celda(j + 1, r).size()));
  return largo;
}

// Lays the columns out again when some text has outgrown the length they were last laid out for.
// Columns that still fit are left alone, which avoids rebuilding the lines; shorter texts do not
// narrow them.
void frmCarga_Produccion::Ajustar_Columnas_A_Hoja() {
  bool cabe = true;
  for (int j = 0; j < 15; ++j) cabe = cabe && Largo_Columna(j) <= largo_dispuesto_[j];
  if (cabe) return;
  const qint16 anterior = Modo_Cel_Som_Anterior;
  Distribuir_Columnas();
  Modo_Cel_Som_Anterior = anterior;
  Armar_Lineas();
  Aplicar_Configuracion();
  Mostrar_Filas();
}

// ---- Buttons.

void frmCarga_Produccion::cmdControl_Click() {
  Pantalla::Fijar_Puntero(Qt::WaitCursor);
  // A new test day being opened has no earlier date to read, so the comparison is left out then.
  const bool comparar = Editando() || Presionando_Control;
  vb::Date anterior;
  if (comparar) anterior = Produccion_Control::Fecha_Control();
  Pantalla::Fijar_Puntero(Qt::ArrowCursor);
  encabezado_->Mostrar();
  if (comparar && !Rs_Controles.IsNothing() && !Rs_Controles.Eof() && !Rs_Controles.Bof()) {
    const vb::Date nueva = Produccion_Control::Fecha_Control();
    // The loaded sheet is made to follow the test day when its date was changed in the header.
    if (nueva != anterior) Produccion.Seguir_Fecha_Control(nueva);
    lblFecha_Control->setText(vb::CStr(nueva));
  }
  Pantalla::Fijar_Puntero(Qt::ArrowCursor);
  // During the opening there are no settings, columns or cells ready yet; Form_Load takes care of
  // them afterwards.
  if (!Recién_Cargado) {
    Aplicar_Configuracion();
    Timer_Enfocar->start();
  }
}

void frmCarga_Produccion::cmdConfiguracion_Click() {
  Pantalla::Fijar_Puntero(Qt::WaitCursor);
  // The sheet's cells are in the mode of before; kept here, since the
  // window's deactivation may be seen only once the settings changed.
  const qint16 anterior = Modo_Carga_Cel_Som;
  {
    frmConfig_Carga_Prod configuracion(Modo_Carga_Cel_Som, Color_Columna, Permitir_Cargar_Eventos, this);
    Pantalla::Fijar_Puntero(Qt::ArrowCursor);
    configuracion.exec();
  }
  // Set after the dialog closes, because a deactivation handled meanwhile overwrites this member,
  // possibly with the new mode. Without it the conversion could find nothing to change.
  Modo_Cel_Som_Anterior = anterior;
  Pantalla::Fijar_Puntero(Qt::ArrowCursor);
  Aplicar_Configuracion();
  Timer_Enfocar->start();
}

void frmCarga_Produccion::cmdCerrar_Click() {
  // Done before the closing is tried, so it also takes place when the closing is then refused or
  // cancelled.
  if (ObjetoDatoGlobal) ObjetoDatoGlobal->InvalidarTambo(N_Entidad_Corriente, N_Productor_Corriente, N_Tambo_Corriente);
  Cerrar_Ventana();
}

void frmCarga_Produccion::cmdCargar_Eventos_Click(int linea) {
  Pantalla::Fijar_Puntero(Qt::WaitCursor);
  // Created at the first use and kept for the next ones; Descargar_Ventana releases it.
  if (!eventos_) eventos_ = std::make_unique<frmCarga_Eventos>(false, true, this);
  controls::SetStoredText(eventos_->RP, Lineas[static_cast<size_t>(linea)].txtRP->text());
  // Stays set until Timer_Enfocar_Timer runs, which is after the events window has closed and
  // control is back in the event loop.
  Cargando_Eventos = true;
  Pantalla::Fijar_Puntero(Qt::ArrowCursor);
  eventos_->setWindowModality(Qt::ApplicationModal);
  eventos_->exec();
  // Tells Descargar_Ventana that there is an events window, with its recordsets, to release.
  Eventos_Abiertos = true;
  Pantalla::Fijar_Puntero(Qt::ArrowCursor);
  Aplicar_Configuracion();
  Timer_Enfocar->start();
}

void frmCarga_Produccion::Cerrar_Ventana() {
  Pantalla::Fijar_Puntero(Qt::WaitCursor);
  const int rechazados = RP_Rechazados;
  // Lets pending events run before closing, among them the check of an RP box that just lost the
  // focus. That check can raise RP_Rechazados, which is why the count was copied beforehand.
  QCoreApplication::processEvents();
  // An RP refused meanwhile, as its box was left for the button, ends the
  // closing.
  if (RP_Rechazados == rechazados) close();
  Pantalla::Fijar_Puntero(Qt::ArrowCursor);
}

// ---- Activation, resizing, keys.

void frmCarga_Produccion::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Loaded while the window is being shown, so its size and columns are set before the user works
  // in it.
  if (!cargado_) Form_Load();
  // Queued: it runs after whatever the user does next has started, as work
  // the user did not start (dao::UnaskedWork).
  if (Recién_Cargado)
    QTimer::singleShot(0, this, [this] {
      // The guard object lives until the end of this function, so everything Form_Activate does
      // counts as work the user did not ask for.
      const dao::UnaskedWork sin_pedir;
      Form_Activate();
    });
}

// The first activation ends the opening and puts the focus on the first cell. Later ones apply the
// settings again and return to the current cell through the timer.
void frmCarga_Produccion::Form_Activate() {
  if (Recién_Cargado) {
    Recién_Cargado = false;
    if (!Descargar && !Lineas.empty()) {
      Fila_Actual = 0;
      Columna_Actual = 0;
      Lineas[0].txtIng[0]->setFocus();
    }
  } else {
    Aplicar_Configuracion();
    Timer_Enfocar->start();
  }
  // An opening that was given up closes here, once the window has been shown. closeEvent accepts
  // it without storing anything.
  if (Descargar) Cerrar_Ventana();
  Pantalla::Fijar_Puntero(Qt::ArrowCursor);
}

bool frmCarga_Produccion::event(QEvent* e) {
  // Notes the mode the cells are in as the window loses activation, so a change of mode made in
  // another window is noticed by the next Aplicar_Configuracion.
  if (e->type() == QEvent::WindowDeactivate) Modo_Cel_Som_Anterior = Modo_Carga_Cel_Som;
  return QDialog::event(e);
}

void frmCarga_Produccion::Timer_Enfocar_Timer() {
  Cargando_Eventos = false;
  // The timer would repeat every millisecond; stopping it makes each start move the focus once.
  Timer_Enfocar->stop();
  Enfocar_Celda();
}

void frmCarga_Produccion::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // Sizes set by code during the opening, or while it is being given up, must not be saved as the
  // user's placement.
  if (Recién_Cargado || !cargado_ || Descargar) return;
  Guardar_Posicion(false);
  // Each further resize starts the 100 ms again, so the lines are rebuilt after the last one and
  // not at every step of a drag.
  tmrResize->stop();
  tmrResize->start();
}

void frmCarga_Produccion::tmrResize_Timer() {
  // The timer is left running while the mouse button is held, so the check is repeated every 100
  // ms until the drag ends.
  if (Funciones::Boton_Principal_Presionado()) return;
  tmrResize->stop();
  if (Ancho_Ventana == 0) return;
  setFixedWidth(platform::TwipsToPixelsX(Ancho_Ventana));
  // Raising the height causes another resizeEvent, which starts the timer again; the lines are
  // then built on that second pass, at the corrected height.
  if (height() < 220) {
    resize(width(), 220);
    return;
  }
  Armar_Lineas();
  Aplicar_Configuracion();
  Mostrar_Filas();
}

void frmCarga_Produccion::keyPressEvent(QKeyEvent* event) {
  // Alt+F5 imports a laboratory file, provided the fat column is shown, because the fat cells
  // supply the sample of each line.
  if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::AltModifier && lblTitulo[1]->isVisibleTo(this)) {
    Importar_Laboratorio();
    return;
  }
  // QDialog would reject the dialog on Escape. Swallowing the key leaves closing to the button and
  // the close box, which go through closeEvent.
  if (event->key() == Qt::Key_Escape) return;
  QDialog::keyPressEvent(event);
}

// ---- The laboratory result file.

void frmCarga_Produccion::Importar_Laboratorio() {
  caja->setDefaultExt(QStringLiteral("*.txt"));
  caja->ShowOpen();
  if (caja->Cancelled()) return;
  Importar_Archivo_Laboratorio(caja->FileName());
}

void frmCarga_Produccion::Importar_Archivo_Laboratorio(const QString& ruta) {
  namespace Lab = Importacion_Laboratorio;
  Pantalla::Fijar_Puntero(Qt::WaitCursor);
  Lab::Hoja_Visible visible;
  // One entry per screen line, in order, with an empty text for lines beyond the sheet, so that a
  // position in the list is also the screen line in the result.
  for (int i = 0; i <= Ultima_Linea; ++i) {
    const int fila = Primera_Fila_Visible + i;
    visible.Muestras << (fila < Hoja.Cantidad_Filas() ? Hoja.Celda(Lab::kCelda_Grasa + 1, fila) : QString());
  }
  visible.Grasa = lblTitulo[1]->isVisibleTo(this);
  visible.Proteinas = lblTitulo[2]->isVisibleTo(this);
  visible.Lactosa = lblTitulo[3]->isVisibleTo(this);
  visible.Cel_Som = lblTitulo[4]->isVisibleTo(this);
  QString error;
  const std::optional<Lab::Reparto> reparto = Lab::Preparar(ruta, visible, error);
  // On failure nothing has been written yet: the message is shown and the sheet stays as it was.
  if (!reparto) {
    Pantalla::Fijar_Puntero(Qt::ArrowCursor);
    vb::MsgBox(error, vb::vbExclamation);
    return;
  }

  // The laboratory gives counts: the window takes counts from now on,
  // without touching the stored setting.
  if (Modo_Carga_Cel_Som != 0) {
    // Changed before the old texts are saved, so the cells are already converted to counts and any
    // text put back later is in the mode the window is then using.
    Modo_Cel_Som_Anterior = Modo_Carga_Cel_Som;
    Modo_Carga_Cel_Som = 0;
    Aplicar_Configuracion();
  }

  // The values go into the sheet and their boxes; the old texts are kept
  // to put back if the rows cannot be stored.
  struct Anterior {
    int linea;
    int celda;
    QString texto;
  };
  std::vector<Anterior> anteriores;
  std::vector<int> filas;
  auto escribir = [this](int linea, int celda, const QString& texto) {
    Hoja.Fijar_Celda(celda + 1, Primera_Fila_Visible + linea, texto);
    QLineEdit* caja_valor = Lineas[static_cast<size_t>(linea)].txtIng[static_cast<size_t>(celda)];
    // A count longer than the box takes shows whole, as the sheet holds it.
    if (texto.size() > caja_valor->maxLength()) caja_valor->setMaxLength(static_cast<int>(texto.size()));
    Llenando = true;
    caja_valor->setText(texto);
    Llenando = false;
  };
  for (const Lab::Entrada& e : reparto->Entradas) {
    const int fila = Primera_Fila_Visible + e.Linea;
    // The old text has to be read before the new one overwrites it. A row is listed once for
    // storing, however many of its cells receive a value.
    anteriores.push_back({e.Linea, e.Celda, Hoja.Celda(e.Celda + 1, fila)});
    escribir(e.Linea, e.Celda, e.Texto);
    if (std::find(filas.begin(), filas.end(), fila) == filas.end()) filas.push_back(fila);
  }
  for (int linea : reparto->Marcadas)
    Lineas[static_cast<size_t>(linea)].txtRP->setStyleSheet(QStringLiteral("background: rgb(255,255,0)"));

  Produccion.Editando = Editando();
  // The store is given the mode the texts are written in; here that is counts.
  Produccion.Modo_Carga_Cel_Som = Modo_Carga_Cel_Som;
  if (!Produccion.Grabar_Filas(filas)) {
    // Undone from last to first, so a cell written twice gets its first text back: 7 replaced by
    // 120 and then 130 goes to 120 and ends at 7.
    for (auto a = anteriores.rbegin(); a != anteriores.rend(); ++a) escribir(a->linea, a->celda, a->texto);
  }

  // Replaces the yellow shown during the storing, whether or not the rows could be stored.
  for (int linea : reparto->Marcadas) Pintar_RP(linea);
  Ajustar_Columnas_A_Hoja();
  // With this set, closing a new test day stores it through Grabar_Control instead of deleting it
  // as an entry without changes.
  Produccion.Hubo_Cambios = true;
  Pantalla::Fijar_Puntero(Qt::ArrowCursor);
}

// ---- Closing.

void frmCarga_Produccion::closeEvent(QCloseEvent* event) {
  // cerrado_ keeps the unload from running twice if another close event arrives, which could
  // otherwise store or delete the test day again. A given-up opening has no sheet to store.
  if (cerrado_ || Descargar) {
    cerrado_ = true;
    QDialog::closeEvent(event);
    return;
  }
  if (!Descargar_Ventana()) {
    event->ignore();
    Pantalla::Fijar_Puntero(Qt::ArrowCursor);
    return;
  }
  cerrado_ = true;
  QDialog::closeEvent(event);
}

// The unload: the sheet stored (or the new test day deleted), the windows
// used from here released, the placement saved. False when the closing was
// cancelled and the window stays open.
bool frmCarga_Produccion::Descargar_Ventana() {
  // An RP typed and not checked yet is checked first; a refused one keeps
  // the window open.
  if (RP_En_Revision != -1 && !Revisar_RP(RP_En_Revision / 20)) return false;
  Pantalla::Fijar_Puntero(Qt::WaitCursor);
  Produccion.Editando = Editando();
  Produccion.Modo_Carga_Cel_Som = Modo_Carga_Cel_Som;
  // An edited test day is stored even without changes. A new one in which nothing was entered is
  // deleted, so no test day is left without production.
  if (Produccion.Hubo_Cambios || Editando()) {
    if (Produccion.Grabar_Control() == Produccion_Control::Cierre::Cancelado) {
      // Cleared so that a later attempt to close starts afresh. Nothing has been released at this
      // point, and the window goes on working as before.
      Cancelar_Cierre = false;
      return false;
    }
  } else {
    try {
      Rs_Controles.Delete();
      vb::MsgBox(QStringLiteral("Se canceló el ingreso del control"), vb::vbInformation);
    } catch (const vb::RuntimeError& error) {
      // A failed deletion is reported but does not hold the window open.
      vb::MsgBox(error.Description(), vb::vbExclamation);
    }
  }
  Pantalla::Fijar_Puntero(Qt::ArrowCursor);
  encabezado_->hide();
  if (Eventos_Abiertos && eventos_) {
    // Reached once the sheet is stored or dropped, so a cancelled closing leaves the events window
    // usable. The semen stock recordset is closed before both recordsets are replaced with empty
    // ones.
    if (!Rs_Stock_Semen.IsNothing()) Rs_Stock_Semen.Close();
    Rs_Termos = {};
    Rs_Stock_Semen = {};
    eventos_->close();
    eventos_.reset();
    Eventos_Abiertos = false;
  }
  // Saved at the end of an unload that was not cancelled, this time with the height.
  Guardar_Posicion(true);
  Vista_Listado_Animales = 0;
  return true;
}
