/*
 * Runs the window that adds a farm or changes one. The constructor wires the controls, loads the
 * look-up lists and then fills the pages, from the stored defaults for a new farm or from the
 * current row of Rs_Tambos for a change. Handlers keep dependent controls in step meanwhile,
 * parking values that must come back later in the controls' tags. On accept, Leer_Tambo takes a
 * snapshot of the controls, datos_tambo::Verificar judges it and datos_tambo::Guardar stores a
 * second snapshot. The lists have to be filled before a farm is loaded, because choices are found
 * in them by number.
 */
#include "corvanel/farm/frmAM_Tambo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QShortcut>
#include <QTabWidget>

#include "common/controls/caja_hora.h"
#include "common/controls/clipped_texts.h"
#include "common/controls/command_button.h"
#include "common/controls/focus_check.h"
#include "common/controls/frame.h"
#include "common/controls/kvlabel.h"
#include "common/controls/medidas_twips.h"
#include "common/platform/dialogs.h"
#include "common/platform/safe_number.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_format.h"
#include "common/platform/vb_strings.h"
#include "common/platform/vb_values.h"
#include "common/platform/vb_variant.h"
#include "common/util/globales.h"
#include "common/util/key_filters.h"
#include "common/util/rutinas.h"
#include "common/util/textos.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/configuracion.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/mlenguaje.h"
#include "corvanel/base/opciones_tambo.h"
#include "corvanel/base/pantalla.h"
#include "corvanel/farm/paginas_parametros.h"
#include "corvanel/herd/textos_codigos.h"
#include "corvanel/registry/frmCircuitos.h"
#include "corvanel/registry/frmPersonal.h"
#include "corvanel/registry/frmTambos.h"
#include "corvanel/base/ventanas_ui.h"
#include "corvanel/semen/frmTermos.h"

using namespace Medidas_Twips;
using interruptores::setTag;
using interruptores::Tag;

namespace {

constexpr int kAncho = 11040;
constexpr int kAlto = 6600;
// Index of the milking page, the last tab. A reproduction-only farm has it hidden, so
// cmdAceptar_Click then takes page 4 as the last one.
constexpr int kUltima = 5;

using Editor = Registro::Editor_Registro;

bool Tecla_Prefijo(int t) { return Editor::Es_Tecla_Nombre(t) || t == '\''; }
bool Tecla_Provincia(int t) {
  return Editor::Es_Acentuada(t) || Editor::Es_Letra(t) || t == ' ' || t == ',' || t == '.';
}

// A stored number; Null counts as 0.
double Numero(const QVariant& v) { return !v.isValid() || vb::IsNull(v) ? 0.0 : v.toDouble(); }

// The times each list of the first page got the focus, for the whole run.
std::map<QString, int> llegadas_programa;

}  // namespace

