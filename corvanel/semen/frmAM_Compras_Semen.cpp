#include "corvanel/semen/frmAM_Compras_Semen.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <algorithm>

#include "common/controls/clipped_texts.h"
#include "common/controls/combo_popup.h"
#include "common/controls/command_button.h"
#include "common/controls/control_support.h"
#include "common/controls/drop_down_typing.h"
#include "common/controls/focus_check.h"
#include "common/controls/masked_date_box.h"
#include "common/controls/medidas_twips.h"
#include "common/platform/dialogs.h"
#include "common/platform/units.h"
#include "common/platform/vb_error.h"
#include "common/util/globales.h"
#include "common/util/key_filters.h"
#include "common/util/textos.h"
#include "common/util/rutinas.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/fila_mostrada.h"
#include "corvanel/base/informar_error.h"
#include "corvanel/semen/frmSeleccionar_Toro.h"
#include "corvanel/semen/termos_productor.h"

namespace {
constexpr int kAlto_Fila = 360;
}  // namespace

frmAM_Compras_Semen::frmAM_Compras_Semen(QWidget* parent, qint16 N_Termo,
                                         std::optional<std::pair<QString, QString>> factura)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      termo_(N_Termo) {
  setObjectName(QStringLiteral("frmAM_Compras_Semen"));
  setWindowTitle(QStringLiteral("CARGA DE COMPRA DE SEMEN"));
  setFixedSize(platform::TwipsToPixelsX(5400), platform::TwipsToPixelsY(6300));
  chequeo_ = new controls::FocusCheck(this);

  lblTermo = Medidas_Twips::Etiqueta(this, QStringLiteral("lblTermo"), QString(), 120, 120, 5160, 255);
  QFont subrayada = lblTermo->font();
  subrayada.setUnderline(true);
  lblTermo->setFont(subrayada);
  lblTermo->setStyleSheet(QStringLiteral("color: #0000FF;"));
  QLabel* lblNumero =
      Medidas_Twips::Etiqueta(this, QStringLiteral("lblNumero"), QStringLiteral("&Número Factura:"), 120, 540, 2000, 255);
  txtNumero_Factura = Medidas_Twips::Control<QLineEdit>(this, QStringLiteral("txtNumero_Factura"), 2160, 510, 1500, 315);
  lblNumero->setBuddy(txtNumero_Factura);
  txtNumero_Factura->setMaxLength(12);
  QLabel* lblFecha = Medidas_Twips::Etiqueta(this, QStringLiteral("lblFecha"), QStringLiteral("&Fecha:"), 120, 960, 2000, 255);
  Fecha_Factura = Medidas_Twips::Control<controls::MaskedDateBox>(this, QStringLiteral("Fecha_Factura"), 2160, 930, 1000, 315);
  lblFecha->setBuddy(Fecha_Factura);
  QLabel* lblCentro =
      Medidas_Twips::Etiqueta(this, QStringLiteral("lblCentro"), QStringLiteral("Centro &Inseminación:"), 120, 1380, 2000, 255);
  Centro_Inseminacion = Medidas_Twips::Control<QComboBox>(this, QStringLiteral("Centro_Inseminacion"), 2160, 1350, 3000, 315);
  lblCentro->setBuddy(Centro_Inseminacion);
  Centro_Inseminacion->setEditable(true);
  Centro_Inseminacion->lineEdit()->setMaxLength(35);
  Centro_Inseminacion->setInsertPolicy(QComboBox::NoInsert);
  // What is typed stays as typed (through its key rules): no name of the
  // list is filled in.
  Centro_Inseminacion->setCompleter(nullptr);
  // Typed into with its list down too; its list shows long names whole,
  // wider than the box.
  new controls::DropDownTyping(Centro_Inseminacion);
  controls::WidenDropDownToItems(*Centro_Inseminacion);
  CL_Rutinas::Abrir_Centros_Inseminacion();
  // Freshly opened: on its first row, or at its end when there is none.
  for (; !Rs_Centros_Inseminacion.Eof(); Rs_Centros_Inseminacion.MoveNext())
    Centro_Inseminacion->addItem(Rs_Centros_Inseminacion.TextValue(0));
  Centro_Inseminacion->setCurrentIndex(-1);

  Medidas_Twips::Etiqueta(this, QStringLiteral("lblCantidad"), QStringLiteral("Cantidad"), 420, 1860, 850, 255);
  Medidas_Twips::Etiqueta(this, QStringLiteral("lblHBA"), Usar_HBA ? QStringLiteral("HBA") : QStringLiteral("ID. Toro"),
                          1320, 1860, 900, 255);
  auto* fraItems = Medidas_Twips::Control<QScrollArea>(this, QStringLiteral("fraItems"), 120, 2160, 3600, 3225);
  fraItems->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  fraItems->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Only a viewport of the rows: Tab goes from Aceptar to Cancelar.
  fraItems->setFocusPolicy(Qt::NoFocus);
  fraItems->verticalScrollBar()->setObjectName(QStringLiteral("Scroll_Items"));
  contenedor_ = new QWidget;
  contenedor_->setObjectName(QStringLiteral("Contenedor_Items"));
  fraItems->setWidget(contenedor_);
  fraItems_ = fraItems;
  cmdAceptar = Medidas_Twips::Boton(this, QStringLiteral("cmdAceptar"), QStringLiteral("&Aceptar"), 3960, 2160, 1215, 375);
  cmdCancelar = Medidas_Twips::Boton(this, QStringLiteral("cmdCancelar"), QStringLiteral("&Cancelar"), 3960, 2640, 1215, 375);
  Agregar_Item(0);
  Agregar_Item(1);
  chequeo_->AddCancelButton(cmdCancelar);
  connect(cmdCancelar, &Corvanelo::CommandButton::GotFocus, this, [this] { chequeo_->SetCancelando(true); });
  connect(cmdCancelar, &Corvanelo::CommandButton::LostFocus, this, [this] { chequeo_->SetCancelando(false); });
  // The number: digits only, written with 8 digits at least when left.
  chequeo_->AddNumericField(txtNumero_Factura, [](const QString&) { return QString(); }, QChar(), 12);
  chequeo_->Watch(txtNumero_Factura);
  chequeo_->Watch(Fecha_Factura);
  chequeo_->Watch(Centro_Inseminacion);
  Centro_Inseminacion->lineEdit()->installEventFilter(this);
  for (QWidget* w : std::initializer_list<QWidget*>{txtNumero_Factura, Fecha_Factura, Centro_Inseminacion})
    w->installEventFilter(this);
  connect(chequeo_, &controls::FocusCheck::LostFocus, this, [this](QWidget* campo) {
    if (campo == txtNumero_Factura) txtNumero_Factura_LostFocus();
    if (campo == Fecha_Factura) Fecha_Factura_LostFocus();
    if (campo == Centro_Inseminacion) Centro_Inseminacion_LostFocus();
    bool hba = false;
    const int fila = Fila_De(campo, &hba);
    if (hba && txtHBA[fila]->text().isEmpty() && !chequeo_->Cancelando()) Revisar_HBA(fila);
  });
  // Reached by Tab or Shift+Tab too, the centre box leaves its caret at the
  // end of its text, nothing selected (after the box's own handling).
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* ahora) {
    if (ahora != Centro_Inseminacion && ahora != Centro_Inseminacion->lineEdit()) return;
    Centro_Inseminacion->lineEdit()->deselect();
    Centro_Inseminacion->lineEdit()->end(false);
  });
  connect(cmdAceptar, &Corvanelo::CommandButton::Click, this, &frmAM_Compras_Semen::cmdAceptar_Click);
  // F7 from any control of the window.
  auto* f7 = new QShortcut(QKeySequence(Qt::Key_F7), this);
  f7->setContext(Qt::WindowShortcut);
  connect(f7, &QShortcut::activated, this, &frmAM_Compras_Semen::Tecla_F7);
  connect(cmdCancelar, &Corvanelo::CommandButton::Click, this, &QDialog::reject);

  lblTermo->setText(QStringLiteral("Termo: '") + [this] {
    for (const Registro::Entrada_Nombre& t : Termos_Productor::Entradas())
      if (t.Numero == termo_) return t.Nombre;
    return QString();
  }() + QStringLiteral("' del productor ") + Termos_Productor::Nombre_Productor());
  nueva_ = !factura;
  if (factura) Cargar_Factura(factura->first, factura->second);
  controls::FitClippedTexts(*this);  // long names of the tank and producer show whole
  Rutinas::Centrar_Formulario(this);
}

