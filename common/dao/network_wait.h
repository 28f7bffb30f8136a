#pragma once
// Waits on the network that keep the program's windows answering.
//
// A wait made on the window thread of a program that has a wait window
// (SetWaitWindowMaker) runs the program's events while it waits: at first
// without the user's input (which waits its turn), and once the wait has
// lasted kWaitWindowDelayMs with the wait window up (application modal:
// it says what is awaited and offers "Cancelar"). The window thread is
// never held longer than kQuickWaitMs at a time, not even by many short
// operations one after another. A wait made anywhere else
// (another thread, a program without windows) simply blocks. While the
// wait's own loop runs, the program's timers (a QTimer with a parent: a
// window's, the application's) do not fire: their work would meet the
// connection that waits; they fire once the operation is over. Nor is a
// window made active told meanwhile: it is told once the operation is over,
// if it is still the active one.
//
// One NetworkWait stands for one operation (a statement, a connection):
// the waits it makes (Poll, Run) share one wait window, which shows from
// the moment the operation has lasted kWaitWindowDelayMs and goes with it.
// A NetworkWait made while another is alive on the same thread belongs to
// that one's operation: it shares its window (showing its own caption while
// it lives) and its cancel.
//
// The keys the user types on the window thread while an operation waits
// (into any window, or into the wait window while it has the keyboard)
// are not lost, nor acted on in the middle of the operation (no shortcut,
// no access key, no default button acts on them then): each is held, and
// once the operation is over they are delivered in the order typed, through
// the window system as if typed then, each to the window with the keyboard
// as it is delivered (one typed into the wait window to the window below
// it): a held Tab or Enter moves the focus before the keys after it, and a
// held Enter or access key acts then. Only the wait window's own keys act
// while it is up (Escape, which cancels, and its access key).

#include <QString>
#include <atomic>
#include <functional>
#include <memory>

class QKeyEvent;
class QObject;

namespace dao {

inline constexpr int kWaitWindowDelayMs = 300;
inline constexpr int kQuickWaitMs = 100;

// The window shown while a wait lasts; it goes when destroyed.
class WaitWindow {
 public:
  virtual ~WaitWindow() = default;
  // What is awaited now, e.g. "la respuesta del servidor de datos …".
  virtual void SetCaption(const QString& what) = 0;
  // Whether `receiver`, which a key the user typed is aimed at, is one of
  // the window's own (the keyboard is in it).
  virtual bool Owns(const QObject* receiver) const;
  // Whether the window acts on `key`, typed into it, itself (Escape, which
  // cancels), instead of holding it for the window below.
  virtual bool ActsOn(const QKeyEvent& key) const;
};
// Makes the wait window for `what`; `cancel` is what its "Cancelar" (or its
// close box) calls. Returns the previous maker; none: waits block.
using WaitWindowMaker = std::function<std::unique_ptr<WaitWindow>(const QString& what, std::function<void()> cancel)>;
WaitWindowMaker SetWaitWindowMaker(WaitWindowMaker maker);

// Work the user did not start: a window that reads again, as it is made
// active, what others changed; and whatever the windows run while a wait
// on the network goes on (a queued call, a paint: the user's input waits
// its turn then, so it is never the user's). While an UnaskedWork lives on
// the window thread, at the level of event loops it was made at (a dialog
// it opens is the user's again), Active() holds, and:
// - a wait on the network shows no wait window of its own accord: it waits
//   quietly, the user's input held back; once the user presses a key or a
//   mouse button (which is not passed on) the wait window shows at once,
//   with "Cancelar", as for any wait;
// - a lost connection is not made again after a question: nobody is asked
//   (ConnectionTroubleHandler), the operation is given up and the link
//   counts as given up (Database::LinkGivenUp), so that nothing tries it by
//   itself; the user's next operation makes it again, under the wait window;
// - the program reports no error of the network for it (it tries the work
//   again later: at the window's next activation).
class UnaskedWork {
 public:
  UnaskedWork();
  ~UnaskedWork();
  UnaskedWork(const UnaskedWork&) = delete;
  UnaskedWork& operator=(const UnaskedWork&) = delete;
  static bool Active();
};

// A read that may be very long (a result set of a hundred thousand rows
// and more): a result set opened while a LargeRead lives on the window
// thread, at the level of event loops it was made at, is one. On a
// database file, when waits there keep the windows answering
// (KeepsWindowsAnswering) and no transaction is open, it reads its rows,
// then and whenever it reads them all again, by a connection of its own on
// another thread, as a wait on the network does (the windows answering,
// the user's input held, the wait window after a while with "Cancelar",
// which gives the read up: 3146); the rows are the same.
class LargeRead {
 public:
  LargeRead();
  ~LargeRead();
  LargeRead(const LargeRead&) = delete;
  LargeRead& operator=(const LargeRead&) = delete;
  static bool Active();
};

// How many operations the user gave up on this thread so far: a wait's
// "Cancelar", or "Cancelar" in the window about a lost connection or a
// database held by another PC (the trouble handler answering no on the
// window thread). A step the user gave up ends with an error like any
// other (3146 for what was not done, 3155 for a save that may be stored,
// 3260 for a held database); whoever runs steps again compares this count
// before and after, and never runs again a step the user gave up.
quint64 UserCancels();
// Counts one more operation the user gave up (the layer calls it; a
// window of the program that lets the user give up a wait of its own may).
void NoteUserCancel();

// Gives up, from any thread, the waits on the network of work that runs on
// a thread other than the window thread (where the wait window's
// "Cancelar" gives them up): while a Scope of the switch lives on that
// thread, each of its waits ends as cancelled once Cancel has been called,
// a wait under way at once, as "Cancelar" ends a wait of the window thread
// (the statement it waited for is not done, and the server is asked to
// stop it).
class CancelSwitch {
 public:
  CancelSwitch();
  ~CancelSwitch();
  CancelSwitch(const CancelSwitch&) = delete;
  CancelSwitch& operator=(const CancelSwitch&) = delete;

