// Window placement and form helpers, on real widgets of the offscreen
// screen, and the placement rules on screens of other sizes.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QToolBar>

#include "common/platform/open_windows.h"
#include "common/platform/units.h"
#include "common/platform/vb_error.h"
#include "common/util/listas.h"
#include "common/util/rutinas.h"

namespace {

using Rutinas::Geometria_Twips;

// All four values are in twips, in the order left, top, width, height, and are compared to within
// rounding of a double.
void ExpectGeometry(const Geometria_Twips& g, double left, double top, double width, double height) {
  EXPECT_DOUBLE_EQ(g.Left, left);
  EXPECT_DOUBLE_EQ(g.Top, top);
  EXPECT_DOUBLE_EQ(g.Width, width);
  EXPECT_DOUBLE_EQ(g.Height, height);
}

TEST(CargarPaises, NineteenCountriesWithTheirCodes) {
  // The combo box starts with a foreign item and is filled twice. Without clearing it first, the
  // count would exceed 19.
  QComboBox combo;
  combo.addItem(QStringLiteral("viejo"), 7);
  Rutinas::Cargar_Paises(&combo);
  Rutinas::Cargar_Paises(&combo);
  ASSERT_EQ(combo.count(), 19);
  EXPECT_EQ(combo.itemText(0), "Argentina");
  EXPECT_EQ(combo.itemData(0).toInt(), 54);
  EXPECT_EQ(combo.itemText(7), QString::fromUtf8("España"));
  EXPECT_EQ(combo.itemData(7).toInt(), 34);
  EXPECT_EQ(combo.itemText(18), "Otro");
  EXPECT_EQ(combo.itemData(18).toInt(), 2000);
  // The countries are found by their number, not by their row, so this also ties each code to its
  // text.
  ASSERT_TRUE(Funciones::Seleccionar_Item_Por_ItemData(&combo, 1));
  EXPECT_EQ(combo.currentText(), "Puerto Rico");
  ASSERT_TRUE(Funciones::Seleccionar_Item_Por_ItemData(&combo, 598));
  EXPECT_EQ(combo.currentText(), "Uruguay");
}

TEST(Colocacion, ProgressWindowsAcrossAndDown) {
  // The odd sizes show the dropped remainders: 3001 / 2 counts as 1500 and 2001 / 2 as 1000.
  const Geometria_Twips form{0, 0, 3001, 2001};
  // Centred: the halves of whole twips, remainders dropped.
  ExpectGeometry(Rutinas::Colocacion_Progreso(15360, 11520, form, true), 7680 - 1500, 5760 - 1000, 3001,
                 2001);
  // Not centred: the middle at 45 % of the screen height.
  ExpectGeometry(Rutinas::Colocacion_Progreso(15360, 11520, form, false), 6180, 5184 - 1000, 3001, 2001);
  // Larger than the screen: negative positions.
  const Geometria_Twips large = Rutinas::Colocacion_Progreso(12000, 9000, {0, 0, 20000, 16000}, true);
  // Half the screen less half the form gives 6000 - 10000 = -4000 across and 4500 - 8000 = -3500
  // down. The place is not held at 0, so an oversized form stays centred.
  EXPECT_LT(large.Left, 0);
  EXPECT_LT(large.Top, 0);
}

// The arguments are the width and height of the screen, the height of the work area, all in twips,
// and the twips per pixel. At 15 twips a pixel, 800 by 600 pixels is 12000 by 9000. For a screen
// of 15360 by 11520, Left is 7680 - 6000 = 1680 and Top is 5184 - 4500 = 684, where 5184 is 45 %
// of the height. With the work area the height is 11070 - 600 = 10470.
TEST(Colocacion, ListWindowsForTheScreen) {
  // 800 by 600 pixels is a small screen: top left, 800 pixels wide, the work area high.
  for (bool workArea : {false, true})
    ExpectGeometry(Rutinas::Colocacion_Lista(12000, 9000, 8400, 15, 15, workArea), 0, 0, 12000, 8400);
  // 1024 by 768: 800 by 600 pixels, centred across, the middle at 45 % down.
  ExpectGeometry(Rutinas::Colocacion_Lista(15360, 11520, 11070, 15, 15, false), 1680, 684, 12000, 9000);
  // With the work area: its height less 600 twips, Top 100.
  ExpectGeometry(Rutinas::Colocacion_Lista(15360, 11520, 11070, 15, 15, true), 1680, 100, 12000, 10470);
  // 800 wide and 1024 high is not small: as wide as the screen, 600 pixels high.
  ExpectGeometry(Rutinas::Colocacion_Lista(12000, 15360, 14000, 15, 15, false), 0, 6912 - 4500, 12000, 9000);
  // 640 by 1024 at 20 twips per pixel.
  ExpectGeometry(Rutinas::Colocacion_Lista(12800, 20480, 20000, 20, 20, false), 0, 9216 - 6000, 12800, 12000);
}

class WindowTest : public ::testing::Test {
 protected:
  // Takes the whole screen, not the work area, and reads it at run time so that the tests do not
  // depend on the size of the offscreen screen.
  QSizeF ScreenTwips() const {
    const QRect s = QGuiApplication::primaryScreen()->geometry();
    return {static_cast<double>(platform::PixelsToTwipsX(s.width())),
            static_cast<double>(platform::PixelsToTwipsY(s.height()))};
  }
};

TEST_F(WindowTest, CentringAFormOnTheScreen) {
  QWidget form;
  form.resize(200, 100);
  form.move(10, 20);
  const QSizeF screen = ScreenTwips();
  const double width = platform::PixelsToTwipsX(200);
  const double height = platform::PixelsToTwipsY(100);

  // With true only Left changes, and Top keeps the 20 pixels set above.
  Rutinas::Centrar_Formulario(&form, true);  // across only
  ExpectGeometry(Rutinas::Geometria_Formulario(&form), screen.width() / 2 - width / 2,
                 platform::PixelsToTwipsY(20), width, height);
  Rutinas::Centrar_Formulario(&form);
  ExpectGeometry(Rutinas::Geometria_Formulario(&form), screen.width() / 2 - width / 2,
                 screen.height() / 2 - height / 2, width, height);

  // Twice the size of the screen, so a centred form must start left of it and above it.
  const QSize huge = QGuiApplication::primaryScreen()->geometry().size() * 2;
  form.resize(huge);
  Rutinas::Centrar_Formulario(&form);
  EXPECT_LT(form.x(), 0);
  EXPECT_LT(form.y(), 0);
}

TEST_F(WindowTest, ProgressWindowsThatAreMaximisedStayPut) {
  QWidget form;
  form.resize(300, 200);
  form.move(5, 6);
  // The state is set without showing the form, so its position can still be read as it was set.
  form.setWindowState(Qt::WindowMaximized);
  Rutinas::Posicionar_Formulario_Progreso(&form, true);
  EXPECT_EQ(form.pos(), QPoint(5, 6));

  form.setWindowState(Qt::WindowNoState);
  form.resize(300, 200);
  Rutinas::Posicionar_Formulario_Progreso(&form, false);
  const QSizeF screen = ScreenTwips();
  // The expected place comes from the pure rule, tested above with fixed numbers. Only its
  // application to a real widget is checked here.
  const Geometria_Twips expected = Rutinas::Colocacion_Progreso(screen.width(), screen.height(),
                                                                Rutinas::Geometria_Formulario(&form), false);
  // Placed on whole pixels: within one of the place in twips (the screen's
  // height need not make it a whole number of pixels).
  const Geometria_Twips g = Rutinas::Geometria_Formulario(&form);
  EXPECT_NEAR(g.Left, expected.Left, platform::TwipsPerPixelX());
  EXPECT_NEAR(g.Top, expected.Top, platform::TwipsPerPixelY());
  // Placing a progress window must not change its size, hence the exact comparison.
  EXPECT_DOUBLE_EQ(g.Width, expected.Width);
  EXPECT_DOUBLE_EQ(g.Height, expected.Height);
}

TEST_F(WindowTest, ListWindowSizedForThisScreen) {
  QWidget form;
  // The form starts maximised because the routine has to return it to the normal state before the
  // new size can hold.
  form.setWindowState(Qt::WindowMaximized);
  Rutinas::Ajustar_Formulario_Pantalla(&form, false);
  EXPECT_EQ(form.windowState(), Qt::WindowNoState);
  QScreen* screen = QGuiApplication::primaryScreen();
  const QSizeF size = ScreenTwips();
  // The height of the work area is the only value taken from availableGeometry. With false as the
  // last argument it still counts when the screen is a small one.
  const Geometria_Twips expected = Rutinas::Colocacion_Lista(
      size.width(), size.height(), screen->availableGeometry().height() * platform::TwipsPerPixelY(),
      platform::TwipsPerPixelX(), platform::TwipsPerPixelY(), false);
  const Geometria_Twips got = Rutinas::Geometria_Formulario(&form);
  // Widgets sit on whole pixels, so each value may differ from the twips by up to one pixel.
  EXPECT_NEAR(got.Left, expected.Left, platform::TwipsPerPixelX());
  EXPECT_NEAR(got.Top, expected.Top, platform::TwipsPerPixelY());
  EXPECT_NEAR(got.Width, expected.Width, platform::TwipsPerPixelX());
  EXPECT_NEAR(got.Height, expected.Height, platform::TwipsPerPixelY());
}

// The place is (400 - 100) / 2 = 150, from the width of the window, and it is set as is in the
// frame's coordinates. Using the frame's width of 300 would give 100. The vertical place and the
// size stay the same.
TEST_F(WindowTest, CentringAControlUsesTheWindowsWidthEvenInsideAFrame) {
  QWidget form;
  form.resize(400, 300);
  auto* frame = new QGroupBox(&form);
  frame->setGeometry(50, 10, 300, 200);
  auto* button = new QWidget(frame);
  button->setGeometry(3, 40, 100, 30);
  Rutinas::Centrar_Control_Horizontal(button);
  EXPECT_EQ(button->geometry(), QRect(150, 40, 100, 30));
}

// A named top-level window that may refuse to close, and counts the tries.
class Window : public QWidget {
 public:
  Window(const QString& name, bool refuses = false) : refuses_(refuses) { setObjectName(name); }
  int closeTries = 0;

