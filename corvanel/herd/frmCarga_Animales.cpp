/*
 * Runs the window for entering a new animal or changing a stored one, from opening to closing.
 * Abrir_Carga_Animales builds the settings window and this one, shows it, and afterwards reopens
 * the animal and event sets. The constructor creates the controls, then Cargar fills them and
 * Distribuir_Campos shows, moves or empties fields according to the settings boxes, which it reads
 * in place. After a visit to the settings window Form_Activate lays everything out again and
 * returns the focus to the field last noted. Omitir_Validaciones, shared by closing, Esc and the
 * focus checks, suppresses the questions.
 */
#include "corvanel/herd/frmCarga_Animales.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <memory>

#include "common/controls/command_button.h"
#include "common/controls/focus_check.h"
#include "common/controls/frame.h"
#include "common/controls/kvlabel.h"
#include "common/controls/masked_date_box.h"
#include "common/controls/medidas_twips.h"
#include "common/controls/stored_text.h"
#include "common/platform/dialogs.h"
#include "common/platform/safe_number.h"
#include "common/platform/vb_datetime.h"
#include "common/platform/vb_format.h"
#include "common/platform/vb_values.h"
#include "common/util/fechas_texto.h"
#include "common/util/globales.h"
#include "common/util/rutinas.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/informar_error.h"
#include "corvanel/base/mlenguaje.h"
#include "corvanel/base/pantalla.h"
#include "corvanel/herd/conjuntos_rodeo.h"
#include "corvanel/herd/estado_animal.h"
#include "corvanel/herd/frmCCMA.h"
#include "corvanel/herd/textos_codigos.h"
#include "corvanel/base/ventanas_ui.h"

using namespace Medidas_Twips;

namespace {

// The caption and borders of the window: its height in twips, as the
// layout counts it, less this is the height of its inner area.
constexpr double kMarco = 450;
constexpr double kAnchoVentana = 9200;
constexpr int kFilasProduccion = 15;

QString L(const char* texto) { return QString::fromUtf8(texto); }

int Entero(const QString& texto) { return vb::ReadWholePart(texto).value; }

QLineEdit* Caja(QWidget* padre, const char* nombre, double left, double top, double ancho, int largo) {
  auto* c = Medidas_Twips::Control<QLineEdit>(padre, L(nombre), left, top, ancho, 315);
  if (largo > 0) c->setMaxLength(largo);
  return c;
}

// Right-aligned by default so that captions of different width end at the same place before their
// boxes: lblRP at 1200 + 435 and lblFecha_Nacimiento at -60 + 1695 both end at 1635, and their
// boxes start at 1740.
QLabel* Rotulo(QWidget* padre, const char* nombre, const char* texto, double left, double top, double ancho,
               double alto, Qt::Alignment alineacion = Qt::AlignRight | Qt::AlignVCenter) {
  QLabel* e = Medidas_Twips::Etiqueta(padre, L(nombre), L(texto), left, top, ancho, alto);
  e->setAlignment(alineacion);
  return e;
}

QComboBox* Lista(QWidget* padre, const char* nombre, double left, double top, double ancho, bool editable = false) {
  auto* l = Medidas_Twips::Control<QComboBox>(padre, L(nombre), left, top, ancho, 315);
  l->setEditable(editable);
  if (editable) l->setInsertPolicy(QComboBox::NoInsert);
  return l;
}

// Keeps a caption within its control on a desktop whose font is wider
// than the design's: a control that begins left of its container ends
// where it ended, and a caption that does not fit gets a smaller letter.
void Ajustar_Texto(QWidget* control, const QString& texto, double margen) {
  // The right edge stays: at x = -4 with a width of 113 the control becomes 0 and 109.
  if (control->x() < 0) control->setGeometry(0, control->y(), control->width() + control->x(), control->height());
  QString plano = texto;
  plano.remove(QLatin1Char('&'));
  QFont letra = control->font();
  // Goes down in steps of half a point to 6.5, where it stops even if the caption is still too
  // wide; 8 points therefore allow three steps. The access key marks were removed because they
  // take no room on the screen.
  while (letra.pointSizeF() > 6.5 && QFontMetrics(letra).horizontalAdvance(plano) > control->width() - margen)
    letra.setPointSizeF(letra.pointSizeF() - 0.5);
  control->setFont(letra);
}

}  // namespace

// ---- Opening.

bool Abrir_Carga_Animales(bool Modificando_Animal) {
  bool cambios = false;
  {
    // Declared before the entry window, which holds a reference to it, so that it is destroyed
    // after it.
    auto configuracion = std::make_unique<frmCCMA>(Modificando_Animal);
    frmCarga_Animales ventana(Modificando_Animal, *configuracion);
    if (ventana.Cargado()) {
      Pantalla::Fijar_Puntero(Qt::WaitCursor);
      ventana.exec();
    }
    cambios = ventana.Hubo_Cambios;
  }  // the settings window is released with the entry window
  // After adding, the sets are reopened even if nothing was stored; after a change, only if
  // Hubo_Cambios says so. This is done outside the block, when both windows are gone.
  if (!Modificando_Animal || cambios) {
    CL_Rutinas::Abrir_Animales(true, true);
    CL_Rutinas::Abrir_Eventos(true, true);
  }
  // closeEvent left the wait pointer on, to last until the sets are open again.
  Pantalla::Fijar_Puntero(Qt::ArrowCursor);
  return cambios;
}

// ---- Construction and load.

