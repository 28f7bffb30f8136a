// The cursor of result sets: moves, BOF/EOF, counts, bookmarks, Seek and Find.

#include "common/dao/criterion.h"
#include "engine_fixture.h"

using dao::RecordsetType;
using dao_test::DaoTest;
using dao_test::EngineTest;
using dao_test::ErrorOf;

namespace {

// The tests pick from these by what a kind can do. Those that write leave out Snapshot, which
// refuses changes; those that use Find leave out Table, which has Seek instead.
constexpr RecordsetType kKinds[] = {RecordsetType::Table, RecordsetType::Dynaset, RecordsetType::Snapshot};

// Used for trace messages only. Whatever is neither Table nor Dynaset is called a snapshot, so a
// kind added to the enumeration needs its own branch here.
QString KindName(RecordsetType t) {
  return t == RecordsetType::Table ? QStringLiteral("table")
                                   : t == RecordsetType::Dynaset ? QStringLiteral("dynaset") : QStringLiteral("snapshot");
}

// A Table result set is opened by name and takes no ORDER BY, so the tests count on its rows
// coming in N_Animal order while no index is set. With that, position p holds animal p + 1 in all
// three kinds, which the expected numbers below rely on.
dao::Recordset OpenAll(dao::Database& db, RecordsetType kind) {
  return kind == RecordsetType::Table ? db.OpenRecordset(QStringLiteral("Animales"), kind)
                                      : db.OpenRecordset(QStringLiteral("SELECT * FROM Animales ORDER BY N_Animal"), kind);
}

// Needs at least one row, because MoveFirst on an empty set is an error. Leaves the result set at
// EOF, which callers go on to test.
QList<int> Walk(dao::Recordset& rs) {
  QList<int> ids;
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) ids << rs.Value(QStringLiteral("N_Animal")).toInt();
  return ids;
}

}  // namespace

// With no rows both ends are true at once, and even MoveFirst and MoveLast raise an error, so code
// that walks a set that may be empty has to look at Eof or RecordCount first.
TEST_P(EngineTest, EmptyResultSetIsAtBothEndsAndRefusesMoves) {
  for (RecordsetType kind : kKinds) {
    SCOPED_TRACE(KindName(kind).toStdString());
    // IF NOT EXISTS because the loop comes here once for each kind over the same database. A Table
    // result set cannot be filtered, so it needs a table that is really empty; the other kinds ask
    // for tambo 9, which no animal has.
    db.Execute(QStringLiteral("CREATE TABLE IF NOT EXISTS Vacia (Id INTEGER PRIMARY KEY, Texto VARCHAR(10))"));
    dao::Recordset rs = kind == RecordsetType::Table
                            ? db.OpenRecordset(QStringLiteral("Vacia"), kind)
                            : db.OpenRecordset(QStringLiteral("SELECT * FROM Animales WHERE N_Tambo = ?"), kind, {9});
    EXPECT_TRUE(rs.Bof());
    EXPECT_TRUE(rs.Eof());
    EXPECT_EQ(rs.RecordCount(), 0);
    // Positions count from 0, so -1 is free to mean that there is no current row.
    EXPECT_EQ(rs.AbsolutePosition(), -1);
    EXPECT_EQ(ErrorOf([&] { rs.MoveNext(); }), vb::err::NoCurrentRecord);
    EXPECT_EQ(ErrorOf([&] { rs.MovePrevious(); }), vb::err::NoCurrentRecord);
    EXPECT_EQ(ErrorOf([&] { rs.MoveFirst(); }), vb::err::NoCurrentRecord);
    EXPECT_EQ(ErrorOf([&] { rs.MoveLast(); }), vb::err::NoCurrentRecord);
    EXPECT_EQ(ErrorOf([&] { rs.Value(0); }), vb::err::NoCurrentRecord);
    EXPECT_EQ(ErrorOf([&] { rs.GetBookmark(); }), vb::err::NoCurrentRecord);
  }
}

