/*
 * Runs the common life of a record editing window: load, first activation, keystrokes, leave
 * checks, save and close. Cargar runs the load step and keeps it, and Primera_Activacion then
 * gives the focus to the first box or closes the window if the load failed. Keys, pastes and focus
 * changes reach eventFilter, which looks up the rule Filtrar stored for the box; lost focus
 * arrives through foco_ instead. The marks numeroClicado_, numeroRechazado_, localidadEscrita_ and
 * cargando_ link these paths, so the order in which they are set matters. Guardar may run the kept
 * load step again to show a row changed meanwhile.
 */
#include "corvanel/registry/editor_registro.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include "common/controls/command_button.h"
#include "common/controls/control_support.h"
#include "common/controls/focus_check.h"
#include "common/controls/medidas_twips.h"
#include "common/controls/stored_text.h"
#include "common/platform/dialogs.h"
#include "common/platform/vb_format.h"
#include "common/platform/vb_strings.h"
#include "common/util/globales.h"
#include "common/util/key_filters.h"
#include "common/util/rutinas.h"
#include "common/util/textos.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/fila_mostrada.h"
#include "corvanel/base/informar_error.h"
#include "corvanel/base/pantalla.h"
#include "corvanel/base/ventanas_ui.h"

namespace Registro {
namespace {

constexpr int kRetroceso = 8;
constexpr int kEnter = 13;
constexpr int kBlanco = 32;
// These two are key codes, compared with controls::KeyCode, while the three above are character
// codes compared with controls::KeyAscii. The two sets must not be mixed: as characters, 38 is '&'
// and 40 is '('.
constexpr int kTecla_Arriba = 38;
constexpr int kTecla_Abajo = 40;
const char kTag[] = "Tag";

}  // namespace

bool Editor_Registro::Es_Acentuada(int tecla) {
  switch (tecla) {
    case 225: case 233: case 237: case 243: case 250:
    case 193: case 201: case 205: case 211: case 218:
    case 241: case 209: return true;
    default: return false;
  }
}
bool Editor_Registro::Es_Letra(int tecla) { return tecla >= 65 && tecla <= 122; }
bool Editor_Registro::Es_Digito(int tecla) { return tecla >= '0' && tecla <= '9'; }
bool Editor_Registro::Es_Tecla_Nombre(int tecla) {
  return Es_Letra(tecla) || Es_Digito(tecla) || tecla == ' ' || tecla == ',' || tecla == '.' || Es_Acentuada(tecla);
}
bool Editor_Registro::Es_Tecla_Telefono(int tecla) {
  return Es_Digito(tecla) || tecla == ' ' || tecla == '(' || tecla == ')' || tecla == ',' || tecla == '-' ||
         tecla == '/';
}

// The list's flag is taken twice: banderaLista_ refers to it so that done can clear it, while
// modificando_ copies its value, so Modificando() keeps its answer after the flag has been
// cleared.
Editor_Registro::Editor_Registro(const QString& nombre, bool& modificando, Nivel nivel, int ancho, int alto,
                                 QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      banderaLista_(modificando),
      modificando_(modificando),
      nivel_(nivel) {
  setObjectName(nombre);
  setFixedSize(platform::TwipsToPixelsX(ancho), platform::TwipsToPixelsY(alto));
  Usar_Letra_Pequena(this);
  foco_ = new controls::FocusCheck(this);
  connect(foco_, &controls::FocusCheck::LostFocus, this, [this](QWidget* caja) {
    Proteger([&] {
      if (caja == txtNumero_)
        Verificar_Numero(true);
      else
        Al_Salir(caja);
    });
  });
}

// The event filter feeds the key rules and focus counting, and Watch feeds the leave checks. A box
// made without this helper would get neither, even with a rule given to Filtrar.
QLineEdit* Editor_Registro::Caja(const QString& nombre, int largo) {
  auto* caja = new QLineEdit(this);
  caja->setObjectName(nombre);
  caja->setMaxLength(largo);
  caja->installEventFilter(this);
  foco_->Watch(caja);
  return caja;
}

QComboBox* Editor_Registro::Combo(const QString& nombre) {
  auto* combo = new QComboBox(this);
  combo->setObjectName(nombre);
  combo->setEditable(true);
  combo->setInsertPolicy(QComboBox::NoInsert);
  // An editable combo box completes typed text from its list by default; without this the text
  // could differ from the keys the rule let in.
  combo->setCompleter(nullptr);
  Funciones::Limitar_Texto_Combo(combo, 35);
  combo->installEventFilter(this);
  foco_->Watch(combo);
  return combo;
}

void Editor_Registro::Enlazar_Combos() {
  // This signal fires for typed, picked and program-set text alike, so filling the province from a
  // stored row refills the localities too. Both combo boxes must exist before this is called.
  connect(Provincia_, &QComboBox::editTextChanged, this, [this] { Proteger([this] { Cargar_Localidades(); }); });
  connect(Localidad_, &QComboBox::activated, this, [this] {
    if (!rellenando_) localidadEscrita_ = false;
  });
}

void Editor_Registro::Filtrar(QWidget* caja, Regla regla) { reglas_[caja] = std::move(regla); }

// Asks isHidden, not isVisible: before the window is shown isVisible is false for every box, while
// isHidden tells whether this one was hidden on purpose.
QWidget* Editor_Registro::Visible_O(QWidget* caja, QWidget* otra) const { return caja->isHidden() ? otra : caja; }

QLabel* Editor_Registro::Encabezado(const QString& texto, int left, int top) {
  Label1_ = new QLabel(texto, this);
  Label1_->setObjectName(QStringLiteral("Label1"));
  QFont fuente = Label1_->font();
  fuente.setPointSizeF(12);
  fuente.setBold(true);
  fuente.setItalic(true);
  Label1_->setFont(fuente);
  QPalette paleta = Label1_->palette();
  paleta.setColor(QPalette::WindowText, QColor(0, 0, 192));
  Label1_->setPalette(paleta);
  Medidas_Twips::Ubicar(Label1_, left, top, 0, 0);
  Label1_->adjustSize();
  return Label1_;
}

void Editor_Registro::Fijar_Encabezado(const QString& texto) {
  Label1_->setText(texto);
  // A long name shows whole: the heading's type gets smaller, down to 7
  // points, until it fits within the window.
  QFont fuente = Label1_->font();
  // Starts again from 12 points on each call, so the heading grows back when the name gets
  // shorter. Steps of half a point reach 7 after ten at the most; a text still too wide then stays
  // at 7.
  fuente.setPointSizeF(12);
  const int ancho = width() - Label1_->x() - 8;
  while (fuente.pointSizeF() > 7 && QFontMetrics(fuente).horizontalAdvance(texto) + 4 > ancho)
    fuente.setPointSizeF(fuente.pointSizeF() - 0.5);
  Label1_->setFont(fuente);
  Label1_->adjustSize();
}

void Editor_Registro::Cargar_Provincias() {
  CL_Rutinas::Abrir_Provincias();
  const QString texto = Provincia_->currentText();
  // Clearing and filling the list changes the edit text, and each change would run
  // Cargar_Localidades. The text is put back before the signals return, so the locality list still
  // matches it.
  const QSignalBlocker bloqueo(Provincia_);
  Provincia_->clear();
  if (Rs_Provincias.RecordCount() > 0) {
    const int campo = Rs_Provincias.FieldIndex(QStringLiteral("Nombre_Provincia"));
    for (Rs_Provincias.MoveFirst(); !Rs_Provincias.Eof(); Rs_Provincias.MoveNext())
      Provincia_->addItem(Rs_Provincias.TextValue(campo));
  }
  Provincia_->setEditText(texto);
}

void Editor_Registro::Cargar_Localidades() {
  const QString recordado = Localidad_->currentText();
  rellenando_ = true;
  CL_Rutinas::Abrir_Localidades(Provincia_->currentText());
  Localidad_->clear();
  if (Rs_Localidades.RecordCount() > 0) {
    const int campo = Rs_Localidades.FieldIndex(QStringLiteral("Nombre_Localidad"));
    for (Rs_Localidades.MoveFirst(); !Rs_Localidades.Eof(); Rs_Localidades.MoveNext())
      Localidad_->addItem(Rs_Localidades.TextValue(campo));
  }
  // The first item added to an empty combo box becomes the current one; this undoes it, so that no
  // locality appears chosen by itself.
  Localidad_->setCurrentIndex(-1);
  // The condition groups as (localidadEscrita_ or cargando_). A locality typed by hand survives a
  // change of province, and so does any text during the load; one picked from the old province's
  // list is blanked.
  Localidad_->setEditText(localidadEscrita_ || cargando_ ? recordado : QString());
  rellenando_ = false;
}

bool Editor_Registro::Marcada(const QLineEdit* caja) const { return caja->property(kTag).toString() == QLatin1String("1"); }

void Editor_Registro::Marcar(QLineEdit* caja, bool marca) {
  caja->setProperty(kTag, marca ? QStringLiteral("1") : QString());
}

// The order matters. The mark is set before the focus moves, because Foco_Recibido leaves the
// selection of a marked box alone; the page comes forward first, since a box on a hidden page
// cannot take the focus.
void Editor_Registro::Rechazar(QLineEdit* caja, const QString& mensaje, int icono) {
  Funciones::Senal_Error();
  vb::MsgBox(mensaje, vb::vbOKOnly | icono);
  Marcar(caja, true);
  Mostrar_Pagina_De(caja);
  caja->setFocus(Qt::OtherFocusReason);
  caja->selectAll();
}

bool Editor_Registro::Verificar_Numero(bool alSalir) {
  if (alSalir) {
    numeroClicado_ = false;
    // True here means only that nothing was refused: the number is neither checked nor formatted.
    // The accept passes False and so does not stop at this test.
    if (foco_->Cancelando()) return true;
  }
  numeroRechazado_ = false;
  Marcar(txtNumero_, false);
  const QString texto = txtNumero_->text();
  if (const auto rechazo = Verificar_Numero_Nuevo(nivel_, texto)) {
    // Set before the message and the focus change, so that a leave check they set off in another
    // box can see the refusal and keep quiet instead of adding a second message.
    numeroRechazado_ = true;
    Rechazar(txtNumero_, rechazo->Mensaje, rechazo->Icono);
    return false;
  }
  txtNumero_->setText(
      vb::Format(Numero_Escrito(texto), nivel_ == Nivel::Entidad ? Formato_Entidad
                                        : nivel_ == Nivel::Tambo  ? Formato_Tambo
                                                                  : Formato_Productor));
  return true;
}

bool Editor_Registro::Salir_Nombres_O_Domicilio(QWidget* caja, QLineEdit* nombres) {
  if (caja == nombres) {
    nombres->setText(vb::Trim(nombres->text()));
    if (!nombres->text().isEmpty()) Recortar_Y_Corregir(nombres);
  } else if (caja == txtDireccion_) {
    Recortar_Y_Corregir(txtDireccion_);
  } else if (caja == txtTelefono_) {
    txtTelefono_->setText(vb::Trim(txtTelefono_->text()));
  } else if (auto* combo = qobject_cast<QComboBox*>(caja); combo && (combo == Provincia_ || combo == Localidad_)) {
    Recortar_Y_Corregir(combo);
  } else {
    return false;
  }
  return true;
}

void Editor_Registro::Recortar_Y_Corregir(QLineEdit* caja) {
  caja->setText(Funciones::Corregir_Mayusculas(vb::Trim(caja->text()), kBlanco));
}

void Editor_Registro::Recortar_Y_Corregir(QComboBox* caja) {
  const QString texto = Funciones::Corregir_Mayusculas(vb::Trim(caja->currentText()), kBlanco);
  // Writes only a text that differs, so leaving a box already in order does not disturb it. A
  // corrected province does fire the signal that refills the localities.
  if (texto != caja->currentText()) caja->setEditText(texto);
}

void Editor_Registro::Mostrar_Texto(QLineEdit* caja, const QString& texto) {
  controls::SetStoredText(caja, texto);
}

void Editor_Registro::Mostrar_Texto(QComboBox* caja, const QString& texto) {
  // A line edit cuts a text set by program at its maximum length, so the limit is raised first: a
  // stored text of 40 characters in a box limited to 35 makes the limit 40. It is never lowered
  // here.
  if (QLineEdit* linea = caja->lineEdit(); linea && texto.size() > linea->maxLength())
    linea->setMaxLength(static_cast<int>(texto.size()));
  caja->setEditText(texto);
}

Domicilio Editor_Registro::Domicilio_Escrito() const {
  return {txtDireccion_->text(), Localidad_->currentText(), Provincia_->currentText(), Codigo_Postal_->text(),
          txtTelefono_->text()};
}

void Editor_Registro::Mostrar_Domicilio(const Domicilio& d) {
  Mostrar_Texto(txtDireccion_, d.Direccion);
  Mostrar_Texto(Provincia_, d.Provincia);  // rebuilds the locality list
  Mostrar_Texto(Localidad_, d.Localidad);
  if (d.Codigo_Postal.size() > 1) Mostrar_Texto(Codigo_Postal_, d.Codigo_Postal);
  Mostrar_Texto(txtTelefono_, d.Telefono);
}

// The step is kept as well as run, so it must be repeatable and capture nothing that dies with the
// constructor. A failure is only noted, because the window is still being built and is closed at
// its first activation.
void Editor_Registro::Cargar(const std::function<void()>& paso) {
  cargaFallida_ = false;
  carga_ = paso;
  Funciones::Reintentos reintentos;
  if (!reintentos.Ejecutar(paso)) cargaFallida_ = true;
}

// The conditions are joined in the order of `claves`, and `valores` must follow the same order:
// one key N_Entidad gives "N_Entidad = ?", and two keys are joined by AND. Only a pointer to `rs`
// is kept, so the result set must outlive the window.
void Editor_Registro::Recordar_Fila(dao::Recordset& rs, const QStringList& claves, const QVariantList& valores,
                                    const QStringList& campos) {
  QStringList condiciones;
  for (const QString& clave : claves) condiciones << clave + QStringLiteral(" = ?");
  fila_ = Fila_Editada{&rs, condiciones.join(QStringLiteral(" AND ")), valores, fila_mostrada::Fila(rs, campos)};
}

std::function<void()> Editor_Registro::Comprobacion() {
  // The row is looked up when the function runs, not when it is made, so a row recorded again in
  // between is the one checked.
  return [this] {
    if (fila_) fila_->mostrada.Comprobar();
  };
}

void Editor_Registro::Tomar_Guardados(const QStringList& campos) {
  if (fila_) fila_->mostrada.Tomar_Guardados(campos);
}

bool Editor_Registro::Guardar(const std::function<void()>& paso) {
  Funciones::Reintentos reintentos;
  if (reintentos.Ejecutar(paso)) return true;
  if (fila_ && reintentos.Respuesta() == Funciones::kRespuesta_Registro_Cambiado) {
    // Another user changed the row meanwhile: it is shown as stored now.
    Proteger([this] {
      // The list is reopened before the search, and the search comes before the load step, which
      // reads whatever row is current. If the row is gone, the boxes keep what they show.
      Recuperar_Lista();
      fila_->rs->FindFirst(fila_->condicion, fila_->valores);
      if (fila_->rs->NoMatch() || !carga_) return;
      // The load step may set cargando_, which otherwise only the first activation clears. Left
      // set, it would make every later change of province keep the old locality.
      const bool cargando = cargando_;
      carga_();
      cargando_ = cargando;
    });
    return false;
  }
  // Protected on its own, so that an error while the list is refilled does not stop the window
  // from closing.
  Proteger([this] { Recuperar_Lista(); });
  reject();
  return false;
}

// Accept and reject both end here, which makes it the one place to clear the list's flag. It is
// cleared first, so code that runs on the dialog's closing already finds it False.
void Editor_Registro::done(int resultado) {
  banderaLista_ = false;
  QDialog::done(resultado);
}

void Editor_Registro::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) return;
  QDialog::keyPressEvent(event);
}

