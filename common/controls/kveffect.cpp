/*
 * Plays a window's show and close effects by moving picture windows from one timer. The host's
 * events enter through eventFilter: its first show runs Load and queues Activate, a close runs
 * Unload, and these hand a Step to Start; Tick then calls that step's method until it ends the
 * effect. A close waits in a nested event loop, which EndEffect or the destructor quits. The
 * factors f_, z_ and z2_ live between ticks and must be 0 again at the end of an effect, because
 * the steps take f_ or z_ at 0 as a fresh start.
 */
#include "common/controls/kveffect.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QScreen>
#include <cmath>

#include "common/platform/units.h"

namespace Corvanelo {
namespace {

constexpr int kFastInterval = 1;   // ms: drop-in, four copies, quarters flying apart
constexpr int kSlowInterval = 20;  // ms: the others

double Random() {
  return QRandomGenerator::global()->generateDouble();
}

float Tx() {
  return static_cast<float>(platform::TwipsPerPixelX());
}
float Ty() {
  return static_cast<float>(platform::TwipsPerPixelY());
}

// Swallows the input meant for one window and its controls.
class InputBlocker : public QObject {
 public:
  explicit InputBlocker(QWidget* window) : window_(window) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::Wheel:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::Shortcut:
      case QEvent::ContextMenu:
      case QEvent::TouchBegin:
      case QEvent::TouchUpdate:
      case QEvent::TouchEnd: {
        auto* widget = qobject_cast<QWidget*>(watched);
        // Judged by top-level window, so the host's child controls are covered too. window_ turns
        // null if the host is destroyed, and from then on nothing is swallowed.
        return widget && window_ && widget->window() == window_;
      }
      default:
        return false;
    }
  }

 private:
  QPointer<QWidget> window_;
};

}  // namespace

KVEffect::KVEffect(QWidget* host, int effectToShow, int effectToUnload)
    : QObject(host), host_(host), effectToShow_(effectToShow), effectToUnload_(effectToUnload) {
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &KVEffect::Tick);
  // The remainder is 0 to 2, so the pick is 2 to 4: a Random() of 0.5 gives 500, remainder 2,
  // effect 4.
  efectoMostrar_ =
      effectToShow_ == 1 ? static_cast<int>(std::nearbyint(Random() * 1000)) % 3 + 2 : effectToShow_;
  efectoDescargar_ = effectToUnload_;
  host->installEventFilter(this);
  if (efectoMostrar_ == 2) PrepareBackdrop();
}

KVEffect::~KVEffect() {
  // Lets a close still waiting in Unload return; its QPointer then tells it that this object is
  // gone.
  if (wait_) wait_->quit();
  BlockInput(false);
}

void KVEffect::setEffectToShow(int value) {
  effectToShow_ = efectoMostrar_ = value;
  emit PropertyChanged(QStringLiteral("EffectToShow"));
}

void KVEffect::setEffectToUnload(int value) {
  effectToUnload_ = efectoDescargar_ = value;
  emit PropertyChanged(QStringLiteral("EffectToUnload"));
}

bool KVEffect::eventFilter(QObject* watched, QEvent* event) {
  if (watched != host_) return false;
  switch (event->type()) {
    case QEvent::Show:
      // The first showing is the window's load; its first activation follows.
      if (!cargado_) {
        cargado_ = true;
        Load();
        // Queued, so that it runs after the show event has been handled. A WindowActivate may come
        // before it; yaActivado_ makes the later call do nothing.
        QTimer::singleShot(0, this, &KVEffect::Activate);
      }
      return false;
    case QEvent::WindowActivate:
      Activate();
      return false;
    case QEvent::Close:
      return Unload(static_cast<QCloseEvent*>(event));
    default:
      return false;
  }
}

// ---- Show ----

void KVEffect::Load() {
  if (efectoMostrar_ < 2 || efectoMostrar_ > 4) return;
  topOriginal_ = HostTop();
  // The drop-in brings the window down from above the screen. The quarters
  // cover it where it stands from their first showing, so it stays there:
  // taken away and put back before the window manager has framed it, it
  // would come back a title bar higher than it stood.
  if (efectoMostrar_ != 2) return;
  // The window's height and 100 twips more above the top edge: a window 4500 twips high starts at
  // -4600, wholly out of sight.
  topCaida_ = -HostHeight() - 100;
  SetHostTop(topCaida_);
}

