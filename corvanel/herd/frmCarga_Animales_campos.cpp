// The field handlers of the animal entry window: the identification fields,
// the birth date and age boxes, the estimated-date and RC Modi switches, the
// breed, category and origin lists, and the range entry on F8.

#include <cmath>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include "common/controls/command_button.h"
#include "common/controls/control_support.h"
#include "common/controls/focus_check.h"
#include "common/controls/kvlabel.h"
#include "common/controls/masked_date_box.h"
#include "common/platform/safe_number.h"
#include "common/platform/dialogs.h"
#include "common/platform/vb_datetime.h"
#include "common/platform/vb_format.h"
#include "common/platform/vb_values.h"
#include "common/util/cl_funciones.h"
#include "common/util/fechas_texto.h"
#include "common/util/globales.h"
#include "common/util/key_filters.h"
#include "common/util/rutinas.h"
#include "common/util/textos.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/informar_error.h"
#include "corvanel/base/mlenguaje.h"
#include "corvanel/herd/frmCCMA.h"
#include "corvanel/herd/frmCarga_Animales.h"

namespace {

constexpr short kBackspace = 8;
constexpr short kEnter = 13;

bool Es_Digito(short tecla) { return tecla >= '0' && tecla <= '9'; }

// Reads the dynamic property "Tag", an empty string while none was set. On the identification
// boxes "1" means that the value was refused; Focus_Changed and RP_LostFocus read it to decide
// about the caret and the selection.
QString Tag(const QWidget* w) { return w->property("Tag").toString(); }
void setTag(QWidget* w, const QString& valor) { w->setProperty("Tag", valor); }

void Aviso(const QString& texto) { vb::MsgBox(texto, vb::vbOKOnly | vb::vbExclamation); }

}  // namespace

