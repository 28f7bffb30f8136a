#include "test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QLocale>
#include <QPointer>
#include <QProcess>
#include <QSettings>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "common/platform/locale_settings.h"
#include "common/platform/local_network.h"
#include "common/platform/power_off.h"
#include "common/platform/run_program.h"
#include "common/platform/settings_store.h"
#include "common/platform/system_facts.h"
#include "common/platform/vb_error.h"

namespace testing_support {
namespace {

platform::DialogAnswer Unexpected(const platform::DialogRequest& request) {
  ADD_FAILURE() << "Unexpected " << platform::DialogKindName(request.kind).toStdString() << ": \""
                << request.text.toStdString() << "\" (" << request.title.toStdString() << ")";
  if (request.kind == platform::DialogKind::MessageBox) {
    return {platform::DismissAnswer(request.flags), {}};
  }
  return {vb::vbCancel, {}};
}

QString TestName() {
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  return test ? QString::fromLatin1(test->test_suite_name()) + u'.' + QString::fromLatin1(test->name())
              : QStringLiteral("(between tests)");
}

QString Describe(const QWidget& window) {
  return QStringLiteral("%1 \"%2\" (%3)")
      .arg(QString::fromLatin1(window.metaObject()->className()), window.objectName(), window.windowTitle());
}

// Watches the event loops the program runs while a window waits (a modal
// dialog's, a loop that waits for a window to close): the same loop running
// for the deadline with no window shown or hidden is taken as a hang.
class LoopWatchdog : public QObject {
 public:
  // It lives as long as the application, whose child it is.
  explicit LoopWatchdog(qint64 deadlineMs) : QObject(qApp), deadlineMs_(deadlineMs) {
    qApp->installEventFilter(this);
    connect(&tick_, &QTimer::timeout, this, &LoopWatchdog::Check);
    tick_.start(250);
    Restart();
  }
  void Restart() {
    level_ = 0;
    since_.start();
    closedAt_.invalidate();
  }

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) && object->isWidgetType() &&
        static_cast<QWidget*>(object)->isWindow())
      since_.start();
    return false;
  }

 private:
  void Check() {
    const int level = QThread::currentThread()->loopLevel();
    if (level != level_) {
      level_ = level;
      since_.start();
      closedAt_.invalidate();
    }
    if (level == 0) return;
    if (closedAt_.isValid()) {
      if (!closedAt_.hasExpired(deadlineMs_)) return;
      std::fprintf(stderr, "%s: the loop still waited %lld s after its windows were closed; the program ends.\n",
                   qPrintable(TestName()), static_cast<long long>(deadlineMs_ / 1000));
      std::fflush(stdout);
      std::fflush(stderr);
      std::abort();
    }
    if (!since_.hasExpired(deadlineMs_)) return;
    QList<QPointer<QWidget>> shown;
    QStringList names;
    if (QWidget* modal = QApplication::activeModalWidget()) names << Describe(*modal);
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (!w->isVisible()) continue;
      shown << w;
      if (w != QApplication::activeModalWidget()) names << Describe(*w);
    }
    const QString waitedOn = names.isEmpty() ? QStringLiteral("none") : names.join(QStringLiteral(", "));
    ADD_FAILURE() << "A loop waited " << deadlineMs_ / 1000 << " s with no window shown or closed; the windows "
                  << "it waited on: " << waitedOn.toStdString() << ". They are closed.";
    closedAt_.start();
    for (int i = shown.size() - 1; i >= 0; --i) {
      if (!shown[i]) continue;
      if (auto* dialog = qobject_cast<QDialog*>(shown[i].data()))
        dialog->reject();
      else
        shown[i]->close();
      if (shown[i] && shown[i]->isVisible()) shown[i]->hide();
    }
  }

  const qint64 deadlineMs_;
  QTimer tick_;
  int level_ = 0;
  QElapsedTimer since_;
  QElapsedTimer closedAt_;
};

class TestIsolation : public testing::EmptyTestEventListener {
 public:
  TestIsolation(bool clearSettings, qint64 deadlineMs)
      : clearSettings_(clearSettings), watchdog_(new LoopWatchdog(deadlineMs)) {}

  void OnTestStart(const testing::TestInfo&) override {
    if (clearSettings_) {
      QSettings store(QSettings::IniFormat, QSettings::UserScope, QString::fromLatin1(vb::kProgramTitle),
                      QString::fromLatin1(vb::kProgramTitle));
      store.clear();
      store.sync();
      platform::ReloadShortDatePattern();
    }
    // A clock or a locale a test set and did not put back.
    vb::SetClock({});
    QLocale::setDefault(locale_);
    if (watchdog_) watchdog_->Restart();
  }

