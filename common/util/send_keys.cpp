/*
 * Turns a key string into key events for a window of the running program. SendKeys guards
 * SendKeysUnchecked, which reads the string from left to right, holds and releases modifiers
 * through PressModifier and ReleaseModifier, and passes keys to KeyPress. From there KeyDown and
 * KeyUp translate a virtual-key code with QtKey and TypedText, and Queue posts the event. The
 * counters of held modifiers are shared state: an event carries what they say when it is queued,
 * so the order of calls decides its Shift, Ctrl and Alt. Events queued before an error stay
 * queued.
 */
#include "common/util/send_keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include "common/platform/vb_error.h"
#include "common/platform/vb_values.h"
#include "common/util/util_errors.h"

// Qt's own entry for a key event of a window of this program, delivered
// exactly as a key typed into it (shortcuts and menu mnemonics included).
void qt_handleKeyEvent(QWindow* window, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers,
                       const QString& text = QString(), bool autorepeat = false, ushort count = 1);

namespace {

constexpr int32_t kShift = 16;
constexpr int32_t kCtrl = 17;
constexpr int32_t kAlt = 18;
// Lies just above the byte that holds a virtual-key code, so code and Shift travel in one value:
// "A" becomes 0x41 | 0x100 = 0x141, which KeyPress takes apart again.
constexpr int32_t kShiftBit = 0x100;

// The keyboard the keys are typed on: the character each key types, without
// and with Shift (a US layout).
struct KeyChars {
  int32_t vk;
  char plain;
  // 0 marks a key without a second character; both lookups test for it before using the field.
  char shifted;
};
// Read in both directions: TypedText goes from code to character, KeyCode from character to code.
// Letters are left out because both work them out by arithmetic. No character occurs twice, so the
// order of the entries does not affect a lookup.
constexpr KeyChars kLayout[] = {
    {0x30, '0', ')'}, {0x31, '1', '!'}, {0x32, '2', '@'}, {0x33, '3', '#'}, {0x34, '4', '$'},
    {0x35, '5', '%'}, {0x36, '6', '^'}, {0x37, '7', '&'}, {0x38, '8', '*'}, {0x39, '9', '('},
    {0xBA, ';', ':'}, {0xBB, '=', '+'}, {0xBC, ',', '<'}, {0xBD, '-', '_'}, {0xBE, '.', '>'},
    {0xBF, '/', '?'}, {0xC0, '`', '~'}, {0xDB, '[', '{'}, {0xDC, '\\', '|'}, {0xDD, ']', '}'},
    {0xDE, '\'', '"'}, {0x20, ' ', 0},  {0x09, '\t', 0}, {0x0D, '\r', 0},  {0x08, '\b', 0},
    {0x1B, '\x1b', 0},
};

// The character a key types, or none.
QString TypedText(int32_t vk, bool shift) {
  if (vk >= 'A' && vk <= 'Z') return QString(QChar(shift ? vk : vk + ('a' - 'A')));
  for (const KeyChars& k : kLayout) {
    if (k.vk == vk) {
      // A key without a shifted character types its plain one under Shift too, so Shift+Space
      // still gives a blank.
      const char c = shift && k.shifted ? k.shifted : k.plain;
      return QString(QChar::fromLatin1(c));
    }
  }
  return {};
}

// Tries the keys with a code of their own first, then ranges, then the character typed. That last
// step makes Shift matter for punctuation: 0xBA gives the key of ";" alone and of ":" with Shift.
int QtKey(int32_t vk, bool shift) {
  switch (vk) {
    case 8: return Qt::Key_Backspace;
    // Qt reports Shift+Tab as a key of its own, and moving the focus backwards relies on it.
    case 9: return shift ? Qt::Key_Backtab : Qt::Key_Tab;
    case 13: return Qt::Key_Return;
    case kShift: return Qt::Key_Shift;
    case kCtrl: return Qt::Key_Control;
    case kAlt: return Qt::Key_Alt;
    case 19: return Qt::Key_Pause;
    case 20: return Qt::Key_CapsLock;
    case 27: return Qt::Key_Escape;
    case 32: return Qt::Key_Space;
    case 33: return Qt::Key_PageUp;
    case 34: return Qt::Key_PageDown;
    case 35: return Qt::Key_End;
    case 36: return Qt::Key_Home;
    case 37: return Qt::Key_Left;
    case 38: return Qt::Key_Up;
    case 39: return Qt::Key_Right;
    case 40: return Qt::Key_Down;
    case 42: return Qt::Key_Print;
    case 45: return Qt::Key_Insert;
    case 46: return Qt::Key_Delete;
    case 47: return Qt::Key_Help;
    case 144: return Qt::Key_NumLock;
    case 145: return Qt::Key_ScrollLock;
    default: break;
  }
  // F1 to F16 are consecutive on both sides: 115 gives Key_F1 + 3, which is Key_F4.
  if (vk >= 112 && vk <= 127) return Qt::Key_F1 + (vk - 112);
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return vk;
  const QString text = TypedText(vk, shift);
  // For Latin-1 characters Qt's key values are the character codes, letters in upper case.
  if (!text.isEmpty()) return text.at(0).toUpper().unicode();
  return Qt::Key_unknown;
}

// Delivers one key event, when the message loop takes it, to the window of
// this program that has the focus then (or the active window); with neither,
// the event is dropped.
void Queue(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, const QString& text) {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) return;
  // The lambda runs after this function has returned, so it holds copies of its values. Queued
  // calls to the same object run in the order they were posted, which keeps each key-down ahead of
  // its key-up.
  QMetaObject::invokeMethod(
      app,
      [type, key, modifiers, text] {
        QWindow* window = QGuiApplication::focusWindow();
        if (window == nullptr) {
          if (QWidget* active = QApplication::activeWindow()) window = active->windowHandle();
        }
        if (window != nullptr) qt_handleKeyEvent(window, type, key, modifiers, text);
      },
      Qt::QueuedConnection);
}

