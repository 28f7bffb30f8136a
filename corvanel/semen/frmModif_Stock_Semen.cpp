/*
 * Builds a small fixed-size dialog for one bull in one tank, and reads and writes its data through
 * CL_Funciones. The constructor lays out the controls, wires the text clean-up and then loads the
 * bull and its stock by the two keys kept in termo_ and hba_. Aceptar hands the three texts over
 * as typed, and the answer decides whether the window closes or stays open on the stock box. The
 * window's height doubles as the record of whether the stock part is open, so the methods ask for
 * the height instead of a flag.
 */
#include "corvanel/semen/frmModif_Stock_Semen.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "common/controls/command_button.h"
#include "common/controls/medidas_twips.h"
#include "common/controls/stored_text.h"
#include "common/platform/dialogs.h"
#include "common/platform/units.h"
#include "common/util/globales.h"
#include "common/util/rutinas.h"
#include "common/util/textos.h"
#include "corvanel/semen/stock_semen.h"

namespace {
// In twips: at 96 dpi, 15 to a pixel, the short form is 187 pixels high and the long one about
// 219. The two must stay different once converted to pixels, because comparing heights is how the
// open stock part is recognised.
constexpr int kAlto_Corto = 2805;
constexpr int kAlto_Largo = 3290;
constexpr int kAncho = 4815;
}  // namespace

// N_Termo and HBA_Toro together find the stock record, both when it is read here and when Aceptar
// writes it back. A bull missing from the register does not stop the dialog: only its RP and name
// are replaced.
frmModif_Stock_Semen::frmModif_Stock_Semen(QWidget* parent, qint16 N_Termo, qint32 HBA_Toro)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      termo_(N_Termo),
      hba_(HBA_Toro) {
  setObjectName(QStringLiteral("frmModif_Stock_Semen"));
  setWindowTitle(QStringLiteral("Datos Toro en Stock"));
  setFixedSize(platform::TwipsToPixelsX(kAncho), platform::TwipsToPixelsY(kAlto_Corto));
  lblHBA = Medidas_Twips::Etiqueta(this, QStringLiteral("lblHBA"), QString(), 120, 120, 3000, 255);
  lblRP = Medidas_Twips::Etiqueta(this, QStringLiteral("lblRP"), QString(), 120, 420, 3000, 255);
  lblNombre = Medidas_Twips::Etiqueta(this, QStringLiteral("lblNombre"), QString(), 120, 720, 3000, 255);
  Medidas_Twips::Etiqueta(this, QStringLiteral("lblApodo"), QStringLiteral("Apodo:"), 120, 1140, 1100, 255);
  txtApodo = Medidas_Twips::Control<QLineEdit>(this, QStringLiteral("txtApodo"), 1260, 1110, 1900, 315);
  txtApodo->setMaxLength(15);
  Medidas_Twips::Etiqueta(this, QStringLiteral("lblAbreviatura"), QStringLiteral("Abreviatura:"), 120, 1560, 1100, 255);
  txtAbreviatura = Medidas_Twips::Control<QLineEdit>(this, QStringLiteral("txtAbreviatura"), 1260, 1530, 1300, 315);
  txtAbreviatura->setMaxLength(10);
  Medidas_Twips::Etiqueta(this, QStringLiteral("lblStock"), QStringLiteral("Stock:"), 120, 2460, 1100, 255);
  txtStock = Medidas_Twips::Control<QLineEdit>(this, QStringLiteral("txtStock"), 1260, 2430, 1300, 315);
  txtStock->setMaxLength(10);
  // The form starts short, so Tab and the mouse must not lead into the stock box until
  // Command1_Click opens that part.
  txtStock->setFocusPolicy(Qt::NoFocus);
  cmdAceptar = Medidas_Twips::Boton(this, QStringLiteral("cmdAceptar"), QStringLiteral("&Aceptar"), 3360, 120, 1215, 375);
  cmdCancelar = Medidas_Twips::Boton(this, QStringLiteral("cmdCancelar"), QStringLiteral("&Cancelar"), 3360, 600, 1215, 375);
  Command1 = Medidas_Twips::Boton(this, QStringLiteral("Command1"), QStringLiteral("&Stock"), 3360, 1080, 1215, 375);
  connect(cmdAceptar, &Corvanelo::CommandButton::Click, this, &frmModif_Stock_Semen::cmdAceptar_Click);
  connect(cmdCancelar, &Corvanelo::CommandButton::Click, this, &QDialog::reject);
  connect(Command1, &Corvanelo::CommandButton::Click, this, &frmModif_Stock_Semen::Command1_Click);

  // Names take letters and blanks; the nickname's words their capitals.
  const auto solo_letras = [](QLineEdit* caja) {
    // textEdited fires for the user's edits only, so the setText below does not call this handler
    // again. Typing "Toro 5" leaves "Toro " in the box.
    connect(caja, &QLineEdit::textEdited, caja, [caja](const QString& texto) {
      QString limpio;
      for (QChar c : texto)
        if (c.isLetter() || c == u' ') limpio += c;
      // Written back only when something was dropped, since setText also moves the cursor to the
      // end of the box.
      if (limpio != texto) caja->setText(limpio);
    });
  };
  solo_letras(txtApodo);
  solo_letras(txtAbreviatura);
  connect(txtApodo, &QLineEdit::editingFinished, this,
          [this] { txtApodo->setText(Funciones::Corregir_Mayusculas(txtApodo->text(), 32).trimmed()); });
  connect(txtAbreviatura, &QLineEdit::editingFinished, this, [this] {
    QString t = txtAbreviatura->text().trimmed();
    // The test for an empty text must come first, because t[0] needs a character. Only the first
    // letter changes: " abC " becomes "AbC".
    if (!t.isEmpty()) t[0] = t[0].toUpper();
    txtAbreviatura->setText(t);
  });

  lblHBA->setText((Usar_HBA ? QStringLiteral("HBA: ") : QStringLiteral("ID: ")) + QString::number(hba_));
  const CL_Funciones::Datos_Toro toro = CL_Funciones::Buscar_Toro(hba_);
  // Existe tells whether the register knows the bull; without it the RP line carries the notice
  // and the name stays blank, while the stock data below is still loaded.
  lblRP->setText(toro.Existe ? QStringLiteral("RP: ") + toro.RP : QStringLiteral("No figura en padrón"));
  lblNombre->setText(toro.Existe ? QStringLiteral("Nombre: ") + toro.Nombre : QString());
  const CL_Funciones::Datos_Stock stock = CL_Funciones::Leer_Datos_Stock(termo_, hba_);
  controls::SetStoredText(txtApodo, stock.Apodo);
  controls::SetStoredText(txtAbreviatura, stock.Abreviatura);
  controls::SetStoredText(txtStock, QString::number(stock.Cantidad));
  Rutinas::Centrar_Formulario(this);
}

