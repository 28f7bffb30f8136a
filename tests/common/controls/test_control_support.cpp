/*
 * Sends simulated mouse events to a label and counts the callbacks from OnClick: only a left press
 * and release that both fall inside the widget add one.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include "common/controls/control_support.h"

TEST(OnClick, APressAndReleaseOfTheLeftButtonOverTheWidgetIsAClick) {
  QLabel etiqueta(QStringLiteral("Más información"));
  etiqueta.resize(100, 20);
  int clics = 0;
  controls::OnClick(&etiqueta, [&] { ++clics; });
  QTest::mouseClick(&etiqueta, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_EQ(clics, 1);
  QTest::mouseClick(&etiqueta, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
  QTest::mouseRelease(&etiqueta, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));  // no press before it
  QTest::mousePress(&etiqueta, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  // The label is 100 wide, so x = 150 is past its right edge.
  QTest::mouseRelease(&etiqueta, Qt::LeftButton, Qt::NoModifier, QPoint(150, 5));  // let go outside
  EXPECT_EQ(clics, 1);
}
