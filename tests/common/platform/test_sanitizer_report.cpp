// In a build under the address sanitizer, its report of a fault names, for
// each frame of the stack, the function with its file and line (the
// runtime finds the symbolizer), so that the fault can be found from the
// report alone.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "test_support.h"

namespace {

using testing_support::kAddressSanitizer;

constexpr int kLineOfTheRead = __LINE__ + 2;
[[gnu::noinline]] int ReadOnePastTheEnd(const int* values, int count) {
  return values[count];
}

TEST(SanitizerReport, DISABLED_AReadPastAnArray) {
  if (!kAddressSanitizer) GTEST_SKIP() << "nothing would catch the read";
  const auto values = std::make_unique<int[]>(4);
  volatile int count = 4;
  std::printf("%d\n", ReadOnePastTheEnd(values.get(), count));
}

TEST(SanitizerReport, EachFrameNamesItsFunctionFileAndLine) {
  if (!kAddressSanitizer) GTEST_SKIP() << "a build without the address sanitizer";
  QString report;
  EXPECT_TRUE(testing_support::RunChildTest(
      QStringLiteral("SanitizerReport.DISABLED_AReadPastAnArray"),
      {{QStringLiteral("ASAN_OPTIONS"), QStringLiteral("log_path=stdout:abort_on_error=1")}}, &report));
  EXPECT_TRUE(report.contains(QStringLiteral("heap-buffer-overflow"))) << report.toStdString();
  EXPECT_TRUE(
      report.contains(QStringLiteral(" in (anonymous namespace)::ReadOnePastTheEnd(int const*, int) ")))
      << report.toStdString();
  EXPECT_TRUE(report.contains(QStringLiteral("test_sanitizer_report.cpp:%1:").arg(kLineOfTheRead)))
      << report.toStdString();
}

}  // namespace