// The order of the steps matters: controls exist before filters and handlers are attached,
// handlers are attached before values go in so that loading a value also sets what depends on it,
// and the fitting of long texts comes last, when the texts are known.
frmAM_Tambo::frmAM_Tambo(frmTambos& lista)
    : Editor_Registro(QStringLiteral("frmAM_Tambo"), lista.Modificando_Tambo, Registro::Nivel::Tambo, kAncho, kAlto,
                      &lista),
      lista_(lista) {
  llegadasPrograma_ = &llegadas_programa;
  setWindowTitle(QStringLiteral("ALTA DE TAMBO"));
  Crear_Controles();
  Enlazar_Combos();

  // Moves the focus along the tab order by itself and so returns no widget. The name's filter
  // below returns a target instead, since its next field depends on the prefix box.
  const auto tab = [this]() -> QWidget* {
    focusNextChild();
    return nullptr;
  };
  Filtrar(txtNumero_, {&Editor::Es_Digito, tab});
  // Goes to the prefix when it can be typed in. It is skipped when hidden, as outside country 54,
  // or locked because the establishment already has a prefix.
  Filtrar(Nombre_, {&Editor::Es_Tecla_Nombre, [this]() -> QWidget* {
                      if (!Prefijo_->isHidden() && Prefijo_->isEnabled()) return Prefijo_;
                      return txtDireccion_;
                    },
                    true});
  Filtrar(Prefijo_, {&Tecla_Prefijo, tab, true});
  Filtrar(txtDireccion_, {&Editor::Es_Tecla_Nombre, tab, false, true});
  Filtrar(Provincia_, {&Tecla_Provincia, tab, false, true, false, 16, true});
  Filtrar(Localidad_, {[](int t) { return t != '+' && t != '\'' && t != '"'; }, tab, false, true, true, 35, true});
  Filtrar(Codigo_Postal_,
          {[](int t) { return Funciones::Texto_Alfanumerico(QString(QChar(static_cast<char16_t>(t)))); }, tab});
  Filtrar(txtTelefono_, {&Editor::Es_Tecla_Telefono, tab});
  for (const char* n : {"Hectareas_Total", "Hectareas_Vac_Lech"}) {
    QLineEdit* caja = Campo(QString::fromLatin1(n));
    Filtrar(caja, {&Editor::Es_Digito, tab});
    // A box whose whole value is 0 empties itself, so typing 0 and then 5 leaves "5", and a stored
    // 0 shows as an empty box. clear() fires this handler again; the test for empty text ends that
    // second run. A number out of range is left as typed.
    connect(caja, &QLineEdit::textChanged, this, [caja] {
      const vb::NumberReading<double> n = vb::ReadVal(caja->text());
      if (!caja->text().isEmpty() && n.status != vb::NumberStatus::OutOfRange && n.value == 0) caja->clear();
    });
  }

  // Handlers.
  connect(Nombre_, &QComboBox::editTextChanged, this, [this] { Registro::Proteger([this] { Nombre_Cambiado(); }); });
  // textEdited fires for typing but not for setText, so this keeps what the user wrote even while
  // Nombre_Cambiado puts an establishment's prefix in the box.
  connect(Prefijo_, &QLineEdit::textEdited, this, [this](const QString& texto) { prefijoTecleado_ = texto; });
  connect(Opcion(QStringLiteral("Reproduccion")), &QRadioButton::toggled, this, [this] { Tipo_Tambo_Click(); });
  connect(Opcion(QStringLiteral("optServicioNatural")), &QRadioButton::toggled, this, [this] { Servicio_Click(); });
  QCheckBox* stock = Casilla(QStringLiteral("Stock_Semen_SiNo"));
  connect(stock, &QCheckBox::toggled, this, [this] { Registro::Proteger([this] { Stock_Semen_Click(); }); });
  interruptores::Conectar_Si_No(stock, Si_No(QStringLiteral("Stock_Semen_Si")), Si_No(QStringLiteral("Stock_Semen_No")),
                                this);
  for (auto [casilla, si, no] : {std::tuple{"chkRealiza_Loteo_SiNo", "lblRealiza_Loteo_Si", "lblRealiza_Loteo_No"},
                                 std::tuple{"chkVacasSecasBorrador", "lblVacasSecasBorrador_Si",
                                            "lblVacasSecasBorrador_No"}}) {
    QCheckBox* c = Casilla(QString::fromLatin1(casilla));
    Corvanelo::KVlabel* s = Si_No(QString::fromLatin1(si));
    Corvanelo::KVlabel* n = Si_No(QString::fromLatin1(no));
    interruptores::Conectar_Si_No(c, s, n, this);
    connect(c, &QCheckBox::toggled, this, [s, n](bool v) { interruptores::Mostrar_Si_No(s, n, v); });
    // toggled has not fired yet at this point, so the Yes and No labels are set once by hand to
    // match the box's initial state.
    interruptores::Mostrar_Si_No(s, n, c->isChecked());
  }
  connect(Lista(QStringLiteral("N_Ordenes")), &QComboBox::currentIndexChanged, this, [this] { N_Ordenes_Click(); });
  // Key 13 is Enter. It moves the focus on, and setting the key to 0 keeps it from being handled
  // again as an Enter.
  connect(foco_, &controls::FocusCheck::KeyPress, this, [this](QLineEdit*, short& tecla) {
    if (tecla != 13) return;
    focusNextChild();
    tecla = 0;
  });
  // These two controls are watched because official recording fixes their values: eventFilter
  // passes their focus to Foco_Oficial, which moves it on.
  for (const char* n : {"Analisis_Grasa_SiNo", "Tipo_Control"}) Control(QString::fromLatin1(n))->installEventFilter(this);
  connect(SSTab1, &QTabWidget::currentChanged, this, [this] { SSTab1_Click(); });
  // Ctrl+Tab is taken here so that Siguiente_Solapa can choose the control to focus on the new
  // page, which the tab widget's own switching would not do.
  auto* ctrlTab = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
  ctrlTab->setContext(Qt::WindowShortcut);
  connect(ctrlTab, &QShortcut::activated, this, [this] { Registro::Proteger([this] { Siguiente_Solapa(); }); });
  // Has no slot on purpose of its effect: the shortcut takes the key combination, so the tab
  // widget does not step backwards with it.
  new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), this);
  connect(cmdAceptar_, &Corvanelo::CommandButton::Click, this,
          [this] { Registro::Proteger([this] { cmdAceptar_Click(); }); });
  connect(cmdCancelar_, &Corvanelo::CommandButton::Click, this, [this] { reject(); });
  const std::pair<const char*, void (frmAM_Tambo::*)()> botones[] = {
      {"Editar_Circuitos", &frmAM_Tambo::Editar_Circuitos_Click},
      {"Editar_Inspectores", &frmAM_Tambo::Editar_Inspectores_Click},
      {"Editar_Termos", &frmAM_Tambo::Editar_Termos_Click}};
  // The method pointer is copied into the lambda as a, because a structured binding cannot be
  // captured by name before C++20.
  for (const auto& [nombre, accion] : botones)
    connect(qobject_cast<Corvanelo::CommandButton*>(Control(QString::fromLatin1(nombre))),
            &Corvanelo::CommandButton::Click, this, [this, a = accion] { Registro::Proteger([&] { (this->*a)(); }); });

  // Design state of the tank list: nothing chosen, disabled.
  setTag(Lista(QStringLiteral("Termo")), QString());
  // Called by hand since no toggle has happened: with the box clear it disables the list and its
  // button and leaves the tag empty.
  Stock_Semen_Click();

  // Load.
  const QString palabra = MLenguaje::Tambo_Mayuscula();
  setWindowTitle(QStringLiteral("Alta de ") + palabra);
  qobject_cast<Corvanelo::Frame*>(Control(QStringLiteral("fraSuperficie")))
      ->setCaption(QStringLiteral("Superficie del campo destinada al ") + MLenguaje::Tambo_Minuscula());
  Fijar_Encabezado(QStringLiteral("Nuevo ") + palabra);
  // Both hidden and disabled. Nombre_Cambiado may enable the box again for an unknown name, and it
  // is then the hiding that keeps the focus from going there.
  if (Codigo_Pais != 54) {
    Rotulo(QStringLiteral("lblPrefijo"))->hide();
    Prefijo_->hide();
    Prefijo_->setEnabled(false);
  }
  Rutinas::Centrar_Formulario(this);
  Rutinas::Geometria_Twips lugar = Rutinas::Geometria_Formulario(this);
  // Puts the window 300 twips below the centred position, so this must follow the centring.
  lugar.Top += 300;
  Rutinas::Aplicar_Geometria(this, lugar);
  foco_->SetCancelando(false);
  // The lists are filled before any farm is read. Seleccionar_Numero looks a stored number up in
  // its list, and an empty list would leave nothing chosen.
  Cargar([this] {
    Cargar_Tipos_Muestra();
    Cargar_Provincias();
    cargando_ = true;
    Cargar_Circuitos();
    Cargar_Inspectores();
    Cargar_Termos();
    Cargar_Establecimientos();
  });
  // The circuits setting is read under the settings' own retries.
  if (!cargaFallida_ && !Cargar_Valor_Circuitos()) cargaFallida_ = true;
  // A failed load ends the construction here with cargaFallida_ set; neither the defaults nor the
  // farm's row is then put on the pages.
  if (cargaFallida_) return;
  // Under official recording the choice of farm kind is not offered, and a single daily milking is
  // not either. Removing "1" shifts the remaining entries, so code that needs the number of
  // milkings has to read the entry's text and not its position.
  if (Control_Oficial_Tambo) {
    Control(QStringLiteral("Frame_LLevar"))->hide();
    QComboBox* ordenes = Lista(QStringLiteral("N_Ordenes"));
    if (ordenes->findText(QStringLiteral("1")) == 0) ordenes->removeItem(0);
  }
  if (Codigo_Pais != 54) Subir_Filas();
  if (Usar_Programa_Para == 4) Modo_Un_Tambo();
  if (Modificando()) {
    Cargar([this] { Cargar_Existente(); });
  } else {
    setWindowTitle(QStringLiteral("Alta de ") + palabra + QStringLiteral(" - Productor: ") +
                   CL_Rutinas::Campo_Texto(Rs_Productores.Value(QStringLiteral("Nombre_Prod"))));
    Cargar_Nuevo();
  }
  if (cargaFallida_) return;
  // The user cannot switch the fat analysis off under official recording: the box is disabled and
  // its No label is gone.
  if (Control_Oficial_Tambo) {
    Casilla(QStringLiteral("Analisis_Grasa_SiNo"))->setEnabled(false);
    Si_No(QStringLiteral("Grasa_No"))->hide();
  }
  // Called by hand because loading may leave the list's position unchanged, and then no signal
  // would have set which time boxes show.
  N_Ordenes_Click();
  // Long names show whole on every page (the farm's, the inspector's): each
  // page is fitted as it shows, the first last.
  for (int pagina = SSTab1->count() - 1; pagina >= 0; --pagina) {
    SSTab1->setCurrentIndex(pagina);
    controls::FitClippedTexts(*this);
  }
  SSTab1_Click();
}

frmAM_Tambo::~frmAM_Tambo() = default;

bool frmAM_Tambo::Cancelando() const { return foco_->Cancelando(); }