frmCarga_Animales::frmCarga_Animales(bool Modificando_Animal, frmCCMA& configuracion, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      config_(configuracion),
      modificando_(Modificando_Animal) {
  setObjectName(QStringLiteral("frmCarga_Animales"));
  setWindowTitle(QStringLiteral("CARGA MANUAL DE ANIMALES"));
  check_ = new controls::FocusCheck(this);
  check_->SetSkipCondition([this] { return Omitir_Validaciones; });
  // The order matters: the fields must exist before they are connected, and both come before
  // Cargar, which fills them and calls field handlers such as Fecha_Nacimiento_LostFocus.
  Crear_Controles();
  Conectar_Campos();
  cargado_ = Cargar();
}

// The dialog hides itself once this part is gone, and the focus that
// leaves it then must no longer reach Focus_Changed.
frmCarga_Animales::~frmCarga_Animales() { disconnect(qApp, &QApplication::focusChanged, this, nullptr); }

// Finds the first child of that name. The production rows share their names, so a given row must
// be reached through the lists Leche, Grasa and txtProteinas, not here.
QWidget* frmCarga_Animales::Control(const QString& nombre) const {
  return Contenedor_General->findChild<QWidget*>(nombre);
}

QLabel* frmCarga_Animales::Etiqueta(const QString& nombre) const {
  return Contenedor_General->findChild<QLabel*>(nombre);
}

void frmCarga_Animales::Crear_Controles() {
  QFont letra = font();
  letra.setPointSizeF(8);
  setFont(letra);
  setFixedSize(platform::TwipsToPixelsX(kAnchoVentana - 120), platform::TwipsToPixelsY(6375));
  auto* g = new QWidget(this);
  Contenedor_General = g;
  g->setObjectName(QStringLiteral("Contenedor_General"));
  Ubicar(g, 30, 0, 9400, 7035);

  lblTambo = Rotulo(g, "lblTambo", "Tambo", 180, 120, 750, 240, Qt::AlignLeft | Qt::AlignVCenter);
  QFont grande = lblTambo->font();
  grande.setPointSizeF(9.75);
  grande.setBold(true);
  lblTambo->setFont(grande);
  lblFecha_Alta = Rotulo(g, "lblFecha_Alta", "Fecha de alta", 3120, 345, 3500, 195, Qt::AlignLeft | Qt::AlignVCenter);
  lblFecha_Alta->hide();

  Rotulo(g, "lblRP", "R&P:", 1200, 540, 435, 195);
  RP = Caja(g, "RP", 1740, 420, 650, 5);
  Rotulo(g, "lblFecha_Nacimiento", "&Fecha de Nacimiento:", -60, 1020, 1695, 195);
  Fecha_Nacimiento = Medidas_Twips::Control<controls::MaskedDateBox>(g, QStringLiteral("Fecha_Nacimiento"), 1740, 900, 915, 315);
  Rotulo(g, "lblEdad1", "&Edad:", 3180, 1020, 435, 195);
  Rotulo(g, "lbl_Label_Anos", "a&ños", 3675, 645, 375, 195, Qt::AlignCenter)->hide();
  Edad_Anos = Caja(g, "Edad_Anos", 3720, 900, 315, 2);
  Rotulo(g, "lblEdad2", "años &y", 4080, 1020, 495, 195, Qt::AlignCenter);
  Rotulo(g, "lbl_Label_Meses", "&meses", 4560, 645, 465, 195, Qt::AlignCenter)->hide();
  Edad_Meses = Caja(g, "Edad_Meses", 4620, 900, 315, 2);
  Rotulo(g, "lblEdad3", "meses", 4980, 1020, 465, 195, Qt::AlignCenter);
  for (QLineEdit* e : {Edad_Anos, Edad_Meses}) e->setAlignment(Qt::AlignCenter);
  Fecha_Estimada_SiNo = Control_Con_Texto<QCheckBox>(g, QStringLiteral("Fecha_Estimada_SiNo"), L("E&stimada"), 5640,
                                                     960, 975, 255);
  Fecha_Estimada_Si = Medidas_Twips::Control<Corvanelo::KVlabel>(g, QStringLiteral("Fecha_Estimada_Si"), 6780, 960, 285, 255);
  Fecha_Estimada_No = Medidas_Twips::Control<Corvanelo::KVlabel>(g, QStringLiteral("Fecha_Estimada_No"), 7125, 960, 285, 255);

  Rotulo(g, "lblRaza", "Ra&za:", 1140, 1440, 555, 255);
  Raza = Lista(g, "Raza", 1740, 1380, 2055);
  Rotulo(g, "lblCategoria", "Ca&tegoría:", 840, 1920, 855, 255);
  Categoria = Lista(g, "Categoria", 1740, 1860, 1035);
  // The position in this list is the stored code (PB 0, CI 1, CL 2, CLT 3): Cargar_Animal selects
  // by it, and Categoria_Click relies on PB being first. Seccion below is ordered by its code in
  // the same way.
  Categoria->addItems({QStringLiteral("PB"), QStringLiteral("CI"), QStringLiteral("CL"), QStringLiteral("CLT")});
  Categoria->setCurrentIndex(-1);
  Rotulo(g, "lblSeccion", "Secció&n:", 3120, 1920, 675, 255);
  Seccion = Lista(g, "Seccion", 3840, 1860, 1335);  // wide enough for "Definitivo"
  Seccion->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("Definitivo")});
  Seccion->setCurrentIndex(-1);
  Rotulo(g, "lblRC", "&RC:", 1200, 2460, 435, 195);
  RC = Caja(g, "RC", 1740, 2340, 795, 7);
  RC_Modi_SiNo =
      Control_Con_Texto<QCheckBox>(g, QStringLiteral("RC_Modi_SiNo"), L("RC Mod&i"), 3180, 2400, 975, 255);
  RC_Modi_Si = Medidas_Twips::Control<Corvanelo::KVlabel>(g, QStringLiteral("RC_Modi_Si"), 4320, 2400, 285, 255);
  RC_Modi_No = Medidas_Twips::Control<Corvanelo::KVlabel>(g, QStringLiteral("RC_Modi_No"), 4680, 2400, 285, 255);
  for (Corvanelo::KVlabel* k : {Fecha_Estimada_Si, RC_Modi_Si}) k->setCaption(QStringLiteral("Si"));
  for (Corvanelo::KVlabel* k : {Fecha_Estimada_No, RC_Modi_No}) k->setCaption(QStringLiteral("No"));
  for (Corvanelo::KVlabel* k : {Fecha_Estimada_Si, RC_Modi_Si, Fecha_Estimada_No, RC_Modi_No}) k->setTextAlign(2);
  Rotulo(g, "lblHBA", "&HBA:", 1200, 2940, 435, 195);
  HBA = Caja(g, "HBA", 1740, 2820, 795, 6);
  Rotulo(g, "lblNombre", "N&ombre:", 900, 3420, 735, 255);
  Nombre = Caja(g, "Nombre", 1740, 3300, 1390, 15);

  Frame_Madre = Medidas_Twips::Control<Corvanelo::Frame>(g, QStringLiteral("Frame_Madre"), 600, 3720, 2535, 1545);
  Frame_Madre->setCaption(QStringLiteral("&Madre"));
  Rotulo(Frame_Madre, "lblRC_Madre", "RC:", 600, 360, 435, 195);
  RC_Madre = Caja(Frame_Madre, "RC_Madre", 1140, 240, 795, 7);
  Rotulo(Frame_Madre, "lblHBA_Madre", "HBA:", 600, 840, 435, 195);
  HBA_Madre = Caja(Frame_Madre, "HBA_Madre", 1140, 720, 795, 6);
  Rotulo(Frame_Madre, "lblRP_Madre", "RP:", 600, 1260, 435, 195);
  RP_Madre = Caja(Frame_Madre, "RP_Madre", 1140, 1140, 650, 5);
  Frame_Padre = Medidas_Twips::Control<Corvanelo::Frame>(g, QStringLiteral("Frame_Padre"), 600, 5280, 2535, 1125);
  Frame_Padre->setCaption(QStringLiteral("Pa&dre"));
  Rotulo(Frame_Padre, "lblHBA_Padre", "HBA:", 600, 360, 435, 195);
  HBA_Padre = Caja(Frame_Padre, "HBA_Padre", 1140, 240, 795, 6);
  Rotulo(Frame_Padre, "lblRP_Padre", "RP:", 600, 780, 435, 195);
  RP_Padre = Caja(Frame_Padre, "RP_Padre", 1140, 660, 650, 5);
  Rotulo(g, "lblOrigen", "Procedenc&ia:", -60, 6600, 1875, 255);
  Origen = Lista(g, "Origen", 1860, 6540, 1390, true);

  Cantidad_Partos = Medidas_Twips::Control<Corvanelo::Frame>(g, QStringLiteral("Cantidad_Partos"), 3660, 2880, 5355, 825);
  Cantidad_Partos->setCaption(L("Prod&ucción"));
  Rotulo(Cantidad_Partos, "lblN_Partos", "Cantidad de Partos:", 1080, 390, 1395, 195);
  N_Partos = Caja(Cantidad_Partos, "N_Partos", 2580, 300, 315, 2);
  Rotulo(Cantidad_Partos, "lblN_Partos2", "al dia de la fecha", 3000, 390, 1275, 195, Qt::AlignLeft | Qt::AlignVCenter);
  Produccion = Medidas_Twips::Control<Corvanelo::Frame>(g, QStringLiteral("Produccion"), 3660, 3570, 5355, 2085);
  Contenedor_Produccion = Medidas_Twips::Control<QWidget>(Produccion, QStringLiteral("Contenedor_Produccion"), 45, 120, 5025, 1875);
  Scroll_Produccion = Medidas_Twips::Control<QScrollBar>(Produccion, QStringLiteral("Scroll_Produccion"), 5050, 120, 270, 1785);
  Scroll_Produccion->hide();
  // Row k has its boxes at 120 + 360k and its captions 90 lower, so the last row starts at 5160
  // twips. That is more than the container's height of 1875, so only part of the grid fits at a
  // time.
  for (int k = 0; k < kFilasProduccion; ++k) {
    const double top = 120 + 360.0 * k;
    const double rotulo = 210 + 360.0 * k;
    // Only the first nine rows get an access key, because a key is one character and the number 10
    // has two.
    const QString lact = k < 9 ? QStringLiteral("&%1º Lact.").arg(k + 1) : QStringLiteral("%1º Lact.").arg(k + 1);
    QWidget* c = Contenedor_Produccion;
    auto* e = Medidas_Twips::Etiqueta(c, QStringLiteral("lblLactancia"), lact, 120, rotulo, 780, 195);
    // The row number is kept on each control, as the shared names don't tell the rows apart.
    e->setProperty("Index", k);
    const struct {
      const char* nombre;
      const char* texto;
      double left;
      double ancho;
    } rotulos[] = {{"lblLeche", "Lec", 900, 330},     {"lbl_Lts", "lts", 1950, 255}, {"lblGrasa", "Gr", 2205, 255},
                   {"lbl_Kg", "kg", 3150, 255},       {"lblProteinas", "Prot", 3480, 420},
                   {"lbl_Kgp", "kg", 4650, 255}};
    for (const auto& r : rotulos)
      Medidas_Twips::Etiqueta(c, L(r.nombre), L(r.texto), r.left, rotulo, r.ancho, 195)->setProperty("Index", k);
    for (auto [vector, nombre, left] : {std::tuple{&Leche, "Leche", 1260.0}, std::tuple{&Grasa, "Grasa", 2460.0},
                                       std::tuple{&txtProteinas, "txtProteinas", 3900.0}}) {
      QLineEdit* caja = Caja(c, nombre, left, top, 650, 8);
      caja->setProperty("Index", k);
      *vector << caja;
    }
  }
  // Which rows show belongs to the calvings field.
  for (QWidget* w : Contenedor_Produccion->findChildren<QWidget*>()) w->hide();

  cmdConfiguracion = Boton(g, QStringLiteral("cmdConfiguracion"), L("Con&figuración..."), 7560, 2280, 1365, 350);
  cmdAceptar = Boton(g, QStringLiteral("cmdAceptar"), QStringLiteral("&Aceptar"), 3960, 5880, 1130, 350);
  cmdBorrar = Boton(g, QStringLiteral("cmdBorrar"), QStringLiteral("&Borrar Datos"), 5805, 5880, 1130, 350);
  cmdCerrar = Boton(g, QStringLiteral("cmdCerrar"), QString(), 7920, 5760, 975, 465);
  cmdCerrar->setStyle(1);
  cmdCerrar->setPicture(Registro::Imagen_Cerrar());
  for (Corvanelo::CommandButton* b : {cmdConfiguracion, cmdAceptar, cmdBorrar, cmdCerrar}) b->setAutoDefault(false);

  // Access keys of the captions go to their fields.
  const struct {
    const char* rotulo;
    QWidget* campo;
  } companeros[] = {{"lblRP", RP},           {"lblFecha_Nacimiento", Fecha_Nacimiento}, {"lblEdad1", Edad_Anos},
                    {"lbl_Label_Anos", Edad_Anos}, {"lblEdad2", Edad_Meses}, {"lbl_Label_Meses", Edad_Meses},
                    {"lblRaza", Raza},       {"lblCategoria", Categoria}, {"lblSeccion", Seccion},
                    {"lblRC", RC},           {"lblHBA", HBA},             {"lblNombre", Nombre},
                    {"lblOrigen", Origen}};
  // Qt follows an access key in a label only if the label has a buddy. Each age field has two
  // captions, of which the upper one is hidden at times.
  for (const auto& c : companeros) Etiqueta(L(c.rotulo))->setBuddy(c.campo);
  for (QLabel* e : Contenedor_Produccion->findChildren<QLabel*>(QStringLiteral("lblLactancia")))
    e->setBuddy(Leche[e->property("Index").toInt()]);
  for (QLabel* e : Contenedor_General->findChildren<QLabel*>())
    if (e != lblTambo && e != lblFecha_Alta) Ajustar_Texto(e, e == Etiqueta(QStringLiteral("lblEdad2")) ? L("años &y") : e->text(), 2);
  for (QCheckBox* c : Contenedor_General->findChildren<QCheckBox*>()) Ajustar_Texto(c, c->text(), 22);

  Timer_Foco = new QTimer(this);
  Timer_Foco->setObjectName(QStringLiteral("Timer_Foco"));
  Timer_Foco->setInterval(200);

  // Tab order of the design.
  const QList<QWidget*> orden{RP,         Fecha_Nacimiento, Edad_Anos, Edad_Meses, Fecha_Estimada_SiNo, Raza,
                              Categoria,  Seccion,          RC,        RC_Modi_SiNo, HBA, Nombre, RC_Madre,
                              HBA_Madre,  RP_Madre,         HBA_Padre, RP_Padre,   N_Partos};
  for (qsizetype i = 1; i < orden.size(); ++i) setTabOrder(orden[i - 1], orden[i]);
  QWidget* previo = N_Partos;
  for (int k = 0; k < kFilasProduccion; ++k)
    for (QLineEdit* c : {Leche[k], Grasa[k], txtProteinas[k]}) {
      setTabOrder(previo, c);
      previo = c;
    }
  for (QWidget* w : QList<QWidget*>{cmdAceptar, cmdBorrar, cmdConfiguracion, cmdCerrar, Origen}) {
    setTabOrder(previo, w);
    previo = w;
  }
}

