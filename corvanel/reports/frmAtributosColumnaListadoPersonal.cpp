/*
 * Builds and runs a small modal-style window that edits uFuente, the font, text colour and
 * background colour of a column. Showing the window paints uFuente into two sample labels, and the
 * pickers, opened from the buttons or the labels, write accepted choices straight back into it.
 * Both pickers share one dialog control, dlg1, so each loads its own settings before showing it.
 * Since uFuente changes before Aceptar is pressed, uAceptado is what tells the opener whether to
 * keep the result.
 */
#include "corvanel/reports/frmAtributosColumnaListadoPersonal.h"

#include <QEvent>
#include <QLabel>

#include "common/controls/common_dialog_control.h"
#include "common/controls/control_support.h"
#include "common/controls/medidas_twips.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_values.h"
#include "common/util/rutinas.h"
#include "corvanel/reports/listados_personales.h"

using namespace Medidas_Twips;

namespace {

// A label does not fill its own background by default, so autofill is switched on before the
// palette colour can show. The stored number goes through Color_Pintado to become a colour that
// can be painted.
void Pintar_Fondo(QLabel* l, qint32 color) {
  l->setAutoFillBackground(true);
  QPalette p = l->palette();
  p.setColor(QPalette::Window, Listados_Personales::Color_Pintado(color));
  l->setPalette(p);
}

}  // namespace

frmAtributosColumnaListadoPersonal::frmAtributosColumnaListadoPersonal(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmAtributosColumnaListadoPersonal"));
  setWindowTitle(QStringLiteral("Atributos de la columna"));
  Tamano(this, 6000, 2925);
  Etiqueta(this, QStringLiteral("Label1"), QStringLiteral("Nombre del campo:"), 120, 180, 2300, 255);
  lblNombreCampo2 = Etiqueta(this, QStringLiteral("lblNombreCampo2"), {}, 2460, 180, 3400, 255);
  Etiqueta(this, QStringLiteral("Label2"), QStringLiteral("Etiqueta de la columna:"), 120, 540, 2300, 255);
  lblEtiquetaColumna2 = Etiqueta(this, QStringLiteral("lblEtiquetaColumna2"), {}, 2460, 540, 3400, 255);
  for (QLabel* l : {lblNombreCampo2, lblEtiquetaColumna2}) {
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
  }
  Etiqueta(this, QStringLiteral("Label3"), QStringLiteral("Fuente:"), 120, 1020, 2300, 255);
  // The sample boxes end at 2460 + 2940 = 5400 and their buttons start at 5460, so widening a box
  // means moving its button as well.
  lblNombreFuente = Etiqueta(this, QStringLiteral("lblNombreFuente"), {}, 2460, 960, 2940, 330);
  lblNombreFuente->setFrameShape(QFrame::Box);
  // The font sample keeps this white; MostrarFuente repaints only the background colour sample.
  Pintar_Fondo(lblNombreFuente, static_cast<qint32>(controls::Rgb(255, 255, 255)));
  cmdSeleccionarFuente = Boton(this, QStringLiteral("cmdSeleccionarFuente"), QStringLiteral("..."), 5460, 960, 375, 330);
  cmdSeleccionarFuente->setToolTipText(QStringLiteral("Seleccionar fuente"));
  Etiqueta(this, QStringLiteral("Label4"), QStringLiteral("Color de fondo:"), 120, 1500, 2300, 255);
  lblColorFondo = Etiqueta(this, QStringLiteral("lblColorFondo"), {}, 2460, 1440, 2940, 330);
  lblColorFondo->setFrameShape(QFrame::Box);
  Pintar_Fondo(lblColorFondo, static_cast<qint32>(controls::Rgb(255, 255, 255)));
  cmdSeleccionarColorFondo =
      Boton(this, QStringLiteral("cmdSeleccionarColorFondo"), QStringLiteral("..."), 5460, 1440, 375, 330);
  cmdSeleccionarColorFondo->setToolTipText(QStringLiteral("Seleccionar color"));
  cmdAceptar = Boton(this, QStringLiteral("cmdAceptar"), QStringLiteral("&Aceptar"), 3240, 2040, 1215, 375);
  cmdCancelar = Boton(this, QStringLiteral("cmdCancelar"), QStringLiteral("&Cancelar"), 4620, 2040, 1215, 375);
  cmdCancelar->setCancel(true);
  dlg1 = new Corvanelo::CommonDialogEx(this);
  dlg1->setObjectName(QStringLiteral("dlg1"));
  dlg1->hide();
  // QLabel has no click signal, so mouse events on the two samples are caught in eventFilter.
  lblNombreFuente->installEventFilter(this);
  lblColorFondo->installEventFilter(this);
  connect(cmdSeleccionarFuente, &Corvanelo::CommandButton::Click, this,
          &frmAtributosColumnaListadoPersonal::cmdSeleccionarFuente_Click);
  connect(cmdSeleccionarColorFondo, &Corvanelo::CommandButton::Click, this,
          &frmAtributosColumnaListadoPersonal::cmdSeleccionarColorFondo_Click);
  connect(cmdAceptar, &Corvanelo::CommandButton::Click, this, &frmAtributosColumnaListadoPersonal::cmdAceptar_Click);
  connect(cmdCancelar, &Corvanelo::CommandButton::Click, this, &frmAtributosColumnaListadoPersonal::cmdCancelar_Click);
  Rutinas::Centrar_Formulario(this);
}

