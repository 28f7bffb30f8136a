/*
 * Shows a small modal window that keeps a register of names: a list, a hidden line editor, and
 * commands to add, change and delete. The window reaches the data through a Fuente_Nombres, either
 * the built-in Fuente_Tipo for one of three registers or one handed in by the caller. Mostrar
 * reloads the list from that source, cmdAgregar_Click and cmdModificar_Click open the editor, and
 * cmdAceptarDato_Click writes the name and selects it. editado_ carries the number under change
 * between those steps and is empty for a new entry. Elegir_En turns the same window into a picker
 * by setting No_Descargar, after which closing only hides it so that the selection can still be
 * read.
 */
#include "corvanel/registry/lista_nombres.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>

#include "common/controls/clipped_texts.h"
#include "common/controls/command_button.h"
#include "common/controls/control_support.h"
#include "common/controls/paste_filter.h"
#include "common/platform/dialogs.h"
#include "common/platform/vb_error.h"
#include "common/util/key_filters.h"
#include "common/util/rutinas.h"
#include "common/util/textos.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/fila_mostrada.h"
#include "corvanel/base/informar_error.h"
#include "corvanel/base/mlenguaje.h"
#include "corvanel/base/pantalla.h"
#include "corvanel/registry/editor_registro.h"
#include "corvanel/registry/personal.h"
#include "corvanel/base/ventanas_ui.h"

namespace Registro {
namespace {

// Character codes to compare with the result of controls::KeyAscii, not Qt::Key values.
constexpr int kEnter = 13;
constexpr int kEscape = 27;
constexpr int kEspacio = 32;
constexpr int kRetroceso = 8;
// Window width in twips, from which the control widths are derived: at 96 dpi, 15 twips make a
// pixel, so 6600 gives 440 pixels.
constexpr int kAncho = 6600;

// The farm registers and the circuits.
class Fuente_Tipo : public Fuente_Nombres {
 public:
  Fuente_Tipo(Tipo_Nombres tipo, const QString& usado) : tipo_(tipo), usado_(usado) {}
  void Abrir() override {
    switch (tipo_) {
      case Tipo_Nombres::Responsables: CL_Rutinas::Abrir_Responsables(); break;
      case Tipo_Nombres::Inseminadores: CL_Rutinas::Abrir_Inseminadores(); break;
      case Tipo_Nombres::Circuitos: CL_Rutinas::Abrir_Circuitos(); break;
    }
  }
  std::vector<Entrada_Nombre> Entradas() override { return Entradas_Nombres(tipo_); }
  QString Nombre(qint32 numero) override { return Nombre_Guardado(tipo_, numero); }
  bool Repetido(const QString& nombre, std::optional<qint32> editado) override {
    return Nombre_Repetido(tipo_, nombre, editado);
  }
  qint32 Guardar(std::optional<qint32> editado, const QString& nombre,
                 const std::function<void()>& comprobar) override {
    return Guardar_Nombre(tipo_, editado, nombre, comprobar);
  }
  // An empty result means the entry may be deleted. The text added after the name starts with the
  // closing quote, so usado_ has to end with the opening one.
  QString Motivo_No_Eliminar(qint32 numero, const QString& texto) override {
    if (!Usado_En_Eventos(tipo_, numero)) return {};
    return usado_ + texto + QStringLiteral("' no se puede eliminar porque ha sido registrado en eventos");
  }
  void Eliminar(qint32 numero) override { Eliminar_Nombre(tipo_, numero); }
  // With no circuit to choose from, a picker would show an empty list, so Activar goes straight to
  // adding one.
  bool Abrir_Editor_Al_Elegir() override { return tipo_ == Tipo_Nombres::Circuitos && !Hay_Circuitos; }