bool frmCarga_Animales::Cargar() {
  lblTambo->setText(MLenguaje::Lugar_Tambo());
  // A failed load starts over once; a second failure gives it up.
  Funciones::Reintentos reintentos;
  for (int vez = 0; vez < 2; ++vez)
    if (reintentos.Ejecutar([this] { Cargar_Pasos(); })) {
      // Laid out only after a complete load, because the layout follows settings boxes that
      // Cargar_Animal marks from the animal.
      Distribuir_Campos();
      return true;
    }
  return false;
}

void frmCarga_Animales::Cargar_Pasos() {
  // The breeds, in code order.
  Raza->clear();
  // There is no count of breeds: the loop stops at the first code named desconocida. Codes must
  // run from 0 without a gap, since the list position serves as the code; with names for 0 to 4
  // the list holds five entries and position 3 is code 3.
  for (qint32 codigo = 0;; ++codigo) {
    const QString nombre = CL_Funciones::Nombre_Raza(codigo);
    if (nombre == QStringLiteral("desconocida")) break;
    Raza->addItem(nombre);
  }
  Raza->setCurrentIndex(-1);
  // Wide enough for the longest breed the user may choose.
  Raza->resize(std::max(Raza->width(), Raza->sizeHint().width()), Raza->height());
  const QRect pantalla = Pantalla::Geometria();
  move(pantalla.x() + (pantalla.width() - width()) / 2, pantalla.y() + (pantalla.height() - height()) / 2);

  // This state is set here and not in the constructor, because a failed first try may have left
  // some of it changed.
  Primera_Activacion = true;
  Omitir_Validaciones = false;
  Modo_Nacimiento = QStringLiteral("F");
  Avisos_Ignorados = Avisos_Atendidos = 0;
  Raza_Ignorada = Categoria_Ignorada = RC_Ignorado = Nombre_Ignorado = RC_Madre_Ignorado = HBA_Padre_Ignorado = false;
  Moviendo_Barra = false;

  Funciones::Limitar_Texto_Combo(Origen, 35);
  Cargar_Origenes();
  Armar_Encabezado();
  // A new animal ends here: it has no calvings after registration and an empty birth date.
  if (!modificando_) {
    Partos_Posteriores = 0;
    Fecha_Nacimiento->Clear();
    return;
  }
  Cargar_Animal();
}

