/*
 * Tests the list of open windows, the agreement that only one copy of the program listens under a
 * name, and the real message and input boxes. A modal box blocks its caller, so each dialog test
 * first arms WhenModalAppears, whose timer then fires inside the box's own event loop, reads the
 * box and closes it. RealDialogs has to be alive during such a call, or the test's own handler
 * would answer instead. The handshake test starts this same executable again as the second copy
 * and passes it the name through an environment variable.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "common/platform/dialogs.h"
#include "common/platform/open_windows.h"
#include "common/platform/single_instance.h"
#include "test_support.h"

namespace {

// A window whose close handler refuses while `refuse` is set.
class StubbornWindow : public QWidget {
 public:
  // Cleared at the end of the test, so that the window can be unloaded after all.
  bool refuse = true;

 protected:
  // An ignored close event leaves the window open and makes QWidget::close return false.
  void closeEvent(QCloseEvent* e) override {
    if (refuse) {
      e->ignore();
    } else {
      e->accept();
    }
  }
};

// Runs `act` on the first modal dialog of type T that appears, from inside
// its own event loop.
template <typename T>
void WhenModalAppears(std::function<void(T*)> act) {
  // Lives on the heap because it must outlast this function: it keeps ticking until the dialog
  // shows up, which happens only after the caller has gone on to open it.
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    // The cast gives null when no modal window is active or it is of another type; the timer then
    // simply tries again at the next tick.
    if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
      // Stopped before acting, so that it cannot fire again on this dialog or a later one.
      // Deletion is deferred because the timer's own signal is still being delivered and this
      // function object belongs to that connection.
      timer->stop();
      timer->deleteLater();
      act(dialog);
    }
  });
  timer->start(10);
}

// The real dialogs instead of the test's strict handler, while it lives.
class RealDialogs {
 public:
  // Setting a handler returns the one before it, which is kept here and put back by the
  // destructor, so that later tests get their handler again even if this one ends early.
  RealDialogs() : previous_(platform::SetDialogHandler({})) {}
  ~RealDialogs() { platform::SetDialogHandler(previous_); }

 private:
  platform::DialogHandler previous_;
};

// Written by the test that starts the second process and read by the test that runs in it.
const char kChildNameVariable[] = "CORVANEL_TEST_INSTANCE_NAME";

}  // namespace

TEST(OpenWindows, CountFindAndUnload) {
  // Counts are compared with this start value, as windows from elsewhere may already be open.
  const int before = platform::OpenWindowCount();
  auto* menu = new QWidget;
  menu->setObjectName(QStringLiteral("frmMenu"));
  // QPointer turns null when the widget is destroyed, which lets the test tell a window that is
  // merely gone from the list from one that is deleted.
  QPointer<QWidget> animals = new QWidget;
  animals->setObjectName(QStringLiteral("frmAnimales"));
  animals->show();
  auto* stubborn = new StubbornWindow;
  stubborn->setObjectName(QStringLiteral("frmEventos"));
  stubborn->show();
  QWidget nameless;
  QMenu popup;
  popup.setObjectName(QStringLiteral("mnuArchivo"));

  // The three are menu, animals and stubborn. A window counts without ever having been shown, as
  // menu does, but a widget without a name and a popup menu do not count.
  EXPECT_EQ(platform::OpenWindowCount(), before + 3);
  // Names are matched without regard to case, here and in the list of exceptions below.
  EXPECT_EQ(platform::FindOpenWindow(QStringLiteral("FRMMENU")), menu);
  EXPECT_EQ(platform::FindOpenWindow(QStringLiteral("frmNada")), nullptr);
  EXPECT_TRUE(platform::OpenWindowNames().contains(QStringLiteral("frmEventos")));

  EXPECT_FALSE(platform::UnloadWindow(stubborn));
  EXPECT_EQ(platform::FindOpenWindow(QStringLiteral("frmEventos")), stubborn);

  // stubborn is not among the exceptions either, but it refuses to close and therefore stays: menu
  // and stubborn make the 2 counted below.
  platform::UnloadWindowsExcept({QStringLiteral("frmmenu")});
  EXPECT_EQ(platform::FindOpenWindow(QStringLiteral("frmAnimales")), nullptr);  // gone at once
  EXPECT_EQ(platform::FindOpenWindow(QStringLiteral("frmMenu")), menu);
  EXPECT_EQ(platform::OpenWindowCount(), before + 2);
  // An object passed to deleteLater is destroyed only when its DeferredDelete event is delivered,
  // so the event is sent here by hand before the pointer is checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(animals.isNull());

  stubborn->refuse = false;
  platform::UnloadWindowsExcept({});
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(platform::OpenWindowCount(), before);
}

TEST(SingleInstance, BringToFrontRestoresAMinimisedWindow) {
  QWidget window;
  window.setObjectName(QStringLiteral("frmMenu"));
  window.showMinimized();
  // Lets the minimising take effect first; otherwise there might be nothing to restore.
  QCoreApplication::processEvents();
  platform::SingleInstance::BringToFront(&window);
  QCoreApplication::processEvents();
  EXPECT_FALSE(window.isMinimized());
  EXPECT_TRUE(window.isVisible());
}

TEST(SingleInstance, OneListenerPerName) {
  testing_support::TempFolder folder;
  // The name is a path inside a temporary folder, so the test cannot meet a running copy of the
  // program.
  const QString name = folder.file(QStringLiteral("corvanelo-test"));
  EXPECT_FALSE(platform::SingleInstance::IsRunning(name, 200));
  EXPECT_FALSE(platform::SingleInstance::NotifyRunning(name, 200));

  platform::SingleInstance first(name);
  ASSERT_TRUE(first.Listen([] {}));
  EXPECT_TRUE(first.IsListening());
  EXPECT_TRUE(platform::SingleInstance::IsRunning(name));

  platform::SingleInstance second(name);
  // The name is still held by first, so the second listener must be turned away and must not take
  // the socket over.
  EXPECT_FALSE(second.Listen([] {}));
  EXPECT_FALSE(second.IsListening());
}

TEST(SingleInstance, TakesOverASocketLeftByACopyThatDied) {
  testing_support::TempFolder folder;
  const QString name = folder.file(QStringLiteral("corvanelo-stale"));
  // An ordinary file in the socket's place plays the leftover: the name is taken but nobody
  // answers there, and Listen has to clear it away.
  QFile stale(name);
  ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  stale.close();
  platform::SingleInstance instance(name);
  EXPECT_TRUE(instance.Listen([] {}));
  EXPECT_TRUE(platform::SingleInstance::IsRunning(name));
}

TEST(SingleInstance, DefaultNameCarriesTitleAndUser) {
  const QString name = platform::SingleInstance::DefaultName();
  EXPECT_TRUE(name.contains(QStringLiteral("Corvanelo-")));
  EXPECT_TRUE(name.startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR")));
}

// A second process asks the first, which listens here, to come forward.
TEST(SingleInstance, SecondStartAsksTheRunningCopy) {
  testing_support::TempFolder folder;
  const QString name = folder.file(QStringLiteral("corvanelo-handshake"));
  int activations = 0;
  platform::SingleInstance running(name);
  ASSERT_TRUE(running.Listen([&] { ++activations; }));

  QProcess second;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QString::fromLatin1(kChildNameVariable), name);
  second.setProcessEnvironment(env);
  second.setProcessChannelMode(QProcess::MergedChannels);
  // The listener answers from this process's event loop, so the loop has to run while the child
  // asks; blocking in waitForFinished would leave the child without an answer. Both ways out, the
  // child's end and the 60-second limit, are connected before the start.
  QEventLoop loop;
  QObject::connect(&second, &QProcess::finished, &loop, &QEventLoop::quit);
  QTimer::singleShot(60000, &loop, &QEventLoop::quit);
  // The filter picks the one test meant for the second process. Its DISABLED_ prefix keeps it out
  // of normal runs, hence the extra switch.
  second.start(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--gtest_filter=SingleInstanceSecondCopy.DISABLED_AsksAndLearnsTheAnswer"),
                QStringLiteral("--gtest_also_run_disabled_tests")});
  loop.exec();
  // Tells a timeout from an ordinary end, since the loop quits for both.
  ASSERT_EQ(second.state(), QProcess::NotRunning) << "the second copy did not end";
  EXPECT_EQ(second.exitCode(), 0) << second.readAll().toStdString();
  // The child calls IsRunning and then NotifyRunning, yet only one activation arrives: just asking
  // whether a copy runs must not bring it forward.
  EXPECT_EQ(activations, 1);
}

// Run only as the second process of the test above.
TEST(SingleInstanceSecondCopy, DISABLED_AsksAndLearnsTheAnswer) {
  const QString name = qEnvironmentVariable(kChildNameVariable);
  // Without the name there is no first copy to ask, as when disabled tests are run directly.
  if (name.isEmpty()) GTEST_SKIP() << "run by SingleInstance.SecondStartAsksTheRunningCopy";
  EXPECT_TRUE(platform::SingleInstance::IsRunning(name));
  EXPECT_TRUE(platform::SingleInstance::NotifyRunning(name));
}

TEST(Dialogs, RealMessageBoxAnswersTheButtonPressed) {
  RealDialogs real;
  // Buttons, icon and default button share one flags value. Escape gives Cancel or No where there
  // is such a button, and OK when OK is the only one. The captions include the & of their
  // shortcut, because they are compared with the button's raw text.
  struct Case {
    int flags;
    QStringList captions;
    QString defaultCaption;
    QString press;  // empty: Escape
    int answer;
  } cases[] = {
      {vb::vbOKOnly | vb::vbInformation, {"Aceptar"}, "Aceptar", "Aceptar", vb::vbOK},
      {vb::vbOKOnly, {"Aceptar"}, "Aceptar", "", vb::vbOK},
      {vb::vbOKCancel | vb::vbDefaultButton2, {"Aceptar", "Cancelar"}, "Cancelar", "Cancelar", vb::vbCancel},
      {vb::vbOKCancel, {"Aceptar", "Cancelar"}, "Aceptar", "", vb::vbCancel},
      {vb::vbYesNo | vb::vbQuestion, {"&Sí", "&No"}, "&Sí", "&Sí", vb::vbYes},
      {vb::vbYesNo | vb::vbQuestion | vb::vbDefaultButton2, {"&Sí", "&No"}, "&No", "", vb::vbNo},
      {vb::vbYesNoCancel | vb::vbExclamation, {"&Sí", "&No", "Cancelar"}, "&Sí", "Cancelar", vb::vbCancel},
      {vb::vbAbortRetryIgnore | vb::vbCritical, {"&Anular", "&Reintentar", "&Omitir"}, "&Anular", "&Reintentar",
       vb::vbRetry},
      {vb::vbRetryCancel, {"&Reintentar", "Cancelar"}, "&Reintentar", "&Reintentar", vb::vbRetry},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    QStringList captions;
    QString defaultCaption, title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Capturing by reference works because MsgBox returns only after the box has closed, so the
    // locals outlive the action. What is to be checked has to be copied out here, while the box
    // exists.
    WhenModalAppears<QMessageBox>([&](QMessageBox* box) {
      title = box->windowTitle();
      text = box->text();
      icon = box->icon();
      for (QAbstractButton* b : box->buttons()) captions << b->text();
      if (box->defaultButton()) defaultCaption = box->defaultButton()->text();
      if (c.press.isEmpty()) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(box, &escape);
        return;
      }
      for (QAbstractButton* b : box->buttons()) {
        if (b->text() == c.press) b->click();
      }
    });
    EXPECT_EQ(vb::MsgBox(QStringLiteral("¿Desea continuar?"), c.flags), c.answer);
    // No title was passed, so the program's own name is expected.
    EXPECT_EQ(title, QStringLiteral("Corvanelo"));
    EXPECT_EQ(text, QStringLiteral("¿Desea continuar?"));
    // The order of the buttons depends on the platform's style, so only the set of captions is
    // compared.
    captions.sort();
    QStringList expected = c.captions;
    expected.sort();
    EXPECT_EQ(captions, expected);
    EXPECT_EQ(defaultCaption, c.defaultCaption);
    // The mask takes the whole icon field out of the flags. Testing single bits would not do: in
    // Visual Basic's numbering vbExclamation, 48, is vbCritical, 16, plus vbQuestion, 32.
    const QMessageBox::Icon expectedIcon = (c.flags & 0x70) == vb::vbQuestion      ? QMessageBox::Question
                                           : (c.flags & 0x70) == vb::vbCritical    ? QMessageBox::Critical
                                           : (c.flags & 0x70) == vb::vbExclamation ? QMessageBox::Warning
                                           : (c.flags & 0x70) == vb::vbInformation ? QMessageBox::Information
                                                                                   : QMessageBox::NoIcon;
    EXPECT_EQ(icon, expectedIcon);
  }
}

// A password asked with a short question under a long title: the window
// is wide enough for its whole title beside the title bar's buttons.
TEST(Dialogs, RealPasswordBoxIsAsWideAsItsTitleAndHidesWhatIsTyped) {
  RealDialogs real;
  int ancho = 0;
  QString titulo;
  // Starts with a value other than the expected one, so the check fails if the mode was never
  // read.
  QLineEdit::EchoMode eco = QLineEdit::Normal;
  WhenModalAppears<QInputDialog>([&](QInputDialog* dialog) {
    ancho = dialog->width();
    titulo = dialog->windowTitle();
    eco = dialog->textEchoMode();
    dialog->setTextValue(QStringLiteral("clave"));
    dialog->accept();
  });
  EXPECT_EQ(vb::PasswordBox(QStringLiteral("Clave:"), QStringLiteral("Administrador del servidor de datos")),
            QStringLiteral("clave"));
  EXPECT_EQ(titulo, QStringLiteral("Administrador del servidor de datos"));
  EXPECT_EQ(eco, QLineEdit::Password);
  // The title is measured in bold, as many title bars draw it.
  QFont negrita = QApplication::font();
  negrita.setBold(true);
  // The title bar's icon and three buttons take about a hundred pixels.
  EXPECT_GE(ancho, QFontMetrics(negrita).horizontalAdvance(titulo) + 100);
}

TEST(Dialogs, RealInputBoxGivesTheTextOrNothing) {
  RealDialogs real;
  QString label, initial;
  WhenModalAppears<QInputDialog>([&](QInputDialog* dialog) {
    label = dialog->labelText();
    initial = dialog->textValue();
    dialog->setTextValue(QStringLiteral("Ana"));
    dialog->accept();
  });
  EXPECT_EQ(vb::InputBox(QStringLiteral("Nombre"), QStringLiteral("Datos"), QStringLiteral("Juan")),
            QStringLiteral("Ana"));
  EXPECT_EQ(label, QStringLiteral("Nombre"));
  EXPECT_EQ(initial, QStringLiteral("Juan"));

  // The text is changed before cancelling, to show that a rejected box drops what was typed.
  WhenModalAppears<QInputDialog>([](QInputDialog* dialog) {
    dialog->setTextValue(QStringLiteral("no"));
    dialog->reject();
  });
  EXPECT_EQ(vb::InputBox(QStringLiteral("Nombre")), QString());
}
