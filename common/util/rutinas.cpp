/*
 * Places and sizes windows, unloads them, enables groups of controls and adjusts combo boxes and
 * time boxes. Placement reads the window with Geometria_Formulario, computes a new place, partly
 * in Colocacion_Progreso and Colocacion_Lista, which work on numbers alone, and writes it with
 * Aplicar_Geometria. Positions of top-level windows are relative to their own screen between those
 * two calls, so the origin taken off on reading must be added back on writing. Unloading relies on
 * the platform's list of open windows, read afresh for each pass.
 */
#include "common/util/rutinas.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPointer>
#include <QScreen>
#include <QToolBar>
#include <QWidget>
#include <array>
#include <utility>

#include "common/platform/open_windows.h"
#include "common/platform/units.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_values.h"
#include "common/util/colores_entorno.h"

namespace Rutinas {
namespace {

QScreen* ScreenOf(const QWidget* widget) {
  QScreen* screen = widget != nullptr ? widget->screen() : nullptr;
  return screen != nullptr ? screen : QGuiApplication::primaryScreen();
}

// The whole screen in twips.
QSizeF ScreenTwips(const QWidget* widget) {
  const QRect area = ScreenOf(widget)->geometry();
  return {static_cast<double>(platform::PixelsToTwipsX(area.width())),
          static_cast<double>(platform::PixelsToTwipsY(area.height()))};
}

// A value taken to a whole twip (a half to the even neighbour), then halved
// dropping the remainder.
long long HalfOfWhole(double twips) {
  return static_cast<long long>(vb::RoundHalfEven(twips)) / 2;
}

// Plain QWidget and QFrame are compared by exact class, because every control inherits QWidget and
// a QLabel is also a QFrame; an inheritance test would let them all through. Group boxes and the
// frame class looked up by name may be subclassed.
bool IsContainer(const QWidget* widget) {
  if (widget == nullptr) return false;
  const QMetaObject* type = widget->metaObject();
  return qobject_cast<const QGroupBox*>(widget) != nullptr || widget->inherits("Corvanelo::Frame") ||
         type == &QWidget::staticMetaObject || type == &QFrame::staticMetaObject;
}

// Sets a control's Enabled: through its own "Enabled" property where it
// declares one, else the widget's state.
void SetEnabled(QWidget* control, bool enabled) {
  const QMetaObject* type = control->metaObject();
  // Property names are case-sensitive, so Qt's own "enabled" is not found here, only a control's
  // separately declared "Enabled".
  const int index = type->indexOfProperty("Enabled");
  if (index >= 0 && type->property(index).isWritable())
    control->setProperty("Enabled", enabled);
  else
    control->setEnabled(enabled);
}

}  // namespace

Geometria_Twips Geometria_Formulario(const QWidget* formulario) {
  const QRect frame = formulario->isWindow() ? formulario->frameGeometry() : formulario->geometry();
  // A top-level window's frame is in desktop coordinates: on a screen starting at x = 1920, a
  // window at 2000 is 80 pixels from its left edge. A child's geometry is already relative to its
  // parent and needs no origin.
  const QPoint origin = formulario->isWindow() ? ScreenOf(formulario)->geometry().topLeft() : QPoint();
  return {static_cast<double>(platform::PixelsToTwipsX(frame.x() - origin.x())),
          static_cast<double>(platform::PixelsToTwipsY(frame.y() - origin.y())),
          static_cast<double>(platform::PixelsToTwipsX(frame.width())),
          static_cast<double>(platform::PixelsToTwipsY(frame.height()))};
}

namespace {

// The room the window manager's title bar and borders take around a
// window: its own once shown; before that, what they take around another
// shown window of the program (the desktop decorates them alike).
QSize Bordes_Ventana(const QWidget* formulario) {
  // QSize counts as empty when either side is 0 or less, so a hidden window with no measured
  // borders goes on to borrow them, while a visible one keeps what it has, even nothing.
  QSize borders = formulario->frameGeometry().size() - formulario->geometry().size();
  if (!borders.isEmpty() || formulario->isVisible()) return borders;
  for (const QWidget* otra : QApplication::topLevelWidgets()) {
    if (otra == formulario || !otra->isVisible()) continue;
    const QSize suyos = otra->frameGeometry().size() - otra->geometry().size();
    // The tallest borders win, so a frameless window in the list does not hide the decoration of
    // the others.
    if (suyos.height() > borders.height()) borders = suyos;
  }
  return borders;
}

}  // namespace

void Aplicar_Geometria(QWidget* formulario, const Geometria_Twips& geometria) {
  QSize borders;
  QPoint origin;
  if (formulario->isWindow()) {
    borders = Bordes_Ventana(formulario);
    origin = ScreenOf(formulario)->geometry().topLeft();
  }
  // For a top-level window move() places the frame but resize() sets the client area, so only the
  // size gives up the borders: a frame 400 pixels wide with 16 of borders gets a client width of
  // 384. A child widget has zero borders and origin.
  formulario->move(origin.x() + platform::TwipsToPixelsX(geometria.Left),
                   origin.y() + platform::TwipsToPixelsY(geometria.Top));
  formulario->resize(platform::TwipsToPixelsX(geometria.Width) - borders.width(),
                     platform::TwipsToPixelsY(geometria.Height) - borders.height());
}

void Centrar_Formulario(QWidget* formulario, bool mantenerArriba, bool mantenerIzquierda) {
  const QSizeF screen = ScreenTwips(formulario);
  Geometria_Twips g = Geometria_Formulario(formulario);
  // A side to be kept is written back as it was read, as are the width and height.
  if (!mantenerIzquierda) g.Left = screen.width() / 2 - g.Width / 2;
  if (!mantenerArriba) g.Top = screen.height() / 2 - g.Height / 2;
  Aplicar_Geometria(formulario, g);
}

Geometria_Twips Colocacion_Progreso(double pantallaAncho, double pantallaAlto, Geometria_Twips forma,
                                    bool centrado) {
  // Centring within 90 % of the height puts the middle at 45 %: a screen 10800 high counts as
  // 9720, half is 4860, and a form 3000 high gets Top 3360.
  const double height = centrado ? pantallaAlto : pantallaAlto * 0.9;
  forma.Top = static_cast<double>(HalfOfWhole(height) - HalfOfWhole(forma.Height));
  // Each width is halved by itself, not their difference: 15360 and 4001 give 7680 - 2000 = 5680,
  // where halving 11359 would give 5679.
  forma.Left = static_cast<double>(HalfOfWhole(pantallaAncho) - HalfOfWhole(forma.Width));
  return forma;
}

void Posicionar_Formulario_Progreso(QWidget* formulario, bool centrado) {
  if (formulario->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) return;
  const QSizeF screen = ScreenTwips(formulario);
  Aplicar_Geometria(formulario, Colocacion_Progreso(screen.width(), screen.height(),
                                                    Geometria_Formulario(formulario), centrado));
}

Geometria_Twips Colocacion_Lista(double pantallaAncho, double pantallaAlto, double altoAreaTrabajo,
                                 double twipsPorPixelX, double twipsPorPixelY, bool usarAreaTrabajo) {
  // The limits are in pixels, so the twips are converted before comparing. Past the small-screen
  // case, width and height are limited separately: an 800 by 768 screen keeps its full width and
  // gets a height of 600 pixels.
  const double widthPixels = pantallaAncho / twipsPorPixelX;
  const double heightPixels = pantallaAlto / twipsPorPixelY;
  if (widthPixels <= 800 && heightPixels <= 600) return {0, 0, 800 * twipsPorPixelX, altoAreaTrabajo};
  Geometria_Twips g;
  g.Width = widthPixels <= 800 ? pantallaAncho : 800 * twipsPorPixelX;
  if (usarAreaTrabajo)
    g.Height = altoAreaTrabajo - 600;
  else
    g.Height = heightPixels <= 600 ? pantallaAlto : 600 * twipsPorPixelY;
  // Needs the final Width and Height, so it follows them. At 15 twips per pixel a 1920 by 1080
  // screen is 28800 by 16200; a window of 12000 by 9000 gets Left 14400 - 6000 = 8400 and Top 7290
  // - 4500 = 2790.
  g = Colocacion_Progreso(pantallaAncho, pantallaAlto, g, false);
  // Must come after the placement, which sets Top as well; Left stays centred.
  if (usarAreaTrabajo) g.Top = 100;
  return g;
}

void Ajustar_Formulario_Pantalla(QWidget* formulario, bool usarAreaTrabajo) {
  formulario->setWindowState(Qt::WindowNoState);
  const QSizeF screen = ScreenTwips(formulario);
  const double workArea = ScreenOf(formulario)->availableGeometry().height() * platform::TwipsPerPixelY();
  Aplicar_Geometria(formulario,
                    Colocacion_Lista(screen.width(), screen.height(), workArea, platform::TwipsPerPixelX(),
                                     platform::TwipsPerPixelY(), usarAreaTrabajo));
}

void Centrar_Control_Horizontal(QWidget* control) {
  const double inner = platform::PixelsToTwipsX(control->window()->width());
  const double left = inner / 2 - platform::PixelsToTwipsX(control->width()) / 2.0;
  control->move(platform::TwipsToPixelsX(left), control->y());
}

void Descargar_Formulario(QWidget* formulario) {
  // The pointer is first looked up among the open windows, and only one found there is unloaded.
  if (platform::OpenWindows().contains(formulario)) platform::UnloadWindow(formulario);
}

void Habilitar_Contenedor(QWidget* contenedor, bool habilitado, bool incluirEtiquetas) {
  if (!IsContainer(contenedor))
    vb::Raise(kErrorNoEsContenedor, QStringLiteral("El control debe ser frame o picturebox"));
  const QString name = contenedor->objectName();
  // An empty name is not compared, or every unnamed parent in the window would count as the
  // container.
  const auto inContainer = [&](const QWidget* parent) {
    return parent == contenedor || (parent != nullptr && !name.isEmpty() && parent->objectName() == name);
  };
  // Searches the whole window at every depth, because containers sharing the name may lie
  // elsewhere in it; the parent test then keeps only direct children.
  for (QWidget* control : contenedor->window()->findChildren<QWidget*>()) {
    if (!incluirEtiquetas && qobject_cast<QLabel*>(control) != nullptr) continue;
    if (inContainer(control->parentWidget())) SetEnabled(control, habilitado);
  }
  // Switches the given container alone; the others with its name have only their controls
  // switched.
  SetEnabled(contenedor, habilitado);
}

void Habilitar_Botones_Barra(QToolBar* barra, bool habilitado) {
  // Acts on the actions themselves, so a menu entry sharing one of them changes with the button.
  for (QAction* button : barra->actions()) button->setEnabled(habilitado);
}

void Ancho_Lista_Combo(QComboBox* combo, long anchoTwips) {
  // The width compared is that of the box, not its list, and only a minimum is set, so the list
  // may still be wider.
  if (platform::PixelsToTwipsX(combo->width()) < anchoTwips)
    combo->view()->setMinimumWidth(platform::TwipsToPixelsX(static_cast<double>(anchoTwips)));
}

bool InIDE() {
  return Funciones::InIDE();
}

void Cargar_Paises(QComboBox* combo) {
  // The array size is fixed: a country added or removed needs the 19 changed too, as a larger size
  // than entries would add a blank item with code 0.
  static const std::array<std::pair<const char*, int>, 19> kCountries{{
      {"Argentina", 54},  {"Bolivia", 591},     {"Chile", 56},     {"Colombia", 57},   {"Costa Rica", 506},
      {"Ecuador", 593},   {"El Salvador", 503}, {"España", 34},    {"Guatemala", 502}, {"Honduras", 504},
      {"México", 52},     {"Nicaragua", 505},   {"Panamá", 507},   {"Paraguay", 595},  {"Perú", 51},
      {"Puerto Rico", 1}, {"Uruguay", 598},     {"Venezuela", 58}, {"Otro", 2000},
  }};
  combo->clear();
  // The code is stored under Qt::UserRole, where Seleccionar_Item_Por_ItemData looks: 34 selects
  // "España".
  for (const auto& [name, code] : kCountries) combo->addItem(QString::fromUtf8(name), code);
}

}  // namespace Rutinas

