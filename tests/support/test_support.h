#pragma once
// Shared by every test program of the project.

#include <QList>
#include <QPair>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "common/platform/dialogs.h"
#include "common/platform/vb_datetime.h"

namespace testing_support {

// A script of answers for the dialogs a test expects. While it lives, every
// message box, input box and common dialog takes the next answer in order;
// a dialog with no answer left fails the test and shows its text. Answers
// left unused when the script ends fail the test too.
class ScriptedDialogs {
 public:
  ScriptedDialogs();
  ~ScriptedDialogs();
  ScriptedDialogs(const ScriptedDialogs&) = delete;
  ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

  // The next dialog, of any kind, is answered with `button` and `value`.
  ScriptedDialogs& Answer(int button, const QVariant& value = {});
  // The next dialog must be of `kind` and its text must contain `textPart`.
  ScriptedDialogs& Expect(platform::DialogKind kind, const QString& textPart, int button,
                          const QVariant& value = {});

  // Every dialog asked so far, in order.
  const std::vector<platform::DialogRequest>& Seen() const { return seen_; }
  // Texts of the dialogs asked so far.
  QStringList Texts() const;
  int Remaining() const { return static_cast<int>(script_.size()); }

 private:
  struct Step {
    bool checkKind = false;
    platform::DialogKind kind = platform::DialogKind::MessageBox;
    QString textPart;
    platform::DialogAnswer answer;
  };
  platform::DialogAnswer Handle(const platform::DialogRequest& request);

  std::deque<Step> script_;
  std::vector<platform::DialogRequest> seen_;
  platform::DialogHandler previous_;
};

// The number of the run-time error (vb::RuntimeError) `action` raises; 0
// when it raises none.
int ErrorOf(const std::function<void()>& action);

// Runs the event loop until `condition` holds or `ms` milliseconds pass;
// whether it held. The deadline only matters when the condition never
// comes: it is generous, so that a loaded machine does not miss it.
bool WaitUntil(const std::function<bool()>& condition, int ms = 30000);

// Whether the tests are compiled under the address sanitizer.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

// How long the window thread went without running its events while the
// watch lives (the ticks of a timer of that thread, 10 ms apart, coming
// late): how long the program made the windows stop answering. The kernel's
// counts of the thread (Linux) tell each pause's parts: the time it ran, the
// time it was ready to run and waited for a processor, and the time it
// waited on something else (a socket, a pipe, another thread, the disk).
// What the machine added is told apart and left out:
// - the wait for a processor, by the kernel's counts;
// - the machine holding the process back (the disk busy with others'
//   writes, the process stopped or starved), by a control in the same run:
//   a thread of the watch's own does, round after round, the same little
//   (a wait on a timer, a bit of work, a small write to the temporary
//   folder that waits for the disk), and what the rounds overlapping the
//   pause took beyond this control's quickest round is the machine's hold,
//   which neither the program's work nor its waits on others lengthen. It
//   is left out only as far as the window thread itself was held by the
//   machine meanwhile: blocked on the device or stopped, as the kernel
//   tells the thread's state (a thread of the watch looks every
//   millisecond). A wait on another thread of the program, a socket or a
//   pipe stays the program's, however busy the disk was meanwhile; so does
//   a wait on the disk in a pause in which the window thread wrote more
//   than a small commit (the kernel's count of the bytes it wrote tells):
//   the disk is then busy with the program's own writes, which hold the
//   control's flush too.
// - LongestGapMs: the longest pause, less those parts: what the program
//   itself made the windows wait, its own work included (slower in a
//   sanitizer build).
// - LongestWaitMs: of each pause, the time the thread waited on something
//   other than a processor, less the machine's hold, the longest: the
//   windows frozen by a wait (on the server, on a step that should run
//   aside), which a loaded machine does not lengthen. A test that bounds the
//   windows' pause on a wait bounds this one. A wait of the program itself
//   (a synchronous wait on a socket or pipe) stays whole.
// - LongestMachineHoldMs: the machine's longest hold within one pause,
//   left out of both.
// Where the kernel does not tell, the pauses are as they were timed, less
// the machine's hold. `controlRound`, when given, is what each round of the
// control does after its wait on the timer, in place of the work and the
// write, and `heldByTheMachine` whether the window thread is held by the
// machine now, in place of the kernel's state (for a test of the watch
// itself).
class WindowThreadWatch {
 public:
  // How many times as slow the program's own work is in this build: under
  // the sanitizers it was built with (the slowest of them counts; the build
  // sets it), the work of the window thread and of the threads it waits on
  // is slower (about three times under the address sanitizer, four under
  // the thread sanitizer); the watch counts that work.
  static constexpr qint64 kSlowdown = CORVANEL_SANITIZE_SLOWDOWN;
  // The longest pause or wait a test lets the windows make: half a second of
  // a normal build. A wait the windows must not make (a step that blocks
  // run on the window thread, a synchronous wait on the server) goes on
  // until what it waits for comes, seconds, beyond it in any build.
  static constexpr qint64 kLongestPauseMs = 500 * kSlowdown;