void KVEffect::Activate() {
  // An activation can arrive before the first show or while a close effect runs; neither may start
  // a show effect.
  if (descargando_ || !cargado_) return;
  if (efectoMostrar_ < 2) efectoMostrar_ = 2;
  if (yaActivado_) return;
  if (efectoMostrar_ == 2) {
    BlockInput(true);
    estadoOriginal_ = host_->isMaximized() ? 2 : 0;
    // SetHostTop does not move a maximised window, so that state is taken off for the drop and
    // RestoreMaximised puts it back. Width, height and left are noted first, while they are still
    // those of the maximised window.
    if (estadoOriginal_ == 2) {
      anchoOriginal_ = HostWidth();
      altoOriginal_ = HostHeight();
      leftOriginal_ = HostLeft();
      host_->setWindowState(host_->windowState() & ~Qt::WindowMaximized);
      SetHostBounds(0, -ScreenHeight(), ScreenWidth(), ScreenHeight());
      topCaida_ = -ScreenHeight();
    }
    mostrandoEfecto_ = true;
    Start(Step::DropIn);
  } else if (efectoMostrar_ == 3 || efectoMostrar_ == 4) {
    BlockInput(true);
    // The quarters carry the host's picture and stay above it, so the real window is uncovered as
    // they leave. At a close the host is hidden and they need no such order.
    LayOutQuarters(true);
    for (int i = 0; i < 4; ++i) Pieza(i).show();
    mostrandoEfecto_ = true;
    Start(efectoMostrar_ == 3 ? Step::QuartersApart : Step::QuartersShrinking);
  }
  // Set also when the number names no effect, so that a later setEffectToShow cannot start one on
  // a window already in use.
  yaActivado_ = true;
}

// ---- Unload ----

bool KVEffect::Unload(QCloseEvent* event) {
  if (descargando_) {
    // The first close is still playing its effect and will close the window.
    event->ignore();
    return true;
  }
  // A close during the show effect is passed on to the host at once, without an effect of its own.
  if (mostrandoEfecto_) return false;
  descargando_ = true;
  efectoTerminado_ = false;
  // The product is cut to 0 to 8, so the pick is 2 to 10: 0.5 gives 4.5, then 4, then effect 6.
  if (efectoDescargar_ == 1) efectoDescargar_ = static_cast<int>(Random() * 9) + 2;
  BlockInput(true);
  switch (efectoDescargar_) {
    case 2: {
      const QPixmap image = host_->grab();
      for (int i = 0; i < 4; ++i) {
        Pieza(i).setPicture(image);
        Pieza(i).SetBounds(HostLeft(), HostTop(), HostWidth(), HostHeight());
        Pieza(i).show();
      }
      Start(Step::FourCopies);
      break;
    }
    case 3:
    case 4:
      LayOutQuarters(false);
      for (int i = 0; i < 4; ++i) Pieza(i).show();
      Start(efectoDescargar_ == 3 ? Step::QuartersApart : Step::QuartersShrinking);
      break;
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10: {
      // Indexed by the effect number less 5, so the order must follow the cases above: effect 8
      // takes index 3, the closing region.
      static constexpr Step kSteps[] = {Step::ShrinkAway,    Step::ShrinkToCorner,  Step::ShrinkToCentre,
                                        Step::ClosingRegion, Step::TunnelOffCentre, Step::TunnelCentred};
      PrepareSingleWindow();
      Pieza(0).show();
      Start(kSteps[efectoDescargar_ - 5]);
      break;
    }
    default:
      // 0, or a number that names no effect: the window goes at once.
      efectoTerminado_ = true;
      break;
  }
  // Hidden only after the pieces have been filled and shown, so that they already stand in its
  // place.
  host_->hide();
  if (!efectoTerminado_) {
    // The close waits here, with the event loop running the effect's steps.
    const QPointer<KVEffect> alive(this);
    QEventLoop loop;
    wait_ = &loop;
    loop.exec();
    // The object may be deleted while the loop runs, and then no member may be touched, not even
    // wait_.
    if (!alive) return true;
    wait_ = nullptr;
  }
  // The effect is over or there was none: the false below lets the same close event go on to the
  // host.
  descargando_ = false;
  BlockInput(false);
  return false;
}

// ---- Timer ----

