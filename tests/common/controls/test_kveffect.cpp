// The form effects control on a plain window the size of the About box
// (5505 × 5685 twips), which uses the control with its default effects.

#include <QtCore/qtestsupport_core.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "common/controls/kveffect.h"
#include "test_support.h"
#include "common/platform/units.h"

using Corvanelo::frmEfecto;
using Corvanelo::KVEffect;

namespace {

// A window that counts the closes that reach it.
class Host : public QWidget {
 public:
  Host() {
    resize(platform::TwipsToPixelsX(5505), platform::TwipsToPixelsY(5685));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    move(screen.center() - rect().center());
  }
  int closes = 0;

 protected:
  void closeEvent(QCloseEvent* event) override {
    ++closes;
    QWidget::closeEvent(event);
  }
};

int EffectWindows() {
  int count = 0;
  for (QWidget* window : QApplication::topLevelWidgets())
    count += qobject_cast<frmEfecto*>(window) != nullptr;
  return count;
}

// The places a window was moved to, frame included.
class MoveLog : public QObject {
 public:
  explicit MoveLog(QWidget* window) : window_(window) { window->installEventFilter(this); }
  QList<QPoint> places;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::Move) places << window_->pos();
    return false;
  }

 private:
  QWidget* window_;
};

// Shows the host and waits for its show effect to end.
void ShowAndWait(Host& host, KVEffect& effect) {
  host.show();
  ASSERT_TRUE(testing_support::WaitUntil([&] { return effect.YaActivado() && !effect.MostrandoEfecto(); }, 15000));
}

}  // namespace

TEST(KVEffect, AboutBoxEffectsRunToTheirEnd) {
  for (int run = 0; run < 4; ++run) {
    SCOPED_TRACE(run);
    Host host;
    const QPoint place = host.pos();
    auto* effect = new KVEffect(&host);
    EXPECT_GE(effect->EfectoMostrar(), 2);
    EXPECT_LE(effect->EfectoMostrar(), 4);
    ShowAndWait(host, *effect);
    EXPECT_EQ(host.pos(), place);
    EXPECT_EQ(EffectWindows(), 0);
    EXPECT_TRUE(host.close());
    EXPECT_GE(effect->EfectoDescargar(), 2);
    EXPECT_LE(effect->EfectoDescargar(), 10);
    EXPECT_FALSE(effect->Descargando());
    EXPECT_FALSE(host.isVisible());
    EXPECT_EQ(host.closes, 1);
    EXPECT_EQ(EffectWindows(), 0);
  }
}

TEST(KVEffect, EachShowEffectEndsWithTheWindowWhereItStood) {
  // A window taken away and put back before the window manager has framed
  // it comes back a title bar higher than it stood: the quarters cover the
  // window where it stands and never move it up or down; the drop-in brings
  // it down from above the screen.
  for (int number : {2, 3, 4}) {
    SCOPED_TRACE(number);
    Host host;
    const QPoint place = host.pos();
    auto* effect = new KVEffect(&host, number, 0);
    EXPECT_EQ(effect->EfectoMostrar(), number);
    MoveLog moves(&host);
    host.show();
    ASSERT_TRUE(testing_support::WaitUntil([&] { return effect->MostrandoEfecto(); }, 15000));
    EXPECT_GT(EffectWindows(), 0);
    ASSERT_TRUE(testing_support::WaitUntil([&] { return !effect->MostrandoEfecto(); }, 15000));
    EXPECT_GT(effect->Ticks(), 1);
    if (number != 2) {
      for (const QPoint& moved : moves.places) EXPECT_EQ(moved.y(), place.y());
    } else {
      const auto highest = std::min_element(moves.places.begin(), moves.places.end(),
                                            [](const QPoint& a, const QPoint& b) { return a.y() < b.y(); });
      ASSERT_NE(highest, moves.places.end());
      EXPECT_LT(highest->y(), -host.height());  // it came from above the screen
    }
    EXPECT_EQ(host.pos(), place);
    EXPECT_EQ(EffectWindows(), 0);
    EXPECT_TRUE(host.isVisible());
  }
}

