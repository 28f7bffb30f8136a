/*
 * Shows the background pictures as clickable thumbnails and writes the number of the chosen one to
 * the preferences when the user accepts. Frames and labels are created in index order in two
 * parallel vectors, so position k in both belongs to picture k + 1. A selection is shown by making
 * one frame visible and hiding the rest. The constructor loads the first pictures itself and
 * leaves the others to a timer, so the window need not wait for them.
 */
#include "corvanel/registry/frmSeleccionar_Imagen_Fondo.h"

#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QTimer>

#include "common/controls/command_button.h"
#include "common/controls/medidas_twips.h"
#include "common/platform/units.h"
#include "common/platform/vb_error.h"
#include "common/util/rutinas.h"
#include "corvanel/base/pantalla.h"
#include "corvanel/registry/frmPreferencias.h"
#include "pictolan/CImagenesCorvanelo.h"

using namespace Medidas_Twips;

namespace {

constexpr int kImagenes = 24;
constexpr int kIniciales = 6;  // loaded with the window

// Three per row, in twips. Index 7 is column 1 of row 2: left 1 * 1800 + 240 = 2040, top 2 * 1440
// + 240 = 3120.
double Izquierda_Marco(int i) { return (i % 3) * 1800 + 240; }
double Arriba_Marco(int i) { return (i / 3) * 1440 + 240; }

}  // namespace