void KVEffect::Start(Step step) {
  step_ = step;
  ticks_ = 0;
  const bool fast = step == Step::DropIn || step == Step::FourCopies || step == Step::QuartersApart;
  timer_.start(fast ? kFastInterval : kSlowInterval);
}

void KVEffect::Tick() {
  ++ticks_;
  switch (step_) {
    case Step::DropIn:
      StepDropIn();
      break;
    case Step::FourCopies:
      StepFourCopies();
      break;
    case Step::QuartersApart:
      StepQuartersApart();
      break;
    case Step::QuartersShrinking:
      StepQuartersShrinking();
      break;
    case Step::ShrinkAway:
    case Step::ShrinkToCorner:
    case Step::ShrinkToCentre:
      StepShrink();
      break;
    case Step::ClosingRegion:
      StepClosingRegion();
      break;
    case Step::TunnelOffCentre:
    case Step::TunnelCentred:
      StepTunnel();
      break;
    case Step::None:
      timer_.stop();
      break;
  }
}

// Stops the timer and frees a close waiting in Unload; wait_ is null during a show effect. The two
// quarter steps serve both showing and closing, so they call this and EndShowEffect as well.
void KVEffect::EndEffect() {
  timer_.stop();
  step_ = Step::None;
  efectoTerminado_ = true;
  if (wait_) wait_->quit();
}

void KVEffect::EndShowEffect() {
  mostrandoEfecto_ = false;
  BlockInput(false);
}

// ---- Steps ----

void KVEffect::StepDropIn() {
  // The backdrop's top is the clock of this effect, whether the backdrop is visible or not. At 15
  // twips to the pixel each 100 twips round to 7 pixels, so from 0 a screen 1080 pixels high takes
  // 155 moves.
  frmEfecto& fondo = Fondo();
  if (fondo.Top() >= ScreenHeight()) {
    fondoPantalla_.reset();
    timer_.stop();
    step_ = Step::None;
    // The window ends in its place, however far its moves had come.
    if (estadoOriginal_ == 2)
      RestoreMaximised();
    else
      SetHostTop(topOriginal_);
    EndShowEffect();
    return;
  }
  fondo.setTop(fondo.Top() + 100);
  // The window follows while the next step still ends above its place; later ticks set the exact
  // place. For a place at 1500, topCaida_ stops at 1400 and the window is then put at 1500.
  if (topCaida_ + 100.0f < topOriginal_) {
    topCaida_ += 100;
    SetHostTop(topCaida_);
    return;
  }
  if (estadoOriginal_ == 2) RestoreMaximised();
  SetHostTop(topOriginal_);
}

void KVEffect::StepFourCopies() {
  Pieza(0).setTop(Pieza(0).Top() - 100);
  Pieza(1).setLeft(Pieza(1).Left() - 100);
  Pieza(2).setTop(Pieza(2).Top() + 100);
  Pieza(3).setLeft(Pieza(3).Left() + 100);
  // Goes on until the last copy is done: 0 and 1 need only reach the top and left edges, while 2
  // and 3 must pass the bottom and right ones.
  if (Pieza(0).Top() > 0 || Pieza(1).Left() > 0 || Pieza(2).Top() < ScreenHeight() ||
      Pieza(3).Left() < ScreenWidth()) {
    return;
  }
  ClosePieces();
  EndEffect();
}

void KVEffect::StepQuartersApart() {
  // Piece 0 goes up and left, 1 up and right, 2 down and right, 3 down and left.
  static constexpr int kDx[] = {-1, 1, 1, -1};
  static constexpr int kDy[] = {-1, -1, 1, 1};
  const float sw = ScreenWidth(), sh = ScreenHeight();
  bool onScreen = false;
  for (int i = 0; i < 4; ++i) {
    frmEfecto& p = Pieza(i);
    p.Move(p.Left() + 100.0f * kDx[i], p.Top() + 100.0f * kDy[i]);
    // Tested on the trailing edge: the bottom of a piece going up, the top of one going down. A
    // piece that has left on one axis is out of sight, so both tests must hold for it to count.
    const bool vertical = kDy[i] < 0 ? p.Top() + p.Height() >= 0 : p.Top() <= sh;
    const bool horizontal = kDx[i] < 0 ? p.Left() + p.Width() >= 0 : p.Left() <= sw;
    onScreen = onScreen || (vertical && horizontal);
  }
  if (onScreen) return;
  ClosePieces();
  EndEffect();
  EndShowEffect();
}