 private:
  Tipo_Nombres tipo_;
  QString usado_;
};

}  // namespace

// The default key rule, used when the caller gives none. Backspace has to be admitted too, because
// Tecla_Nombre swallows whatever is refused here.
bool Lista_Nombres::Admite_Tecla_Nombre(int tecla) {
  return Editor_Registro::Es_Acentuada(tecla) || Editor_Registro::Es_Letra(tecla) || tecla == kRetroceso ||
         tecla == kEspacio || tecla == '.';
}

bool Lista_Nombres::Admite_Tecla(int tecla) const {
  // A rule given in textos_ replaces the default completely; it must admit backspace itself if the
  // user is to correct a name.
  return textos_.Admite_Tecla ? textos_.Admite_Tecla(tecla) : Admite_Tecla_Nombre(tecla);
}

Lista_Nombres::Lista_Nombres(Tipo_Nombres tipo, const Textos& textos, QWidget* parent)
    : Lista_Nombres(tipo, std::make_unique<Fuente_Tipo>(tipo, textos.Usado), textos, parent) {}

// A source handed in by the caller leaves tipo_ empty, so comparisons of tipo_ with a register
// type must allow for no value.
Lista_Nombres::Lista_Nombres(std::unique_ptr<Fuente_Nombres> fuente, const Textos& textos, QWidget* parent)
    : Lista_Nombres(std::nullopt, std::move(fuente), textos, parent) {}

// The other two constructors end here. The window takes ownership of the source and keeps its own
// copy of the texts.
Lista_Nombres::Lista_Nombres(std::optional<Tipo_Nombres> tipo, std::unique_ptr<Fuente_Nombres> fuente,
                             const Textos& textos, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      tipo_(tipo),
      fuente_(std::move(fuente)),
      textos_(textos) {
  // The object must survive its closing, since Elegir_En reads the selection after exec has
  // returned.
  setAttribute(Qt::WA_DeleteOnClose, false);
  Usar_Letra_Pequena(this);
  setWindowTitle(textos.Titulo);
  // Circuits have no farm heading, so the list moves up by 420 twips and what lies below follows.
  // With a heading the editor starts at 540 + 2655 = 3195 and the commands at 3195 + 960 = 4155;
  // for circuits these are 2775 and 3735.
  const int arriba = Circuitos() ? 120 : 540;

  if (!Circuitos()) {
    lblTambo_ = Etiqueta(this, QStringLiteral("lblTambo"), QString(), 120, 120, kAncho - 240, 315);
    QFont letra = lblTambo_->font();
    letra.setPointSizeF(9.75);
    letra.setBold(true);
    lblTambo_->setFont(letra);
    lblTambo_->setStyleSheet(QStringLiteral("color: #000080;"));
  }
  lista_ = Medidas_Twips::Control<QListWidget>(this, textos.Nombre_Lista, 120, arriba, kAncho - 1545, 2535);
  lista_->setToolTip(QStringLiteral("Seleccione registro para Modificar o Eliminar"));
  cmdCerrar_ = Boton(this, QStringLiteral("cmdCerrar"), QString(), kAncho - 1215, arriba, 975, 465);
  cmdCerrar_->setStyle(1);
  cmdCerrar_->setPicture(Imagen_Cerrar());
  cmdCerrar_->setToolTipText(textos.Ayuda_Cerrar);

  const int editor = arriba + 2655;
  Label2_ = Etiqueta(this, Circuitos() ? QStringLiteral("lblLabel_Ingreso") : QStringLiteral("Label2"),
                     Circuitos() ? QStringLiteral("Nuevo Circuito:") : QStringLiteral("Nombre:"), 0, editor + 30, 1335,
                     285);
  Label2_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  txtNombre_ = Medidas_Twips::Control<QLineEdit>(this, QStringLiteral("txtNombre"), 1440, editor, kAncho - 2865, 315);
  txtNombre_->setMaxLength(textos.Largo);
  cmdAceptarDato_ = Boton(this, QStringLiteral("cmdAceptarDato"), QStringLiteral("&Aceptar"), 1440, editor + 420, 1215, 350);
  cmdCancelarDato_ =
      Boton(this, QStringLiteral("cmdCancelarDato"), QStringLiteral("&Cancelar"), 2880, editor + 420, 1215, 350);

  const int comandos = editor + 960;
  cmdAgregar_ = Boton(this, QStringLiteral("cmdAgregar"), QStringLiteral("Ag&regar"), 120, comandos, 1215, 350);
  cmdModificar_ = Boton(this, QStringLiteral("cmdModificar"), QStringLiteral("&Modificar"), 1500, comandos, 1215, 350);
  cmdEliminar_ = Boton(this, QStringLiteral("cmdEliminar"), QStringLiteral("&Eliminar"), 2880, comandos, 1215, 350);
  setFixedSize(platform::TwipsToPixelsX(kAncho), platform::TwipsToPixelsY(comandos + 350 + 240));

  cmdModificar_->setEnabled(false);
  cmdEliminar_->setEnabled(false);
  for (QWidget* w : {static_cast<QWidget*>(Label2_), static_cast<QWidget*>(txtNombre_),
                     static_cast<QWidget*>(cmdAceptarDato_), static_cast<QWidget*>(cmdCancelarDato_)})
    w->setVisible(false);
  setTabOrder(lista_, txtNombre_);
  setTabOrder(txtNombre_, cmdAceptarDato_);
  setTabOrder(cmdAceptarDato_, cmdCancelarDato_);
  setTabOrder(cmdCancelarDato_, cmdAgregar_);
  setTabOrder(cmdAgregar_, cmdModificar_);
  setTabOrder(cmdModificar_, cmdEliminar_);
  setTabOrder(cmdEliminar_, cmdCerrar_);

  // Button handlers run inside Proteger, so that an error raised in one is dealt with there and
  // does not travel through Qt's signal delivery.
  const auto al_pulsar = [this](Corvanelo::CommandButton* boton, void (Lista_Nombres::*accion)()) {
    connect(boton, &Corvanelo::CommandButton::Click, this, [this, accion] { Proteger([&] { (this->*accion)(); }); });
  };
  al_pulsar(cmdAgregar_, &Lista_Nombres::cmdAgregar_Click);
  al_pulsar(cmdModificar_, &Lista_Nombres::cmdModificar_Click);
  al_pulsar(cmdEliminar_, &Lista_Nombres::cmdEliminar_Click);
  al_pulsar(cmdAceptarDato_, &Lista_Nombres::cmdAceptarDato_Click);
  al_pulsar(cmdCancelarDato_, &Lista_Nombres::cmdCancelarDato_Click);
  al_pulsar(cmdCerrar_, &Lista_Nombres::cmdCerrar_Click);
  // The list's Click, also when code sets the selection.
  connect(lista_, &QListWidget::currentRowChanged, this, [this](int fila) {
    // Clearing the selection reports row -1 and leaves the buttons as they were. Code that removes
    // the selection therefore has to disable Modificar and Eliminar itself, as cmdEliminar_Click
    // does.
    if (fila < 0) return;
    cmdModificar_->setEnabled(true);
    cmdEliminar_->setEnabled(true);
  });
  txtNombre_->installEventFilter(this);

  // Load.
  Rutinas::Centrar_Formulario(this);
  if (lblTambo_)
    lblTambo_->setText(!textos.Encabezado.isEmpty()
                           ? textos.Encabezado
                           : MLenguaje::Tambo_Mayuscula() + QStringLiteral(": ") +
                                 CL_Rutinas::Campo_Texto(Rs_Tambos.Value(QStringLiteral("Nombre_Est"))));
  // When the first load is given up, the dialog cannot be ended from its own constructor. The end
  // is posted to the event loop, and descargando_ makes closeEvent really close even in picker
  // mode.
  Funciones::Reintentos reintentos;
  if (!reintentos.Ejecutar([this] { Mostrar(); })) {
    Proteger([this] { fuente_->Abrir(); });
    descargando_ = true;
    QTimer::singleShot(0, this, [this] { done(QDialog::Rejected); });
  }
}

// Returns -1 when nothing is chosen. The selected state is tested as well because a Qt list can
// have a current item that is not selected.
qint32 Lista_Nombres::Numero_Seleccionado() const {
  const QListWidgetItem* item = lista_->currentItem();
  if (!item || !item->isSelected()) return -1;
  return item->data(Qt::UserRole).toInt();
}

// A number that is not listed leaves the selection unchanged. Setting the row fires
// currentRowChanged, which enables Modificar and Eliminar.
void Lista_Nombres::Seleccionar_Numero(qint32 numero) {
  for (int i = 0; i < lista_->count(); ++i)
    if (lista_->item(i)->data(Qt::UserRole).toInt() == numero) {
      lista_->setCurrentRow(i);
      return;
    }
}

// Reloads the list and leaves no row selected, so callers that want a selection must set it
// afterwards. Errors from the source pass through to the caller, which wraps the call in
// Reintentos or Proteger.
void Lista_Nombres::Mostrar() {
  fuente_->Abrir();
  lista_->clear();
  const std::vector<Entrada_Nombre> entradas = fuente_->Entradas();
  if (entradas.empty()) {
    lista_->setEnabled(false);
    // The heading's long name shows whole in an empty register too.
    controls::FitClippedTexts(*this);
    return;
  }
  for (const Entrada_Nombre& e : entradas) {
    // Giving the list as parent inserts the item and makes the list its owner; clear() deletes it.
    auto* item = new QListWidgetItem(e.Nombre, lista_);
    item->setData(Qt::UserRole, e.Numero);
  }
  // Current row and selection are separate in Qt, so both are reset.
  lista_->setCurrentRow(-1);
  lista_->clearSelection();
  lista_->setEnabled(true);
  // Names as long as the box takes, in wide letters, show whole.
  controls::FitClippedTexts(*this);
}

// Also the first half of cmdModificar_Click. Resetting editado_ is what makes the later save an
// addition, and the list is locked so that the selection cannot move under the open editor.
void Lista_Nombres::cmdAgregar_Click() {
  Modificando = false;
  editado_.reset();
  if (Circuitos()) Label2_->setText(QStringLiteral("Nuevo Circuito"));
  Label2_->setVisible(true);
  txtNombre_->clear();
  txtNombre_->setVisible(true);
  cmdAceptarDato_->setVisible(true);
  cmdCancelarDato_->setVisible(true);
  cmdAgregar_->setEnabled(false);
  cmdEliminar_->setEnabled(false);
  cmdModificar_->setEnabled(false);
  lista_->setEnabled(false);
  txtNombre_->setFocus();
}

void Lista_Nombres::cmdModificar_Click() {
  const qint32 numero = Numero_Seleccionado();
  if (numero < 0) {
    vb::MsgBox(textos_.Aviso_Modificar, vb::vbOKOnly | vb::vbExclamation);
    return;
  }
  // This resets Modificando and editado_, so they can be set only after it, and only once the
  // stored name has been read. If the read fails, the editor closes without an entry marked as
  // under change.
  cmdAgregar_Click();
  if (Circuitos()) Label2_->setText(QStringLiteral("Nuevo Nombre"));
  QString nombre;
  Funciones::Reintentos reintentos;
  if (!reintentos.Ejecutar([&] { nombre = fuente_->Nombre(numero); })) {
    Recuperar_Editor();
    return;
  }
  txtNombre_->setText(nombre);
  // Kept as the reference for the save, which compares it with the name stored at that moment.
  nombre_mostrado_ = nombre;
  Modificando = true;
  editado_ = numero;
}

void Lista_Nombres::cmdAceptarDato_Click() {
  // Accepting an empty box counts as cancelling; in picker mode that also hides the window.
  if (txtNombre_->text().isEmpty()) {
    cmdCancelarDato_Click();
    return;
  }
  txtNombre_->setText(Funciones::Corregir_Mayusculas(txtNombre_->text(), kEspacio));
  const QString nombre = txtNombre_->text();
  Funciones::Reintentos reintentos;
  bool repetido = false;
  if (!reintentos.Ejecutar([&] { repetido = fuente_->Repetido(nombre, editado_); })) {
    Recuperar_Editor();
    return;
  }
  if (repetido) {
    vb::MsgBox(textos_.Repetido, vb::vbOKOnly);
    const bool hecho = reintentos.Ejecutar([&] {
      // The register is read afresh, since the clashing name may have come from another user and
      // not be in the list yet.
      Mostrar();
      // The entry under edit must still be there for the next try.
      if (editado_) fuente_->Nombre(*editado_);
    });
    if (!hecho) {
      Recuperar_Editor();
      return;
    }
    // For Responsables the editor stays open but the focus is not put back. An empty tipo_ also
    // differs from Responsables, so a caller's own source takes this branch.
    if (tipo_ != Tipo_Nombres::Responsables) {
      txtNombre_->setSelection(0, static_cast<int>(txtNombre_->text().size()));
      txtNombre_->setFocus();
      txtNombre_->setProperty("Tag", QStringLiteral("1"));
    }
    return;
  }
  qint32 numero = 0;
  try {
    if (!reintentos.Ejecutar([&] {
          Pantalla::Fijar_Puntero(Qt::WaitCursor);
          // Not over a name another user gave the entry since the editor
          // showed it: looked at inside the write's transaction.
          numero = fuente_->Guardar(editado_, nombre, [&] {
            fila_mostrada::Comparar({fuente_->Nombre(*editado_)}, {nombre_mostrado_});
          });
          Pantalla::Fijar_Puntero(Qt::ArrowCursor);
        })) {
      // A failed write leaves the lambda before its own reset of the pointer, so it is restored
      // here.
      Pantalla::Fijar_Puntero(Qt::ArrowCursor);
      // Another user changed the entry first. Say the box opened with "Ana" and "Eva" is stored
      // now: the save is refused, the box shows "Eva", and the next Aceptar compares against
      // "Eva". The typed name is replaced and the editor stays open.
      if (editado_ && reintentos.Respuesta() == Funciones::kRespuesta_Registro_Cambiado) {
        // The entry is shown as stored now.
        Funciones::Reintentos lectura;
        QString guardado;
        if (lectura.Ejecutar([&] { guardado = fuente_->Nombre(*editado_); })) {
          txtNombre_->setText(guardado);
          nombre_mostrado_ = guardado;
          return;
        }
      }
      Recuperar_Editor();
      return;
    }
  } catch (const Numero_Agotado&) {
    // The exception also skips the pointer reset above. The editor stays open with the typed name,
    // and nothing is reloaded.
    Pantalla::Fijar_Puntero(Qt::ArrowCursor);
    vb::MsgBox(textos_.Agotado, vb::vbOKOnly | vb::vbExclamation);
    return;
  }
  // Order matters from here on: Mostrar clears the selection, so the saved number is selected
  // after it, and the window is hidden last because the picker's caller reads that selection.
  Cerrar_Editor();
  if (!reintentos.Ejecutar([this] { Mostrar(); })) {
    Recuperar_Editor();
    return;
  }
  lista_->setEnabled(true);
  Seleccionar_Numero(numero);
  Ocultar_Si_Selector();
}

void Lista_Nombres::cmdEliminar_Click() {
  const qint32 numero = Numero_Seleccionado();
  const QString texto = lista_->currentItem() && numero >= 0 ? lista_->currentItem()->text() : QString();
  Funciones::Reintentos reintentos;
  QString nombre;
  QString motivo;
  qint64 tambos = 0;
  if (!reintentos.Ejecutar([&] {
        // A missing selection is raised as a deleted record, so it takes the same error path as an
        // entry that has vanished from the register.
        if (numero < 0) vb::Raise(vb::err::RecordDeleted);
        nombre = fuente_->Nombre(numero);
        motivo = fuente_->Motivo_No_Eliminar(numero, texto);
      })) {
    Recuperar_Lista();
    return;
  }
  if (!motivo.isEmpty()) {
    // Only a source supplied by the caller gets the error signal before its message.
    if (!tipo_) Funciones::Senal_Error();
    vb::MsgBox(motivo, vb::vbOKOnly | vb::vbExclamation);
    return;
  }
  if (vb::MsgBox(textos_.Pregunta_Eliminar + nombre, vb::vbYesNo | vb::vbDefaultButton2) != vb::vbYes) return;
  // A circuit used by farms is not refused but needs a second confirmation. The count is taken
  // after the first answer, so a No there costs no query.
  if (Circuitos()) {
    if (!reintentos.Ejecutar([&] { tambos = Tambos_Con_Circuito(numero); })) {
      Recuperar_Lista();
      return;
    }
    if (tambos > 0 &&
        vb::MsgBox(QStringLiteral("El circuito ") + texto + QStringLiteral(" se está usando actualmente, ¿Aún quiere eliminarlo?"),
                   vb::vbYesNo) != vb::vbYes)
      return;
  }
  const bool hecho = reintentos.Ejecutar([&] {
    Pantalla::Fijar_Puntero(Qt::WaitCursor);
    fuente_->Eliminar(numero);
    Pantalla::Fijar_Puntero(Qt::ArrowCursor);
    Mostrar();
  });
  Pantalla::Fijar_Puntero(Qt::ArrowCursor);
  if (!hecho) {
    Recuperar_Lista();
    return;
  }
  // Mostrar has cleared the selection, but the handler ignores row -1, so the two commands are
  // switched off here.
  cmdEliminar_->setEnabled(false);
  cmdModificar_->setEnabled(false);
}

// The reload drops the selection, so cancelling in a picker normally makes Elegir_En return -1. If
// the reload fails, the source is at least opened again.
void Lista_Nombres::cmdCancelarDato_Click() {
  Cerrar_Editor();
  Funciones::Reintentos reintentos;
  if (!reintentos.Ejecutar([this] { Mostrar(); })) Proteger([this] { fuente_->Abrir(); });
  lista_->setEnabled(true);
  Ocultar_Si_Selector();
}

void Lista_Nombres::cmdCerrar_Click() {
  // While the editor is open this button saves the name instead of closing, or cancels when the
  // box is empty.
  if (txtNombre_->isVisible())
    cmdAceptarDato_Click();
  else
    close();
}

void Lista_Nombres::Cerrar_Editor() {
  for (QWidget* w : {static_cast<QWidget*>(Label2_), static_cast<QWidget*>(txtNombre_),
                     static_cast<QWidget*>(cmdAceptarDato_), static_cast<QWidget*>(cmdCancelarDato_)})
    w->setVisible(false);
  // Modificar and Eliminar stay disabled until a row is selected again.
  cmdAgregar_->setEnabled(true);
}

// In picker mode a finished edit ends the choice: hiding a modal QDialog makes its exec return.
bool Lista_Nombres::Ocultar_Si_Selector() {
  if (!No_Descargar) return false;
  hide();
  return true;
}

// Used when a retry was given up with the editor open. It reopens the source and then cancels, so
// the typed name is lost and a picker is hidden.
void Lista_Nombres::Recuperar_Editor() {
  Proteger([this] {
    fuente_->Abrir();
    Mostrar();
  });
  cmdCancelarDato_Click();
}

void Lista_Nombres::Recuperar_Lista() {
  Proteger([this] {
    fuente_->Abrir();
    Mostrar();
  });
}

// Returns true when the key is used up and must not reach the line edit. Tab, Ctrl combinations
// and keys without a character code pass through untouched.
bool Lista_Nombres::Tecla_Nombre(QKeyEvent* evento) {
  if (evento->key() == Qt::Key_Tab || evento->key() == Qt::Key_Backtab) return false;
  if (evento->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return false;
  const int tecla = controls::KeyAscii(*evento);
  if (tecla == 0) return false;
  if (tecla == kEscape) {
    cmdCancelarDato_Click();
    return true;
  }
  // Capitals are corrected in the text already present, before the new key is inserted. setText
  // moves the caret to the end, so it is put back; with a selection the step is skipped, because
  // setText would drop the selection the key is about to replace.
  if (!txtNombre_->hasSelectedText()) {
    const int caret = txtNombre_->cursorPosition();
    txtNombre_->setText(Funciones::Corregir_Mayusculas(txtNombre_->text(), static_cast<qint16>(tecla)));
    txtNombre_->setCursorPosition(caret);
  }
  if (!txtNombre_->text().isEmpty() && tecla == kEnter) cmdAceptarDato_Click();
  if (Admite_Tecla(tecla)) return false;
  Funciones::Senal_Error();
  return true;
}

bool Lista_Nombres::eventFilter(QObject* objeto, QEvent* evento) {
  if (objeto == txtNombre_) {
    // Paste goes first and obeys the same key rule as typing, so the clipboard cannot bring in
    // characters the keyboard refuses.
    if (controls::FilterPasteEvent(txtNombre_, evento, {[this](int tecla) { return Admite_Tecla(tecla); }, false, 0}))
      return true;
    switch (evento->type()) {
      case QEvent::KeyPress: {
        bool usada = false;
        Proteger([&] { usada = Tecla_Nombre(static_cast<QKeyEvent*>(evento)); });
        return usada;
      }
      case QEvent::FocusIn:
        // A Tag of "1" leaves caret and selection alone for one focus event; it is cleared below
        // whenever focus arrives.
        if (txtNombre_->property("Tag").toString() != QLatin1String("1")) {
          // After the focus event has placed the caret.
          QTimer::singleShot(0, txtNombre_, [this] { txtNombre_->setCursorPosition(static_cast<int>(txtNombre_->text().size())); });
        }
        txtNombre_->setProperty("Tag", QString());
        break;
      case QEvent::FocusOut:
        // A name made of blanks becomes empty here, which cmdAceptarDato_Click then takes as a
        // cancel.
        txtNombre_->setText(txtNombre_->text().trimmed());
        break;
      default: break;
    }
  }
  return QDialog::eventFilter(objeto, evento);
}

void Lista_Nombres::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    // QDialog would reject on Escape. With the editor open and the focus on another control, the
    // key is swallowed without closing.
    if (!txtNombre_->isVisible()) Proteger([this] { cmdCerrar_Click(); });
    return;
  }
  QDialog::keyPressEvent(event);
}

// Routes QDialog's own rejection through closeEvent, where picker mode is respected.
void Lista_Nombres::reject() { close(); }

void Lista_Nombres::closeEvent(QCloseEvent* event) {
  // A picker is only hidden, which ends exec and keeps the list for Numero_Seleccionado.
  // descargando_ overrides this after a failed load.
  if (No_Descargar && !descargando_) {
    event->ignore();
    hide();
    return;
  }
  event->accept();
  QDialog::done(QDialog::Rejected);
}

void Lista_Nombres::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Posted so that Activar runs after the show has been processed; the window may be hidden again
  // by then, which Activar checks first.
  QTimer::singleShot(0, this, [this] { Proteger([this] { Activar(); }); });
}

void Lista_Nombres::Activar() {
  if (!isVisible()) return;
  if (No_Descargar && fuente_->Abrir_Editor_Al_Elegir()) cmdAgregar_Click();
  Pantalla::Fijar_Puntero(Qt::ArrowCursor);
}

// Returns the number selected when the window went away, or -1 for none. No_Descargar has to be
// set before exec, since Activar and closeEvent depend on it; the window still belongs to the
// caller and stays in picker mode.
qint32 Elegir_En(Lista_Nombres& ventana, qint32 numero) {
  Pantalla::Fijar_Puntero(Qt::WaitCursor);
  ventana.Seleccionar_Numero(numero);
  ventana.No_Descargar = true;
  ventana.exec();
  Pantalla::Fijar_Puntero(Qt::ArrowCursor);
  return ventana.Numero_Seleccionado();
}

}  // namespace Registro