  // Any thread.
  void Cancel();
  bool Cancelled() const { return cancelled_.load(); }
  // Whether the switch whose Scope lives on this thread (if any) was
  // cancelled: long work that is no wait on the network (a copy of a
  // database file) asks it as it goes.
  static bool CurrentCancelled();

  class Scope {
   public:
    explicit Scope(CancelSwitch& cancel);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    CancelSwitch* previous_;
  };

 private:
  friend class NetworkWait;
  std::atomic<bool> cancelled_{false};
  int fd_ = -1;  // readable once cancelled
};

class NetworkWait {
 public:
  enum Outcome { Ready, TimedOut, Cancelled };

  // `what`: what the operation waits for, as the wait window says it.
  explicit NetworkWait(QString what);
  ~NetworkWait();
  NetworkWait(const NetworkWait&) = delete;
  NetworkWait& operator=(const NetworkWait&) = delete;

  // Waits until the socket `fd` can be read (or, with `write`, written),
  // `ms` at most (negative: no limit). Cancelled once the user cancelled
  // the operation (at once for every later wait of it).
  Outcome Poll(int fd, bool write, int ms);
  // Runs `step`, which blocks, on a thread of its own while the window
  // thread waits as above (elsewhere: right here). When the user cancels,
  // `cancel` (called on the window thread) must make the step return soon,
  // and the wait ends once it has: Cancelled when the step raised (what it
  // raised is dropped), Ready when it ended whole all the same (the cancel
  // came too late to cut it short). Without `cancel` the step is left to
  // end by itself (it must own everything it uses) and the wait ends at
  // once: Cancelled. What the step raises otherwise is raised here.
  Outcome Run(std::function<void()> step, const std::function<void()>& cancel = {});
  // Whether the user cancelled the operation.
  bool WasCancelled() const;

  // Whether an operation waits on the network on this thread now (a window
  // made inactive meanwhile was left for the wait window or for a message
  // of the operation, not by the user).
  static bool OperationUnderWay();
  // The wait window of the operation under way on this thread goes, before
  // a message about the operation shows (a later wait of the operation
  // shows it again once that wait has lasted kWaitWindowDelayMs).
  static void CloseWindow();
  // Whether waits here keep the windows answering (the window thread of a
  // program with a wait window).
  static bool KeepsWindowsAnswering();
  // Whether this is the window thread (of a program with a Qt application).
  static bool OnWindowThread();

  struct Operation;  // what the waits of one operation share

 private:
  Operation* operation_;           // the outermost wait's, shared
  std::unique_ptr<Operation> own_;  // set on the outermost wait
  QString previousWhat_;
};

}  // namespace dao