// The focus that leaves the window as it goes no longer reaches its handler
// on the application, which would run on a half-destroyed window.
frmAM_Compras_Semen::~frmAM_Compras_Semen() { disconnect(qApp, &QApplication::focusChanged, this, nullptr); }

bool frmAM_Compras_Semen::Agregar_Item(int n) {
  if (n >= kItems || n != static_cast<int>(txtCantidad.size())) return false;
  const int arriba = 60 + kAlto_Fila * n;
  auto* item = Medidas_Twips::Etiqueta(contenedor_, QStringLiteral("lblItem_%1").arg(n), QString::number(n + 1), 0,
                                       arriba + 30, 300, 255);
  item->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  QLineEdit* cantidad =
      Medidas_Twips::Control<QLineEdit>(contenedor_, QStringLiteral("txtCantidad_%1").arg(n), 420, arriba, 600, 315);
  cantidad->setAlignment(Qt::AlignCenter);
  QLineEdit* hba = Medidas_Twips::Control<QLineEdit>(contenedor_, QStringLiteral("txtHBA_%1").arg(n), 1080, arriba, 960, 315);
  // Digits only: a quantity of straws and a herd-book number.
  chequeo_->AddNumericField(cantidad, [](const QString&) { return QString(); }, QChar(), 3);
  chequeo_->AddNumericField(hba, [this, n](const QString&) { return Revisar_HBA(n); }, QChar(), 6);
  // Left empty it passes too, which ends a check of its row under way.
  chequeo_->Watch(hba);
  auto* boton = Medidas_Twips::Boton(contenedor_, QStringLiteral("cmdSeleccionar_Toro_%1").arg(n), QStringLiteral("..."),
                                     2100, arriba, 400, 315);
  boton->setToolTipText(QStringLiteral("Editar inseminadores"));
  // Out of the tab order: Tab and Enter go from a row's bull to the next
  // row's quantity. A click still gives it the focus.
  boton->setFocusPolicy(Qt::ClickFocus);
  connect(boton, &Corvanelo::CommandButton::Click, this, [this, n] { Elegir_Toro(n); });
  // Leaving the row's bull box for its own button checks nothing.
  connect(boton, &Corvanelo::CommandButton::MouseDown, this, [this, n] { foco_boton_toro_[n] = true; });
  connect(boton, &Corvanelo::CommandButton::GotFocus, this, [this, n] { foco_boton_toro_[n] = true; });
  connect(boton, &Corvanelo::CommandButton::LostFocus, this, [this, n] { foco_boton_toro_[n] = false; });
  // The window sees their keys and their focus first.
  cantidad->installEventFilter(this);
  hba->installEventFilter(this);
  // Quantity, bull, the next row's quantity …, then Aceptar.
  QWidget::setTabOrder(n == 0 ? static_cast<QWidget*>(Centro_Inseminacion) : txtHBA.back(), cantidad);
  QWidget::setTabOrder(cantidad, hba);
  QWidget::setTabOrder(hba, cmdAceptar);
  txtCantidad.push_back(cantidad);
  txtHBA.push_back(hba);
  cmdSeleccionar_Toro.push_back(boton);
  contenedor_->setFixedSize(platform::TwipsToPixelsX(3300), platform::TwipsToPixelsY(120 + kAlto_Fila * (n + 1)));
  for (QWidget* w : std::initializer_list<QWidget*>{item, cantidad, hba, boton}) w->show();
  return true;
}

