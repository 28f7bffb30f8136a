// Look-ups on list boxes, combo boxes and list views.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>

#include "common/platform/vb_date.h"
#include "common/platform/vb_error.h"
#include "common/util/listas.h"

namespace {

// The number goes in as the item's user data, which addItem stores under Qt::UserRole. The list
// box version uses the same role, so one look-up can serve both boxes.
void AddItem(QComboBox& combo, const char* text, long data) {
  combo.addItem(QString::fromUtf8(text), QVariant::fromValue(data));
}
void AddItem(QListWidget& list, const char* text, long data) {
  // Passing the list as parent both adds the item and hands it over to the list, which deletes it.
  auto* item = new QListWidgetItem(QString::fromUtf8(text), &list);
  item->setData(Qt::UserRole, QVariant::fromValue(data));
}

// The same look-ups over both kinds of box.
template <class Box>
class BoxLookupTest : public ::testing::Test {
 protected:
  // "Santa Fe" appears twice with different numbers, so the tests can tell the first equal text
  // (row 1) from the item that also has the right number (row 3).
  void SetUp() override {
    AddItem(box, "Córdoba", 5);
    AddItem(box, "Santa Fe", 21);
    AddItem(box, "Entre Ríos", 8);
    AddItem(box, "Santa Fe", 99);
  }
  // Both kinds of box count from 0 and give -1 when nothing is selected, so the tests can compare
  // the same values for either.
  int Selected() const {
    // The branch must be chosen at compile time: a combo box has no currentRow and a list box has
    // no currentIndex that returns an int.
    if constexpr (std::is_same_v<Box, QComboBox>)
      return box.currentIndex();
    else
      return box.currentRow();
  }
  void Select(int i) {
    if constexpr (std::is_same_v<Box, QComboBox>)
      box.setCurrentIndex(i);
    else
      box.setCurrentRow(i);
  }
  Box box;
};

using Boxes = ::testing::Types<QComboBox, QListWidget>;
// Each TYPED_TEST below runs once per box type. The members are reached through this-> because the
// base class depends on the type parameter.
TYPED_TEST_SUITE(BoxLookupTest, Boxes);

TYPED_TEST(BoxLookupTest, ExistsWithAndWithoutItsNumber) {
  EXPECT_TRUE(Funciones::Existe_En_Lista(QStringLiteral("Santa Fe"), &this->box));
  EXPECT_TRUE(Funciones::Existe_En_Lista(QStringLiteral("Santa Fe"), &this->box, 99));  // the second one
  // Text and number must belong to the same item. 5 is in the box, but it is the number of
  // "Córdoba".
  EXPECT_FALSE(Funciones::Existe_En_Lista(QStringLiteral("Santa Fe"), &this->box, 5));
  // The comparison is exact: a difference in case or, in the next check, in an accent is a miss.
  EXPECT_FALSE(Funciones::Existe_En_Lista(QStringLiteral("santa fe"), &this->box));
  EXPECT_FALSE(Funciones::Existe_En_Lista(QStringLiteral("Entre Rios"), &this->box));
}

// The two routines differ only on a miss: Seleccionar_Texto_Combo leaves the selection where it
// was, while Seleccionar_Item_Por_Texto clears it. Swapping one for the other would change what
// the user sees after a failed look-up.
TYPED_TEST(BoxLookupTest, SelectingByTextKeepsOrClearsTheSelectionOnAMiss) {
  EXPECT_TRUE(Funciones::Seleccionar_Texto_Combo(&this->box, QStringLiteral("Santa Fe")));
  EXPECT_EQ(this->Selected(), 1);  // the first equal item
  EXPECT_FALSE(Funciones::Seleccionar_Texto_Combo(&this->box, QStringLiteral("SANTA FE")));
  EXPECT_EQ(this->Selected(), 1);

  EXPECT_TRUE(Funciones::Seleccionar_Item_Por_Texto(&this->box, QString::fromUtf8("Entre Ríos")));
  EXPECT_EQ(this->Selected(), 2);
  EXPECT_FALSE(Funciones::Seleccionar_Item_Por_Texto(&this->box, QStringLiteral("Salta")));
  EXPECT_EQ(this->Selected(), -1);
}

TYPED_TEST(BoxLookupTest, SelectingByNumber) {
  EXPECT_TRUE(Funciones::Seleccionar_Item_Por_ItemData(&this->box, 99));
  EXPECT_EQ(this->Selected(), 3);
  EXPECT_TRUE(Funciones::Seleccionar_Item_Por_ItemData(&this->box, 5));
  EXPECT_EQ(this->Selected(), 0);
  EXPECT_FALSE(Funciones::Seleccionar_Item_Por_ItemData(&this->box, 7));
  EXPECT_EQ(this->Selected(), -1);

  // An empty box is an ordinary miss and not an error.
  this->box.clear();
  EXPECT_FALSE(Funciones::Seleccionar_Item_Por_ItemData(&this->box, 5));
  EXPECT_EQ(this->Selected(), -1);
}

TEST(SelectionRoutines, AnotherControlRaises4789AndIsLeftAlone) {
  QLineEdit text;
  text.setText(QStringLiteral("Santa Fe"));
  // Wrapping both calls in std::function lets one loop check that they raise the same number and
  // the same description.
  for (const auto& call :
       {std::function<void()>([&] { Funciones::Seleccionar_Item_Por_ItemData(&text, 5); }),
        std::function<void()>([&] { Funciones::Seleccionar_Item_Por_Texto(&text, QStringLiteral("x")); })}) {
    try {
      call();
      // Reached only if the call returns normally, which would otherwise let the test pass without
      // any error raised.
      ADD_FAILURE() << "no error raised";
    } catch (const vb::RuntimeError& e) {
      EXPECT_EQ(e.Number(), 4789);
      EXPECT_EQ(e.Description(), "El objeto debe ser ComboBox o ListBox");
    }
  }
  EXPECT_EQ(text.text(), "Santa Fe");
  // The plain question does not raise: for another kind of control the answer is just false.
  EXPECT_FALSE(Funciones::Existe_En_Lista(QStringLiteral("Santa Fe"), &text));
}

// In a multi-selection list the current row says nothing about what is selected, so the answer has
// to follow the items' own selected state, including after the last one is deselected.
TEST(HaySeleccionEnLista, MultiSelectList) {
  QListWidget list;
  list.setSelectionMode(QAbstractItemView::MultiSelection);
  for (const char* text : {"a", "b", "c"}) list.addItem(QString::fromLatin1(text));
  EXPECT_FALSE(Funciones::Hay_Seleccion_En_Lista(&list));
  list.item(2)->setSelected(true);
  EXPECT_TRUE(Funciones::Hay_Seleccion_En_Lista(&list));
  list.item(2)->setSelected(false);
  EXPECT_FALSE(Funciones::Hay_Seleccion_En_Lista(&list));
}

class ListViewSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    view.setColumnCount(3);
    Add({"12", "Vaca", "Lote 1"});
    Add({"A12", "Vaquillona", "Lote 2"});
    Add({"B5", "Ternera", "Lote 3"});
    // The blanks around "1A" show that the texts of the rows are trimmed for the comparison, while
    // Find returns the text as it stands.
    Add({" 1A ", "Toro", "Sin lote"});
  }
  void Add(const QStringList& texts) { new QTreeWidgetItem(&view, texts); }
  // The text of the row found, or "-" for none.
  QString Find(const QString& text, const QVariant& start = {}, bool wrap = false, bool prefixOnly = false) {
    // The search returns the row itself, or null when there is none. An invalid QVariant as start,
    // the default here, means from the first row.
    QTreeWidgetItem* found = Funciones::Buscar_En_ListView(&view, text, start, wrap, prefixOnly);
    return found ? found->text(0) : QStringLiteral("-");
  }
  QTreeWidget view;
};

