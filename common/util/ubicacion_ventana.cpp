/*
 * Carries a window's place between the settings, where it is kept in twips, and the widget, which
 * works in pixels. Leer_Ubicacion_Ventana reads a place and lets Ubicacion_Visible judge its
 * rectangle, and Aplicar_Ubicacion_Ventana puts it on the window. In the other direction
 * Ubicacion_Actual takes the place from the window and Guardar_Ubicacion_Ventana writes it.
 * Judging and applying share En_Pixeles, so both see the same pixels.
 */
#include "common/util/ubicacion_ventana.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <cmath>
#include <optional>

#include "common/platform/settings_store.h"
#include "common/platform/units.h"

namespace Rutinas {
namespace {

const QString kPosiciones = QStringLiteral("Posiciones Pantallas");

// Beyond this many twips (some 170 metres) a value is no place on a screen;
// it is refused before it is turned into pixels.
constexpr double kMayorTwips = 1e7;

// The client area in pixels; nothing when a value is not a usable number.
std::optional<QRect> En_Pixeles(const Geometria_Twips& g) {
  for (const double v : {g.Left, g.Top, g.Width, g.Height}) {
    if (!std::isfinite(v) || std::fabs(v) > kMayorTwips) return std::nullopt;
  }
  return QRect(platform::TwipsToPixelsX(g.Left), platform::TwipsToPixelsY(g.Top), platform::TwipsToPixelsX(g.Width),
               platform::TwipsToPixelsY(g.Height));
}

}  // namespace

bool Ubicacion_Visible(const Geometria_Twips& geometria) {
  const std::optional<QRect> rect = En_Pixeles(geometria);
  if (!rect || rect->width() < 1 || rect->height() < 1) return false;
  QRect todas;
  // Builds the rectangle that encloses all the screens: two of 1920 pixels side by side allow a
  // width of 3840. Without a screen it stays empty, and the size test below refuses the place.
  for (const QScreen* pantalla : QGuiApplication::screens()) todas |= pantalla->availableGeometry();
  if (rect->width() > todas.width() || rect->height() > todas.height()) return false;
  const int anchoMinimo = std::min(rect->width(), 100);
  for (const QScreen* pantalla : QGuiApplication::screens()) {
    const QRect area = pantalla->availableGeometry();
    // QRect's right edge is the last pixel inside, hence the + 1. A window from 1850 with a width
    // of 400 on a screen ending at 1919 shows 1919 - 1850 + 1 = 70 pixels, too few. The result is
    // zero or negative when the two do not overlap.
    const int ancho = std::min(rect->right(), area.right()) - std::max(rect->left(), area.left()) + 1;
    if (rect->top() >= area.top() && rect->top() <= area.bottom() && ancho >= anchoMinimo) return true;
  }
  return false;
}

Ubicacion_Ventana Leer_Ubicacion_Ventana(const QString& nombre, const QString& claveEstado,
                                         const Ubicacion_Ventana& predeterminada) {
  const auto leer = [&](const char* prefijo, double porDefecto) {
    return vb::GetSettingDouble(kPosiciones, QString::fromLatin1(prefijo) + nombre, porDefecto);
  };
  Ubicacion_Ventana u;
  u.geometria.Left = leer("X_", predeterminada.geometria.Left);
  u.geometria.Top = leer("Y_", predeterminada.geometria.Top);
  u.geometria.Width = leer("Ancho_", predeterminada.geometria.Width);
  u.geometria.Height = leer("Alto_", predeterminada.geometria.Height);
  u.estado = vb::GetSettingLong(kPosiciones, claveEstado + nombre, predeterminada.estado);
  // The state read is kept even when the rectangle is replaced, so a maximised window still opens
  // maximised.
  if (!Ubicacion_Visible(u.geometria)) u.geometria = predeterminada.geometria;
  return u;
}

void Guardar_Ubicacion_Ventana(const QString& nombre, const QString& claveEstado, const Ubicacion_Ventana& ubicacion) {
  const auto guardar = [&](const QString& clave, double valor) {
    vb::SaveSetting(kPosiciones, clave + nombre, QString::number(std::llround(valor)));
  };
  guardar(QStringLiteral("X_"), ubicacion.geometria.Left);
  guardar(QStringLiteral("Y_"), ubicacion.geometria.Top);
  guardar(QStringLiteral("Ancho_"), ubicacion.geometria.Width);
  guardar(QStringLiteral("Alto_"), ubicacion.geometria.Height);
  // `claveEstado` must be the one later given to Leer_Ubicacion_Ventana, or the state is not found
  // again.
  guardar(claveEstado, static_cast<double>(ubicacion.estado));
}

void Aplicar_Ubicacion_Ventana(QWidget* ventana, const Ubicacion_Ventana& ubicacion) {
  const std::optional<QRect> rect = En_Pixeles(ubicacion.geometria);
  // The order matters: the rectangle is set while the window is in its normal state, so that
  // maximising afterwards keeps it as the one to restore. A rectangle that cannot be used leaves
  // the window's present one, and the state is applied all the same.
  ventana->setWindowState(Qt::WindowNoState);
  if (rect && rect->isValid()) ventana->setGeometry(*rect);
  if (ubicacion.estado == 2) ventana->setWindowState(Qt::WindowMaximized);
}

Ubicacion_Ventana Ubicacion_Actual(const QWidget* ventana) {
  QRect normal = ventana->normalGeometry();
  // Qt gives an empty normal geometry for a widget that is not a top-level window; its current
  // geometry serves then.
  if (!normal.isValid()) normal = ventana->geometry();
  Ubicacion_Ventana u;
  u.geometria = {static_cast<double>(platform::PixelsToTwipsX(normal.x())),
                 static_cast<double>(platform::PixelsToTwipsY(normal.y())),
                 static_cast<double>(platform::PixelsToTwipsX(normal.width())),
                 static_cast<double>(platform::PixelsToTwipsY(normal.height()))};
  // Minimised is tested first, so a window that is both minimised and maximised gives 1.
  u.estado = ventana->isMinimized() ? 1 : ventana->isMaximized() ? 2 : 0;
  return u;
}

}  // namespace Rutinas
