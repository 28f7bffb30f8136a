/*
 * Builds a fixed-size window that shows a heading and a read-only text, and sends both to the
 * printer or the clipboard on request. The toolbar leads through tbr1_ButtonClick to Imprimir or
 * Copiar, and each reads lblControl and txtInconsistencias at the moment of the click, so whatever
 * the two widgets hold then is what goes out. Escape, caught by an event filter on the child
 * widgets, and the close button both end in reject().
 */
#include "corvanel/milkrecording/frmInconsistenciasCargaControl.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStyle>
#include <QToolBar>

#include "common/controls/command_button.h"
#include "common/controls/medidas_twips.h"
#include "common/platform/dialogs.h"
#include "common/platform/units.h"
#include "common/platform/vb_error.h"
#include "common/util/rutinas.h"
#include "corvanel/base/pantalla.h"
#include "corvanel/herd/textos_codigos.h"
#include "corvanel/base/ventanas_ui.h"
#include "corvanel/shared/Impresion.h"

frmInconsistenciasCargaControl::frmInconsistenciasCargaControl(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmInconsistenciasCargaControl"));
  setWindowTitle(QStringLiteral("Inconsistencias en carga de control"));
  Registro::Usar_Letra_Pequena(this);
  // Positions and sizes are given in twips, 1440 to the inch, and converted for the screen: at 96
  // dots per inch a pixel is 15 twips, so 8355 by 6525 becomes 557 by 435.
  setFixedSize(platform::TwipsToPixelsX(8355), platform::TwipsToPixelsY(6525));

  lblControl = Medidas_Twips::Etiqueta(this, QStringLiteral("lblControl"), QStringLiteral("Control:"), 300, 240, 5535, 315);

  tbr1 = new QToolBar(this);
  tbr1->setObjectName(QStringLiteral("tbr1"));
  tbr1->setIconSize(QSize(16, 16));
  const struct {
    QStyle::StandardPixmap icono;
    const char* texto;
  } botones[] = {{QStyle::SP_FileDialogDetailedView, "Imprimir"}, {QStyle::SP_DialogSaveButton, "Copiar al portapapeles"}};
  // The position in botones decides what a button does: b is captured by value and passed on as b
  // + 1, so entry 0 arrives as 1 and prints, and entry 1 arrives as 2 and copies. Reordering the
  // entries would swap the actions under their captions.
  for (int b = 0; b < 2; ++b) {
    QAction* accion = tbr1->addAction(style()->standardIcon(botones[b].icono), QString());
    accion->setToolTip(QString::fromUtf8(botones[b].texto));
    connect(accion, &QAction::triggered, this, [this, b] { tbr1_ButtonClick(b + 1); });
  }
  Medidas_Twips::Ubicar(tbr1, 7200, 180, 735, 420);
  // A QToolBar narrower than its hint hides actions behind an extension arrow, so the width grows
  // to the hint where the style needs more than the 735 twips.
  tbr1->resize(std::max(tbr1->width(), tbr1->sizeHint().width()), tbr1->height());

  txtInconsistencias = Medidas_Twips::Control<QPlainTextEdit>(this, QStringLiteral("txtInconsistencias"), 240, 720,
                                                              7815, 4995);
  txtInconsistencias->setReadOnly(true);
  // This has to follow setReadOnly, which replaces the interaction flags with its own set.
  // Keyboard selection lets the user mark text without the mouse.
  txtInconsistencias->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  txtInconsistencias->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

  cmdPorQue = Medidas_Twips::Boton(this, QStringLiteral("cmdPorQue"), QStringLiteral("¿&Por qué hay inconsistencias?"),
                                   420, 5940, 2505, 345);
  connect(cmdPorQue, &Corvanelo::CommandButton::Click, this, [this] { cmdPorQue_Click(); });
  cmdCerrar = Medidas_Twips::Boton(this, QStringLiteral("cmdCerrar"), QString(), 6480, 5880, 975, 465);
  cmdCerrar->setStyle(1);
  cmdCerrar->setPicture(Registro::Imagen_Cerrar());
  cmdCerrar->setUseMaskColor(true);
  cmdCerrar->setMaskColor(0xBFBFBF);
  connect(cmdCerrar, &Corvanelo::CommandButton::Click, this, [this] { reject(); });

  // Load: centred, then half-way up between that place and the top.
  Rutinas::Centrar_Formulario(this);
  // Only the x of the centring is kept. Centred y would be half the free height, and this takes a
  // quarter: with 1080 pixels of screen and a frame of 480, 150 instead of 300.
  move(x(), (Pantalla::Geometria().height() - frameGeometry().height()) / 4);
}