// The text searched for is a pattern in which "?" is one character, "#" a digit and "[ab]" a set.
// It may match in any column, at the start of a text or, unless prefixOnly is set, anywhere inside
// it.
TEST_F(ListViewSearchTest, PrefixAndContainedTexts) {
  EXPECT_EQ(Find(QStringLiteral("a1")), "A12");
  EXPECT_EQ(Find(QStringLiteral("  A1 ")), "A12");  // trimmed, case ignored
  EXPECT_EQ(Find(QStringLiteral("2")), "12");       // contains
  EXPECT_EQ(Find(QStringLiteral("2"), {}, false, true), "-");
  EXPECT_EQ(Find(QStringLiteral("1?"), {}, false, true), "12");
  EXPECT_EQ(Find(QStringLiteral("1?"), 2, false, true), " 1A ");  // the trimmed text "1a"
  EXPECT_EQ(Find(QStringLiteral("tern")), "B5");                  // a sub-item's text
  EXPECT_EQ(Find(QStringLiteral("lote 3"), {}, false, true), "B5");
  EXPECT_EQ(Find(QStringLiteral("#")), "12");  // any digit
  EXPECT_EQ(Find(QStringLiteral("[ab]1")), "A12");
  EXPECT_EQ(Find(QStringLiteral("zz")), "-");
  // An empty text finds nothing, although as a pattern it would fit every row.
  EXPECT_EQ(Find(QString()), "-");
  // Not a valid pattern: compared literally.
  EXPECT_EQ(Find(QStringLiteral("[a")), "-");
  Add({"x[a", "", ""});
  EXPECT_EQ(Find(QStringLiteral("[a")), "x[a");
  // "[a" is inside "x[a" but not at its start, so the prefix-only search misses it.
  EXPECT_EQ(Find(QStringLiteral("[a"), {}, false, true), "-");
}