// These accessors find a control by its name and cast it to the kind wanted. A name that belongs
// to another kind gives null, and the callers use the result without a test, so the names in the
// strings have to match the controls exactly.
QLineEdit* frmAM_Tambo::Campo(const QString& nombre) const { return qobject_cast<QLineEdit*>(Control(nombre)); }
QCheckBox* frmAM_Tambo::Casilla(const QString& nombre) const { return qobject_cast<QCheckBox*>(Control(nombre)); }
QComboBox* frmAM_Tambo::Lista(const QString& nombre) const { return qobject_cast<QComboBox*>(Control(nombre)); }
QRadioButton* frmAM_Tambo::Opcion(const QString& nombre) const { return qobject_cast<QRadioButton*>(Control(nombre)); }
Corvanelo::KVlabel* frmAM_Tambo::Si_No(const QString& nombre) const {
  return qobject_cast<Corvanelo::KVlabel*>(Control(nombre));
}
QLabel* frmAM_Tambo::Rotulo(const QString& nombre) const { return qobject_cast<QLabel*>(Control(nombre)); }

// ---------------------------------------------------------------------------
// Lists

void frmAM_Tambo::Cargar_Tipos_Muestra() {
  // The position in each list is the sample code itself, as codes are added from 0 upwards. Under
  // official recording the fat list ends at code 3 and so has four entries, the others five.
  // Cargar_Existente relies on position and code being equal.
  for (const char* n : {"Tipo_Muestra_Grasa", "Tipo_Muestra_Proteinas", "Tipo_Muestra_Lactosa", "Tipo_Muestra_Cel_Som"}) {
    QComboBox* lista = Lista(QString::fromLatin1(n));
    const qint16 ultimo = Control_Oficial_Tambo && lista == Lista(QStringLiteral("Tipo_Muestra_Grasa")) ? 3 : 4;
    for (qint16 codigo = 0; codigo <= ultimo; ++codigo) lista->addItem(CL_Funciones::Nombre_Tipo_Muestra(codigo));
    lista->setCurrentIndex(-1);
  }
}

// False means that the setting could not be read, not that circuits are off. A value of 0 hides
// the list, its label and its button, and Leer_Tambo then reports the circuit as not shown, which
// takes it out of the checks.
bool frmAM_Tambo::Cargar_Valor_Circuitos() {
  const std::optional<double> valor = parametros_tambo::Leer_Nombrado(QStringLiteral("Circuitos Si/No"), 0);
  if (!valor) return false;
  if (*valor == 0)
    for (const char* n : {"Circuito", "lblCircuito", "Editar_Circuitos"}) Control(QString::fromLatin1(n))->hide();
  return true;
}

namespace {

// Fills a list from a result set: the name shown, the number as its data.
void Llenar(QComboBox* lista, dao::Recordset& rs, const char* numero, const char* nombre) {
  // The field positions are looked up once, before the loop, and reused for each row.
  const int n = rs.FieldIndex(QString::fromLatin1(numero));
  const int t = rs.FieldIndex(QString::fromLatin1(nombre));
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) lista->addItem(rs.TextValue(t), rs.IntValue(n));
  // Adding the first item to an empty combo box selects it, so the selection is dropped to keep
  // the first entry from passing for a choice.
  lista->setCurrentIndex(-1);
}

}  // namespace

// Runs at load and again after the tank register closes. The list is enabled only when there are
// tanks and the farm keeps a semen stock.
void frmAM_Tambo::Cargar_Termos() {
  QComboBox* termo = Lista(QStringLiteral("Termo"));
  CL_Rutinas::Abrir_Termos();
  termo->clear();
  if (!Hay_Termos) {
    termo->setEnabled(false);
    return;
  }
  Llenar(termo, Rs_Termos, "N_Termo", "Termo");
  const bool stock = Casilla(QStringLiteral("Stock_Semen_SiNo"))->isChecked();
  if (stock) termo->setEnabled(true);
  // A new farm with a single tank gets it without asking. If stock is off, the number waits in the
  // tag: with tank 7 alone the tag becomes "7", and Stock_Semen_Click selects 7 when stock is
  // switched on. A farm being changed keeps what its row says.
  if (termo->count() == 1 && !Modificando()) {
    if (stock)
      termo->setCurrentIndex(0);
    else
      setTag(termo, termo->itemData(0).toString());
  }
}

void frmAM_Tambo::Cargar_Inspectores() {
  QComboBox* inspector = Lista(QStringLiteral("Inspector"));
  CL_Rutinas::Abrir_Inspectores();
  inspector->clear();
  if (!Hay_Inspectores) {
    inspector->setEnabled(false);
    return;
  }
  Llenar(inspector, Rs_Inspectores, "N_Inspector", "Nombre_Insp");
  inspector->setEnabled(true);
  // A sole inspector is proposed for a new farm; for a change the choice has to come from the
  // stored row.
  if (inspector->count() == 1 && !Modificando()) inspector->setCurrentIndex(0);
}

void frmAM_Tambo::Cargar_Circuitos() {
  QComboBox* circuito = Lista(QStringLiteral("Circuito"));
  CL_Rutinas::Abrir_Circuitos();
  circuito->clear();
  if (Hay_Circuitos) {
    Llenar(circuito, Rs_Circuitos, "Cod_Circuito", "Nombre_Circuito");
    circuito->setEnabled(true);
  } else {
    Rotulo(QStringLiteral("lblCircuito"))->hide();
    // The list is disabled but not hidden. The save therefore still asks for a circuit, and
    // cmdAceptar_Click answers that refusal by opening the circuit register.
    circuito->setEnabled(false);
  }
}

void frmAM_Tambo::Cargar_Establecimientos() {
  CL_Rutinas::Abrir_Establecimientos();
  // Without the block, adding the first name would change the edit text and run Nombre_Cambiado,
  // which reopens and closes Rs_Establecimientos while this loop is still walking through it.
  const QSignalBlocker bloqueo(Nombre_);
  if (Rs_Establecimientos.RecordCount() > 0) {
    const int campo = Rs_Establecimientos.FieldIndex(QStringLiteral("Nombre_Est"));
    for (Rs_Establecimientos.MoveFirst(); !Rs_Establecimientos.Eof(); Rs_Establecimientos.MoveNext())
      Nombre_->addItem(Rs_Establecimientos.TextValue(campo));
  }
  Nombre_->setCurrentIndex(-1);
  Nombre_->setEditText(QString());
  Rs_Establecimientos.Close();
}

void frmAM_Tambo::Seleccionar_Numero(QComboBox* lista, std::optional<qint32> numero) {
  // A number that is not in the list gives position -1, as does no number. A stored 0 or Null,
  // read as 0, thus shows as nothing chosen unless the list has an entry numbered 0.
  lista->setCurrentIndex(numero ? lista->findData(*numero) : -1);
}

// Nothing chosen is told apart from an entry whose number is 0: the first gives no value, the
// second gives 0.
std::optional<qint32> frmAM_Tambo::Numero_Elegido(const QComboBox* lista) {
  if (lista->currentIndex() < 0) return std::nullopt;
  return lista->currentData().toInt();
}

// ---------------------------------------------------------------------------
// Loading

void frmAM_Tambo::Poner_Pagina(int pagina, const QHash<QString, double>& valores) {
  // Hands the values to the shared routine with two ways back into this window: one finds a
  // control by name, the other applies a switch by name. The switch must be registered in
  // interruptores_, because its entry is used directly.
  interruptores::Poner_Valores(
      pagina, valores, [this](const QString& nombre) { return Control(nombre); },
      [this](const char* casilla) { interruptores_.value(QString::fromLatin1(casilla))->Aplicar(); });
}