// Builds the heading from the current rows of Rs_Entidades, Rs_Productores and Rs_Tambos, the
// three numbers joined by dashes in that order; the three sets must already stand at the wanted
// rows.
void frmCarga_Animales::Armar_Encabezado() {
  const QString numeros = vb::Format(CL_Rutinas::Campo_Long(Rs_Entidades.Value(QStringLiteral("N_Entidad"))),
                                     Formato_Entidad) +
                          QStringLiteral(" - ") +
                          vb::Format(CL_Rutinas::Campo_Long(Rs_Productores.Value(QStringLiteral("N_Productor"))),
                                     Formato_Productor) +
                          QStringLiteral(" - ") +
                          vb::Format(CL_Rutinas::Campo_Long(Rs_Tambos.Value(QStringLiteral("N_Tambo"))), Formato_Tambo);
  const QString nombre = CL_Rutinas::Campo_Texto(Rs_Tambos.Value(QStringLiteral("Nombre_Est")));
  carga_animales::Mostrar_Encabezado(*lblTambo, MLenguaje::Lugar_Tambo(), nombre, numeros);
}

void frmCarga_Animales::Cargar_Animal() {
  const auto texto = [](const char* campo) { return CL_Rutinas::Campo_Texto(Rs_Animales.Value(L(campo))); };
  const auto numero = [](const char* campo) { return CL_Rutinas::Campo_Long(Rs_Animales.Value(L(campo))); };
  const auto nulo = [](const char* campo) { return Rs_Animales.Fields(L(campo)).IsNull(); };
  leido_ = guardar_animal::Leer_Guardado(Rs_Animales);
  // A stored value longer than its box allows shows (and is saved) whole.
  controls::SetStoredText(RP, texto("RP"));
  // A birth date never recorded (the zero date) leaves the box empty.
  const vb::Date nacimiento = CL_Rutinas::Campo_Fecha(Rs_Animales.Value(QStringLiteral("Fecha_Nacimiento")));
  if (nacimiento.IsZero())
    Fecha_Nacimiento->Clear();
  else
    Fecha_Nacimiento->SetText(Funciones::Fecha_Corta(nacimiento));
  Fecha_Nacimiento_LostFocus();
  lblFecha_Alta->setText(QStringLiteral("El animal fue dado de alta el ") +
                         vb::Format(CL_Rutinas::Campo_Fecha(Rs_Animales.Value(QStringLiteral("Fecha_Alta"))),
                                    QStringLiteral("DD/MM/YY")));
  lblFecha_Alta->show();
  Fecha_Estimada_SiNo->setChecked(CL_Rutinas::Campo_Booleano(Rs_Animales.Value(QStringLiteral("Fecha_Estimada_SiNo"))));
  const auto indice = [&](QComboBox* lista, const char* campo) {
    // A null code or one outside the list leaves it without a selection: code 4 in the four
    // entries of Categoria gives -1.
    const int codigo = nulo(campo) ? -1 : numero(campo);
    lista->setCurrentIndex(codigo >= 0 && codigo < lista->count() ? codigo : -1);
  };
  indice(Raza, "Raza");
  indice(Categoria, "Categoria");
  indice(Seccion, "Seccion");
  // A stored null or 0 is not singled out here; the settings box RC is marked further down only if
  // the number shown differs from 0.
  controls::SetStoredText(RC, QString::number(numero("RC")));
  RC_Modi_SiNo->setChecked(numero("RC_Modi") != 0);
  controls::SetStoredText(HBA, QString::number(numero("HBA_Animal")));
  controls::SetStoredText(Nombre, nulo("Nombre_Animal") ? QString() : texto("Nombre_Animal"));
  controls::SetStoredText(RC_Madre, QString::number(numero("RC_Madre")));
  controls::SetStoredText(HBA_Madre, QString::number(numero("HBA_Madre")));
  controls::SetStoredText(RP_Madre, nulo("RP_Madre") ? QString() : texto("RP_Madre"));
  controls::SetStoredText(HBA_Padre, QString::number(numero("HBA_Padre")));
  controls::SetStoredText(RP_Padre, nulo("RP_Padre") ? QString() : texto("RP_Padre"));
  // Code 0 or null means no origin; otherwise its description goes in as text and no list entry is
  // looked up.
  Origen->setEditText(!nulo("Cod_Origen") && numero("Cod_Origen") > 0
                          ? CL_Funciones::Descripcion_Origen(numero("Cod_Origen"))
                          : QString());

  // Calvings: those declared at registration and those recorded since.
  const QString rp = texto("RP");
  CL_Rutinas::Abrir_Eventos_Animal(rp);
  qint32 declarados = 0;
  if (Hay_Eventos_Animal) {
    // Event 100 carries the calvings declared at registration; a negative count is taken as 0, and
    // without such an event the count stays 0.
    Rs_Eventos_Animal.FindFirst(QStringLiteral("[Cod_Evento] = ?"), {100});
    if (!Rs_Eventos_Animal.NoMatch())
      declarados = std::max(0, CL_Rutinas::Campo_Long(Rs_Eventos_Animal.Value(QStringLiteral("N_Partos"))));
  }
  QString vacio;
  CL_Rutinas::Calcular_Estado_Animal_En_Memoria(vacio);
  // With 5 calvings in all and 3 declared, 2 came later. N_Partos shows the total of 5, and a
  // total of 0 leaves it empty.
  Partos_Posteriores = Partos_Animal - declarados;
  N_Partos->setText(Partos_Animal > 0 ? QString::number(Partos_Animal) : QString());
  if (declarados > 0) {
    dao::Recordset inicio = Base_Datos.OpenRecordset(
        QStringLiteral("SELECT * FROM Produccion_Inicio WHERE N_Entidad = ? AND N_Productor = ? AND N_Tambo = ? "
                       "AND RP = ? ORDER BY N_Lactancia"),
        dao::RecordsetType::Snapshot, {N_Entidad_Corriente, N_Productor_Corriente, N_Tambo_Corriente, rp});
    const auto cifra = [&](const char* campo) { return vb::CStr(inicio.Value(L(campo))); };
    if (inicio.Eof()) {
      // The remembered value set here is picked up further down: marking Cantidad_Partos changes
      // that box from 0 to 1, and its rule in the settings window takes Produccion from the
      // remembered value. It must therefore be set before that mark.
      config_.setRecordado(QStringLiteral("Produccion"), QStringLiteral("0"));
    } else {
      config_.setRecordado(QStringLiteral("Produccion"), QStringLiteral("1"));
      // The rows come in order of N_Lactancia, so a 0 is looked for in the first one. It stands
      // for the lifetime figures, which use the first row of the grid and choose Prod_Vitalicia.
      if (CL_Rutinas::Campo_Long(inicio.Value(QStringLiteral("N_Lactancia"))) == 0) {
        controls::SetStoredText(Leche[0], cifra("Leche"));
        controls::SetStoredText(Grasa[0], cifra("Grasa"));
        controls::SetStoredText(txtProteinas[0], cifra("Proteinas"));
        config_.setValor(QStringLiteral("Prod_Vitalicia"), -1);
      } else {
        const int partos = Entero(N_Partos->text());
        for (; !inicio.Eof(); inicio.MoveNext()) {
          const int lactancia = CL_Rutinas::Campo_Long(inicio.Value(QStringLiteral("N_Lactancia")));
          // Lactation numbers start at 1 and become an index, so those outside 1 to 15 are passed
          // over, as are those above the calvings shown: with 3 calvings a row for lactation 4 is
          // ignored.
          if (lactancia > partos || lactancia < 1 || lactancia > kFilasProduccion) continue;
          controls::SetStoredText(Leche[lactancia - 1], cifra("Leche"));
          controls::SetStoredText(Grasa[lactancia - 1], cifra("Grasa"));
          controls::SetStoredText(txtProteinas[lactancia - 1], cifra("Proteinas"));
        }
        config_.setValor(QStringLiteral("Prod_Lactancia"), -1);
      }
    }
    inicio.Close();
  }

  // The settings ask exactly the data the animal holds.
  const auto marcar = [this](const char* caja, bool si) { config_.setValor(L(caja), si ? 1 : 0); };
  // Raza comes before Categoria, and RC before RC_Modi, because unmarking the first clears the
  // second through its rule in the settings window.
  marcar("Raza", Raza->currentIndex() >= 0);
  marcar("Categoria", Categoria->currentIndex() >= 0);
  marcar("RC", vb::ReadVal(RC->text()).value != 0);
  // Follows the RC number, not the flag, so an animal with an RC can still have the flag turned
  // on.
  marcar("RC_Modi", vb::ReadVal(RC->text()).value != 0);
  marcar("HBA", vb::ReadVal(HBA->text()).value != 0);
  marcar("Nombre", !Nombre->text().isEmpty());
  marcar("RC_Madre", vb::ReadVal(RC_Madre->text()).value != 0);
  marcar("HBA_Madre", vb::ReadVal(HBA_Madre->text()).value != 0);
  marcar("RP_Madre", !RP_Madre->text().isEmpty());
  marcar("HBA_Padre", vb::ReadVal(HBA_Padre->text()).value != 0);
  marcar("RP_Padre", !RP_Padre->text().isEmpty());
  marcar("Origen", !Origen->currentText().isEmpty());
  // In effect this asks whether calvings were declared: 5 shown and 2 later differ, while 2 shown
  // and 2 later, with none declared, do not.
  marcar("Cantidad_Partos", Entero(N_Partos->text()) != Partos_Posteriores);

  // The settings window adapted to a change.
  for (const char* c : {"Autoincremento", "Conservar_Valores_Raza", "Conservar_Valores_Gral"})
    config_.Casilla(L(c))->hide();
  config_.Label_Titulo->setText(L("Datos que se modificarán"));
  cmdCerrar->hide();
  // The same button now cancels: cmdBorrar_Click closes the window in this mode instead of
  // emptying the fields.
  cmdBorrar->setCaption(QStringLiteral("&Cancelar"));
  setLeft(cmdBorrar, Left(cmdConfiguracion));
  setLeft(cmdAceptar, 5500);
}

