// The program's own group box.

#include <gtest/gtest.h>

#include <functional>

#include <QImage>
#include <QLineEdit>
#include <QHelpEvent>
#include <QSignalSpy>
#include <QToolTip>
#include <QWindow>

#include "common/controls/frame.h"
#include "own_controls_helpers.h"

using Corvanelo::Frame;

namespace {

// Drives a Corvanelo::Frame in a shown, active window and checks its disabled look, mouse signals,
// border and tool tip. SetUp builds the same scene for each test: a frame of 200 by 120 with a
// line edit inside, so points such as (30, 3) and (150, 90) are in the frame's own coordinates.
// InteriorRect() separates the caption above from the area of the controls. Pictures taken with
// grab() are compared with each other, not with stored images, so the tests don't depend on one
// font or style.
class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.resize(300, 200);
    frame = new Frame(&window);
    frame->setGeometry(10, 10, 200, 120);
    frame->setCaption(QStringLiteral("Idioma"));
    inside = new QLineEdit(frame);
    inside->setGeometry(20, 40, 100, 22);
    own_controls_test::ShowActive(window);
  }

  QWidget window;
  Frame* frame = nullptr;
  QLineEdit* inside = nullptr;
};

TEST_F(FrameTest, DisablingTheFrameLeavesTheControlsInsideUsable) {
  const QImage enabledLook = frame->grab().toImage();
  frame->setEnabled(false);
  EXPECT_FALSE(frame->Enabled());
  // Only the caption changes its look.
  const QImage disabledLook = frame->grab().toImage();
  EXPECT_NE(enabledLook, disabledLook);
  const int captionBottom = frame->InteriorRect().top();
  // The strip starts 4 pixels below the top of the interior, which keeps the greyed caption out of
  // it, and spans the frame's full width, so the left and right edges are compared too.
  EXPECT_EQ(enabledLook.copy(0, captionBottom + 4, 200, 60), disabledLook.copy(0, captionBottom + 4, 200, 60));

  EXPECT_TRUE(inside->isEnabled());
  inside->setFocus();
  QTest::keyClicks(inside, QStringLiteral("abc"));
  EXPECT_EQ(inside->text(), "abc");

  frame->setEnabled(true);
  EXPECT_TRUE(frame->Enabled());
}

// However the frame is reached, disabling it greys its caption only: a
// control inside keeps its own state, enabled or disabled.
TEST_F(FrameTest, DisablingTheFrameThroughAnyPathLeavesTheControlsInsideTheirOwnState) {
  // Qt keeps a child disabled by its own call that way when its parent is enabled again, so this
  // box must stay off on each path while `inside` stays on.
  auto* ownDisabled = new QLineEdit(frame);
  ownDisabled->setEnabled(false);
  const auto asFrame = [this](bool on) { frame->setEnabled(on); };
  const struct {
    const char* path;
    // Both functions take the wanted enabled state, so `disable` is called with false.
    // QWidget::setEnabled is not virtual: a call through the base class would pass by a method of
    // the same name in Frame, hence the separate path.
    std::function<void(bool)> disable, enable;
  } paths[] = {
      {"as a Frame", asFrame, asFrame},
      {"as a QWidget", [this](bool on) { static_cast<QWidget*>(frame)->setEnabled(on); }, asFrame},
      {"by the Enabled property", [this](bool on) { frame->setProperty("Enabled", on); },
       [this](bool on) { frame->setProperty("Enabled", on); }},
      {"by QWidget's enabled property", [this](bool on) { frame->setProperty("enabled", on); },
       [this](bool on) { frame->setProperty("enabled", on); }},
      {"by setDisabled", [this](bool on) { frame->setDisabled(!on); }, asFrame},
  };
  // The paths share one frame; each turn ends with it enabled, so the next starts from the same
  // state.
  for (const auto& p : paths) {
    SCOPED_TRACE(p.path);
    p.disable(false);
    EXPECT_FALSE(frame->Enabled());
    EXPECT_TRUE(inside->isEnabled());
    EXPECT_FALSE(ownDisabled->isEnabled());
    p.enable(true);
    EXPECT_TRUE(frame->Enabled());
    EXPECT_TRUE(inside->isEnabled());
    EXPECT_FALSE(ownDisabled->isEnabled());
  }
}

