#include "common/dao/network_wait.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

// Qt's own entry for a key event of a window of this program, delivered
// exactly as a key typed into it (shortcuts and access keys included).
void qt_handleKeyEvent(QWindow* window, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers,
                       const QString& text = QString(), bool autorepeat = false, ushort count = 1);

namespace dao {

namespace {

std::mutex makerMutex;

WaitWindowMaker& Maker() {
  static WaitWindowMaker maker;
  return maker;
}

WaitWindowMaker CurrentMaker() {
  const std::lock_guard<std::mutex> lock(makerMutex);
  return Maker();
}

bool OnWindowThread() {
  const QCoreApplication* application = QCoreApplication::instance();
  return application && QThread::currentThread() == application->thread();
}

// A plain wait of the socket: 1 ready, 0 not within `ms`, -1 when the
// descriptor `cancel` (when not -1) became readable first.
int PollSocket(int fd, bool write, int ms, int cancel = -1) {
  pollfd wait[2] = {{fd, static_cast<short>(write ? POLLOUT : POLLIN), 0}, {cancel, POLLIN, 0}};
  const QDeadlineTimer deadline(ms < 0 ? QDeadlineTimer::Forever : QDeadlineTimer(ms));
  for (;;) {
    const int left = ms < 0 ? -1 : static_cast<int>(qMax<qint64>(0, deadline.remainingTime()));
    const int ready = ::poll(wait, cancel < 0 ? 1 : 2, left);
    if (ready < 0 && errno == EINTR) continue;
    if (ready > 0 && wait[0].revents == 0) return -1;
    // An error of the socket counts as ready: reading it tells what went wrong.
    return ready != 0 ? 1 : 0;
  }
}

// The levels of event loops at which work the user did not start runs
// (UnaskedWork, and each wait's own loop), innermost last.
thread_local std::vector<int> unaskedLevels;

// Whether `type` is what a user does to start something: a key, a button
// of the mouse, a touch or a pen put down.
bool UserActs(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
    case QEvent::ContextMenu:
    case QEvent::Shortcut:
      return true;
    default:
      return false;
  }
}

}  // namespace

// A key the user typed, as the window system gave it.
struct TypedKey {
  QEvent::Type type;
  int key;
  Qt::KeyboardModifiers modifiers;
  QString text;
  bool autoRepeat;
  ushort count;
  QPointer<QWindow> window;  // the program's window it was typed into
};

namespace {

thread_local NetworkWait::Operation* currentOperation = nullptr;

// The keys held by operations over, oldest first, not delivered yet.
thread_local std::deque<TypedKey> keysToDeliver;
thread_local bool deliveryDue = false;

void DeliverNextKey();

// The next held key is delivered once the program has run what is due (the
// checks of a field the previous key left, its queued calls).
void DeliverHeldKeysLater() {
  if (deliveryDue || keysToDeliver.empty() || !QCoreApplication::instance()) return;
  deliveryDue = true;
  QMetaObject::invokeMethod(QCoreApplication::instance(), &DeliverNextKey, Qt::QueuedConnection);
}

// Delivers the oldest held key through the window system, as a key typed
// now, to the window with the keyboard: a held Tab or Enter has moved the
// focus there, a message the key opened has it. While the window system
// has given the keyboard to no window (the wait window just gone, the
// window manager yet to make the one below active again), the keys wait
// for it, and the window the key was typed into asks for it. An operation
// under way holds them back until it is over: the keys typed meanwhile
// are held after them.
void DeliverNextKey() {
  deliveryDue = false;
  if (currentOperation) return;
  if (!qGuiApp) {  // no windows, no keys
    keysToDeliver.clear();
    return;
  }
  // A key typed into a window gone since goes nowhere else.
  while (!keysToDeliver.empty() && !keysToDeliver.front().window) keysToDeliver.pop_front();
  if (keysToDeliver.empty()) return;
  QWindow* to = QGuiApplication::focusWindow();
  if (!to) {
    static thread_local QMetaObject::Connection waiting;
    if (!waiting)
      waiting = QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, qGuiApp, [](QWindow* now) {
        if (!now) return;
        QObject::disconnect(std::exchange(waiting, {}));
        DeliverHeldKeysLater();
      });
    if (keysToDeliver.front().window->isVisible()) keysToDeliver.front().window->requestActivate();
    return;
  }
  const TypedKey key = std::move(keysToDeliver.front());
  keysToDeliver.pop_front();
  qt_handleKeyEvent(to, key.type, key.key, key.modifiers, key.text, key.autoRepeat, key.count);
  DeliverHeldKeysLater();
}

}  // namespace

