/*
 * Builds the chart settings dialog in code, in twips, and moves Ajustes_Grafico values into its
 * controls and back out. Controls are registered by name in three maps, and nearly all later
 * access composes a name from a prefix and a variable name, so the name table, the setting keys
 * and the control names must agree. Check box signals carry the rules between boxes, which is why
 * they are connected before the default settings are applied. After construction, Disponer_Filas
 * fits the variable rows and the window to the layout that Disposicion_Filas computes for a farm.
 */
#include "corvanel/herd/animalcard/frmConfiguracionGraficoAnimal.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QStyle>
#include <QTabWidget>

#include "common/controls/command_button.h"
#include "common/controls/common_dialog_control.h"
#include "common/controls/control_support.h"
#include "common/controls/kvlabel.h"
#include "common/controls/medidas_twips.h"
#include "common/platform/dialogs.h"
#include "common/util/rutinas.h"

namespace {

constexpr double kAlto_Pestanas = 360;  // the tab strip: the pages start below it
// Measured from the top of the tab control, strip included; a child of a page subtracts
// kAlto_Pestanas, so the panel starts at 900 - 360 = 540 inside its page.
constexpr double kTop_Opciones = 900;
const QString kEtiquetasTip = QStringLiteral("Seleccione si colocar o no las etiquetas que indican los valores");

// Indexed by variable number, in step with Nombres_Variables and kTops_Filas; entry 0 is a null
// filler, so loops over it must start at 1. The ampersands mark the keyboard mnemonics.
const char* const kTextos_Variables[] = {nullptr,
                                         "&Leche general....................",
                                         "Leche &1 ordeñe..........",
                                         "Leche &2 ordeñe..........",
                                         "Leche &3 ordeñe..........",
                                         "Kilos g&rasa..........................",
                                         "Porce&ntaje grasa................",
                                         "Kilos pro&teínas...................",
                                         "Porcentaje proteína&s.........",
                                         "&Kilos lactosa.......................",
                                         "Porcenta&je lactosa.............",
                                         "Cél&ulas somáticas.............."};
// Designed top of each row in twips. Disposicion_Filas also starts its own count from entries 1
// and 2, so moving those two rows shifts the computed layout of the rows below them.
constexpr double kTops_Filas[] = {0, 480, 750, 1020, 1290, 1650, 1890, 2250, 2490, 2850, 3090, 3450};

// True for Leche1Ord, Leche2Ord and Leche3Ord. KilosLecheTotal does not begin with "Leche", so the
// total keeps an independent check box.
bool Es_Leche_Ordenie(const QString& v) { return v.startsWith(QLatin1String("Leche")); }

QString Estilo_Color(quint32 color) {
  return QStringLiteral("background: %1; border: 1px solid black;").arg(controls::ToQColor(color).name());
}

}  // namespace

// The position is the variable number and the text is the tail of four control names, such as
// chkKilosGrasa, lblColorKilosGrasa, cmdSeleccionarColorKilosGrasa and chkEtiquetasKilosGrasa.
// Reordering breaks the fixed numbers in Disposicion_Filas and the 2 to 4 test in Fila_Variable.
const std::array<const char*, 12> frmConfiguracionGraficoAnimal::Nombres_Variables = {
    nullptr,         "KilosLecheTotal",     "Leche1Ord",         "Leche2Ord",
    "Leche3Ord",     "KilosGrasa",          "PorcentajeGrasa",   "KilosProteinas",
    "PorcentajeProteinas", "KilosLactosa",  "PorcentajeLactosa", "CelulasSomaticas"};