// Toggles the stock part: a long form becomes short and any other height becomes long. The focus
// policy changes along with it, so the box can be reached just while the form is long.
void frmModif_Stock_Semen::Command1_Click() {
  const bool largo = height() == platform::TwipsToPixelsY(kAlto_Largo);
  setFixedSize(width(), platform::TwipsToPixelsY(largo ? kAlto_Corto : kAlto_Largo));
  txtStock->setFocusPolicy(largo ? Qt::NoFocus : Qt::StrongFocus);
}

void frmModif_Stock_Semen::cmdAceptar_Click() {
  // The stock goes over as text because the check for a number is made on the other side, which
  // answers No_Numerico. Only Guardado closes the dialog; after the other two answers the user's
  // texts stay in place to be corrected.
  switch (CL_Funciones::Modificar_Datos_Stock(termo_, hba_, txtApodo->text(), txtAbreviatura->text(), txtStock->text())) {
    case CL_Funciones::Cambio_Stock::Guardado: accept(); return;
    case CL_Funciones::Cambio_Stock::Aumento:
      vb::MsgBox(QString::fromUtf8(CL_Funciones::kMensaje_Aumento), vb::vbExclamation | vb::vbOKOnly);
      break;
    case CL_Funciones::Cambio_Stock::No_Numerico:
      vb::MsgBox(QString::fromUtf8(CL_Funciones::kMensaje_No_Numerico), vb::vbExclamation | vb::vbOKOnly);
      break;
  }
  // Command1_Click toggles, so it is called only when the part is closed; calling it on a long
  // form would shut the very box the user has to correct.
  if (height() != platform::TwipsToPixelsY(kAlto_Largo)) Command1_Click();
  txtStock->setFocus();
  txtStock->selectAll();
}

// Enter walks from control to control like Tab. It is not passed on to QDialog, which would press
// the default button.
void frmModif_Stock_Semen::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    focusNextChild();
    return;
  }
  QDialog::keyPressEvent(event);
}