QScrollBar* frmAM_Compras_Semen::Scroll_Items() const { return fraItems_->verticalScrollBar(); }

void frmAM_Compras_Semen::Fila_Enfocada(int fila, bool hba) {
  if (fila == static_cast<int>(txtCantidad.size()) - 1 && Agregar_Item(fila + 1)) {
    QWidget* caja = hba ? txtHBA[fila] : txtCantidad[fila];
    if (!caja->hasFocus()) caja->setFocus();
  }
  if (txtCantidad.size() > 8) fraItems_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The row in sight, a little room below it and above it; the bar's
  // range as the rows loaded now give it.
  QScrollBar* barra = Scroll_Items();
  const int alto = fraItems_->viewport()->height();
  barra->setRange(0, std::max(0, contenedor_->height() - alto));
  const QWidget* caja = hba ? txtHBA[fila] : txtCantidad[fila];
  const int abajo = caja->y() + caja->height() + platform::TwipsToPixelsY(60);
  const int arriba = caja->y() - platform::TwipsToPixelsY(60);
  if (abajo > barra->value() + alto) barra->setValue(abajo - alto);
  if (arriba < barra->value()) barra->setValue(std::max(0, arriba));
}

void frmAM_Compras_Semen::Cargar_Factura(const QString& numero, const QString& centro) {
  dao::Recordset rs = Compras_Semen::Abrir_Factura(termo_, numero, centro);
  anterior_ = Compras_Semen::Factura_Anterior{numero, centro, {}, {}};
  txtNumero_Factura->setText(numero);
  Centro_Inseminacion->setEditText(centro);
  Fecha_Factura->Clear();
  for (size_t n = 0; n < txtCantidad.size(); ++n) {
    txtHBA[n]->clear();
    txtCantidad[n]->clear();
  }
  // Every row is kept as read for the check at saving; the first rows show.
  int items = 0;
  for (; !rs.Eof() && items < kItems; rs.MoveNext(), ++items) {
    if (items == 0 && !rs.IsNullValue(0))
      Fecha_Factura->SetText(rs.DateValue(0).toQDate().toString(QStringLiteral("dd/MM/yy")));
    anterior_->Filas.push_back({rs.IntValue(1), rs.IntValue(2)});
    Agregar_Item(items);
    txtHBA[items]->setText(QString::number(rs.IntValue(1)));
    txtCantidad[items]->setText(QString::number(rs.IntValue(2)));
  }
  if (items > 0) rs.MoveFirst();
  anterior_->Leidas = Compras_Semen::Leer_Factura(rs);
  // An empty row follows the last item.
  Agregar_Item(items);
}