TEST_F(ListViewSearchTest, StartsAndWrapping) {
  // Numeric starts count rows from 1. Row 2 wins because "A12" contains "1", although row 4 begins
  // with it: an earlier row goes before a better match.
  EXPECT_EQ(Find(QStringLiteral("1"), 2), "A12");
  EXPECT_EQ(Find(QStringLiteral("1"), 0), "12");     // below 1 counts as 1
  EXPECT_EQ(Find(QStringLiteral("1"), 2.0), "A12");  // any number
  EXPECT_EQ(Find(QStringLiteral("12"), 1e12, true), "12");
  // topLevelItem counts from 0, so this is row 2, "A12". The search starts at the row below it and
  // reaches row 4.
  EXPECT_EQ(Find(QStringLiteral("1"), QVariant::fromValue(view.topLevelItem(1))), " 1A ");  // after that row
  EXPECT_EQ(Find(QStringLiteral("vaca"), 2), "-");
  // "vaca" is only in row 1. Starting at row 2, it is found when the search goes on from the top
  // and missed when it stops at the end.
  EXPECT_EQ(Find(QStringLiteral("vaca"), 2, true), "12");
  EXPECT_EQ(Find(QStringLiteral("vaca"), QStringLiteral("3"), false),
            "12");  // another value: from the first row
  // From the row after the last one.
  EXPECT_EQ(Find(QStringLiteral("12"), 5, true), "12");
  EXPECT_EQ(Find(QStringLiteral("12"), 5, false), "-");
  // Starting from the last row's item is the same as starting at row 5: only a wrapping search has
  // rows to look at.
  EXPECT_EQ(Find(QStringLiteral("12"), QVariant::fromValue(view.topLevelItem(3)), true), "12");

  // Wrapping over an empty list must end with no result instead of going round forever.
  view.clear();
  EXPECT_EQ(Find(QStringLiteral("12"), 2, true), "-");
}

// The type decides, not the content: the text "12" is not numeric, while dates are. A Boolean does
// not count as a number either.
TEST(EsValorNumerico, NumbersAndDates) {
  for (const QVariant& v :
       {QVariant(12), QVariant(12.5), QVariant(qint16(3)), QVariant(qint64(1) << 40), QVariant(1.5f),
        QVariant::fromValue(uchar(7)), QVariant::fromValue(vb::Date(37000.0)), QVariant(QDate(2003, 5, 15))})
    EXPECT_TRUE(Funciones::Es_Valor_Numerico(v)) << v.typeName();
  // An empty QVariant has no type name, and a null pointer must not be written to the stream,
  // hence the fallback text.
  for (const QVariant& v : {QVariant(QStringLiteral("12")), QVariant(), QVariant::fromValue(nullptr),
                            QVariant(true), QVariant::fromValue(static_cast<QObject*>(nullptr))})
    EXPECT_FALSE(Funciones::Es_Valor_Numerico(v)) << (v.typeName() ? v.typeName() : "Empty");
}

}  // namespace
