// The keystroke sender: its grammar, its errors, and the key events that
// reach the program's own focused widget.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

#include "common/platform/vb_error.h"
#include "common/util/send_keys.h"

namespace {

// A widget that notes every key event it receives: "+A" for a press of A,
// "-A" for its release, with "s", "c", "a" for the modifiers held (a
// modifier's own key event does not count itself).
class KeyRecorder : public QWidget {
 public:
  KeyRecorder() { setFocusPolicy(Qt::StrongFocus); }
  // Events and typed text are kept apart: Send() and Failure() empty this list, but `typed` goes
  // on growing until a test clears it.
  QStringList events;
  QString typed;

 protected:
  // The text is noted on the press alone, so a key with its press and release adds its character
  // once. The Shift key's own press adds nothing, which is why "A" then "a" leaves "Aa".
  void keyPressEvent(QKeyEvent* e) override { Note(QStringLiteral("+"), e); typed += e->text(); }
  void keyReleaseEvent(QKeyEvent* e) override { Note(QStringLiteral("-"), e); }

 private:
  void Note(const QString& sign, QKeyEvent* e) {
    QString mods;
    if (e->modifiers() & Qt::ShiftModifier) mods += QLatin1Char('s');
    if (e->modifiers() & Qt::ControlModifier) mods += QLatin1Char('c');
    if (e->modifiers() & Qt::AltModifier) mods += QLatin1Char('a');
    // The name is Qt's portable key name, so it does not change with the language. A with Shift
    // held becomes "+A/s"; with nothing held the slash is left out too. Modifiers come in the
    // order s, c, a.
    events << sign + QKeySequence(e->key()).toString() + (mods.isEmpty() ? QString() : QLatin1Char('/') + mods);
  }
};

class SendKeysTest : public ::testing::Test {
 protected:
  // Keys go to the focused widget, so the recorder must be shown, active and focused before a test
  // sends anything. The events are processed first because activation may arrive late; if the
  // focus is elsewhere, the fatal assertion keeps the test body from running.
  void SetUp() override {
    recorder_.show();
    recorder_.activateWindow();
    recorder_.setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), &recorder_);
  }

  // Each call uses a fresh sender and starts from an empty event list. Pending events are
  // processed before the list is read, so that it holds what was delivered for these keys.
  QStringList Send(const QString& keys) {
    recorder_.events.clear();
    cSendKeys sender;
    sender.SendKeys(keys);
    QApplication::processEvents();
    return recorder_.events;
  }

  // The error `keys` raises, after the keys sent before it reached the widget.
  vb::RuntimeError Failure(const QString& keys, QStringList* delivered) {
    recorder_.events.clear();
    try {
      MSendKeys::SendKeys(keys);
    } catch (const vb::RuntimeError& e) {
      // Keys sent before the error may still be queued, so they are delivered before the list is
      // copied.
      QApplication::processEvents();
      *delivered = recorder_.events;
      return e;
    }
    // A function that returns a value cannot use a fatal assertion, so the failure is recorded and
    // the test goes on. `delivered` is left as it was, and -1 matches none of the numbers the
    // tests expect.
    ADD_FAILURE() << "no error for " << keys.toStdString();
    return vb::RuntimeError(-1, {});
  }

  KeyRecorder recorder_;
};

TEST_F(SendKeysTest, CapitalsHoldShiftSmallLettersDoNot) {
  EXPECT_EQ(Send(QStringLiteral("A")), (QStringList{"+Shift", "+A/s", "-A/s", "-Shift"}));
  EXPECT_EQ(Send(QStringLiteral("a")), (QStringList{"+A", "-A"}));
  // Neither Send() cleared `typed`, so it holds the text of both.
  EXPECT_EQ(recorder_.typed, QStringLiteral("Aa"));
}

TEST_F(SendKeysTest, NamedKeysIgnoreLetterCase) {
  for (const QString keys : {"{tab}", "{Tab}", "{TAB}"}) {
    EXPECT_EQ(Send(keys), (QStringList{"+Tab", "-Tab"})) << keys.toStdString();
  }
  EXPECT_EQ(Send(QStringLiteral("~")), (QStringList{"+Return", "-Return"}));
  // The tilde in braces is expected to give Return as well, not a tilde character.
  EXPECT_EQ(Send(QStringLiteral("{~}")), (QStringList{"+Return", "-Return"}));
  EXPECT_EQ(Send(QStringLiteral("{F4}")), (QStringList{"+F4", "-F4"}));
}

TEST_F(SendKeysTest, RepetitionsAndBracesAsKeys) {
  EXPECT_EQ(Send(QStringLiteral("{TAB 3}")), (QStringList{"+Tab", "-Tab", "+Tab", "-Tab", "+Tab", "-Tab"}));
  EXPECT_TRUE(Send(QStringLiteral("{TAB 0}")).isEmpty());
  // Earlier sends have added to `typed`, so it is emptied before its text is compared.
  recorder_.typed.clear();
  // This reads as two braced keys, "{}}" for the closing brace and "{{}" for the opening one.
  Send(QStringLiteral("{}}{{}"));
  EXPECT_EQ(recorder_.typed, QStringLiteral("}{"));
  recorder_.typed.clear();
  // A name that is not known is no error: its first letter is sent, here X, and the rest is
  // dropped.
  EXPECT_EQ(Send(QStringLiteral("{xyz}")), (QStringList{"+X", "-X"}));
  EXPECT_TRUE(Send(QString()).isEmpty());
}