TEST_P(EngineTest, MovesReachBothEndsAndCountExactly) {
  for (RecordsetType kind : kKinds) {
    SCOPED_TRACE(KindName(kind).toStdString());
    dao::Recordset rs = OpenAll(db, kind);
    EXPECT_EQ(rs.RecordCount(), 8);  // exact without MoveLast
    EXPECT_FALSE(rs.Bof());
    EXPECT_EQ(rs.Value(0).toInt(), 1);  // the first row is current when opened
    EXPECT_EQ(Walk(rs), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_TRUE(rs.Eof());
    EXPECT_FALSE(rs.Bof());
    // Reaching EOF is not an error; trying to go further is, and so is reading a value there.
    EXPECT_EQ(ErrorOf([&] { rs.MoveNext(); }), vb::err::NoCurrentRecord);
    EXPECT_EQ(ErrorOf([&] { rs.Value(0); }), vb::err::NoCurrentRecord);
    rs.MovePrevious();  // from EOF to the last row
    EXPECT_EQ(rs.Value(0).toInt(), 8);
    // From animal 8 at position 7, three back is position 4, which is animal 5.
    rs.Move(-3);
    EXPECT_EQ(rs.Value(0).toInt(), 5);
    EXPECT_EQ(rs.AbsolutePosition(), 4);
    // Position 4 less 10 falls before the first row. A long move stops at BOF without an error,
    // and only the next move backward is refused.
    rs.Move(-10);
    EXPECT_TRUE(rs.Bof());
    EXPECT_EQ(ErrorOf([&] { rs.MovePrevious(); }), vb::err::NoCurrentRecord);
    rs.MoveNext();  // from BOF to the first row
    EXPECT_EQ(rs.Value(0).toInt(), 1);
    rs.SetAbsolutePosition(6);
    EXPECT_EQ(rs.Value(0).toInt(), 7);
    // From position 6, five on would be 11, past the last position 7, so the move ends at EOF,
    // just as a long move backward ends at BOF.
    rs.Move(5);
    EXPECT_TRUE(rs.Eof());
    rs.MoveLast();
    EXPECT_EQ(rs.Value(0).toInt(), 8);
    // Eight rows have positions 0 to 7. Unlike Move, setting a position out of range is an error
    // and not a way to reach EOF.
    EXPECT_EQ(ErrorOf([&] { rs.SetAbsolutePosition(8); }), vb::err::DbInvalidArgument);
  }
}

TEST_P(EngineTest, BookmarksReturnToTheirRow) {
  for (RecordsetType kind : kKinds) {
    SCOPED_TRACE(KindName(kind).toStdString());
    dao::Recordset rs = OpenAll(db, kind);
    // A newly opened set stands on its first row, so a move of 2 lands on position 2, animal 3.
    rs.Move(2);
    const dao::Bookmark third = rs.GetBookmark();
    rs.MoveLast();
    const dao::Bookmark last = rs.GetBookmark();
    rs.SetBookmark(third);
    EXPECT_EQ(rs.Value(QStringLiteral("N_Animal")).toInt(), 3);
    EXPECT_EQ(rs.AbsolutePosition(), 2);
    rs.MoveNext();  // moves go on from a bookmarked row
    EXPECT_EQ(rs.Value(QStringLiteral("N_Animal")).toInt(), 4);
    rs.SetBookmark(last);
    EXPECT_EQ(rs.Value(QStringLiteral("N_Animal")).toInt(), 8);
    // A bookmark that GetBookmark did not give is refused with an error of its own, not treated as
    // a row that is missing.
    EXPECT_EQ(ErrorOf([&] { rs.SetBookmark(dao::Bookmark("x")); }), vb::err::DbInvalidBookmark);
  }
}

// Update after AddNew leaves the cursor where it was, and Delete leaves it on the place of the
// deleted row. Both matter to loops that add or delete while they walk.
TEST_P(EngineTest, CountFollowsAddsAndDeletesAndTheDeletedRowStaysCurrentUntilAMove) {
  for (RecordsetType kind : {RecordsetType::Table, RecordsetType::Dynaset}) {
    SCOPED_TRACE(KindName(kind).toStdString());
    dao::Recordset rs = OpenAll(db, kind);
    const qint64 before = rs.RecordCount();
    // Stands on animal 2 before adding, so that the check after Update can tell a cursor that
    // stayed from one that went to the first row or to the new one.
    rs.Move(1);
    rs.AddNew();
    EXPECT_EQ(rs.GetEditMode(), dao::EditMode::AddNew);
    EXPECT_EQ(rs.Value(QStringLiteral("Activo")), QVariant(true));  // the field's default shows
    rs[QStringLiteral("N_Tambo")] = 1;
    // The number of the kind makes the RP differ between the two passes, and the leading 9 keeps
    // it apart from the RPs of the other animals, so the cleanup at the end of the pass can name
    // it by pattern.
    rs[QStringLiteral("RP")] = QStringLiteral("9%1").arg(int(kind));
    rs.Update();
    EXPECT_EQ(rs.RecordCount(), before + 1);
    EXPECT_EQ(rs.Value(QStringLiteral("N_Animal")).toInt(), 2);  // the current row stays
    // As Update does not move to the added row, the bookmark from LastModified is the way to reach
    // it.
    rs.SetBookmark(rs.LastModified());
    EXPECT_EQ(rs.Value(QStringLiteral("RP")).toString(), QStringLiteral("9%1").arg(int(kind)));
    // The count before the add was 8, and positions start at 0, so the ninth row is at position 8.
    EXPECT_EQ(rs.AbsolutePosition(), before);  // a new row comes last
    rs.MoveFirst();
    rs.Move(3);  // N_Animal 4
    rs.Delete();
    EXPECT_EQ(rs.RecordCount(), before);
    // The place of the deleted row is still a current position, neither BOF nor EOF. That is why
    // the calls below give RecordDeleted and not NoCurrentRecord.
    EXPECT_FALSE(rs.Eof());
    EXPECT_EQ(ErrorOf([&] { rs.Value(0); }), vb::err::RecordDeleted);
    EXPECT_EQ(ErrorOf([&] { rs.Edit(); }), vb::err::RecordDeleted);
    EXPECT_EQ(ErrorOf([&] { rs.Delete(); }), vb::err::RecordDeleted);
    // From the place of deleted animal 4 the next row is 5, and going back from 5 passes over that
    // place to 3: once left, a deleted row is not visited again.
    rs.MoveNext();
    EXPECT_EQ(rs.Value(0).toInt(), 5);
    rs.MovePrevious();
    EXPECT_EQ(rs.Value(0).toInt(), 3);
    // Deleting the last row leaves the set past its end on the next move.
    rs.MoveLast();
    // The last row is the one added above. The count went from 8 to 9 with the add, to 8 with the
    // first delete and to 7 with this one, hence before - 1.
    rs.Delete();
    rs.MoveNext();
    EXPECT_TRUE(rs.Eof());
    EXPECT_EQ(rs.RecordCount(), before - 1);
    // The second pass needs the same eight animals, as it again expects animal 4 at position 3.
    // The added row is normally gone by now; animal 4 has to be put back under its own number.
    db.Execute(QStringLiteral("DELETE FROM Animales WHERE RP LIKE '9%'"));
    db.Execute(QStringLiteral("INSERT INTO Animales (N_Animal, N_Tambo, RP) VALUES (4, 1, '103')"));
  }
}

// A snapshot refuses at the start of a change, not at Update, so no edit is ever left open on it.
// Updatable lets a caller ask beforehand.
TEST_P(EngineTest, SnapshotIsReadOnly) {
  dao::Recordset rs = OpenAll(db, RecordsetType::Snapshot);
  EXPECT_EQ(ErrorOf([&] { rs.AddNew(); }), vb::err::DbReadOnly);
  EXPECT_EQ(ErrorOf([&] { rs.Edit(); }), vb::err::DbReadOnly);
  EXPECT_EQ(ErrorOf([&] { rs.Delete(); }), vb::err::DbReadOnly);
  EXPECT_FALSE(rs.Updatable());
}

// Seek works on the index set at the moment and compares the key with its fields in order, here
// N_Tambo and then RP. An index that is not set or not known is an error, while a key that is not
// found only sets NoMatch.
TEST_P(EngineTest, SeekOnATwoFieldIndex) {
  dao::Recordset rs = db.OpenRecordset(QStringLiteral("Animales"), RecordsetType::Table);
  EXPECT_EQ(ErrorOf([&] { rs.Seek(QStringLiteral("="), {1, QStringLiteral("100")}); }), vb::err::DbNoCurrentIndex);
  EXPECT_EQ(ErrorOf([&] { rs.SetIndex(QStringLiteral("Nada")); }), vb::err::DbNotAnIndex);
  rs.SetIndex(QStringLiteral("Animales_Tambo_RP"));
  EXPECT_EQ(rs.Index().toLower(), QStringLiteral("animales_tambo_rp"));  // a server keeps names in lower case
  // The operators > and >= take the first row that fits in index order, < and <= the last: below
  // (2, 200) that is animal 5, with key (2, 100). A key with fewer values than the index has
  // fields compares the leading ones only. So = with {2} gives the first row of tambo 2, animal 5;
  // > with {1} passes over all of tambo 1 to animal 5; and <= with {1} gives the last row of tambo
  // 1, animal 4.
  struct Case {
    const char* op;
    QVariantList key;
    int expected;  // N_Animal, 0 for no match
  } cases[] = {
      {"=", {2, QStringLiteral("200")}, 6},  {"=", {2, QStringLiteral("199")}, 0}, {">=", {2, QStringLiteral("199")}, 6},
      {">", {2, QStringLiteral("200")}, 7},  {"<", {2, QStringLiteral("200")}, 5}, {"<=", {2, QStringLiteral("200")}, 6},
      {"<", {1, QStringLiteral("100")}, 0},  {">", {2, QStringLiteral("202")}, 0}, {"=", {2}, 5},
      {">", {1}, 5},                          {"<=", {1}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 %2").arg(QString::fromLatin1(c.op), c.key.last().toString()).toStdString());
    // Puts animal 1 under the cursor before each search. No case expects animal 1, so finding it
    // afterwards shows that a failed Seek left the current row alone.
    rs.MoveFirst();
    rs.Seek(QString::fromLatin1(c.op), c.key);
    EXPECT_EQ(rs.NoMatch(), c.expected == 0);
    EXPECT_EQ(rs.Value(QStringLiteral("N_Animal")).toInt(), c.expected == 0 ? 1 : c.expected);
  }
  // Moves go on in index order from a row found by Seek.
  rs.Seek(QStringLiteral("="), {1, QStringLiteral("103")});
  // The RP of tambo 1 ends at 103, so the next index entry is (2, 100): the walk goes on into the
  // following tambo.
  rs.MoveNext();
  EXPECT_EQ(rs.Value(QStringLiteral("RP")).toString(), QStringLiteral("100"));
  EXPECT_EQ(rs.Value(QStringLiteral("N_Tambo")).toInt(), 2);
  // The primary key is reached as an index under the name PrimaryKey, on both engines. Changing
  // the index changes what the key of Seek means: here one value, the N_Animal.
  rs.SetIndex(QStringLiteral("PrimaryKey"));
  rs.Seek(QStringLiteral("="), {7});
  EXPECT_EQ(rs.Value(QStringLiteral("RP")).toString(), QStringLiteral("201"));
  // The two ways of searching exclude each other: Find is refused on a Table result set, and Seek
  // on a Dynaset, below.
  EXPECT_EQ(ErrorOf([&] { rs.FindFirst(QStringLiteral("RP = ?"), {QStringLiteral("1")}); }),
            vb::err::DbOperationNotSupported);
  dao::Recordset dyn = OpenAll(db, RecordsetType::Dynaset);
  EXPECT_EQ(ErrorOf([&] { dyn.Seek(QStringLiteral("="), {1}); }), vb::err::DbOperationNotSupported);
}

TEST_P(EngineTest, TableResultSetShowsRowsAddedElsewhereInIndexOrder) {
  dao::Recordset rs = db.OpenRecordset(QStringLiteral("Animales"), RecordsetType::Table);
  rs.SetIndex(QStringLiteral("Animales_Tambo_RP"));
  // The row is written through the database after the result set was opened. It must raise the
  // count from 8 to 9 and, as the text 099 sorts before 100, come first in the index although it
  // was added last.
  db.Execute(QStringLiteral("INSERT INTO Animales (N_Tambo, RP) VALUES (1, '099')"));
  EXPECT_EQ(rs.RecordCount(), 9);
  rs.MoveFirst();
  EXPECT_EQ(rs.Value(QStringLiteral("RP")).toString(), QStringLiteral("099"));
}

TEST_P(EngineTest, FindWalksMatchesInBothDirections) {
  for (RecordsetType kind : {RecordsetType::Dynaset, RecordsetType::Snapshot}) {
    SCOPED_TRACE(KindName(kind).toStdString());
    dao::Recordset rs = OpenAll(db, kind);
    // The values fill the question marks from left to right. Only animals 6 and 7 are of tambo 2
    // and have a name that begins with n, as Like does not tell N from n.
    const QString crit = QStringLiteral("[N_Tambo] = ? And Nombre Like ?");
    const QVariantList values{2, QStringLiteral("n*")};
    rs.FindFirst(crit, values);
    ASSERT_FALSE(rs.NoMatch());
    EXPECT_EQ(rs.Value(0).toInt(), 6);  // Negra
    // FindNext starts after the current row and FindPrevious before it, so neither gives the
    // current row again even though it matches.
    rs.FindNext(crit, values);
    EXPECT_EQ(rs.Value(0).toInt(), 7);  // nena
    rs.FindNext(crit, values);
    EXPECT_TRUE(rs.NoMatch());
    EXPECT_EQ(rs.Value(0).toInt(), 7);  // no match leaves the current row
    // The failed FindNext left animal 7 current, so the search backward starts from there and
    // gives 6.
    rs.FindPrevious(crit, values);
    EXPECT_EQ(rs.Value(0).toInt(), 6);
    rs.FindLast(crit, values);
    EXPECT_EQ(rs.Value(0).toInt(), 7);
    rs.MoveLast();
    rs.MoveNext();  // EOF: FindPrevious starts from the last row
    rs.FindPrevious(crit, values);
    EXPECT_EQ(rs.Value(0).toInt(), 7);
    // Three mistakes with an error each: a quoted text inside the criterion, where texts have to
    // come as values; a field that the result set does not have; and fewer values than question
    // marks.
    EXPECT_EQ(ErrorOf([&] { rs.FindFirst(QStringLiteral("Nombre = 'x'")); }), vb::err::DbExpressionSyntax);
    EXPECT_EQ(ErrorOf([&] { rs.FindFirst(QStringLiteral("Color = ?"), {1}); }), vb::err::DbUnknownField);
    EXPECT_EQ(ErrorOf([&] { rs.FindFirst(QStringLiteral("RP = ? And N_Tambo = ?"), {1}); }),
              vb::err::DbTooFewParameters);
  }
}

// Each criterion finds the same rows in a dynaset and in a snapshot.
TEST_P(EngineTest, CriteriaFollowTheEngineRules) {
  // The expected animals are in N_Animal order, the order of OpenAll. Some cases fix precedence:
  // Not binds tighter than And, so "Not Nombre Is Null And N_Tambo = 1" gives 1, 2 and 3; taken as
  // Not over the whole, it would also give 5 to 8. Null meets no comparison, so animal 4, which
  // has no name, is missing from the <> case, and animal 8 is missing because OCA equals its name
  // without regard to case.
  struct Case {
    const char* criterion;
    QVariantList values;
    QList<int> expected;
  } cases[] = {
      {"Nombre Like ?", {QStringLiteral("*la*")}, {3, 5}},  // without regard to case
      {"Nombre Like ?", {QStringLiteral("N[!a]*")}, {2, 6, 7}},
      {"RP Like ?", {QStringLiteral("1#2")}, {3}},
      {"Nombre Is Null", {}, {4}},
      {"Not Nombre Is Null And N_Tambo = 1", {}, {1, 2, 3}},
      {"Nombre = ?", {QStringLiteral("álamo")}, {3}},            // accents count, case does not
      {"Nombre = ?", {QStringLiteral("alamo")}, {5}},
      {"Nombre <> ?", {QStringLiteral("OCA")}, {1, 2, 3, 5, 6, 7}},  // Null is neither equal nor different
      {"Nombre > ? And Nombre < ?", {QStringLiteral("n"), QStringLiteral("o")}, {1, 2, 6, 7}},  // ñ after n
      {"[Fecha_Nacimiento] < ?", {QVariant::fromValue(vb::Date::FromQDate(QDate(2018, 1, 1)))}, {6, 7}},
      {"Fecha_Nacimiento Between ? And ?", {QDate(2019, 1, 1), QDate(2020, 12, 31)}, {1, 2}},
      {"N_Animal In (?, ?, 8)", {2, 5}, {2, 5, 8}},
      {"N_Tambo = 2 Or (RP = ? And Not Activo = False)", {QStringLiteral("100")}, {1, 5, 6, 7, 8}},
      {"Activo = ?", {-1}, {1, 2, 3, 4, 5, 6, 7, 8}},  // True as -1 meets a yes/no field
      {"Animales.RP = ? And [Animales].[N_Tambo] = ?", {QStringLiteral("100"), 2}, {5}},
  };
  for (const Case& c : cases) {
    const QString crit = QString::fromUtf8(c.criterion);
    SCOPED_TRACE(crit.toStdString());
    for (RecordsetType kind : {RecordsetType::Dynaset, RecordsetType::Snapshot}) {
      SCOPED_TRACE(KindName(kind).toStdString());
      dao::Recordset rs = OpenAll(db, kind);
      QList<int> found;
      // The loop ends on NoMatch, not on Eof: a search that fails leaves the cursor on the last
      // match, so Eof would not become true.
      for (rs.FindFirst(crit, c.values); !rs.NoMatch(); rs.FindNext(crit, c.values)) found << rs.Value(0).toInt();
      EXPECT_EQ(found, c.expected);
    }
  }
}

TEST_P(EngineTest, FieldsByNameAndPositionWithTheirTypes) {
  // Gives animal 1 a time, a fraction and a false, so that each of these types is read back with a
  // value that is easy to tell from a default or a Null.
  db.Execute(QStringLiteral("UPDATE Animales SET Hora_Alta = '08:30:00', Peso = 412.5, Activo = 0 WHERE N_Animal = 1"));
  // (In the order asked for: a server gives the rows of a statement without
  // one in the order its plan reads them, the row changed above last.)
  dao::Recordset rs =
      db.OpenRecordset(QStringLiteral("SELECT * FROM Animales WHERE N_Animal IN (1, 4) ORDER BY N_Animal"));
  EXPECT_EQ(rs.FieldCount(), 8);
  // Names are looked up without regard to case or brackets, and field positions count from 0, so
  // RP, the third field, is 2.
  EXPECT_EQ(rs.FieldIndex(QStringLiteral("[rp]")), 2);
  EXPECT_EQ(rs.FieldAt(2).type, dao::DataType::Text);
  EXPECT_EQ(rs.FieldAt(2).size, 12);
  EXPECT_TRUE(rs.FieldAt(2).required);
  EXPECT_EQ(rs.Fields(QStringLiteral("N_Tambo")).Type(), dao::DataType::Integer);
  // Checks the type the value comes in, not only what it converts to: a toInt would also pass for
  // a number that came as text.
  EXPECT_EQ(rs.Value(QStringLiteral("N_Tambo")).metaType(), QMetaType::fromType<int>());
  EXPECT_EQ(rs.Value(QStringLiteral("Nombre")).toString(), QStringLiteral("Ñata"));
  const QVariant born = rs.Value(QStringLiteral("Fecha_Nacimiento"));
  ASSERT_EQ(born.metaType(), QMetaType::fromType<vb::Date>());
  EXPECT_EQ(born.value<vb::Date>().toQDate(), QDate(2019, 3, 15));
  EXPECT_EQ(rs.Value(QStringLiteral("Hora_Alta")).value<vb::Date>().toIsoTime(), QStringLiteral("08:30:00"));
  EXPECT_EQ(rs.Value(QStringLiteral("Activo")), QVariant(false));
  EXPECT_EQ(rs.Value(QStringLiteral("Peso")), QVariant(412.5));
  // A field not known by name gives ItemNotInCollection here, whereas the same mistake inside a
  // criterion gives DbUnknownField.
  EXPECT_EQ(ErrorOf([&] { rs.Value(QStringLiteral("Color")); }), vb::err::ItemNotInCollection);
  rs.MoveNext();
  // Animal 4 has neither name nor birth date. A missing text must come as Null and not as an empty
  // string, and the Field object has to agree.
  EXPECT_TRUE(vb::IsNull(rs.Value(QStringLiteral("Nombre"))));
  EXPECT_TRUE(rs.Fields(QStringLiteral("Fecha_Nacimiento")).IsNull());
  // Fields can be set only between Edit or AddNew and Update, and cancelling when nothing was
  // begun is the same error.
  EXPECT_EQ(ErrorOf([&] { rs.SetValue(QStringLiteral("Nombre"), QStringLiteral("x")); }),
            vb::err::DbUpdateWithoutEdit);
  EXPECT_EQ(ErrorOf([&] { rs.CancelUpdate(); }), vb::err::DbUpdateWithoutEdit);
}

// Runs on the file engine only, since it reads the file at its path with separate SQL to see the
// text really stored, and not what the result set would convert back.
TEST_F(DaoTest, WritesConvertValuesAsTheEngineDoes) {
  dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM Animales WHERE N_Animal = 4"));
  rs.Edit();
  // Each refused value raises its error at SetValue and leaves the edit open with the earlier
  // contents, so the assignments further down still go through with the one Update.
  EXPECT_EQ(ErrorOf([&] { rs.SetValue(QStringLiteral("N_Animal"), 40); }), vb::err::DbFieldNotUpdatable);
  // Thirteen characters for a field of 12: a text that is too long is refused, not cut.
  EXPECT_EQ(ErrorOf([&] { rs.SetValue(QStringLiteral("RP"), QStringLiteral("1234567890123")); }),
            vb::err::DbFieldTooSmall);
  // 40000 fits a C++ int but not the Integer type of N_Tambo, so the limit is that of the field
  // and not that of the value given.
  EXPECT_EQ(ErrorOf([&] { rs.SetValue(QStringLiteral("N_Tambo"), 40000); }), vb::err::DbNumericOverflow);
  EXPECT_EQ(ErrorOf([&] { rs.SetValue(QStringLiteral("Peso"), QStringLiteral("mucho")); }),
            vb::err::DbConversionError);
  rs[QStringLiteral("Nombre")] = 12.5;
  rs[QStringLiteral("Fecha_Nacimiento")] = QDateTime(QDate(2023, 4, 5), QTime(6, 7, 8));
  // Midnight has to be stored as the time 00:00:00. It is easily mistaken for an empty time or for
  // the zero date, which is written differently below.
  rs[QStringLiteral("Hora_Alta")] = QVariant::fromValue(vb::Date::FromQTime(QTime(0, 0)));
  rs[QStringLiteral("Activo")] = 0;
  rs[QStringLiteral("Peso")] = QStringLiteral("2.5");
  rs.Update();
  EXPECT_EQ(dao_test::Sqlite3(path, QStringLiteral("SELECT Nombre, Fecha_Nacimiento, Hora_Alta, Activo, Peso "
                                                   "FROM Animales WHERE N_Animal = 4")),
            QStringLiteral("12.5|2023-04-05 06:07:08|00:00:00|0|2.5"));
  // Null and the zero date must stay apart: the first is stored as NULL, the second as the day
  // 1899-12-30. The quote function makes the NULL visible, as it would otherwise print as nothing.
  rs.Edit();
  rs[QStringLiteral("Peso")] = vb::Null();
  rs[QStringLiteral("Fecha_Nacimiento")] = QVariant::fromValue(vb::Date::Zero());
  rs.Update();
  EXPECT_EQ(dao_test::Sqlite3(path, QStringLiteral("SELECT quote(Peso), Fecha_Nacimiento FROM Animales WHERE N_Animal = 4")),
            QStringLiteral("NULL|1899-12-30"));
  EXPECT_TRUE(rs.Value(QStringLiteral("Fecha_Nacimiento")).value<vb::Date>().IsZero());
}

// Many rows in an order that is not the order they were added: rows are read
// in blocks, found by row id, changed and deleted while walking.
TEST_P(EngineTest, LargeResultSetsWalkChangeAndDeleteEveryRow) {
  for (RecordsetType kind : {RecordsetType::Dynaset, RecordsetType::Table}) {
    SCOPED_TRACE(KindName(kind).toStdString());
    db.Execute(QStringLiteral("DELETE FROM Animales"));
    db.BeginTrans();
    // 7919 and 1000 have no common factor, so the remainders take each value from 0 to 999 once,
    // in a scattered order: 0, 919, 838 and so on. Padding to four digits makes the order of the
    // texts the order of the numbers.
    for (int i = 0; i < 1000; ++i)
      db.Execute(QStringLiteral("INSERT INTO Animales (N_Tambo, RP) VALUES (1, ?)"),
                 {QStringLiteral("R%1").arg((i * 7919) % 1000, 4, 10, QChar(u'0'))});
    db.CommitTrans();
    dao::Recordset rs = kind == RecordsetType::Table
                            ? db.OpenRecordset(QStringLiteral("Animales"), kind)
                            : db.OpenRecordset(QStringLiteral("SELECT * FROM Animales ORDER BY RP"), kind);
    // A Table result set has no ORDER BY, so the index gives it the order of RP. All rows are of
    // tambo 1, which leaves RP alone to decide.
    if (kind == RecordsetType::Table) rs.SetIndex(QStringLiteral("Animales_Tambo_RP"));
    ASSERT_EQ(rs.RecordCount(), 1000);
    QStringList forward, backward;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) forward << rs.Value(QStringLiteral("RP")).toString();
    for (rs.MoveLast(); !rs.Bof(); rs.MovePrevious()) backward.prepend(rs.Value(QStringLiteral("RP")).toString());
    // Kept for the end of the pass too, where the rows that remain are compared with every second
    // entry of it.
    QStringList sorted = forward;
    sorted.sort();
    EXPECT_EQ(forward, sorted);
    EXPECT_EQ(forward.size(), 1000);
    EXPECT_EQ(backward, forward);
    // Change every row while walking, as a field rebuild does (in one
    // transaction: a commit per row would wait for the disk each time).
    db.BeginTrans();
    // Only Nombre changes, which is neither in the ORDER BY nor in the index, so no row changes
    // place under the walk. Update has to leave the cursor on the edited row, showing its new
    // value, for MoveNext to reach every row once.
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
      rs.Edit();
      rs[QStringLiteral("Nombre")] = rs.Value(QStringLiteral("RP")).toString().toLower();
      rs.Update();
      EXPECT_EQ(rs.Value(QStringLiteral("Nombre")).toString(), rs.Value(QStringLiteral("RP")).toString().toLower());
    }
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT count(*) FROM Animales WHERE Nombre = lower(RP)")).toInt(), 1000);
    // Found by criterion or key in a keyset out of row-id order, and by bookmark.
    if (kind == RecordsetType::Dynaset) rs.FindFirst(QStringLiteral("RP = ?"), {QStringLiteral("r0500")});
    else rs.Seek(QStringLiteral("="), {1, QStringLiteral("R0500")});
    ASSERT_FALSE(rs.NoMatch());
    // R0000 is at position 0, so R0500 is at 500. The search for the dynaset is written in lower
    // case, which also checks that an equality in a criterion ignores case.
    EXPECT_EQ(rs.AbsolutePosition(), 500);
    const dao::Bookmark mark = rs.GetBookmark();
    rs.MoveFirst();
    rs.SetBookmark(mark);
    EXPECT_EQ(rs.Value(QStringLiteral("RP")).toString(), QStringLiteral("R0500"));
    // Delete every other row while walking.
    int n = 0;
    // A deleted row keeps its place until the move, so n goes up by one for each of the 1000
    // original rows. Those at 0, 2, 4 and so on are deleted, and R0001, R0003 up to R0999 are
    // left.
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
      if (n++ % 2 == 0) rs.Delete();
    EXPECT_EQ(rs.RecordCount(), 500);
    db.CommitTrans();
    // Counts in the table itself after the commit, so that the 500 are not just what the result
    // set believes.
    EXPECT_EQ(Count(), 500);
    QStringList left;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) left << rs.Value(QStringLiteral("RP")).toString();
    QStringList odd;
    for (int i = 1; i < 1000; i += 2) odd << sorted[i];
    EXPECT_EQ(left, odd);
  }
}