void frmCarga_Animales::Cargar_Origenes() {
  const QString texto = Origen->currentText();
  Origen->clear();
  // Entry 0 of Vector_Origenes is left out, so list position 0 is vector entry 1. The text in the
  // field is saved above and put back below, because refilling the list would lose it.
  for (size_t i = 1; i < Vector_Origenes.size(); ++i) Origen->addItem(Vector_Origenes[i].Descripcion);
  Origen->setCurrentIndex(-1);
  Origen->setEditText(texto);
}

// ---- Layout.

void frmCarga_Animales::Distribuir_Campos() {
  Contenedor_General->hide();
  const carga_animales::Valor_Caja caja = [this](const QString& nombre) { return config_.Valor(nombre); };
  carga_animales::Disposicion& d = disposicion_;
  // The current places of what the layout reads (the grid's rows share
  // their names and belong to the calvings field).
  for (QWidget* w : Contenedor_General->findChildren<QWidget*>())
    if (!w->objectName().isEmpty() && w->parentWidget() != Contenedor_Produccion) d.Top[w->objectName()] = Top(w);
  d.Alto[QStringLiteral("Cantidad_Partos")] = Height(Cantidad_Partos);
  // The calculation touches no control: it gets the box values and the current places and leaves
  // new places, heights and visibility in d, which the loops below carry over to the window.
  carga_animales::Distribuir(caja, d);

  // Governed fields: shown, or emptied and hidden.
  for (const auto& [nombre, visible] : d.Visible) {
    QWidget* w = Control(nombre);
    if (!w) continue;
    if (!visible) {
      if (auto* e = qobject_cast<QLineEdit*>(w)) {
        // A hidden field must not keep a value the user can no longer see. The birth date box is
        // the exception, and check boxes keep their state.
        if (e != Fecha_Nacimiento) e->clear();
      } else if (auto* l = qobject_cast<QComboBox*>(w)) {
        l->setCurrentIndex(-1);
        if (l->isEditable()) l->setEditText(QString());
      }
    }
    w->setVisible(visible);
  }
  for (const auto& [nombre, top] : d.Top)
    if (QWidget* w = Control(nombre)) setTop(w, top);
  for (const auto& [nombre, alto] : d.Alto)
    if (QWidget* w = Control(nombre)) setHeight(w, alto);
  Altura_Ventana = static_cast<int>(d.Y);
  if (config_.Valor(QStringLiteral("Cantidad_Partos")) == 1) {
    // Distribuyendo marks that the calvings handlers are called from here and not by the user.
    // Altura_Ventana must be set before they run and is read back into d.Y after them, so a height
    // changed meanwhile counts for the window.
    Distribuyendo = true;
    N_Partos_LostFocus();
    N_Partos_Change();
    N_Partos_LostFocus();
    Distribuyendo = false;
  }
  d.Y = Altura_Ventana;
  Fijar_Alto(d.Y);
  const QRect pantalla = Pantalla::Geometria();
  move(pantalla.x() + (pantalla.width() - width()) / 2, pantalla.y() + (pantalla.height() - height()) / 2);
  // Second half of the calculation, after the window height is set; Left_Frames and the place of
  // cmdConfiguracion are taken from d only after it.
  carga_animales::Terminar_Distribucion(caja, d);
  setLeft(Cantidad_Partos, d.Left_Frames);
  setLeft(Produccion, d.Left_Frames);
  setTop(cmdConfiguracion, d.Top[QStringLiteral("cmdConfiguracion")]);
  Contenedor_General->show();
}