// The keys the user typed while an operation waited, held until it is over
// and then delivered in order, each as if typed then (outside the file's
// unnamed namespace: an operation of the header's class holds them).
struct HeldKeys {
  const std::unique_ptr<WaitWindow>* window = nullptr;  // the operation's
  QPointer<QWindow> typing;  // the program's window with the keyboard as the wait window came up
  std::vector<TypedKey> keys;

  // The window a key aimed at `receiver` (a window, or a widget it was
  // sent to) is held for: the window it was typed into, or for a key
  // typed into the wait window, the one the user typed in before it came
  // up; null for what is no key of a window.
  QWindow* HeldFor(QObject* receiver) const {
    QObject* target = receiver;
    QWindow* to = qobject_cast<QWindow*>(receiver);
    if (to) {
      if (QObject* focus = to->focusObject()) target = focus;
    } else if (receiver->isWidgetType()) {
      to = QGuiApplication::focusWindow();  // the widget's, which has the keyboard
    } else {
      return nullptr;
    }
    return window && *window && (*window)->Owns(target) ? typing.data() : to;
  }

  // Whether `event`, sent to `receiver`, is a key typed meanwhile: if so it
  // is held. No shortcut acts on a key held (as its key is delivered it
  // is tried again); the wait window acts on its own: its access key, and
  // keys it acts on (Escape).
  bool Hold(QObject* receiver, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride) return false;
    const auto& key = *static_cast<QKeyEvent*>(event);
    if (window && *window && (*window)->Owns(receiver) &&
        (type == QEvent::ShortcutOverride || (*window)->ActsOn(key)))
      return false;
    QWindow* to = HeldFor(receiver);
    if (!to) return false;
    if (type == QEvent::ShortcutOverride) {
      event->accept();
      return true;
    }
    keys.push_back(TypedKey{type, key.key(), key.modifiers(), key.text(), key.isAutoRepeat(),
                            static_cast<ushort>(key.count()), to});
    return true;
  }

  ~HeldKeys() {
    for (TypedKey& key : keys) keysToDeliver.push_back(std::move(key));
    DeliverHeldKeysLater();
  }
};

namespace {

// While the wait's own loop runs (not a loop something it served opened
// in turn: a message box, a wait between tries), the program's timers,
// those that belong to a window or to the application (a QTimer with a
// parent), do not fire: their work would meet the connection that waits,
// busy. Each one held is stopped and started again once the operation
// ends, so that its work is done after it; a parentless timer (a wait's
// own, a watch) fires as ever. Nor is a window of the program made active
// meanwhile (the user's click elsewhere, a message box or the wait window
// itself gone) told yet, for the same reason (a window activated reads
// again what others changed): each one still active once the operation
// ends is told then; a window made inactive again meanwhile is not.
// What the loop runs is work the user did not start (UnaskedWork). With
// `userActs`, the loop of a quiet wait takes the user's input in and passes
// none of it on: `userActs` is told when the user presses a key or a button.
class EventHold final : public QObject {
 public:
  // `level`: the level of event loops whose events it holds (by default
  // that of a loop run next).
  EventHold(std::vector<QPointer<QTimer>>& timers, std::vector<QPointer<QObject>>& activations, HeldKeys& keys,
            std::function<void()> userActs = {}, int level = QThread::currentThread()->loopLevel() + 1)
      : timers_(timers),
        activations_(activations),
        keys_(keys),
        userActs_(std::move(userActs)),
        level_(level) {
    QCoreApplication::instance()->installEventFilter(this);
    unaskedLevels.push_back(level_);
  }
  ~EventHold() override {
    unaskedLevels.pop_back();
    QCoreApplication::instance()->removeEventFilter(this);
  }

  bool eventFilter(QObject* receiver, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type == QEvent::WindowDeactivate) {
      std::erase(activations_, receiver);
      return false;
    }
    if (QThread::currentThread()->loopLevel() != level_) return false;
    if (keys_.Hold(receiver, event)) {
      if (userActs_ && type == QEvent::KeyPress) std::exchange(userActs_, [] {})();
      return true;
    }
    if (userActs_ && (event->isInputEvent() || UserActs(type) || type == QEvent::ShortcutOverride)) {
      if (UserActs(type)) std::exchange(userActs_, [] {})();
      return true;
    }
    if (type == QEvent::WindowActivate && receiver->isWidgetType()) {
      if (std::find(activations_.begin(), activations_.end(), receiver) == activations_.end())
        activations_.emplace_back(receiver);
      return true;
    }
    if (type != QEvent::Timer) return false;
    auto* timer = qobject_cast<QTimer*>(receiver);
    if (!timer || !timer->parent() || static_cast<QTimerEvent*>(event)->timerId() != timer->timerId()) return false;
    timer->stop();
    timers_.emplace_back(timer);
    return true;
  }