void frmAM_Compras_Semen::txtNumero_Factura_LostFocus() {
  txtNumero_Factura->setText(Compras_Semen::Formato_Numero(txtNumero_Factura->text()));
}

void frmAM_Compras_Semen::Fecha_Factura_LostFocus() {
  if (chequeo_->Cancelando()) return;
  switch (Fecha_Factura->CheckOnLeave()) {
    case controls::MaskedDateBox::Leave::Empty: return;
    // A date refused, or cleared after its second refusal: the box keeps
    // the focus, so nothing typed next lands in another box.
    case controls::MaskedDateBox::Leave::Warned:
    case controls::MaskedDateBox::Leave::Emptied:
      if (isVisible()) Fecha_Factura->setFocus();
      return;
    case controls::MaskedDateBox::Leave::Valid: break;
  }
  const QString mensaje = Compras_Semen::Revisar_Fecha(*Fecha_Factura->Date());
  if (mensaje.isEmpty()) return;
  vb::MsgBox(mensaje, vb::vbExclamation);
  Fecha_Factura->setFocus();
}

void frmAM_Compras_Semen::Centro_Inseminacion_LostFocus() {
  Centro_Inseminacion->setEditText(Centro_Inseminacion->currentText().trimmed());
}

// The check of row `fila`'s bull box when it is left. Once a row's check
// has refused its text, the other rows check nothing until it passes; the
// check waits while the row's own button has the focus.
QString frmAM_Compras_Semen::Revisar_HBA(int fila) {
  if (fila_validando_hba_ < kItems && fila_validando_hba_ != fila) return {};
  fila_validando_hba_ = fila;
  if (foco_boton_toro_[fila]) return {};
  QString mensaje = Compras_Semen::Revisar_HBA(Factura_Ingresada().Items, fila);
  if (mensaje.isEmpty()) fila_validando_hba_ = kNinguna;
  return mensaje;
}

