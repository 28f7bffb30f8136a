// The program's own push button: its events and their order, the keys that
// click it, and the graphical looks drawn by the style.

#include <gtest/gtest.h>

#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>

#include "common/controls/command_button.h"
#include "common/platform/units.h"
#include "own_controls_helpers.h"

using Corvanelo::CommandButton;
using own_controls_test::Press;

namespace {

class CommandButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.resize(300, 200);
    edit = new QLineEdit(&window);
    edit->setGeometry(10, 10, 100, 20);
    button = new CommandButton(&window);
    button->setGeometry(10, 50, 100, 40);
    button->setCaption(QStringLiteral("&Aceptar"));
    other = new CommandButton(&window);
    other->setGeometry(150, 50, 100, 40);
    other->setCaption(QStringLiteral("&Cancelar"));
    own_controls_test::ShowActive(window);
    edit->setFocus();
  }

  // Records the button's events in order.
  void Record(CommandButton* b) {
    auto log = std::make_shared<QStringList>();
    logs.push_back(log);
    QObject::connect(b, &CommandButton::MouseDown, b, [log](short button, short, float x, float y) {
      *log << QStringLiteral("MouseDown %1 %2 %3").arg(button).arg(x).arg(y);
    });
    QObject::connect(b, &CommandButton::MouseUp, b, [log](short button, short, float, float) {
      *log << QStringLiteral("MouseUp %1").arg(button);
    });
    QObject::connect(b, &CommandButton::Click, b, [log] { *log << QStringLiteral("Click"); });
    QObject::connect(b, &CommandButton::GotFocus, b, [log] { *log << QStringLiteral("GotFocus"); });
  }
  QStringList Log(size_t i = 0) const { return *logs.at(i); }

  QWidget window;
  QLineEdit* edit = nullptr;
  CommandButton* button = nullptr;
  CommandButton* other = nullptr;
  std::vector<std::shared_ptr<QStringList>> logs;
};

TEST_F(CommandButtonTest, AMouseClickRaisesMouseDownMouseUpAndClickWithTwips) {
  Record(button);
  QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(10, 5));
  const float x = static_cast<float>(10 * platform::TwipsPerPixelX());
  const float y = static_cast<float>(5 * platform::TwipsPerPixelY());
  EXPECT_EQ(Log(), (QStringList{"GotFocus", QStringLiteral("MouseDown 1 %1 %2").arg(x).arg(y), "MouseUp 1", "Click"}));
}

TEST_F(CommandButtonTest, ARightButtonPressDoesNotClick) {
  Record(button);
  QTest::mouseClick(button, Qt::RightButton);
  EXPECT_FALSE(Log().contains("Click"));
  EXPECT_TRUE(Log().contains("MouseUp 2"));
}

TEST_F(CommandButtonTest, KeysThatClick) {
  QSignalSpy clicks(button, &CommandButton::Click);
  button->setFocus();
  Press(Qt::Key_Space);
  EXPECT_EQ(clicks.count(), 1);
  Press(Qt::Key_Return);  // Enter on the focused button
  EXPECT_EQ(clicks.count(), 2);
  edit->setFocus();
  QTest::keyClick(&window, Qt::Key_A, Qt::AltModifier);  // the access key
  EXPECT_EQ(clicks.count(), 3);
  button->setValue(true);
  EXPECT_EQ(clicks.count(), 4);
  EXPECT_FALSE(button->Value());
}

TEST_F(CommandButtonTest, KeyEventsReachTheWindowByReference) {
  button->setFocus();
  QStringList seen;
  QObject::connect(button, &CommandButton::KeyDown, button, [&](short& code, short& shift) {
    seen << QStringLiteral("KeyDown %1 %2").arg(code).arg(shift);
  });
  QObject::connect(button, &CommandButton::KeyPress, button, [&](short& ascii) { seen << QStringLiteral("KeyPress %1").arg(ascii); });
  QObject::connect(button, &CommandButton::KeyUp, button, [&](short& code, short&) { seen << QStringLiteral("KeyUp %1").arg(code); });
  QTest::keyClick(button, Qt::Key_B);
  EXPECT_EQ(seen, (QStringList{"KeyDown 66 0", "KeyPress 98", "KeyUp 66"}));
}

