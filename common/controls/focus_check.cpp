#include "common/controls/focus_check.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QShortcutEvent>
#include <QStackedWidget>
#include <QTabWidget>

#include "common/controls/command_button.h"
#include "common/controls/control_support.h"
#include "common/platform/dialogs.h"
#include "common/platform/dialogs_asked.h"
#include "common/util/key_filters.h"

namespace controls {
namespace {

// Brings forward every tab page (or stacked page) that holds `field`.
void BringPageForward(QWidget* field, const QWidget* window) {
  for (QWidget* w = field; w && w != window; w = w->parentWidget()) {
    auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget());
    if (!stack) continue;
    if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
      tabs->setCurrentWidget(w);
    else
      stack->setCurrentWidget(w);
  }
}

// Hands every event of the application to a function while installed.
class InputFilter : public QObject {
 public:
  InputFilter(QObject* parent, std::function<bool(QObject*, QEvent*)> filter)
      : QObject(parent), filter_(std::move(filter)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override { return filter_(watched, event); }

 private:
  std::function<bool(QObject*, QEvent*)> filter_;
};

}  // namespace

FocusCheck::FocusCheck(QWidget* window)
    : QObject(window),
      window_(window),
      inputFilter_(new InputFilter(this, [this](QObject* w, QEvent* e) { return FilterPendingInput(w, e); })) {
  // Once a numeric field has taken the focus (and selected its text, when
  // reached by Tab), the caret goes after the text, nothing selected; not
  // when a refusal has just selected it, nor when the window is reactivated.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
    Field* data = Find(now);
    if (!old || !data || !data->rule || data->reselected) return;
    auto* field = static_cast<QLineEdit*>(now);
    field->setCursorPosition(field->text().size());
  });
}

FocusCheck::Field& FocusCheck::Entry(QWidget* field) {
  const auto [it, added] = fields_.try_emplace(field);
  if (added) {
    field->installEventFilter(this);
    connect(field, &QObject::destroyed, this, [this, field] { fields_.erase(field); });
  }
  return it->second;
}

void FocusCheck::AddNumericField(QLineEdit* field, Rule rule, QChar separator, int maxLength) {
  Field& data = Entry(field);
  data.rule = std::move(rule);
  data.separator = separator;
  if (maxLength > 0) field->setMaxLength(maxLength);
  // What is pasted or dropped stays numeric too.
  const QString pattern = separator.isNull()
                              ? QStringLiteral("[0-9]*")
                              : QStringLiteral("[0-9]*(?:%1[0-9]*)?").arg(QRegularExpression::escape(separator));
  field->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), field));
}

void FocusCheck::Watch(QWidget* field) { Entry(field).watched = true; }

void FocusCheck::AddCancelButton(Corvanelo::CommandButton* button) {
  connect(button, &Corvanelo::CommandButton::MouseDown, this, [this] { cancelando_ = true; });
  // Its access key cancels as its press does: seen before the button moves
  // the focus to itself and clicks.
  cancelButtons_.insert(button);
  button->installEventFilter(this);
  connect(button, &QObject::destroyed, this, [this, button] { cancelButtons_.erase(button); });
}

FocusCheck::Field* FocusCheck::Find(QObject* object) {
  const auto it = fields_.find(object);
  return it == fields_.end() ? nullptr : &it->second;
}

bool FocusCheck::Reselected(const QLineEdit* field) const {
  const auto it = fields_.find(const_cast<QLineEdit*>(field));
  return it != fields_.end() && it->second.reselected;
}

bool FocusMoved(const QFocusEvent* event) {
  return event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
}

bool FocusCheck::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Shortcut && cancelButtons_.count(watched) &&
      static_cast<QWidget*>(watched)->isEnabled() && !static_cast<QShortcutEvent*>(event)->isAmbiguous())
    cancelando_ = true;
  Field* data = Find(watched);
  if (!data) return false;
  switch (event->type()) {
    case QEvent::KeyPress:
      if (data->rule) return FilterKey(static_cast<QLineEdit*>(watched), *data, event);
      break;
    case QEvent::FocusOut: {
      if (!FocusMoved(static_cast<QFocusEvent*>(event))) break;
      // Checked once the event that moved the focus has been delivered: a
      // button's press then comes first, as the windows expect.
      QPointer<QWidget> field = static_cast<QWidget*>(watched);
      if (pending_.empty()) qApp->installEventFilter(inputFilter_);
      pending_.push_back(field);
      QMetaObject::invokeMethod(this, [this] { RunPending(); }, Qt::QueuedConnection);
      break;
    }
    default: break;
  }
  return false;
}

