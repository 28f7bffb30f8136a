// The check of a field when it loses the focus, on a window with two tab
// pages, an OK button and a Cancel button that closes the window.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSignalSpy>
#include <QTabWidget>
#include <QWindow>

#include "common/controls/command_button.h"
#include "common/controls/focus_check.h"
#include "common/platform/dialogs.h"
#include "own_controls_helpers.h"
#include "test_support.h"

using Corvanelo::CommandButton;
using controls::FocusCheck;
using own_controls_test::Press;
using own_controls_test::Type;
using testing_support::ScriptedDialogs;

namespace {

// The cycle box's rule returns these texts and the scripted dialogs expect them, so a test matches
// the message that the rule itself chose.
const QString kTooLow = QStringLiteral("El valor ingresado es demasiado bajo");
const QString kTooHigh = QStringLiteral("El valor ingresado es demasiado grande");

// A cycle length box (10 to 35) and a decimal box on the second page.
class FocusCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = new QWidget;
    // Closing through Cancel deletes the window. `window` is a QPointer and becomes null then, so
    // TearDown does not delete it twice.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->resize(400, 300);
    tabs = new QTabWidget(window);
    tabs->setGeometry(0, 0, 400, 200);
    auto* first = new QWidget;
    auto* second = new QWidget;
    tabs->addTab(first, QStringLiteral("A&nálisis"));
    tabs->addTab(second, QStringLiteral("&Reproducción"));
    other = new QLineEdit(first);
    other->setGeometry(10, 10, 80, 22);
    ciclo = new QLineEdit(second);
    ciclo->setObjectName(QStringLiteral("Minimo_Ciclo_Estral"));
    ciclo->setGeometry(10, 10, 80, 22);
    litros = new QLineEdit(second);
    litros->setGeometry(10, 40, 80, 22);
    ok = new CommandButton(window);
    ok->setCaption(QStringLiteral("&Aceptar"));
    ok->setGeometry(10, 220, 100, 30);
    cancel = new CommandButton(window);
    cancel->setCaption(QStringLiteral("&Cancelar"));
    cancel->setGeometry(150, 220, 100, 30);
    QObject::connect(cancel, &CommandButton::Click, window, &QWidget::close);

    check = new FocusCheck(window);
    // The rule returns the message to show, or an empty string to accept the value. 10 and 35
    // themselves pass. The empty QChar means that this box takes no decimal separator, and 2 is
    // the most characters it holds.
    check->AddNumericField(
        ciclo,
        [](const QString& text) {
          const int v = text.toInt();
          return v < 10 ? kTooLow : v > 35 ? kTooHigh : QString();
        },
        QChar(), 2);
    // This rule accepts every value, so moving the focus to or from this box adds no message of
    // its own to a test.
    check->AddNumericField(litros, [](const QString&) { return QString(); }, QLatin1Char(','), 4);
    check->AddCancelButton(cancel);

    // The page is turned and the window shown before setFocus, because a field on a hidden page
    // cannot take the focus.
    tabs->setCurrentIndex(1);
    own_controls_test::ShowActive(*window);
    ciclo->setFocus();
  }

  void TearDown() override { delete window.data(); }

  // Lets the posted checks run.
  static void Settle() { QCoreApplication::processEvents(); }

  QPointer<QWidget> window;
  // The window owns these through Qt's parent links, so they must not be used once it has been
  // deleted.
  QTabWidget* tabs = nullptr;
  QLineEdit* other = nullptr;
  QLineEdit* ciclo = nullptr;
  QLineEdit* litros = nullptr;
  CommandButton* ok = nullptr;
  CommandButton* cancel = nullptr;
  FocusCheck* check = nullptr;
};

TEST_F(FocusCheckTest, OnlyDigitsAndOneSeparatorAreTyped) {
  // The letter and the point are dropped as they are typed, and the digits around them stay.
  Type("1a.2");
  EXPECT_EQ(ciclo->text(), "12");
  Type("3");  // two characters at most
  EXPECT_EQ(ciclo->text(), "12");
  litros->setFocus();
  Settle();
  // The first comma is kept, the second and the letter are dropped.
  Type("1,5,x");
  EXPECT_EQ(litros->text(), "1,5");
  // What is pasted stays numeric too.
  litros->clear();
  // A pasted text with a wrong character is refused whole; the 7 is not saved from it.
  litros->insert(QStringLiteral("7b"));
  EXPECT_EQ(litros->text(), "");
}

TEST_F(FocusCheckTest, TheWindowSeesEachKeyFirst) {
  // The key comes by reference: 0 drops it and another character takes its place. "1919" therefore
  // gives 2, nothing, 2, nothing.
  QObject::connect(check, &FocusCheck::KeyPress, check, [](QLineEdit*, short& key) {
    if (key == '9') key = 0;
    if (key == '1') key = '2';
  });
  Type("1919");
  EXPECT_EQ(ciclo->text(), "22");
}