TEST_F(CommandButtonTest, DefaultAndCancelKeys) {
  QSignalSpy accept(button, &CommandButton::Click);
  QSignalSpy cancel(other, &CommandButton::Click);
  button->setDefault(true);
  other->setCancel(true);
  Press(Qt::Key_Return);
  EXPECT_EQ(accept.count(), 1);
  Press(Qt::Key_Escape);
  EXPECT_EQ(cancel.count(), 1);

  // One default button a window: the last one set.
  other->setDefault(true);
  EXPECT_FALSE(button->Default());
  Press(Qt::Key_Enter);
  EXPECT_EQ(cancel.count(), 2);
  EXPECT_EQ(accept.count(), 1);

  // Enter on a focused button clicks that one.
  button->setFocus();
  Press(Qt::Key_Return);
  EXPECT_EQ(accept.count(), 2);
  EXPECT_EQ(cancel.count(), 2);

  // A disabled cancel button does nothing.
  edit->setFocus();
  other->setEnabled(false);
  Press(Qt::Key_Escape);
  EXPECT_EQ(cancel.count(), 2);
}

TEST_F(CommandButtonTest, TheAccessKeyOfAGraphicalCaptionOnTheButtonFaceDoesNothing) {
  QSignalSpy clicks(button, &CommandButton::Click);
  button->setStyle(1);
  EXPECT_TRUE(button->ThemedLook());
  QTest::keyClick(&window, Qt::Key_A, Qt::AltModifier);
  EXPECT_EQ(clicks.count(), 0);

  // With a colour of its own the graphical button keeps its access key.
  button->setBackColor(controls::Rgb(255, 0, 0));
  EXPECT_FALSE(button->ThemedLook());
  QTest::keyClick(&window, Qt::Key_A, Qt::AltModifier);
  EXPECT_EQ(clicks.count(), 1);
}

TEST(CommandButtonWords, MakeDWord) {
  EXPECT_EQ(CommandButton::MakeDWord(1, 2), 0x20001);
  EXPECT_EQ(CommandButton::MakeDWord(-1, 0), 0xFFFF);
  EXPECT_EQ(CommandButton::MakeDWord(0, -1), static_cast<qint32>(0xFFFF0000));
  EXPECT_EQ(CommandButton::MakeDWord(-2, -1), -2);
}

// --- Layout of the graphical looks -----------------------------------------------

QPixmap Filled(QSize size, QColor colour) {
  QPixmap p(size);
  p.fill(colour);
  return p;
}

TEST(CommandButtonLayout, PictureAboveTheCaption) {
  CommandButton b;
  b.setStyle(1);
  b.setCaption(QStringLiteral("Salir"));
  b.setPicture(Filled(QSize(16, 16), Qt::blue));
  const auto layout = b.LayoutGraphical(QSize(80, 60));
  // The caption sits 3 pixels above the bottom edge, centred.
  EXPECT_EQ(layout.caption.bottom() + 1, 60 - 3);
  EXPECT_NEAR(layout.caption.center().x(), 40, 1);
  // The picture is centred in the room above the caption.
  EXPECT_EQ(layout.picture.size(), QSize(16, 16));
  EXPECT_NEAR(layout.picture.center().x(), 40, 1);
  EXPECT_NEAR(layout.picture.top(), (layout.caption.top() - 16) / 2, 1);
  EXPECT_FALSE(layout.captionOnTop);
}

TEST(CommandButtonLayout, PictureAloneIsCentredAndKeptFromTheTopEdge) {
  CommandButton b;
  b.setStyle(1);
  b.setPicture(Filled(QSize(16, 16), Qt::blue));
  auto layout = b.LayoutGraphical(QSize(40, 40));
  EXPECT_TRUE(layout.caption.isEmpty());
  EXPECT_EQ(layout.picture, QRect(12, 12, 16, 16));
  // Too close to the top: moved down to 2 pixels plus the margin, if it still fits.
  layout = b.LayoutGraphical(QSize(40, 24));
  EXPECT_EQ(layout.picture.top(), 5);
}

TEST(CommandButtonLayout, ALargePictureIsCutAndCentredWithTheCaptionOnTop) {
  CommandButton b;
  b.setStyle(1);
  b.setCaption(QStringLiteral("X"));
  b.setPicture(Filled(QSize(50, 50), Qt::blue));
  const auto layout = b.LayoutGraphical(QSize(30, 30));
  EXPECT_EQ(layout.pictureShown, QSize(24, 24));
  EXPECT_EQ(layout.picture, QRect(3, 3, 24, 24));
  EXPECT_TRUE(layout.captionOnTop);

  // Only wider: cut at the right, not centred vertically.
  const auto wide = b.LayoutGraphical(QSize(30, 200));
  EXPECT_EQ(wide.pictureShown, QSize(24, 50));
  EXPECT_FALSE(wide.captionOnTop);

  // The export program's button never cuts its picture.
  Trasvasa::CommandButton t;
  t.setStyle(1);
  t.setCaption(QStringLiteral("X"));
  t.setPicture(Filled(QSize(50, 50), Qt::blue));
  EXPECT_EQ(t.LayoutGraphical(QSize(30, 30)).pictureShown, QSize(50, 50));
}