void frmCarga_Animales::Fijar_Alto(double alto) {
  // For example, 6825 twips with caption and borders leave an inner height of 6375, the height
  // given in Crear_Controles.
  setFixedHeight(platform::TwipsToPixelsY(alto - kMarco));
}

int frmCarga_Animales::Altura_Grilla_Produccion() const {
  return carga_animales::Altura_Grilla_Produccion(Entero(N_Partos->text()), Partos_Posteriores);
}

// Keeps the buttons at the bottom whatever the height. The conversion runs the other way here,
// from inner pixels to outer twips, and Altura_Ventana takes the result. The close button is
// placed 120 twips higher because it is 115 taller (465 against 350), so the lower edges nearly
// line up.
void frmCarga_Animales::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  const double alto = platform::PixelsToTwipsY(height()) + kMarco;
  setTop(cmdAceptar, alto - 900);
  setTop(cmdBorrar, alto - 900);
  setTop(cmdCerrar, alto - 1020);
  Altura_Ventana = static_cast<int>(std::lround(alto));
  const QRect pantalla = Pantalla::Geometria();
  move(x(), pantalla.y() + (pantalla.height() - height()) / 2);
  Contenedor_General->setGeometry(Contenedor_General->x(), 0, width() - Contenedor_General->x(), height());
}