 private:
  const bool clearSettings_;
  const QLocale locale_;
  QPointer<LoopWatchdog> watchdog_;
};

}  // namespace

ScriptedDialogs::ScriptedDialogs() {
  previous_ = platform::SetDialogHandler([this](const platform::DialogRequest& r) { return Handle(r); });
}

ScriptedDialogs::~ScriptedDialogs() {
  platform::SetDialogHandler(previous_);
  if (!script_.empty()) {
    ADD_FAILURE() << script_.size() << " scripted dialog answer(s) left unused; first expected text: \""
                  << script_.front().textPart.toStdString() << "\"";
  }
}

ScriptedDialogs& ScriptedDialogs::Answer(int button, const QVariant& value) {
  script_.push_back(Step{false, platform::DialogKind::MessageBox, {}, {button, value}});
  return *this;
}

ScriptedDialogs& ScriptedDialogs::Expect(platform::DialogKind kind, const QString& textPart, int button,
                                         const QVariant& value) {
  script_.push_back(Step{true, kind, textPart, {button, value}});
  return *this;
}

QStringList ScriptedDialogs::Texts() const {
  QStringList out;
  for (const auto& r : seen_) out << r.text;
  return out;
}

platform::DialogAnswer ScriptedDialogs::Handle(const platform::DialogRequest& request) {
  seen_.push_back(request);
  if (script_.empty()) return Unexpected(request);
  Step step = script_.front();
  script_.pop_front();
  if (step.checkKind) {
    EXPECT_EQ(platform::DialogKindName(step.kind).toStdString(),
              platform::DialogKindName(request.kind).toStdString())
        << "dialog text: " << request.text.toStdString();
    EXPECT_TRUE(request.text.contains(step.textPart))
        << "expected a dialog containing \"" << step.textPart.toStdString() << "\", got \""
        << request.text.toStdString() << "\"";
  }
  return step.answer;
}

namespace {

qint64 SteadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// A thread's times so far, in ns: run on a processor, and ready to run
// without one (both 0 when the kernel does not tell).
struct ThreadTimes {
  qint64 ran = 0, readyNs = 0;
};

// The scheduler's counts of the calling thread (Linux), or -1.
int OpenThreadTimes() {
  return ::open(QStringLiteral("/proc/self/task/%1/schedstat").arg(::gettid()).toLocal8Bit().constData(),
                O_RDONLY | O_CLOEXEC);
}

// The kernel's state of a thread (Linux), or -1.
int OpenThreadState(pid_t thread) {
  return ::open(QStringLiteral("/proc/self/task/%1/stat").arg(thread).toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
}

// Whether the thread whose state `stat` reads is held by the machine: blocked
// on the device (uninterruptible: a write or a read waiting for the disk, a
// page brought in) or stopped.
bool HeldByTheMachine(int stat) {
  char text[512];
  const ssize_t n = ::pread(stat, text, sizeof text - 1, 0);
  if (n <= 0) return false;
  text[n] = '\0';
  const char* name = std::strrchr(text, ')');
  if (!name || name[1] != ' ') return false;
  const char state = name[2];
  return state == 'D' || state == 'T' || state == 't';
}

// The kernel's counts of a thread's input and output (Linux), or -1.
int OpenThreadWrites(pid_t thread) {
  return ::open(QStringLiteral("/proc/self/task/%1/io").arg(thread).toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
}

// The bytes the thread whose counts `io` reads has written for the disk so
// far (as it wrote them into the system's cache, before they reach the
// disk), or -1 when the kernel does not tell.
qint64 ReadThreadWrites(int io) {
  char text[512];
  const ssize_t n = io < 0 ? -1 : ::pread(io, text, sizeof text - 1, 0);
  if (n <= 0) return -1;
  text[n] = '\0';
  const char* line = std::strstr(text, "\nwrite_bytes:");
  unsigned long long bytes = 0;
  if (!line || std::sscanf(line, "\nwrite_bytes: %llu", &bytes) != 1) return -1;
  return static_cast<qint64>(bytes);
}

ThreadTimes ReadThreadTimes(int schedstat) {
  char text[128];
  const ssize_t n = schedstat < 0 ? -1 : ::pread(schedstat, text, sizeof text - 1, 0);
  if (n <= 0) return {};
  text[n] = '\0';
  unsigned long long running = 0, waiting = 0;
  if (std::sscanf(text, "%llu %llu", &running, &waiting) != 2) return {};
  return {static_cast<qint64>(running), static_cast<qint64>(waiting)};
}

}  // namespace

// The control: a thread of the test's own that does, round after round, the
// same little of what the window thread's pauses are made of when the
// program itself does little: a wait on a 10 ms timer, a fixed bit of work
// and a write of 4 KiB to a file of the temporary folder that waits until
// the disk has it. Each round takes the same on an idle machine; what a
// round took beyond the quickest round of this control (less its wait for
// a processor) is the machine holding the process back: the disk busy with
// others' writes, the process stopped or its threads starved. The file is
// gone from the folder as soon as it is opened.
class WindowThreadWatch::Control {
 public:
  explicit Control(std::function<void()> round) : round_(std::move(round)) {
    QByteArray name = QDir::tempPath().toLocal8Bit() + "/corvanel-control-XXXXXX";
    file_ = ::mkstemp(name.data());
    if (file_ >= 0) ::unlink(name.constData());
    thread_ = std::thread([this] {
      schedstat_ = OpenThreadTimes();
      Run();
    });
    // A few rounds first, so that a hold at once is told by the quickest.
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [this] { return rounds_.size() >= kFirstRounds; });
  }
  ~Control() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
    if (schedstat_ >= 0) ::close(schedstat_);
    if (file_ >= 0) ::close(file_);
  }
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  // The machine's hold on the control within [from, to] (steady clock, ns):
  // of each round that overlaps it, what it took beyond the quickest round,
  // at most as much as it overlaps, added up (a disk busy for the whole
  // span holds every round in it).
  qint64 HoldNs(qint64 from, qint64 to) const {
    std::lock_guard lock(mutex_);
    if (quickest_ == std::numeric_limits<qint64>::max()) return 0;
    qint64 hold = 0;
    const auto count = [&](qint64 start, qint64 end, qint64 busy) {
      if (start >= to || end <= from) return;
      hold += std::max<qint64>(0, std::min(busy - quickest_, std::min(end, to) - std::max(start, from)));
    };
    // The round under way counts as far as it has gone.
    if (current_.start > 0) {
      const qint64 now = SteadyNs();
      count(current_.start, now, now - current_.start - (ReadThreadTimes(schedstat_).readyNs - current_.readyNs));
    }
    for (auto r = rounds_.rbegin(); r != rounds_.rend() && r->end > from; ++r) count(r->start, r->end, r->busy);
    return hold;
  }

