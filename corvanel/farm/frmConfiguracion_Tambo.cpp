/*
 * Lets the user edit the default farm parameters on four tab pages. The constructor builds the
 * controls through Paginas_Parametros, which files them by name in controles_; loading, key
 * handling, checking and saving then find them through that map. The Si/No switches are made once
 * the controls exist, and the loaders apply them after filling the fields. Enter walks the fixed
 * chain kCadenaEnter across pages, and Ir_A is the common way to bring a field into view. Aceptar
 * works on a snapshot of the fields, which it verifies before converting and storing it.
 */
#include "corvanel/farm/frmConfiguracion_Tambo.h"

#include "corvanel/farm/paginas_parametros.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QShortcut>
#include <QTabWidget>
#include <algorithm>

#include "common/controls/command_button.h"
#include "common/controls/focus_check.h"
#include "common/controls/frame.h"
#include "common/controls/kvlabel.h"
#include "common/controls/medidas_twips.h"
#include "common/platform/dialogs.h"
#include "common/platform/units.h"
#include "common/util/globales.h"
#include "common/util/key_filters.h"
#include "corvanel/base/configuracion.h"
#include "corvanel/base/mlenguaje.h"
#include "corvanel/base/pantalla.h"
#include "corvanel/base/ventanas_ui.h"

using namespace Medidas_Twips;
using namespace parametros_tambo;
using namespace interruptores;

namespace {

// The order in which Enter walks the fields; a disabled one is passed over.
const char* const kCadenaEnter[] = {
    "Analisis_Grasa_SiNo", "Analisis_Proteinas_SiNo", "Analisis_Lactosa_SiNo", "Analisis_Cel_Som_SiNo",
    "Recuento_Alto", "Tipo_Muestra_Grasa", "Tipo_Muestra_Proteinas", "Tipo_Muestra_Lactosa", "Tipo_Muestra_Cel_Som",
    "Exa_Puerp_SiNo", "Exa_Puerp_Vacas", "Exa_Preserv_Vaq_SiNo", "Exa_Preserv_Vaq_Edad", "txtDiasNoCeloVN",
    "txtDiasAbiertos", "No_Retorno_Servicio", "Minimo_Ciclo_Estral", "Maximo_Ciclo_Estral", "Celo_Posparto",
    "Librado_Servicio", "Vaca_Repetidora", "Secado_Prenez", "Secado_Produccion_Prenada", "Secado_Vacias_Prod",
    "Secado_Vacias_Dias_SiNo", "Secado_Vacias_Dias", "Minimo_Gestacion", "Maximo_Gestacion", "Aviso_Parto",
    "Tipo_Ordene", "N_Ordenes", "Tipo_Control", "Periodicidad_Visita", "cmdAceptar"};

// The first field of each page, where Ctrl+Tab and the activation put the focus.
const char* const kPrimerCampo[] = {"Analisis_Grasa_SiNo", "Exa_Puerp_SiNo", "Secado_Prenez", "Tipo_Ordene"};

// Yes is the default button, so a bare Enter accepts what is asked; any other answer counts as no.
bool Pregunta(const QString& texto) {
  return vb::MsgBox(texto, vb::vbYesNo | vb::vbQuestion | vb::vbDefaultButton1) == vb::vbYes;
}

}  // namespace