 protected:
  // Counts every request to close, refused ones included. Ignoring the event makes
  // QWidget::close() leave the window open. Otherwise the event stays accepted, as it arrives.
  void closeEvent(QCloseEvent* e) override {
    ++closeTries;
    if (refuses_) e->ignore();
  }

 private:
  bool refuses_;
};

// QPointer becomes null if closing a window also deletes it, so the checks and the deletes at the
// end never use a dead pointer. "FRMMENU" differs from a name to be kept only in case and must be
// closed all the same.
TEST(Descargar, OneFormAndAllButTwo) {
  QPointer<Window> menu = new Window(QStringLiteral("frmMenu"));
  QPointer<Window> wait = new Window(QStringLiteral("frmMensaje_Espera"));
  QPointer<Window> other = new Window(QStringLiteral("frmAnimales"));
  QPointer<Window> upper = new Window(QStringLiteral("FRMMENU"));
  QPointer<Window> card = new Window(QStringLiteral("frmFicha"));

  Rutinas::Descargar_Formulario(card);
  EXPECT_FALSE(platform::OpenWindows().contains(card.data()));
  Window notOpen(QString{});  // a window without a name is not loaded: nothing happens
  Rutinas::Descargar_Formulario(&notOpen);
  EXPECT_EQ(notOpen.closeTries, 0);

  Funciones::Descargar_Formularios(QStringLiteral("frmMenu"), QStringLiteral("frmMensaje_Espera"));
  QStringList open = platform::OpenWindowNames();
  // Sorted so that the check does not depend on the order in which the open windows are listed.
  open.sort();
  EXPECT_EQ(open, (QStringList{QStringLiteral("frmMensaje_Espera"), QStringLiteral("frmMenu")}));
  // The windows to keep must not even be asked to close: one asked in vain would show up in this
  // count.
  EXPECT_EQ(menu->closeTries, 0);

  // Only the named windows open: returns at once, closing nothing.
  Funciones::Descargar_Formularios(QStringLiteral("frmMenu"), QStringLiteral("frmMensaje_Espera"));
  EXPECT_EQ(platform::OpenWindowCount(), 2);
  EXPECT_EQ(wait->closeTries, 0);
  // The windows that were kept are removed here, since the count of open windows in the next test
  // would include them.
  delete menu;
  delete wait;
}

// A window that refuses must not hold the caller in an endless loop. After six passes the routine
// gives up and leaves the window open. The second name is empty, so only "frmMenu" is kept.
TEST(Descargar, AWindowThatRefusesGetsSixPasses) {
  QPointer<Window> menu = new Window(QStringLiteral("frmMenu"));
  QPointer<Window> stubborn = new Window(QStringLiteral("frmEventos"), true);
  Funciones::Descargar_Formularios(QStringLiteral("frmMenu"), QString());
  // One closing request in each pass.
  EXPECT_EQ(stubborn->closeTries, 6);
  EXPECT_EQ(platform::OpenWindowCount(), 2);
  delete stubborn;
  delete menu;
}

// A control with an Enabled of its own, apart from the widget's state.
class OwnEnabled : public QWidget {
  Q_OBJECT
  Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabled)

