#include "test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QProcess>
#include <QTest>

#include "common/platform/locale_settings.h"
#include "common/platform/local_network.h"
#include "common/platform/power_off.h"
#include "common/platform/run_program.h"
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
  QProcess child;
  QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
  for (const auto& [name, value] : environment) variables.insert(name, value);
  variables.insert(QStringLiteral("CORVANEL_TEST_KEEP_XDG"), QStringLiteral("1"));
  child.setProcessEnvironment(variables);
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=") + test, QStringLiteral("--gtest_also_run_disabled_tests")});
  const bool ended = child.waitForFinished(120000);
  if (output) *output = QString::fromLocal8Bit(child.readAllStandardOutput());
  return ended && child.exitStatus() == QProcess::CrashExit;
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