 private:
  static constexpr size_t kFirstRounds = 3;
  struct Round {
    qint64 start = 0, end = 0, busy = 0;
  };
  struct Start {
    qint64 start = 0, readyNs = 0;
  };

  void Run() {
    std::array<char, 4096> block{};
    std::unique_lock lock(mutex_);
    while (!stop_) {
      current_ = {SteadyNs(), ReadThreadTimes(schedstat_).readyNs};
      if (wake_.wait_for(lock, std::chrono::milliseconds(10), [this] { return stop_; })) break;
      lock.unlock();
      if (round_) {
        round_();
      } else {
        // A fixed bit of work, some tens of microseconds.
        unsigned x = 2463534242U;
        for (int i = 0; i < 20000; ++i) {
          x ^= x << 13;
          x ^= x >> 17;
          x ^= x << 5;
        }
        block[0] = static_cast<char>(x);
        if (file_ >= 0 && ::pwrite(file_, block.data(), block.size(), 0) == static_cast<ssize_t>(block.size()))
          ::fdatasync(file_);
      }
      const qint64 end = SteadyNs();
      const qint64 ready = ReadThreadTimes(schedstat_).readyNs;
      lock.lock();
      const qint64 busy = end - current_.start - (ready - current_.readyNs);
      rounds_.push_back({current_.start, end, busy});
      quickest_ = std::min(quickest_, busy);
      current_ = {};
      if (rounds_.size() == kFirstRounds) wake_.notify_all();
    }
  }

  std::function<void()> round_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::vector<Round> rounds_;
  qint64 quickest_ = std::numeric_limits<qint64>::max();
  Start current_;
  int schedstat_ = -1;
  int file_ = -1;
  std::thread thread_;
};

// How long the window thread has been held by the machine so far (ns): a
// thread of the watch's own looks at the thread's state every millisecond
// and counts each span from one look to the next that began with the
// thread blocked on the device or stopped. A wait on anything else
// (another thread of the program, a socket, a pipe, a timer) is the
// program's, whatever the machine does meanwhile. `held`, when given,
// stands in for the kernel's state (for a test of the watch itself).
class WindowThreadWatch::MachineHolds {
 public:
  MachineHolds(pid_t thread, std::function<bool()> held) : held_(std::move(held)) {
    if (!held_) {
      stat_ = OpenThreadState(thread);
      if (stat_ < 0) return;
      held_ = [this] { return HeldByTheMachine(stat_); };
    }
    thread_ = std::thread([this] { Run(); });
  }
  ~MachineHolds() {
    if (thread_.joinable()) {
      {
        std::lock_guard lock(mutex_);
        stop_ = true;
      }
      wake_.notify_all();
      thread_.join();
    }
    if (stat_ >= 0) ::close(stat_);
  }
  MachineHolds(const MachineHolds&) = delete;
  MachineHolds& operator=(const MachineHolds&) = delete;

