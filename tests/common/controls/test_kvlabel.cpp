// The three-dimensional label.

#include <gtest/gtest.h>

#include <QImage>
#include <QSignalSpy>

#include "common/controls/kvlabel.h"
#include "own_controls_helpers.h"

using Corvanelo::KVlabel;

namespace {

const QColor kLightGrey(224, 224, 224);
const QColor kGrey(128, 128, 128);
const QColor kWhite(255, 255, 255);
const QColor kBlack(0, 0, 0);

// The colour of one pixel of each line group, as drawn: outer top-left,
// inner top-left, inner bottom-right, outer bottom-right.
std::array<QColor, 4> Drawn(KVlabel& label) {
  // The label is drawn off screen, with its caption. Each group is sampled on one side only, five
  // pixels along to keep clear of the corners where the lines meet: on a 60 by 20 label the points
  // are (5, 0), (5, 1), (5, 18) and (59, 5).
  const QImage image = label.grab().toImage();
  const int w = image.width();
  const int h = image.height();
  return {image.pixelColor(5, 0), image.pixelColor(5, 1), image.pixelColor(5, h - 2), image.pixelColor(w - 1, 5)};
}

TEST(KVlabel, ANewLabelIsAnOpaqueButtonFaceRectangleWithoutBorder) {
  KVlabel label;
  label.resize(60, 20);
  EXPECT_EQ(label.SpecialEffect(), 0);
  EXPECT_EQ(label.BackStyle(), 1);
  EXPECT_EQ(label.Caption(), "");
  EXPECT_EQ(label.TextAlign(), 1);
  // Qt holds back the resize event of a widget that has not been shown; the grab delivers it, so
  // the caption's geometry is read only afterwards.
  const QImage image = label.grab().toImage();
  EXPECT_EQ(label.CaptionLabel()->geometry(), QRect(0, 0, 60, 20));
  const QColor face = controls::ToQColor(controls::SystemColor::ButtonFace);
  EXPECT_EQ(image.pixelColor(0, 0), face);
  EXPECT_EQ(image.pixelColor(59, 19), face);
}

struct EffectCase {
  int effect;
  std::array<QColor, 4> colours;
};

class KVlabelEffects : public ::testing::TestWithParam<EffectCase> {};

// Each case starts from a new label. With lines, the caption begins two pixels in and is two
// smaller each way, so it still reaches the right and bottom edges: 2 + 58 = 60 and 2 + 18 = 20.
TEST_P(KVlabelEffects, DrawTheirLines) {
  KVlabel label;
  label.resize(60, 20);
  label.setSpecialEffect(GetParam().effect);
  EXPECT_EQ(Drawn(label), GetParam().colours);
  EXPECT_EQ(label.CaptionLabel()->geometry(), QRect(2, 2, 58, 18));
}

// Effects 4 and 5 expect the same four colours, the ones a new label's lines start with; the next
// test reaches 5 by way of 1 and finds the colours of 1 instead.
INSTANTIATE_TEST_SUITE_P(Looks, KVlabelEffects,
                         ::testing::Values(EffectCase{1, {kLightGrey, kWhite, kGrey, kBlack}},
                                           EffectCase{2, {kGrey, kBlack, kLightGrey, kWhite}},
                                           EffectCase{3, {kGrey, kWhite, kGrey, kWhite}},
                                           EffectCase{6, {kLightGrey, kBlack, kLightGrey, kBlack}},
                                           EffectCase{4, {kLightGrey, kWhite, kWhite, kWhite}},
                                           EffectCase{5, {kLightGrey, kWhite, kWhite, kWhite}}),
                         [](const auto& info) { return "Effect" + std::to_string(info.param.effect); });

TEST(KVlabel, UnknownEffectsKeepTheColoursTheLinesHave) {
  KVlabel label;
  label.resize(60, 20);
  // Going from 6 to 1 has to change both inner groups, black to white and light grey to grey; 5
  // then leaves all four as they are.
  label.setSpecialEffect(6);
  label.setSpecialEffect(1);
  EXPECT_EQ(Drawn(label), (std::array<QColor, 4>{kLightGrey, kWhite, kGrey, kBlack}));
  label.setSpecialEffect(5);
  EXPECT_EQ(Drawn(label), (std::array<QColor, 4>{kLightGrey, kWhite, kGrey, kBlack}));
  label.setSpecialEffect(0);
  EXPECT_EQ(label.CaptionLabel()->geometry(), QRect(0, 0, 60, 20));
  const QColor face = controls::ToQColor(controls::SystemColor::ButtonFace);
  EXPECT_EQ(label.grab().toImage().pixelColor(59, 19), face);
}

TEST(KVlabel, ResizingMovesTheLinesAndTheCaption) {
  KVlabel label;
  label.resize(60, 20);
  label.setSpecialEffect(1);
  label.resize(80, 30);
  EXPECT_EQ(label.grab().toImage().pixelColor(79, 29), kBlack);
  EXPECT_EQ(label.CaptionLabel()->geometry(), QRect(2, 2, 78, 28));
}

TEST(KVlabel, OnlyAClickOnTheCaptionClicks) {
  QWidget window;
  auto* label = new KVlabel(&window);
  label->setGeometry(10, 10, 60, 20);
  label->setCaption(QStringLiteral("Si"));
  label->setSpecialEffect(1);
  own_controls_test::ShowActive(window);
  QSignalSpy clicks(label, &KVlabel::Click);
  // The point counts from the widget named. The caption begins at (2, 2), so (1, 1) falls on the
  // label itself, which gives no Click.
  QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));  // the border band
  EXPECT_EQ(clicks.count(), 0);
  QTest::mouseClick(label->CaptionLabel(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_EQ(clicks.count(), 1);
}

TEST(KVlabel, TextAlignment) {
  KVlabel label;
  label.setTextAlign(2);
  EXPECT_TRUE(label.CaptionLabel()->alignment() & Qt::AlignHCenter);
  // 0 and 4 lie just outside the range 1 to 3 and are ignored: the property and the caption both
  // keep the 2 set before.
  label.setTextAlign(0);
  label.setTextAlign(4);
  EXPECT_EQ(label.TextAlign(), 2);
  EXPECT_TRUE(label.CaptionLabel()->alignment() & Qt::AlignHCenter);
  label.setTextAlign(3);
  EXPECT_TRUE(label.CaptionLabel()->alignment() & Qt::AlignRight);
}

TEST(KVlabel, ColoursAndTransparency) {
  KVlabel label;
  label.resize(40, 20);
  label.setBackColor(controls::Rgb(128, 255, 128));
  EXPECT_EQ(label.grab().toImage().pixelColor(20, 10), QColor(128, 255, 128));
  label.setForeColor(controls::Rgb(255, 0, 0));
  EXPECT_EQ(label.CaptionLabel()->palette().color(QPalette::WindowText), QColor(255, 0, 0));
  label.setBackStyle(0);
  EXPECT_EQ(label.BackStyle(), 0);
  // What shows through is left open; only the green has to be gone. The label has no caption, so
  // no letter can lie over the pixel at its centre.
  EXPECT_NE(label.grab().toImage().pixelColor(20, 10), QColor(128, 255, 128));
}

}  // namespace
