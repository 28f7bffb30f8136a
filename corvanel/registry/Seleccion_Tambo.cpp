/*
 * Lets the user pick an entity, a producer, a farm and, at some levels, an animal or a control
 * date through linked combo boxes. The two boxes of a pair show the same rows by number and by
 * name, tied by the item data. Choosing a row runs Click, which stores the key, resets the level
 * below and reloads it; the reload selects a row there and so runs Click again. Lists are filled
 * while silencio_ is above zero, which keeps Click from running on half-filled boxes. Iniciar must
 * open the database before anything is loaded.
 */
#include "corvanel/registry/Seleccion_Tambo.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <map>

#include "common/controls/combo_popup.h"
#include "common/controls/medidas_twips.h"
#include "common/dao/recordset.h"
#include "common/platform/safe_number.h"
#include "common/platform/units.h"
#include "common/platform/vb_datetime.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_format.h"
#include "common/platform/vb_strings.h"
#include "common/platform/vb_values.h"
#include "common/util/cl_funciones.h"
#include "common/util/globales.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/configuracion.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/mlenguaje.h"

using Medidas_Twips::Control;
using Medidas_Twips::Ubicar;

namespace seleccion_tambo {

// Matches the typed text as a Like pattern with a star added, ignoring case, so the first item
// that begins with it wins and wildcards typed by the user work too. Only an empty list gives -1;
// without a match the result is 0, the first item.
int Item_Por_Nombre(const QStringList& items, const QString& escrito) {
  if (items.isEmpty()) return -1;
  const QString patron = escrito.toUpper() + QLatin1Char('*');
  for (int i = 0; i < items.size(); ++i) {
    const QString item = items[i].toUpper();
    bool coincide = false;
    try {
      coincide = vb::Like(item, patron);
    } catch (const vb::RuntimeError&) {
      // A malformed pattern: the typed text is a plain beginning.
      coincide = item.startsWith(escrito.toUpper());
    }
    if (coincide) return i;
  }
  return 0;
}

// Compares by value, not by text: with items 003 and 012, a typed 12 gives index 1. Decimals are
// first rounded half to even, so 2.5 looks for 2 and 3.5 for 4. No match gives 0, an empty list
// -1.
int Item_Por_Numero(const QStringList& items, const QString& escrito) {
  if (items.isEmpty()) return -1;
  // A typed number too large for any item matches none.
  const vb::NumberReading<double> buscado = vb::ReadVal(escrito);
  if (buscado.status == vb::NumberStatus::OutOfRange) return 0;
  const double numero = vb::RoundHalfEven(buscado.value);
  for (int i = 0; i < items.size(); ++i)
    if (vb::ReadVal(items[i]).value == numero) return i;
  return 0;
}

int Item_Por_Texto(const QStringList& items, const QString& escrito) {
  if (items.isEmpty()) return -1;
  const int i = static_cast<int>(items.indexOf(escrito));
  return i >= 0 ? i : 0;
}

// The sort is stable, so RPs with equal keys keep the order they came in.
QStringList Ordenar_RPs(const QStringList& rps) {
  std::vector<std::pair<QString, QString>> filas;
  filas.reserve(static_cast<size_t>(rps.size()));
  for (const QString& rp : rps) filas.emplace_back(CL_Funciones::Clave_Orden_RP(rp), rp);
  // Keys compare by character codes, as the exchange sort compared them.
  std::stable_sort(filas.begin(), filas.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  QStringList ordenados;
  ordenados.reserve(rps.size());
  for (const auto& fila : filas) ordenados << fila.second;
  return ordenados;
}

// Gives one name per row in the same order, since Llenar_Par pairs names and rows by index. The
// first pass counts each name, the second adds the number to repeated ones: two farms La Paz, 3
// and 7, become "La Paz < 3 >" and "La Paz < 7 >".
QStringList Nombres_Tambos(const std::vector<Fila_Tambo>& filas) {
  std::map<QString, int> veces;
  for (const Fila_Tambo& f : filas) ++veces[f.Nombre_Est];
  QStringList nombres;
  for (const Fila_Tambo& f : filas)
    nombres << (veces[f.Nombre_Est] > 1 ? f.Nombre_Est + QStringLiteral(" < ") + QString::number(f.N_Tambo) +
                                              QStringLiteral(" >")
                                        : f.Nombre_Est);
  return nombres;
}

// Undoes the mark that Nombres_Tambos adds: "La Paz < 3 >" is cut at position 7 and trimmed to "La
// Paz".
QString Nombre_Establecimiento(const QString& item) {
  const qsizetype corte = item.indexOf(QLatin1Char('<'));
  return corte < 0 ? item : item.left(corte).trimmed();
}

}  // namespace seleccion_tambo

namespace {

constexpr int kFila = 540;  // twips between two rows
constexpr int kNombres_Medidos = 1000;  // items of a list whose names its box is sized to
constexpr controls::OleColor kAzulOscuro = 0xC00000;
const char kColor[] = "BackColor";
const char kEtiqueta[] = "Tag";

// Keeps the OLE value as a property, since the palette holds only the converted colour. Only the
// Base role changes, so the dark blue text set in the constructor stays.
void Colorear(QComboBox* caja, controls::OleColor color) {
  caja->setProperty(kColor, color);
  QPalette paleta = caja->palette();
  paleta.setColor(QPalette::Base, controls::ToQColor(color));
  caja->setPalette(paleta);
}

QStringList Textos(const QComboBox* caja) {
  QStringList textos;
  for (int i = 0; i < caja->count(); ++i) textos << caja->itemText(i);
  return textos;
}

// The box of a level without rows: `texto` on the window colour when
// `mostrar`, else empty on the button face.
void Sin_Filas(QComboBox* caja, bool mostrar, const QString& texto) {
  caja->setEditText(mostrar ? texto : QString());
  Colorear(caja, mostrar ? controls::SystemColor::WindowBackground : controls::SystemColor::ButtonFace);
}

// A level that cannot be used: its number box empty on the button face and
// both boxes disabled.
void Par_Inutilizable(QComboBox* numero, QComboBox* nombre) {
  // The name box is only disabled, so a message that Sin_Filas wrote there stays readable.
  Sin_Filas(numero, false, {});
  numero->setEnabled(false);
  nombre->setEnabled(false);
}

// A level with rows: both boxes usable.
void Par_Utilizable(QComboBox* numero, QComboBox* nombre) {
  for (QComboBox* c : {numero, nombre}) {
    Colorear(c, controls::SystemColor::WindowBackground);
    c->setEnabled(true);
  }
}

// A number row of a pair level.
struct Fila_Par {
  qint32 numero = 0;
  QString nombre;
};

}  // namespace

// Places the controls in twips and then lets Ajustar_Columnas correct them for the real font. The
// width of 5160 less the 45 that resizeEvent keeps free is 5115, the same right edge as 1980 +
// 3135 for the name boxes.
Seleccion_Tambo::Seleccion_Tambo(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Seleccion_Tambo"));
  const auto etiqueta = [this](const char* nombre, const QString& texto, double l, double t, double w, double h,
                               Qt::Alignment alineacion = Qt::AlignLeft) {
    auto* e = Medidas_Twips::Control_Con_Texto<QLabel>(this, nombre, texto, l, t, w, h);
    e->setAlignment(alineacion | Qt::AlignTop);
    return e;
  };
  const auto caja = [this](const char* nombre, double l, double t, double w) {
    auto* c = Control<QComboBox>(this, nombre, l, t, w, 315);
    // Editable must come first: only then is there the line edit that the completer and the event
    // filter need. Typed text is not inserted as an item; Resolver_Texto turns it into an existing
    // row.
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setCompleter(nullptr);
    QPalette paleta = c->palette();
    paleta.setColor(QPalette::Text, controls::ToQColor(kAzulOscuro));
    c->setPalette(paleta);
    Colorear(c, controls::SystemColor::WindowBackground);
    c->installEventFilter(this);
    c->lineEdit()->installEventFilter(this);
    // Its list shows long names whole, wider than the box.
    controls::WidenDropDownToItems(*c);
    // Runs for choices by the user and by the code alike, but only when the index really changes.
    connect(c, &QComboBox::currentIndexChanged, this, [this, c] {
      if (silencio_ == 0) Click(c);
    });
    // A name longer than its box shows from its beginning, not scrolled to
    // its end, unless the user is writing in it.
    connect(c, &QComboBox::editTextChanged, this, [c] {
      if (!c->lineEdit()->hasFocus()) c->lineEdit()->setCursorPosition(0);
    });
    return c;
  };
  lblNúmero = etiqueta("lblNúmero", QStringLiteral("Número:"), 870, 0, 735, 255);
  lblNombre = etiqueta("lblNombre", QStringLiteral("Nombre:"), 3180, 0, 600, 195);
  lblEntidad = etiqueta("lblEntidad", QStringLiteral("&Entidad:"), 150, 315, 615, 255, Qt::AlignRight);
  cmbNúmero_Entidad = caja("cmbNúmero_Entidad", 840, 240, 765);
  cmbNombre_Entidad = caja("cmbNombre_Entidad", 1980, 240, 3135);
  lblProductor = etiqueta("lblProductor", QStringLiteral("&Productor:"), -60, 855, 825, 255, Qt::AlignRight);
  cmbNúmero_Productor = caja("cmbNúmero_Productor", 840, 780, 765);
  cmbNombre_Productor = caja("cmbNombre_Productor", 1980, 780, 3135);
  lblEstablecimiento = etiqueta("lblEstablecimiento", QStringLiteral("Establecimiento"), 2940, 1125, 1110, 195);
  lblTambo = etiqueta("lblTambo", QStringLiteral("&") + MLenguaje::Tambo_Mayuscula() + QStringLiteral(":"), 150,
                      1395, 615, 255, Qt::AlignRight);
  cmbNúmero_Tambo = caja("cmbNúmero_Tambo", 840, 1320, 765);
  cmbNombre_Est = caja("cmbNombre_Est", 1980, 1320, 3135);
  lblRP = etiqueta("lblRP", QStringLiteral("&RP:"), 90, 1935, 675, 210, Qt::AlignRight);
  cmbRP = caja("cmbRP", 840, 1860, 765);
  // The heading over the farm's name shows only where the farm is the
  // level chosen (Disponer_Por_Modo).
  lblEstablecimiento->hide();
  lblRP->hide();
  cmbRP->hide();
  lblEntidad->setBuddy(cmbNúmero_Entidad);
  lblProductor->setBuddy(cmbNúmero_Productor);
  lblTambo->setBuddy(cmbNúmero_Tambo);
  lblRP->setBuddy(cmbRP);
  for (QLabel* e : {lblNombre, lblEstablecimiento}) e->adjustSize();
  resize(platform::TwipsToPixelsX(5160), platform::TwipsToPixelsY(2625));
  Ajustar_Columnas();
}

int Seleccion_Tambo::Ancho_Caja_Numero() const {
  return std::max(platform::TwipsToPixelsX(765), QFontMetrics(font()).horizontalAdvance(QStringLiteral("00000")) + 30);
}

// Keeps the right edge of the name boxes and moves their left one. At 15 twips to the pixel
// numbers start at 56 and names at 132, ending at 341. With a widest caption of 60 and number
// boxes of 65, numbers move to 68 and names to 68 + 65 + 12 = 145, so the name boxes shrink from
// 209 to 196.
void Seleccion_Tambo::Ajustar_Columnas() {
  // The captions and numbers of this font must fit: the label column and
  // the number boxes widen, and the name boxes give up what they take.
  const QFontMetrics medidas(font());
  const QList<QLabel*> etiquetas{lblEntidad, lblProductor, lblTambo, lblRP};
  int anchoEtiquetas = 0;
  for (QLabel* e : etiquetas)
    anchoEtiquetas = std::max(anchoEtiquetas, medidas.horizontalAdvance(QString(e->text()).remove(QLatin1Char('&'))));
  const int xNumero = std::max(cmbNúmero_Entidad->x(), anchoEtiquetas + 8);
  const int anchoNumero = Ancho_Caja_Numero();
  const int derecha = cmbNombre_Entidad->x() + cmbNombre_Entidad->width();
  const int xNombre = std::max(cmbNombre_Entidad->x(), xNumero + anchoNumero + 12);
  for (QLabel* e : etiquetas) e->setGeometry(0, e->y(), xNumero - 4, e->height());
  for (QComboBox* c : {cmbNúmero_Entidad, cmbNúmero_Productor, cmbNúmero_Tambo, cmbRP})
    c->setGeometry(xNumero, c->y(), anchoNumero, c->height());
  for (QComboBox* c : {cmbNombre_Entidad, cmbNombre_Productor, cmbNombre_Est})
    c->setGeometry(xNombre, c->y(), derecha - xNombre, c->height());
  lblNúmero->adjustSize();
  lblNúmero->move(xNumero + anchoNumero / 2 - lblNúmero->width() / 2, lblNúmero->y());
  lblEstablecimiento->move(xNombre + (derecha - xNombre) / 2 - lblEstablecimiento->width() / 2,
                           lblEstablecimiento->y());
}

void Seleccion_Tambo::resizeEvent(QResizeEvent* evento) {
  QWidget::resizeEvent(evento);
  const int derecha = width() - platform::TwipsToPixelsX(45);
  // Below 1000 twips of name width the layout stays as it is, so the boxes never get a negative
  // width.
  if (derecha <= cmbNombre_Entidad->x() + platform::TwipsToPixelsX(1000)) return;
  for (QComboBox* c : {cmbNombre_Entidad, cmbNombre_Productor, cmbNombre_Est})
    c->setGeometry(c->x(), c->y(), derecha - c->x(), c->height());
  const int centro = cmbNombre_Entidad->x() + cmbNombre_Entidad->width() / 2;
  for (QLabel* e : {lblNombre, lblEstablecimiento}) e->move(centro - e->width() / 2, e->y());
}

// Returns how many pixels the name boxes lack to show their longest text, 0 when all fit: a text
// of 200 in a field of 190 gives 200 + 5 - 190 = 15. The current text is measured too, because it
// may be a message that is no item.
int Seleccion_Tambo::Falta_Nombres() const {
  int falta = 0;
  for (const QComboBox* c : {cmbNombre_Entidad, cmbNombre_Productor, cmbNombre_Est}) {
    // isHidden is true only for a box hidden on purpose, so this also works before the window is
    // on screen, when isVisible would be false.
    if (c->isHidden()) continue;
    const QFontMetrics medidas(c->font());
    int ancho = medidas.horizontalAdvance(c->currentText());
    for (int i = 0; i < std::min(c->count(), kNombres_Medidos); ++i)
      ancho = std::max(ancho, medidas.horizontalAdvance(c->itemText(i)));
    // The typing field's margins and its caret.
    falta = std::max(falta, ancho + 5 - c->lineEdit()->width());
  }
  return falta;
}

Seleccion_Tambo::~Seleccion_Tambo() { Terminar(); }

QList<QWidget*> Seleccion_Tambo::Controles() const {
  return {lblNúmero,      lblNombre,          lblEntidad, cmbNúmero_Entidad, cmbNombre_Entidad,
          lblProductor,   cmbNúmero_Productor, cmbNombre_Productor, lblEstablecimiento, lblTambo,
          cmbNúmero_Tambo, cmbNombre_Est,      lblRP,      cmbRP};
}

// The order matters. Loading the entities already cascades to the levels below; then the keys are
// set from the top down, because a newly selected entity resets the producer to -1 and a newly
// selected producer resets the farm. A farm set first would be lost.
void Seleccion_Tambo::Iniciar() {
  base_ = dao::DefaultWorkspace().OpenDatabase(Ruta_Base_Datos, false, true);
  Ocultar_Por_Modo();
  Disponer_Por_Modo();
  Cargar_Entidades();
  setN_Entidad(N_Entidad_Corriente);
  setN_Productor(N_Productor_Corriente);
  setN_Tambo(N_Tambo_Corriente);
}

// Can be called again, as the destructor does: an empty base_ ends it at once.
void Seleccion_Tambo::Terminar() {
  if (base_.IsNothing()) return;
  try {
    base_.Close();
  } catch (const vb::RuntimeError&) {
    // Already gone with its file.
  }
  base_ = dao::Database();
}

// ---- Visibility and layout by working mode.

void Seleccion_Tambo::Mostrar_Todos() {
  // Undoes earlier hiding. The farm heading and the RP label are left as they are, and the RP box
  // follows its label.
  for (QWidget* c : Controles())
    if (c != lblEstablecimiento && c != lblRP && c != cmbRP) c->show();
  cmbRP->setVisible(!lblRP->isHidden());
}

// Hides the levels that the working mode fixes: above 1 the entity, above 2 also the producer, and
// at 4 the farm and the headings as well, which leaves the RP row if its label shows.
void Seleccion_Tambo::Ocultar_Por_Modo() {
  if (Usar_Programa_Para > 1)
    for (QWidget* c : {static_cast<QWidget*>(lblEntidad), static_cast<QWidget*>(cmbNúmero_Entidad),
                       static_cast<QWidget*>(cmbNombre_Entidad)})
      c->hide();
  if (Usar_Programa_Para > 2)
    for (QWidget* c : {static_cast<QWidget*>(lblProductor), static_cast<QWidget*>(cmbNúmero_Productor),
                       static_cast<QWidget*>(cmbNombre_Productor)})
      c->hide();
  if (Usar_Programa_Para == 4) {
    for (QWidget* c : Controles())
      if (c != lblEstablecimiento && c != lblRP) c->hide();
    cmbRP->setVisible(!lblRP->isHidden());
  }
}

// Moves the remaining rows up over the hidden ones, 540 twips for each. In mode 3 two rows go, so
// the farm boxes rise from 1320 to 240, the top row. The moves are relative, so a second call
// would raise the rows again.
void Seleccion_Tambo::Disponer_Por_Modo() {
  const int pixelesFila = platform::TwipsToPixelsY(kFila);
  lblEstablecimiento->move(lblEstablecimiento->x(), cmbNombre_Est->y() - platform::TwipsToPixelsY(195));
  int filas = 0;
  switch (Usar_Programa_Para) {
    case 2:
      lblEstablecimiento->show();
      lblNombre->setText(QStringLiteral("Nombre:"));
      filas = 1;
      break;
    case 3:
      lblEstablecimiento->hide();
      resize(width(), platform::TwipsToPixelsY(2800));
      lblNombre->setText(QStringLiteral("Nombre establecimiento:"));
      filas = 2;
      break;
    case 4:
      lblEstablecimiento->hide();
      resize(width(), platform::TwipsToPixelsY(2800));
      filas = 3;
      break;
    default:
      break;
  }
  lblNombre->adjustSize();
  // The entity's name box stays in the top row even when hidden, since setSuministro can show it
  // there with a fixed text and the heading is centred on it.
  if (filas > 0)
    for (QWidget* c : Controles())
      if (c != lblNombre && c != lblNúmero && c != cmbNombre_Entidad) c->move(c->x(), c->y() - filas * pixelesFila);
  lblNombre->move(cmbNombre_Entidad->x() + cmbNombre_Entidad->width() / 2 - lblNombre->width() / 2, lblNombre->y());
}

// ---- Lists.

void Seleccion_Tambo::Vaciar(QComboBox* caja) {
  ++silencio_;
  caja->clear();
  caja->setCurrentIndex(-1);
  --silencio_;
}

namespace {

// Fills the two boxes of a level: the number box in text order, the name box
// in query order, each item with its row's number.
void Llenar_Par(QComboBox* numero, QComboBox* nombre, const std::vector<Fila_Par>& filas, const QString& mascara,
                const QStringList& nombres) {
  // Each number finds its place by walking back from the end: with 002 and 010 in the box, 005
  // passes 010 and lands at index 1. The row number is stored as data in both boxes, which is how
  // a row is found in the other one although the orders differ.
  for (size_t i = 0; i < filas.size(); ++i) {
    const QString texto = vb::Format(static_cast<double>(filas[i].numero), mascara);
    int lugar = numero->count();
    while (lugar > 0 && QString::compare(numero->itemText(lugar - 1), texto, Qt::CaseInsensitive) > 0) --lugar;
    numero->insertItem(lugar, texto, filas[i].numero);
    nombre->addItem(nombres[static_cast<qsizetype>(i)], filas[i].numero);
  }
  // Qt selects the first item put into an empty box. Clearing that makes the later selection a
  // real change, even of row 0, so its click step runs.
  numero->setCurrentIndex(-1);
  nombre->setCurrentIndex(-1);
}

QStringList Nombres(const std::vector<Fila_Par>& filas) {
  QStringList nombres;
  for (const Fila_Par& f : filas) nombres << f.nombre;
  return nombres;
}

std::vector<Fila_Par> Leer_Filas(dao::Database& base, const QString& sql, const QVariantList& valores,
                                 const QString& campoNumero, const QString& campoNombre) {
  // The values fill the question marks of the query in order.
  dao::Recordset rs = base.OpenRecordset(sql, dao::RecordsetType::Snapshot, valores);
  const int n = rs.FieldIndex(campoNumero);
  const int t = rs.FieldIndex(campoNombre);
  std::vector<Fila_Par> filas;
  while (!rs.Eof()) {
    filas.push_back({rs.IntValue(n), rs.TextValue(t)});
    rs.MoveNext();
  }
  rs.Close();
  return filas;
}

}  // namespace

// In mode 1 every entity is listed, in the others only the current one. Posicionar_Entidad runs
// after the silence ends, so its selection reaches Click and loads the producers.
void Seleccion_Tambo::Cargar_Entidades() {
  const std::vector<Fila_Par> filas =
      Usar_Programa_Para == 1
          ? Leer_Filas(base_,
                       QStringLiteral("SELECT * FROM Entidades ORDER BY Nombre_Ent COLLATE ES NULLS FIRST"),
                       {}, QStringLiteral("N_Entidad"), QStringLiteral("Nombre_Ent"))
          : Leer_Filas(base_, QStringLiteral("SELECT * FROM Entidades WHERE N_Entidad = ?"),
                       {N_Entidad_Corriente}, QStringLiteral("N_Entidad"), QStringLiteral("Nombre_Ent"));
  ++silencio_;
  cmbNúmero_Entidad->clear();
  cmbNombre_Entidad->clear();
  if (!filas.empty()) {
    Colorear(cmbNúmero_Entidad, controls::SystemColor::WindowBackground);
    cmbNúmero_Entidad->setEnabled(true);
    cmbNombre_Entidad->setEnabled(true);
    Llenar_Par(cmbNúmero_Entidad, cmbNombre_Entidad, filas, Formato_Entidad, Nombres(filas));
  } else {
    Sin_Filas(cmbNombre_Entidad, true, QStringLiteral("No hay Entidades cargadas"));
    Par_Inutilizable(cmbNúmero_Entidad, cmbNombre_Entidad);
    // Without entities Posicionar_Entidad returns at once and no producer load follows, so the
    // producer boxes are disabled here as well.
    Par_Inutilizable(cmbNúmero_Productor, cmbNombre_Productor);
  }
  --silencio_;
  Posicionar_Entidad();
}

// Up to mode 2 all producers of nEntidad_ are listed, above it only the current one. When there
// are none, Posicionar_Productor still goes on to Cargar_Tambos, so the farm boxes do not keep the
// rows of the previous producer.
void Seleccion_Tambo::Cargar_Productores() {
  const std::vector<Fila_Par> filas =
      Usar_Programa_Para <= 2
          ? Leer_Filas(base_,
                       QStringLiteral("SELECT * FROM Productores WHERE N_Entidad = ? ORDER BY Nombre_Prod "
                                      "COLLATE ES NULLS FIRST"),
                       {nEntidad_}, QStringLiteral("N_Productor"), QStringLiteral("Nombre_Prod"))
          : Leer_Filas(base_,
                       QStringLiteral("SELECT * FROM Productores WHERE N_Entidad = ? AND N_Productor = ?"),
                       {nEntidad_, N_Productor_Corriente}, QStringLiteral("N_Productor"),
                       QStringLiteral("Nombre_Prod"));
  ++silencio_;
  cmbNúmero_Productor->clear();
  cmbNombre_Productor->clear();
  if (!filas.empty()) {
    Par_Utilizable(cmbNúmero_Productor, cmbNombre_Productor);
    Llenar_Par(cmbNúmero_Productor, cmbNombre_Productor, filas, Formato_Productor, Nombres(filas));
  } else {
    Sin_Filas(cmbNombre_Productor, cmbNúmero_Entidad->count() > 0, QStringLiteral("No hay Productores cargados"));
    Par_Inutilizable(cmbNúmero_Productor, cmbNombre_Productor);
  }
  --silencio_;
  Posicionar_Productor();
}

// Takes the place of Cargar_Tambos when suministro_ is 3. The rows are known by name alone, so the
// farm number box is emptied and each item's data is its own text.
void Seleccion_Tambo::Cargar_Establecimientos() {
  dao::Recordset rs = base_.OpenRecordset(
      QStringLiteral("SELECT * FROM Establecimientos WHERE N_Entidad = ? AND N_Productor = ? "
                     "ORDER BY Nombre_Est COLLATE ES NULLS FIRST"),
      dao::RecordsetType::Snapshot, {nEntidad_, nProductor_});
  QStringList nombres;
  const int campo = rs.FieldIndex(QStringLiteral("Nombre_Est"));
  for (; !rs.Eof(); rs.MoveNext()) nombres << rs.TextValue(campo);
  rs.Close();
  ++silencio_;
  cmbNombre_Est->clear();
  cmbNúmero_Tambo->clear();
  cmbNúmero_Tambo->setEditText(QString());
  bool avisar = false;
  if (!nombres.isEmpty()) {
    Colorear(cmbNombre_Est, controls::SystemColor::WindowBackground);
    cmbNombre_Est->setEnabled(true);
    for (const QString& n : nombres) cmbNombre_Est->addItem(n, n);
    cmbNombre_Est->setCurrentIndex(-1);
  } else {
    avisar = cmbNúmero_Entidad->count() > 0;
    Sin_Filas(cmbNombre_Est, avisar, QStringLiteral("No hay establecimientos cargados"));
    cmbNombre_Est->setEnabled(false);
  }
  --silencio_;
  // An empty list selects nothing, so the change is announced here. The silence has ended by then,
  // so a receiver that moves another level still gets its click steps.
  if (avisar) Avisar_Cambio();
  Posicionar_Establecimiento();
}

// In mode 4 only the current farm is read, otherwise all farms of the producer. The name box shows
// the marked names, but its data is the farm number, so farms with the same name stay distinct.
void Seleccion_Tambo::Cargar_Tambos() {
  dao::Recordset rs =
      Usar_Programa_Para == 4
          ? base_.OpenRecordset(
                QStringLiteral(
                    "SELECT * FROM Tambos WHERE N_Entidad = ? AND N_Productor = ? AND N_Tambo = ?"),
                dao::RecordsetType::Snapshot, {nEntidad_, nProductor_, N_Tambo_Corriente})
          : base_.OpenRecordset(QStringLiteral("SELECT * FROM Tambos WHERE N_Entidad = ? AND N_Productor = ? "
                                               "ORDER BY Nombre_Est COLLATE ES NULLS FIRST"),
                                dao::RecordsetType::Snapshot, {nEntidad_, nProductor_});
  std::vector<seleccion_tambo::Fila_Tambo> tambos;
  const int n = rs.FieldIndex(QStringLiteral("N_Tambo"));
  const int t = rs.FieldIndex(QStringLiteral("Nombre_Est"));
  for (; !rs.Eof(); rs.MoveNext()) tambos.push_back({rs.IntValue(n), rs.TextValue(t)});
  rs.Close();
  std::vector<Fila_Par> filas;
  for (const auto& f : tambos) filas.push_back({f.N_Tambo, f.Nombre_Est});

  ++silencio_;
  cmbNúmero_Tambo->clear();
  cmbNombre_Est->clear();
  bool avisar = false;
  if (!filas.empty()) {
    Par_Utilizable(cmbNúmero_Tambo, cmbNombre_Est);
    Llenar_Par(cmbNúmero_Tambo, cmbNombre_Est, filas, Formato_Tambo, seleccion_tambo::Nombres_Tambos(tambos));
  } else {
    avisar = cmbNúmero_Productor->count() > 0;
    Sin_Filas(cmbNombre_Est, avisar, QStringLiteral("No hay ") + MLenguaje::Tambos_Mayuscula() + QStringLiteral(" cargados"));
    Par_Inutilizable(cmbNúmero_Tambo, cmbNombre_Est);
  }
  --silencio_;
  if (avisar) Avisar_Cambio();
  Posicionar_Tambo();
}

// Sorts the animals again by their RP key, so the order of the query decides only between equal
// keys.
void Seleccion_Tambo::Cargar_Animales() {
  dao::Recordset rs = base_.OpenRecordset(
      QStringLiteral("SELECT RP FROM Animales WHERE N_Entidad = ? AND N_Productor = ? AND N_Tambo = ? ORDER BY RP"),
      dao::RecordsetType::Snapshot, {nEntidad_, nProductor_, nTambo_});
  QStringList rps;
  for (; !rs.Eof(); rs.MoveNext()) rps << rs.TextValue(0);
  rs.Close();
  ++silencio_;
  cmbRP->clear();
  if (!rps.isEmpty()) {
    Colorear(cmbRP, controls::SystemColor::WindowBackground);
    cmbRP->setEnabled(true);
    for (const QString& rp : seleccion_tambo::Ordenar_RPs(rps)) cmbRP->addItem(rp, rp);
    cmbRP->setCurrentIndex(-1);
  } else {
    Sin_Filas(cmbRP, cmbNúmero_Tambo->count() > 0, QStringLiteral("No hay animales cargados"));
    cmbRP->setEnabled(false);
  }
  --silencio_;
  Posicionar_RP();
  // Posicionar_RP returns without a notice on an empty list, so it is sent here.
  if (cmbRP->count() == 0) Avisar_Cambio();
}

// Fills the same cmbRP with dates instead of animals. The item data is the date's serial, which
// Posicionar_Fecha_Control and Click read. The ascending order matters, because the last row is
// taken as the latest control.
void Seleccion_Tambo::Cargar_Controles() {
  dao::Recordset rs = base_.OpenRecordset(
      QStringLiteral("SELECT Fecha_Control FROM Controles WHERE N_Entidad = ? AND N_Productor = ? AND N_Tambo = ? "
                     "ORDER BY Fecha_Control"),
      dao::RecordsetType::Snapshot, {nEntidad_, nProductor_, nTambo_});
  std::vector<vb::Date> fechas;
  for (; !rs.Eof(); rs.MoveNext()) fechas.push_back(rs.DateValue(0));
  rs.Close();
  ++silencio_;
  cmbRP->clear();
  if (!fechas.empty()) {
    Colorear(cmbRP, controls::SystemColor::WindowBackground);
    cmbRP->setEnabled(true);
    for (const vb::Date& f : fechas) cmbRP->addItem(vb::DateText(f), f.serial);
    cmbRP->setCurrentIndex(-1);
  } else {
    Sin_Filas(cmbRP, cmbNúmero_Tambo->count() > 0, QStringLiteral("No hay controles cargados"));
    cmbRP->setEnabled(false);
  }
  --silencio_;
  Posicionar_Fecha_Control();
  if (cmbRP->count() == 0) Avisar_Cambio();
}

// ---- Positioning.

void Seleccion_Tambo::Seleccionar(QComboBox* caja, int indice) {
  // Doing nothing for the current row is what ends the back and forth between the two boxes of a
  // pair.
  if (caja->currentIndex() != indice) caja->setCurrentIndex(indice);  // its click step runs
}

namespace {
int Indice_Numero(const QComboBox* caja, const QVariant& numero) { return caja->findData(numero); }
}  // namespace

void Seleccion_Tambo::Posicionar_Entidad() {
  if (cmbNúmero_Entidad->count() == 0) return;
  const int i = Indice_Numero(cmbNúmero_Entidad, nEntidad_);
  Seleccionar(cmbNúmero_Entidad, i >= 0 ? i : 0);
}

void Seleccion_Tambo::Posicionar_Productor() {
  if (cmbNúmero_Productor->count() == 0) {
    Cargar_Tambos();
    return;
  }
  const int i = Indice_Numero(cmbNúmero_Productor, nProductor_);
  Seleccionar(cmbNúmero_Productor, i >= 0 ? i : 0);
}

// Compares the names exactly. When the stored one is missing, the first row is taken and the
// change is announced.
void Seleccion_Tambo::Posicionar_Establecimiento() {
  if (cmbNombre_Est->count() == 0) return;
  const int i = static_cast<int>(Textos(cmbNombre_Est).indexOf(establecimiento_));
  Seleccionar(cmbNombre_Est, i >= 0 ? i : 0);
  if (i < 0) Avisar_Cambio();
}

void Seleccion_Tambo::Posicionar_Tambo() {
  if (cmbNúmero_Tambo->count() == 0) return;
  // After a change of producer nTambo_ is -1, so normally no row matches, the first farm is taken
  // and the notice goes out.
  const int i = Indice_Numero(cmbNúmero_Tambo, nTambo_);
  Seleccionar(cmbNúmero_Tambo, i >= 0 ? i : 0);
  if (i < 0) Avisar_Cambio();
}

void Seleccion_Tambo::Posicionar_RP() {
  if (cmbRP->count() == 0) return;
  const int i = cmbRP->findData(rp_);
  Seleccionar(cmbRP, i >= 0 ? i : 0);
  if (i < 0) Avisar_Cambio();
}

// Looks for an equal serial, so a time part would have to match too. Without a match it takes the
// last row, the latest date. After a change of farm Click asks for today, which gives today's
// control or else the latest one.
void Seleccion_Tambo::Posicionar_Fecha_Control() {
  if (cmbRP->count() == 0) return;
  int i = -1;
  for (int k = 0; k < cmbRP->count() && i < 0; ++k)
    if (cmbRP->itemData(k).toDouble() == fechaControl_.serial) i = k;
  Seleccionar(cmbRP, i >= 0 ? i : cmbRP->count() - 1);
  if (i < 0) Avisar_Cambio();
}

// ---- Click steps.

void Seleccion_Tambo::Seleccionar_Vinculado(QComboBox* caja, const QVariant& numero) {
  const int i = caja->findData(numero);
  if (i >= 0) Seleccionar(caja, i);
}

// A name box only passes the choice to its number box, whose own click step does the work: it
// selects the name again, which is already there, stores its key and loads the level below. One
// choice of an entity thus runs down to the farms.
void Seleccion_Tambo::Click(QComboBox* caja) {
  // Clearing a selection also signals a change, with no row to follow.
  if (caja->currentIndex() < 0) return;
  const QVariant numero = caja->currentData();
  if (caja == cmbNombre_Entidad) {
    Seleccionar_Vinculado(cmbNúmero_Entidad, numero);
  } else if (caja == cmbNombre_Productor) {
    Seleccionar_Vinculado(cmbNúmero_Productor, numero);
  } else if (caja == cmbNombre_Est) {
    // At level 3 the farm number box is empty, so the name itself is the key.
    if (suministro_ == 3)
      establecimiento_ = caja->currentText();
    else
      Seleccionar_Vinculado(cmbNúmero_Tambo, numero);
  } else if (caja == cmbNúmero_Entidad) {
    Seleccionar_Vinculado(cmbNombre_Entidad, numero);
    nEntidad_ = numero.toInt();
    // Reset before the load, because Posicionar_Productor reads it there and the old number could
    // match a producer of the new entity.
    nProductor_ = -1;
    Cargar_Productores();
  } else if (caja == cmbNúmero_Productor) {
    Seleccionar_Vinculado(cmbNombre_Productor, numero);
    nProductor_ = numero.toInt();
    if (suministro_ == 3) {
      establecimiento_.clear();
      Cargar_Establecimientos();
    } else {
      nTambo_ = -1;
      Cargar_Tambos();
    }
  } else if (caja == cmbNúmero_Tambo) {
    Seleccionar_Vinculado(cmbNombre_Est, numero);
    nTambo_ = numero.toInt();
    // Animals or controls are loaded only when the RP row is in use: setSuministro has marked the
    // box, or it is not hidden.
    if (cmbRP->property(kEtiqueta).toString() == QLatin1String("1") || !cmbRP->isHidden()) {
      if (suministro_ == 5) {
        rp_.clear();
        Cargar_Animales();
      } else if (suministro_ == 6) {
        fechaControl_ = vb::Today();
        Cargar_Controles();
      }
    }
  } else if (caja == cmbRP) {
    if (suministro_ == 5)
      rp_ = caja->currentText();
    else
      fechaControl_ = vb::Date(numero.toDouble());
  }
  update();
}

// ---- Change notice and finish.

void Seleccion_Tambo::Avisar_Cambio() {
  // The data count as selected unless the box of the chosen level has no current row, as when it
  // shows a message. Levels 0 and 1 have no box to check. The flag is set before the signal, so
  // receivers read the new value.
  datosSeleccionados_ = true;
  const QComboBox* nivel = nullptr;
  if (suministro_ == 2) nivel = cmbNombre_Productor;
  if (suministro_ == 3 || suministro_ == 4) nivel = cmbNombre_Est;
  if (suministro_ == 5 || suministro_ == 6) nivel = cmbRP;
  if (nivel && nivel->currentIndex() < 0) datosSeleccionados_ = false;
  emit CambioTambo();
}

// While the signal runs, no control here accepts focus by Tab, so a receiver that moves to the
// next widget leaves this group. A policy of 15 (wheel focus) becomes 14, so clicks still work.
// The old policies are put back afterwards.
void Seleccion_Tambo::Terminar_Foco() {
  QList<QPair<QWidget*, Qt::FocusPolicy>> antes;
  for (QWidget* c : Controles()) {
    antes.append({c, c->focusPolicy()});
    c->setFocusPolicy(static_cast<Qt::FocusPolicy>(c->focusPolicy() & ~Qt::TabFocus));
  }
  emit FocoTerminar();
  for (const auto& [c, politica] : antes) c->setFocusPolicy(politica);
}

// ---- Typing, leaving a box and Enter.

void Seleccion_Tambo::Resolver_Texto(QComboBox* caja) {
  // Turns typed text into a row by the rule that fits the box. Text that matches nothing ends on
  // the first item; an empty list gives -1 and keeps its message.
  const QStringList items = Textos(caja);
  const QString escrito = caja->currentText();
  int i;
  if (caja == cmbNombre_Entidad || caja == cmbNombre_Productor || caja == cmbNombre_Est)
    i = seleccion_tambo::Item_Por_Nombre(items, escrito);
  else if (caja == cmbRP)
    i = seleccion_tambo::Item_Por_Texto(items, escrito);
  else
    i = seleccion_tambo::Item_Por_Numero(items, escrito);
  if (i < 0) return;
  Seleccionar(caja, i);
  // If the row was already current, Seleccionar did nothing and the partly typed text would stay,
  // so the full item text is written back.
  if (caja->currentIndex() == i) caja->setEditText(caja->itemText(i));
}

void Seleccion_Tambo::Pasar_A(QComboBox* siguiente) {
  // A disabled next box offers nothing to choose, so the group is finished. One that is enabled
  // but hidden leaves the focus where it is.
  if (!siguiente->isEnabled())
    Terminar_Foco();
  else if (!siguiente->isHidden())
    siguiente->setFocus(Qt::TabFocusReason);
}

void Seleccion_Tambo::Pasar_A_RP() {
  // Here hidden is tested first: without an RP row the farm is the last level and the group ends,
  // while a visible but disabled box leaves the focus in place.
  if (cmbRP->isHidden())
    Terminar_Foco();
  else if (cmbRP->isEnabled())
    cmbRP->setFocus(Qt::TabFocusReason);
}

void Seleccion_Tambo::Enter(QComboBox* caja) {
  // Resolved first, because this may reload the lower levels and so enable or disable the box that
  // Enter leads to.
  Resolver_Texto(caja);
  if (caja == cmbNombre_Entidad) Pasar_A(cmbNombre_Productor);
  else if (caja == cmbNúmero_Entidad) Pasar_A(cmbNúmero_Productor);
  else if (caja == cmbNombre_Productor) Pasar_A(cmbNombre_Est);
  else if (caja == cmbNúmero_Productor) Pasar_A(cmbNúmero_Tambo);
  else if (caja == cmbNombre_Est || caja == cmbNúmero_Tambo) Pasar_A_RP();
  else Terminar_Foco();
}

bool Seleccion_Tambo::eventFilter(QObject* objeto, QEvent* evento) {
  QComboBox* caja = qobject_cast<QComboBox*>(objeto);
  if (!caja) caja = qobject_cast<QComboBox*>(objeto->parent());
  if (caja && caja->parent() == this) {
    if (evento->type() == QEvent::KeyPress) {
      const auto* tecla = static_cast<QKeyEvent*>(evento);
      if (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) {
        Enter(caja);
        // Swallows the key, so a dialog around this control does not press its default button.
        return true;
      }
    } else if (evento->type() == QEvent::FocusOut && objeto == caja &&
               static_cast<QFocusEvent*>(evento)->reason() != Qt::PopupFocusReason) {
      // Opening the list takes the focus too and is not leaving the box, so the text is not
      // resolved while the list is up.
      if (!caja->view()->isVisible()) Resolver_Texto(caja);
      caja->lineEdit()->setCursorPosition(0);
    }
  }
  return QWidget::eventFilter(objeto, evento);
}

// ---- Properties.

void Seleccion_Tambo::setN_Entidad(qint32 valor) {
  // The key is stored first, because the positioning step reads it to find the row.
  nEntidad_ = valor;
  Posicionar_Entidad();
}
void Seleccion_Tambo::setN_Productor(qint32 valor) {
  nProductor_ = valor;
  Posicionar_Productor();
}
void Seleccion_Tambo::setEstablecimiento(const QString& valor) {
  establecimiento_ = valor;
  Posicionar_Establecimiento();
}
void Seleccion_Tambo::setN_Tambo(qint32 valor) {
  nTambo_ = valor;
  Posicionar_Tambo();
}
void Seleccion_Tambo::setRP(const QString& valor) {
  rp_ = valor;
  Posicionar_RP();
}
void Seleccion_Tambo::setFecha_Control(const vb::Date& valor) {
  fechaControl_ = valor;
  Posicionar_Fecha_Control();
}

// These ask the number boxes, as a name box may hold a message or half-typed text. At level 3 the
// farm number box is empty, so no farm counts as selected.
bool Seleccion_Tambo::Hay_Entidad_Seleccionada() const { return cmbNúmero_Entidad->currentIndex() >= 0; }
bool Seleccion_Tambo::Hay_Productor_Seleccionado() const { return cmbNúmero_Productor->currentIndex() >= 0; }
bool Seleccion_Tambo::Hay_Tambo_Seleccionado() const { return cmbNúmero_Tambo->currentIndex() >= 0; }

QString Seleccion_Tambo::NombreEst() const {
  return seleccion_tambo::Nombre_Establecimiento(cmbNombre_Est->currentText());
}

// Gives the colour as it was set, so a system colour comes back as its own code.
controls::OleColor Seleccion_Tambo::Color_Caja(const QComboBox* caja) {
  return caja->property(kColor).value<controls::OleColor>();
}

// Chooses the level where the selection ends: 0 everything, 1 entity, 2 producer, 3 establishment,
// 4 farm, 5 animal, 6 control date. All rows are shown, then those of the mode and those below the
// level are hidden. suministro_ is set before any click step, since Click decides by it.
void Seleccion_Tambo::setSuministro(qint16 valor) {
  Mostrar_Todos();
  Ocultar_Por_Modo();
  suministro_ = valor;
  // For a level with nothing to choose: puts a set phrase in the entity's name box and disables
  // the whole control. The index is cleared in silence, so the stored keys stay.
  const auto texto_fijo = [this](const QString& texto) {
    cmbNombre_Entidad->show();
    ++silencio_;
    cmbNombre_Entidad->setCurrentIndex(-1);
    cmbNombre_Entidad->setEditText(texto);
    --silencio_;
    cmbNombre_Entidad->setEnabled(false);
    setEnabled(false);
  };
  const auto ocultar = [](std::initializer_list<QWidget*> controles) {
    for (QWidget* c : controles) c->hide();
  };
  switch (valor) {
    case 0:
      for (QWidget* c : Controles())
        if (c != lblEstablecimiento && c != lblRP && c != cmbRP) c->hide();
      cmbRP->setVisible(!lblRP->isHidden());
      lblEstablecimiento->hide();
      texto_fijo(QStringLiteral("Todas las entidades"));
      break;
    case 1:
      ocultar({lblNúmero, lblNombre, lblProductor, cmbNúmero_Productor, cmbNombre_Productor, lblTambo,
               cmbNúmero_Tambo, cmbNombre_Est, lblEstablecimiento});
      if (Usar_Programa_Para == 2) texto_fijo(QStringLiteral("La entidad"));
      break;
    case 2:
      ocultar({lblTambo, cmbNúmero_Tambo, cmbNombre_Est, lblEstablecimiento});
      if (Usar_Programa_Para == 3) {
        ocultar({lblNúmero, lblNombre});
        texto_fijo(QStringLiteral("El productor"));
      }
      break;
    case 3: {
      lblNúmero->hide();
      lblTambo->setText(QStringLiteral("&Establecimiento:"));
      // The longer caption grows leftwards from the name box. At 15 twips to the pixel, with that
      // box at 132 and a caption of 80, it starts at 132 - 4 - 80 = 48.
      const int ancho = std::max(platform::TwipsToPixelsX(1200),
                                 QFontMetrics(font()).horizontalAdvance(QStringLiteral("Establecimiento:")) + 4);
      lblTambo->setGeometry(cmbNombre_Est->x() - platform::TwipsToPixelsX(60) - ancho, lblTambo->y(), ancho,
                            lblTambo->height());
      // The number box is hidden at this level, so the shortcut has to lead to the name box.
      lblTambo->setBuddy(cmbNombre_Est);
      ocultar({lblEstablecimiento, cmbNúmero_Tambo});
      // The producer's row does not change, so no signal would come; the direct call reloads the
      // farm box with establishments.
      if (cmbNúmero_Productor->currentIndex() >= 0) Click(cmbNúmero_Productor);
      QString nombre;
      try {
        nombre = Rs_Tambos.TextValue(Rs_Tambos.FieldIndex(QStringLiteral("Nombre_Est")));
      } catch (const vb::RuntimeError&) {
        nombre.clear();
      }
      setEstablecimiento(nombre);
      break;
    }
    case 4:
      if (Usar_Programa_Para == 4) {
        ocultar({lblNúmero, lblNombre, lblEstablecimiento});
        texto_fijo(QStringLiteral("El ") + MLenguaje::Tambo_Minuscula());
      }
      break;
    case 5:
    case 6:
      lblRP->setText(valor == 5 ? QStringLiteral("&RP:") : QStringLiteral("&Control:"));
      lblRP->show();
      cmbRP->resize(valor == 5 ? Ancho_Caja_Numero() : platform::TwipsToPixelsX(1500), cmbRP->height());
      cmbRP->show();
      cmbRP->setProperty(kEtiqueta, QStringLiteral("1"));
      // Called directly for the same reason: the farm is already selected, but the RP box still
      // has to be filled.
      if (cmbNúmero_Tambo->isEnabled() && cmbNúmero_Tambo->currentIndex() >= 0) Click(cmbNúmero_Tambo);
      break;
    default:
      break;
  }
}