// A disabled window disables the frame's controls as any other; enabled
// again, they are as before and the caption is not greyed.
TEST_F(FrameTest, AFrameInADisabledWindowFollowsTheWindow) {
  window.setEnabled(false);
  EXPECT_FALSE(inside->isEnabled());
  window.setEnabled(true);
  EXPECT_TRUE(inside->isEnabled());
  EXPECT_TRUE(frame->Enabled());
}

TEST_F(FrameTest, AClickOnTheCaptionOrTheInteriorRaisesOneClick) {
  QStringList events;
  // One list takes all three signals, so the comparison below checks their order as well as their
  // number.
  QObject::connect(frame, &Frame::MouseDown, frame, [&](short b, short, float, float) { events << QStringLiteral("MouseDown %1").arg(b); });
  QObject::connect(frame, &Frame::MouseUp, frame, [&](short b, short, float, float) { events << QStringLiteral("MouseUp %1").arg(b); });
  QObject::connect(frame, &Frame::Click, frame, [&] { events << QStringLiteral("Click"); });
  QTest::mouseClick(frame, Qt::LeftButton, Qt::NoModifier, QPoint(30, 3));    // on the caption
  QTest::mouseClick(frame, Qt::LeftButton, Qt::NoModifier, QPoint(150, 90));  // in the interior
  EXPECT_EQ(events, (QStringList{"MouseDown 1", "MouseUp 1", "Click", "MouseDown 1", "MouseUp 1", "Click"}));

  QSignalSpy doubles(frame, &Frame::DblClick);
  QSignalSpy clicks(frame, &Frame::Click);
  // As the platform delivers it: press, release, double click, release.
  QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, frame->mapTo(&window, QPoint(150, 90)));
  // The event went to the window's handle, at (160, 100) there, so Qt itself finds the frame under
  // the pointer. The spies were made after the two clicks above and count from zero.
  EXPECT_EQ(doubles.count(), 1);
  EXPECT_EQ(clicks.count(), 1);  // the first press and release
}

TEST_F(FrameTest, BorderStyleZeroDrawsNeitherBorderNorCaption) {
  frame->setBorderStyle(0);
  EXPECT_EQ(frame->InteriorRect(), frame->rect());
  const QImage look = frame->grab().toImage();
  // Outside the box inside, every pixel is the background.
  const QColor background = look.pixelColor(1, 1);
  for (int y = 0; y < look.height(); y += 2) {
    for (int x = 0; x < look.width(); x += 2) {
      // Leaves out the line edit with 2 pixels around it: x 18 to 121 and y 38 to 63.
      if (!inside->geometry().adjusted(-2, -2, 2, 2).contains(x, y)) {
        ASSERT_EQ(look.pixelColor(x, y), background) << x << "," << y;
      }
    }
  }

  frame->setBorderStyle(1);
  const QImage bordered = frame->grab().toImage();
  EXPECT_NE(bordered, look);
  EXPECT_GT(frame->InteriorRect().top(), 0);
}

TEST_F(FrameTest, TheToolTipShowsOverTheCaptionAndBorderOnly) {
  frame->setToolTipText(QStringLiteral("Idioma del programa"));
  // Sends the help event directly, without the wait of a real hover, and gives the text of the
  // visible tip or an empty string.
  auto ask = [&](QPoint at) {
    QHelpEvent help(QEvent::ToolTip, at, frame->mapToGlobal(at));
    QApplication::sendEvent(frame, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
  };
  // The interior is asked first, while no tip is up. Qt hides a tip after a short delay, so once
  // the caption has shown one, its going away has to be waited for, as at the end.
  EXPECT_EQ(ask(QPoint(150, 90)), "");
  EXPECT_EQ(ask(QPoint(30, 3)), "Idioma del programa");
  ask(QPoint(150, 90));
  EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
}

TEST_F(FrameTest, TheFrameTakesNoFocus) {
  EXPECT_EQ(frame->focusPolicy(), Qt::NoFocus);
}

}  // namespace