void frmAM_Tambo::Cargar_Nuevo() {
  // The setting is needed before anything is filled in; if it cannot be read, the load is marked
  // as failed and the pages stay as they are.
  const std::optional<double> stock = parametros_tambo::Leer_Nombrado(QStringLiteral("Stock de semen Si/No"), 0);
  if (!stock) {
    cargaFallida_ = true;
    return;
  }
  // The value is cut to a whole number first, so 0.5 counts as no. Turning the box on fires
  // Stock_Semen_Click, which takes a sole tank from the tag; Cargar_Termos must have run before.
  Casilla(QStringLiteral("Stock_Semen_SiNo"))->setChecked(static_cast<qint16>(*stock) != 0);
  // The four groups of defaults belong to tabs 2 to 5, as the parameter pages come two after those
  // of the defaults window. One unreadable group stops the load.
  for (int pagina = 0; pagina < 4; ++pagina) {
    const std::optional<QHash<QString, double>> valores = parametros_tambo::Leer_Pagina(pagina);
    if (!valores) {
      cargaFallida_ = true;
      return;
    }
    Poner_Pagina(pagina, *valores);
  }
  Lista(QStringLiteral("cmbMesesListadoVAP"))->setCurrentIndex(0);
  if (Control_Oficial_Tambo) Lista(QStringLiteral("Tipo_Control"))->setCurrentIndex(0);
  QLineEdit* visita = Campo(QStringLiteral("Periodicidad_Visita"));
  // A default visit interval outside the accepted range, or an empty one that reads as a value
  // outside it, is replaced by 30.
  if (parametros_tambo::Fuera_De_Visita(vb::ReadVal(visita->text()).value)) visita->setText(QStringLiteral("30"));
}

// Expects Rs_Tambos to stand on the farm's row. Within a group, the switch is set first, then the
// boxes with their tags, and then the switch is applied, so that it works on the loaded values and
// not on those of the design.
void frmAM_Tambo::Cargar_Existente() {
  dao::Recordset& rs = Rs_Tambos;
  const auto valor = [&](const char* campo) { return rs.Value(QString::fromLatin1(campo)); };
  const auto texto = [&](const char* campo) { return CL_Rutinas::Campo_Texto(valor(campo)); };
  const auto numero = [&](const char* campo) { return Numero(valor(campo)); };
  const auto verdad = [&](const char* campo) { return CL_Rutinas::Campo_Booleano(valor(campo)); };
  const auto entero = [&](const char* campo) { return static_cast<int>(numero(campo)); };
  const auto poner = [&](const char* campo, const char* caja) {
    Campo(QString::fromLatin1(caja))->setText(parametros_tambo::Texto_Campo(numero(campo)));
  };
  // Puts the value both in the box and in its tag, from which Leer_Tambo reads the kept value as
  // well. With siNoCero, a stored 0 or Null leaves box and tag as they were.
  const auto poner_con_tag = [&](const char* campo, bool siNoCero) {
    if (siNoCero && numero(campo) == 0) return;
    QLineEdit* caja = Campo(QString::fromLatin1(campo));
    caja->setText(parametros_tambo::Texto_Campo(numero(campo)));
    setTag(caja, caja->text());
  };
  const auto aplicar = [&](const char* casilla) { interruptores_.value(QString::fromLatin1(casilla))->Aplicar(); };
  const QString palabra = MLenguaje::Tambo_Mayuscula();

  cmdAceptar_->setCaption(QStringLiteral("&Aceptar"));
  setWindowTitle(QStringLiteral("Modificación de datos del ") + palabra + QStringLiteral(" - Productor: ") +
                 CL_Rutinas::Campo_Texto(Rs_Productores.Value(QStringLiteral("Nombre_Prod"))));
  txtNumero_->setText(vb::Format(entero("N_Tambo"), Formato_Tambo));
  // The number is part of the row's key and the change is looked up by it, so it cannot be edited
  // here.
  txtNumero_->setEnabled(false);
  Mostrar_Texto(Nombre_, texto("Nombre_Est"));
  // Comes after the name, whose handler can fill the prefix box from the establishment list; the
  // farm's own stored prefix must be the one that stays.
  if (!vb::IsNull(valor("Prefijo_Est"))) Mostrar_Texto(Prefijo_, texto("Prefijo_Est"));
  Mostrar_Domicilio({texto("Direccion_Tambo"), texto("Localidad_Tambo"), texto("Provincia_Tambo"),
                     texto("Codigo_Postal_Tambo"), texto("Telefono_Tambo")});
  Seleccionar_Numero(Lista(QStringLiteral("Circuito")), entero("Cod_Circuito"));
  poner("Hectareas_Total", "Hectareas_Total");
  poner("Hectareas_Vac_Lech", "Hectareas_Vac_Lech");
  // Any stored value other than 1 or 2 leaves the farm kind's buttons as they were.
  if (entero("Llevar_Prod_Reprod") == 1) Opcion(QStringLiteral("Reproduccion"))->setChecked(true);
  if (entero("Llevar_Prod_Reprod") == 2) Opcion(QStringLiteral("Produccion_Reproduccion"))->setChecked(true);
  if (verdad("Borrador_Por_Nombre_SiNo")) Opcion(QStringLiteral("optBorradorPorNombre"))->setChecked(true);
  Casilla(QStringLiteral("chkVacasSecasBorrador"))->setChecked(verdad("Vacas_Secas_En_Borrador_SiNo"));
  {
    QCheckBox* stock = Casilla(QStringLiteral("Stock_Semen_SiNo"));
    // The signal is blocked and Stock_Semen_Click called below, so that the handler runs exactly
    // once whether or not the box changes.
    const QSignalBlocker bloqueo(stock);
    stock->setChecked(verdad("Stock_Semen_SiNo"));
  }
  Stock_Semen_Click();
  Casilla(QStringLiteral("chkRealiza_Loteo_SiNo"))->setChecked(verdad("Realiza_Loteo_SiNo"));
  // Comes after Stock_Semen_Click, which selects from the tag and would overwrite this choice.
  Seleccionar_Numero(Lista(QStringLiteral("Termo")), entero("N_Termo"));
  // Must follow the stock box and the tank: Servicio_Click puts the stock answer away in a tag and
  // clears the box, and the tank's number is put away with it.
  if (verdad("Servicio_Natural")) Opcion(QStringLiteral("optServicioNatural"))->setChecked(true);
  // Pairs each check box with its column, since the names differ for proteins and lactose.
  const std::pair<const char*, const char*> analisis[] = {{"Analisis_Grasa_SiNo", "Analisis_Grasa_SiNo"},
                                                          {"Analisis_Proteinas_SiNo", "Analisis_Prot_SiNo"},
                                                          {"Analisis_Lactosa_SiNo", "Analisis_Lact_SiNo"},
                                                          {"Analisis_Cel_Som_SiNo", "Analisis_Cel_Som_SiNo"}};
  for (const auto& [casilla, campo] : analisis) Casilla(QString::fromLatin1(casilla))->setChecked(verdad(campo));
  for (const char* n : {"Tipo_Muestra_Grasa", "Tipo_Muestra_Proteinas", "Tipo_Muestra_Lactosa", "Tipo_Muestra_Cel_Som"}) {
    QComboBox* lista = Lista(QString::fromLatin1(n));
    const int posicion = entero(n);
    // A code beyond the end of the list shows as nothing chosen, while the tag keeps it. Under
    // official recording a stored fat code of 4 meets a list of four entries, positions 0 to 3, so
    // the position becomes -1 and the tag "4".
    lista->setCurrentIndex(posicion < lista->count() ? posicion : -1);
    setTag(lista, QString::number(posicion));
  }
  poner_con_tag("Recuento_Alto", false);
  // Applied only now because the sample lists and the high-count box have just received their
  // values and tags.
  for (const auto& [casilla, campo] : analisis) aplicar(casilla);
  for (const char* n :
       {"No_Retorno_Servicio", "Librado_Servicio", "Celo_Posparto", "Minimo_Ciclo_Estral", "Maximo_Ciclo_Estral"})
    poner(n, n);
  Casilla(QStringLiteral("Exa_Puerp_SiNo"))->setChecked(verdad("Exa_Puerp_SiNo"));
  poner_con_tag("Exa_Puerp_Vacas", true);
  aplicar("Exa_Puerp_SiNo");
  Casilla(QStringLiteral("Exa_Preserv_Vaq_SiNo"))->setChecked(verdad("Exa_Preserv_Vaq_SiNo"));
  poner_con_tag("Exa_Preserv_Vaq_Edad", true);
  aplicar("Exa_Preserv_Vaq_SiNo");
  // A Null here leaves the box as it was; poner alone would read it as 0 and write that into the
  // box.
  if (!vb::IsNull(valor("DiasNoCeloVN"))) poner("DiasNoCeloVN", "txtDiasNoCeloVN");
  if (!vb::IsNull(valor("Dias_Abiertos"))) poner("Dias_Abiertos", "txtDiasAbiertos");
  for (const char* n : {"Vaca_Repetidora", "Aviso_Parto", "Secado_Prenez", "Secado_Produccion_Prenada"}) poner(n, n);
  Casilla(QStringLiteral("Secado_Vacias_Dias_SiNo"))->setChecked(verdad("Secado_Vacias_Dias_SiNo"));
  poner_con_tag("Secado_Vacias_Dias", true);
  aplicar("Secado_Vacias_Dias_SiNo");
  for (const char* n : {"Secado_Vacias_Prod", "Minimo_Gestacion", "Maximo_Gestacion"}) poner(n, n);
  Lista(QStringLiteral("cmbMesesListadoVAP"))->setCurrentIndex(verdad("Listado_VAP_7MesesA") ? 1 : 0);
  Lista(QStringLiteral("Tipo_Ordene"))->setCurrentIndex(entero("Tipo_Ordene"));
  Lista(QStringLiteral("Tipo_Control"))->setCurrentIndex(Control_Oficial_Tambo ? 0 : entero("Tipo_Control"));
  QComboBox* ordenes = Lista(QStringLiteral("N_Ordenes"));
  // The entries go along as texts because their positions are not fixed: once "1" has been removed
  // for official recording, the entry after it stands at position 0.
  QStringList entradas;
  for (int i = 0; i < ordenes->count(); ++i) entradas << ordenes->itemText(i);
  ordenes->setCurrentIndex(parametros_tambo::Indice_Ordenes(entradas, entero("N_Ordenes")));
  const char* horas[] = {"Hora1_Ordene", "Hora2_Ordene", "Hora3_Ordene"};
  // A time that was never stored leaves the box blank, instead of turning into midnight.
  for (int i = 0; i < 3; ++i)
    if (!vb::IsNull(valor(horas[i])) && valor(horas[i]).isValid())
      horas_[i]->setText(CL_Rutinas::Campo_Fecha(valor(horas[i])).toQTime().toString(QStringLiteral("HH:mm")));
  Seleccionar_Numero(Lista(QStringLiteral("Inspector")), entero("N_Inspector"));
  const int visita = entero("Periodicidad_Visita");
  // An interval outside the range is shown as 30, and so 30 is what an accepted change writes.
  Campo(QStringLiteral("Periodicidad_Visita"))
      ->setText(parametros_tambo::Fuera_De_Visita(visita) ? QStringLiteral("30") : QString::number(visita));
  // The fields the window shows and writes back, as loaded.
  QStringList campos;
  // Asks Columnas which columns a save of the form as loaded would write and remembers those. It
  // has to come last, since empty decimal boxes and hidden time boxes drop out of the list, and a
  // form half filled would give the wrong columns.
  for (const auto& columna : datos_tambo::Columnas(Leer_Tambo())) campos << columna.first;
  Recordar_Fila(rs, {QStringLiteral("N_Entidad"), QStringLiteral("N_Productor"), QStringLiteral("N_Tambo")},
                {valor("N_Entidad"), valor("N_Productor"), valor("N_Tambo")}, campos);
}

