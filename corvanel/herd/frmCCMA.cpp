/*
 * Holds the settings of manual animal entry as check boxes and two option buttons, and keeps
 * dependent ones consistent. Controls are reached by object name: Valor and setValor turn their
 * states into numbers, and each change of a check box runs Regla, which may save, clear, restore,
 * enable or disable others and so set off further rules. Showing the window takes a snapshot of
 * the values; Cancel puts it back, Aceptar writes the keys, and both just hide the window so that
 * its owner can go on reading it.
 */
#include "corvanel/herd/frmCCMA.h"

#include <QCheckBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <cmath>
#include <limits>

#include "common/controls/command_button.h"
#include "common/controls/frame.h"
#include "common/controls/medidas_twips.h"
#include "common/platform/safe_number.h"
#include "common/platform/settings_store.h"
#include "common/platform/vb_values.h"
#include "common/util/globales.h"
#include "corvanel/base/pantalla.h"
#include "corvanel/herd/carga_animales.h"

using namespace Medidas_Twips;

namespace {

// One check box of the window: its object name, which is also its settings key, its caption, and
// its place in twips.
struct Caja {
  const char* nombre;
  const char* texto;
  int valor;  // the design value: the default of its key
  double left;
  double top;
  double ancho;
};

// Left column, then right column.
const Caja kCajas[] = {
    {"RP", "RP", 2, 720, 840, 2400},
    {"Fecha_Nacimiento", "Fecha de Nacimiento", 2, 720, 1200, 2400},
    {"Nombre", "&Nombre", 1, 720, 1560, 2400},
    {"Raza", "Ra&za", 1, 720, 1920, 2400},
    {"Categoria", "Ca&tegoría y Sección (H.A.)", 1, 720, 2280, 2600},
    {"RC", "&RC", 1, 720, 2640, 2400},
    {"RC_Modi", "RC Mod&i", 0, 720, 3000, 2400},
    {"HBA", "&HBA", 0, 720, 3360, 2400},
    {"RC_Madre", "RC &Madre", 1, 720, 3720, 2400},
    {"HBA_Madre", "HBA &Madre", 0, 720, 4080, 2400},
    {"RP_Madre", "RP &Madre", 0, 720, 4440, 2400},
    {"HBA_Padre", "HBA &Padre", 1, 720, 4800, 2400},
    {"RP_Padre", "RP Pa&dre", 0, 720, 5160, 2400},
    {"Origen", "Ori&gen o proveedor", 0, 720, 5520, 2400},
    {"Cantidad_Partos", "Cargar cantidad de part&os", 0, 3360, 840, 3800},
    {"Produccion", "Cargar prod&ucción de lactancias anteriores", 0, 3360, 1200, 3800},
    {"AutoFechaNacimiento", "Automatizar fecha de nacimiento por cantidad de partos", 0, 3390, 2910, 3800},
    {"Autoincremento", "Incr&ementar automáticamente RP", 1, 3375, 3375, 3800},
    {"Conservar_Valores_Raza", "Conservar valores de &selección de raza y categoría", 1, 3375, 3735, 3800},
    {"Conservar_Valores_Gral", "Conservar todos los valorres", 1, 3375, 4185, 3800},
    {"Avisar", "Avisar si &faltan datos no esenciales", 0, 3360, 4635, 3800},
};

// The creation order, in which Cancel puts the remembered values back.
const char* const kOrdenCreacion[] = {
    "Origen",     "AutoFechaNacimiento", "Conservar_Valores_Gral", "Avisar",   "Autoincremento",
    "Conservar_Valores_Raza", "Prod_Vitalicia", "Prod_Lactancia", "Produccion", "Cantidad_Partos",
    "RP_Padre",   "HBA_Padre",  "HBA_Madre", "RP_Madre", "RC_Madre", "Categoria", "Raza", "Nombre",
    "HBA",        "RC_Modi",    "RC",        "Fecha_Nacimiento", "RP"};

const char* const kOrdenTab[] = {
    "Raza",           "Categoria",  "RC",             "RC_Modi",        "HBA",
    "Nombre",         "RC_Madre",   "HBA_Madre",      "RP_Madre",       "HBA_Padre",
    "RP_Padre",       "Cantidad_Partos", "Produccion", "Prod_Lactancia", "Prod_Vitalicia",
    "Autoincremento", "Conservar_Valores_Raza", "Avisar", "cmdAceptar",  "cmdCancelar",
    "RP",             "Fecha_Nacimiento", "Conservar_Valores_Gral", "AutoFechaNacimiento", "Origen"};

QString L(const char* texto) { return QString::fromUtf8(texto); }

// A caption longer than its box goes on two lines.
void Poner_Texto(QCheckBox* casilla, const QString& texto) {
  const int ancho = casilla->width() - 24;
  if (QFontMetrics(casilla->font()).horizontalAdvance(texto) > ancho) {
    casilla->setText(Texto_En_Lineas(casilla, texto, ancho));
    setHeight(casilla, 420);
  } else {
    casilla->setText(texto);
  }
}

// Reads a stored or remembered number, bounded to the range of int so that the rounded result fits
// the cast; halves round away from zero.
int Numero(const QString& texto) {
  return static_cast<int>(std::lround(vb::ReadDouble(texto, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()).value));
}

}  // namespace