TEST_F(FocusCheckTest, TheCaretGoesAfterTheTextOnEntry) {
  ciclo->setText(QStringLiteral("20"));
  litros->setFocus();
  Settle();
  // Going back with Shift+Tab would leave a plain QLineEdit with its text selected. Here the caret
  // must stand after the two digits with nothing selected.
  Press(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), ciclo);
  EXPECT_FALSE(ciclo->hasSelectedText());
  EXPECT_EQ(ciclo->cursorPosition(), 2);
}

TEST_F(FocusCheckTest, ALeftFieldOutOfRangeIsRefusedAndGetsTheFocusBack) {
  ScriptedDialogs dialogs;
  dialogs.Expect(platform::DialogKind::MessageBox, kTooLow, vb::vbOK);
  QSignalSpy refused(check, &FocusCheck::Refused);
  Type("5");
  Press(Qt::Key_Tab);
  // The focus has already moved when Tab returns. The check is posted, so the message and the
  // return of the focus come only in Settle.
  EXPECT_EQ(QApplication::focusWidget(), litros);
  Settle();
  ASSERT_EQ(dialogs.Seen().size(), 1u);
  EXPECT_EQ(dialogs.Seen()[0].flags, vb::vbOKOnly | vb::vbExclamation);
  EXPECT_EQ(QApplication::focusWidget(), ciclo);
  // The refused text is selected again, so typing replaces it, and Reselected tells the window
  // that this was the check's doing.
  EXPECT_EQ(ciclo->selectedText(), "5");
  EXPECT_TRUE(check->Reselected(ciclo));
  EXPECT_EQ(ciclo->text(), "5");  // the refused text stays
  EXPECT_EQ(refused.count(), 1);
}

TEST_F(FocusCheckTest, EmptyAndInRangeValuesPass) {
  // The box is empty. Its rule would read that as 0 and refuse it, so the check must let an empty
  // field go without asking the rule.
  Press(Qt::Key_Tab);
  Settle();
  EXPECT_EQ(QApplication::focusWidget(), litros);
  ciclo->setFocus();
  Settle();
  // 35 is the highest value accepted, as the rule refuses only what is above it.
  Type("35");
  Press(Qt::Key_Tab);
  Settle();
  EXPECT_EQ(QApplication::focusWidget(), litros);
}

TEST_F(FocusCheckTest, TheFieldsPageIsBroughtForward) {
  ScriptedDialogs dialogs;
  dialogs.Expect(platform::DialogKind::MessageBox, kTooHigh, vb::vbOK);
  Type("40");
  // The field's page is now hidden, so the refusal has to turn back to page 1 before the field can
  // take the focus again.
  tabs->setCurrentIndex(0);
  other->setFocus();
  Settle();
  EXPECT_EQ(tabs->currentIndex(), 1);
  EXPECT_EQ(QApplication::focusWidget(), ciclo);
}

TEST_F(FocusCheckTest, PressingOkWithARefusedValueWarnsAndDoesNotClick) {
  ScriptedDialogs dialogs;
  dialogs.Expect(platform::DialogKind::MessageBox, kTooLow, vb::vbOK);
  QSignalSpy clicks(ok, &CommandButton::Click);
  Type("3");
  QTest::mousePress(ok, Qt::LeftButton);
  // The press took the focus from the field, and its check runs here, while the button is still
  // held. The release that follows must not count as a click.
  Settle();
  QTest::mouseRelease(ok, Qt::LeftButton);
  EXPECT_EQ(dialogs.Seen().size(), 1u);
  EXPECT_EQ(clicks.count(), 0);
  EXPECT_EQ(QApplication::focusWidget(), ciclo);
  EXPECT_FALSE(check->Cancelando());
}

// A click delivered at once (press and release before the posted check
// runs, as the X server hands them over) gives one message: the check runs
// before the release, and its refusal drops the click.
TEST_F(FocusCheckTest, AClickDeliveredAtOnceAfterARefusalDoesNotRun) {
  ScriptedDialogs dialogs;
  dialogs.Expect(platform::DialogKind::MessageBox, kTooLow, vb::vbOK);
  int clicks = 0;
  QObject::connect(ok, &CommandButton::Click, ok, [&] {
    ++clicks;
    // If the click got through, this would be a second message that the script does not expect,
    // and the count would show it.
    vb::MsgBox(QStringLiteral("El nombre no se puede dejar en blanco"));
  });
  Type("3");
  QTest::mouseClick(ok, Qt::LeftButton);
  Settle();
  EXPECT_EQ(dialogs.Seen().size(), 1u);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(QApplication::focusWidget(), ciclo);
  // The button must not be left looking pressed when its click is dropped.
  EXPECT_FALSE(ok->isDown());
}