// ---------------------------------------------------------------------------
// Behaviours

void frmAM_Tambo::Nombre_Cambiado() {
  // Runs at each change of the name's text, typed or chosen. Three cases follow: an unknown name,
  // a known one with a prefix and a known one without.
  const QString nombre = Nombre_->currentText();
  Fijar_Encabezado((Modificando() ? QString() : QStringLiteral("Nuevo ")) + MLenguaje::Tambo_Mayuscula() +
                   QStringLiteral(": ") + nombre);
  CL_Rutinas::Abrir_Establecimientos();
  if (Rs_Establecimientos.RecordCount() == 0) return;
  // The name is passed as a parameter, so an apostrophe in it cannot break the condition.
  Rs_Establecimientos.FindFirst(QStringLiteral("[Nombre_Est] = ?"), {nombre});
  if (Rs_Establecimientos.NoMatch()) {
    // Brings back the user's own prefix. If "AB" was typed and a known name then showed "XY",
    // changing the name to an unknown one puts "AB" back and unlocks the box.
    Prefijo_->setText(prefijoTecleado_);
    Prefijo_->setEnabled(true);
  } else if (const QVariant prefijo = Rs_Establecimientos.Value(QStringLiteral("Prefijo_Est")); !vb::IsNull(prefijo)) {
    // The prefix belongs to the establishment, so it is shown and locked.
    Prefijo_->setText(CL_Rutinas::Campo_Texto(prefijo));
    Prefijo_->setEnabled(false);
  } else {
    // A known establishment without a prefix empties the box and leaves it enabled or locked as it
    // was.
    Prefijo_->clear();
  }
  Rs_Establecimientos.Close();
}

// Tests for the one button that excludes milk, so a farm with neither kind chosen is treated as a
// producing one.
bool frmAM_Tambo::Produccion() const { return !Opcion(QStringLiteral("Reproduccion"))->isChecked(); }