void frmCarga_Animales::Conectar_Campos() {
  using Corvanelo::CommandButton;
  // Digits only, refused below 20000 on leaving.
  const auto registro = [this](QLineEdit* campo, const QString& mensaje) {
    check_->AddNumericField(
        campo, [mensaje](const QString& texto) {
          return carga_animales::Numero_Registro_Valido(texto) ? QString() : mensaje;
        },
        QChar(), campo->maxLength());
  };
  const QString hba = QStringLiteral("El HBA ingresado no es válido");
  const QString rc = QStringLiteral("El RC ingresado no es válido");
  registro(HBA, hba);
  registro(HBA_Madre, hba);
  registro(HBA_Padre, hba);
  registro(RC, rc);
  registro(RC_Madre, rc);
  connect(check_, &controls::FocusCheck::Refused, this, [](QLineEdit* campo) { setTag(campo, QStringLiteral("1")); });
  for (QWidget* w : QList<QWidget*>{RP, RP_Madre, RP_Padre, Nombre, Edad_Anos, Edad_Meses, Fecha_Nacimiento, Origen,
                                    HBA, RC, N_Partos})
    check_->Watch(w);
  // One handler for the watched boxes, told apart by pointer. HBA_Madre, HBA_Padre and RC_Madre
  // have no branch here, so they get the numeric check but not the search for a repeated number.
  connect(check_, &controls::FocusCheck::LostFocus, this, [this](QWidget* campo) {
    if (campo == RP) RP_LostFocus();
    else if (campo == RP_Madre || campo == RP_Padre) RP_Padres_LostFocus(static_cast<QLineEdit*>(campo));
    else if (campo == HBA || campo == RC) Numero_Registro_LostFocus(static_cast<QLineEdit*>(campo));
    else if (campo == Nombre) Nombre->setText(Nombre->text().trimmed());
    else if (campo == Origen) Origen->setEditText(Origen->currentText().trimmed());
    else if (campo == Fecha_Nacimiento) Fecha_Nacimiento_LostFocus();
    else if (campo == Edad_Meses) Edad_Meses_LostFocus();
    else if (campo == Edad_Anos) {
      // Years and months form one value. Going from the years to the months computes nothing yet;
      // the age is turned into a date when the focus leaves the pair, for example from the years
      // straight to N_Partos.
      if (QApplication::focusWidget() != Edad_Meses) Edad_Meses_LostFocus();
    } else if (campo == N_Partos && !Omitir_Validaciones) N_Partos_LostFocus();
  });

  connect(Fecha_Nacimiento, &controls::MaskedDateBox::KeyPress, this, [this](short& tecla) {
    if (tecla != kEnter) {
      // Modo_Nacimiento tells which input leads: "F" the date, "E" the age. A key typed in the
      // date takes the lead away from the age, so that Edad_Meses_LostFocus does not overwrite the
      // date.
      Modo_Nacimiento = QStringLiteral("F");
      return;
    }
    if (Fecha_Nacimiento->IsEmpty())
      Edad_Anos->setFocus();
    else
      Fecha_Estimada_SiNo->setFocus();
  });
  // Keeps N_Partos_Change from replacing a date the user typed with one reckoned from the
  // calvings.
  connect(Fecha_Nacimiento, &controls::MaskedDateBox::Typed, this, [this] { Fecha_Nacimiento_Tecleada = true; });
  connect(Edad_Anos, &QLineEdit::textChanged, this, &frmCarga_Animales::Actualizar_Etiquetas_Edad);
  connect(Edad_Meses, &QLineEdit::textChanged, this, &frmCarga_Animales::Actualizar_Etiquetas_Edad);
  connect(N_Partos, &QLineEdit::textChanged, this, &frmCarga_Animales::N_Partos_Change);

  // toggled is emitted on a change of state alone, so the captions for the unticked state have to
  // be set by hand here.
  Corvanelo::Mostrar_Si_No(Fecha_Estimada_Si, Fecha_Estimada_No, false);
  Corvanelo::Mostrar_Si_No(RC_Modi_Si, RC_Modi_No, false);
  Corvanelo::Conectar_Si_No(Fecha_Estimada_SiNo, Fecha_Estimada_Si, Fecha_Estimada_No, this);
  Corvanelo::Conectar_Si_No(RC_Modi_SiNo, RC_Modi_Si, RC_Modi_No, this);
  connect(Fecha_Estimada_SiNo, &QCheckBox::toggled, this,
          [this](bool si) { Corvanelo::Mostrar_Si_No(Fecha_Estimada_Si, Fecha_Estimada_No, si); });
  connect(RC_Modi_SiNo, &QCheckBox::toggled, this,
          [this](bool si) { Corvanelo::Mostrar_Si_No(RC_Modi_Si, RC_Modi_No, si); });
  connect(Raza, &QComboBox::currentIndexChanged, this, &frmCarga_Animales::Raza_Click);
  connect(Categoria, &QComboBox::currentIndexChanged, this, &frmCarga_Animales::Categoria_Click);

  // The buttons that silence the checks of the field being left.
  const auto omitir = [this] { Omitir_Validaciones = true; };
  const auto validar = [this] { Omitir_Validaciones = false; };
  for (CommandButton* b : {cmdBorrar, cmdConfiguracion, cmdCerrar}) connect(b, &CommandButton::MouseDown, this, omitir);
  for (CommandButton* b : {cmdBorrar, cmdConfiguracion}) {
    connect(b, &CommandButton::GotFocus, this, omitir);
    connect(b, &CommandButton::LostFocus, this, validar);
  }
  connect(cmdAceptar, &CommandButton::Click, this, &frmCarga_Animales::cmdAceptar_Click);
  connect(cmdBorrar, &CommandButton::Click, this, &frmCarga_Animales::cmdBorrar_Click);
  connect(cmdCerrar, &CommandButton::Click, this, &frmCarga_Animales::cmdCerrar_Click);
  connect(cmdConfiguracion, &CommandButton::Click, this, &frmCarga_Animales::cmdConfiguracion_Click);
  connect(Timer_Foco, &QTimer::timeout, this, &frmCarga_Animales::Timer_Foco_Timer);
  connect(qApp, &QApplication::focusChanged, this, &frmCarga_Animales::Focus_Changed);

  Conectar_Produccion();

  // Key preview: the window sees every key of its fields first.
  for (QWidget* w : Contenedor_General->findChildren<QWidget*>()) w->installEventFilter(this);
}