Compras_Semen::Factura frmAM_Compras_Semen::Factura_Ingresada() const {
  Compras_Semen::Factura f;
  f.Numero = txtNumero_Factura->text();
  f.Fecha = Fecha_Factura->Date();
  f.Centro = Centro_Inseminacion->currentText();
  for (size_t n = 0; n < txtCantidad.size(); ++n) f.Items.push_back({txtCantidad[n]->text(), txtHBA[n]->text()});
  return f;
}

void frmAM_Compras_Semen::cmdAceptar_Click() {
  // The boxes as leaving them leaves them, whatever way the focus took.
  txtNumero_Factura_LostFocus();
  Centro_Inseminacion_LostFocus();
  const Compras_Semen::Factura factura = Factura_Ingresada();
  const Compras_Semen::Factura_Anterior* anterior = anterior_ ? &*anterior_ : nullptr;
  try {
    if (const auto rechazo = Compras_Semen::Verificar(factura, termo_, anterior)) {
      vb::MsgBox(rechazo->Mensaje, rechazo->Con_Icono ? vb::vbExclamation | vb::vbOKOnly : vb::vbOKOnly);
      QWidget* foco = nullptr;
      switch (rechazo->Foco) {
        case Compras_Semen::Campo::Fecha: foco = Fecha_Factura; break;
        case Compras_Semen::Campo::Numero:
          foco = txtNumero_Factura;
          txtNumero_Factura->selectAll();
          break;
        case Compras_Semen::Campo::Centro: foco = Centro_Inseminacion; break;
        case Compras_Semen::Campo::Cantidad: foco = txtCantidad[rechazo->Fila]; break;
        case Compras_Semen::Campo::HBA: foco = txtHBA[rechazo->Fila]; break;
      }
      foco->setFocus();
      return;
    }
    Compras_Semen::Guardar(factura, termo_, anterior);
  } catch (const vb::RuntimeError& e) {
    Funciones::Informar_Error(e);
    // Another user changed the invoice meanwhile: it is shown as stored now.
    if (e.Number() == vb::err::DataChanged && anterior_) {
      try {
        Cargar_Factura(anterior_->Numero, anterior_->Centro);
      } catch (const vb::RuntimeError& otro) {
        Funciones::Informar_Error(otro);
      }
    }
    return;
  }
  accept();
}

void frmAM_Compras_Semen::Elegir_Toro(int fila) {
  chequeo_->SetCancelando(true);
  {
    // A picker of its own for each pick: it opens on the register, with
    // nothing of an earlier pick (its place, its search) kept.
    frmSeleccionar_Toro picker(this);
    picker.Termo_Trabajo = termo_;
    picker.Buscar_En_Padrón = true;
    picker.HBA_Búsqueda = txtHBA[fila]->text();
    picker.Mostrar();
    if (!picker.Toro_Seleccionado.isEmpty()) txtHBA[fila]->setText(picker.Toro_Seleccionado);
  }
  chequeo_->SetCancelando(false);
  // Back in the window the picker came from.
  activateWindow();
  txtHBA[fila]->setFocus();  // getting the focus brings a row into sight
}

int frmAM_Compras_Semen::Fila_De(const QObject* caja, bool* hba) const {
  for (int n = 0; n < static_cast<int>(txtCantidad.size()); ++n) {
    if (caja == txtCantidad[n] || caja == txtHBA[n]) {
      if (hba) *hba = caja == txtHBA[n];
      return n;
    }
  }
  return -1;
}