 public:
  using QWidget::QWidget;
  bool Enabled() const { return enabled_; }
  // Hides QWidget::setEnabled, which is not virtual, so the widget's own state is untouched when
  // this one is called. That lets the tests see which of the two the routine used.
  void setEnabled(bool enabled) { enabled_ = enabled; }

 private:
  bool enabled_ = true;
};

// Whether the control's own state was set to disabled (Qt also shows the
// children of a disabled widget as disabled).
bool ExplicitlyDisabled(const QWidget* w) {
  // Qt sets this attribute on the widget whose setEnabled(false) was called and not on its
  // children, so isEnabled() could not take its place here.
  return w->testAttribute(Qt::WA_ForceDisabled);
}

class ContainerTest : public ::testing::Test {
 protected:
  // Builds a frame with a control of each kind, a frame nested in it, a second frame of the same
  // name and a control outside both. The form is the ancestor of all of them and deletes them, so
  // no TearDown is needed.
  void SetUp() override {
    frame = new QGroupBox(&form);
    frame->setObjectName(QStringLiteral("fraDatos"));
    edit = new QLineEdit(frame);
    label = new QLabel(QStringLiteral("Nombre"), frame);
    own = new OwnEnabled(frame);
    inner = new QGroupBox(frame);
    inner->setObjectName(QStringLiteral("fraInterno"));
    innerEdit = new QLineEdit(inner);
    twin = new QGroupBox(&form);  // a second member of the array "fraDatos"
    twin->setObjectName(QStringLiteral("fraDatos"));
    twinCheck = new QCheckBox(twin);
    outside = new QLineEdit(&form);
  }
  QWidget form;
  QGroupBox* frame = nullptr;
  QLineEdit* edit = nullptr;
  QLabel* label = nullptr;
  OwnEnabled* own = nullptr;
  QGroupBox* inner = nullptr;
  QLineEdit* innerEdit = nullptr;
  QGroupBox* twin = nullptr;
  QCheckBox* twinCheck = nullptr;
  QLineEdit* outside = nullptr;
};