TEST(KVEffect, WindowTakesNoInputWhileItsEffectRuns) {
  Host host;
  auto* button = new QPushButton(QStringLiteral("&Cerrar"), &host);
  int clicks = 0;
  QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
  auto* effect = new KVEffect(&host, 4, 0);
  const auto click = [&] {
    const QPointF at(5, 5);
    QMouseEvent press(QEvent::MouseButtonPress, at, button->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, button->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(button, &press);
    QApplication::sendEvent(button, &release);
  };
  host.show();
  ASSERT_TRUE(testing_support::WaitUntil([&] { return effect->MostrandoEfecto(); }, 15000));
  click();
  EXPECT_EQ(clicks, 0);
  ASSERT_TRUE(testing_support::WaitUntil([&] { return !effect->MostrandoEfecto(); }, 15000));
  click();
  EXPECT_EQ(clicks, 1);
}

TEST(KVEffect, EachUnloadEffectHoldsTheCloseUntilItEnds) {
  for (int number : {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, -3}) {
    SCOPED_TRACE(number);
    Host host;
    auto* effect = new KVEffect(&host, 5, number);
    ShowAndWait(host, *effect);
    EXPECT_EQ(effect->Ticks(), 0);
    EXPECT_TRUE(host.close());
    EXPECT_EQ(host.closes, 1);
    EXPECT_FALSE(host.isVisible());
    EXPECT_FALSE(effect->Descargando());
    EXPECT_EQ(EffectWindows(), 0);
    if (number >= 2 && number <= 10) {
      EXPECT_GT(effect->Ticks(), 1);
    } else {
      EXPECT_EQ(effect->Ticks(), 0);  // no effect, no wait
    }
    if (number == 8) {
      EXPECT_EQ(effect->Ticks(), 23);  // the region closes while 0.97 to the power of the tick is 0.5 or more
    }
  }
}

TEST(KVEffect, RandomUnloadEffectIsPickedAtTheClose) {
  Host host;
  auto* effect = new KVEffect(&host, 5, 1);
  ShowAndWait(host, *effect);
  EXPECT_EQ(effect->EfectoDescargar(), 1);
  host.close();
  EXPECT_GE(effect->EfectoDescargar(), 2);
  EXPECT_LE(effect->EfectoDescargar(), 10);
  EXPECT_EQ(effect->EffectToUnload(), 1);
}

TEST(KVEffect, CloseDuringTheShowEffectGoesAtOnce) {
  Host host;
  auto* effect = new KVEffect(&host, 3, 1);
  host.show();
  ASSERT_TRUE(testing_support::WaitUntil([&] { return effect->MostrandoEfecto(); }, 15000));
  EXPECT_TRUE(host.close());
  EXPECT_EQ(effect->EfectoDescargar(), 1);  // no unload effect was picked
  EXPECT_FALSE(effect->Descargando());
  ASSERT_TRUE(testing_support::WaitUntil([&] { return !effect->MostrandoEfecto(); }, 15000));
  EXPECT_EQ(EffectWindows(), 0);
}

TEST(KVEffect, CloseRequestsDuringTheUnloadAreRefused) {
  Host host;
  auto* effect = new KVEffect(&host, 5, 7);
  ShowAndWait(host, *effect);
  bool unloading = false, accepted = true;
  QTimer::singleShot(60, [&] {
    unloading = effect->Descargando();
    QCloseEvent again;
    QApplication::sendEvent(&host, &again);
    accepted = again.isAccepted();
  });
  EXPECT_TRUE(host.close());
  EXPECT_TRUE(unloading);
  EXPECT_FALSE(accepted);
  EXPECT_EQ(host.closes, 1);
}

TEST(KVEffect, ActivationsAfterTheFirstDoNothing) {
  Host host;
  auto* effect = new KVEffect(&host, 3, 0);
  ShowAndWait(host, *effect);
  const int ticks = effect->Ticks();
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(&host, &activate);
  EXPECT_FALSE(effect->MostrandoEfecto());
  EXPECT_EQ(effect->Ticks(), ticks);
  EXPECT_EQ(EffectWindows(), 0);
}

TEST(KVEffect, ShowEffectAboveFourLeavesTheWindowAlone) {
  Host host;
  const QPoint place = host.pos();
  auto* effect = new KVEffect(&host, 5, 0);
  host.show();
  EXPECT_EQ(host.pos(), place);
  ShowAndWait(host, *effect);
  EXPECT_EQ(host.pos(), place);
  EXPECT_EQ(effect->Ticks(), 0);
  EXPECT_EQ(EffectWindows(), 0);
}

TEST(KVEffect, ShowEffectOneWrittenAtRunTimeRunsAsTheDropIn) {
  Host host;
  auto* effect = new KVEffect(&host, 3, 0);
  QStringList changed;
  QObject::connect(effect, &KVEffect::PropertyChanged, [&](const QString& name) { changed << name; });
  effect->setEffectToShow(1);
  EXPECT_EQ(changed, QStringList{QStringLiteral("EffectToShow")});
  EXPECT_EQ(effect->EfectoMostrar(), 1);
  ShowAndWait(host, *effect);
  EXPECT_EQ(effect->EfectoMostrar(), 2);
  // The load saved no top, so the window lands at the top of the screen.
  EXPECT_EQ(host.frameGeometry().top(), 0);
}

TEST(KVEffect, DropInCoversTheScreenWithTheProgramsWindowsFirst) {
  QWidget main;
  main.setGeometry(20, 20, 300, 200);
  main.show();
  Host host;
  const QPoint place = host.pos();
  auto* effect = new KVEffect(&host, 2, 0);
  frmEfecto* backdrop = nullptr;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (auto* candidate = qobject_cast<frmEfecto*>(window)) backdrop = candidate;
  }
  ASSERT_NE(backdrop, nullptr);
  EXPECT_TRUE(backdrop->isVisible());
  EXPECT_EQ(backdrop->geometry(), host.screen()->geometry());
  EXPECT_EQ(backdrop->mask().boundingRect(), main.geometry());
  ShowAndWait(host, *effect);
  EXPECT_EQ(host.pos(), place);
  EXPECT_EQ(EffectWindows(), 0);
}