void frmAM_Tambo::Tipo_Tambo_Click() {
  const bool produccion = Produccion();
  // Tabs 2 and 5 are hidden, not removed, so the page numbers used throughout stay the same.
  SSTab1->setTabVisible(2, produccion);
  SSTab1->setTabVisible(5, produccion);
  for (const char* n : {"Secado_Produccion_Prenada", "lblLabels(11)", "lblLabels(35)", "Secado_Vacias_Prod",
                        "lblLabels(32)", "lblLabels(37)", "lblLabels(10)", "lblLabels(19)", "Line1", "fraBorrador"})
    Control(QString::fromLatin1(n))->setVisible(produccion);
  // With the milk fields gone, the remaining ones close up: the first pair of numbers is the place
  // on a reproduction-only farm, the second the place on a producing one.
  const struct {
    const char* control;
    double top_solo, left_solo, top, left;
  } lugares[] = {{"lblLabels(34)", 800, 1840, 450, 3240},
                 {"Secado_Prenez", 830, 1240, 480, 2640},
                 {"Secado_Vacias_Dias_Si", 480, 1780, 1080, 180},
                 {"Secado_Vacias_Dias_No", 480, 2125, 1080, 525},
                 {"Secado_Vacias_Dias_SiNo", 480, 2560, 1080, 960}};
  setTop(Control(QStringLiteral("lblLabels(10)")), produccion ? 525 : 875);
  for (const auto& l : lugares) {
    QWidget* w = Control(QString::fromLatin1(l.control));
    setTop(w, produccion ? l.top : l.top_solo);
    setLeft(w, produccion ? l.left : l.left_solo);
  }
  Contenedor[1]->update();
  SSTab1_Click();
}

void frmAM_Tambo::Servicio_Click() {
  QWidget* frame = Control(QStringLiteral("fraStockSemen"));
  QCheckBox* stock = Casilla(QStringLiteral("Stock_Semen_SiNo"));
  if (Opcion(QStringLiteral("optServicioNatural"))->isChecked()) {
    Rutinas::Habilitar_Contenedor(frame, false, false);
    // The answer must be stored before the box is cleared. For a farm with stock in tank 7, the
    // box's tag becomes "1", and clearing it makes Stock_Semen_Click put "7" in the list's tag.
    // Going back to insemination checks the box again, which selects tank 7.
    setTag(stock, stock->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    stock->setChecked(false);
    return;
  }
  Rutinas::Habilitar_Contenedor(frame, true, false);
  const bool guardado = vb::ReadVal(Tag(stock)).value != 0;
  // setChecked fires nothing when the state is already right, so the handler is called directly to
  // set the tank controls again after the whole frame was enabled.
  if (guardado == stock->isChecked())
    Stock_Semen_Click();
  else
    stock->setChecked(guardado);
}

void frmAM_Tambo::Stock_Semen_Click() {
  QComboBox* termo = Lista(QStringLiteral("Termo"));
  QWidget* editar = Control(QStringLiteral("Editar_Termos"));
  const bool marcada = Casilla(QStringLiteral("Stock_Semen_SiNo"))->isChecked();
  if (marcada) {
    termo->setEnabled(true);
    // An empty tag means no tank. It is tested first because converting it to a number would give
    // 0 and look like a real choice.
    Seleccionar_Numero(termo, Tag(termo).isEmpty() ? std::nullopt : std::optional<qint32>(Tag(termo).toInt()));
    Rotulo(QStringLiteral("lblTermo(1)"))->hide();
    Rotulo(QStringLiteral("lblTermo(0)"))->setEnabled(true);
    editar->setEnabled(true);
  } else {
    // The choice is moved to the tag before the list is emptied, so switching stock on again can
    // restore it. Meanwhile Leer_Tambo finds no tank chosen.
    const std::optional<qint32> elegido = Numero_Elegido(termo);
    setTag(termo, elegido ? QString::number(*elegido) : QString());
    termo->setCurrentIndex(-1);
    termo->setEnabled(false);
    Rotulo(QStringLiteral("lblTermo(1)"))->show();
    Rotulo(QStringLiteral("lblTermo(0)"))->setEnabled(false);
    editar->setEnabled(false);
  }
  interruptores::Mostrar_Si_No(Si_No(QStringLiteral("Stock_Semen_Si")), Si_No(QStringLiteral("Stock_Semen_No")),
                               marcada);
  // Keeping stock needs a tank, so with none on record the user is told and taken straight to the
  // tank register.
  if (marcada && !Hay_Termos) {
    vb::MsgBox(QStringLiteral("Deberá ingresar un termo"), vb::vbOKOnly | vb::vbInformation);
    Editar_Termos_Click();
  }
}

void frmAM_Tambo::N_Ordenes_Click() {
  // Reads the entry's text, since its position depends on whether "1" is in the list. An empty
  // text reads as 0 and leaves the boxes as they are; "2" shows the first two times and hides the
  // third.
  const double valor = vb::ReadVal(Lista(QStringLiteral("N_Ordenes"))->currentText()).value;
  if (valor < 1 || valor > 3) return;
  horas_[1]->setVisible(valor >= 2);
  horas_[2]->setVisible(valor >= 3);
  Rotulo(QStringLiteral("lblLabels(6)"))->setVisible(valor >= 2);
  Rotulo(QStringLiteral("lblLabels(7)"))->setVisible(valor >= 3);
  Rotulo(QStringLiteral("lblLabels(5)"))
      ->setText(valor == 1 ? QStringLiteral("&Hora Ordeñe") : QStringLiteral("&Hora Primer Ordeñe"));
}

void frmAM_Tambo::Salir_Hora(controls::Caja_Hora* hora) {
  // An empty time is allowed and a complete one is fine; a half-typed one such as "07:__" is not.
  // While the window is being cancelled nothing is asked, so that a partial time does not hold the
  // user back.
  if (foco_->Cancelando() || hora->Vacia() || hora->Completa()) return;
  Funciones::Senal_Error();
  vb::MsgBox(QStringLiteral("Debe completar el horario"), vb::vbOKOnly | vb::vbExclamation);
  // Names the page as well as the box, in case the focus left by way of another tab.
  Ir_A(kUltima, hora);
}

void frmAM_Tambo::Foco_Oficial(QWidget* control) {
  // Without official recording both controls take the focus normally.
  if (!Control_Oficial_Tambo) return;
  if (control == Control(QStringLiteral("Analisis_Grasa_SiNo"))) {
    // Fat analysis is compulsory here, so it is checked and the focus passes on: to the proteins
    // while page 2 is shown, otherwise to the first switch of page 3.
    Casilla(QStringLiteral("Analisis_Grasa_SiNo"))->setChecked(true);
    if (SSTab1->currentIndex() == 2)
      Casilla(QStringLiteral("Analisis_Proteinas_SiNo"))->setFocus(Qt::OtherFocusReason);
    else
      Ir_A(3, Casilla(QStringLiteral("Exa_Puerp_SiNo")));
  } else {
    // The kind of recording is fixed too and is skipped. With no inspectors on record their list
    // is disabled, and the focus goes to the visit interval instead.
    QComboBox* inspector = Lista(QStringLiteral("Inspector"));
    (inspector->isEnabled() ? static_cast<QWidget*>(inspector) : Campo(QStringLiteral("Periodicidad_Visita")))
        ->setFocus(Qt::OtherFocusReason);
  }
}

// ---------------------------------------------------------------------------
// Pages and keys

void frmAM_Tambo::SSTab1_Click() {
  const int actual = SSTab1->currentIndex();
  // Leaves just the shown page enabled, so the controls of the others are out of reach of the
  // keyboard.
  for (int i = 0; i < Contenedor.size(); ++i) Contenedor[i]->setEnabled(i == actual);
  cmdAceptar_->setCaption(Modificando() || actual == kUltima ? QStringLiteral("&Aceptar")
                                                             : QStringLiteral("Continu&ar"));
}

int frmAM_Tambo::Pagina_De(const QWidget* control) const {
  for (int i = 0; i < Contenedor.size(); ++i)
    if (Contenedor[i]->isAncestorOf(control)) return i;
  // Controls outside the pages, such as the window's buttons, have no page; callers leave the tab
  // alone for -1.
  return -1;
}

void frmAM_Tambo::Mostrar_Pagina_De(QWidget* caja) {
  const int pagina = Pagina_De(caja);
  if (pagina >= 0 && pagina != SSTab1->currentIndex()) SSTab1->setCurrentIndex(pagina);
}

void frmAM_Tambo::Ir_A(int pagina, QWidget* control) {
  // The page changes before the focus is set, because a control on a page not shown cannot take
  // it; the change also enables that page through SSTab1_Click. A negative page or a null control
  // skips its half.
  if (pagina >= 0 && pagina != SSTab1->currentIndex()) SSTab1->setCurrentIndex(pagina);
  if (control) control->setFocus(Qt::OtherFocusReason);
}

void frmAM_Tambo::Siguiente_Solapa() {
  const int n = SSTab1->count();
  const int c = SSTab1->currentIndex();
  int nueva = 0;
  if (c != n - 1) {
    // Hidden tabs are passed over, going round past the end. On a reproduction-only farm page 1
    // leads to 3, and page 4 leads to 5, which is hidden, and on to 0. The loop ends because page
    // 0 stays visible.
    nueva = c + 1;
    while (!SSTab1->isTabVisible(nueva)) nueva = (nueva + 1) % n;
  }
  QWidget* foco = nullptr;
  switch (nueva) {
    case 0: foco = Nombre_; break;
    case 1:
      // A reproduction-only farm under official recording shows neither
      // frame: its first field is then the services' choice.
      if (!Control(QStringLiteral("Frame_LLevar"))->isHidden())
        foco = Opcion(QStringLiteral("Produccion_Reproduccion"));
      else if (!Control(QStringLiteral("fraBorrador"))->isHidden())
        foco = Opcion(QStringLiteral("optBorradorPorRp"));
      else
        foco = Opcion(QStringLiteral("optInseminacionArtificial"));
      break;
    case 2:
      foco = Casilla(QStringLiteral("Analisis_Grasa_SiNo"))->isEnabled()
                 ? Casilla(QStringLiteral("Analisis_Grasa_SiNo"))
                 : Casilla(QStringLiteral("Analisis_Proteinas_SiNo"));
      break;
    case 3: foco = Casilla(QStringLiteral("Exa_Puerp_SiNo")); break;
    case 4: foco = Campo(QStringLiteral("Secado_Prenez")); break;
    default: foco = Lista(QStringLiteral("Tipo_Ordene")); break;
  }
  Ir_A(nueva, foco);
}

void frmAM_Tambo::keyPressEvent(QKeyEvent* event) {
  // Enter moves to the next control and stops here, so it does not reach the base editor.
  // Ctrl+Enter does.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !(event->modifiers() & Qt::ControlModifier)) {
    focusNextChild();
    return;
  }
  Editor_Registro::keyPressEvent(event);
}