frmConfiguracion_Tambo::frmConfiguracion_Tambo(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmConfiguracion_Tambo"));
  setWindowTitle(QStringLiteral("CONFIGURACIÓN"));
  // Must exist before Crear_Controles, which hands it to the page builder and connects its
  // signals.
  check_ = new controls::FocusCheck(this);
  Crear_Controles();

  // Load: 300 twips below the centre of the screen.
  const QRect pantalla = Pantalla::Geometria();
  move(pantalla.x() + (pantalla.width() - width()) / 2,
       pantalla.y() + (pantalla.height() - height()) / 2 + platform::TwipsToPixelsY(300));
  lblTituloSuperior->setText(QStringLiteral("Configuración de ") + MLenguaje::Tambos_Minuscula() +
                             QStringLiteral(" por defecto"));
  // The caption's length depends on the configured term, so the label gives up its fixed 6000
  // twips and takes the size of its text.
  lblTituloSuperior->adjustSize();
  check_->SetCancelando(false);
  // The chain stops at the first loader that gives up, leaving the later pages unfilled; Cargado()
  // then tells the caller.
  cargado_ = Cargar_Valores_Analisis() && Cargar_Valores_Reproduccion() && Cargar_Valores_Secado_Parto() &&
             Cargar_Valores_Controles();
}

frmConfiguracion_Tambo::~frmConfiguracion_Tambo() = default;

bool frmConfiguracion_Tambo::Cancelando() const { return check_->Cancelando(); }

// Returns null both for an unknown name and for a control of another type, since qobject_cast
// passes null through. The four lookups below behave alike, so callers must use the one that
// matches the control.
QLineEdit* frmConfiguracion_Tambo::Campo(const QString& nombre) const {
  return qobject_cast<QLineEdit*>(controles_.value(nombre));
}
QCheckBox* frmConfiguracion_Tambo::Casilla(const QString& nombre) const {
  return qobject_cast<QCheckBox*>(controles_.value(nombre));
}
QComboBox* frmConfiguracion_Tambo::Lista(const QString& nombre) const {
  return qobject_cast<QComboBox*>(controles_.value(nombre));
}
Corvanelo::KVlabel* frmConfiguracion_Tambo::Si_No(const QString& nombre) const {
  return qobject_cast<Corvanelo::KVlabel*>(controles_.value(nombre));
}
QLabel* frmConfiguracion_Tambo::Rotulo(const QString& nombre) const {
  return qobject_cast<QLabel*>(controles_.value(nombre));
}

