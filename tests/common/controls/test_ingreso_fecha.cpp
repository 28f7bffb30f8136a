// The three-box date field, driven by keys on an active window.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>

#include "common/controls/ingreso_fecha.h"
#include "own_controls_helpers.h"

using Corvanelo::Ingreso_Fecha;
using own_controls_test::Press;
using own_controls_test::Type;

namespace {

// A window with a box before the date field and one after it.
class DateFieldTest : public ::testing::Test {
 protected:
  // The three widgets are created in the order in which Tab must visit them, since Qt's default
  // tab order follows creation. The window is made active before the focus is set, because keys go
  // to the focus widget of the active window.
  void SetUp() override {
    auto* layout = new QVBoxLayout(&window);
    before = new QLineEdit(&window);
    field = new Ingreso_Fecha(&window);
    after = new QLineEdit(&window);
    after->setObjectName(QStringLiteral("after"));
    layout->addWidget(before);
    layout->addWidget(field);
    layout->addWidget(after);
    own_controls_test::ShowActive(window);
    before->setFocus();
  }

  // Enters the field from the box before it, as the Tab key does.
  void Enter() {
    // A failed ASSERT leaves only this helper; the calling test runs on.
    Press(Qt::Key_Tab);
    ASSERT_TRUE(field->isAncestorOf(QApplication::focusWidget()));
  }

  QWidget* Focus() const { return QApplication::focusWidget(); }