void KVEffect::StepQuartersShrinking() {
  // f_ falls by a hundredth each tick and is applied to a size already reduced, so the shrinking
  // speeds up: 1000 pixels become about 990, 970 and 941.
  if (f_ == 0) f_ = 1;
  f_ *= 0.99f;
  const float f = f_;
  for (int i = 0; i < 4; ++i) {
    frmEfecto& p = Pieza(i);
    const float w = p.Width(), h = p.Height();
    // Drawn at the coming size before the resize. The source is the untouched Picture(), so the
    // scaling losses of earlier ticks do not add up.
    p.PaintPicture(p.Picture(), 0, 0, w * f, h * f);
    p.setWidth(w * f);
    p.setHeight(h * f);
  }
  for (int i = 0; i < 4; ++i) {
    frmEfecto& p = Pieza(i);
    const float t = p.Top(), l = p.Left(), w = p.Width(), h = p.Height();
    // Dividing by f drives a piece down or right, multiplying draws it back. With f 0.9, a top of
    // 3000 and a height of 1500, an upper piece goes to about 3403 (3333 - 30 + 100) and a lower
    // one to 2830 (2700 + 30 + 100).
    const float top = i < 2 ? t / f - h / 50 + 100 : t * f + h / 50 + 100;
    const float left = (i == 0 || i == 3) ? l / f - w / 50 + 100 : l * f + w / 50 + 100;
    p.Move(left, top);
  }
  // Piece 0 speaks for all four, which were laid out with one size.
  if (Pieza(0).Width() >= 10 && Pieza(0).Height() >= 10) return;
  ClosePieces();
  f_ = 0;
  EndEffect();
  EndShowEffect();
}

void KVEffect::StepShrink() {
  frmEfecto& p = Pieza(0);
  if (f_ == 0) {
    f_ = 1;
    NoteStartGeometry(p);
  }
  f_ *= 0.99f;
  const float f = f_;
  // Takes the window as it looks now, earlier drawings included, and draws it at the next size
  // before the resize.
  p.PaintPicture(p.Capture(), 0, 0, p.Width() * f, p.Height() * f);
  p.setWidth(p.Width() * f);
  p.setHeight(p.Height() * f);
  const float w = p.Width(), h = p.Height();
  // Dividing by f carries the piece away from the screen's top-left corner. The corner variant
  // sets the right edge at l0_ + w0_ * f, which itself moves left as f falls. The last one keeps
  // the first centre: left 1000 and width 4000, shrunk to 2000, give a left of 2000.
  switch (step_) {
    case Step::ShrinkAway:
      p.Move(p.Left() / f, p.Top() / f);
      break;
    case Step::ShrinkToCorner:
      p.Move(w0_ * f + l0_ - w, h0_ * f + t0_ - h);
      break;
    default:
      p.Move(w0_ / 2 + l0_ - w / 2, h0_ / 2 + t0_ - h / 2);
      break;
  }
  if (w >= 10 && h >= 10) return;
  f_ = 0;
  piezas_[0].reset();
  EndEffect();
}

void KVEffect::StepClosingRegion() {
  frmEfecto& p = Pieza(0);
  if (f_ == 0) {
    f_ = 1;
    // The first pass adds 10, so the region starts with square corners; the radius then grows by 5
    // pixels a tick.
    corner_ = -10;
  }
  corner_ += 10;
  f_ *= 0.97f;
  const float wp = p.Width() / Tx(), hp = p.Height() / Ty();
  const float w = wp * f_, h = hp * f_;
  const auto whole = [](float v) { return static_cast<int>(std::nearbyint(v)); };
  // Both sides close in alike: at f_ 0.75 a piece 800 pixels wide shows 200 to 600. Below 0.5 the
  // edges have crossed, which normalized() turns round; that is reached at tick 23 and ends the
  // effect.
  const QRect area = QRect(QPoint(whole(wp - w), whole(hp - h)), QPoint(whole(w), whole(h))).normalized();
  QPainterPath path;
  path.addRoundedRect(area, corner_ / 2.0, corner_ / 2.0);
  const QRegion region(path.toFillPolygon().toPolygon());
  // In Qt an empty region removes the mask, which would show the whole piece again, so the piece
  // is hidden.
  if (region.isEmpty()) {
    p.hide();
  } else {
    p.setMask(region);
  }
  if (f_ >= 0.5f) return;
  f_ = 0;
  corner_ = 0;
  piezas_[0].reset();
  EndEffect();
}