bool frmAM_Tambo::eventFilter(QObject* objeto, QEvent* evento) {
  auto* combo = qobject_cast<QComboBox*>(objeto);
  // The switches and fixed lists of the pages are not the address block's:
  // their first focus drops nothing down.
  if (qobject_cast<QCheckBox*>(objeto) || (combo && !combo->isEditable())) {
    if (evento->type() == QEvent::FocusIn &&
        (objeto == Control(QStringLiteral("Analisis_Grasa_SiNo")) || objeto == Control(QStringLiteral("Tipo_Control"))))
      Foco_Oficial(static_cast<QWidget*>(objeto));
    // False lets the control go on to handle the event normally.
    return false;
  }
  return Editor_Registro::eventFilter(objeto, evento);
}

QWidget* frmAM_Tambo::Primer_Foco() const {
  // The number is locked during a change and could not take the focus, so the tabs get it.
  return Modificando() ? static_cast<QWidget*>(SSTab1) : txtNumero_;
}

void frmAM_Tambo::Recuperar_Lista() {
  // The farms are read again first, so that the list behind the window is drawn from the current
  // rows.
  CL_Rutinas::Abrir_Tambos();
  lista_.Mostrar_Tambos();
}

void frmAM_Tambo::Al_Salir(QWidget* caja) {
  if (caja == Nombre_) {
    const QString texto = vb::Trim(Nombre_->currentText());
    // The text is set only when trimming changed it, since setting it runs Nombre_Cambiado and its
    // search again.
    if (texto != Nombre_->currentText()) Nombre_->setEditText(texto);
  } else if (caja == Prefijo_) {
    Prefijo_->setText(vb::Trim(Prefijo_->text()));
  } else if (auto* hora = qobject_cast<controls::Caja_Hora*>(caja)) {
    Salir_Hora(hora);
  } else {
    Salir_Nombres_O_Domicilio(caja, nullptr);
  }
}

// ---------------------------------------------------------------------------
// Registers

void frmAM_Tambo::Abrir_Registro(QComboBox* lista, void (frmAM_Tambo::*rellenar)(), const QString& campo,
                                 const std::function<std::optional<qint32>(std::optional<qint32>)>& elegir) {
  // Taken before the register opens: refilling the list afterwards clears it and the selection
  // with it.
  const std::optional<qint32> antes = Numero_Elegido(lista);
  Pantalla::Fijar_Puntero(Qt::WaitCursor);
  const std::optional<qint32> elegido = elegir(antes);
  // A deletion there sets the farm's field itself (to 0, or -1 for an
  // inspector): the program's own change, not another user's.
  Registro::Proteger([&] { Tomar_Guardados({campo}); });
  (this->*rellenar)();
  Pantalla::Fijar_Puntero(Qt::ArrowCursor);
  // The earlier choice is put back first, also undoing a selection the refill made by itself. The
  // register's choice then replaces it if it is still in the list: with 3 before and 5 picked but
  // no longer there, 3 stays.
  Seleccionar_Numero(lista, antes);
  if (elegido && lista->findData(*elegido) >= 0) Seleccionar_Numero(lista, elegido);
  controls::FitClippedTexts(*this);  // a longer name the user just gave shows whole
  if (lista->isEnabled()) lista->setFocus(Qt::OtherFocusReason);
  // Coming back to the window rebuilds the locality list.
  Cargar_Localidades();
}

void frmAM_Tambo::Editar_Circuitos_Click() {
  Abrir_Registro(Lista(QStringLiteral("Circuito")), &frmAM_Tambo::Cargar_Circuitos, QStringLiteral("Cod_Circuito"),
                 [this](std::optional<qint32> actual) -> std::optional<qint32> {
                   // 0 goes in for no current circuit, and a negative number comes back when none
                   // was picked. That becomes an empty value, so Abrir_Registro keeps the earlier
                   // choice.
                   const qint32 elegido = Registro::Elegir_Circuito(this, actual.value_or(0));
                   if (elegido < 0) return std::nullopt;
                   return elegido;
                 });
}