  QWidget window;
  QLineEdit* before = nullptr;
  Ingreso_Fecha* field = nullptr;
  QLineEdit* after = nullptr;
};

TEST_F(DateFieldTest, ShowsTheGuidesUntilEnteredAndKeepsItsSize) {
  EXPECT_EQ(field->txtDía()->text(), "dd");
  EXPECT_EQ(field->txtMes()->text(), "mm");
  EXPECT_EQ(field->txtAño()->text(), "aa");
  // The guides are real text in the boxes, yet Text() doesn't report them. Once the field is
  // entered they are gone and Text() gives the bare slashes.
  EXPECT_EQ(field->Text(), "");
  EXPECT_FALSE(field->Fecha_Válida());
  EXPECT_EQ(field->size(), field->sizeHint());

  QSignalSpy changes(field, &Ingreso_Fecha::Change);
  Enter();
  EXPECT_EQ(Focus(), field->txtDía());
  EXPECT_EQ(field->txtDía()->text(), "");
  EXPECT_EQ(field->txtMes()->text(), "");
  EXPECT_EQ(field->txtAño()->text(), "");
  EXPECT_EQ(changes.count(), 3);  // each box emptied is a change
  EXPECT_EQ(field->Text(), "//");

  // The field refuses a size from outside and goes back to its sizeHint().
  field->resize(400, 100);
  EXPECT_EQ(field->size(), field->sizeHint());
}

TEST_F(DateFieldTest, AFiveInTheEmptyDayBoxBecomes05AndMovesToTheMonth) {
  Enter();
  // No day of two digits starts with 5, so the box need not wait for a second key: it puts the
  // zero in front and passes the focus on.
  Type("5");
  EXPECT_EQ(field->txtDía()->text(), "05");
  EXPECT_EQ(Focus(), field->txtMes());
  EXPECT_EQ(field->Día(), 5);
}

// Keys typed into one box from empty: what the box holds after, how many
// refusals, and which box has the focus.
struct TypingCase {
  // Becomes part of the test's name, where gtest takes only letters, digits and underscores.
  const char* name;
  int box;  // 0 day, 1 month, 2 year
  const char* keys;
  const char* expected;
  int errors;
  int focusAfter;
};

class DateFieldTyping : public DateFieldTest, public ::testing::WithParamInterface<TypingCase> {};

TEST_P(DateFieldTyping, FiltersTheKeys) {
  const TypingCase& c = GetParam();
  Enter();
  QLineEdit* boxes[3] = {field->txtDía(), field->txtMes(), field->txtAño()};
  // Enter() comes first because it clears the guides from all three boxes; the focus can then go
  // straight to the box under test.
  boxes[c.box]->setFocus();
  QSignalSpy errors(field, &Ingreso_Fecha::ErrorIngreso);
  Type(QString::fromLatin1(c.keys));
  EXPECT_EQ(boxes[c.box]->text(), QString::fromLatin1(c.expected));
  EXPECT_EQ(errors.count(), c.errors);
  EXPECT_EQ(Focus(), boxes[c.focusAfter]);
}

// A second digit is judged together with the first: 35 is no day, so the 5 is refused and "3"
// stays, while 31 fits and moves on. A first digit that can't begin a longer value, such as day 9
// or month 2, gets its zero at once. 00 is refused as day and month. The year takes any two digits
// and, being the last box, keeps the focus.
INSTANTIATE_TEST_SUITE_P(
    Cases, DateFieldTyping,
    ::testing::Values(TypingCase{"Day3Then5", 0, "35", "3", 1, 0},
                      TypingCase{"Day3Then1", 0, "31", "31", 0, 1},
                      TypingCase{"Day0Then0", 0, "00", "0", 1, 0},
                      TypingCase{"Day9", 0, "9", "09", 0, 1},
                      TypingCase{"Month1Then3", 1, "13", "1", 1, 1},
                      TypingCase{"Month1Then2", 1, "12", "12", 0, 2},
                      TypingCase{"Month2", 1, "2", "02", 0, 2},
                      TypingCase{"Month0Then0", 1, "00", "0", 1, 1},
                      TypingCase{"YearAnyDigits", 2, "99", "99", 0, 2},
                      TypingCase{"LetterInDay", 0, "a", "", 1, 0},
                      TypingCase{"PointInYear", 2, "1.", "1", 1, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DateFieldTest, ARefusedCharacterRaisesNoKeyPressButARangeRefusalRaisesItWithZero) {
  Enter();
  QList<short> presses;
  QObject::connect(field, &Ingreso_Fecha::KeyPress, field, [&](short& k) { presses << k; });
  Type("x");
  EXPECT_TRUE(presses.isEmpty());
  Type("3");
  Type("9");
  // The 9 would make 39, so the handler gets 0 in its place; the "x" never reached it.
  EXPECT_EQ(presses, (QList<short>{'3', 0}));
}

TEST_F(DateFieldTest, TheWindowCancelsACharacterBySettingKeyAsciiToZero) {
  Enter();
  // The key is passed by reference and the handler runs during the signal, so the field sees the 0
  // before it would insert the character.
  QObject::connect(field, &Ingreso_Fecha::KeyPress, field, [](short& k) {
    if (k == '7') k = 0;
  });
  // 17 is a possible day, so only the handler can have stopped the 7.
  Type("17");
  EXPECT_EQ(field->txtDía()->text(), "1");
}

TEST_F(DateFieldTest, AnImpossibleDateIsNotValidAndGivesTheZeroDate) {
  Enter();
  // Six digits fill all three boxes, as each full one passes the focus on. Day 31 and month 2 are
  // each in range; only the whole date fails, and the parts stay readable.
  Type("310205");
  EXPECT_EQ(field->Día(), 31);
  EXPECT_EQ(field->Mes(), 2);
  EXPECT_EQ(field->Año(), 5);
  EXPECT_EQ(field->Text(), "31/02/05");
  EXPECT_FALSE(field->Fecha_Válida());
  EXPECT_TRUE(field->Fecha().IsZero());
}

TEST_F(DateFieldTest, ATypedDateIsValidWithTheYearWindow) {
  Enter();
  Type("280229");
  EXPECT_TRUE(field->Fecha_Válida());
  EXPECT_EQ(field->Fecha().toQDate(), QDate(2029, 2, 28));
  // The century turns between 29 and 30: 29 is read as 2029, 30 as 1930.
  field->setAño(30);
  EXPECT_EQ(field->Fecha().toQDate(), QDate(1930, 2, 28));
}

TEST_F(DateFieldTest, EnterFinishesInTheYearBoxAlwaysAndElsewhereOnlyWhenValid) {
  Enter();
  QSignalSpy finished(field, &Ingreso_Fecha::FocoTerminar);
  Type("3102");  // invalid date, focus now in the year box
  ASSERT_EQ(Focus(), field->txtAño());
  // Back in the month, Enter must not finish, since the date is not valid; in the year box it does
  // so all the same. The spy's count runs on through the test, hence 2 at the end.
  field->txtMes()->setFocus();
  Press(Qt::Key_Return);
  EXPECT_EQ(finished.count(), 0);
  field->txtAño()->setFocus();
  Press(Qt::Key_Return);
  EXPECT_EQ(finished.count(), 1);

  field->setFecha(vb::Date::FromQDate(QDate(2004, 3, 5)));
  field->txtDía()->setFocus();
  Press(Qt::Key_Return);
  EXPECT_EQ(finished.count(), 2);
}

TEST_F(DateFieldTest, ATabSentWhileFinishingLeavesTheField) {
  Enter();
  // The handler sends its Tab while the field is still dealing with Enter in the day box. An
  // ordinary Tab from there would go to the month; here it must leave the whole field.
  QObject::connect(field, &Ingreso_Fecha::FocoTerminar, field, [] {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  });
  field->setFecha(vb::Date::FromQDate(QDate(2004, 3, 5)));
  field->txtDía()->setFocus();
  Press(Qt::Key_Return);
  EXPECT_EQ(Focus(), after);
  // The boxes are tab stops again afterwards.
  EXPECT_TRUE(field->txtMes()->focusPolicy() & Qt::TabFocus);
}

TEST_F(DateFieldTest, WritingTheDateAndItsParts) {
  field->setFecha(vb::Date::FromQDate(QDate(2004, 3, 5)));
  EXPECT_EQ(field->txtDía()->text(), "05");
  EXPECT_EQ(field->txtMes()->text(), "03");
  EXPECT_EQ(field->txtAño()->text(), "04");
  EXPECT_EQ(field->Text(), "05/03/04");
  EXPECT_TRUE(field->Fecha_Válida());
  EXPECT_EQ(field->Fecha().toQDate(), QDate(2004, 3, 5));

  // Day 32, month 0 and year 100 are out of range and leave the old parts in place. Year 0 is
  // accepted and shown as "00".
  field->setDía(32);
  field->setMes(0);
  field->setAño(100);
  EXPECT_EQ(field->Text(), "05/03/04");
  field->setAño(0);
  EXPECT_EQ(field->txtAño()->text(), "00");
  field->setDía(7);
  EXPECT_EQ(field->txtDía()->text(), "07");
}

TEST_F(DateFieldTest, WritingTextTypesItIntoTheBoxes) {
  field->setText(QStringLiteral("5/3/2004"));
  EXPECT_EQ(field->Text(), "05/03/04");
  QSignalSpy errors(field, &Ingreso_Fecha::ErrorIngreso);
  field->setText(QStringLiteral("31/02/05"));
  EXPECT_EQ(field->Text(), "31/02/05");
  EXPECT_FALSE(field->Fecha_Válida());
  // The "x" is refused but still uses up the day's second place, so "02" goes to the month and the
  // day stays "3". It is the only error counted: 31/02/05 raised none, although it is no date.
  field->setText(QStringLiteral("3x0299"));
  EXPECT_EQ(field->Text(), "3/02/99");
  EXPECT_EQ(errors.count(), 1);
}

TEST_F(DateFieldTest, EnteringTheFieldGoesToTheFirstIncompleteBox) {
  Enter();
  Type("12");
  ASSERT_EQ(Focus(), field->txtMes());
  // setText on the box itself goes round the key filter and leaves a single digit, which typing a
  // 3 would not.
  field->txtMes()->setText(QStringLiteral("3"));
  before->setFocus();
  EXPECT_EQ(field->txtMes()->text(), "03");  // leaving a box writes two digits

  // Written while the focus is outside, so nothing pads it. The day is complete, so Tab stops at
  // the month, with the cursor behind the "3" and nothing selected, ready for a second digit.
  field->txtMes()->setText(QStringLiteral("3"));
  Press(Qt::Key_Tab);
  EXPECT_EQ(Focus(), field->txtMes());
  EXPECT_EQ(field->txtMes()->cursorPosition(), 1);
  EXPECT_FALSE(field->txtMes()->hasSelectedText());

  field->txtMes()->setText(QStringLiteral("03"));
  before->setFocus();
  Press(Qt::Key_Tab);
  EXPECT_EQ(Focus(), field->txtAño());
}

TEST_F(DateFieldTest, BackspaceAtTheStartOfTheYearTakesTheLastMonthDigit) {
  Enter();
  Type("0511");
  ASSERT_EQ(Focus(), field->txtAño());
  // The year box is still empty, so Backspace acts on the box before it: "11" becomes "1" and the
  // focus follows, behind the digit that is left.
  Press(Qt::Key_Backspace);
  EXPECT_EQ(field->txtMes()->text(), "1");
  EXPECT_EQ(Focus(), field->txtMes());
  EXPECT_EQ(field->txtMes()->cursorPosition(), 1);
}

TEST_F(DateFieldTest, ArrowsMoveBetweenTheBoxes) {
  Enter();
  Type("05");
  ASSERT_EQ(Focus(), field->txtMes());
  // The month is empty, so its cursor is at the start and Left crosses to the end of "05". From
  // that end, Right crosses back.
  Press(Qt::Key_Left);
  EXPECT_EQ(Focus(), field->txtDía());
  EXPECT_EQ(field->txtDía()->cursorPosition(), 2);
  Press(Qt::Key_Right);
  EXPECT_EQ(Focus(), field->txtMes());
  EXPECT_EQ(field->txtMes()->cursorPosition(), 0);
}

TEST_F(DateFieldTest, ShiftTabFromTheMonthReachesTheDay) {
  Enter();
  Type("05");
  ASSERT_EQ(Focus(), field->txtMes());
  // The month is the first incomplete box, where entering the field would lead; going backwards
  // must reach the day and not be sent there again.
  Press(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(Focus(), field->txtDía());
}

TEST_F(DateFieldTest, AClickOnASlashPassesTheFocusOn) {
  Enter();
  Type("0503");
  // The slashes are line edits too and are found by their object name; value(0) gives null if
  // there is none.
  QLineEdit* firstSlash = field->findChildren<QLineEdit*>(QStringLiteral("Barra")).value(0);
  ASSERT_NE(firstSlash, nullptr);
  QTest::mouseClick(firstSlash, Qt::LeftButton);
  // Typing left the focus in the year box, so the month can only have it through the click on the
  // slash before it.
  EXPECT_EQ(Focus(), field->txtMes());
}

}  // namespace