  // Whether the kernel tells the thread's state.
  bool Known() const { return static_cast<bool>(held_); }
  qint64 TotalNs() const {
    std::lock_guard lock(mutex_);
    return total_ + (held_at_look_ ? SteadyNs() - look_ : 0);
  }

 private:
  void Run() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
      lock.unlock();
      const bool held = held_();
      const qint64 now = SteadyNs();
      lock.lock();
      if (held_at_look_) total_ += now - look_;
      look_ = now;
      held_at_look_ = held;
      wake_.wait_for(lock, std::chrono::milliseconds(1), [this] { return stop_; });
    }
  }

  std::function<bool()> held_;
  int stat_ = -1;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  qint64 total_ = 0, look_ = 0;
  bool held_at_look_ = false;
  std::thread thread_;
};

struct WindowThreadWatch::Ticks {
  // What the thread may write within one pause for its wait on the disk
  // meanwhile to be the machine's still: a few pages of a small commit,
  // whose flush waits on the others' writes; a larger write fills the
  // disk's queue itself (the control's flush then waits on it too).
  static constexpr qint64 kOwnWritesBytes = 1 << 20;

  QTimer timer;
  qint64 sinceNs = 0;  // the last tick, steady clock
  qint64 longestGap = 0, longestWait = 0, longestHold = 0;
  int schedstat = -1;  // this thread's scheduler counts (Linux), or -1
  int io = -1;         // this thread's input and output counts (Linux), or -1
  ThreadTimes last;    // at the last tick
  qint64 written = 0;  // by this thread, at the last tick
  std::unique_ptr<Control> control;
  std::unique_ptr<MachineHolds> holds;
  qint64 heldNs = 0;  // by the machine, at the last tick

  struct Pause {
    qint64 gap = 0, wait = 0, hold = 0;  // ms
  };
  // Since the last tick: the time the thread could have run and did not,
  // and of it, the time it waited on something other than a processor;
  // each less the machine's hold on the control meanwhile, as far as the
  // thread itself was held by the machine (and at most that wait), unless
  // the thread wrote more than a small commit meanwhile (or the kernel
  // does not tell what it wrote): the disk is then busy with the program's
  // own writes, which hold the control's flush as well.
  Pause Gap() const {
    const qint64 nowNs = SteadyNs();
    const ThreadTimes now = ReadThreadTimes(schedstat);
    const qint64 gapNs = nowNs - sinceNs - (now.readyNs - last.readyNs);
    const qint64 waitNs = gapNs - (now.ran - last.ran);
    // The machine's hold shows as a wait of the thread (on the disk, or
    // stopped), never as its work.
    qint64 holdNs = std::min(control ? control->HoldNs(sinceNs, nowNs) : 0, std::max<qint64>(0, waitNs));
    if (holds->Known()) holdNs = std::min(holdNs, holds->TotalNs() - heldNs);
    const qint64 writtenNow = ReadThreadWrites(io);
    if (writtenNow < 0 || writtenNow - written > kOwnWritesBytes) holdNs = 0;
    holdNs = std::max<qint64>(0, holdNs);
    return {(gapNs - holdNs) / 1'000'000, (waitNs - holdNs) / 1'000'000, holdNs / 1'000'000};
  }

  void Tick() {
    const Pause p = Gap();
    longestGap = std::max(longestGap, p.gap);
    longestWait = std::max(longestWait, p.wait);
    longestHold = std::max(longestHold, p.hold);
    sinceNs = SteadyNs();
    last = ReadThreadTimes(schedstat);
    written = ReadThreadWrites(io);
    heldNs = holds->TotalNs();
  }
};

WindowThreadWatch::WindowThreadWatch(std::function<void()> controlRound, std::function<bool()> heldByTheMachine)
    : ticks_(std::make_unique<Ticks>()) {
  Ticks* t = ticks_.get();
  t->schedstat = OpenThreadTimes();
  t->io = OpenThreadWrites(::gettid());
  t->control = std::make_unique<Control>(std::move(controlRound));
  t->holds = std::make_unique<MachineHolds>(::gettid(), std::move(heldByTheMachine));
  QObject::connect(&t->timer, &QTimer::timeout, [t] { t->Tick(); });
  t->timer.start(10);
  t->sinceNs = SteadyNs();
  t->last = ReadThreadTimes(t->schedstat);
  t->written = ReadThreadWrites(t->io);
  t->heldNs = t->holds->TotalNs();
}

