// A window's place kept in "Posiciones Pantallas": what is read back, what
// counts as a place that cannot show the window, and the exact round trip
// of a window's client area, normal and maximised.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "common/platform/settings_store.h"
#include "common/platform/units.h"
#include "common/util/ubicacion_ventana.h"

namespace {

using Rutinas::Geometria_Twips;
using Rutinas::Ubicacion_Ventana;

const QString kPosiciones = QStringLiteral("Posiciones Pantallas");
const QString kNombre = QStringLiteral("frmPrueba");
const QString kEstado = QStringLiteral("Estado_Ventana_");

class UbicacionVentana : public ::testing::Test {
 protected:
  // A missing value is read as its default, so places left by another test would change the
  // results. They are cleared before as well, in case an earlier run stopped halfway.
  void SetUp() override { vb::DeleteSetting(kPosiciones); }
  void TearDown() override { vb::DeleteSetting(kPosiciones); }

  // The available area leaves out what the system reserves, such as a taskbar, so it can start
  // away from 0, 0.
  static QRect Pantalla() { return QGuiApplication::primaryScreen()->availableGeometry(); }
  static double Tx(int pixeles) { return platform::PixelsToTwipsX(pixeles); }
  static double Ty(int pixeles) { return platform::PixelsToTwipsY(pixeles); }
  // The default of these tests: a quarter of the screen, 10 pixels in.
  static Ubicacion_Ventana Predeterminada() {
    // The values are left, top, width and height in twips, then the window state, 0 for normal.
    return {{Tx(10), Ty(10), Tx(Pantalla().width() / 4), Ty(Pantalla().height() / 4)}, 0};
  }
  // The values are written as raw text, so a test can store what a real window would not have. The
  // window state is not written here.
  static void Guardar(const QString& x, const QString& y, const QString& ancho, const QString& alto) {
    vb::SaveSetting(kPosiciones, QStringLiteral("X_") + kNombre, x);
    vb::SaveSetting(kPosiciones, QStringLiteral("Y_") + kNombre, y);
    vb::SaveSetting(kPosiciones, QStringLiteral("Ancho_") + kNombre, ancho);
    vb::SaveSetting(kPosiciones, QStringLiteral("Alto_") + kNombre, alto);
  }
};

// The places pass through text and unit conversions, so they are compared with the small tolerance
// of EXPECT_DOUBLE_EQ and not bit by bit.
void ExpectSame(const Geometria_Twips& a, const Geometria_Twips& b) {
  EXPECT_DOUBLE_EQ(a.Left, b.Left);
  EXPECT_DOUBLE_EQ(a.Top, b.Top);
  EXPECT_DOUBLE_EQ(a.Width, b.Width);
  EXPECT_DOUBLE_EQ(a.Height, b.Height);
}

TEST_F(UbicacionVentana, APlaceThatCannotShowTheWindowGivesTheDefaultOne) {
  const QRect p = Pantalla();
  const QString ancho = QString::number(Tx(p.width()));
  const QString alto = QString::number(Ty(p.height()));
  struct Caso {
    const char* que;
    QString x, y, ancho, alto;
    bool guardada;  // the kept place is used
  };
  // The left edge may lie 150 pixels inside the right border with the rest off the screen, but the
  // top may not be even one pixel above it. QRect::right() and bottom() are the last pixel inside,
  // so bottom() + 1 is the first row below. At 15 twips a pixel 6000 twips are 400 pixels, so a
  // window placed at -500 ends at -100, out of sight.
  const Caso casos[] = {
      {"a place on the screen", QStringLiteral("1500"), QStringLiteral("900"), QStringLiteral("6000"),
       QStringLiteral("4500"), true},
      {"the whole available area", QString::number(Tx(p.x())), QString::number(Ty(p.y())), ancho, alto, true},
      {"partly off the right edge", QString::number(Tx(p.right() - 150)), QStringLiteral("900"),
       QStringLiteral("6000"), QStringLiteral("4500"), true},
      {"0 x 0", QStringLiteral("1500"), QStringLiteral("900"), QStringLiteral("0"), QStringLiteral("0"), false},
      {"a negative width", QStringLiteral("1500"), QStringLiteral("900"), QStringLiteral("-6000"),
       QStringLiteral("4500"), false},
      {"a negative height", QStringLiteral("1500"), QStringLiteral("900"), QStringLiteral("6000"),
       QStringLiteral("-1"), false},
      {"1e30 wide and high", QStringLiteral("1500"), QStringLiteral("900"), QStringLiteral("1e30"),
       QStringLiteral("1e30"), false},
      {"at 1e30", QStringLiteral("1e30"), QStringLiteral("1e30"), QStringLiteral("6000"), QStringLiteral("4500"),
       false},
      {"wider than the screens", QStringLiteral("0"), QStringLiteral("900"), QString::number(Tx(p.width() + 1)),
       QStringLiteral("4500"), false},
      {"right of every screen", QString::number(Tx(p.right() + 200)), QStringLiteral("900"), QStringLiteral("6000"),
       QStringLiteral("4500"), false},
      {"left of every screen", QString::number(-Tx(500)), QStringLiteral("900"), QStringLiteral("6000"),
       QStringLiteral("4500"), false},
      {"its top above the screen", QStringLiteral("1500"), QString::number(Ty(p.y() - 1)), QStringLiteral("6000"),
       QStringLiteral("4500"), false},
      {"its top below the screen", QStringLiteral("1500"), QString::number(Ty(p.bottom() + 1)),
       QStringLiteral("6000"), QStringLiteral("4500"), false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    Guardar(c.x, c.y, c.ancho, c.alto);
    const Ubicacion_Ventana u = Rutinas::Leer_Ubicacion_Ventana(kNombre, kEstado, Predeterminada());
    if (c.guardada) {
      ExpectSame(u.geometria, {c.x.toDouble(), c.y.toDouble(), c.ancho.toDouble(), c.alto.toDouble()});
    } else {
      // One unusable value discards the whole place: a negative height also gives up a good left,
      // top and width.
      ExpectSame(u.geometria, Predeterminada().geometria);
    }
  }
}

TEST_F(UbicacionVentana, MissingOrMalformedValuesTakeTheirDefaults) {
  // Top and height are missing and the width is no number. Each takes its own default while the
  // left of 300 is kept, unlike a place that is complete but cannot be shown.
  vb::SaveSetting(kPosiciones, QStringLiteral("X_") + kNombre, QStringLiteral("300"));
  vb::SaveSetting(kPosiciones, QStringLiteral("Ancho_") + kNombre, QStringLiteral("mucho"));
  vb::SaveSetting(kPosiciones, kEstado + kNombre, QStringLiteral("2"));
  const Ubicacion_Ventana u = Rutinas::Leer_Ubicacion_Ventana(kNombre, kEstado, Predeterminada());
  ExpectSame(u.geometria,
             {300, Predeterminada().geometria.Top, Predeterminada().geometria.Width, Predeterminada().geometria.Height});
  EXPECT_EQ(u.estado, 2);
}

TEST_F(UbicacionVentana, AWindowGetsItsClientAreaBackExactly) {
  // 0 is a normal window and 2 a maximised one.
  for (const long estado : {0L, 2L}) {
    SCOPED_TRACE(estado);
    QWidget ventana;
    // Uneven sizes are used, different from the default place, so that neither rounding nor a fall
    // back to the default could pass for a true round trip.
    const Ubicacion_Ventana puesta{{Tx(37), Ty(41), Tx(333), Ty(222)}, estado};
    // The place is applied before the window is shown, and the events are then processed so that
    // it has taken its state when it is checked.
    Rutinas::Aplicar_Ubicacion_Ventana(&ventana, puesta);
    ventana.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(ventana.isMaximized(), estado == 2);
    // For a maximised window this is the place it returns to when restored, so the same rectangle
    // is expected in both states.
    EXPECT_EQ(ventana.normalGeometry(), QRect(37, 41, 333, 222));

    // What is kept must be the normal place even while the window is maximised. If the maximised
    // size were stored, the comparison below would fail for state 2 and the window would lose its
    // own size.
    Rutinas::Guardar_Ubicacion_Ventana(kNombre, kEstado, Rutinas::Ubicacion_Actual(&ventana));
    const Ubicacion_Ventana leida = Rutinas::Leer_Ubicacion_Ventana(kNombre, kEstado, Predeterminada());
    ExpectSame(leida.geometria, puesta.geometria);
    EXPECT_EQ(leida.estado, estado);
  }
}

}  // namespace
