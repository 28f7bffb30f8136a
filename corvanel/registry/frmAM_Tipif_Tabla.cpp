/*
 * Adds or changes one entry of a code table, with a description and an abbreviation, on behalf of
 * the frmTablas window. Keys pass through eventFilter and Tecla, which refuse some characters and
 * set the case while typing. Leaving a box runs its check through FocusCheck, and cmdAceptar_Click
 * runs both checks again before it saves. The row as last shown is kept in mostrada_ and goes
 * along with the save, so a change made by another user can be noticed. The mode lives in
 * tablas_.Modificando, which is read throughout and cleared by done().
 */
#include "corvanel/registry/frmAM_Tipif_Tabla.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QTimer>

#include "common/controls/command_button.h"
#include "common/controls/focus_check.h"
#include "common/controls/medidas_twips.h"
#include "common/controls/stored_text.h"
#include "common/platform/dialogs.h"
#include "common/platform/units.h"
#include "common/platform/vb_error.h"
#include "common/util/key_filters.h"
#include "common/util/textos.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/informar_error.h"
#include "corvanel/registry/frmTablas.h"
#include "corvanel/base/ventanas_ui.h"
#include "corvanel/registry/tipificaciones.h"

namespace {

constexpr int kAncho = 5340;
constexpr int kAlto = 2655;
constexpr int kIntentos = 3;
constexpr int kTecla_Enter = 13;
constexpr int kTecla_Escape = 27;

// The leaving checks end silently after the third failure.
bool Intentar(const std::function<bool()>& paso) {
  // The loop has no end condition of its own: it leaves with the result of paso, or with true
  // after the third vb::RuntimeError. Returning true lets an accept go on to the save, which has
  // its own error handling. Exceptions of other types are not caught here.
  for (int intento = 1;; ++intento) {
    try {
      return paso();
    } catch (const vb::RuntimeError&) {
      if (intento == kIntentos) return true;
    }
  }
}

}  // namespace