// Runs in two phases. For 14 ticks ever smaller copies are drawn inside a window of constant size,
// until z falls below 0.5; from that same tick on, the finished tunnel is scaled down as one image
// and the window shrinks with it.
void KVEffect::StepTunnel() {
  const bool centred = step_ == Step::TunnelCentred;
  frmEfecto& p = Pieza(0);
  if (z_ == 0) {
    z_ = 1;
    NoteStartGeometry(p);
  }
  z_ *= 0.95f;
  const float z = z_;
  if (phase_ < 2) {
    // Each capture holds the copies drawn before: the copies nest.
    const float x = centred ? (w0_ - w0_ * z) / 2 : (w0_ - w0_ * z) / (2 * z);
    // Off centre, x is divided by 2 * z and y by 2 / z: with sides of 4000 and z 0.8 the copy lies
    // at 500 and 320, where the centred one has 400 for both.
    const float y = centred ? (h0_ - h0_ * z) / 2 : (h0_ - h0_ * z) / (2 / z);
    p.PaintPicture(p.Capture(), x, y, w0_ * z, h0_ * z);
  }
  if (z < 0.5f && phase_ < 2) {
    phase_ = 2;
    z2_ = 1;
    // Frozen once, so phase 2 scales this one picture and does not nest the copies further.
    stored_ = p.Capture();
  }
  if (phase_ == 2) {
    // Applied to the starting size, so each tick leaves four fifths of the last: 0.8, 0.64, 0.512.
    z2_ *= 0.8f;
    p.PaintPicture(stored_, 0, 0, w0_ * z2_, h0_ * z2_);
    p.setWidth(w0_ * z2_);
    p.setHeight(h0_ * z2_);
    if (centred) {
      p.Move((w0_ - w0_ * z2_) / 2 + l0_, (h0_ - h0_ * z2_) / 2 + t0_);
    } else {
      // z keeps falling in this phase, so dividing by 2 * z throws the piece further and further
      // right.
      p.Move((w0_ - w0_ * z2_) / (2 * z) + l0_, (h0_ - h0_ * z2_) / (2 / z) + t0_);
    }
  }
  const bool large = p.Width() >= 30 && p.Height() >= 30;
  // The off-centre piece may end early, once its left edge has passed the right of the screen.
  if (large && (centred || p.Left() <= ScreenWidth())) return;
  z_ = z2_ = 0;
  phase_ = 0;
  piezas_[0].reset();
  EndEffect();
}

void KVEffect::NoteStartGeometry(const frmEfecto& piece) {
  t0_ = piece.Top();
  l0_ = piece.Left();
  w0_ = piece.Width();
  h0_ = piece.Height();
}

// ---- Effect windows ----

frmEfecto& KVEffect::Pieza(int index) {
  // Made on demand: asking for a piece after its reset creates a new, hidden and empty one, so a
  // step must not touch its pieces once it has closed them.
  if (!piezas_[index]) piezas_[index] = std::make_unique<frmEfecto>();
  return *piezas_[index];
}

frmEfecto& KVEffect::Fondo() {
  if (!fondoPantalla_) fondoPantalla_ = std::make_unique<frmEfecto>();
  return *fondoPantalla_;
}

void KVEffect::ClosePieces() {
  for (auto& piece : piezas_) piece.reset();
}

void KVEffect::PrepareBackdrop() {
  // A still image of the program's windows, over the whole screen.
  QScreen* screen = host_->screen();
  const QRect area = screen->geometry();
  QPixmap image(area.size());
  image.fill(Qt::transparent);
  QRegion covered;
  {
    QPainter painter(&image);
    for (QWidget* window : QApplication::topLevelWidgets()) {
      // Effect windows are left out, or pieces of another window's running effect would be frozen
      // into the picture.
      if (!window->isVisible() || window == host_ || qobject_cast<frmEfecto*>(window)) continue;
      // Desktop coordinates become places in the image, which the mask uses too. geometry() and
      // grab() both leave out the window's frame, so picture and place agree.
      const QRect place = window->geometry().translated(-area.topLeft());
      painter.drawPixmap(place.topLeft(), window->grab());
      covered += place;
    }
  }
  frmEfecto& fondo = Fondo();
  fondo.setPicture(image);
  fondo.SetBounds(0, 0, ScreenWidth(), ScreenHeight());
  // The mask leaves the desktop visible between the windows drawn. With none drawn the backdrop
  // stays hidden, as an empty mask would show it whole; StepDropIn still moves it to count its
  // steps.
  if (!covered.isEmpty()) {
    fondo.setMask(covered);
    fondo.show();
  }
}