// ---- Activation, keys and buttons.

bool frmCarga_Animales::event(QEvent* event) {
  // The window becomes active again after every message box too; only its
  // first activation and the return from the settings window (below) lay
  // it out and place the focus.
  if (event->type() == QEvent::WindowActivate) {
    if (Primera_Activacion)
      Form_Activate();
    else
      Timer_Foco->start();
  }
  // While a message box or the settings window is active, the field noted last must stay the one
  // to return to.
  if (event->type() == QEvent::WindowDeactivate) Timer_Foco->stop();
  return QDialog::event(event);
}

// Has two tasks. The first activation just puts the focus in RP, as Cargar has already laid out
// the window; a later call, made by cmdConfiguracion_Click, applies changed settings.
void frmCarga_Animales::Form_Activate() {
  Timer_Foco->start();
  if (Primera_Activacion) {
    RP->setFocus();
    Primera_Activacion = false;
  } else {
    Distribuir_Campos();
    if (Control_Foco && Control_Foco->isVisible()) Control_Foco->setFocus();
    // The snapshot taken when the settings window opened shows whether the choice between lifetime
    // and per-lactation figures has changed. Both kinds use the first grid row, so the one not
    // shown waits in the property Tag: 5200 of lactation 1 goes there on the switch to lifetime
    // figures and returns on the switch back.
    if (QString::number(config_.Valor(QStringLiteral("Prod_Vitalicia"))) !=
        QString::number(vb::ReadWholePart(config_.Recordado(QStringLiteral("Prod_Vitalicia"))).value)) {
      for (QLineEdit* c : {Leche[0], Grasa[0], txtProteinas[0]}) {
        const QString reserva = c->property("Tag").toString();
        c->setProperty("Tag", c->text());
        c->setText(reserva);
      }
    }
  }
  // The category also depends on the chosen breed, which the layout isn't given, so its visibility
  // is settled again.
  Raza_Click();
  Avisar_Faltantes = config_.Valor(QStringLiteral("Avisar")) != 0;
  unsetCursor();
  Pantalla::Fijar_Puntero(Qt::ArrowCursor);
}

void frmCarga_Animales::keyPressEvent(QKeyEvent* event) {
  // Enter and Esc are the window's own (eventFilter); no button takes them.
  if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    if (event->key() == Qt::Key_Escape) {
      // Suppresses the question in closeEvent and the field checks while cmdBorrar_Click closes
      // the window or moves the focus to RP. It must be taken back, because entry of a new animal
      // goes on in the same window.
      Omitir_Validaciones = true;
      cmdBorrar_Click();
      Omitir_Validaciones = false;
    }
    return;
  }
  QDialog::keyPressEvent(event);
}

void frmCarga_Animales::cmdBorrar_Click() {
  if (modificando_) {
    close();
    return;
  }
  // RP stays for the automatic numbering, and breed, category and section stay if their setting
  // says so; the rest is emptied for the next animal.
  if (config_.Valor(QStringLiteral("Autoincremento")) == 0) RP->clear();
  RC->clear();
  HBA->clear();
  RC_Modi_SiNo->setChecked(false);
  Fecha_Nacimiento->Clear();
  Edad_Anos->clear();
  Edad_Meses->clear();
  Fecha_Estimada_SiNo->setChecked(false);
  Nombre->clear();
  if (config_.Valor(QStringLiteral("Conservar_Valores_Raza")) == 0) {
    Raza->setCurrentIndex(-1);
    Categoria->setCurrentIndex(-1);
    Seccion->setCurrentIndex(-1);
  }
  for (QLineEdit* c : {RC_Madre, HBA_Madre, RP_Madre, HBA_Padre, RP_Padre}) c->clear();
  Origen->setEditText(QString());
  RP->setFocus();
  N_Partos->clear();
  for (int k = 0; k < kFilasProduccion; ++k)
    for (QLineEdit* c : {Leche[k], Grasa[k], txtProteinas[k]}) c->clear();
  Etiqueta(QStringLiteral("lbl_Label_Anos"))->hide();
  Etiqueta(QStringLiteral("lbl_Label_Meses"))->hide();
  Etiqueta(QStringLiteral("lblEdad2"))->setText(L("años &y"));
  Etiqueta(QStringLiteral("lblEdad3"))->setText(QStringLiteral("meses"));
  // Warnings passed over for this animal count again for the next one. Avisos_Ignorados is not
  // reset here, so its count goes on over several animals.
  Raza_Ignorada = Categoria_Ignorada = RC_Ignorado = Nombre_Ignorado = RC_Madre_Ignorado = HBA_Padre_Ignorado = false;
}

