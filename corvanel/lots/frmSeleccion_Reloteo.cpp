/*
 * Shows a small fixed dialog with three buttons, each explained by a tooltip-coloured label that
 * an arrow joins to its button. The constructor builds the controls at places given in twips, and
 * the paint handler draws the arrows from a table in the same unit, so the two sets of numbers
 * must be moved together. A click stores its number and ends the dialog with that number as
 * result, and a rejection stores 0. The caller reads the answer after the dialog has closed.
 */
#include "corvanel/lots/frmSeleccion_Reloteo.h"

#include <QLabel>
#include <QPainter>
#include <QToolTip>

#include "common/controls/command_button.h"
#include "common/controls/medidas_twips.h"
#include "common/util/rutinas.h"

using namespace Medidas_Twips;

namespace {

// The arrows from each explaining label up to its button, in twips:
// stem, foot and the two strokes of the head.
struct Linea {
  int x1, y1, x2, y2;
};
// The rows belong to Cancelar, Nuevo and Rehacer, the same order as the label table in the
// constructor. The heads end at y 1650, just under the buttons, whose lower edge is 1260 + 350 =
// 1610.
const Linea kFlechas[][4] = {
    {{4320, 1860, 4320, 1650}, {4440, 1860, 4320, 1860}, {4320, 1650, 4290, 1740}, {4320, 1650, 4350, 1740}},
    {{2280, 2250, 2280, 1650}, {2280, 2250, 2400, 2250}, {2280, 1650, 2250, 1740}, {2280, 1650, 2310, 1740}},
    {{270, 2670, 270, 1650}, {270, 2670, 390, 2670}, {270, 1650, 240, 1740}, {270, 1650, 300, 1740}},
};

}  // namespace

frmSeleccion_Reloteo::frmSeleccion_Reloteo(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmSeleccion_Reloteo"));
  setWindowTitle(QStringLiteral("Loteo"));
  // The object must outlive its closing, since the answer is still read from it afterwards.
  setAttribute(Qt::WA_DeleteOnClose, false);
  QFont letra = font();
  letra.setPointSizeF(8);
  setFont(letra);
  Tamano(this, 6240, 3045);
  lblMensaje = Control_Con_Texto<QLabel>(this, QStringLiteral("lblMensaje"), QStringLiteral("mensaje"), 180, 150, 5835, 1065);
  lblMensaje->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  lblMensaje->setWordWrap(true);
  cmdReloteo = Boton(this, QStringLiteral("cmdReloteo"), QStringLiteral("&Rehacer loteo"), 150, 1260, 1835, 350);
  cmdNuevo = Boton(this, QStringLiteral("cmdNuevo"), QStringLiteral("&Nuevo"), 2160, 1260, 1835, 350);
  cmdCancelar = Boton(this, QStringLiteral("cmdCancelar"), QStringLiteral("&Cancelar"), 4185, 1260, 1835, 350);
  const QString fondo = QStringLiteral("QLabel { border: 1px solid black; background: %1; color: %2; }")
                            .arg(QToolTip::palette().color(QPalette::ToolTipBase).name(),
                                 QToolTip::palette().color(QPalette::ToolTipText).name());
  struct Ayuda {
    const char* texto;
    int x, y, ancho, alto;
  } ayudas[] = {{"No hacer nada", 4440, 1710, 0, 0},
                {"Seleccione esta opción si los animales ya fueron físicamente cambiados de lote", 2400, 2040, 3525, 465},
                {"Seleccione esta opción si los animales no fueron físicamente cambiados de lote", 390, 2550, 5535, 465}};
  for (int i = 0; i < 3; ++i) {
    const Ayuda& a = ayudas[i];
    lbl[i] = new QLabel(QString::fromUtf8(a.texto), this);
    lbl[i]->setObjectName(QStringLiteral("lbl_%1").arg(i));
    lbl[i]->setStyleSheet(fondo);
    lbl[i]->setAlignment(Qt::AlignCenter);
    // A width of 0 marks a label sized to its own text, with 8 pixels added across and 4 down to
    // keep the text off the border. The others have a fixed box and wrap.
    if (a.ancho > 0) {
      lbl[i]->setWordWrap(true);
      Ubicar(lbl[i], a.x, a.y, a.ancho, a.alto);
    } else {
      lbl[i]->adjustSize();
      lbl[i]->resize(lbl[i]->width() + 8, lbl[i]->height() + 4);
      setLeft(lbl[i], a.x);
      setTop(lbl[i], a.y);
    }
  }
  auto elegir = [this](int boton) {
    boton_ = boton;
    // QDialog emits rejected for result 0 only, so done(1) and done(2) leave the stored answer as
    // it is.
    done(boton);
  };
  connect(cmdReloteo, &Corvanelo::CommandButton::Click, this, [elegir] { elegir(1); });
  connect(cmdNuevo, &Corvanelo::CommandButton::Click, this, [elegir] { elegir(2); });
  connect(cmdCancelar, &Corvanelo::CommandButton::Click, this, [elegir] { elegir(0); });
  // Escape and the title bar's close button arrive here without a click, and this also wipes the
  // answer of an earlier showing.
  connect(this, &QDialog::rejected, this, [this] { boton_ = 0; });
}

void frmSeleccion_Reloteo::showEvent(QShowEvent* evento) {
  QDialog::showEvent(evento);
  Rutinas::Centrar_Formulario(this);
}

void frmSeleccion_Reloteo::paintEvent(QPaintEvent* evento) {
  QDialog::paintEvent(evento);
  QPainter p(this);
  p.setPen(QPen(Qt::black, 1));
  for (const auto& flecha : kFlechas) {
    for (const Linea& l : flecha)
      p.drawLine(platform::TwipsToPixelsX(l.x1), platform::TwipsToPixelsY(l.y1), platform::TwipsToPixelsX(l.x2),
                 platform::TwipsToPixelsY(l.y2));
  }
}