// The order matters here: pages first, then the switches, which look their controls up by name,
// then the handlers, so that building the pages sets none of them off.
void frmConfiguracion_Tambo::Crear_Controles() {
  Tamano(this, 9015, 6090);
  Registro::Usar_Letra_Pequena(this);
  // Files controls made outside the page builder, which files its own.
  const auto registrar = [this](QWidget* w, const QString& clave) {
    controles_.insert(clave, w);
    return w;
  };
  // Turns a field's table entry into the check FocusCheck runs on its text. Only the rule is
  // copied into the inner function, so that function does not depend on the entry it came from.
  Paginas_Parametros b(this, check_, controles_, [](const Campo_Numerico& n) -> controls::FocusCheck::Rule {
    const Regla regla = n.regla;
    return [regla](const QString& texto) { return Mensaje_Regla(regla, Valor_Numerico(texto)); };
  });
  // Short forms of the builder's methods. They pass on whatever arguments they get, so a call to
  // fila may leave out the last one and take its default.
  const auto rotulo = [&](auto&&... a) { return b.Rotulo(a...); };
  const auto gemelo = [&](auto&&... a) { return b.Gemelo(a...); };
  const auto campo = [&](auto&&... a) { return b.Campo(a...); };
  const auto casilla = [&](auto&&... a) { return b.Casilla(a...); };
  const auto si_no = [&](auto&&... a) { return b.Si_No(a...); };
  const auto lista = [&](auto&&... a) { return b.Lista(a...); };
  const auto grupo = [&](auto&&... a) { return b.Grupo(a...); };
  const auto fila = [&](auto&&... a) { return b.Fila(a...); };

  lblTituloSuperior = Control<QLabel>(this, "lblTituloSuperior", 120, 60, 6000, 375);
  QFont titulo(QStringLiteral("MS Sans Serif"), 12);
  titulo.setBold(true);
  titulo.setItalic(true);
  lblTituloSuperior->setFont(titulo);
  QPalette azul = lblTituloSuperior->palette();
  azul.setColor(QPalette::WindowText, QColor(0, 0, 192));
  lblTituloSuperior->setPalette(azul);

  SSTab1 = Control<QTabWidget>(this, "SSTab1", 120, 480, 8775, 4920);
  Contenedor = Paginas(SSTab1, {"A&nálisis", "&Reproducción", "S&ecado / Parto", "C&ontroles"});

  // Page 0: analyses.
  const Corvanelo::Frame* muestras = b.Pagina_Analisis(Contenedor[0], "Frame2", 4200, 1740, 2220, Tipos_Muestra());
  // Sample types' captions wider than their room widen their frame past
  // the page's: the window widens by as much.
  const double exceso = std::max(0.0, Left(muestras) + Width(muestras) - (4320 + 4200));
  // The frame normally ends at 4320 + 4200 = 8520. If long captions make it 4800 wide, it ends at
  // 9120 and exceso is 600: the window becomes 9615 wide and the tabs 9375.
  Tamano(this, 9015 + exceso, 6090);
  setWidth(SSTab1, Width(SSTab1) + exceso);

  // Page 1: reproduction.
  QWidget* p1 = Contenedor[1];
  auto* fraPuerp = grupo(p1, "Frame3", "Examen del Puerperio", 120, 120, 4200, 1020);
  casilla(fraPuerp, "Exa_Puerp_SiNo", QStringLiteral("&Hacer Examen de Puerperio"), 120, 300, 2880);
  si_no(fraPuerp, "Exa_Puerp_Si", "Si", 3120, 300);
  si_no(fraPuerp, "Exa_Puerp_No", "No", 3600, 300);
  // The leading "a" has no key, so it cannot be found by name and does not change with the switch;
  // the field and the caption after it do.
  auto [ignorado1, puerp, lblParida] =
      fila(fraPuerp, QString(), QStringLiteral("a"), "Exa_Puerp_Vacas", 660, 480, 420, QStringLiteral("lblLabels(3)"),
           QStringLiteral("días de parida (mínimo)"));
  // The twin takes this caption's place when the examination is off. Its key, like that of the
  // caption, must match the table in Interruptores.
  gemelo(lblParida, QStringLiteral("lblLabels(52)"));
  auto* fraPreserv = grupo(p1, "Frame4", "Examen Preservicio Vaquillonas", 4440, 120, 4080, 1020);
  casilla(fraPreserv, "Exa_Preserv_Vaq_SiNo", QString(), 120, 300, 300);
  si_no(fraPreserv, "Exa_Preserv_Vaq_Si", "Si", 540, 300);
  si_no(fraPreserv, "Exa_Preserv_Vaq_No", "No", 1020, 300);
  auto [lblEncima, edad, lblMeses] =
      fila(fraPreserv, QStringLiteral("lblLabels(21)"), QStringLiteral("Por encima de:"), "Exa_Preserv_Vaq_Edad", 660,
           1440, 600, QStringLiteral("lblLabels(22)"), QStringLiteral("meses de edad"));
  gemelo(lblEncima, QStringLiteral("lblLabels(43)"));
  gemelo(lblMeses, QStringLiteral("lblLabels(42)"));
  fila(p1, QString(), QStringLiteral("Examen &vacías normales con"), "txtDiasNoCeloVN", 1260, 3300, 480, QString(),
       QStringLiteral("días de no entrar en celo"));
  auto [lblAbiertos, abiertos, diasAbiertos] =
      fila(p1, QString(), QStringLiteral("Examen por días a&biertos a"), "txtDiasAbiertos", 1620, 3300, 480, QString(),
           QStringLiteral("días"));
  lblAbiertos->setToolTip(QStringLiteral("son las vacas que van a ir a tacto por días abiertos"));
  abiertos->setToolTip(QStringLiteral("días abiertos a partir de los cuales una vaca va a tacto"));
  diasAbiertos->setToolTip(abiertos->toolTip());
  fila(p1, QString(), QStringLiteral("Diagnó&stico de gestación con"), "No_Retorno_Servicio", 1980, 3300, 480,
       QString(), QStringLiteral("días de no retorno a servicio"));
  auto* fraCiclo = grupo(p1, "Frame5", "Regularidad del Ciclo Estral", 6000, 2340, 2520, 1020);
  // Two rows of the same shape, told apart by caption, field name and height.
  for (auto [clave, texto, nombre, t] : {std::tuple{"", "Míni&mo:", "Minimo_Ciclo_Estral", 300.0},
                                         std::tuple{"", "Má&ximo:", "Maximo_Ciclo_Estral", 660.0}}) {
    // The captions hold accented letters, hence fromUtf8; with an empty key they stay out of
    // controles_.
    QLabel* a = rotulo(fraCiclo, QString::fromLatin1(clave), QString::fromUtf8(texto), 120, t, 900);
    campo(fraCiclo, nombre, 1080, t, 420, a);
    rotulo(fraCiclo, QString(), QStringLiteral("días"), 1590, t, 600);
  }
  fila(p1, QString(), QStringLiteral("&Primer celo visible posparto (máximo aceptado):"), "Celo_Posparto", 2340, 4200,
       420, QString(), QStringLiteral("días"));
  auto [lblPev, librado, lblDelParto] =
      fila(p1, QString(), QStringLiteral("Se l&ibrará a servicio pasados (PEV):"), "Librado_Servicio", 2700, 4200, 480,
           QString(), QStringLiteral("días del parto"));
  lblPev->setToolTip(QStringLiteral("Período de espera voluntario"));
  librado->setToolTip(QStringLiteral("días del período de espera voluntario"));
  lblDelParto->setToolTip(librado->toolTip());
  fila(p1, QString(), QStringLiteral("Se consi&derará repetidora una vaca con:"), "Vaca_Repetidora", 3060, 4200, 420,
       QString(), QStringLiteral("servicios"));

  // Page 2: drying off and calving.
  QWidget* p2 = Contenedor[2];
  auto* fraPrenadas = grupo(p2, "Frame6", "Secado de Vacas Preñadas", 120, 60, 8400, 1020);
  fila(fraPrenadas, QString(), QStringLiteral("&Por preñez:"), "Secado_Prenez", 300, 2520, 540, QString(),
       QStringLiteral("días antes de la fecha probable del parto"), 240);
  fila(fraPrenadas, QString(), QStringLiteral("Por producción in&ferior a:"), "Secado_Produccion_Prenada", 660, 2520,
       660, QString(), QStringLiteral("litros"), 240);
  auto* fraVacias = grupo(p2, "Frame7", "Secado de Vacas Vacías", 120, 1140, 8400, 1560);
  fila(fraVacias, QString(), QStringLiteral("Por prod&ucción inferior a:"), "Secado_Vacias_Prod", 300, 2520, 660,
       QString(), QStringLiteral("litros"), 240);
  QLabel* lblCasilla = rotulo(fraVacias, QString(),
                              QStringLiteral("&Si la casilla está activa, con cualquiera de las dos condiciones que "
                                             "se cumpla se indicará el secado"),
                              1680, 630, 6600);
  lblCasilla->setWordWrap(true);
  // Rotulo gives a single line's height, 255; this sets 420 so the wrapped sentence gets its
  // second line.
  Ubicar(lblCasilla, 1680, 630, 6600, 420);
  si_no(fraVacias, "Secado_Vacias_Dias_Si", "Si", 240, 720)->setToolTip(
      QStringLiteral("Secar vacas vacías por días de lactancia"));
  si_no(fraVacias, "Secado_Vacias_Dias_No", "No", 720, 720)->setToolTip(
      QStringLiteral("No secar vacas vacías por días de lactancia"));
  QCheckBox* vaciasDias = casilla(fraVacias, "Secado_Vacias_Dias_SiNo", QString(), 1260, 720, 300);
  vaciasDias->setToolTip(QStringLiteral("Secar o no vacas vacías por días de lactancia"));
  // The caption was made before its box, so they are tied here. Without a buddy the accelerator in
  // "&Si" would lead nowhere.
  lblCasilla->setBuddy(vaciasDias);
  auto [lblConMas, dias, lblLactancia] =
      fila(fraVacias, QStringLiteral("lblLabels(31)"), QStringLiteral("Con más &de:"), "Secado_Vacias_Dias", 1140, 2520,
           540, QStringLiteral("lblLabels(36)"), QStringLiteral("días de lactancia"), 240);
  gemelo(lblConMas, QStringLiteral("lblLabels(49)"));
  gemelo(lblLactancia, QStringLiteral("lblLabels(47)"));
  auto* fraGestacion = grupo(p2, "Frame8", "Período Normal de Gestación", 120, 2760, 4200, 1020);
  for (auto [texto, nombre, t] :
       {std::tuple{"Mín&imo:", "Minimo_Gestacion", 300.0}, std::tuple{"Má&ximo:", "Maximo_Gestacion", 660.0}}) {
    QLabel* a = rotulo(fraGestacion, QString(), QString::fromUtf8(texto), 240, t, 1200);
    campo(fraGestacion, nombre, 1500, t, 540, a);
    rotulo(fraGestacion, QString(), QStringLiteral("días"), 2130, t, 900);
  }
  fila(p2, QString(), QStringLiteral("A&viso del parto:"), "Aviso_Parto", 3960, 1800, 420, QString(),
       QStringLiteral("días antes de la fecha probable (mínimo)"), 240);

  // Page 3: controls.
  QWidget* p3 = Contenedor[3];
  // Each caption is made before its list, because lista receives it to set itself as its buddy.
  QLabel* e = rotulo(p3, QString(), QStringLiteral("&Tipo de Ordeñe:"), 240, 360, 2760);
  lista(p3, "Tipo_Ordene", 3060, 360, 2700, Tipos_Ordene(), e);
  e = rotulo(p3, QString(), QStringLiteral("Nú&mero de Ordeñes Diarios:"), 240, 840, 2760);
  // The entries are the values themselves, not names for positions: loading looks the number up
  // among them and saving reads the text.
  lista(p3, "N_Ordenes", 3060, 840, 900, QStringList{QStringLiteral("2"), QStringLiteral("3")}, e);
  e = rotulo(p3, QString(), QStringLiteral("Tipo &de Control:"), 240, 1320, 2760);
  lista(p3, "Tipo_Control", 3060, 1320, 2700, Tipos_Control(), e);
  fila(p3, QString(), QStringLiteral("Período &Visita:"), "Periodicidad_Visita", 1800, 3060, 420, QString(),
       QStringLiteral("días"), 240);

  // Moving with exceso keeps the margin at the right: 7680 + 1215 = 8895 in a window of 9015, so
  // 120 twips remain at any width.
  cmdAceptar = Boton(this, "cmdAceptar", QStringLiteral("&Aceptar"), 6240 + exceso, 5550, 1215, 375);
  cmdCancelar = Boton(this, "cmdCancelar", QStringLiteral("&Cancelar"), 7680 + exceso, 5550, 1215, 375);
  // Filed because the Enter chain ends at this name; cmdCancelar is not part of the chain.
  registrar(cmdAceptar, QStringLiteral("cmdAceptar"));
  check_->AddCancelButton(cmdCancelar);

  // Needs the controls of all pages in controles_, and must come before loading, since
  // Cargar_Pagina applies these switches.
  interruptores_ = b.Interruptores(this);

  // Handlers.
  connect(cmdAceptar, &Corvanelo::CommandButton::Click, this, &frmConfiguracion_Tambo::cmdAceptar_Click);
  connect(cmdCancelar, &Corvanelo::CommandButton::Click, this, &QDialog::reject);
  // Enter in the number boxes arrives here, while check boxes and lists go through eventFilter.
  // The code is passed by reference and is zeroed after the move, so that it no longer reads as 13
  // afterwards.
  connect(check_, &controls::FocusCheck::KeyPress, this, [this](QLineEdit* campo, short& tecla) {
    if (tecla != 13) return;
    Enter(campo->objectName());
    tecla = 0;
  });
  // These are the four names Al_Salir tells apart; the two places must be kept in step.
  for (const char* n : {"Analisis_Grasa_SiNo", "Tipo_Control", "Tipo_Muestra_Grasa", "Periodicidad_Visita"})
    check_->Watch(controles_.value(QString::fromLatin1(n)));
  connect(check_, &controls::FocusCheck::LostFocus, this, &frmConfiguracion_Tambo::Al_Salir);
  connect(SSTab1, &QTabWidget::currentChanged, this, &frmConfiguracion_Tambo::SSTab1_Click);
  // A shortcut is matched before the key reaches a widget, so the tab widget's own Ctrl+Tab, which
  // would not choose a first field, does not act.
  auto* ctrlTab = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
  ctrlTab->setContext(Qt::WindowShortcut);
  connect(ctrlTab, &QShortcut::activated, this, &frmConfiguracion_Tambo::Siguiente_Pagina);
  // Shift is not a way back through the pages.
  new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), this);
  // The tabs were added before the signal was connected, so the first enabling of the containers
  // has to be done by hand.
  SSTab1_Click();
}