// Stacks the visible rows downwards, with y holding the top of the last row placed. With two
// milkings, fat and cells: row 3 goes to 1020, fat to 1380 and 1650, cells to 2010, and the
// separator to 2430.
Filas_Configuracion frmConfiguracionGraficoAnimal::Disposicion_Filas(qint32 ordenes, bool grasa, bool proteinas,
                                                                     bool lactosa, bool celulas) {
  Filas_Configuracion f;
  // Rows 3 to 11 start hidden and are switched on below. Rows 1 and 2 stay at 0, which leaves them
  // where the constructor put them.
  for (int v = 3; v <= 11; ++v) f.Top[static_cast<size_t>(v)] = -1;
  qint32 y = static_cast<qint32>(kTops_Filas[2]);
  // With one milking the per-milking row would repeat the total, so row 2 is hidden and counting
  // restarts from row 1 at 480. A count outside 1 to 3 keeps row 2 and hides rows 3 and 4.
  switch (ordenes) {
    case 1:
      y = static_cast<qint32>(kTops_Filas[1]);
      f.Top[2] = -1;
      f.Un_Ordenie = true;
      break;
    case 2: f.Top[3] = y += 270; break;
    case 3:
      f.Top[3] = y += 270;
      f.Top[4] = y += 270;
      break;
    default: break;
  }
  // The number is the first row of a pair, kilos, and the next number is its percentage. The pair
  // sits 360 and 630 below the previous row, so its two rows are 270 apart.
  const std::pair<bool, int> pares[] = {{grasa, 5}, {proteinas, 7}, {lactosa, 9}};
  for (const auto& [analiza, v] : pares) {
    if (!analiza) continue;
    f.Top[static_cast<size_t>(v)] = y + 360;
    f.Top[static_cast<size_t>(v + 1)] = y += 630;
  }
  if (celulas) f.Top[11] = y += 360;
  f.Linea = y + 420;
  return f;
}