 private:
  std::vector<QPointer<QTimer>>& timers_;
  std::vector<QPointer<QObject>>& activations_;
  HeldKeys& keys_;
  std::function<void()> userActs_;
  const int level_;
};

}  // namespace

struct NetworkWait::Operation {
  QElapsedTimer started;
  QString what;
  WaitWindowMaker maker;  // empty: the waits block
  CancelSwitch* cancelSwitch = nullptr;  // what gives the waits up off the window thread
  std::unique_ptr<WaitWindow> window;
  bool cancelled = false;
  // Work the user did not start (UnaskedWork) waits without the window
  // until the user acts.
  bool quiet = false;
  bool userActed = false;
  // What cuts the running steps short, and the loops waiting now, the
  // innermost last: a wait within a wait of the operation (made by what the
  // outer one's loop served) adds its own and takes them away as it ends,
  // and "Cancelar" reaches them all.
  std::vector<const std::function<void()>*> onCancel;
  std::vector<QEventLoop*> loops;
  std::vector<QPointer<QTimer>> heldTimers;  // the program's timers that came due meanwhile
  std::vector<QPointer<QObject>> heldActivations;  // the windows made active meanwhile
  HeldKeys heldKeys{&window, {}, {}};  // what the user typed meanwhile: delivered last

  // The timers held while the operation waited fire once it is over (their
  // turn is posted now; a repeating one then keeps its pace from here), and
  // the windows made active meanwhile are told then.
  ~Operation() {
    for (const QPointer<QTimer>& timer : heldTimers)
      if (timer && !timer->isActive()) {
        timer->start();
        QCoreApplication::postEvent(timer, new QTimerEvent(timer->timerId()));
      }
    for (const QPointer<QObject>& window : heldActivations)
      if (window) QCoreApplication::postEvent(window, new QEvent(QEvent::WindowActivate));
  }

  void Cancel() {
    if (cancelled) return;
    cancelled = true;
    NoteUserCancel();
    for (auto cut = onCancel.rbegin(); cut != onCancel.rend(); ++cut)
      if (**cut) (**cut)();
    for (QEventLoop* loop : loops) loop->quit();
  }