// ---------------------------------------------------------------------------
// Loading

bool frmConfiguracion_Tambo::Cargar_Pagina(int pagina) {
  // No value means the read was given up: the fields of this page stay as they were.
  const std::optional<QHash<QString, double>> valores = Leer_Pagina(pagina);
  if (!valores) return false;
  // The first function finds a control for a parameter, the second applies a switch by the name of
  // its check box. That name must be a key of interruptores_, as the result is used without a
  // test.
  Poner_Valores(
      pagina, *valores, [this](const QString& nombre) { return controles_.value(nombre); },
      [this](const char* casilla) { interruptores_.value(QString::fromLatin1(casilla))->Aplicar(); });
  return true;
}

// The page numbers used by these loaders are also the positions in Contenedor and the pages of the
// parameter table.
bool frmConfiguracion_Tambo::Cargar_Valores_Analisis() { return Cargar_Pagina(0); }
bool frmConfiguracion_Tambo::Cargar_Valores_Reproduccion() { return Cargar_Pagina(1); }
bool frmConfiguracion_Tambo::Cargar_Valores_Secado_Parto() { return Cargar_Pagina(2); }
bool frmConfiguracion_Tambo::Cargar_Valores_Controles() { return Cargar_Pagina(3); }

// ---------------------------------------------------------------------------
// Pages, keys, activation