[[noreturn]] void GrammarError(const QString& message) { throw vb::RuntimeError(0, message); }

// 0 means "no modifier", which lets the parser test and store the result in one condition.
int32_t ModifierKey(QChar c) {
  if (c == u'+') return kShift;
  if (c == u'^') return kCtrl;
  if (c == u'%') return kAlt;
  return 0;
}

}  // namespace

// Fills the name table that KeyPress searches in upper case, so a name added here must be upper
// case as well. Having "~" as a name makes it Enter, although the layout also has it as a shifted
// character.
cSendKeys::cSendKeys() {
  const struct {
    const char* name;
    int32_t vk;
  } table[] = {
      {"BACKSPACE", 8}, {"BS", 8},        {"BKSP", 8},         {"BREAK", 19},  {"CAPSLOCK", 20},
      {"DELETE", 46},   {"DEL", 46},      {"DOWN", 40},        {"END", 35},    {"ENTER", 13},
      {"~", 13},        {"ESC", 27},      {"HELP", 47},        {"HOME", 36},   {"INS", 45},
      {"INSERT", 45},   {"LEFT", 37},     {"NUMLOCK", 144},    {"PGDN", 34},   {"PGUP", 33},
      {"PRTSC", 42},    {"RIGHT", 39},    {"SCROLLLOCK", 145}, {"TAB", 9},     {"UP", 38},
  };
  for (const auto& entry : table) names_.insert(QString::fromLatin1(entry.name), entry.vk);
  // F1 is stored as 112 and F16 as 127, exactly the range QtKey maps.
  for (int f = 1; f <= 16; ++f) names_.insert(QStringLiteral("F%1").arg(f), 111 + f);
}

// Capitals and shifted characters carry kShiftBit, the others are the bare code: "a" gives 0x41,
// "A" 0x141 and "!" 0x131. A null character gives 0, which KeyPress refuses as a key.
int32_t cSendKeys::KeyCode(const QString& sChar) const {
  if (sChar.isEmpty()) vb::Raise(vb::err::SubscriptOutOfRange);
  const QChar c = sChar.at(0);
  if (c.unicode() == 0) return 0;
  if (c >= u'a' && c <= u'z') return c.unicode() - ('a' - 'A');
  if (c >= u'A' && c <= u'Z') return c.unicode() | kShiftBit;
  for (const KeyChars& k : kLayout) {
    if (c == QChar::fromLatin1(k.plain)) return k.vk;
    if (k.shifted && c == QChar::fromLatin1(k.shifted)) return k.vk | kShiftBit;
  }
  if (c == u'\n') return 13;
  return -1;
}