WindowThreadWatch::~WindowThreadWatch() {
  ticks_->holds.reset();
  ticks_->control.reset();
  if (ticks_->schedstat >= 0) ::close(ticks_->schedstat);
  if (ticks_->io >= 0) ::close(ticks_->io);
}

qint64 WindowThreadWatch::LongestGapMs() const { return std::max(ticks_->longestGap, ticks_->Gap().gap); }

qint64 WindowThreadWatch::LongestWaitMs() const { return std::max(ticks_->longestWait, ticks_->Gap().wait); }

qint64 WindowThreadWatch::LongestMachineHoldMs() const { return std::max(ticks_->longestHold, ticks_->Gap().hold); }

int ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const vb::RuntimeError& e) {
    return e.Number();
  }
  return 0;
}

bool WaitUntil(const std::function<bool()>& condition, int ms) { return QTest::qWaitFor(condition, ms); }

FocusAtDestruction DestroyWithFocus(QObject* window, const std::function<void()>& destroy) {
  FocusAtDestruction seen;
  bool destroying = false;
  QObject probe;
  QObject::connect(qApp, &QApplication::focusChanged, &probe, [&](QWidget*, QWidget*) {
    if (!destroying) return;
    seen.focusLeft = true;
    // Taking the window's slot away also keeps it from being called.
    if (QObject::disconnect(qApp, &QApplication::focusChanged, window, nullptr)) seen.stillListening = true;
  });
  destroying = true;
  destroy();
  destroying = false;
  return seen;
}

FixedClock::FixedClock(const vb::Date& now) : previous_(vb::SetClock([now] { return now; })) {}
FixedClock::~FixedClock() { vb::SetClock(previous_); }

FixedShortDatePattern::FixedShortDatePattern(const QString& pattern) : previous_(platform::ShortDatePattern()) {
  platform::SetShortDatePattern(pattern);
}
FixedShortDatePattern::~FixedShortDatePattern() { platform::SetShortDatePattern(previous_); }

bool RunChildTest(const QString& test, const QList<QPair<QString, QString>>& environment, QString* output) {
  // The child is meant to be killed, so it never removes its own temporary
  // folders: they go into one of this process's, which is removed here
  // (unless `environment` names a TMPDIR of the caller's).
  TempFolder temporary;
  QProcess child;
  QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
  variables.insert(QStringLiteral("TMPDIR"), temporary.path());
  for (const auto& [name, value] : environment) variables.insert(name, value);
  variables.insert(QStringLiteral("CORVANEL_TEST_KEEP_XDG"), QStringLiteral("1"));
  child.setProcessEnvironment(variables);
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=") + test, QStringLiteral("--gtest_also_run_disabled_tests")});
  const bool ended = child.waitForFinished(120000);
  if (output) *output = QString::fromLocal8Bit(child.readAllStandardOutput());
  return ended && child.exitStatus() == QProcess::CrashExit;
}

void InstallTestIsolation() {
  const int seconds = qEnvironmentVariableIntValue("CORVANEL_TEST_LOOP_DEADLINE_S");
  testing::UnitTest::GetInstance()->listeners().Append(
      new TestIsolation(!qEnvironmentVariableIsSet("CORVANEL_TEST_KEEP_XDG"), (seconds > 0 ? seconds : 120) * 1000LL));
}

void InstallStrictDialogHandler() { platform::SetDialogHandler(&Unexpected); }

void InstallStrictSystemHandlers() {
  platform::SetPowerOffHandler([] {
    ADD_FAILURE() << "Unexpected power-off request";
    return false;
  });
  platform::SetStartProgramHandler([](const QString& program, const QStringList&) {
    ADD_FAILURE() << "Unexpected start of " << program.toStdString();
    return false;
  });
  platform::SetRunProgramHandler([](const QString& program, const QStringList& arguments, int) {
    ADD_FAILURE() << "Unexpected run of " << program.toStdString() << " " << arguments.join(u' ').toStdString();
    return platform::ProgramRun{};
  });
  // No test looks at a real network: a search of the network probes only
  // the loopback addresses a test gives it.
  platform::SetLocalNetworkHandler([] { return false; });
}

TempFolder::TempFolder() { EXPECT_TRUE(dir_.isValid()); }

}  // namespace testing_support