TEST_F(ContainerTest, DirectChildrenOnlyAndLabelsOnRequest) {
  // The second argument is the state to set and the third says whether labels follow it.
  Rutinas::Habilitar_Contenedor(frame, false, false);
  EXPECT_TRUE(ExplicitlyDisabled(frame));
  EXPECT_TRUE(ExplicitlyDisabled(edit));
  EXPECT_TRUE(ExplicitlyDisabled(inner));
  EXPECT_TRUE(ExplicitlyDisabled(twinCheck));  // matched by the container's name
  EXPECT_FALSE(ExplicitlyDisabled(label));
  // Its parent is the nested frame, so it is not a direct child and is not set itself, although it
  // appears disabled with the frame around it.
  EXPECT_FALSE(ExplicitlyDisabled(innerEdit));
  // The frame of the same name lends its children to the operation but is not changed itself. Only
  // the container passed in is.
  EXPECT_FALSE(ExplicitlyDisabled(twin));
  EXPECT_FALSE(ExplicitlyDisabled(outside));
  // A control with its own Enabled is set through it.
  EXPECT_FALSE(own->Enabled());
  // Setting the property must replace the call on the widget, not come on top of it.
  EXPECT_FALSE(ExplicitlyDisabled(own));

  Rutinas::Habilitar_Contenedor(frame, false, true);
  EXPECT_TRUE(ExplicitlyDisabled(label));
  Rutinas::Habilitar_Contenedor(frame, true, true);
  // The list needs its type written out because the pointers are of different classes.
  for (QWidget* w : std::initializer_list<QWidget*>{frame, edit, label, inner, twinCheck})
    EXPECT_TRUE(w->isEnabled()) << w->metaObject()->className();
  EXPECT_TRUE(own->Enabled());
}

TEST_F(ContainerTest, PlainWidgetsServeAsPictureBoxesOtherControlsRaise2345) {
  // A bare QWidget stands for a picture box and is accepted as a container just like a group box.
  auto* picture = new QWidget(&form);
  auto* inPicture = new QLineEdit(picture);
  Rutinas::Habilitar_Contenedor(picture, false, false);
  EXPECT_TRUE(ExplicitlyDisabled(inPicture));

  try {
    Rutinas::Habilitar_Contenedor(edit, false, true);
    ADD_FAILURE() << "no error raised";
  } catch (const vb::RuntimeError& e) {
    EXPECT_EQ(e.Number(), 2345);
    EXPECT_EQ(e.Description(), "El control debe ser frame o picturebox");
  }
  // The error comes before anything is changed, so the control passed by mistake keeps its state.
  EXPECT_TRUE(edit->isEnabled());
  // QLabel derives from QFrame in Qt, yet it must be refused like any other control that is no
  // container.
  EXPECT_THROW(Rutinas::Habilitar_Contenedor(label, false, true), vb::RuntimeError);
}