TEST(KVEffect, ShowEffectZeroPreparesNoBackdrop) {
  Host host;
  auto* effect = new KVEffect(&host, 0, 0);
  EXPECT_EQ(EffectWindows(), 0);
  ShowAndWait(host, *effect);
  EXPECT_EQ(host.frameGeometry().top(), 0);
  EXPECT_EQ(EffectWindows(), 0);
}

TEST(KVEffect, MaximisedWindowDropsInAndIsMaximisedAgain) {
  Host host;
  auto* effect = new KVEffect(&host, 2, 0);
  host.showMaximized();
  ASSERT_TRUE(testing_support::WaitUntil([&] { return effect->MostrandoEfecto(); }, 15000));
  // (A window manager reports a window's state when it has applied it.)
  EXPECT_TRUE(testing_support::WaitUntil([&] { return !host.isMaximized(); }, 15000));
  ASSERT_TRUE(testing_support::WaitUntil([&] { return !effect->MostrandoEfecto(); }, 15000));
  EXPECT_TRUE(testing_support::WaitUntil([&] { return host.isMaximized(); }, 15000));
}

TEST(KVEffect, DropInEndsWithTheWindowInPlaceWhereverItStands) {
  // The window falls as the backdrop does, from above the screen: one that
  // reaches down to the screen's bottom or past it, or whose moves its
  // window manager confirms late, has not come all the way when the
  // backdrop has left.
  // (A window manager brings a window whose frame runs past the screen's
  // bottom back onto it itself: there only a window that fits is tried.)
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  const bool managed = QGuiApplication::platformName() != QStringLiteral("offscreen");
  for (int bottomMargin : {200, 0, -100}) {
    if (managed && bottomMargin < 200) continue;
    SCOPED_TRACE(bottomMargin);
    Host host;
    host.move(host.x(), screen.bottom() + 1 - host.height() - bottomMargin);
    const QPoint place = host.pos();
    ASSERT_GE(place.y(), 0);
    auto* effect = new KVEffect(&host, 2, 0);
    ShowAndWait(host, *effect);
    EXPECT_EQ(host.pos(), place);
    EXPECT_EQ(EffectWindows(), 0);
  }
}