void Editor_Registro::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A window can be shown more than once, after being hidden for instance; the activation steps
  // must run only the first time. The zero timer lets the showing finish before them.
  if (mostrada_) return;
  mostrada_ = true;
  QTimer::singleShot(0, this, [this] { Proteger([this] { Primera_Activacion(); }); });
}

void Editor_Registro::Primera_Activacion() {
  if (cargaFallida_) {
    CL_Rutinas::Abrir_Entidades();
    Recuperar_Lista();
    Pantalla::Fijar_Puntero(Qt::ArrowCursor);
    reject();
    return;
  }
  // Runs while cargando_ is still set, so the locality loaded from the row survives the refill.
  // Clearing the mark any earlier would blank it.
  Cargar_Localidades();
  if (QWidget* primero = Primer_Foco()) primero->setFocus(Qt::OtherFocusReason);
  cargando_ = false;
  Pantalla::Fijar_Puntero(Qt::ArrowCursor);
}

// Swallows an arrow that would go past either end of the list: with 5 items, Down at index 4 and
// Up at index 0. With no current item (index -1) both arrows go through.
bool Editor_Registro::Flecha_En_Combo(QComboBox* combo, int tecla) const {
  if (tecla == kTecla_Abajo) return combo->currentIndex() >= 0 && combo->currentIndex() + 1 == combo->count();
  if (tecla == kTecla_Arriba) return combo->currentIndex() == 0;
  return false;
}

