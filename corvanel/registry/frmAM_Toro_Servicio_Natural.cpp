/*
 * Adds or changes one bull for natural service, with name, RP and birth date, for the list window
 * that opens it. Mostrar_Guardado fills the boxes and keeps the state of the row in mostrado_,
 * which cmdAceptar_Click hands back with the save. In between, eventFilter handles pasted text,
 * Enter and the case of letters, and the name and RP are checked as the focus leaves them.
 * Database steps run through Reintentos, and when one fails for good Recuperar refreshes the list
 * and closes the dialog. After a save the list's Toro_Corriente holds the number of the saved
 * bull.
 */
#include "corvanel/registry/frmAM_Toro_Servicio_Natural.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>

#include "common/controls/command_button.h"
#include "common/controls/control_support.h"
#include "common/controls/focus_check.h"
#include "common/controls/medidas_twips.h"
#include "common/controls/paste_filter.h"
#include "common/platform/dialogs.h"
#include "common/platform/vb_datetime.h"
#include "common/platform/vb_error.h"
#include "common/util/cl_funciones.h"
#include "common/util/key_filters.h"
#include "common/util/textos.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/informar_error.h"
#include "corvanel/base/pantalla.h"
#include "corvanel/registry/editor_registro.h"
#include "corvanel/registry/frmTorosServicioNatural.h"
#include "corvanel/registry/lista_nombres.h"
#include "corvanel/base/ventanas_ui.h"
#include "corvanel/registry/registros_tambo.h"

namespace MT = Medidas_Twips;

namespace {

constexpr int kAncho = 5640;
constexpr int kAlto = 2415;
constexpr int kEspacio = 32;
// What the date box displays while nothing has been typed. It must match the input mask set in the
// constructor.
const QString kFecha_Vacia = QStringLiteral("__/__/__");

using Registro::Editor_Registro;

// Keys of a bull's name: those of any name, and digits.
bool Admite_Nombre(int tecla) {
  return Registro::Lista_Nombres::Admite_Tecla_Nombre(tecla) || Editor_Registro::Es_Digito(tecla);
}
bool Admite_Todo(int) { return true; }

// Day, month and two-digit year of a date box's text, when they make a date.
std::optional<vb::Date> Fecha_De(const QString& texto) {
  // Checks the shape first, so that the fixed positions used below exist.
  if (texto.size() != 8 || texto[2] != QLatin1Char('/') || texto[5] != QLatin1Char('/')) return std::nullopt;
  bool bien[3] = {};
  const int dia = texto.mid(0, 2).toInt(&bien[0]);
  const int mes = texto.mid(3, 2).toInt(&bien[1]);
  const int anio = texto.mid(6, 2).toInt(&bien[2]);
  // toInt would also accept a sign or a space, as in "+5" or " 5", so each position except the two
  // slashes must be a digit. A half-filled "1_/02/20" is turned down as well.
  for (int i = 0; i < 8; ++i)
    if (i != 2 && i != 5 && !texto[i].isDigit()) return std::nullopt;
  if (!bien[0] || !bien[1] || !bien[2]) return std::nullopt;
  // The two-digit year is expanded before the date is built. isValid then turns down days that do
  // not exist, so "31/02/20" gives no date.
  const QDate fecha(vb::ExpandYear(anio), mes, dia);
  if (!fecha.isValid()) return std::nullopt;
  return vb::Date::FromQDate(fecha);
}

}  // namespace