void KVEffect::LayOutQuarters(bool topmost) {
  const float l = HostLeft(), t = HostTop(), width = HostWidth(), height = HostHeight();
  const float w = static_cast<float>(std::nearbyint(width) / 2.0);
  const float h = static_cast<float>(std::nearbyint(height) / 2.0);
  const int wp = static_cast<int>(std::nearbyint(platform::TwipsToPixelsX(width) / 2.0));
  const int hp = static_cast<int>(std::nearbyint(platform::TwipsToPixelsY(height) / 2.0));
  // Pieces 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left.
  static constexpr int kRight[] = {0, 1, 1, 0};
  static constexpr int kBottom[] = {0, 0, 1, 1};
  for (int i = 0; i < 4; ++i) {
    frmEfecto& p = Pieza(i);
    // Changing a window flag hides a visible window in Qt, so the callers show the pieces after
    // this layout.
    p.setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
    // A frame of 6000 by 4000 twips at 1000, 500 puts piece 2 at 4000, 2500.
    p.SetBounds(l + w * kRight[i], t + h * kBottom[i], w, h);
    p.setPicture(host_->grab(QRect(wp * kRight[i], hp * kBottom[i], wp, hp)));
  }
}

void KVEffect::PrepareSingleWindow() {
  Pieza(0).SetBounds(HostLeft(), HostTop(), HostWidth(), HostHeight());
  Pieza(0).setPicture(host_->grab());
}

void KVEffect::BlockInput(bool block) {
  // Asking for the state already in force does nothing, so EndShowEffect, Unload and the
  // destructor can each lift the block, whichever comes first.
  if (block == static_cast<bool>(inputBlocker_)) return;
  if (block) {
    inputBlocker_ = std::make_unique<InputBlocker>(host_);
    // Installed on the application to see events for the child controls before they do; deleting
    // the filter also uninstalls it.
    qApp->installEventFilter(inputBlocker_.get());
  } else {
    inputBlocker_.reset();
  }
}

// ---- The host's geometry, in twips ----
// Positions are the frame's, as pos() and move() give them: they hold also
// while the window is being shown, before its frame is known.

float KVEffect::HostLeft() const {
  return host_->pos().x() * Tx();
}
float KVEffect::HostTop() const {
  return host_->pos().y() * Ty();
}
float KVEffect::HostWidth() const {
  return host_->frameGeometry().width() * Tx();
}
float KVEffect::HostHeight() const {
  return host_->frameGeometry().height() * Ty();
}

void KVEffect::SetHostTop(float twips) {
  // A maximised window keeps its place.
  if (host_->isMaximized()) return;
  if (!leftCaida_) leftCaida_ = host_->pos().x();
  host_->move(*leftCaida_, platform::TwipsToPixelsY(twips));
}

void KVEffect::SetHostBounds(float left, float top, float width, float height) {
  // resize() sets the size without the frame, so the frame's share is taken off to make the whole
  // window come out at the size asked for.
  const QSize frame = host_->frameGeometry().size() - host_->size();
  leftCaida_ = platform::TwipsToPixelsX(left);
  host_->move(*leftCaida_, platform::TwipsToPixelsY(top));
  host_->resize(platform::TwipsToPixelsX(width) - frame.width(),
                platform::TwipsToPixelsY(height) - frame.height());
}

void KVEffect::RestoreMaximised() {
  SetHostBounds(leftOriginal_, HostTop(), anchoOriginal_, altoOriginal_);
  host_->setWindowState(host_->windowState() | Qt::WindowMaximized);
}

float KVEffect::ScreenWidth() const {
  const QScreen* screen = host_ ? host_->screen() : QGuiApplication::primaryScreen();
  return screen->geometry().width() * Tx();
}

float KVEffect::ScreenHeight() const {
  const QScreen* screen = host_ ? host_->screen() : QGuiApplication::primaryScreen();
  return screen->geometry().height() * Ty();
}

}  // namespace Corvanelo
