/*
 * Asks the user for a choice or a line of text, through a Qt dialog or through a handler installed
 * in its place. MsgBox, InputBox and PasswordBox describe the question in a DialogRequest and pass
 * it to AskUser with a function that builds the real dialog; AskUser counts the request and runs
 * one of the two. Both answer in the same form, so the callers turn it into a button number or a
 * text whoever gave it. The handler and the count are shared by the whole process.
 */
#include "common/platform/dialogs.h"
#include "common/platform/dialogs_asked.h"

#include <QApplication>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include "common/platform/settings_store.h"

namespace platform {
namespace {

// Built on first use, so a handler can be set even while globals are still being initialised.
// Empty means that real dialogs are shown.
DialogHandler& Handler() {
  static DialogHandler handler;
  return handler;
}

}  // namespace

DialogHandler SetDialogHandler(DialogHandler handler) {
  // Moving leaves the stored function in an unspecified state; the assignment that follows at once
  // gives it a definite one.
  DialogHandler previous = std::move(Handler());
  Handler() = std::move(handler);
  return previous;
}

namespace {
int dialogs_asked = 0;
}  // namespace

int DialogsAsked() { return dialogs_asked; }

DialogAnswer AskUser(const DialogRequest& request, const std::function<DialogAnswer()>& show) {
  // Counted before anyone answers, so a dialog answered by the handler counts as well as one
  // shown.
  ++dialogs_asked;
  if (Handler()) return Handler()(request);
  return show();
}

int DismissAnswer(int flags) {
  // The low three bits hold the button set: 50 (vbExclamation + vbAbortRetryIgnore) leaves 2, so
  // the answer is vbIgnore.
  switch (flags & 7) {
    case vb::vbOKOnly: return vb::vbOK;
    case vb::vbYesNo: return vb::vbNo;
    case vb::vbAbortRetryIgnore: return vb::vbIgnore;
    default: return vb::vbCancel;
  }
}

QString DialogKindName(DialogKind kind) {
  switch (kind) {
    case DialogKind::MessageBox: return QStringLiteral("MessageBox");
    case DialogKind::InputBox: return QStringLiteral("InputBox");
    case DialogKind::OpenFile: return QStringLiteral("OpenFile");
    case DialogKind::SaveFile: return QStringLiteral("SaveFile");
    case DialogKind::Folder: return QStringLiteral("Folder");
    case DialogKind::Color: return QStringLiteral("Color");
    case DialogKind::Font: return QStringLiteral("Font");
    case DialogKind::Print: return QStringLiteral("Print");
    case DialogKind::PageSetup: return QStringLiteral("PageSetup");
    case DialogKind::Other: return QStringLiteral("Other");
  }
  return {};
}

}  // namespace platform