frmAM_Toro_Servicio_Natural::frmAM_Toro_Servicio_Natural(frmTorosServicioNatural& lista)
    : QDialog(&lista, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      lista_(lista),
      modificando_(lista.Modificando_Toro) {
  setObjectName(QStringLiteral("frmAM_Toro_Servicio_Natural"));
  // Closing does not delete the object, so the code that opened the dialog can still use it
  // afterwards.
  setAttribute(Qt::WA_DeleteOnClose, false);
  Registro::Usar_Letra_Pequena(this);
  setWindowTitle(QStringLiteral("DATOS TORO"));
  setFixedSize(platform::TwipsToPixelsX(kAncho), platform::TwipsToPixelsY(kAlto));

  const auto etiqueta = [this](const char* nombre, const QString& texto, int top) {
    QLabel* l = Registro::Etiqueta(this, QString::fromLatin1(nombre), texto, 120, top + 30, 1815, 285);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
  };
  QLabel* lblNombre = etiqueta("lblNombre", QStringLiteral("N&ombre:"), 240);
  txtNombre_ = MT::Control<QLineEdit>(this, QStringLiteral("txtNombre"), 2040, 240, 3375, 315);
  txtNombre_->setMaxLength(50);
  QLabel* lblRP = etiqueta("lblRP", QStringLiteral("R&P:"), 660);
  txtRP_ = MT::Control<QLineEdit>(this, QStringLiteral("txtRP"), 2040, 660, 1215, 315);
  txtRP_->setMaxLength(8);
  QLabel* lblFecha = etiqueta("lblFecha_Nacimiento", QStringLiteral("&Fecha de Nacimiento:"), 1080);
  txtFecha_Nacimiento_ = MT::Control<QLineEdit>(this, QStringLiteral("txtFecha_Nacimiento"), 2040, 1080, 1215, 315);
  // The underscore shows positions not yet filled. text() leaves these blanks out, so the code
  // that needs the full eight characters reads displayText().
  txtFecha_Nacimiento_->setInputMask(QStringLiteral("99/99/99;_"));
  lblNombre->setBuddy(txtNombre_);
  lblRP->setBuddy(txtRP_);
  lblFecha->setBuddy(txtFecha_Nacimiento_);
  cmdAceptar_ = Registro::Boton(this, QStringLiteral("cmdAceptar"), QStringLiteral("&Aceptar"), 1440, 1680, 1215, 375);
  cmdCancelar_ = Registro::Boton(this, QStringLiteral("cmdCancelar"), QStringLiteral("&Cancelar"), 2985, 1680, 1215, 375);
  setTabOrder(txtNombre_, txtRP_);
  setTabOrder(txtRP_, txtFecha_Nacimiento_);
  setTabOrder(txtFecha_Nacimiento_, cmdAceptar_);
  setTabOrder(cmdAceptar_, cmdCancelar_);

  foco_ = new controls::FocusCheck(this);
  foco_->AddCancelButton(cmdCancelar_);
  // Only the name and the RP are checked on leaving; the date is not looked at until the accept.
  foco_->Watch(txtNombre_);
  foco_->Watch(txtRP_);
  connect(foco_, &controls::FocusCheck::LostFocus, this, [this](QWidget* caja) {
    if (caja == txtNombre_) Salir_Nombre();
    if (caja == txtRP_) Salir_RP();
  });
  connect(cmdAceptar_, &Corvanelo::CommandButton::Click, this, [this] { Registro::Proteger([this] { cmdAceptar_Click(); }); });
  connect(cmdCancelar_, &Corvanelo::CommandButton::Click, this, [this] { cmdCancelar_Click(); });
  // Must come after all the controls are created, because a widget added later would not be
  // filtered.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);

  // Load.
  if (const QScreen* s = screen()) {
    const QRect r = s->geometry();
    move(r.x() + r.width() / 2 - width() / 2, r.y() + r.height() / 2 - height() / 2 + platform::TwipsToPixelsY(300));
  }
  // A new bull starts with empty boxes, so there is nothing to load.
  if (!modificando_) {
    setWindowTitle(QStringLiteral("ALTA DE TORO"));
    return;
  }
  // A bull that could not be read is not edited: the window closes once shown.
  if (!Mostrar_Guardado()) QTimer::singleShot(0, this, [this] { done(QDialog::Rejected); });
}

bool frmAM_Toro_Servicio_Natural::Mostrar_Guardado() {
  Funciones::Reintentos reintentos;
  Registro::Datos_Toro toro;
  // A failed read returns before any box is touched, so what they show stays as it was.
  if (!reintentos.Ejecutar([&] { toro = Registro::Toro_Guardado(lista_.Toro_Corriente); })) return false;
  txtNombre_->setText(toro.Nombre);
  txtRP_->setText(toro.RP);
  // A bull without a birth date gets an empty text, which the mask shows as blanks; 25 March 2019
  // is shown as "25/03/19".
  txtFecha_Nacimiento_->setText(
      toro.Fecha_Nacimiento ? toro.Fecha_Nacimiento->toQDate().toString(QStringLiteral("dd/MM/yy")) : QString());
  mostrado_ = toro.Mostrado;
  return true;
}

// Returns true when the key has been used up here, and false when the box should insert it itself.
bool frmAM_Toro_Servicio_Natural::Tecla_Nombre(QKeyEvent* evento) {
  if (evento->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return false;
  const int tecla = controls::KeyAscii(*evento);
  if (tecla == 0) return false;
  // Accented letters are inserted here as capitals and do not reach the case correction below.
  if (Editor_Registro::Es_Acentuada(tecla)) {
    txtNombre_->insert(QString(QChar(static_cast<char16_t>(tecla))).toUpper());
    return true;
  }
  const bool admitida = Admite_Nombre(tecla);
  if (!admitida) Funciones::Senal_Error();
  // With a selection the text is left alone, because setText would drop the selection that the key
  // is about to replace.
  if (!txtNombre_->hasSelectedText()) {
    const int caret = txtNombre_->cursorPosition();
    // The case of the existing text is corrected before the new character goes in, with 0 in place
    // of a refused key. setText moves the caret to the end, so its position is saved and put back.
    txtNombre_->setText(Funciones::Corregir_Mayusculas(txtNombre_->text(), static_cast<qint16>(admitida ? tecla : 0)));
    txtNombre_->setCursorPosition(caret);
  }
  return !admitida;
}

bool frmAM_Toro_Servicio_Natural::eventFilter(QObject* objeto, QEvent* evento) {
  // Pasted text does not pass through the key handling, so it needs its own filter with the same
  // rule for names.
  if (objeto == txtNombre_ && controls::FilterPasteEvent(txtNombre_, evento, {&Admite_Nombre, false, 0})) return true;
  if (objeto == txtRP_ && controls::FilterPasteEvent(txtRP_, evento, {&Admite_Todo, true, 0})) return true;
  switch (evento->type()) {
    case QEvent::KeyPress: {
      auto* tecla = static_cast<QKeyEvent*>(evento);
      if ((tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) && qobject_cast<QLineEdit*>(objeto) &&
          !(tecla->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        // Enter moves the focus on, and then reaches the box as a key.
        focusNextChild();
        // In the RP and date boxes Enter ends here. From the name it goes on to Tecla_Nombre
        // below.
        if (objeto != txtNombre_) return true;
      }
      if (objeto == txtNombre_) {
        // If the step breaks off with an error, usada stays false and the box handles the key
        // itself.
        bool usada = false;
        Registro::Proteger([&] { usada = Tecla_Nombre(tecla); });
        return usada;
      }
      if (objeto == txtRP_ && !(tecla->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
        const QString texto = tecla->text();
        // Only keys that change when raised are replaced: "a" is inserted as "A", while digits and
        // capitals go to the box unchanged.
        if (!texto.isEmpty() && texto.toUpper() != texto) {
          txtRP_->insert(texto.toUpper());
          return true;
        }
      }
      break;
    }
    case QEvent::FocusIn:
      // After a refusal marcaNombre_ is set and the caret is left alone. The timer lets the box
      // finish its own focus handling first.
      if (objeto == txtNombre_ && !marcaNombre_ && !txtNombre_->text().isEmpty())
        QTimer::singleShot(0, txtNombre_, [this] { txtNombre_->setCursorPosition(static_cast<int>(txtNombre_->text().size())); });
      // An empty date puts the caret at the day; a filled one is selected whole, so that typing
      // replaces it.
      if (objeto == txtFecha_Nacimiento_)
        QTimer::singleShot(0, txtFecha_Nacimiento_, [this] {
          if (txtFecha_Nacimiento_->displayText() == kFecha_Vacia)
            txtFecha_Nacimiento_->setCursorPosition(0);
          else
            txtFecha_Nacimiento_->selectAll();
        });
      break;
    default: break;
  }
  return QDialog::eventFilter(objeto, evento);
}

void frmAM_Toro_Servicio_Natural::Salir_Nombre() {
  if (foco_->Cancelando()) return;
  txtNombre_->setText(txtNombre_->text().trimmed());
  marcaNombre_ = false;
  if (txtNombre_->text().isEmpty()) {
    // Set before Refuse, because the focus may come back at once and the FocusIn case reads the
    // mark.
    marcaNombre_ = true;
    foco_->Refuse(txtNombre_, QStringLiteral("El nombre del toro no se puede dejar en blanco"));
  }
  // There is no typed key on leaving the box, so a space is passed in its place.
  txtNombre_->setText(Funciones::Corregir_Mayusculas(txtNombre_->text(), kEspacio));
}

void frmAM_Toro_Servicio_Natural::Salir_RP() {
  // The RP is optional: an empty box passes, and only a filled one has to be valid.
  if (!txtRP_->text().isEmpty() && !CL_Funciones::RP_Toro_Valido(txtRP_->text()))
    foco_->Refuse(txtRP_, QStringLiteral("No ingresó un RP válido"));
}

void frmAM_Toro_Servicio_Natural::cmdAceptar_Click() {
  Funciones::Reintentos reintentos;
  // No value means a new bull. The search for a repeated name and the save both receive it.
  const std::optional<qint32> editado = modificando_ ? std::optional<qint32>(lista_.Toro_Corriente) : std::nullopt;
  // The result is not used: the read only makes sure that the bull can still be fetched before
  // anything is checked or saved.
  if (editado && !reintentos.Ejecutar([&] { Registro::Toro_Guardado(*editado); })) {
    Recuperar();
    return;
  }
  // Salir_Nombre gives the refusal message. The save stops here whether or not a message was
  // shown.
  if (txtNombre_->text().isEmpty()) {
    if (!foco_->Cancelando()) Salir_Nombre();
    return;
  }
  const QString nombre = txtNombre_->text();
  bool repetido = false;
  if (!reintentos.Ejecutar([&] { repetido = Registro::Nombre_Toro_Repetido(nombre, editado); })) {
    Recuperar();
    return;
  }
  if (repetido) {
    Funciones::Senal_Error();
    vb::MsgBox(QStringLiteral("Ya hay un toro '") + nombre + QLatin1Char('\''), vb::vbOKOnly | vb::vbExclamation);
    txtNombre_->setFocus();
    return;
  }
  // Fecha_De returns no value for a blank box, so the bull is then saved without a birth date.
  // mostrado_ carries the row as it was last shown.
  Registro::Datos_Toro datos{nombre, txtRP_->text(), Fecha_De(txtFecha_Nacimiento_->displayText()), false, mostrado_};
  qint32 numero = 0;
  if (!reintentos.Ejecutar([&] { numero = Registro::Guardar_Toro(editado, datos); })) {
    // The list is read again and the boxes take the stored values in place of the typed ones. The
    // dialog stays open with mostrado_ renewed, so a second accept can succeed. If that read fails
    // too, Recuperar closes it.
    if (editado && reintentos.Respuesta() == Funciones::kRespuesta_Registro_Cambiado) {
      // Another user changed the bull meanwhile: it is shown as stored now.
      Registro::Proteger([this] {
        CL_Rutinas::Abrir_Toros_Servicio_Natural(false);
        lista_.Mostrar_Toros_Servicio_Natural();
      });
      if (Mostrar_Guardado()) return;
    }
    Recuperar();
    return;
  }
  // Set once the save has succeeded, so that the list can stand on this bull, whether new or
  // changed.
  lista_.Toro_Corriente = numero;
  Registro::Proteger([] { CL_Rutinas::Abrir_Toros_Servicio_Natural(false); });
  hide();
  done(QDialog::Accepted);
}

void frmAM_Toro_Servicio_Natural::Recuperar() {
  // The set is opened again before the list is shown, and the dialog closes even if this step
  // fails with an error that Proteger handles.
  Registro::Proteger([this] {
    CL_Rutinas::Abrir_Toros_Servicio_Natural(false);
    lista_.Mostrar_Toros_Servicio_Natural();
  });
  done(QDialog::Rejected);
}

void frmAM_Toro_Servicio_Natural::cmdCancelar_Click() {
  hide();
  done(QDialog::Rejected);
}

void frmAM_Toro_Servicio_Natural::done(int resultado) {
  // Every way of closing passes through here, so the next time the dialog is opened it does not
  // start in change mode by accident.
  lista_.Modificando_Toro = false;
  QDialog::done(resultado);
}