void frmConfiguracion_Tambo::SSTab1_Click() {
  // Disabling a container disables all it holds, so fields of other pages take neither focus nor
  // accelerators. Letters repeat between pages, as in the two "Má&ximo:" captions.
  for (int i = 0; i < Contenedor.size(); ++i) Contenedor[i]->setEnabled(i == SSTab1->currentIndex());
}

// Brings the window to its starting state. The page handler is called directly because
// setCurrentIndex sends no signal when page 0 is already selected, and the focus needs an enabled
// container.
void frmConfiguracion_Tambo::Activar() {
  SSTab1->setCurrentIndex(0);
  SSTab1_Click();
  Casilla(QStringLiteral("Analisis_Grasa_SiNo"))->setFocus();
  Pantalla::Fijar_Puntero(Qt::ArrowCursor);
}

void frmConfiguracion_Tambo::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // The event comes on losing activation as well as on gaining it, hence isActiveWindow. The flag
  // limits this to the first time: otherwise returning from a message box would throw the user
  // back to page 0.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && primeraActivacion_) {
    primeraActivacion_ = false;
    Activar();
  }
}

void frmConfiguracion_Tambo::Siguiente_Pagina() {
  // Wraps round: from page 3, (3 + 1) % 4 gives 0. kPrimerCampo must therefore have one entry for
  // each tab, in tab order.
  const int pagina = (SSTab1->currentIndex() + 1) % SSTab1->count();
  Ir_A(pagina, controles_.value(QString::fromLatin1(kPrimerCampo[pagina])));
}

