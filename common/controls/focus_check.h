#pragma once
// The check that a window makes when one of its fields loses the focus.
//
// Numeric fields accept digits only while the user types (and, when asked,
// one decimal separator). When such a field loses the focus its rule judges
// the text; a refusal signals the error (Funciones::Senal_Error), shows the
// rule's message in a warning box under the program's title, selects the
// whole text again, brings the field's tab page forward and gives the focus
// back to the field, so the focus cannot leave a field holding a refused
// value. An empty field always passes.
//
// Order of events. The check runs once the event that took the focus away
// has been delivered in full: a mouse press on a button reaches the button
// (its MouseDown, its GotFocus) before the field is checked, as the windows
// expect. So a press on the window's Cancel button silences the check
// (`Cancelando`), and the Cancel click then closes the window without a
// warning. The check runs before the release of that press reaches the
// window: when it refuses (a message was shown and the
// focus given back to the field left), that input is dropped, so
// the click that moved the focus away does not run, as when a validation
// cancels the change of focus.

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <map>
#include <set>
#include <vector>

class QFocusEvent;
class QLineEdit;
class QWidget;

namespace Corvanelo {
class CommandButton;
}

namespace controls {

// Whether a focus event is the focus moving to or from a field (the user's
// Tab, click or access key, or the program's setFocus), as a field's
// GotFocus and LostFocus see it: not its window made active or inactive
// (another window, a message, the wait window of the network coming and
// going) nor a menu popping up, after which the field is where it was.
bool FocusMoved(const QFocusEvent* event);

class FocusCheck : public QObject {
  Q_OBJECT

 public:
  // A rule: the message to show for `text`, or an empty text when it passes.
  using Rule = std::function<QString(const QString& text)>;

  // Checks fields of `window`; lives as long as the window.
  explicit FocusCheck(QWidget* window);

  // A numeric field: digits only (and `separator` once, when not null), at
  // most `maxLength` characters (0: no limit), checked by `rule` when it loses
  // the focus. When it gets the focus the caret goes after its text, unless a
  // refusal has just selected it.
  void AddNumericField(QLineEdit* field, Rule rule, QChar separator = QChar(), int maxLength = 0);
  // Any field whose loss of focus the window handles itself: LostFocus is
  // emitted for it in the same order as the checks.
  void Watch(QWidget* field);

  // A press of a mouse button on `button`, or its access key, sets
  // Cancelando (the window's Cancel or Close button).
  void AddCancelButton(Corvanelo::CommandButton* button);
  bool Cancelando() const { return cancelando_; }
  void SetCancelando(bool value) { cancelando_ = value; }

  // A further condition under which no check runs (a window's own flag).
  void SetSkipCondition(std::function<bool()> skip) { skip_ = std::move(skip); }

  // True from a refusal of `field` until it is left again.
  bool Reselected(const QLineEdit* field) const;
  // True while a field has been left and its check has yet to run.
  bool Waiting() const { return !pending_.empty(); }

  // The refusal of a value: signal, warning, text selected, page forward,
  // focus back. For checks that a window makes itself.
  void Refuse(QLineEdit* field, const QString& message);

  // Runs at once the checks waiting in `window` (the focus just moved to a
  // button by its access key: its click comes after them, as after a press
  // of the mouse); true when one refused, and the click is then dropped.
  static bool RunPendingChecks(const QWidget& window);

 signals:
  // Before the key filter of a numeric field: the window may act on the key
  // (Enter) or set KeyAscii to 0 to drop it.
  void KeyPress(QLineEdit* field, short& KeyAscii);
  // After a watched field lost the focus, in the order of the checks.
  void LostFocus(QWidget* field);
  // After a refusal, once the focus is back in the field.
  void Refused(QLineEdit* field, const QString& message);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Field {
    Rule rule;                 // empty for a watched field
    QChar separator;
    bool watched = false;
    bool reselected = false;
  };

  Field& Entry(QWidget* field);  // registers the field at its first use
  Field* Find(QObject* object);
  bool FilterKey(QLineEdit* field, Field& data, QEvent* event);
  void Leave(QPointer<QWidget> field);
  // Runs the checks still waiting; true when they refused.
  bool RunPending();
  bool FilterPendingInput(QObject* watched, QEvent* event);

  QPointer<QWidget> window_;
  std::map<QObject*, Field> fields_;
  std::set<QObject*> cancelButtons_;
  bool cancelando_ = false;
  std::function<bool()> skip_;
  std::vector<QPointer<QWidget>> pending_;  // fields left whose check has not run
  QObject* inputFilter_ = nullptr;          // the application's input while checks wait
};

}  // namespace controls