namespace Funciones {

void Descargar_Formularios(const QString& nombreQueda1, const QString& nombreQueda2) {
  const auto pass = [&] {
    for (const QPointer<QWidget> window : platform::OpenWindows()) {
      if (!window || window->objectName() == nombreQueda1 || window->objectName() == nombreQueda2) continue;
      try {
        platform::UnloadWindow(window);
      } catch (...) {
        // A window that fails to unload stays open.
      }
    }
  };
  // Counts the names given, not the windows found. If a named window is not loaded the two counts
  // can differ with nothing left to unload, and the retries run to their end.
  const int staying = (nombreQueda1.isEmpty() ? 0 : 1) + (nombreQueda2.isEmpty() ? 0 : 1);
  pass();
  for (int retry = 0; retry < 5; ++retry) {
    if (platform::OpenWindowCount() == staying) return;
    pass();
    // Pending events run before the next count, so windows whose closing depends on them can go in
    // between.
    QCoreApplication::processEvents();
  }
}

void Desplegar_Combo(QComboBox* combo) {
  combo->showPopup();
}

void Limitar_Texto_Combo(QComboBox* combo, long largoMaximo) {
  constexpr long kUnlimited = 32767;  // the longest text a typing field takes
  // A combo box that is not editable has no line edit. The range is checked before the conversion
  // to int, so a very large limit becomes 32767 instead of being cut.
  if (QLineEdit* field = combo->lineEdit())
    field->setMaxLength(
        static_cast<int>(largoMaximo > 0 && largoMaximo < kUnlimited ? largoMaximo : kUnlimited));
}

QString Hora_Completa(const QString& texto, QChar relleno) {
  const QChar blank = QLatin1Char('_');
  QString t = texto;
  t.replace(relleno, blank);
  // An empty time or one of another length comes back unchanged, with its own prompt characters;
  // the length check also protects the indexing below.
  if (t == QStringLiteral("__:__") || t.size() != 5) return texto;
  // A digit alone in the first place of a pair moves to the second: "7_:__" becomes "07:__", and
  // the last step makes it "07:00". The length stays 5, so the minutes keep their positions.
  if (t[0] != blank && t[1] == blank) t = QLatin1Char('0') + t[0] + t.mid(2);
  if (t[3] != blank && t[4] == blank) t = t.left(3) + QLatin1Char('0') + t[3];
  return t.replace(blank, QLatin1Char('0'));
}

void Completar_Hora(QLineEdit* hora) {
  const QString mask = hora->inputMask();
  const int separator = mask.lastIndexOf(QLatin1Char(';'));
  // Qt writes the prompt character after the last ";" of a mask and uses a blank when none is
  // given; a box without a mask is taken to use "_".
  const QChar prompt = separator >= 0 && separator + 1 < mask.size() ? mask[separator + 1]
                       : mask.isEmpty()                              ? QLatin1Char('_')
                                                                     : QLatin1Char(' ');
  // displayText() keeps the prompt characters; text() would drop them, and with them the position
  // of each digit.
  const QString shown = hora->displayText();
  const QString completed = Hora_Completa(shown, prompt);
  // Sets the text only if it changed, so a complete or empty time causes no needless update.
  if (completed != shown) hora->setText(completed);
}

}  // namespace Funciones