TEST(Barras, EveryButtonOfAToolbar) {
  QToolBar bar;
  for (const char* name : {"Nuevo", "Abrir", "Imprimir"}) bar.addAction(QString::fromLatin1(name));
  // A separator is an action of the bar too, so the loops below check four actions, not three.
  bar.addSeparator();
  Rutinas::Habilitar_Botones_Barra(&bar, false);
  for (QAction* a : bar.actions()) EXPECT_FALSE(a->isEnabled());
  Rutinas::Habilitar_Botones_Barra(&bar, true);
  for (QAction* a : bar.actions()) EXPECT_TRUE(a->isEnabled());
}

TEST(Combos, DropDownWidthListAndTextLimit) {
  QWidget form;
  auto* combo = new QComboBox(&form);
  combo->addItems({QStringLiteral("Córdoba"), QStringLiteral("Santa Fe")});
  combo->resize(100, 22);
  // The starting width depends on the style, so it is read and not assumed.
  const int before = combo->view()->minimumWidth();
  Rutinas::Ancho_Lista_Combo(combo, platform::PixelsToTwipsX(100));  // not wider: nothing
  EXPECT_EQ(combo->view()->minimumWidth(), before);
  // The width comes in twips and is applied to the view of the list in pixels, leaving the box
  // itself at 100.
  Rutinas::Ancho_Lista_Combo(combo, platform::PixelsToTwipsX(180));
  EXPECT_EQ(combo->view()->minimumWidth(), 180);

  // The form must be visible first, or the list opened from the combo box would not count as
  // visible.
  form.show();
  Funciones::Desplegar_Combo(combo);
  EXPECT_TRUE(combo->view()->isVisible());
  combo->hidePopup();

  Funciones::Limitar_Texto_Combo(combo, 35);  // a list only: nothing to limit
  // Only an editable combo box has a line edit. Before this call lineEdit() is null, and the limit
  // has nothing to act on.
  combo->setEditable(true);
  Funciones::Limitar_Texto_Combo(combo, 35);
  EXPECT_EQ(combo->lineEdit()->maxLength(), 35);
  // 0 takes the limit away: the length returns to 32767, the default of QLineEdit.
  Funciones::Limitar_Texto_Combo(combo, 0);
  EXPECT_EQ(combo->lineEdit()->maxLength(), 32767);
}

// A lone digit counts as the units wherever it was typed, so "1_" and "_1" both mean 01, and a
// missing half becomes 00. An entry with no digit at all stays empty instead of turning into
// midnight.
TEST(CompletarHora, TextsAndAMaskedBox) {
  const std::pair<const char*, const char*> cases[] = {
      {"__:__", "__:__"}, {"1_:__", "01:00"}, {"_5:__", "05:00"}, {"12:3_", "12:03"},
      {"9_:3_", "09:03"}, {"7_:30", "07:30"}, {"12:34", "12:34"}, {"__:_5", "00:05"},
  };
  for (const auto& [typed, completed] : cases)
    EXPECT_EQ(Funciones::Hora_Completa(QString::fromLatin1(typed)), completed) << typed;
  // The second argument is the character that marks an unfilled place, here a blank instead of
  // "_".
  EXPECT_EQ(Funciones::Hora_Completa(QStringLiteral("7 :3 "), QLatin1Char(' ')), "07:03");

  QLineEdit box;
  box.setInputMask(QStringLiteral("99:99;_"));
  Funciones::Completar_Hora(&box);
  // displayText() is read because text() leaves out the unfilled places of the mask.
  EXPECT_EQ(box.displayText(), "__:__");
  box.setText(QStringLiteral("9"));
  ASSERT_EQ(box.displayText(), "9_:__");
  Funciones::Completar_Hora(&box);
  EXPECT_EQ(box.displayText(), "09:00");
  // The mask spreads the digits as "12:3_", which is then completed to "12:03".
  box.setText(QStringLiteral("123"));
  Funciones::Completar_Hora(&box);
  EXPECT_EQ(box.text(), "12:03");
  // Completing the hour must leave the mask in place, or the next entry would no longer be
  // restricted to digits.
  EXPECT_EQ(box.inputMask(), "99:99;_");
}

}  // namespace

#include "test_rutinas.moc"