// The opener fills uFuente after construction, so the samples are refreshed at each show rather
// than in the constructor.
void frmAtributosColumnaListadoPersonal::showEvent(QShowEvent* event) {
  MostrarFuente();
  QDialog::showEvent(event);
}

// The font sample opens its picker on a button release or a double click, the colour sample on a
// double click only. Returning true ends the handling of that event; the rest goes on to QDialog.
bool frmAtributosColumnaListadoPersonal::eventFilter(QObject* objeto, QEvent* evento) {
  const bool doble = evento->type() == QEvent::MouseButtonDblClick;
  if (objeto == lblNombreFuente && (doble || evento->type() == QEvent::MouseButtonRelease)) {
    cmdSeleccionarFuente_Click();
    return true;
  }
  if (objeto == lblColorFondo && doble) {
    cmdSeleccionarColorFondo_Click();
    return true;
  }
  return QDialog::eventFilter(objeto, evento);
}

void frmAtributosColumnaListadoPersonal::MostrarFuente() {
  Pintar_Fondo(lblColorFondo, uFuente.ColorFondo);
  // Keeps the unconverted number beside the painted colour, because the colour picker starts from
  // this property and not from the palette.
  lblColorFondo->setProperty("Color", uFuente.ColorFondo);
  lblNombreFuente->setText(Listados_Personales::Texto_Fuente(uFuente.Nombre_Fuente, uFuente.Tamaño, uFuente.Negrita,
                                                              uFuente.Cursiva, uFuente.Subrayado, uFuente.Tachado));
}

void frmAtributosColumnaListadoPersonal::cmdSeleccionarColorFondo_Click() {
  // Flags and colour are set on each call, since the font picker leaves its own flags and the text
  // colour in the shared dlg1.
  dlg1->setFlags(1);
  dlg1->setColor(lblColorFondo->property("Color").toInt());
  // A cancel here is read from Cancelled, whatever CancelError the font
  // dialog left set.
  try {
    dlg1->ShowColor();
  } catch (const vb::RuntimeError&) {
  }
  if (dlg1->Cancelled()) return;
  // The property, uFuente and the painted sample must change together; otherwise the next pick
  // would start from an old colour.
  lblColorFondo->setProperty("Color", dlg1->Color());
  uFuente.ColorFondo = dlg1->Color();
  Pintar_Fondo(lblColorFondo, uFuente.ColorFondo);
}

void frmAtributosColumnaListadoPersonal::cmdSeleccionarFuente_Click() {
  // Makes a cancel arrive as the CancelPressed error, caught below. The setting stays on in dlg1
  // afterwards.
  dlg1->setCancelError(true);
  dlg1->setFlags(65795);
  dlg1->setFontBold(uFuente.Negrita);
  dlg1->setFontItalic(uFuente.Cursiva);
  dlg1->setFontUnderline(uFuente.Subrayado);
  dlg1->setFontName(uFuente.Nombre_Fuente);
  dlg1->setFontSize(uFuente.Tamaño);
  dlg1->setFontStrikethru(uFuente.Tachado);
  // In this picker the dialog's colour is the text colour, uFuente.Color, and not ColorFondo.
  dlg1->setColor(uFuente.Color);
  try {
    dlg1->ShowFont();
  } catch (const vb::RuntimeError& e) {
    if (e.Number() == vb::err::CancelPressed) return;
  }
  if (dlg1->Cancelled()) return;
  // Copied back only once a cancel is ruled out, so a cancelled pick leaves every part of uFuente
  // as it was.
  uFuente.Negrita = dlg1->FontBold();
  uFuente.Cursiva = dlg1->FontItalic();
  uFuente.Subrayado = dlg1->FontUnderline();
  uFuente.Nombre_Fuente = dlg1->FontName();
  // The size is kept as a whole number: 8.25 from the dialog becomes 8.
  uFuente.Tamaño = vb::CInt(static_cast<double>(dlg1->FontSize()));
  uFuente.Tachado = dlg1->FontStrikethru();
  uFuente.Color = dlg1->Color();
  MostrarFuente();
}

void frmAtributosColumnaListadoPersonal::cmdAceptar_Click() {
  // Set before the window closes, so the opener finds it ready when control returns.
  uAceptado = true;
  hide();
  accept();
}

// Leaves uAceptado untouched, while uFuente may already hold picked values that the opener must
// then ignore.
void frmAtributosColumnaListadoPersonal::cmdCancelar_Click() { reject(); }