// `position` counts from 1 while mid() counts from 0, so the result is the character following
// that position: for "+(a)" and position 1 it is "(". At the end of the text the result is empty,
// and a `length` of 0 stands for the whole text.
QString cSendKeys::CharAfter(const QString& text, int position, int length) const {
  const int end = length == 0 ? text.size() : length;
  return position >= end ? QString() : text.mid(position, 1);
}

void cSendKeys::KeyDown(int32_t vKey) {
  if (vKey < 0 || vKey > 255) vb::Raise(vb::err::Overflow);
  // Counters instead of flags let holds nest. In "+(Ab)" the group holds Shift at 1 and the
  // capital raises it to 2; its release brings it back to 1, so "b" is still shifted. Counting
  // before the event is built makes a modifier's own key-down carry that modifier.
  if (vKey == kShift) ++shiftDown_;
  if (vKey == kCtrl) ++ctrlDown_;
  if (vKey == kAlt) ++altDown_;
  Qt::KeyboardModifiers modifiers;
  if (shiftDown_ > 0) modifiers |= Qt::ShiftModifier;
  if (ctrlDown_ > 0) modifiers |= Qt::ControlModifier;
  if (altDown_ > 0) modifiers |= Qt::AltModifier;
  Queue(QEvent::KeyPress, QtKey(vKey, shiftDown_ > 0), modifiers, TypedText(vKey, shiftDown_ > 0));
}

void cSendKeys::KeyUp(int32_t vKey) {
  if (vKey < 0 || vKey > 255) vb::Raise(vb::err::Overflow);
  Qt::KeyboardModifiers modifiers;
  if (shiftDown_ > 0) modifiers |= Qt::ShiftModifier;
  if (ctrlDown_ > 0) modifiers |= Qt::ControlModifier;
  if (altDown_ > 0) modifiers |= Qt::AltModifier;
  Queue(QEvent::KeyRelease, QtKey(vKey, shiftDown_ > 0), modifiers, TypedText(vKey, shiftDown_ > 0));
  // Lowered after the event is queued, so a modifier's key-up still carries it. The test for more
  // than 0 keeps an unmatched KeyUp from driving a counter negative.
  if (vKey == kShift && shiftDown_ > 0) --shiftDown_;
  if (vKey == kCtrl && ctrlDown_ > 0) --ctrlDown_;
  if (vKey == kAlt && altDown_ > 0) --altDown_;
}

void cSendKeys::KeyPress(const QString& sKey, int32_t lCount) {
  const auto named = names_.constFind(sKey.toUpper());
  // A name wins over a character. An empty key is no name and so ends in KeyCode's error 9; a
  // longer text that is no name is judged by its first character.
  const int32_t value = named != names_.constEnd() ? *named : KeyCode(sKey);
  if (value == 0) {
    vb::Raise(vb::err::SubscriptOutOfRange,
              QStringLiteral("Key ") + sKey + QStringLiteral(" could not be interpreted."));
  }
  // A count of zero or less sends nothing, though the key has been checked by then.
  for (int32_t n = 0; n < lCount; ++n) {
    if (value == -1) {
      // No key types this character: it is delivered as typed text.
      const QString text = sKey.left(1);
      const int key = text.at(0).toUpper().unicode();
      Queue(QEvent::KeyPress, key, Qt::NoModifier, text);
      Queue(QEvent::KeyRelease, key, Qt::NoModifier, text);
      continue;
    }
    // For 0x141 the bits above the low byte are set, so Shift goes down first and comes up last
    // around the key 0x41.
    const bool shift = (value & ~0xFF) != 0;
    if (shift) KeyDown(kShift);
    KeyDown(value & 0xFF);
    KeyUp(value & 0xFF);
    if (shift) KeyUp(kShift);
  }
}

// The modifier is recorded so that ReleaseAllModifiers can find it after an error in the middle of
// the string.
void cSendKeys::PressModifier(int32_t vKey) {
  KeyDown(vKey);
  modifiersDown_.push_back(vKey);
}

void cSendKeys::ReleaseModifier(int32_t vKey) {
  // Searches from the newest entry, so when the same modifier is held twice the inner hold is
  // removed first. std::next(it).base() is the forward iterator to the element `it` refers to, as
  // erase needs.
  for (auto it = modifiersDown_.rbegin(); it != modifiersDown_.rend(); ++it) {
    if (*it == vKey) {
      modifiersDown_.erase(std::next(it).base());
      break;
    }
  }
  KeyUp(vKey);
}