// The filter goes on at the first show, when the constructor's widgets all exist; filtrando_ skips
// later shows. A child added after that gets no filter.
void frmInconsistenciasCargaControl::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (filtrando_) return;
  filtrando_ = true;
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

// Returning true keeps Escape from the child that had the focus, so the window closes whichever
// filtered widget it was. Other events take the base class's path.
bool frmInconsistenciasCargaControl::eventFilter(QObject* objeto, QEvent* evento) {
  if (evento->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Escape) {
    reject();
    return true;
  }
  return QDialog::eventFilter(objeto, evento);
}

void frmInconsistenciasCargaControl::tbr1_ButtonClick(int boton) {
  if (boton == 1) {
    Imprimir();
  } else {
    Copiar();
  }
}

// The last character is dropped without looking at it, so titulo has to end in its colon.
// "Control:" with the farm text "X" gives "Control - X:"; with an empty farm text titulo comes
// back unchanged.
QString frmInconsistenciasCargaControl::Encabezado_Impresion(const QString& titulo, const QString& tambo) {
  if (tambo.isEmpty()) return titulo;
  return titulo.left(titulo.size() - 1) + QStringLiteral(" - ") + tambo + QStringLiteral(":");
}

void frmInconsistenciasCargaControl::Imprimir() {
  try {
    Impresion::Impresora& p = Impresion::Printer();
    p.setTitulo_Documento(windowTitle());
    p.setCurrentX(1000);
    p.setCurrentY(1000);
    p.setFontName(QStringLiteral("Arial"));
    p.setFontSize(14);
    p.setFontUnderline(true);
    const QString encabezado = Encabezado_Impresion(lblControl->text(), CL_Funciones::Descripcion_Tambo());
    Impresion::Imprimir_Texto(encabezado + QStringLiteral("\r\n\r\n"), 1000, false);
    // The heading goes out underlined at 14 points; underline and size are changed here, between
    // the two texts, so that the body prints plain at 12.
    p.setFontUnderline(false);
    p.setFontSize(12);
    Impresion::Imprimir_TextBox(txtInconsistencias->toPlainText(), 1000, 1000);
    p.EndDoc();
  } catch (const vb::RuntimeError& error) {
    // No printer, or one that fails: the window stays as it was.
    vb::MsgBox(QStringLiteral("No se pudo imprimir: ") + error.Description(), vb::vbExclamation | vb::vbOKOnly);
  }
}

void frmInconsistenciasCargaControl::Copiar() {
  QClipboard* portapapeles = QApplication::clipboard();
  portapapeles->clear();
  // Heading and text are joined by an empty line, as in the printout, but the label is taken as it
  // stands, without the farm text that Encabezado_Impresion adds.
  portapapeles->setText(lblControl->text() + QStringLiteral("\r\n\r\n") + txtInconsistencias->toPlainText());
  vb::MsgBox(QStringLiteral("La descripción de las inconsistencias se copiaron al portapapeles"),
             vb::vbInformation | vb::vbOKOnly);
}

// The explanation is fixed and does not depend on the inconsistencies listed.
void frmInconsistenciasCargaControl::cmdPorQue_Click() {
  vb::MsgBox(QStringLiteral("Las inconsistencias pueden ser por errores en la carga del control, pero también puede "
                            "pasar que haya eventos cargados erróneamente; que sobre o falte algún evento, como por "
                            "ejemplo un secado, un parto, una venta, Etc."),
             vb::vbInformation | vb::vbOKOnly);
}