frmSeleccionar_Imagen_Fondo::frmSeleccionar_Imagen_Fondo(frmPreferencias& preferencias, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      preferencias_(preferencias) {
  setObjectName(QStringLiteral("frmSeleccionar_Imagen_Fondo"));
  setWindowTitle(QStringLiteral("SELECCIONAR IMAGEN"));
  Tamano(this, 6345, 4080);
  picContenedor = Control<QFrame>(this, "picContenedor", 150, 120, 6075, 3255);
  picContenedor->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  picDesplazamiento = Control<QWidget>(picContenedor, "picDesplazamiento", 0, 0, 5835, 3255);
  VScroll1 = Control<QScrollBar>(picContenedor, "VScroll1", 5760, 0, 255, 3195);
  VScroll1->setOrientation(Qt::Vertical);
  // Eight positions; VScroll1_Change moves the strip by an eighth of its height for each.
  VScroll1->setRange(0, 7);
  VScroll1->setPageStep(1);
  // The strip moves when the thumb is released, not while it is dragged.
  VScroll1->setTracking(false);
  cmdAceptar = Boton(this, "cmdAceptar", QStringLiteral("&Aceptar"), 3180, 3600, 1125, 345);
  cmdCancelar = Boton(this, "cmdCancelar", QStringLiteral("&Cancelar"), 4620, 3600, 1125, 345);
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(1);
  connect(cmdAceptar, &Corvanelo::CommandButton::Click, this, &frmSeleccionar_Imagen_Fondo::cmdAceptar_Click);
  connect(cmdCancelar, &Corvanelo::CommandButton::Click, this, &frmSeleccionar_Imagen_Fondo::cmdCancelar_Click);
  connect(Timer1, &QTimer::timeout, this, &frmSeleccionar_Imagen_Fondo::Timer1_Timer);
  connect(VScroll1, &QScrollBar::valueChanged, this, &frmSeleccionar_Imagen_Fondo::VScroll1_Change);
  // The window sees the arrow keys before its controls.
  for (QWidget* w : {static_cast<QWidget*>(cmdAceptar), static_cast<QWidget*>(cmdCancelar),
                     static_cast<QWidget*>(VScroll1), static_cast<QWidget*>(this)})
    w->installEventFilter(this);
  for (int i = 0; i < kIniciales; ++i) Crear_Elemento(i);

  // Load.
  Rutinas::Centrar_Formulario(this);
  seleccionada_ = preferencias_.Imagen_Seleccionada;
  // Thumbnails count from 0 and picture numbers from 1. A stored 0, no picture, becomes -1, which
  // Seleccionar ignores, so no frame is shown.
  Seleccionar(seleccionada_ - 1);
  for (int i = kIniciales; i < kImagenes; ++i) Crear_Elemento(i);
  for (int i = 0; i < kIniciales; ++i) Cargar_Imagen(i);
  // The last row starts at 7 * 1440 + 240 = 10320 twips; with the frame's height and a margin the
  // strip is 12135 high.
  picDesplazamiento->resize(picDesplazamiento->width(),
                            platform::TwipsToPixelsY(Arriba_Marco(kImagenes - 1) + 1335 + 480));
  // The strip is 5835 wide and the bar starts at 5760, so they overlap and the bar has to stay on
  // top.
  VScroll1->raise();
  // Set after the first Seleccionar, which would otherwise move the focus to Aceptar during
  // construction.
  cargado_ = true;
  Timer1->start();
}

// Appends to both vectors, so it must be called once per index and in rising order; otherwise
// Marco[i] and imgImagenes[i] would no longer match picture i + 1.
void frmSeleccionar_Imagen_Fondo::Crear_Elemento(int i) {
  auto* marco = Control<QFrame>(picDesplazamiento, "Marco", Izquierda_Marco(i), Arriba_Marco(i), 1695, 1335);
  marco->setProperty("Index", i);
  marco->setFrameStyle(QFrame::Box | QFrame::Plain);
  marco->setLineWidth(2);
  marco->hide();
  auto* imagen = Control<QLabel>(picDesplazamiento, "imgImagenes", Izquierda_Marco(i) + 120, Arriba_Marco(i) + 120,
                                 1455, 1095);
  imagen->setProperty("Index", i);
  imagen->setFrameStyle(QFrame::Box | QFrame::Plain);
  imagen->setScaledContents(true);
  imagen->installEventFilter(this);
  imagen->show();
  Marco << marco;
  imgImagenes << imagen;
}

void frmSeleccionar_Imagen_Fondo::Cargar_Imagen(int i) {
  try {
    imgImagenes[i]->setPixmap(QPixmap::fromImage(CImagenesCorvanelo().ImagenFondo(i + 1).scaled(
        imgImagenes[i]->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
  } catch (const vb::RuntimeError&) {
    // A picture the library cannot deliver leaves its thumbnail empty.
  }
}

// An index outside 0 to 23 leaves the selection as it was.
void frmSeleccionar_Imagen_Fondo::Seleccionar(int k) {
  if (k < 0 || k >= kImagenes) return;
  seleccionada_ = k + 1;
  for (int i = 0; i < Marco.size(); ++i) Marco[i]->setVisible(i == k);
  if (cargado_) cmdAceptar->setFocus();
}

void frmSeleccionar_Imagen_Fondo::Mover(int tecla) {
  int k = -1;
  // isHidden tests the frame's own flag, so the search works even while the window is not on
  // screen. With the selection past the sixth thumbnail k stays -1 and the arrows do nothing.
  for (int i = 0; i < kIniciales && k < 0; ++i)
    if (!Marco[i]->isHidden()) k = i;
  if (k < 0) return;
  // From k = 4 (row 1, column 1) Left gives 3, Right 5 and Up 1; Down is refused because row 1 is
  // the last of the block.
  const int fila = k / 3, columna = k % 3;
  if (tecla == Qt::Key_Left && columna > 0) Seleccionar(k - 1);
  if (tecla == Qt::Key_Right && columna < 2) Seleccionar(k + 1);
  if (tecla == Qt::Key_Up && fila > 0) Seleccionar(k - 3);
  if (tecla == Qt::Key_Down && fila < 1) Seleccionar(k + 3);
}

void frmSeleccionar_Imagen_Fondo::Timer1_Timer() {
  // The counter starts at 5, so the first tick loads index 6 and the last load is 23; at 24 the
  // timer stops.
  ++contador_;
  if (contador_ >= kImagenes) {
    Timer1->stop();
    return;
  }
  Cargar_Imagen(contador_);
}

void frmSeleccionar_Imagen_Fondo::VScroll1_Change() {
  const int v = VScroll1->value();
  // The division is in whole pixels: a strip 809 high moves 101 per step, which is 707 at position
  // 7.
  picDesplazamiento->move(0, v == 0 ? 0 : -(picDesplazamiento->height() / 8) * v);
  VScroll1->raise();
}

void frmSeleccionar_Imagen_Fondo::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) Pantalla::Fijar_Puntero(Qt::ArrowCursor);
}

bool frmSeleccionar_Imagen_Fondo::eventFilter(QObject* objeto, QEvent* evento) {
  if (auto* imagen = qobject_cast<QLabel*>(objeto); imagen && imgImagenes.contains(imagen)) {
    // A double click sends a press first, so the thumbnail is already selected when the second
    // event accepts it.
    if (evento->type() == QEvent::MouseButtonPress) Seleccionar(imagen->property("Index").toInt());
    if (evento->type() == QEvent::MouseButtonDblClick) cmdAceptar_Click();
  }
  if (evento->type() == QEvent::KeyPress) {
    const int tecla = static_cast<QKeyEvent*>(evento)->key();
    if (tecla == Qt::Key_Left || tecla == Qt::Key_Right || tecla == Qt::Key_Up || tecla == Qt::Key_Down) {
      Mover(tecla);
      // The key ends here, so the scroll bar does not move on the same arrow.
      return true;
    }
  }
  return QDialog::eventFilter(objeto, evento);
}

void frmSeleccionar_Imagen_Fondo::cmdAceptar_Click() {
  preferencias_.Imagen_Seleccionada = static_cast<qint16>(seleccionada_);
  accept();
}

void frmSeleccionar_Imagen_Fondo::cmdCancelar_Click() { reject(); }