namespace vb {
namespace {

QString TitleOr(const QString& title) {
  return title.isEmpty() ? QString::fromLatin1(kProgramTitle) : title;
}

// The flags are read as three separate fields. 292 (vbYesNo + vbQuestion + vbDefaultButton2) gives
// 4 for the buttons, 32 for the icon and 1 for the default button, the second one: No.
int ShowMessageBox(const QString& prompt, int flags, const QString& title) {
  QMessageBox box(QApplication::activeWindow());
  box.setWindowTitle(TitleOr(title));
  box.setText(prompt);
  switch (flags & 0x70) {
    case vbCritical: box.setIcon(QMessageBox::Critical); break;
    case vbQuestion: box.setIcon(QMessageBox::Question); break;
    case vbExclamation: box.setIcon(QMessageBox::Warning); break;
    case vbInformation: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
  }
  struct Choice {
    QString caption;
    QMessageBox::ButtonRole role;
    int answer;
  };
  QList<Choice> choices;
  switch (flags & 7) {
    case vbOKCancel:
      choices = {{QStringLiteral("Aceptar"), QMessageBox::AcceptRole, vbOK},
                 {QStringLiteral("Cancelar"), QMessageBox::RejectRole, vbCancel}};
      break;
    case vbAbortRetryIgnore:
      choices = {{QStringLiteral("&Anular"), QMessageBox::RejectRole, vbAbort},
                 {QStringLiteral("&Reintentar"), QMessageBox::AcceptRole, vbRetry},
                 {QStringLiteral("&Omitir"), QMessageBox::DestructiveRole, vbIgnore}};
      break;
    case vbYesNoCancel:
      choices = {{QStringLiteral("&Sí"), QMessageBox::YesRole, vbYes},
                 {QStringLiteral("&No"), QMessageBox::NoRole, vbNo},
                 {QStringLiteral("Cancelar"), QMessageBox::RejectRole, vbCancel}};
      break;
    case vbYesNo:
      choices = {{QStringLiteral("&Sí"), QMessageBox::YesRole, vbYes},
                 {QStringLiteral("&No"), QMessageBox::NoRole, vbNo}};
      break;
    case vbRetryCancel:
      choices = {{QStringLiteral("&Reintentar"), QMessageBox::AcceptRole, vbRetry},
                 {QStringLiteral("Cancelar"), QMessageBox::RejectRole, vbCancel}};
      break;
    default:
      choices = {{QStringLiteral("Aceptar"), QMessageBox::AcceptRole, vbOK}};
      break;
  }
  // Buttons and choices keep the same order, so that an index into one finds its partner in the
  // other below.
  QList<QPushButton*> buttons;
  for (const Choice& c : choices) buttons.append(box.addButton(c.caption, c.role));
  const int defaultIndex = (flags & 0x300) >> 8;
  // A default beyond the last button, such as vbDefaultButton3 on a Yes/No box, is ignored and Qt
  // picks its own.
  if (defaultIndex < buttons.size()) box.setDefaultButton(buttons[defaultIndex]);
  // The Escape key and closing the window act as the escape button: the lone OK, or Cancel where
  // there is one. The other sets leave Qt to look for it by the button roles.
  if (choices.size() == 1) box.setEscapeButton(buttons[0]);
  for (int i = 0; i < choices.size(); ++i) {
    if (choices[i].answer == vbCancel) box.setEscapeButton(buttons[i]);
  }
  box.exec();
  // clickedButton() is null when no button closed the box; indexOf then gives -1 and the answer
  // comes from the button set.
  const int pressed = buttons.indexOf(qobject_cast<QPushButton*>(box.clickedButton()));
  return pressed >= 0 ? choices[pressed].answer : platform::DismissAnswer(flags);
}

}  // namespace

int MsgBox(const QString& prompt, int buttons, const QString& title) {
  platform::DialogRequest request{platform::DialogKind::MessageBox, prompt, TitleOr(title), buttons, {}};
  return platform::AskUser(request, [&] {
           return platform::DialogAnswer{ShowMessageBox(prompt, buttons, title), {}};
         }).button;
}

namespace {

// The width a title bar takes beside its title: its icon and its buttons.
constexpr int kTitleBarRoom = 120;

QString AskText(const QString& prompt, const QString& title, const QString& defaultText, bool hidden) {
  QVariantMap details{{QStringLiteral("default"), defaultText}};
  if (hidden) details.insert(QStringLiteral("password"), true);
  platform::DialogRequest request{platform::DialogKind::InputBox, prompt, TitleOr(title), 0, details};
  const platform::DialogAnswer answer = platform::AskUser(request, [&] {
    QInputDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(TitleOr(title));
    dialog.setLabelText(prompt);
    dialog.setTextEchoMode(hidden ? QLineEdit::Password : QLineEdit::Normal);
    dialog.setTextValue(defaultText);
    // A short question makes a window narrower than its title, which the
    // title bar then cuts: the window is as wide as its title (in the bold
    // of title bars) with the room of the title bar's icon and buttons.
    QFont bold = dialog.font();
    bold.setBold(true);
    // (The dialog's layout sizes the window to its contents: the question
    // takes that width.)
    if (auto* question = dialog.findChild<QLabel*>())
      question->setMinimumWidth(QFontMetrics(bold).horizontalAdvance(dialog.windowTitle()) + kTitleBarRoom);
    const bool ok = dialog.exec() == QDialog::Accepted;
    return platform::DialogAnswer{ok ? vbOK : vbCancel, ok ? dialog.textValue() : QString()};
  });
  // A handler must answer with vbOK for its value to count: DialogAnswer starts as vbCancel, which
  // yields an empty text. Callers cannot tell that from an empty text accepted with OK.
  return answer.button == vbOK ? answer.value.toString() : QString();
}

}  // namespace

QString InputBox(const QString& prompt, const QString& title, const QString& defaultText) {
  return AskText(prompt, title, defaultText, false);
}

QString PasswordBox(const QString& prompt, const QString& title) { return AskText(prompt, title, {}, true); }

}  // namespace vb