bool FocusCheck::FilterKey(QLineEdit* field, Field& data, QEvent* event) {
  auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) return false;
  // Editing commands (copy, paste, select all) are left to the box; its
  // validator keeps the text numeric.
  if (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return false;
  const short typed = KeyAscii(*key);
  if (typed == 0) return false;  // moves of the caret, Delete
  short ascii = typed;
  QPointer<QLineEdit> alive(field);
  emit KeyPress(field, ascii);
  if (!alive || ascii == 0) return true;
  const QChar c(static_cast<char16_t>(static_cast<unsigned short>(ascii)));
  const bool accepted = ascii == 8 || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                        (!data.separator.isNull() && c == data.separator && !field->text().contains(c));
  if (!accepted) {
    Funciones::Senal_Error();
    return true;
  }
  if (ascii == typed) return false;
  if (ascii == 8)
    field->backspace();
  else
    field->insert(QString(c));
  return true;
}

bool FocusCheck::FilterPendingInput(QObject* watched, QEvent* event) {
  switch (event->type()) {
    // The release that completes the click of the press that moved the focus.
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: break;
    default: return false;
  }
  auto* target = qobject_cast<QWidget*>(watched);
  if (!target || !window_ || target->window() != window_->window()) return false;
  QPointer<QWidget> alive(target);
  const bool refused = RunPending();
  if (!refused) return false;
  // The input that would have acted where the focus no longer is goes; a
  // button pressed down comes up without a click.
  if (auto* button = qobject_cast<QAbstractButton*>(alive.data())) button->setDown(false);
  return true;
}

bool FocusCheck::RunPending() {
  if (pending_.empty()) return false;
  std::vector<QPointer<QWidget>> fields;
  fields.swap(pending_);
  qApp->removeEventFilter(inputFilter_);
  // The window's own focus: after a message box the window may not be active
  // again yet (the window manager gives the activation back later), and the
  // focus given back to a field waits there.
  const auto Focused = [this]() -> QWidget* { return window_ ? window_->window()->focusWidget() : nullptr; };
  QPointer<QWidget> target = Focused();
  const int asked = platform::DialogsAsked();
  QPointer<FocusCheck> alive(this);
  for (const QPointer<QWidget>& field : fields) {
    Leave(field);
    if (!alive) return true;
  }
  // Refused: the user was told something and the focus went back to a field
  // left (not on to wherever a save put it).
  QWidget* now = Focused();
  if (platform::DialogsAsked() == asked || !now || now == target) return false;
  for (const QPointer<QWidget>& field : fields)
    if (field && (field == now || field->isAncestorOf(now) || now->isAncestorOf(field))) return true;
  return false;
}

bool FocusCheck::RunPendingChecks(const QWidget& window) {
  bool refused = false;
  // (A check's refusal may close a window and its checks with it.)
  std::vector<QPointer<FocusCheck>> checks;
  for (FocusCheck* found : window.findChildren<FocusCheck*>()) checks.emplace_back(found);
  for (const QPointer<FocusCheck>& check : checks)
    if (check && check->RunPending()) refused = true;
  return refused;
}

void FocusCheck::Leave(QPointer<QWidget> field) {
  if (!field || !window_ || !window_->isVisible() || field->hasFocus()) return;
  Field* data = Find(field);
  if (!data) return;
  if (data->rule) {
    data->reselected = false;
    auto* edit = static_cast<QLineEdit*>(field.data());
    if (!cancelando_ && !(skip_ && skip_()) && !edit->text().isEmpty()) {
      const QString message = data->rule(edit->text());
      if (!message.isEmpty()) {
        Refuse(edit, message);
        return;
      }
    }
  }
  if (data->watched) emit LostFocus(field);
}

void FocusCheck::Refuse(QLineEdit* field, const QString& message) {
  QPointer<QLineEdit> alive(field);
  Funciones::Senal_Error();
  vb::MsgBox(message, vb::vbOKOnly | vb::vbExclamation);
  if (!alive || !window_) return;
  BringPageForward(field, window_);
  if (Field* data = Find(field)) data->reselected = true;
  field->setFocus(Qt::OtherFocusReason);
  field->selectAll();
  emit Refused(field, message);
}

}  // namespace controls