TEST(CommandButtonLayout, CaptionsThatDoNotFit) {
  CommandButton b;
  b.setStyle(1);
  b.setCaption(QStringLiteral("Exportar al ClipBoard ahora"));
  const QFontMetrics metrics(b.font());
  // Too wide: wrapped in the width less the side margins.
  auto layout = b.LayoutGraphical(QSize(60, 200));
  EXPECT_EQ(layout.caption.width(), 60 - 8);
  EXPECT_GT(layout.caption.height(), metrics.height());
  // Too tall as well: the whole height less the margins, centred without a picture …
  layout = b.LayoutGraphical(QSize(60, 12));
  EXPECT_EQ(layout.caption.height(), 12 - 6);
  EXPECT_TRUE(layout.captionFlags & Qt::AlignVCenter);
  // … the last line at the bottom with one.
  b.setPicture(Filled(QSize(4, 4), Qt::blue));
  EXPECT_TRUE(b.LayoutGraphical(QSize(60, 12)).captionFlags & Qt::AlignBottom);
  // Nothing for a button with no size.
  EXPECT_TRUE(b.LayoutGraphical(QSize(0, 30)).caption.isEmpty());
  EXPECT_TRUE(b.LayoutGraphical(QSize(0, 30)).picture.isEmpty());
}

TEST(CommandButtonLayout, AnItalicCaptionIsOneSpaceWider) {
  CommandButton b;
  b.setStyle(1);
  b.setCaption(QStringLiteral("&Salir"));
  const int plain = b.LayoutGraphical(QSize(200, 40)).caption.width();
  b.setFontItalic(true);
  const QFontMetrics metrics(b.font());
  EXPECT_EQ(b.LayoutGraphical(QSize(200, 40)).caption.width(),
            metrics.horizontalAdvance(QStringLiteral("Salir ")));
  EXPECT_GT(b.LayoutGraphical(QSize(200, 40)).caption.width(), plain);
}

// --- Drawing ------------------------------------------------------------------------

// A 20 × 20 picture of the mask colour with a black square in its middle.
QPixmap MaskedPicture(QColor mask) {
  QPixmap p = Filled(QSize(20, 20), mask);
  QPainter painter(&p);
  painter.fillRect(6, 6, 8, 8, Qt::black);
  return p;
}

QColor PixelAt(QWidget& w, QPoint p) { return w.grab().toImage().pixelColor(p); }

TEST(CommandButtonDrawing, TheMaskColourIsTransparent) {
  CommandButton b;
  b.resize(40, 40);
  b.setStyle(1);
  b.setPicture(MaskedPicture(QColor(0xBF, 0xBF, 0xBF)));
  b.setMaskColor(0xBFBFBF);
  const QPoint corner(11, 11);  // the picture lies at (10, 10)
  const QPoint middle(20, 20);
  EXPECT_EQ(PixelAt(b, corner), QColor(0xBF, 0xBF, 0xBF));  // without UseMaskColor: a full rectangle
  b.setUseMaskColor(true);
  EXPECT_NE(PixelAt(b, corner), QColor(0xBF, 0xBF, 0xBF));
  EXPECT_EQ(PixelAt(b, middle), QColor(Qt::black));

  // Mask colour 0: the colour of the top-left pixel.
  b.setPicture(MaskedPicture(QColor(255, 0, 0)));
  b.setMaskColor(0);
  EXPECT_NE(PixelAt(b, corner), QColor(255, 0, 0));
  EXPECT_EQ(PixelAt(b, middle), QColor(Qt::black));
}

TEST(CommandButtonDrawing, ADisabledGraphicalButtonGreysItsPicture) {
  CommandButton b;
  b.resize(40, 40);
  b.setStyle(1);
  b.setPicture(MaskedPicture(QColor(255, 0, 0)));
  b.setEnabled(false);
  const QColor middle = PixelAt(b, QPoint(20, 20));
  EXPECT_NE(middle, QColor(Qt::black));
  EXPECT_EQ(middle.red(), middle.green());
  EXPECT_EQ(middle.green(), middle.blue());

  // A disabled picture of its own shows in the button of its own colour.
  b.setBackColor(controls::Rgb(0, 255, 0));
  b.setDisabledPicture(Filled(QSize(20, 20), Qt::blue));
  EXPECT_EQ(PixelAt(b, QPoint(20, 20)), QColor(Qt::blue));
}

TEST(CommandButtonDrawing, TheStandardLookShowsNoPicture) {
  CommandButton b;
  b.resize(40, 40);
  b.setPicture(Filled(QSize(20, 20), Qt::blue));
  EXPECT_NE(PixelAt(b, QPoint(20, 20)), QColor(Qt::blue));
  b.setStyle(1);
  EXPECT_EQ(PixelAt(b, QPoint(20, 20)), QColor(Qt::blue));
}

}  // namespace