frmAM_Tipif_Tabla::frmAM_Tipif_Tabla(frmTablas& tablas)
    : QDialog(&tablas, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                           Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      tablas_(tablas) {
  setObjectName(QStringLiteral("frmAM_Tipif_Tabla"));
  Registro::Usar_Letra_Pequena(this);
  setFixedSize(platform::TwipsToPixelsX(kAncho), platform::TwipsToPixelsY(kAlto));
  const QRect pantalla = QGuiApplication::primaryScreen()->availableGeometry();
  // availableGeometry leaves out the taskbar and need not start at zero, so its x and y are added
  // to the centre.
  move(pantalla.x() + pantalla.width() / 2 - width() / 2, pantalla.y() + pantalla.height() / 2 - height() / 2);

  // There may be no current item, in which case the heading is just "Tabla: ".
  const QListWidgetItem* item = tablas_.List_Tablas->currentItem();
  Label2 = Medidas_Twips::Etiqueta(this, QStringLiteral("Label2"),
                                   QStringLiteral("Tabla: ") + (item ? item->text() : QString()), 240, 180, 0, 0);
  QFont fuente = Label2->font();
  fuente.setPointSizeF(12);
  fuente.setBold(true);
  fuente.setItalic(true);
  Label2->setFont(fuente);
  QPalette paleta = Label2->palette();
  paleta.setColor(QPalette::WindowText, QColor(0, 0, 192));
  Label2->setPalette(paleta);
  // The label was created with size 0 by 0, so it must be sized after the text and the larger font
  // are set, or it would not fit them.
  Label2->adjustSize();

  QLabel* l3 = Medidas_Twips::Etiqueta(this, QStringLiteral("Label3"), QStringLiteral("&Descripción:"), 120, 870,
                                       1215, 255);
  l3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  txtDescripcion = Medidas_Twips::Control<QLineEdit>(this, QStringLiteral("txtDescripcion"), 1440, 825, 3615, 315);
  txtDescripcion->setMaxLength(30);
  l3->setBuddy(txtDescripcion);
  QLabel* l1 = Medidas_Twips::Etiqueta(this, QStringLiteral("Label1"), QStringLiteral("&Abreviada:"), 120, 1350,
                                       1215, 255);
  l1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  txtDescripcion_Abreviada =
      Medidas_Twips::Control<QLineEdit>(this, QStringLiteral("txtDescripcion_Abreviada"), 1440, 1305, 1455, 315);
  txtDescripcion_Abreviada->setMaxLength(10);
  l1->setBuddy(txtDescripcion_Abreviada);
  cmdAceptar = Medidas_Twips::Boton(this, QStringLiteral("cmdAceptar"), QStringLiteral("&Aceptar"), 1200, 1980, 1215, 375);
  cmdCancelar =
      Medidas_Twips::Boton(this, QStringLiteral("cmdCancelar"), QStringLiteral("&Cancelar"), 2880, 1980, 1215, 375);

  foco_ = new controls::FocusCheck(this);
  foco_->Watch(txtDescripcion);
  foco_->Watch(txtDescripcion_Abreviada);
  // With the cancel button registered, Cancelando() can tell that the focus is leaving towards it,
  // and the checks are then skipped.
  foco_->AddCancelButton(cmdCancelar);
  connect(foco_, &controls::FocusCheck::LostFocus, this, [this](QWidget* caja) {
    if (foco_->Cancelando()) return;
    if (caja == txtDescripcion)
      Verificar_Descripcion();
    else if (caja == txtDescripcion_Abreviada)
      Verificar_Abreviada();
  });
  for (QLineEdit* caja : {txtDescripcion, txtDescripcion_Abreviada}) caja->installEventFilter(this);
  // The dialog filters its own events too, so that Escape also works when the focus is on a button
  // that passes the key up.
  installEventFilter(this);
  connect(cmdAceptar, &Corvanelo::CommandButton::Click, this, [this] { Registro::Proteger([this] { cmdAceptar_Click(); }); });
  connect(cmdCancelar, &Corvanelo::CommandButton::Click, this, [this] { cmdCancelar_Click(); });

  // Load.
  setWindowTitle(QStringLiteral("ALTA DE TIPIFICACIÓN DE TABLA"));
  if (tablas_.Modificando) {
    setWindowTitle(QStringLiteral("MODIFICACIÓN DE TIPIFICACIÓN DE TABLA"));
    Funciones::Reintentos reintentos;
    const bool hecho = reintentos.Ejecutar([this] { Mostrar_Guardada(); });
    // done() is not called directly, because the constructor is still running and the dialog has
    // not been shown. The zero timer waits for the event loop.
    if (!hecho) {
      // Closed at its activation, the code-table window brought up to date.
      QTimer::singleShot(0, this, [this] {
        Registro::Proteger([this] {
          CL_Rutinas::Abrir_Entidades();
          tablas_.Mostrar_Tipificacion();
        });
        done(QDialog::Rejected);
      });
    }
  }
  txtDescripcion->setFocus();
}

bool frmAM_Tipif_Tabla::eventFilter(QObject* objeto, QEvent* evento) {
  if (evento->type() == QEvent::FocusIn) {
    // The caret goes after the text unless a refusal has just selected it.
    if (auto* caja = qobject_cast<QLineEdit*>(objeto); caja && !foco_->Reselected(caja)) {
      // The timer lets the box finish its own focus handling first, which may select the text. The
      // focus is tested again because it can have moved on by then.
      QTimer::singleShot(0, caja, [caja] {
        if (caja->hasFocus()) caja->setCursorPosition(caja->text().size());
      });
    }
    // Returning false lets the box handle the focus event as usual.
    return false;
  }
  if (evento->type() != QEvent::KeyPress) return QDialog::eventFilter(objeto, evento);
  auto* tecla = static_cast<QKeyEvent*>(evento);
  if (controls::KeyCode(*tecla) == kTecla_Escape) {
    cmdCancelar_Click();
    return true;
  }
  if (auto* caja = qobject_cast<QLineEdit*>(objeto)) return Tecla(caja, tecla);
  return QDialog::eventFilter(objeto, evento);
}

// Returns true when the key has been dealt with here, and false when the box should handle it
// itself.
bool frmAM_Tipif_Tabla::Tecla(QLineEdit* caja, QKeyEvent* evento) {
  // Combinations with Ctrl, such as copy and paste, go to the box untouched.
  if (evento->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return false;
  const int ascii = controls::KeyAscii(*evento);
  // 0 is a key without a character, such as an arrow, and 8 is the backspace.
  if (ascii == 0 || ascii == 8) return false;
  const bool descripcion = caja == txtDescripcion;
  // Enter leads from the description to the abbreviation and from there to the accept button. The
  // key is consumed, so QDialog does not take it as a press of its default button.
  if (ascii == kTecla_Enter) {
    (descripcion ? static_cast<QWidget*>(txtDescripcion_Abreviada) : cmdAceptar)->setFocus(Qt::TabFocusReason);
    return true;
  }
  const QChar c(static_cast<char16_t>(ascii));
  // The asterisk is refused in the description but allowed in the abbreviation.
  const QString rechazadas = descripcion ? QStringLiteral("&\"*+") : QStringLiteral("&\"+");
  if (rechazadas.contains(c)) {
    Funciones::Senal_Error();
    return true;
  }
  // Selected text is removed before the caret is read. When the whole text was selected the caret
  // is then at 0, and the new character counts as the first.
  if (caja->hasSelectedText()) caja->del();
  if (descripcion) {
    // Only a character inserted at the start becomes a capital, so typing "ABC" gives "Abc".
    caja->insert(caja->cursorPosition() == 0 ? QString(c.toUpper()) : QString(c.toLower()));
    return true;
  }
  // The first character is raised when the second one arrives, so "ab" becomes "Ab". The caret is
  // put after it, and returning false lets the box insert the new character there.
  if (caja->text().size() == 1) {
    caja->setText(caja->text().toUpper());
    caja->setCursorPosition(1);
  }
  return false;
}

bool frmAM_Tipif_Tabla::Verificar_Repetida(QLineEdit* caja, bool abreviada) {
  // When changing, the entry's own code is left out of the search, or an unchanged description
  // would be found as a repetition of itself.
  const std::optional<qint16> excluido =
      tablas_.Modificando ? std::optional<qint16>(static_cast<qint16>(tablas_.Código_Seleccionado)) : std::nullopt;
  const std::optional<Registro::Tipificacion> repetida =
      Registro::Buscar_Repetida(static_cast<qint16>(tablas_.Tabla), abreviada, caja->text(), excluido);
  if (repetida) {
    QString mensaje = abreviada ? QStringLiteral("Esa descripción abreviada ya existe")
                                : QStringLiteral("Esa descripción ya existe");
    // A hidden entry that the window does not show at the moment gets the extra word, because the
    // user could not find it in the grid.
    if (repetida->Oculta && !tablas_.Mostrar_Ocultos->isChecked()) mensaje += QStringLiteral(" (Oculto)");
    foco_->Refuse(caja, mensaje);
    return false;
  }
  // A text of one character is raised only after it has passed the search, so "a" ends as "A".
  if (caja->text().size() == 1) caja->setText(caja->text().toUpper());
  return true;
}

bool frmAM_Tipif_Tabla::Verificar_Descripcion() {
  QLineEdit* caja = txtDescripcion;
  caja->setText(caja->text().trimmed());
  if (caja->text().isEmpty()) {
    foco_->Refuse(caja, QStringLiteral("Debe indicar la descripción"));
    return false;
  }
  QString texto = Funciones::Corregir_Palabra(caja->text());
  // The corrected word may come back empty, and texto[0] needs at least one character.
  if (!texto.isEmpty()) texto[0] = texto[0].toUpper();
  caja->setText(texto);
  // The search runs on the corrected text in the box, which is also what the save reads.
  return Intentar([&] { return Verificar_Repetida(caja, false); });
}

bool frmAM_Tipif_Tabla::Verificar_Abreviada() {
  QLineEdit* caja = txtDescripcion_Abreviada;
  // An empty abbreviation is not refused on leaving, so the user can move on and fill it in later;
  // cmdAceptar_Click insists on it.
  caja->setText(caja->text().trimmed());
  return Intentar([&] { return Verificar_Repetida(caja, true); });
}

void frmAM_Tipif_Tabla::cmdAceptar_Click() {
  // A box just refused keeps the save back.
  if (foco_->Reselected(txtDescripcion) || foco_->Reselected(txtDescripcion_Abreviada)) return;
  if (txtDescripcion_Abreviada->text().trimmed().isEmpty()) {
    Funciones::Senal_Error();
    vb::MsgBox(QStringLiteral("Debe indicar la descripción abreviada"), vb::vbExclamation | vb::vbOKOnly);
    txtDescripcion_Abreviada->setFocus();
    return;
  }
  const QListWidgetItem* item = tablas_.List_Tablas->currentItem();
  // With no table selected -1 is passed as its number. An empty answer means that the description
  // is accepted.
  const QString rechazo = Registro::Rechazo_Aborto(item ? item->data(Qt::UserRole).toInt() : -1, txtDescripcion->text());
  if (!rechazo.isEmpty()) {
    Funciones::Senal_Error();
    vb::MsgBox(rechazo, vb::vbExclamation | vb::vbOKOnly);
    txtDescripcion->selectAll();
    txtDescripcion->setFocus();
    return;
  }
  // The leaving checks once more, for boxes the focus never left.
  if (!Verificar_Descripcion() || !Verificar_Abreviada()) return;
  Funciones::Reintentos reintentos;
  // The two exceptions are caught inside the step, so Ejecutar takes it as done: hecho is true and
  // the window closes, although nothing was stored.
  const bool hecho = reintentos.Ejecutar([&] {
    try {
      Registro::Guardar_Tipificacion(tablas_.Modificando, static_cast<qint16>(tablas_.Tabla),
                                     static_cast<qint16>(tablas_.Código_Seleccionado), txtDescripcion->text(),
                                     txtDescripcion_Abreviada->text(), item ? item->text() : QString(), mostrada_);
    } catch (const Registro::Codigos_Agotados&) {
      vb::MsgBox(Registro::Mensaje_Codigos_Agotados(), vb::vbExclamation | vb::vbOKOnly);
    } catch (const Registro::Entrada_Fija&) {
      // A built-in entry is never changed; the window closes with nothing stored.
    }
  });
  // After a failure the table is opened again before the grid is filled below.
  if (!hecho) Registro::Proteger([this] { CL_Rutinas::Abrir_Tabla(static_cast<qint16>(tablas_.Tabla)); });
  Registro::Proteger([this] { tablas_.Mostrar_Tipificacion(); });
  // The window stays open with the entry shown afresh and mostrada_ renewed, so the next accept
  // compares with the current row. Modificando is still true, since done() has not run.
  if (!hecho && tablas_.Modificando && reintentos.Respuesta() == Funciones::kRespuesta_Registro_Cambiado) {
    // Another user changed the entry meanwhile: it is shown as stored now.
    Registro::Proteger([this] { Mostrar_Guardada(); });
    return;
  }
  done(QDialog::Accepted);
}

void frmAM_Tipif_Tabla::Mostrar_Guardada() {
  // Rs_Tablas must stand on the entry before its fields are read below.
  Registro::Posicionar_Tipificacion(static_cast<qint16>(tablas_.Tabla_Seleccionada),
                                    static_cast<qint16>(tablas_.Código_Seleccionado));
  controls::SetStoredText(txtDescripcion, CL_Rutinas::Campo_Texto(Rs_Tablas.Value(QStringLiteral("Descripcion"))));
  controls::SetStoredText(txtDescripcion_Abreviada,
                          CL_Rutinas::Campo_Texto(Rs_Tablas.Value(QStringLiteral("Descrip_Abreviada"))));
  // Read from the same row as the boxes, so that the save compares with exactly what the user saw.
  mostrada_ = Registro::Leer_Mostrada(Rs_Tablas);
}

void frmAM_Tipif_Tabla::cmdCancelar_Click() { done(QDialog::Rejected); }

void frmAM_Tipif_Tabla::done(int resultado) {
  // Accept, cancel, Escape and the window's close button all end here, so the flag cannot carry
  // over to the next time the editor is opened.
  tablas_.Modificando = false;
  QDialog::done(resultado);
}