// The window's own keys, seen before its boxes: Enter moves on as Tab does
// (a button takes it as its own), Up and Down move within a column of the
// items. True when the key was taken. F7 is the window's shortcut.
bool frmAM_Compras_Semen::Tecla_Ventana(QObject* objeto, const QKeyEvent& tecla) {
  const Qt::KeyboardModifiers modificadores = tecla.modifiers() & ~Qt::KeypadModifier;
  if (modificadores != Qt::NoModifier) return false;
  bool hba = false;
  const int fila = Fila_De(objeto, &hba);
  switch (tecla.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      focusNextChild();
      return true;
    case Qt::Key_Up:
    case Qt::Key_Down: {
      const bool arriba = tecla.key() == Qt::Key_Up;
      if (objeto == Centro_Inseminacion) {
        // Past the first or the last name of the list, nothing.
        const int i = Centro_Inseminacion->currentIndex();
        return arriba ? i == 0 : i >= 0 && i == Centro_Inseminacion->count() - 1;
      }
      if (fila < 0) return false;
      const int otra = fila + (arriba ? -1 : 1);
      // The row below is loaded: the focus on a last row adds the next.
      if (otra >= 0 && otra < static_cast<int>(txtCantidad.size())) (hba ? txtHBA[otra] : txtCantidad[otra])->setFocus();
      return true;
    }
    default: return false;
  }
}

void frmAM_Compras_Semen::Tecla_F7() {
  if (const int fila = Fila_De(focusWidget()); fila >= 0) {
    Elegir_Toro(fila);
    return;
  }
  // Elsewhere: the first item without a bull, adding rows as the search
  // reaches them; none when all 20 have one.
  for (int n = 0; n < kItems; ++n) {
    if (n == static_cast<int>(txtHBA.size()) && !Agregar_Item(n)) return;
    if (txtHBA[n]->text().isEmpty()) {
      Elegir_Toro(n);
      return;
    }
  }
}

bool frmAM_Compras_Semen::eventFilter(QObject* objeto, QEvent* evento) {
  // The centre box hands its keys to its line itself, without filters: its
  // keys are seen on the box, or on the line when sent to it directly.
  const bool centro = objeto == Centro_Inseminacion || objeto == Centro_Inseminacion->lineEdit();
  if (evento->type() == QEvent::KeyPress) {
    const auto* tecla = static_cast<QKeyEvent*>(evento);
    if (Tecla_Ventana(centro ? Centro_Inseminacion : objeto, *tecla)) return true;
    if (centro) return Centro_Inseminacion_KeyPress(static_cast<QKeyEvent*>(evento));
  } else if (evento->type() == QEvent::FocusIn) {
    bool hba = false;
    if (const int fila = Fila_De(objeto, &hba); fila >= 0) {
      Fila_Enfocada(fila, hba);
    } else if (objeto == Fecha_Factura) {
      Fecha_Factura->PutCaretAfterDigits();
    } else if (centro && nueva_ && !centro_desplegado_) {
      // A new invoice: the centre's list drops down the first time the box
      // keeps the focus (not when the date's check takes it back at once).
      QTimer::singleShot(0, Centro_Inseminacion, [this] {
        // Not behind a message of the box left (its check refusing takes the
        // focus back once the message closes).
        const QWidget* modal = QApplication::activeModalWidget();
        if (centro_desplegado_ || !Centro_Inseminacion->hasFocus() || (modal && modal != this)) return;
        centro_desplegado_ = true;
        Funciones::Desplegar_Combo(Centro_Inseminacion);
      });
    }
  }
  return QDialog::eventFilter(objeto, evento);
}

// The centre's name: letters, digits and blanks, its capitals corrected as
// it is typed. True when the key is dropped.
bool frmAM_Compras_Semen::Centro_Inseminacion_KeyPress(QKeyEvent* tecla) {
  if (tecla->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return false;
  const int ascii = controls::KeyAscii(*tecla);
  if (ascii == 0 || ascii == 13 || ascii == 9) return false;
  QLineEdit* linea = Centro_Inseminacion->lineEdit();
  if (!linea->hasSelectedText()) {
    const int caret = linea->cursorPosition();
    linea->setText(Funciones::Corregir_Mayusculas(linea->text(), static_cast<qint16>(ascii)));
    linea->setCursorPosition(caret);
  }
  if (Funciones::Tecla_Alfanumerica(ascii)) return false;
  Funciones::Senal_Error();
  return true;
}