// Prod_Vitalicia has no key of its own: it is the opposite of Prod_Lactancia, and setValor derives
// one from the other.
const QStringList& frmCCMA::Claves() {
  static const QStringList claves{
      "RP",        "Fecha_Nacimiento", "Raza",       "Categoria",       "RC",         "RC_Modi",
      "HBA",       "Nombre",           "RC_Madre",   "HBA_Madre",       "RP_Madre",   "HBA_Padre",
      "RP_Padre",  "Origen",           "Cantidad_Partos", "Produccion", "Prod_Lactancia", "Autoincremento",
      "Conservar_Valores_Raza", "Conservar_Valores_Gral", "Avisar", "AutoFechaNacimiento"};
  return claves;
}

frmCCMA::frmCCMA(bool Modificando_Animal, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      modificando_(Modificando_Animal) {
  setObjectName(QStringLiteral("frmCCMA"));
  setWindowTitle(L("CONFIGURACIÓN CARGA MANUAL DE ANIMALES"));
  Tamano(this, 7260, 6255);
  QFont letra = font();
  letra.setPointSizeF(8);
  setFont(letra);

  Label_Titulo = Etiqueta(this, QStringLiteral("Label_Titulo"),
                          L("Datos que se pedirán para la carga manual de animales"), 600, 180, 6000, 255);
  QFont titulo = Label_Titulo->font();
  titulo.setBold(true);
  titulo.setUnderline(true);
  Label_Titulo->setFont(titulo);

  Frame1 = Medidas_Twips::Control<Corvanelo::Frame>(this, QStringLiteral("Frame1"), 3240, 1560, 3735, 1215);
  Frame1->setCaption(L("Producción"));
  for (const Caja& c : kCajas) {
    auto* casilla = Control_Con_Texto<QCheckBox>(this, L(c.nombre), L(c.texto), c.left, c.top, c.ancho, 255);
    Poner_Texto(casilla, L(c.texto));
    if (c.valor == 2) casilla->setTristate(true);
    casilla->setCheckState(c.valor == 2 ? Qt::PartiallyChecked : c.valor == 1 ? Qt::Checked : Qt::Unchecked);
    // Connected after the state is set: the design values must not run rules here, because Raza's
    // rule, for one, looks up Categoria, which comes later in the table.
    connect(casilla, &QCheckBox::stateChanged, this, [this, nombre = L(c.nombre)] { Regla(nombre); });
  }
  Prod_Lactancia = Control_Con_Texto<QRadioButton>(Frame1, QStringLiteral("Prod_Lactancia"),
                                                    L("Cargar producción de cada &lactancia"), 240, 360, 3400, 255);
  Prod_Vitalicia = Control_Con_Texto<QRadioButton>(Frame1, QStringLiteral("Prod_Vitalicia"),
                                                    L("Cargar producción &vitalicia"), 240, 720, 3400, 255);
  Prod_Lactancia->setChecked(true);
  // The frame was created before the boxes, so they would lie above it. A two-line caption of
  // Produccion reaches 1200 + 420 = 1620 twips, past the frame's top at 1560.
  Frame1->raise();
  cmdAceptar = Boton(this, QStringLiteral("cmdAceptar"), QStringLiteral("&Aceptar"), 3720, 5760, 1130, 350);
  cmdCancelar = Boton(this, QStringLiteral("cmdCancelar"), QStringLiteral("&Cancelar"), 5580, 5760, 1125, 350);
  connect(cmdAceptar, &Corvanelo::CommandButton::Click, this, &frmCCMA::cmdAceptar_Click);
  connect(cmdCancelar, &Corvanelo::CommandButton::Click, this, &frmCCMA::cmdCancelar_Click);

  // Disabled (and hidden) at design.
  for (const char* c : {"Produccion", "Prod_Lactancia", "Prod_Vitalicia", "AutoFechaNacimiento"})
    Control(L(c))->setEnabled(false);
  Casilla(QStringLiteral("AutoFechaNacimiento"))->setVisible(false);
  // RP and birth date are always asked: the focus passes on to the breed.
  for (const char* c : {"RP", "Fecha_Nacimiento"}) {
    Control(L(c))->setAttribute(Qt::WA_TransparentForMouseEvents);
    Control(L(c))->installEventFilter(this);
  }
  for (size_t i = 1; i < std::size(kOrdenTab); ++i)
    setTabOrder(Control(L(kOrdenTab[i - 1])), Control(L(kOrdenTab[i])));

  // Load.
  const QRect pantalla = Pantalla::Geometria();
  move(pantalla.x() + (pantalla.width() - width()) / 2, pantalla.y() + (pantalla.height() - height()) / 2);
  Cerrar_Columna();
  if (!modificando_) Leer_Claves();
}

QWidget* frmCCMA::Control(const QString& nombre) const { return findChild<QWidget*>(nombre); }

QCheckBox* frmCCMA::Casilla(const QString& nombre) const { return findChild<QCheckBox*>(nombre); }

// Option buttons are looked for first and give -1 or 0; an unknown name reads as 0, the same as an
// unchecked box.
int frmCCMA::Valor(const QString& nombre) const {
  if (auto* opcion = findChild<QRadioButton*>(nombre)) return opcion->isChecked() ? -1 : 0;
  const QCheckBox* c = Casilla(nombre);
  if (!c) return 0;
  switch (c->checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    default: return 0;
  }
}

void frmCCMA::setValor(const QString& nombre, int valor) {
  if (auto* opcion = findChild<QRadioButton*>(nombre)) {
    // The chosen option button of a group can't simply be unchecked, so 0 is carried out by
    // choosing the other one.
    QRadioButton* otra = opcion == Prod_Lactancia ? Prod_Vitalicia : Prod_Lactancia;
    (valor != 0 ? opcion : otra)->setChecked(true);
    return;
  }
  QCheckBox* c = Casilla(nombre);
  if (!c) return;
  if (valor == 2) c->setTristate(true);
  // Any other nonzero value checks the box: -1 is stored as checked and read back as 1. A rule
  // follows only if the state really changes.
  c->setCheckState(valor == 2 ? Qt::PartiallyChecked : valor != 0 ? Qt::Checked : Qt::Unchecked);
}

QString frmCCMA::Recordado(const QString& nombre) const { return Control(nombre)->property("Recordado").toString(); }

// Needs the name of an existing control. The value is kept as text in one slot, shared by the
// snapshot for Cancel and the dependency rules, so the latest writer wins.
void frmCCMA::setRecordado(const QString& nombre, const QString& valor) {
  Control(nombre)->setProperty("Recordado", valor);
}

// Hides the boxes of RC or HBA when Usar_RC or Usar_HBA is off and moves the rest up. y starts at
// the top of the last box that stays in place, and each one shown after it takes the next 360
// twips: with RC only, RC_Madre goes to 3360, RP_Madre to 3720, RP_Padre to 4080 and Origen to
// 4440.
void frmCCMA::Cerrar_Columna() {
  if (Usar_RC && Usar_HBA) return;
  double y;
  if (Usar_RC) {
    y = 3000;
    Poner_Texto(Casilla(QStringLiteral("Conservar_Valores_Raza")),
                L("Conservar valores de &selección de raza y categoría"));
  } else {
    for (const char* c : {"RC", "RC_Modi", "RC_Madre", "Categoria"}) Casilla(L(c))->setVisible(false);
    y = 1920;
    Poner_Texto(Casilla(QStringLiteral("Conservar_Valores_Raza")), L("Conservar valores de &selección de raza"));
  }
  if (!Usar_HBA)
    for (const char* c : {"HBA", "HBA_Madre", "HBA_Padre"}) Casilla(L(c))->setVisible(false);
  const struct {
    const char* nombre;
    bool se_ve;
  } orden[] = {{"HBA", Usar_HBA},     {"RC_Madre", Usar_RC}, {"HBA_Madre", Usar_HBA}, {"RP_Madre", true},
               {"HBA_Padre", Usar_HBA}, {"RP_Padre", true},  {"Origen", true}};
  for (const auto& o : orden) {
    // The flag is used instead of isVisible, which is still false for each child while the window
    // has not been shown.
    if (!o.se_ve) continue;
    y += 360;
    setTop(Casilla(L(o.nombre)), y);
  }
}

// Governing boxes are read before their dependents: Cantidad_Partos before Produccion, Raza before
// Categoria, RC before RC_Modi. A governing box that changes runs its rule and touches the
// dependent, and the dependent's own key, read afterwards, has the last word. The box's current
// value is the default for a missing key.
void frmCCMA::Leer_Claves() {
  const auto leer = [this](const char* clave) {
    const QString nombre = L(clave);
    const QString texto = vb::GetSetting(carga_animales::kSeccion_Config, nombre, QString::number(Valor(nombre)));
    setValor(nombre, Numero(texto));
  };
  for (const char* clave : {"RP", "Fecha_Nacimiento", "Raza", "Nombre", "RP_Madre", "RP_Padre", "Origen",
                            "Cantidad_Partos", "Produccion"})
    leer(clave);
  // The production choice is a truth value: any number but 0 chooses lactations.
  const QString lactancia = vb::GetSetting(carga_animales::kSeccion_Config, QStringLiteral("Prod_Lactancia"),
                                           QString::number(Valor(QStringLiteral("Prod_Lactancia"))));
  setValor(QStringLiteral("Prod_Lactancia"), vb::ReadVal(lactancia).value != 0 ? -1 : 0);
  for (const char* clave :
       {"Autoincremento", "Conservar_Valores_Raza", "Conservar_Valores_Gral", "Avisar", "AutoFechaNacimiento"})
    leer(clave);
  Casilla(QStringLiteral("AutoFechaNacimiento"))->setVisible(true);
  for (const char* clave : {"RC", "RC_Modi", "RC_Madre", "Categoria"}) {
    if (Usar_RC)
      leer(clave);
    else
      setValor(L(clave), 0);
  }
  // Read after the RC group, so if the keys hold both RC and HBA as checked, the HBA rule clears
  // RC and HBA remains.
  for (const char* clave : {"HBA", "HBA_Madre", "HBA_Padre"}) {
    if (Usar_HBA)
      leer(clave);
    else
      setValor(L(clave), 0);
  }
}

void frmCCMA::Guardar_Y_Apagar(const QString& nombre) {
  // Saved before the box is cleared; the other way round the remembered value would be 0 in all
  // cases.
  setRecordado(nombre, QString::number(Valor(nombre)));
  setValor(nombre, 0);
  Control(nombre)->setEnabled(false);
}

void frmCCMA::Recuperar_Y_Encender(const QString& nombre) {
  // If this changes the box, its own rule runs too: Produccion coming back as 1 enables the two
  // production options.
  setValor(nombre, Numero(Recordado(nombre)));
  Control(nombre)->setEnabled(true);
}

// Applies the dependency of the box that has just changed. RC and HBA exclude each other, as do
// RC_Madre and HBA_Madre: checking one clears the other. It ends there, because clearing a box
// does not check its counterpart, so the rules can't call each other endlessly.
void frmCCMA::Regla(const QString& nombre) {
  const bool marcada = Valor(nombre) != 0;
  if (nombre == QStringLiteral("Cantidad_Partos")) {
    if (marcada) {
      Recuperar_Y_Encender(QStringLiteral("Produccion"));
      Control(QStringLiteral("AutoFechaNacimiento"))->setEnabled(true);
    } else {
      Control(QStringLiteral("AutoFechaNacimiento"))->setEnabled(false);
      Guardar_Y_Apagar(QStringLiteral("Produccion"));
    }
  } else if (nombre == QStringLiteral("Produccion")) {
    Prod_Lactancia->setEnabled(marcada);
    Prod_Vitalicia->setEnabled(marcada);
  } else if (nombre == QStringLiteral("Raza")) {
    for (const char* c : {"Categoria", "Conservar_Valores_Raza"}) {
      if (marcada)
        Recuperar_Y_Encender(L(c));
      else
        Guardar_Y_Apagar(L(c));
    }
  } else if (nombre == QStringLiteral("RC")) {
    if (marcada) {
      Recuperar_Y_Encender(QStringLiteral("RC_Modi"));
      setValor(QStringLiteral("HBA"), 0);
    } else {
      Guardar_Y_Apagar(QStringLiteral("RC_Modi"));
    }
  } else if (nombre == QStringLiteral("HBA")) {
    if (marcada) setValor(QStringLiteral("RC"), 0);
  } else if (nombre == QStringLiteral("RC_Madre")) {
    if (marcada) setValor(QStringLiteral("HBA_Madre"), 0);
  } else if (nombre == QStringLiteral("HBA_Madre")) {
    if (marcada) setValor(QStringLiteral("RC_Madre"), 0);
  } else if (nombre == QStringLiteral("Conservar_Valores_Gral")) {
    // Only the enabled state follows; the value of Conservar_Valores_Raza stays as it was.
    Control(QStringLiteral("Conservar_Valores_Raza"))->setEnabled(!marcada);
  }
}

void frmCCMA::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A show sent by the window system, such as after minimising, must not replace the snapshot with
  // values edited since the window opened.
  if (event->spontaneous()) return;
  for (const char* c : kOrdenCreacion) setRecordado(L(c), QString::number(Valor(L(c))));
  Control(QStringLiteral("Raza"))->setFocus();
  Pantalla::Fijar_Puntero(Qt::ArrowCursor);
}

void frmCCMA::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    cmdCancelar_Click();
    return;
  }
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    focusNextChild();
    return;
  }
  QDialog::keyPressEvent(event);
}

bool frmCCMA::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) Control(QStringLiteral("Raza"))->setFocus();
  return QDialog::eventFilter(watched, event);
}

void frmCCMA::cmdAceptar_Click() {
  // With a stored animal the boxes describe that animal, so they must not become the defaults for
  // new ones.
  if (!modificando_)
    for (const QString& clave : Claves())
      vb::SaveSetting(carga_animales::kSeccion_Config, clave, QString::number(Valor(clave)));
  hide();
}

void frmCCMA::cmdCancelar_Click() {
  // Each value that changes runs its rule, so the order counts. Example: RC and RC_Modi were 1,
  // then HBA was checked, which cleared both and remembered 1 for RC_Modi. Cancel clears HBA, sets
  // RC_Modi to 1, and RC, back at 1, takes the remembered 1 again and enables RC_Modi.
  for (const char* c : kOrdenCreacion) setValor(L(c), Numero(Recordado(L(c))));
  hide();
}