void frmCarga_Animales::cmdCerrar_Click() { close(); }

void frmCarga_Animales::cmdConfiguracion_Click() {
  setCursor(Qt::WaitCursor);
  config_.setWindowModality(Qt::ApplicationModal);
  // exec returns when the settings window hides itself. Form_Activate is then called directly,
  // since event only restarts the timer once the first activation is past.
  config_.exec();
  unsetCursor();
  activateWindow();
  Form_Activate();
}

void frmCarga_Animales::closeEvent(QCloseEvent* event) {
  // Asks only if both RP and birth date are filled in. No closes without saving, Cancel keeps the
  // window open, and Yes saves first and closes only if the write did not fail.
  if (!Omitir_Validaciones && !RP->text().isEmpty() && !Fecha_Nacimiento->IsEmpty()) {
    const int respuesta = vb::MsgBox(QStringLiteral("Desea guardar los datos del animal ingresado"), vb::vbYesNoCancel);
    if (respuesta == vb::vbCancel) {
      event->ignore();
      RP->setFocus();
      Omitir_Validaciones = false;
      return;
    }
    if (respuesta == vb::vbYes) {
      cmdAceptar_Click();
      if (escritura_fallida_) {  // nothing was stored: what was typed stays
        event->ignore();
        return;
      }
    }
  }
  Timer_Foco->stop();
  Pantalla::Fijar_Puntero(Qt::WaitCursor);
  QDialog::closeEvent(event);
}

// Only text fields, check boxes and lists of this window are noted. A button isn't, so after a
// click on cmdConfiguracion Control_Foco still holds the field used before it.
void frmCarga_Animales::Timer_Foco_Timer() {
  QWidget* activo = QApplication::focusWidget();
  if (!activo || activo->window() != this) return;
  if (qobject_cast<QLineEdit*>(activo) || qobject_cast<QCheckBox*>(activo) || qobject_cast<QComboBox*>(activo)) {
    // The typing field of an editable list stands for the list.
    if (auto* lista = qobject_cast<QComboBox*>(activo->parentWidget())) activo = lista;
    Control_Foco = activo;
  }
}

// ---- Helpers of the layout.

void frmCarga_Animales::Calcular_Edad() {
  const std::optional<vb::Date> fecha = Fecha_Nacimiento->Date();
  // Without a date, or without an age for it, the two boxes keep what they have.
  if (!fecha) return;
  const std::optional<carga_animales::Edad> edad = carga_animales::Calcular_Edad(*fecha, vb::Today());
  if (!edad) return;
  Edad_Anos->setText(QString::number(edad->Anos));
  Edad_Meses->setText(QString::number(edad->Meses));
}

void frmCarga_Animales::Actualizar_Etiquetas_Edad() {
  const carga_animales::Etiquetas_Edad e =
      carga_animales::Etiquetas(Entero(Edad_Anos->text()), Entero(Edad_Meses->text()));
  Etiqueta(QStringLiteral("lblEdad2"))->setText(e.Edad2);
  Etiqueta(QStringLiteral("lbl_Label_Anos"))->setVisible(e.Ver_Label_Anos);
  Etiqueta(QStringLiteral("lblEdad3"))->setText(e.Edad3);
  Etiqueta(QStringLiteral("lbl_Label_Meses"))->setVisible(e.Ver_Label_Meses);
  if (e.Vaciar_Anos && !Edad_Anos->text().isEmpty()) Edad_Anos->clear();
  if (e.Vaciar_Meses && !Edad_Meses->text().isEmpty()) Edad_Meses->clear();
}

void frmCarga_Animales::Ofrecer_Desactivar_Avisos() {
  // Offered at a count of exactly 5, and only if fewer than 2 warnings were heeded: 5 and 1 ask, 5
  // and 2 or 6 and 0 do not.
  if (Avisos_Ignorados != 5 || Avisos_Atendidos >= 2) return;
  if (vb::MsgBox(L("¿Desea desactivar estas preguntas de precaución?"),
                 vb::vbYesNo | vb::vbQuestion | vb::vbDefaultButton2) == vb::vbYes) {
    Avisar_Faltantes = false;
    // The settings box must change too; otherwise the next Form_Activate would read it and turn
    // the warnings on again.
    config_.setValor(QStringLiteral("Avisar"), 0);
  }
}

void frmCarga_Animales::Raza_Click() {
  // Category and section are shown only for the first breed of the list, code 0, and then only if
  // the setting asks for them and Usar_RC is on.
  const bool ver = Raza->currentIndex() == 0 && config_.Valor(QStringLiteral("Categoria")) != 0 && Usar_RC;
  for (QWidget* w : {static_cast<QWidget*>(Categoria), static_cast<QWidget*>(Seccion),
                     static_cast<QWidget*>(Etiqueta(QStringLiteral("lblCategoria"))),
                     static_cast<QWidget*>(Etiqueta(QStringLiteral("lblSeccion")))})
    w->setVisible(ver);
}

void frmCarga_Animales::Categoria_Click() {
  QPalette p = Seccion->palette();
  // With PB the section is put aside: its position is kept in Tag, and the list is emptied,
  // disabled and coloured as inactive. If section 2 was chosen, position 1 goes to Tag, and
  // picking CI afterwards selects position 1 again.
  if (Categoria->currentIndex() == 0) {
    Seccion->setProperty("Tag", QString::number(Seccion->currentIndex()));
    Seccion->setCurrentIndex(-1);
    Seccion->setEnabled(false);
    p.setColor(QPalette::Base, controls::ToQColor(controls::SystemColor::InactiveBorder));
    p.setColor(QPalette::Button, controls::ToQColor(controls::SystemColor::InactiveBorder));
  } else {
    const int recordado = Entero(Seccion->property("Tag").toString());
    Seccion->setCurrentIndex(recordado);
    Seccion->setEnabled(true);
    // An empty palette drops the colours set for PB, so the list follows the window's again.
    p = QPalette();
  }
  Seccion->setPalette(p);
}