void frmConfiguracion_Tambo::Ir_A(int pagina, QWidget* control) {
  // The page changes before the focus moves, because a control in a disabled container cannot take
  // it; the change runs SSTab1_Click at once. A negative page leaves the current one selected.
  if (pagina >= 0 && pagina != SSTab1->currentIndex()) SSTab1->setCurrentIndex(pagina);
  if (control) control->setFocus(Qt::TabFocusReason);
}

// Moves the focus on from the named control by searching the chain for it and taking the first
// usable entry after it. The name is the control's objectName, so that must equal its entry in
// kCadenaEnter.
void frmConfiguracion_Tambo::Enter(const QString& desde) {
  QWidget* destino = nullptr;
  // This field leads back to its own check box, out of the chain's order.
  if (desde == QLatin1String("Exa_Puerp_Vacas")) {
    destino = Casilla(QStringLiteral("Exa_Puerp_SiNo"));
  } else {
    bool encontrado = false;
    // Entries up to and including the starting one only serve to find the place; selection begins
    // with the next.
    for (const char* n : kCadenaEnter) {
      const QString nombre = QString::fromLatin1(n);
      if (!encontrado) {
        encontrado = nombre == desde;
        continue;
      }
      // From the check box its field is skipped. As the field returns to the box, Enter would
      // otherwise swing between the two and not reach the vaquillonas group.
      if (desde == QLatin1String("Exa_Puerp_SiNo") && nombre == QLatin1String("Exa_Puerp_Vacas")) continue;
      QWidget* w = controles_.value(nombre);
      // isEnabled would not do here: it is false for whatever lies on an unselected page, and the
      // chain could not cross from one page to the next.
      if (w && !Apagado(w)) {
        destino = w;
        break;
      }
    }
  }
  // Reached with null when the name is not in the chain or nothing usable follows it; the focus
  // then stays put.
  if (!destino) return;
  int pagina = -1;
  // Finds the page that holds the target. cmdAceptar lies outside the tabs, so pagina stays -1 and
  // the page does not change.
  for (int i = 0; i < Contenedor.size(); ++i)
    if (Contenedor[i]->isAncestorOf(destino)) pagina = i;
  Ir_A(pagina, destino);
}