void cSendKeys::ReleaseAllModifiers() {
  while (!modifiersDown_.empty()) {
    const int32_t vKey = modifiersDown_.back();
    modifiersDown_.pop_back();
    KeyUp(vKey);
  }
}

// Number and description pass through unchanged and the source is replaced. The modifiers must be
// released before the rethrow, or the receiving window would see them go down and never come up.
void cSendKeys::SendKeys(const QString& sKeys, bool /*Wait*/) {
  try {
    SendKeysUnchecked(sKeys);
  } catch (const vb::RuntimeError& e) {
    ReleaseAllModifiers();
    throw vb::RuntimeError(e.Number(), e.Description(), util::ExecutableName() + QStringLiteral(".cSendKeys"));
  }
}

void cSendKeys::SendKeysUnchecked(const QString& keys) {
  std::vector<int32_t> groups;   // modifiers of the open "(" groups
  std::vector<int32_t> pending;  // modifiers held for the next key
  // Releases the newest first: "^+a" presses Ctrl, Shift and A, then lets go of Shift before Ctrl.
  const auto releasePending = [&] {
    while (!pending.empty()) {
      ReleaseModifier(pending.back());
      pending.pop_back();
    }
  };
  const int length = keys.size();
  int k = 0;  // index of the character read; its position is k + 1
  while (k < length) {
    const QChar c = keys.at(k);
    if (const int32_t modifier = ModifierKey(c)) {
      PressModifier(modifier);
      if (CharAfter(keys, k + 1) == QStringLiteral("(")) {
        groups.push_back(modifier);
        k += 2;
      } else {
        pending.push_back(modifier);
        ++k;
      }
      continue;
    }
    if (c == u')') {
      // A modifier still waiting for its key ends with the group, ahead of the group's own: in
      // "+(a^)" Ctrl comes up before Shift.
      releasePending();
      if (groups.empty()) {
        GrammarError(QStringLiteral("Invalid sendkeys command: unmatched ) at position %1").arg(k + 1));
      }
      ReleaseModifier(groups.back());
      groups.pop_back();
      ++k;
      continue;
    }
    if (c == u'{') {
      // At least one character of content and a closing brace must follow, so "{a" and "{}" fail
      // here while "{a}" passes.
      if (k >= length - 2) {
        GrammarError(
            QStringLiteral("Invalid sendkeys command; opening { without content or closing } at position %1")
                .arg(k + 1));
      }
      // The search skips the first character of the content, which lets "{}}" name the closing
      // brace itself.
      const int close = keys.indexOf(u'}', k + 2);
      if (close < 0) {
        GrammarError(QStringLiteral("Invalid sendkeys command; opening { without closing } at position %1").arg(k + 1));
      }
      const QString content = keys.mid(k + 1, close - k - 1);
      // The first blank separates key and count: "{LEFT 5}" gives "LEFT" and "5".
      const int space = content.indexOf(u' ');
      if (space >= 0) {
        const QString count = content.mid(space + 1);
        const std::optional<double> repetitions = vb::ParseNumber(count);
        if (!repetitions) {
          GrammarError(QStringLiteral("Invalid sendkeys command; key repetitions '") + count +
                       QStringLiteral("' is invalid near position %1").arg(close + 2));
        }
        KeyPress(content.left(space), vb::CLng(*repetitions));
      } else {
        KeyPress(content, 1);
      }
      releasePending();
      k = close + 1;
      continue;
    }
    KeyPress(QString(c), 1);  // "~" is the named key Enter
    releasePending();
    ++k;
  }
  releasePending();
  // An open group is noticed at the end, when its keys are already queued; SendKeys then releases
  // the modifiers it held.
  if (!groups.empty()) GrammarError(QStringLiteral("Invalid sendkeys command: more open brackets than close brackets."));
}

namespace MSendKeys {

// Each call has a sender of its own, so no modifier count carries over from an earlier call.
QVariant SendKeys(const QString& keys, bool wait) {
  cSendKeys sender;
  sender.SendKeys(keys, wait);
  return QVariant();
}

}  // namespace MSendKeys
