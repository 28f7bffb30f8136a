#include "common/platform/alt_keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

namespace platform {
namespace {

// The text a key event carries, emptied in place, so that the same event
// goes on to every filter and handler it would have reached.
struct KeyText : QKeyEvent {
  static void Clear(QKeyEvent& event) { event.*(&KeyText::m_text) = QString(); }
};

class AltKeyFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers();
    if (!(modifiers & Qt::AltModifier) || (modifiers & Qt::ControlModifier) || key->text().isEmpty()) return false;
    // An open menu picks its entry by the letter.
    if (qobject_cast<QMenu*>(watched) || qobject_cast<QMenuBar*>(watched)) return false;
    KeyText::Clear(*key);
    return false;
  }
};

}  // namespace

void KeepAltKeysFromTyping() {
  static AltKeyFilter* filter = nullptr;
  if (filter || !qApp) return;
  filter = new AltKeyFilter(qApp);
  qApp->installEventFilter(filter);
}

}  // namespace platform