// Serves the check boxes and lists on which the page builder installed this window as a filter.
bool frmConfiguracion_Tambo::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int tecla = static_cast<QKeyEvent*>(event)->key();
    // Only a plain key counts; Return with Shift or Ctrl held goes on to the base class.
    if ((tecla == Qt::Key_Return || tecla == Qt::Key_Enter) && static_cast<QKeyEvent*>(event)->modifiers() == 0) {
      Enter(watched->objectName());
      // Stops the key here, so the dialog does not also take it as a press of its default button.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// The questions of official milk recording when some fields are left.
void frmConfiguracion_Tambo::Al_Salir(QWidget* control) {
  // Without official recording these fields may be left without a question.
  if (!Control_Lechero_Oficial) return;
  const QString nombre = control->objectName();
  if (nombre == QLatin1String("Analisis_Grasa_SiNo")) {
    QCheckBox* c = Casilla(nombre);
    if (!c->isChecked() &&
        !Pregunta(QStringLiteral("Para hacer diruvar erezido oficial el análisis de grasa butirosa es obligatorio, "
                                 "¿Aún desea deseleccionar esta casilla?")))
      c->setChecked(true);
  } else if (nombre == QLatin1String("Tipo_Control")) {
    QComboBox* l = Lista(nombre);
    // Positions are compared, not texts: 1 is the alternate control the question names. Reordering
    // Tipos_Control would need a change here, and likewise for Tipos_Muestra in the next case.
    if (l->currentIndex() == 1 &&
        !Pregunta(QStringLiteral("El control alternado no es oficial, ¿Aún desea seleccionar este control?")))
      l->setCurrentIndex(0);
  } else if (nombre == QLatin1String("Tipo_Muestra_Grasa")) {
    QComboBox* l = Lista(nombre);
    if (l->currentIndex() == 3 &&
        !Pregunta(QStringLiteral("La muestra simple no es eceptada en el diruvar erezido oficial, ¿Aún quiere "
                                 "seleccionar esta opción?"))) {
      // On a refusal the list goes to position 1, and the focus returns to it so the user sees
      // what changed.
      l->setCurrentIndex(1);
      l->setFocus();
    }
  } else if (nombre == QLatin1String("Periodicidad_Visita")) {
    QLineEdit* c = Campo(nombre);
    // No question while cancelling, for an empty box, or for a period that Fuera_De_Visita does
    // not report.
    if (check_->Cancelando() || c->text().isEmpty() || !Fuera_De_Visita(Valor_Numerico(c->text()))) return;
    Funciones::Senal_Error();
    if (Pregunta(kPreguntaVisita)) return;
    c->selectAll();
    // The page is named because the focus may have left for another one; the selected text is
    // replaced by the next typing.
    Ir_A(3, c);
  }
}

// ---------------------------------------------------------------------------
// Save

Campos frmConfiguracion_Tambo::Leer_Campos() const {
  // Sorts the controls by their actual type into texts, ticks and positions, keyed by name;
  // captions, Si/No labels and the button match no case and are passed over. The tags go along
  // too, so the save receives what loading left in them besides what is shown now.
  Campos c;
  for (auto it = controles_.begin(); it != controles_.end(); ++it) {
    if (auto* e = qobject_cast<QLineEdit*>(*it)) {
      c.texto.insert(it.key(), e->text());
      c.tag.insert(it.key(), Tag(e));
    } else if (auto* k = qobject_cast<QCheckBox*>(*it)) {
      c.marcada.insert(it.key(), k->isChecked());
    } else if (auto* l = qobject_cast<QComboBox*>(*it)) {
      c.indice.insert(it.key(), l->currentIndex());
      c.tag.insert(it.key(), Tag(l));
    }
  }
  // Kept as text, because position 0 here stands for "2".
  c.ordenes = Lista(QStringLiteral("N_Ordenes"))->currentText();
  return c;
}

void frmConfiguracion_Tambo::cmdAceptar_Click() {
  // Read once: the checks and the save below work on the same values, even after questions have
  // been answered.
  const Campos campos = Leer_Campos();
  bool visitaAceptada = false;
  // Takes one failure at a time and ends when there is none. With an out-of-range visit period,
  // the first pass returns a question; a Yes sets visitaAceptada, and the next pass goes on to the
  // remaining checks.
  while (const std::optional<Falla> falla = Verificar(campos, Control_Lechero_Oficial, visitaAceptada)) {
    // Campo finds only line edits, so a failure must name a number box; another name would give
    // null, which is used below.
    QLineEdit* campo = Campo(falla->campo);
    Funciones::Senal_Error();
    if (falla->pregunta) {
      if (Pregunta(falla->mensaje)) {
        visitaAceptada = true;
        continue;
      }
      campo->selectAll();
    } else {
      vb::MsgBox(falla->mensaje, vb::vbExclamation | vb::vbOKOnly);
    }
    // The field at fault may be on another page than the selected one, so its page is brought up
    // first and nothing is saved.
    Ir_A(falla->pagina, campo);
    return;
  }
  // The window closes only after a successful save; otherwise it stays open with what was typed.
  if (Guardar(Valores_A_Guardar(campos))) accept();
}