void frmAM_Tambo::Editar_Termos_Click() {
  // The tank register takes and returns an optional number, so unlike the circuits nothing has to
  // be converted.
  Abrir_Registro(Lista(QStringLiteral("Termo")), &frmAM_Tambo::Cargar_Termos, QStringLiteral("N_Termo"),
                 [this](std::optional<qint32> actual) { return Termos_Productor::Elegir_Termo(this, actual); });
}

void frmAM_Tambo::Editar_Inspectores_Click() {
  Abrir_Registro(Lista(QStringLiteral("Inspector")), &frmAM_Tambo::Cargar_Inspectores, QStringLiteral("N_Inspector"),
                 [this](std::optional<qint32> actual) {
                   return Registro::Elegir_Personal(this, Registro::Tipo_Personal::Inspector, actual.value_or(0),
                                                    false);
                 });
}

// ---------------------------------------------------------------------------
// Save

datos_tambo::Tambo_Editado frmAM_Tambo::Leer_Tambo() const {
  // Reads the controls without changing them or checking their contents. It is used for the
  // remembered columns at load, for the checks and again for the save.
  datos_tambo::Tambo_Editado t;
  t.modificando = Modificando();
  t.numero = txtNumero_->text();
  t.nombre = Nombre_->currentText();
  t.prefijo = Prefijo_->text();
  t.prefijo_obligatorio = Codigo_Pais == 54 && !Modificando();
  t.direccion = txtDireccion_->text();
  t.provincia = Provincia_->currentText();
  t.localidad = Localidad_->currentText();
  t.codigo_postal = Codigo_Postal_->text();
  t.telefono = txtTelefono_->text();
  // isHidden tells whether the control itself was hidden. isVisible would also be false on a page
  // not shown or before the window opens, and the loading of a farm reads this while the window is
  // still being built.
  t.circuito_visible = !Control(QStringLiteral("Circuito"))->isHidden();
  t.circuito = Numero_Elegido(Lista(QStringLiteral("Circuito")));
  t.hectareas_total = Campo(QStringLiteral("Hectareas_Total"))->text();
  t.hectareas_vac_lech = Campo(QStringLiteral("Hectareas_Vac_Lech"))->text();
  // The buttons are read in this order, and 0 stands for neither being chosen.
  t.llevar = Opcion(QStringLiteral("Reproduccion"))->isChecked()              ? 1
             : Opcion(QStringLiteral("Produccion_Reproduccion"))->isChecked() ? 2
                                                                             : 0;
  t.borrador_por_nombre = Opcion(QStringLiteral("optBorradorPorNombre"))->isChecked();
  t.vacas_secas_borrador = Casilla(QStringLiteral("chkVacasSecasBorrador"))->isChecked();
  t.servicio_natural = Opcion(QStringLiteral("optServicioNatural"))->isChecked();
  t.realiza_loteo = Casilla(QStringLiteral("chkRealiza_Loteo_SiNo"))->isChecked();
  t.stock_semen = Casilla(QStringLiteral("Stock_Semen_SiNo"))->isChecked();
  t.termo = Numero_Elegido(Lista(QStringLiteral("Termo")));
  // Gathers all registered controls under their names, so a new parameter box is picked up without
  // a line here. Time boxes are left out, since their text goes into horas below.
  for (auto it = controles_.begin(); it != controles_.end(); ++it) {
    if (qobject_cast<controls::Caja_Hora*>(*it)) continue;
    if (auto* e = qobject_cast<QLineEdit*>(*it)) {
      t.parametros.texto.insert(it.key(), e->text());
      t.parametros.tag.insert(it.key(), Tag(e));
    } else if (auto* k = qobject_cast<QCheckBox*>(*it)) {
      t.parametros.marcada.insert(it.key(), k->isChecked());
    } else if (auto* l = qobject_cast<QComboBox*>(*it)) {
      t.parametros.indice.insert(it.key(), l->currentIndex());
      t.parametros.tag.insert(it.key(), Tag(l));
    }
  }
  t.parametros.ordenes = Lista(QStringLiteral("N_Ordenes"))->currentText();
  for (int i = 0; i < 3; ++i) {
    // displayText keeps the prompt characters of positions not filled in, which is the form
    // Tambo_Editado expects.
    t.horas[i] = horas_[i]->displayText();
    t.hora_visible[i] = !horas_[i]->isHidden();
  }
  t.inspector = Numero_Elegido(Lista(QStringLiteral("Inspector")));
  t.listado_vap_7 = Lista(QStringLiteral("cmbMesesListadoVAP"))->currentIndex() == 1;
  t.oficial = Control_Oficial_Tambo;
  return t;
}

void frmAM_Tambo::cmdAceptar_Click() {
  const int ultima = Produccion() ? kUltima : 4;
  // A new farm is led through its pages, and the button saves only on the last one: 5 with milk
  // recording, 4 without. A change can be saved from any page.
  if (!Modificando() && SSTab1->currentIndex() != ultima) {
    Siguiente_Solapa();
    return;
  }
  // For a change, the row is looked up before the checks, so the user is not asked to correct
  // fields of a farm that has been deleted. A missing row raises the deleted-record error inside
  // Guardar, and a false result ends the save here.
  if (Modificando()) {
    const qint32 numero = Registro::Numero_Escrito(txtNumero_->text());
    if (!Guardar([&] {
          Rs_Tambos.FindFirst(QStringLiteral("[N_Tambo] = ?"), {numero});
          if (Rs_Tambos.NoMatch()) vb::Raise(vb::err::RecordDeleted);
        }))
      return;
  }
  if (const std::optional<parametros_tambo::Falla> falla = datos_tambo::Verificar(Leer_Tambo())) {
    Funciones::Senal_Error();
    vb::MsgBox(falla->mensaje, vb::vbOKOnly | vb::vbExclamation);
    QWidget* control = Control(falla->campo);
    // The prefix may be locked by the establishment's; it is unlocked so that the user can correct
    // what was refused.
    if (control == Prefijo_) Prefijo_->setEnabled(true);
    if (control == txtNumero_) Marcar(txtNumero_, true);
    // A disabled list cannot be used to answer the refusal, as when there are no circuits or tanks
    // to choose from. Its page is shown and the register opens at once; the user accepts again
    // afterwards.
    if ((falla->campo == QLatin1String("Circuito") || falla->campo == QLatin1String("Termo")) && !control->isEnabled()) {
      SSTab1->setCurrentIndex(falla->pagina);
      if (falla->campo == QLatin1String("Circuito"))
        Editar_Circuitos_Click();
      else
        Editar_Termos_Click();
      return;
    }
    Ir_A(falla->pagina, control);
    // When the refusal concerns a range, the whole value is selected so that typing replaces it.
    if (auto* caja = qobject_cast<QLineEdit*>(control); caja && falla->rango) caja->selectAll();
    return;
  }
  Pantalla::Fijar_Puntero(Qt::WaitCursor);
  // Completing the times changes their boxes, so the controls are read again below; the snapshot
  // that was checked still has the times as typed.
  for (controls::Caja_Hora* hora : horas_) Funciones::Completar_Hora(hora);
  const datos_tambo::Tambo_Editado tambo = Leer_Tambo();
  // Comprobacion is handed down so that a change compares the row with the one shown inside the
  // same transaction that writes it. The window closes only if the save succeeds; otherwise it
  // stays open with what was entered.
  if (Guardar([&] { datos_tambo::Guardar(tambo, Comprobacion()); })) accept();
}
