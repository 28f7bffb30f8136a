/*
 * Runs event handlers that throw through platform::DeliverGuarded and checks that the exception
 * stops there, is reported and turns the result into false. The fixture installs its own handler
 * of unhandled errors, which records number and text for each report, and puts the previous one
 * back afterwards.
 */
#include <gtest/gtest.h>

#include <QEvent>
#include <QObject>
#include <stdexcept>

#include "common/platform/event_guard.h"
#include "common/platform/vb_error.h"

namespace {

// An object whose handler of a user event raises what the test gives it.
class Raising : public QObject {
 public:
  std::function<void()> raise;
  // True is returned only when raise comes back normally, so it reaches Deliver only from a
  // completed handler.
  bool event(QEvent* e) override {
    if (e->type() == QEvent::User) {
      raise();
      return true;
    }
    return QObject::event(e);
  }
};

class EventGuard : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = platform::SetUnhandledErrorHandler([this](const vb::RuntimeError& e) {
      numbers_.push_back(e.Number());
      descriptions_.push_back(e.Description());
    });
  }
  // The installed lambda holds this fixture's address, so it must be replaced before the fixture
  // is destroyed.
  void TearDown() override { platform::SetUnhandledErrorHandler(previous_); }

  bool Deliver(Raising& object) {
    QEvent event(QEvent::User);
    return platform::DeliverGuarded([&] { return object.event(&event); });
  }

  platform::UnhandledErrorHandler previous_;
  std::vector<int> numbers_;
  std::vector<QString> descriptions_;
};

}  // namespace

TEST_F(EventGuard, ARunTimeErrorOfAHandlerGoesToTheHandlerOfUnhandledErrors) {
  Raising object;
  object.raise = [] { vb::Raise(vb::err::Overflow); };
  EXPECT_FALSE(Deliver(object));
  ASSERT_EQ(numbers_.size(), 1u);
  EXPECT_EQ(numbers_[0], vb::err::Overflow);
  EXPECT_EQ(descriptions_[0], QStringLiteral("Desbordamiento"));
}

TEST_F(EventGuard, OtherExceptionsArriveAsInternalErrors) {
  Raising object;
  object.raise = [] { throw std::out_of_range("vector"); };
  EXPECT_FALSE(Deliver(object));
  // An int carries no message, so only the number is checked for this second report.
  object.raise = [] { throw 7; };
  EXPECT_FALSE(Deliver(object));
  ASSERT_EQ(numbers_.size(), 2u);
  EXPECT_EQ(numbers_[0], platform::kInternalError);
  EXPECT_TRUE(descriptions_[0].contains(QStringLiteral("vector")));
  EXPECT_EQ(numbers_[1], platform::kInternalError);
}

TEST_F(EventGuard, AHandlerThatCompletesIsNotReported) {
  Raising object;
  object.raise = [] {};
  EXPECT_TRUE(Deliver(object));
  EXPECT_TRUE(numbers_.empty());
}
