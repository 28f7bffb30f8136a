#pragma once
// Message boxes, input boxes and the common dialogs all ask the user through
// one hook. In the program the hook shows the real dialog; tests replace it
// with a script of answers, so that no dialog ever waits for a person.

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>

namespace vb {

// Buttons, icons and default button of a message box, as the program combines them.
enum MsgBoxStyle : int {
  vbOKOnly = 0,
  vbOKCancel = 1,
  vbAbortRetryIgnore = 2,
  vbYesNoCancel = 3,
  vbYesNo = 4,
  vbRetryCancel = 5,
  vbCritical = 16,
  vbQuestion = 32,
  vbExclamation = 48,
  vbInformation = 64,
  vbDefaultButton1 = 0,
  vbDefaultButton2 = 256,
  vbDefaultButton3 = 512,
  vbApplicationModal = 0,
  vbSystemModal = 4096,
};

// The button that closed a message box.
enum MsgBoxResult : int { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };

// Shows `prompt` with the buttons, icon and default button of `buttons`;
// the title defaults to the program's title. Returns the button pressed.
int MsgBox(const QString& prompt, int buttons = vbOKOnly, const QString& title = {});

// Asks for a line of text; an empty text when cancelled.
QString InputBox(const QString& prompt, const QString& title = {}, const QString& defaultText = {});
// An InputBox whose typing is hidden (a password); its request's details
// say "password": true.
QString PasswordBox(const QString& prompt, const QString& title = {});

}  // namespace vb

namespace platform {

enum class DialogKind { MessageBox, InputBox, OpenFile, SaveFile, Folder, Color, Font, Print, PageSetup, Other };

// What a dialog asks: its kind, its text (the prompt, or a file dialog's
// title), its title and flags (a message box's buttons and icon), and
// whatever else a kind needs (filters, initial folder, colour …).
struct DialogRequest {
  DialogKind kind = DialogKind::MessageBox;
  QString text;
  QString title;
  int flags = 0;
  QVariantMap details;
};

// The answer: the button that closed it (vbOK, vbCancel, vbYes …) and the
// value chosen (the text typed, the file, the colour …).
struct DialogAnswer {
  int button = vb::vbCancel;
  QVariant value;
};

using DialogHandler = std::function<DialogAnswer(const DialogRequest&)>;

// Installs a handler in place of the real dialogs (an empty one restores
// them) and returns the previous one.
DialogHandler SetDialogHandler(DialogHandler handler);

// Asks through the installed handler, or through `show`, which shows the real
// dialog, when none is installed. Every dialog of the program calls this.
DialogAnswer AskUser(const DialogRequest& request, const std::function<DialogAnswer()>& show);

// The answer a dialog closed without a choice gives: OK for a box with only
// OK, No for Yes/No, Cancel otherwise (Ignore for Abort/Retry/Ignore).
int DismissAnswer(int msgBoxFlags);

QString DialogKindName(DialogKind kind);

}  // namespace platform