  explicit WindowThreadWatch(std::function<void()> controlRound = {}, std::function<bool()> heldByTheMachine = {});
  ~WindowThreadWatch();
  WindowThreadWatch(const WindowThreadWatch&) = delete;
  WindowThreadWatch& operator=(const WindowThreadWatch&) = delete;
  qint64 LongestGapMs() const;
  qint64 LongestWaitMs() const;
  qint64 LongestMachineHoldMs() const;

 private:
  class Control;
  class MachineHolds;
  struct Ticks;
  std::unique_ptr<Ticks> ticks_;
};

// What became of the focus as `destroy` destroyed a window that held it:
// whether the focus left it on the way, and whether the window (its QObject
// part) still had a slot on the application's focusChanged at that moment,
// which Qt would call on a half-destroyed object.
struct FocusAtDestruction {
  bool focusLeft = false;
  bool stillListening = false;
};
FocusAtDestruction DestroyWithFocus(QObject* window, const std::function<void()>& destroy);

// While it lives, vb::Now and vb::Today answer `now`.
class FixedClock {
 public:
  explicit FixedClock(const vb::Date& now);
  ~FixedClock();
  FixedClock(const FixedClock&) = delete;
  FixedClock& operator=(const FixedClock&) = delete;

 private:
  vb::Clock previous_;
};

// While it lives, the program's short-date pattern is `pattern`.
class FixedShortDatePattern {
 public:
  explicit FixedShortDatePattern(const QString& pattern);
  ~FixedShortDatePattern();
  FixedShortDatePattern(const FixedShortDatePattern&) = delete;
  FixedShortDatePattern& operator=(const FixedShortDatePattern&) = delete;

 private:
  QString previous_;
};

// Runs the disabled test `test` (Suite.DISABLED_Name) of this test program
// in a child process that shares this one's settings store, with the
// variables `environment` added, and waits for its end. True when it was
// killed by a signal (a child that ends itself part-way); `output` gets
// what it printed.
bool RunChildTest(const QString& test, const QList<QPair<QString, QString>>& environment, QString* output = nullptr);

// Installs the handler that fails a test on any dialog nobody scripted.
void InstallStrictDialogHandler();

// Makes each test of the program start as if alone: before it runs, the
// program's settings store is emptied (the short-date pattern with it), and
// the clock and the default locale are the computer's, so that no test
// reads a setting, a day or a locale an earlier one left. While it runs, a
// window's loop that waits with nothing shown or closed for longer than the
// deadline (seconds, from CORVANEL_TEST_LOOP_DEADLINE_S, 120 when unset)
// fails the test, naming the windows it waited on, and closes them; a wait
// that goes on as long again after that ends the program with a message, so
// that no test hangs. A test program run by a test as a child
// (RunChildTest) keeps its parent's settings.
void InstallTestIsolation();

// Installs handlers that fail a test on a power-off request, a program
// start or a program run that the test did not replace, and keep the local
// network out of reach: no test switches the computer off, starts another
// program or asks the network by accident.
void InstallStrictSystemHandlers();

// A new empty folder that lives as long as the object.
class TempFolder {
 public:
  TempFolder();
  QString path() const { return dir_.path(); }
  QString file(const QString& name) const { return dir_.filePath(name); }

 private:
  QTemporaryDir dir_;
};

}  // namespace testing_support