// ---- Keys.

bool frmCarga_Animales::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  auto* tecla = static_cast<QKeyEvent*>(event);
  // Escape acts as cmdBorrar, with the checks off while the clearing moves the focus. Returning
  // true keeps the key from QDialog, which would close the window on it.
  if (tecla->key() == Qt::Key_Escape) {
    Omitir_Validaciones = true;
    cmdBorrar_Click();
    Omitir_Validaciones = false;
    return true;
  }
  const bool enter = tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter;
  // RP and the birth date choose their own next box on Enter. A key that a widget does not accept
  // goes on to its parent, which can carry this filter too; the hasFocus test lets Enter move the
  // focus once rather than once per parent.
  if (enter && watched != RP && watched != Fecha_Nacimiento && qobject_cast<QWidget*>(watched)->hasFocus()) {
    QPointer<QObject> campo(watched);
    focusNextChild();
    if (!campo) return true;
    Tecla_Campo(watched, tecla);  // the field's own handling of Enter
    return true;
  }
  return Tecla_Campo(watched, tecla);
}

// Returns true when the key is used up and false to let the widget have it. The order of the tests
// matters: Tab first, then F8, which would otherwise be lost to the modifier test when pressed
// with Ctrl, then the grid, and last the keys that yield a character.
bool frmCarga_Animales::Tecla_Campo(QObject* campo, QKeyEvent* evento) {
  if (evento->key() == Qt::Key_Tab || evento->key() == Qt::Key_Backtab) return false;
  if (campo == RP && evento->key() == Qt::Key_F8) {  // with any of Shift, Ctrl and Alt
    Carga_Multiple();
    return true;
  }
  if (evento->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return false;
  if (Tecla_Grilla(campo, evento)) return true;
  if (campo == Origen) {
    if ((evento->key() == Qt::Key_Down && Origen->currentIndex() == Origen->count() - 1) ||
        (evento->key() == Qt::Key_Up && Origen->currentIndex() == 0))
      return true;
  }
  short ascii = controls::KeyAscii(*evento);
  if (ascii == 0) return false;
  if (campo == RP || campo == RP_Madre || campo == RP_Padre) {
    auto* caja = static_cast<QLineEdit*>(campo);
    if (ascii == kBackspace) return false;
    if (ascii == kEnter) {
      // Enter on RP goes to the input that leads, the age in mode "E" and the date otherwise. For
      // the parents' boxes eventFilter has already moved the focus, so the key just ends here.
      if (campo == RP) (Modo_Nacimiento == QStringLiteral("E") ? static_cast<QWidget*>(Edad_Anos) : Fecha_Nacimiento)->setFocus();
      return true;
    }
    qint16 clave = ascii;
    const bool vale = CL_Funciones::Tecla_RP(clave, caja->text(), static_cast<qint16>(caja->cursorPosition()));
    // The verdict was made against the text as it stands. With a selection the key is about to
    // replace part of that text, so a refusal does not hold then.
    if (!vale && !caja->hasSelectedText()) return true;
    if (clave != ascii) {
      // The key event still carries the typed character, so a replaced one is inserted by hand and
      // the event swallowed. Passing through unsigned char maps the code to the same Latin-1
      // character: 241 gives U+00F1.
      caja->insert(QString(QChar(static_cast<char16_t>(static_cast<unsigned char>(clave)))));
      return true;
    }
    return false;
  }
  if (campo == Nombre || campo == Origen) {
    QLineEdit* caja = campo == Nombre ? Nombre : Origen->lineEdit();
    if (!caja->hasSelectedText()) {
      const int posicion = caja->cursorPosition();
      const QString corregido = Funciones::Corregir_Mayusculas(caja->text(), ascii);
      if (corregido != caja->text()) {
        caja->setText(corregido);
        caja->setCursorPosition(posicion);
      }
    }
    if (campo == Origen && !Funciones::Tecla_Alfanumerica(ascii)) {
      Funciones::Senal_Error();
      return true;
    }
    return false;
  }
  if (campo == Edad_Anos) {
    Modo_Nacimiento = QStringLiteral("E");
    Fecha_Nacimiento->SetMark(QString());
    if (ascii == kBackspace || Es_Digito(ascii)) {
      Fecha_Nacimiento_Tecleada = true;
      return false;
    }
    Funciones::Senal_Error();
    return true;
  }
  if (campo == Edad_Meses) {
    Modo_Nacimiento = QStringLiteral("E");
    if (ascii != kBackspace) {
      const QString t = Edad_Meses->text();
      const QChar primero = t.isEmpty() ? QChar() : t[0];
      // Limits the months as they are typed: after a leading 1 the second digit may be 0 or 1, so
      // "1" then "2" is refused, and a leading 2 to 9 takes no second digit unless a selection is
      // being replaced. An empty box has a null first character, which is no digit, so its first
      // digit passes.
      const bool rechazo = (primero == QLatin1Char('1') && Edad_Meses->cursorPosition() == 1 && Es_Digito(ascii) &&
                            ascii > '1') ||
                           (primero.isDigit() && primero > QLatin1Char('1') && !Edad_Meses->hasSelectedText()) ||
                           !Es_Digito(ascii);
      if (rechazo) {
        Funciones::Senal_Error();
        return true;
      }
    }
    Fecha_Nacimiento_Tecleada = true;
    return false;
  }
  return false;
}

// ---- Focus arriving.

void frmCarga_Animales::Focus_Changed(QWidget* antes, QWidget* ahora) {
  if (!ahora || ahora->window() != this) return;
  if (ahora == RP && modificando_) {
    // The RP of an animal being modified stays fixed, so the focus bounces to the date. That
    // setFocus emits focusChanged again, but then with the date as ahora, so it ends there.
    Fecha_Nacimiento->setFocus();
    return;
  }
  if (ahora == RP || ahora == RP_Madre || ahora == RP_Padre) {
    auto* caja = static_cast<QLineEdit*>(ahora);
    // A refused box keeps the selection it was given, so that typing replaces the bad value; in
    // the others the caret goes to the end.
    if (Tag(caja) != QStringLiteral("1")) caja->setCursorPosition(caja->text().size());
  } else if (ahora == Fecha_Nacimiento) {
    Fecha_Nacimiento->PutCaretAfterDigits();
  } else if (ahora == Edad_Anos || ahora == Edad_Meses) {
    if (Fecha_Nacimiento->IsEmpty()) Modo_Nacimiento = QStringLiteral("E");
    auto* caja = static_cast<QLineEdit*>(ahora);
    caja->setCursorPosition(caja->text().size());
  } else if (ahora->parentWidget() == Contenedor_Produccion && qobject_cast<QLineEdit*>(ahora)) {
    Produccion_GotFocus(static_cast<QLineEdit*>(ahora));
  } else if (ahora == Origen) {
    ++Focos_Origen;
    if (!Origen->currentText().isEmpty()) Origen->lineEdit()->setCursorPosition(Origen->currentText().size());
    // The list drops down on the first arrival counted, and not when antes is null, as it is when
    // the focus comes from outside the application.
    if (Focos_Origen == 1 && antes) Funciones::Desplegar_Combo(Origen);
  }
}

// ---- Birth date and age.

void frmCarga_Animales::Fecha_Nacimiento_LostFocus() {
  if (Omitir_Validaciones) return;
  switch (Fecha_Nacimiento->CheckOnLeave()) {
    case controls::MaskedDateBox::Leave::Valid:
      if (*Fecha_Nacimiento->Date() > vb::Today() && isVisible()) {
        Fecha_Nacimiento->Refuse(QStringLiteral("La fecha de nacimiento no puede ser mayor a la fecha actual"));
        // No age goes with a refused date; one shown from an earlier input
        // would not be this date's.
        Edad_Anos->clear();
        Edad_Meses->clear();
        Fecha_Nacimiento->setFocus();
      }
      Calcular_Edad();
      break;
    case controls::MaskedDateBox::Leave::Empty: break;
    case controls::MaskedDateBox::Leave::Warned:
    case controls::MaskedDateBox::Leave::Emptied:
      if (isVisible()) Fecha_Nacimiento->setFocus();
      break;
  }
}

// Turns the age into a birth date when the age leads. Besides leaving the months, it runs on
// leaving the years for another box and from N_Partos_Change, which sets mode "E" first.
void frmCarga_Animales::Edad_Meses_LostFocus() {
  Edad_Meses->setText(QString::number(vb::ReadWholePart(Edad_Meses->text()).value));
  if (Modo_Nacimiento != QStringLiteral("E")) return;
  const int anos = vb::ReadWholePart(Edad_Anos->text()).value;
  const int meses = vb::ReadWholePart(Edad_Meses->text()).value;
  if (anos == 0 && meses == 0) {
    Calcular_Edad();
    return;
  }
  Fecha_Nacimiento->SetText(Funciones::Fecha_Corta(carga_animales::Fecha_Por_Edad(vb::Today(), anos, meses)));
  Fecha_Estimada_SiNo->setChecked(true);
}

// ---- Identification.

void frmCarga_Animales::Rechazar(QLineEdit* campo, const QString& mensaje) {
  setTag(campo, QStringLiteral("1"));
  check_->Refuse(campo, mensaje);
}

void frmCarga_Animales::RP_LostFocus() {
  if (modificando_ || Omitir_Validaciones) return;
  setTag(RP, QString());
  const QString texto = RP->text();
  if (texto.isEmpty()) {
    Rechazar(RP, QStringLiteral("Debe ingresar el RP"));
    return;
  }
  if (!CL_Funciones::RP_Valido(texto)) {
    Rechazar(RP, QStringLiteral("No ingresó un RP válido"));
    return;
  }
  if (!Rs_Animales.IsNothing()) {
    Rs_Animales.FindFirst(QStringLiteral("[RP] = ?"), {texto});
    if (!Rs_Animales.NoMatch()) Rechazar(RP, QStringLiteral("Ese animal ya está ingresado"));
  }
  RP->setText(RP->text().toUpper());
  // A repeated RP does not return early: the text is still put in capitals above. As setText drops
  // the selection, it is made again here for the refused value.
  if (Tag(RP) == QStringLiteral("1")) RP->selectAll();
}

void frmCarga_Animales::RP_Padres_LostFocus(QLineEdit* campo) {
  if (Omitir_Validaciones) return;
  const QString texto = campo->text().trimmed();
  if (!texto.isEmpty() && !CL_Funciones::RP_Valido(campo->text())) {
    Rechazar(campo, QStringLiteral("No ingresó un RP válido"));
    return;
  }
  campo->setText(campo->text().toUpper());
}

void frmCarga_Animales::Numero_Registro_LostFocus(QLineEdit* campo) {
  if (Omitir_Validaciones) return;
  setTag(campo, QString());
  if (campo->text().trimmed().isEmpty()) return;
  const bool hba = campo == HBA;
  const QString propio = modificando_ ? RP->text() : QString();
  std::optional<carga_animales::Tambo_Animal> otro;
  // A failed search starts over once; a second failure gives the check up.
  Funciones::Reintentos reintentos;
  bool hecho = false;
  for (int vez = 0; vez < 2 && !hecho && !reintentos.Cancelado(); ++vez)
    hecho = reintentos.Ejecutar([&] {
      otro = carga_animales::Buscar_Numero_Repetido(hba ? QStringLiteral("HBA_Animal") : QStringLiteral("RC"),
                                                    vb::ReadVal(campo->text()).value, propio);
    });
  // A search that failed twice or was cancelled lets the number through, just as one that found
  // nothing; a failure here does not hold the user in the box.
  if (!hecho || !otro) return;
  const QString texto =
      (hba ? QStringLiteral("Ya hay un animal con ese HBA en el ") : QStringLiteral("Ya hay un animal con ese RC en el ")) +
      MLenguaje::Tambo_Minuscula() + QStringLiteral(" ") + vb::Format(otro->N_Entidad, Formato_Entidad) +
      QStringLiteral(" - ") + vb::Format(otro->N_Productor, Formato_Productor) + QStringLiteral(" - ") +
      vb::Format(otro->N_Tambo, Formato_Tambo) +
      QStringLiteral(", lo cual significa que hubo un error ahora o cuando se ingresó el otro ¿Igual desea ingresarlo?");
  QPointer<QLineEdit> caja(campo);
  if (vb::MsgBox(texto, vb::vbYesNo | vb::vbExclamation | vb::vbDefaultButton1) == vb::vbYes || !caja) return;
  setTag(campo, QStringLiteral("1"));
  campo->setFocus();
  campo->selectAll();
}

// ---- Range entry.

void frmCarga_Animales::Carga_Multiple() {
  // Enters a run of animals that share one birth date: asks for the first and last RP, checks
  // both, and then sends the numbers one by one through cmdAceptar_Click as if they had been
  // typed. The date has to be there before the questions start.
  if (Fecha_Nacimiento->IsEmpty()) {
    Funciones::Senal_Error();
    Aviso(QStringLiteral("Debe ingresar la fecha de edad"));
    Edad_Anos->setFocus();
    return;
  }
  vb::MsgBox(QStringLiteral("Ha ingresado a la opción de carga múltiple"), vb::vbOKOnly | vb::vbInformation);
  const double propuesto = vb::ReadVal(RP->text()).value;
  const QString primero =
      vb::InputBox(QStringLiteral("Ingrese primer RP"), {}, propuesto > 0 ? vb::CStr(propuesto) : QString());
  if (!vb::IsNumeric(primero)) {
    Aviso(QStringLiteral("Debe ingresar un número"));
    return;
  }
  const QString ultimo = vb::InputBox(QStringLiteral("Ingrese último RP"));
  if (!vb::IsNumeric(ultimo)) {
    Aviso(QStringLiteral("Debe ingresar un número"));
    return;
  }
  // Both ends are RPs the RP box takes: whole numbers of as many digits as it holds.
  const qint32 mayor = static_cast<qint32>(std::pow(10.0, RP->maxLength())) - 1;
  const vb::NumberReading<double> leidoDesde = vb::ReadNumber(primero), leidoHasta = vb::ReadNumber(ultimo);
  // mayor comes from the length of the box: with room for 5 characters it is 10^5 - 1 = 99999. A
  // value of 12.5 fails the floor test and 0 the lower bound.
  const auto rp_valido = [mayor](const vb::NumberReading<double>& n) {
    return n.ok() && n.value == std::floor(n.value) && n.value >= 1 && n.value <= mayor;
  };
  if (!rp_valido(leidoDesde) || !rp_valido(leidoHasta)) {
    Aviso(QStringLiteral("Los RP del intervalo deben ser números enteros entre 1 y %1").arg(mayor));
    return;
  }
  const qint32 desde = static_cast<qint32>(leidoDesde.value);
  const qint32 hasta = static_cast<qint32>(leidoHasta.value);
  setCursor(Qt::WaitCursor);
  // Looked up for the whole range before the first save, so a clash stops the run with nothing
  // written.
  if (carga_animales::Hay_Animales_En_Intervalo(desde, hasta)) {
    unsetCursor();
    Aviso(QStringLiteral("Ya existen algunos animales en ese intervalo"));
    return;
  }
  const QString fecha = Fecha_Nacimiento->Text();
  Raza->setCurrentIndex(0);
  Categoria->setCurrentIndex(0);
  Seccion->setCurrentIndex(-1);
  cmdBorrar_Click();
  for (qint32 n = desde; n <= hasta; ++n) {
    RP->setText(QString::number(n));
    // The date and the estimated mark are set again on each turn, since cmdAceptar_Click may clear
    // the form once it has saved. With desde 101 and hasta 103 three numbers are entered; with
    // desde above hasta the loop does not run.
    Fecha_Nacimiento->SetText(fecha);
    Fecha_Estimada_SiNo->setChecked(true);
    cmdAceptar_Click();
  }
  unsetCursor();
}