void Editor_Registro::Foco_Recibido(QWidget* caja) {
  auto* combo = qobject_cast<QComboBox*>(caja);
  int llegadas = 0;
  if (combo) llegadas = llegadasPrograma_ ? ++(*llegadasPrograma_)[combo->objectName()] : ++llegadas_[combo];
  const bool desplegar = combo && (!modificando_ || desplegarAlModificar_) && llegadas == 1;
  // After the box's own handling, which may select its text.
  QPointer<QWidget> viva(caja);
  QTimer::singleShot(0, this, [this, viva, combo, desplegar] {
    // By the time this runs the box may have been destroyed or the focus may have moved on; the
    // caret and the list are then left alone.
    if (!viva || !viva->hasFocus()) return;
    QLineEdit* linea = combo ? combo->lineEdit() : qobject_cast<QLineEdit*>(viva.data());
    // A marked line edit is skipped because Rechazar has just selected its text, and placing the
    // caret would undo that. Combo boxes carry no such mark.
    if (linea && !linea->text().isEmpty() && (combo || !Marcada(linea))) linea->setCursorPosition(Fin_Texto(linea));
    if (desplegar) Funciones::Desplegar_Combo(combo);
  });
}

// True means the key is used up and the box never sees it; False lets the box handle it. The tests
// run from navigation keys to characters, and their order decides which keys reach the rule.
bool Editor_Registro::Tecla(QWidget* caja, const Regla& regla, QKeyEvent* evento) {
  auto* combo = qobject_cast<QComboBox*>(caja);
  QLineEdit* linea = combo ? combo->lineEdit() : qobject_cast<QLineEdit*>(caja);
  if (!linea) return false;
  // Tab moves between the boxes before any box sees it, as the keys of a box never include it.
  if (evento->key() == Qt::Key_Tab || evento->key() == Qt::Key_Backtab) return false;
  if (combo && Flecha_En_Combo(combo, controls::KeyCode(*evento))) return true;
  if (evento->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return false;
  const int tecla = controls::KeyAscii(*evento);
  if (tecla == 0) return false;
  if (tecla == kEnter) {
    if (regla.Siguiente)
      if (QWidget* siguiente = regla.Siguiente()) siguiente->setFocus(Qt::TabFocusReason);
    // Enter is used up even when there is nowhere to go, since the dialog would otherwise take it
    // as a press on its default button.
    return true;
  }
  // Corrects the text already there, before the new key enters. setText drops the selection and
  // moves the caret to the end, so selected text is left for the key to replace, and the caret is
  // put back.
  if (regla.Corregir && !linea->hasSelectedText()) {
    const int caret = linea->cursorPosition();
    linea->setText(Funciones::Corregir_Mayusculas(linea->text(), static_cast<qint16>(tecla)));
    linea->setCursorPosition(caret);
  }
  if (regla.Marca_Localidad) localidadEscrita_ = true;
  if (tecla != kRetroceso && !(regla.Admite && regla.Admite(tecla))) {
    Funciones::Senal_Error();
    return true;
  }
  // At the limit the key is dropped without the error signal. A selection lets it through because
  // the key replaces text: with Tope 16 and 16 characters held, a letter enters only over a
  // selection or if exempt.
  if (regla.Tope > 0 && tecla != kRetroceso && !(regla.Acentos_Exentos && Es_Acentuada(tecla)) &&
      linea->text().size() == regla.Tope && !linea->hasSelectedText())
    return true;
  if (regla.Mayusculas && tecla != kRetroceso) {
    const QString mayuscula = QString(QChar(static_cast<char16_t>(tecla))).toUpper();
    // Typing "a" gives "A", which differs, so the capital is inserted here and the key is used up.
    // "A" or "7" equals its own capital and goes on to the box as usual.
    if (mayuscula != evento->text()) {
      linea->insert(mayuscula);
      return true;
    }
  }
  return false;
}

int Editor_Registro::Fin_Texto(const QLineEdit* caja) const { return static_cast<int>(caja->text().size()); }

controls::PasteRule Editor_Registro::Regla_Pegado(const Regla& regla) {
  return {regla.Admite, regla.Mayusculas, regla.Tope};
}

bool Editor_Registro::eventFilter(QObject* objeto, QEvent* evento) {
  auto* caja = qobject_cast<QWidget*>(objeto);
  if (caja && filtrarPegado_) {
    const auto regla = reglas_.find(objeto);
    auto* combo = qobject_cast<QComboBox*>(caja);
    QLineEdit* linea = combo ? combo->lineEdit() : qobject_cast<QLineEdit*>(caja);
    if (regla != reglas_.end() && controls::FilterPasteEvent(linea, evento, Regla_Pegado(regla->second)))
      return true;
  }
  if (caja) {
    switch (evento->type()) {
      case QEvent::KeyPress: {
        const auto regla = reglas_.find(objeto);
        if (regla != reglas_.end()) {
          // Stays False if Tecla fails with an error that Proteger handles, so the key then goes
          // to the box as if it had no rule.
          bool usada = false;
          Proteger([&] { usada = Tecla(caja, regla->second, static_cast<QKeyEvent*>(evento)); });
          return usada;
        }
        break;
      }
      case QEvent::FocusIn:
        Foco_Recibido(caja);
        break;
      case QEvent::MouseButtonPress:
        if (caja == txtNumero_) numeroClicado_ = true;
        break;
      default: break;
    }
  }
  return QDialog::eventFilter(objeto, evento);
}

}  // namespace Registro