// Creates the controls first, then connects the rules, then applies the defaults, and last
// rearranges the window if there is no production. The rules look controls up by name, so a box
// must exist before anything that can toggle a related one is connected.
frmConfiguracionGraficoAnimal::frmConfiguracionGraficoAnimal(bool lleva_produccion, QWidget* parent)
    : QDialog(parent), llevaProduccion_(lleva_produccion) {
  setObjectName(QStringLiteral("frmConfiguracionGraficoAnimal"));
  setWindowTitle(QStringLiteral("Configuración del gráfico"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  Medidas_Twips::Tamano(this, 5145, 6465);
  QFont fuente = font();
  fuente.setPointSizeF(8);
  setFont(fuente);
  cdl1 = new Corvanelo::CommonDialogEx(this);
  cdl1->setObjectName(QStringLiteral("cdl1"));
  Command1 = Medidas_Twips::Control<Corvanelo::CommandButton>(this, QStringLiteral("Command1"), 4080, 60, 435, 375);
  Command1->setCaption(QStringLiteral("↺"));
  Command1->setToolTipText(QStringLiteral("Restarurar valores por defecto"));
  connect(Command1, &Corvanelo::CommandButton::Click, this, [this] { Command1_Click(); });
  // Lies directly on the window, in the area the tabs cover; the end of the constructor leaves
  // either this box or the tabs visible, according to llevaProduccion_.
  Nueva_Casilla(this, QStringLiteral("chkSimulacionCurvaProduccion"), QStringLiteral("Sim&ular curva de producción de leche"),
                510, 270, 3885)->setChecked(true);

  sst1 = Medidas_Twips::Control<QTabWidget>(this, QStringLiteral("sst1"), 90, 160, 4965, 5505);
  auto* opciones = new QWidget;
  auto* preferencias = new QWidget;
  sst1->addTab(opciones, QStringLiteral("&Opciones"));
  sst1->addTab(preferencias, QStringLiteral("&Preferencias"));
  // Checked before any rule is connected, so setting this initial value runs no handler. The same
  // holds for chkProduccion below.
  Nueva_Casilla(opciones, QStringLiteral("chkEventos"), QStringLiteral("Graficar &eventos"), 510, 630 - kAlto_Pestanas)
      ->setChecked(true);
  picOpciones1 = Medidas_Twips::Control<QWidget>(opciones, QStringLiteral("picOpciones1"), 60,
                                                 kTop_Opciones - kAlto_Pestanas, 4875, 4005);
  Nueva_Casilla(opciones, QStringLiteral("chkSoloAPartirUltimoParto"),
                QStringLiteral("Graf&icar solo a partir del ultimo parto"), 510, 5040 - kAlto_Pestanas, 4200);
  Nueva_Casilla(picOpciones1, QStringLiteral("chkProduccion"), QStringLiteral("Graficar &producción"), 450, 150, 2400)
      ->setChecked(true);
  lblIndicacionColorLinea = Medidas_Twips::Control_Con_Texto<QLabel>(
      picOpciones1, QStringLiteral("lblIndicacionColorLinea"), QStringLiteral("Color de línea:"), 2960, 0, 875, 570);
  lblIndicacionColorLinea->setWordWrap(true);
  lblIndicacionColorLinea->setAlignment(Qt::AlignCenter);
  auto* label1 = Medidas_Twips::Control_Con_Texto<QLabel>(picOpciones1, QStringLiteral("Label1"),
                                                          QStringLiteral("Colocar etiquetas:"), 3870, 0, 1000, 570);
  label1->setWordWrap(true);
  label1->setAlignment(Qt::AlignCenter);
  label1->setToolTip(kEtiquetasTip);
  // Two pairs of separators: 0 and 1 share the top 420, while 2 and 3 lie at 3900 and 3915.
  // Disponer_Filas moves the second pair by these indexes.
  for (int i = 0; i < 4; ++i) {
    Line3[static_cast<size_t>(i)] = Medidas_Twips::Control<QFrame>(picOpciones1, QStringLiteral("Line3"), 60,
                                                                   i < 2 ? 420 : 3900 + 15 * (i - 2), 4755, 15);
    Line3[static_cast<size_t>(i)]->setFrameShape(QFrame::HLine);
    Line3[static_cast<size_t>(i)]->setFrameShadow(QFrame::Sunken);
    Line3[static_cast<size_t>(i)]->setProperty("Index", i);
  }
  Line3[1]->hide();
  Line3[3]->hide();
  for (int v = 1; v <= 11; ++v) Fila_Variable(picOpciones1, v, QString::fromUtf8(kTextos_Variables[v]), kTops_Filas[v]);

  const struct {
    const char* nombre;
    const char* texto;
    double top;
  } curvas[] = {{"chkProduccionComoCurva", "Mo&strar como curva", 690},
                {"chkCurvaAPartirDelParto", "&Graficar variable a partir del parto (si está cercano)", 1110},
                {"chkCurvaHastaElSecado", "G&raficar variable hasta el secado  (si está cercano)", 1530},
                {"chkColocarEtiquetasIdentificacionVariables", "Colocar e&tiquetas de identificación de variables", 1950}};
  for (const auto& c : curvas)
    Nueva_Casilla(preferencias, QString::fromLatin1(c.nombre), QString::fromUtf8(c.texto), 600, c.top - kAlto_Pestanas, 4200);
  picPreferencias1 = Medidas_Twips::Control<QWidget>(preferencias, QStringLiteral("picPreferencias1"), 600,
                                                     2400 - kAlto_Pestanas, 3915, 2115);
  const struct {
    const char* nombre;
    const char* texto;
    double top;
  } lineas[] = {{"chkLineasMeses", "&Dibujar líneas de meses", 0},
                {"chkLineasSemanas", "Di&bujar líneas de semanas", 420},
                {"chkLineasProduccion", "Dib&ujar lineas de referencia de producción", 840},
                {"chkSombraEnLactanciasAnteriores", "C&olocar lactancias anteriores en forma sombreada", 1260}};
  for (const auto& c : lineas)
    Nueva_Casilla(picPreferencias1, QString::fromLatin1(c.nombre), QString::fromUtf8(c.texto), 0, c.top, 3915);
  Medidas_Twips::Control_Con_Texto<QLabel>(picPreferencias1, QStringLiteral("lblIndicacionColorFondo"),
                                           QStringLiteral("Co&lor de fondo:"), 0, 1770, 1100, 255);
  auto* fondo = Medidas_Twips::Control<QLabel>(picPreferencias1, QStringLiteral("lblColorFondo"), 1140, 1740, 555, 255);
  // Registered under the same prefix as the variable colours, so Poner_Color and Seleccionar_Color
  // serve the background with the name "Fondo", although it has no row.
  colores_.insert(QStringLiteral("lblColorFondo"), fondo);
  auto* boton_fondo = Medidas_Twips::Control<Corvanelo::CommandButton>(
      picPreferencias1, QStringLiteral("cmdSeleccionarColorFondo"), 1785, 1755, 310, 225);
  boton_fondo->setCaption(QStringLiteral("..."));
  botones_.insert(QStringLiteral("cmdSeleccionarColorFondo"), boton_fondo);
  connect(boton_fondo, &Corvanelo::CommandButton::Click, this, [this] { Seleccionar_Color(QStringLiteral("Fondo")); });
  fondo->installEventFilter(this);

  picAbajo = Medidas_Twips::Control<QWidget>(this, QStringLiteral("picAbajo"), 0, 6465 - 585, 5145, 585);
  chkPredeterminar = Nueva_Casilla(picAbajo, QStringLiteral("chkPredeterminar"), QStringLiteral("Predeter&minar"), 150, 60, 1480);
  chkPredeterminar->setToolTip(
      QStringLiteral("Si no está activada la configuración se mantendrá hasta salir de la pantalla de carga"));
  lblPredeterminar_Si = Medidas_Twips::Control<Corvanelo::KVlabel>(picAbajo, QStringLiteral("lblPredeterminar_Si"), 1650, 90, 285, 255);
  lblPredeterminar_Si->setCaption(QStringLiteral("Si"));
  lblPredeterminar_No = Medidas_Twips::Control<Corvanelo::KVlabel>(picAbajo, QStringLiteral("lblPredeterminar_No"), 1995, 90, 285, 255);
  lblPredeterminar_No->setCaption(QStringLiteral("No"));
  for (auto* l : {lblPredeterminar_Si, lblPredeterminar_No}) l->setTextAlign(2);
  // The two captions act as larger click targets for the box; focus goes to the box so that the
  // keyboard continues from there.
  connect(lblPredeterminar_Si, &Corvanelo::KVlabel::Click, this, [this] {
    chkPredeterminar->setChecked(true);
    chkPredeterminar->setFocus();
  });
  connect(lblPredeterminar_No, &Corvanelo::KVlabel::Click, this, [this] {
    chkPredeterminar->setChecked(false);
    chkPredeterminar->setFocus();
  });
  cmdAceptar = Medidas_Twips::Boton(picAbajo, QStringLiteral("cmdAceptar"), QStringLiteral("&Aceptar"), 2550, 60, 1125, 345);
  cmdCancelar = Medidas_Twips::Boton(picAbajo, QStringLiteral("cmdCancelar"), QStringLiteral("&Cancelar"), 3810, 60, 1125, 345);
  connect(cmdAceptar, &Corvanelo::CommandButton::Click, this, [this] { cmdAceptar_Click(); });
  connect(cmdCancelar, &Corvanelo::CommandButton::Click, this, &QDialog::reject);

  // The rules of the boxes, on every change of value.
  connect(Casilla(QStringLiteral("chkProduccion")), &QCheckBox::toggled, this, [this] { chkProduccion_Click(); });
  // Together with the last line of chkProduccion_Click this keeps at least one of the two boxes
  // checked: clearing events turns production on, and clearing production turns events on.
  connect(Casilla(QStringLiteral("chkEventos")), &QCheckBox::toggled, this, [this](bool marcada) {
    if (!marcada) Casilla(QStringLiteral("chkProduccion"))->setChecked(true);
  });
  // Charting from the last calving on leaves no earlier lactation to shade, so the shading box is
  // disabled. Its check mark is kept for when it is enabled again.
  connect(Casilla(QStringLiteral("chkSoloAPartirUltimoParto")), &QCheckBox::toggled, this, [this](bool marcada) {
    Casilla(QStringLiteral("chkSombraEnLactanciasAnteriores"))->setEnabled(!marcada);
  });
  connect(chkPredeterminar, &QCheckBox::toggled, this, [this] { chkPredeterminar_Click(); });
  chkPredeterminar->setChecked(true);
  chkPredeterminar_Click();
  // Runs after the connections so that the rules take effect on the values as they are set.
  Poner_Ajustes(Ajustes_Grafico_Predeterminados());
  // A box whose value did not change emits no toggled signal, so its row has not been through the
  // rules yet. This pass brings the enabled state and the Si/No text of all eleven rows into line
  // with the boxes.
  for (int v = 1; v <= 11; ++v) {
    Habilitar_Fila_Variable(QString::fromLatin1(Nombres_Variables[static_cast<size_t>(v)]));
    Mostrar_Si_No_Etiquetas(QString::fromLatin1(Nombres_Variables[static_cast<size_t>(v)]));
  }

  // Load.
  uAceptado = false;
  Rutinas::Centrar_Formulario(this);
  // With production the tabs stay and Disponer_Filas sizes the window later. Without it the tabs
  // are hidden, and the two things still needed from them are moved onto the window itself.
  if (llevaProduccion_) {
    Casilla(QStringLiteral("chkSimulacionCurvaProduccion"))->hide();
  } else {
    sst1->hide();
    chkPredeterminar->hide();
    lblPredeterminar_Si->hide();
    lblPredeterminar_No->hide();
    QCheckBox* solo = Casilla(QStringLiteral("chkSoloAPartirUltimoParto"));
    // Qt hides a widget when its parent changes, hence the show() after the move. The maps hold
    // pointers, so Casilla still finds the box under its new parent.
    solo->setParent(this);
    Medidas_Twips::setLeft(solo, 510);
    Medidas_Twips::setTop(solo, 270 + 450);
    solo->show();
    picPreferencias1->setParent(this);
    Medidas_Twips::setLeft(picPreferencias1, 510);
    Medidas_Twips::setTop(picPreferencias1, 720 + 450);
    picPreferencias1->show();
    Casilla(QStringLiteral("chkLineasProduccion"))->hide();
    // Takes the place at 840 freed by the hidden production lines box, and the colour controls
    // below move up by 420 with it.
    Medidas_Twips::setTop(Casilla(QStringLiteral("chkSombraEnLactanciasAnteriores")), 840);
    // Found through the object tree because this caption, unlike the colour label itself, is not
    // registered in colores_.
    Medidas_Twips::setTop(picPreferencias1->findChild<QLabel*>(QStringLiteral("lblIndicacionColorFondo")), 1350);
    Medidas_Twips::setTop(fondo, 1320);
    Medidas_Twips::setTop(boton_fondo, 1335);
    Medidas_Twips::setHeight(picPreferencias1, 1320 + 255 + 60);
    // The panel is 1320 + 255 + 60 = 1635 high, so the window becomes 1170 + 1635 + 850 = 3655 and
    // the 585 high button strip starts at 3070.
    const double alto = 1170 + Medidas_Twips::Height(picPreferencias1) + 850;
    Medidas_Twips::Tamano(this, 5145, alto);
    Medidas_Twips::setTop(picAbajo, alto - 585);
  }
}

// Creates a check box and registers it in casillas_, which is what makes Casilla find it. Names
// must be unique: a second box with the same name would replace the first in the map.
QCheckBox* frmConfiguracionGraficoAnimal::Nueva_Casilla(QWidget* padre, const QString& nombre, const QString& texto,
                                                        double left, double top, double width) {
  auto* c = Medidas_Twips::Control_Con_Texto<QCheckBox>(padre, nombre, texto, left, top, width, 255);
  casillas_.insert(nombre, c);
  return c;
}

// Creates one variable's check box, colour label, colour button and value-label box, and wires
// them. The four names are derived from Nombres_Variables[v], so v must lie between 1 and 11.
void frmConfiguracionGraficoAnimal::Fila_Variable(QWidget* padre, int v, const QString& texto, double top) {
  const QString nombre = QString::fromLatin1(Nombres_Variables[static_cast<size_t>(v)]);
  // Per-milking rows are indented under the total but end at the same column: 1050 + 1990 and 720
  // + 2320 both give 3040.
  const bool ordenie = v >= 2 && v <= 4;
  Nueva_Casilla(padre, QStringLiteral("chk") + nombre, texto, ordenie ? 1050 : 720, top, ordenie ? 1990 : 2320);
  auto* color = Medidas_Twips::Control<QLabel>(padre, QStringLiteral("lblColor") + nombre, 3090, top, 555, 255);
  colores_.insert(color->objectName(), color);
  color->installEventFilter(this);
  auto* boton = Medidas_Twips::Control<Corvanelo::CommandButton>(padre, QStringLiteral("cmdSeleccionarColor") + nombre,
                                                                 3740, top + 15, 310, 225);
  boton->setCaption(QStringLiteral("..."));
  botones_.insert(boton->objectName(), boton);
  // The name is captured by value because the handler runs long after this function has returned.
  connect(boton, &Corvanelo::CommandButton::Click, this, [this, nombre] { Seleccionar_Color(nombre); });
  QCheckBox* etiquetas = Nueva_Casilla(padre, QStringLiteral("chkEtiquetas") + nombre, QStringLiteral("No"), 4260, top, 525);
  etiquetas->setToolTip(kEtiquetasTip);
  connect(etiquetas, &QCheckBox::toggled, this, [this, nombre] { Mostrar_Si_No_Etiquetas(nombre); });
  connect(Casilla(QStringLiteral("chk") + nombre), &QCheckBox::toggled, this, [this, nombre] {
    if (Es_Leche_Ordenie(nombre)) chkLeche_Click(nombre);
    else Habilitar_Fila_Variable(nombre);
  });
}

bool frmConfiguracionGraficoAnimal::eventFilter(QObject* objeto, QEvent* evento) {
  // Double-clicking a colour label does the same as its "..." button. The prefix "lblColor" has 8
  // characters, so mid(8) turns lblColorFondo into Fondo, the form Seleccionar_Color expects.
  if (evento->type() == QEvent::MouseButtonDblClick && objeto->objectName().startsWith(QLatin1String("lblColor")))
    Seleccionar_Color(objeto->objectName().mid(8));
  return QDialog::eventFilter(objeto, evento);
}

// Makes the colour and value-label controls of a row follow its check box. They are disabled, not
// reset, so the colour and the label choice survive unchecking the variable.
void frmConfiguracionGraficoAnimal::Habilitar_Fila_Variable(const QString& v) {
  const bool habilitada = Casilla(QStringLiteral("chk") + v)->isChecked();
  Etiqueta_Color(QStringLiteral("lblColor") + v)->setEnabled(habilitada);
  Boton_Color(QStringLiteral("cmdSeleccionarColor") + v)->setEnabled(habilitada);
  Casilla(QStringLiteral("chkEtiquetas") + v)->setEnabled(habilitada);
}

void frmConfiguracionGraficoAnimal::Mostrar_Si_No_Etiquetas(const QString& v) {
  QCheckBox* c = Casilla(QStringLiteral("chkEtiquetas") + v);
  c->setText(c->isChecked() ? QStringLiteral("Si") : QStringLiteral("No"));
}

// Keeps the three per-milking boxes equal. Checking another box re-enters this method through that
// box's own signal, which also updates that box's row; the recursion ends because setChecked with
// an unchanged value emits nothing.
void frmConfiguracionGraficoAnimal::chkLeche_Click(const QString& v) {
  const bool valor = Casilla(QStringLiteral("chk") + v)->isChecked();
  for (const char* otra : {"Leche1Ord", "Leche2Ord", "Leche3Ord"})
    Casilla(QStringLiteral("chk") + QLatin1String(otra))->setChecked(valor);
  Habilitar_Fila_Variable(v);
}

// Enables or disables the variables and the preferences that concern production curves. Check
// marks are left alone, so turning production back on restores the earlier selection.
void frmConfiguracionGraficoAnimal::chkProduccion_Click() {
  const bool p = Casilla(QStringLiteral("chkProduccion"))->isChecked();
  for (int v = 1; v <= 11; ++v) {
    const QString nombre = QString::fromLatin1(Nombres_Variables[static_cast<size_t>(v)]);
    Casilla(QStringLiteral("chk") + nombre)->setEnabled(p);
    Etiqueta_Color(QStringLiteral("lblColor") + nombre)->setEnabled(p);
    Boton_Color(QStringLiteral("cmdSeleccionarColor") + nombre)->setEnabled(p);
  }
  lblIndicacionColorLinea->setEnabled(p);
  for (const char* n : {"chkCurvaHastaElSecado", "chkCurvaAPartirDelParto", "chkProduccionComoCurva",
                        "chkColocarEtiquetasIdentificacionVariables", "chkLineasProduccion"})
    Casilla(QString::fromLatin1(n))->setEnabled(p);
  // The other half of the rule connected to chkEventos in the constructor, without which both
  // boxes could end up clear.
  if (!p) Casilla(QStringLiteral("chkEventos"))->setChecked(true);
}

// Shows the state a second time in the Si and No captions: the one that applies gets its own
// colour and effect, the other the plain button face.
void frmConfiguracionGraficoAnimal::chkPredeterminar_Click() {
  const bool si = chkPredeterminar->isChecked();
  lblPredeterminar_Si->setBackColor(si ? 8454016 : controls::SystemColor::ButtonFace);
  lblPredeterminar_Si->setSpecialEffect(si ? 6 : 1);
  lblPredeterminar_No->setBackColor(si ? controls::SystemColor::ButtonFace : 12632319);
  lblPredeterminar_No->setSpecialEffect(si ? 1 : 6);
}

// The number is kept in the BackColor property as well as painted through the style sheet.
// Leer_Ajustes and Seleccionar_Color read the property, so a colour set by style alone would be
// neither saved nor offered.
void frmConfiguracionGraficoAnimal::Poner_Color(const QString& v, qint32 color) {
  QLabel* l = Etiqueta_Color(QStringLiteral("lblColor") + v);
  l->setProperty("BackColor", color);
  l->setStyleSheet(Estilo_Color(static_cast<quint32>(color)));
}

// Hands the label's present colour to the colour dialog before opening it. Cancelling leaves both
// the property and the painted colour as they were.
void frmConfiguracionGraficoAnimal::Seleccionar_Color(const QString& v) {
  cdl1->setFlags(1);
  cdl1->setColor(Etiqueta_Color(QStringLiteral("lblColor") + v)->property("BackColor").toInt());
  cdl1->ShowColor();
  if (cdl1->Cancelled()) return;
  Poner_Color(v, cdl1->Color());
}

// Counts check marks, not enabled rows, so variables disabled by chkProduccion_Click are included;
// cmdAceptar_Click therefore tests chkProduccion as well.
int frmConfiguracionGraficoAnimal::Cantidad_Variables_Marcadas() const {
  int n = 0;
  for (int v = 1; v <= 11; ++v)
    if (Casilla(QStringLiteral("chk") + QLatin1String(Nombres_Variables[static_cast<size_t>(v)]))->isChecked()) ++n;
  return n;
}

void frmConfiguracionGraficoAnimal::cmdAceptar_Click() {
  // Production without a variable would have nothing to draw, so the dialog stays open. With
  // production off the count does not matter, since events are then checked.
  if (Cantidad_Variables_Marcadas() == 0 && Casilla(QStringLiteral("chkProduccion"))->isChecked()) {
    vb::MsgBox(QStringLiteral("Debe especificar alguna variable a graficar, o desactivar la casilla de producción"),
               vb::vbOKOnly | vb::vbExclamation);
    Casilla(QStringLiteral("chkProduccion"))->setFocus();
    return;
  }
  // Set on this path alone; Cancelar goes straight to reject and leaves it false, which is how the
  // caller tells the two apart.
  uAceptado = true;
  hide();
  setResult(QDialog::Accepted);
  done(QDialog::Accepted);
}

void frmConfiguracionGraficoAnimal::Command1_Click() {
  // The second button is the default, so a hasty Enter does not discard the user's choices.
  // Restoring changes the controls and does not close the dialog.
  if (vb::MsgBox(QStringLiteral("¿Desea restaurar los valores por defecto que trae el programa?"),
                 vb::vbYesNo | vb::vbQuestion | vb::vbDefaultButton2) != vb::vbYes)
    return;
  Poner_Ajustes(Ajustes_Grafico_Predeterminados());
}

// Walks the two key tables, whose entries pair a key with a pointer to a member of
// Ajustes_Grafico. Each key needs a registered control, because the lookup returns null for an
// unknown name and is used unchecked.
void frmConfiguracionGraficoAnimal::Poner_Ajustes(const Ajustes_Grafico& a) {
  // The rules run between assignments, so order matters: the last of the three per-milking
  // settings decides all three boxes, and if events and production are both off, the box cleared
  // last turns the other back on.
  for (const auto& c : Config_Ficha::Claves_Interruptores)
    Casilla(QStringLiteral("chk") + QString::fromLatin1(c.clave).mid(8))->setChecked(a.*c.miembro);
  for (const auto& c : Config_Ficha::Claves_Colores) Poner_Color(QString::fromLatin1(c.clave).mid(5), a.*c.miembro);
}

// The inverse of Poner_Ajustes, using the same tables and name cuts. Because the rules have
// already acted on the controls, the result can differ from the settings last put in.
Ajustes_Grafico frmConfiguracionGraficoAnimal::Leer_Ajustes() const {
  Ajustes_Grafico a;
  for (const auto& c : Config_Ficha::Claves_Interruptores)
    a.*c.miembro = Casilla(QStringLiteral("chk") + QString::fromLatin1(c.clave).mid(8))->isChecked();
  for (const auto& c : Config_Ficha::Claves_Colores)
    a.*c.miembro = Etiqueta_Color(QStringLiteral("lblColor") + QString::fromLatin1(c.clave).mid(5))->property("BackColor").toInt();
  return a;
}

// Places the four controls of a row, or hides them when top is negative. Nothing here shows a row
// again, so a row once hidden stays hidden under a later layout.
void frmConfiguracionGraficoAnimal::Ubicar_Fila(const QString& v, double top) {
  QWidget* fila[] = {Casilla(QStringLiteral("chk") + v), Etiqueta_Color(QStringLiteral("lblColor") + v),
                     Boton_Color(QStringLiteral("cmdSeleccionarColor") + v), Casilla(QStringLiteral("chkEtiquetas") + v)};
  if (top < 0) {
    for (QWidget* w : fila) w->hide();
    return;
  }
  Medidas_Twips::setTop(fila[0], top);
  Medidas_Twips::setTop(fila[1], top);
  // The button is 225 high against 255 for its neighbours, so 15 twips centre it, as in
  // Fila_Variable.
  Medidas_Twips::setTop(fila[2], top + 15);
  Medidas_Twips::setTop(fila[3], top);
}

void frmConfiguracionGraficoAnimal::Disponer_Filas(const Filas_Configuracion& filas) {
  if (filas.Un_Ordenie) Casilla(QStringLiteral("chkKilosLecheTotal"))->setText(QStringLiteral("Kilos &leche"));
  for (int v = 1; v <= 11; ++v)
    if (filas.Top[static_cast<size_t>(v)] != 0)
      Ubicar_Fila(QString::fromLatin1(Nombres_Variables[static_cast<size_t>(v)]), filas.Top[static_cast<size_t>(v)]);
  Medidas_Twips::setTop(Line3[2], filas.Linea);
  Medidas_Twips::setTop(Line3[3], filas.Linea + 15);
  // Without production the constructor has already given the window its final size, and the
  // resizing below would undo it.
  if (!llevaProduccion_) return;
  // The panel, the tabs and the window around the rows.
  const double alto_opciones = filas.Linea + 15 + 30;
  Medidas_Twips::setHeight(picOpciones1, alto_opciones);
  // With the separator at 2430 the panel is 2475 high and the sum is 360 + 900 + 2475 + 500 =
  // 4235, which the minimum below raises to 4815.
  double alto_sst1 = kAlto_Pestanas + kTop_Opciones + alto_opciones + 500;
  // Top and height of the panel on the preferences page plus a margin, so that a farm with few
  // rows does not cut that page off.
  const double minimo = 2400 + 2115 + 300;
  if (alto_sst1 < minimo) alto_sst1 = minimo;
  Medidas_Twips::setHeight(sst1, alto_sst1);
  const double pagina = alto_sst1 - kAlto_Pestanas;
  // Centres the panel in the page: in the same example the page is 4455 high and the panel starts
  // at 2227.5 - 1237.5 = 990.
  const double top_opciones = pagina / 2 - alto_opciones / 2;
  Medidas_Twips::setTop(picOpciones1, top_opciones);
  QCheckBox* eventos = Casilla(QStringLiteral("chkEventos"));
  // Centred in the gap above the panel, and the box after it in the gap below. For the example the
  // middles of the gaps are 495 and 3960, less half the height of the box.
  Medidas_Twips::setTop(eventos, top_opciones / 2 - Medidas_Twips::Height(eventos) / 2);
  QCheckBox* solo = Casilla(QStringLiteral("chkSoloAPartirUltimoParto"));
  Medidas_Twips::setTop(solo, (pagina + top_opciones + alto_opciones) / 2 - Medidas_Twips::Height(solo) / 2);
  // Margin above the tabs, the tabs, a gap and the button strip; the example gives 160 + 4815 + 60
  // + 585 = 5620.
  const double alto = 160 + alto_sst1 + 60 + 585;
  Medidas_Twips::Tamano(this, 5145, alto);
  Medidas_Twips::setTop(picAbajo, alto - 585);
  Rutinas::Centrar_Formulario(this, false, true);
}