// The same for a check the window makes itself on a watched field (a date,
// a look-up): its own message and focus back drop the click too; a check
// that passes lets it run.
TEST_F(FocusCheckTest, AWindowsOwnRefusalDropsTheClickAndAPassLetsItRun) {
  check->Watch(other);
  bool refuse = true;
  // The field has no rule in FocusCheck. The window refuses by showing its message and taking the
  // focus back inside LostFocus, and that alone has to stop the click.
  QObject::connect(check, &FocusCheck::LostFocus, check, [&](QWidget* field) {
    if (field != other || !refuse) return;
    vb::MsgBox(QStringLiteral("No ingresó una fecha válida"));
    other->setFocus();
  });
  int clicks = 0;
  QObject::connect(ok, &CommandButton::Click, ok, [&] { ++clicks; });
  tabs->setCurrentIndex(0);
  other->setFocus();
  Settle();
  {
    // The script lasts only for the refused click; the one that passes below shows no message.
    ScriptedDialogs dialogs;
    dialogs.Expect(platform::DialogKind::MessageBox, QStringLiteral("No ingresó una fecha válida"), vb::vbOK);
    QTest::mouseClick(ok, Qt::LeftButton);
    Settle();
    EXPECT_EQ(dialogs.Seen().size(), 1u);
  }
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(QApplication::focusWidget(), other);
  refuse = false;
  QTest::mouseClick(ok, Qt::LeftButton);
  Settle();
  EXPECT_EQ(clicks, 1);
}

// The press on Cancel reaches the window before the field's check, through
// the widget and through the window as the platform delivers it; its access
// key (Alt+C) cancels as the press does.
enum class Route { ToTheWidget, ThroughTheWindow, AccessKey };
class FocusCheckCancel : public FocusCheckTest, public ::testing::WithParamInterface<Route> {};

TEST_P(FocusCheckCancel, APressOnCancelClosesTheWindowWithoutWarning) {
  QStringList order;
  QObject::connect(cancel, &CommandButton::MouseDown, cancel, [&](short, short, float, float) { order << "MouseDown"; });
  QObject::connect(cancel, &CommandButton::Click, cancel, [&] { order << "Click"; });
  // Watching the field makes its loss of focus raise LostFocus, even where no warning is given.
  check->Watch(ciclo);
  QObject::connect(check, &FocusCheck::LostFocus, check, [&](QWidget*) { order << "LostFocus"; });
  Type("3");  // out of range; the strict dialog handler fails the test on any warning
  const QPoint centre = cancel->rect().center();
  switch (GetParam()) {
    case Route::ThroughTheWindow: {
      QWindow* handle = window->windowHandle();
      // The event goes to the native window, so the button's centre is given in the window's
      // coordinates.
      const QPoint at = cancel->mapTo(window, centre);
      QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, at);
      Settle();
      QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, at);
      break;
    }
    case Route::ToTheWidget:
      QTest::mousePress(cancel, Qt::LeftButton, Qt::NoModifier, centre);
      Settle();
      QTest::mouseRelease(cancel, Qt::LeftButton, Qt::NoModifier, centre);
      break;
    // The key is sent to the field being edited, as when the user presses it without leaving the
    // box.
    case Route::AccessKey: QTest::keyClick(ciclo, Qt::Key_C, Qt::AltModifier); break;
  }
  Settle();
  // Closing may already have deleted the window or only hidden it, so both count as closed.
  EXPECT_TRUE(window.isNull() || !window->isVisible());
  // The key gives no MouseDown, but the field still hears LostFocus before the Click that closes
  // the window.
  if (GetParam() == Route::AccessKey)
    EXPECT_EQ(order, (QStringList{"LostFocus", "Click"}));
  else
    EXPECT_EQ(order, (QStringList{"MouseDown", "LostFocus", "Click"}));
}

INSTANTIATE_TEST_SUITE_P(Routes, FocusCheckCancel,
                         ::testing::Values(Route::ToTheWidget, Route::ThroughTheWindow, Route::AccessKey),
                         [](const auto& info) -> std::string {
                           switch (info.param) {
                             case Route::ToTheWidget: return "ToTheWidget";
                             case Route::ThroughTheWindow: return "ThroughTheWindow";
                             case Route::AccessKey: return "ByItsAccessKey";
                           }
                           return "";
                         });

TEST_F(FocusCheckTest, APressOnCancelReleasedElsewhereKeepsTheChecksSilent) {
  Type("3");
  QTest::mousePress(cancel, Qt::LeftButton);
  Settle();
  // A release outside the button gives no Click, so the window stays open although Cancel was
  // pressed.
  QTest::mouseRelease(cancel, Qt::LeftButton, Qt::NoModifier, QPoint(-50, -50));
  Settle();
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(check->Cancelando());
  ciclo->setFocus();
  // The field still holds the refused 3. It can be left without a message because the press on
  // Cancel keeps the checks silent.
  Press(Qt::Key_Tab);
  Settle();
  EXPECT_EQ(QApplication::focusWidget(), litros);
}

TEST_F(FocusCheckTest, AWindowFlagCanSkipTheChecks) {
  bool omitir = true;
  // The condition reads `omitir` by reference, so the variable must live as long as the checks may
  // ask. While it is true, the 3 that would be refused lets the focus go on.
  check->SetSkipCondition([&] { return omitir; });
  Type("3");
  Press(Qt::Key_Tab);
  Settle();
  EXPECT_EQ(QApplication::focusWidget(), litros);
}

}  // namespace
