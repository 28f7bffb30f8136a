// The masked "##/##/##" date box: typing through the date key filter, the
// text of each part on leaving and the two-step warning for a text that is
// no date.

#include <gtest/gtest.h>

#include <QLineEdit>

#include "common/controls/masked_date_box.h"
#include "own_controls_helpers.h"
#include "test_support.h"

using controls::MaskedDateBox;
using own_controls_test::Type;
using testing_support::ScriptedDialogs;

namespace {

class MaskedDateBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.resize(300, 100);
    box = new MaskedDateBox(&window);
    box->setGeometry(10, 10, 100, 22);
    other = new QLineEdit(&window);
    other->setGeometry(10, 40, 100, 22);
    own_controls_test::ShowActive(window);
    box->setFocus();
    box->setCursorPosition(0);
  }

  QWidget window;
  MaskedDateBox* box = nullptr;
  QLineEdit* other = nullptr;
};

TEST(MaskedDateBox, EachPartIsWrittenAsItsValueWithTwoDigits) {
  // A part counts as the number its digits make and a blank one as 0: 5_ gives 05 and not 50. The
  // result need not be a date, as 00/00/00 shows.
  const struct {
    const char* text;
    const char* normal;
  } cases[] = {{"5_/3_/4_", "05/03/04"}, {"__/__/__", "00/00/00"}, {"1_/0_/__", "01/00/00"}, {"31/12/29", "31/12/29"}};
  for (const auto& c : cases) EXPECT_EQ(MaskedDateBox::Normalized(QString::fromLatin1(c.text)), c.normal) << c.text;
}

TEST(MaskedDateBox, TwoDigitYearsFallBetween1930And2029) {
  // DateOf takes the text as it stands: 1_/01/05 is no date, though Normalized would make it
  // 01/01/05. Year 30 is 1930, not a leap year, so 29/02/30 fails where 29/02/00, in 2000, holds.
  const struct {
    const char* text;
    int year;  // 0: no date
  } cases[] = {{"29/02/00", 2000}, {"31/12/29", 2029}, {"01/01/30", 1930}, {"29/02/30", 0},
               {"01/00/00", 0},    {"32/01/05", 0},    {"1_/01/05", 0}};
  for (const auto& c : cases) {
    const std::optional<vb::Date> d = MaskedDateBox::DateOf(QString::fromLatin1(c.text));
    EXPECT_EQ(d ? d->toQDate().year() : 0, c.year) << c.text;
  }
}

TEST_F(MaskedDateBoxTest, KeysGoThroughTheDateFilter) {
  EXPECT_EQ(box->Text(), "__/__/__");
  Type("5");  // no day begins with 5: it becomes 05
  EXPECT_EQ(box->Text(), "05/__/__");
  Type("x19");  // a letter is refused; 1 then 9 is no month
  EXPECT_EQ(box->Text(), "05/1_/__");
  // The 2 completes month 12, and 0 and 4 fall in the year without a key for the slash.
  Type("204");
  EXPECT_EQ(box->Text(), "05/12/04");
  EXPECT_EQ(box->DigitCount(), 6);
}

TEST_F(MaskedDateBoxTest, TypingOverASelectionPutsTheMaskBackFirst) {
  box->SetText(QStringLiteral("05/12/04"));
  box->SetMark(QStringLiteral("1"));
  // Five characters from position 3 are 12/04. They go back to __/__ before the 0 is placed, so it
  // becomes the month's first digit.
  box->setSelection(3, 5);
  Type("0");
  EXPECT_EQ(box->Text(), "05/0_/__");
  EXPECT_EQ(box->Mark(), "");
}

TEST_F(MaskedDateBoxTest, ANonDateWarnsOnceThenEmptiesSilently) {
  // Leaving first writes the parts out, giving 01/00/00, and month 0 makes that no date. The mark
  // of 1 records that the warning was given; the next leaving finds it and empties the box.
  box->SetText(QStringLiteral("1_/0_/__"));
  {
    ScriptedDialogs dialogs;
    dialogs.Expect(platform::DialogKind::MessageBox, QStringLiteral("No ingresó una fecha válida"), vb::vbOK);
    EXPECT_EQ(box->CheckOnLeave(), MaskedDateBox::Leave::Warned);
  }
  EXPECT_EQ(box->Text(), "01/00/00");
  EXPECT_EQ(box->Mark(), "1");
  EXPECT_EQ(box->selectedText(), "01/00/00");
  EXPECT_EQ(box->CheckOnLeave(), MaskedDateBox::Leave::Emptied);  // no box
  EXPECT_TRUE(box->IsEmpty());
  EXPECT_EQ(box->Mark(), "");
  EXPECT_EQ(box->CheckOnLeave(), MaskedDateBox::Leave::Empty);
}

TEST_F(MaskedDateBoxTest, ADateClearsTheMark) {
  box->SetText(QStringLiteral("5_/3_/4_"));
  // The mark stands for a warning already given. A valid text removes it, so a later wrong one is
  // warned about again.
  box->SetMark(QStringLiteral("1"));
  EXPECT_EQ(box->CheckOnLeave(), MaskedDateBox::Leave::Valid);
  EXPECT_EQ(box->Text(), "05/03/04");
  EXPECT_EQ(box->Mark(), "");
  EXPECT_EQ(box->Date()->toQDate(), QDate(2004, 3, 5));
}

}  // namespace