// A criterion nested deeper than the limit is refused as a criterion error
// (it would otherwise take as much stack as it has parentheses); within the
// limit, and along chains of And and Or of any length, it is evaluated.
TEST_P(EngineTest, CriteriaNestedTooDeeplyAreRefused) {
  dao::Recordset rs = OpenAll(db, RecordsetType::Dynaset);
  // Writes the opening part depth times, then one comparison, then the closing part as many times;
  // an empty closing part suits Not, which has nothing to close.
  auto nested = [](int depth, const QString& open, const QString& close) {
    return open.repeated(depth) + QStringLiteral("N_Animal = ?") + close.repeated(depth);
  };
  for (const auto& [open, close] : {std::pair{QStringLiteral("("), QStringLiteral(")")},
                                    std::pair{QStringLiteral("Not Not "), QString()}}) {
    SCOPED_TRACE(open.toStdString());
    EXPECT_EQ(ErrorOf([&] { rs.FindFirst(nested(20'000, open, close), {3}); }), vb::err::DbExpressionSyntax);
    // Ten times deeper and with no closing part. For the parentheses the text is also unbalanced,
    // yet the answer has to be the same syntax error and not an exhausted stack.
    EXPECT_EQ(ErrorOf([&] { rs.FindFirst(nested(200'000, open, QString()), {3}); }), vb::err::DbExpressionSyntax);
    // Each "Not Not " opens two levels, so half as many repetitions reach the limit. Nots in pairs
    // cancel out, so the criterion still means N_Animal = 3 and finds animal 3.
    const int within = open == u"(" ? dao::Criterion::kMaxNesting : dao::Criterion::kMaxNesting / 2;
    rs.FindFirst(nested(within, open, close), {3});
    ASSERT_FALSE(rs.NoMatch());
    EXPECT_EQ(rs.Value(0).toInt(), 3);
  }
  QStringList terms;
  QVariantList values;
  // The values run from 100 upward, which no animal has, except for the last, which is 6. Animal 6
  // is found only if the chain is evaluated to its very end.
  for (int i = 0; i < 20'000; ++i) {
    terms << QStringLiteral("N_Animal = ?");
    values << (i == 19'999 ? 6 : 100 + i);
  }
  rs.FindFirst(terms.join(QStringLiteral(" Or ")), values);
  EXPECT_EQ(rs.Value(0).toInt(), 6);
  // Here every one of the 20,001 terms has to hold, and they all do for tambo 2, whose first
  // animal is 5. The criterion has no question marks, so no values are given.
  rs.FindFirst(QStringLiteral("N_Tambo = 2") + QStringLiteral(" And N_Tambo = 2").repeated(20'000));
  EXPECT_EQ(rs.Value(0).toInt(), 5);
}

// Every test of EngineTest, in any file of this program, runs on both engines.
INSTANTIATE_TEST_SUITE_P(Motores, EngineTest, ::testing::Values(dao_test::Engine::File, dao_test::Engine::Server),
                         dao_test::EngineName);