  // Shows the wait window once the operation has lasted long enough.
  void ShowWindowWhenDue() {
    if (window || !maker) return;
    if (quiet ? !userActed : started.elapsed() < kWaitWindowDelayMs) return;
    // What the user did before the window comes up waits in the window
    // system's queue (the loop took no input in): taken in now, while the
    // windows it was aimed at still take it, the keys kept, the rest not
    // passed on (the window coming up would hold it from them anyway).
    {
      const EventHold drain(heldTimers, heldActivations, heldKeys, [] {}, QThread::currentThread()->loopLevel());
      QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    heldKeys.typing = QGuiApplication::focusWindow();
    window = maker(what, [this] { Cancel(); });
  }

  // Runs the program's events until `finished` is set, `deadline` passes or
  // the user cancels.
  Outcome Wait(const QDeadlineTimer& deadline, const bool& finished,
               const std::function<std::unique_ptr<QObject>(QEventLoop&)>& arm) {
    for (;;) {
      if (finished) return Ready;
      if (cancelled) return Cancelled;
      if (deadline.hasExpired()) return TimedOut;
      ShowWindowWhenDue();
      // Bringing the window up ran the program's events: the end of the wait
      // may have come among them, with no loop yet to quit.
      if (finished || cancelled) continue;
      QEventLoop events;
      qint64 next = deadline.isForever() ? qint64(24) * 3600 * 1000 : deadline.remainingTime();
      if (!window && maker && !quiet) next = qMin(next, qMax<qint64>(0, kWaitWindowDelayMs - started.elapsed()));
      QTimer timer;
      timer.setSingleShot(true);
      QObject::connect(&timer, &QTimer::timeout, &events, &QEventLoop::quit);
      timer.start(static_cast<int>(qMin<qint64>(next, INT32_MAX)));
      const std::unique_ptr<QObject> armed = arm ? arm(events) : nullptr;
      const bool held = quiet && !window;
      const EventHold hold(heldTimers, heldActivations, heldKeys, held ? std::function<void()>([this, &events] {
        userActed = true;
        events.quit();
      })
                                                             : std::function<void()>());
      loops.push_back(&events);
      // Until the window is up the user's input waits its turn: nothing the
      // user does runs while the operation is half done. A quiet wait takes
      // it in, to show the window as soon as the user acts.
      events.exec(window || held ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
      loops.pop_back();
    }
  }
};

namespace {
thread_local quint64 userCancels = 0;
thread_local CancelSwitch* currentSwitch = nullptr;
// The loop levels LargeReads were made at, innermost last.
thread_local std::vector<int> largeReadLevels;

// Since when the window thread has waited on sockets right away (a quick
// wait) without running its events since; invalid once they ran.
thread_local QElapsedTimer quickSince;

// How long the window thread has gone without running its events, as far
// as quick waits tell: from the first quick wait since they last ran (the
// time of this one, 0, when it is the first). A call posted as the first
// one starts marks the moment they run again.
qint64 HeldFromEvents() {
  if (quickSince.isValid()) return quickSince.elapsed();
  quickSince.start();
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [] { quickSince.invalidate(); }, Qt::QueuedConnection);
  return 0;
}

// Whether the innermost of `levels` (loop levels marks were made at) is
// the level of event loops this thread runs at now.
bool MadeAtThisLevel(const std::vector<int>& levels) {
  return !levels.empty() && levels.back() == QThread::currentThread()->loopLevel();
}
}  // namespace

CancelSwitch::CancelSwitch() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
CancelSwitch::~CancelSwitch() {
  if (fd_ >= 0) ::close(fd_);
}

void CancelSwitch::Cancel() {
  if (cancelled_.exchange(true)) return;
  // Without its descriptor the switch is still seen as each wait starts.
  const uint64_t one = 1;
  if (fd_ >= 0) {
    const ssize_t written = ::write(fd_, &one, sizeof one);
    static_cast<void>(written);
  }
}

bool CancelSwitch::CurrentCancelled() { return currentSwitch && currentSwitch->Cancelled(); }

CancelSwitch::Scope::Scope(CancelSwitch& cancel) : previous_(std::exchange(currentSwitch, &cancel)) {}
CancelSwitch::Scope::~Scope() { currentSwitch = previous_; }

UnaskedWork::UnaskedWork() { unaskedLevels.push_back(QThread::currentThread()->loopLevel()); }
UnaskedWork::~UnaskedWork() { unaskedLevels.pop_back(); }
bool UnaskedWork::Active() { return OnWindowThread() && MadeAtThisLevel(unaskedLevels); }

LargeRead::LargeRead() { largeReadLevels.push_back(QThread::currentThread()->loopLevel()); }
LargeRead::~LargeRead() { largeReadLevels.pop_back(); }
bool LargeRead::Active() { return MadeAtThisLevel(largeReadLevels); }

quint64 UserCancels() { return userCancels; }
void NoteUserCancel() { ++userCancels; }

bool WaitWindow::Owns(const QObject*) const { return false; }
bool WaitWindow::ActsOn(const QKeyEvent&) const { return false; }

WaitWindowMaker SetWaitWindowMaker(WaitWindowMaker maker) {
  const std::lock_guard<std::mutex> lock(makerMutex);
  return std::exchange(Maker(), std::move(maker));
}

bool NetworkWait::OperationUnderWay() { return currentOperation != nullptr; }

void NetworkWait::CloseWindow() {
  if (!currentOperation || !currentOperation->window) return;
  currentOperation->window.reset();
  // A later wait of the operation shows it again once it has lasted as long.
  currentOperation->started.start();
}

bool NetworkWait::KeepsWindowsAnswering() { return OnWindowThread() && CurrentMaker(); }
bool NetworkWait::OnWindowThread() { return dao::OnWindowThread(); }

NetworkWait::NetworkWait(QString what) {
  if (currentOperation) {
    operation_ = currentOperation;
    previousWhat_ = std::exchange(operation_->what, std::move(what));
    if (operation_->window) operation_->window->SetCaption(operation_->what);
    return;
  }
  own_ = std::make_unique<Operation>();
  operation_ = own_.get();
  operation_->what = std::move(what);
  operation_->started.start();
  if (OnWindowThread()) {
    operation_->maker = CurrentMaker();
    operation_->quiet = UnaskedWork::Active();
  } else {
    operation_->cancelSwitch = currentSwitch;
  }
  currentOperation = operation_;
}

NetworkWait::~NetworkWait() {
  if (!own_) {
    operation_->what = previousWhat_;
    if (operation_->window) operation_->window->SetCaption(operation_->what);
    return;
  }
  own_->window.reset();
  currentOperation = nullptr;
}

bool NetworkWait::WasCancelled() const {
  const Operation& op = *operation_;
  return op.cancelled || (op.cancelSwitch && op.cancelSwitch->Cancelled());
}

NetworkWait::Outcome NetworkWait::Poll(int fd, bool write, int ms) {
  Operation& op = *operation_;
  if (WasCancelled()) return Cancelled;
  if (!op.maker) {
    const int ready = PollSocket(fd, write, ms, op.cancelSwitch ? op.cancelSwitch->fd_ : -1);
    if (ready < 0) {
      op.cancelled = true;
      return Cancelled;
    }
    return ready ? Ready : TimedOut;
  }
  const QDeadlineTimer deadline(ms < 0 ? QDeadlineTimer::Forever : QDeadlineTimer(ms));
  // Most answers come at once: a short wait right here first, at the start
  // of the operation, and only while the window thread has not gone
  // kQuickWaitMs without running its events (many short statements in a
  // row, each an operation of its own, would otherwise hold it for all of
  // them: a search through rows read again run by run).
  const qint64 quick = kQuickWaitMs - std::max(op.started.elapsed(), HeldFromEvents());
  if (quick > 0 && PollSocket(fd, write, ms < 0 ? static_cast<int>(quick) : static_cast<int>(qMin<qint64>(quick, ms))))
    return Ready;
  bool ready = false;
  return op.Wait(deadline, ready, [&](QEventLoop& events) {
    auto notifier = std::make_unique<QSocketNotifier>(fd, write ? QSocketNotifier::Write : QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, &events, [&ready, &events] {
      ready = true;
      events.quit();
    });
    return notifier;
  });
}

NetworkWait::Outcome NetworkWait::Run(std::function<void()> step, const std::function<void()>& cancel) {
  Operation& op = *operation_;
  if (WasCancelled()) return Cancelled;
  if (!op.maker) {
    step();
    return Ready;
  }
  // What the step's thread shares with this one: it may outlive the wait
  // when left to end by itself.
  struct Shared {
    std::function<void()> step;
    std::exception_ptr error;
    std::atomic<bool> done{false};
    QEventLoop* loop = nullptr;  // the window thread's alone
    bool finished = false;       // the window thread's alone
  };
  auto shared = std::make_shared<Shared>();
  shared->step = std::move(step);
  std::thread worker([shared] {
    try {
      shared->step();
    } catch (...) {
      shared->error = std::current_exception();
    }
    shared->done = true;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [shared] {
          shared->finished = true;
          if (shared->loop) shared->loop->quit();
        },
        Qt::QueuedConnection);
  });
  op.onCancel.push_back(&cancel);
  Outcome outcome = op.Wait(QDeadlineTimer(QDeadlineTimer::Forever), shared->finished,
                            [&](QEventLoop& events) -> std::unique_ptr<QObject> {
                              // The loop is told while it runs, and not once it is
                              // gone (what runs between two loops may see the end).
                              shared->loop = &events;
                              auto armed = std::make_unique<QObject>();
                              QObject::connect(armed.get(), &QObject::destroyed, [shared] { shared->loop = nullptr; });
                              return armed;
                            });
  if (outcome == Cancelled && !cancel) {
    shared->loop = nullptr;
    op.onCancel.pop_back();
    worker.detach();
    return Cancelled;
  }
  // Cancelled with a way to cut the step short: it returns soon.
  while (!shared->finished) {
    QEventLoop events;
    shared->loop = &events;
    if (!shared->finished) events.exec(QEventLoop::ExcludeUserInputEvents);
  }
  shared->loop = nullptr;
  op.onCancel.pop_back();
  worker.join();
  // What the step did: a step that ended whole did all its work, even when
  // "Cancelar" came too late to cut it short; one that raised after the
  // user cancelled was cut short by that.
  if (!shared->error) return Ready;
  if (outcome != Cancelled) std::rethrow_exception(shared->error);
  return Cancelled;
}

}  // namespace dao