TEST_F(SendKeysTest, ModifiersHoldForTheNextKeyOrAGroup) {
  EXPECT_EQ(Send(QStringLiteral("%{F4}")), (QStringList{"+Alt", "+F4/a", "-F4/a", "-Alt"}));
  // Qt reports Tab with Shift held as a key of its own, Backtab.
  EXPECT_EQ(Send(QStringLiteral("+{TAB}")), (QStringList{"+Shift", "+Backtab/s", "-Backtab/s", "-Shift"}));
  // Shift goes up at the closing parenthesis, so "c" carries no "/s". Without the parentheses it
  // would hold for one key only.
  EXPECT_EQ(Send(QStringLiteral("+(ab)c")),
            (QStringList{"+Shift", "+A/s", "-A/s", "+B/s", "-B/s", "-Shift", "+C", "-C"}));
  recorder_.typed.clear();
  Send(QStringLiteral("+(ab)c"));
  EXPECT_EQ(recorder_.typed, QStringLiteral("ABc"));
}

TEST_F(SendKeysTest, GrammarErrorsNameThePosition) {
  struct Case {
    const char* keys;
    const char* message;
  };
  // Positions count from 1: the parenthesis of "ab)" is the third character. A bad repetition is
  // placed past the closing brace, 8 for the seven characters of "{TAB x}", and a group left open
  // names no position.
  const Case cases[] = {
      {"ab)", "Invalid sendkeys command: unmatched ) at position 3"},
      {"{TAB", "Invalid sendkeys command; opening { without closing } at position 1"},
      {"a{", "Invalid sendkeys command; opening { without content or closing } at position 2"},
      {"a{b", "Invalid sendkeys command; opening { without content or closing } at position 2"},
      {"{TAB x}", "Invalid sendkeys command; key repetitions 'x' is invalid near position 8"},
      {"+(ab", "Invalid sendkeys command: more open brackets than close brackets."},
  };
  for (const Case& c : cases) {
    QStringList delivered;
    const vb::RuntimeError e = Failure(QString::fromLatin1(c.keys), &delivered);
    EXPECT_EQ(e.Description(), QString::fromLatin1(c.message)) << c.keys;
    // Grammar errors carry number 0 and are told apart by their text. The empty key name tested
    // further down has a real error number instead.
    EXPECT_EQ(e.Number(), 0) << c.keys;
    EXPECT_TRUE(e.Source().endsWith(QStringLiteral(".cSendKeys"))) << c.keys;
  }
}

TEST_F(SendKeysTest, KeysBeforeAnErrorStaySentAndModifiersAreReleased) {
  QStringList delivered;
  // The command is not checked as a whole first: "a" and "b" are already sent when the parenthesis
  // is found.
  Failure(QStringLiteral("ab)"), &delivered);
  EXPECT_EQ(delivered, (QStringList{"+A", "-A", "+B", "-B"}));
  // The missing parenthesis shows only at the end of the text, after both letters. Shift must
  // still come up, or it would stay held for whatever is typed next.
  Failure(QStringLiteral("+(ab"), &delivered);
  EXPECT_EQ(delivered, (QStringList{"+Shift", "+A/s", "-A/s", "+B/s", "-B/s", "-Shift"}));
  // Alt goes down before the braces are read, so the bad repetition leaves a press and a release
  // of Alt with no Tab between them.
  Failure(QStringLiteral("%{TAB x}"), &delivered);
  EXPECT_EQ(delivered, (QStringList{"+Alt", "-Alt"}));
}

TEST_F(SendKeysTest, AnEmptyKeyNameFailsWithSubscriptError) {
  QStringList delivered;
  // The name is what stands before the blank, here nothing, so there is no first letter to fall
  // back on.
  const vb::RuntimeError e = Failure(QStringLiteral("{ 3}"), &delivered);
  EXPECT_EQ(e.Number(), vb::err::SubscriptOutOfRange);
  EXPECT_TRUE(e.Source().endsWith(QStringLiteral(".cSendKeys")));
}

TEST_F(SendKeysTest, KeyCodesOutsideAByteAreOverflow) {
  cSendKeys sender;
  // 256 and -1 are the nearest codes outside 0 to 255, one on each side.
  EXPECT_THROW(sender.KeyDown(256), vb::RuntimeError);
  EXPECT_THROW(sender.KeyUp(-1), vb::RuntimeError);
  EXPECT_EQ(sender.KeyCode(QStringLiteral("a")), 65);
  // Both cases share code 65; the capital adds the bit 0x100, which makes 321.
  EXPECT_EQ(sender.KeyCode(QStringLiteral("A")), 65 | 0x100);
  // -1 means that no key types the character. KeyUp() refuses that value, so it has to be tested
  // before it is used as a code.
  EXPECT_EQ(sender.KeyCode(QStringLiteral("ñ")), -1);
}

TEST_F(SendKeysTest, CharactersNoKeyTypesArriveAsText) {
  recorder_.typed.clear();
  Send(QStringLiteral("ñá"));
  EXPECT_EQ(recorder_.typed, QStringLiteral("ñá"));
}

TEST_F(SendKeysTest, TabMovesTheFocusToTheNextField) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* first = new QLineEdit(&window);
  auto* second = new QLineEdit(&window);
  layout->addWidget(first);
  layout->addWidget(second);
  window.show();
  window.activateWindow();
  first->setFocus();
  QApplication::processEvents();
  // The recorder had the focus until now. If the new window did not take it, the keys would go to
  // the wrong widget and the texts below would say nothing about Tab.
  ASSERT_EQ(QApplication::focusWidget(), first);
  // One command fills both fields, so each key has to go to the widget focused at that moment. If
  // the target were fixed at the start, "ab" would end up in the first field.
  MSendKeys::SendKeys(QStringLiteral("12{TAB}ab"));
  QApplication::processEvents();
  EXPECT_EQ(first->text(), QStringLiteral("12"));
  EXPECT_EQ(second->text(), QStringLiteral("ab"));
}

}  // namespace
