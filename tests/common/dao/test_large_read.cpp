// A large read of a database file (dao::LargeRead) made on the window
// thread: its rows read by a connection of their own on another thread
// while the windows answer, the same rows as a read made in place; inside a
// transaction, in place (what the transaction wrote shows).

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>

#include "common/dao/network_wait.h"
#include "dao_fixture.h"

using dao_test::DaoTest;
using dao_test::ErrorOf;

namespace {

// Stands in for the program's wait window while it lives; with `cancel`,
// each wait window shown presses its "Cancelar" at once (through the event
// loop, as the user would).
class WaitWindows {
 public:
  explicit WaitWindows(bool cancel = false)
      : previous_(dao::SetWaitWindowMaker([this, cancel](const QString&, std::function<void()> cancelar) {
          ++shown_;
          if (cancel) QTimer::singleShot(0, std::move(cancelar));
          return std::make_unique<Window>();
        })) {}
  ~WaitWindows() { dao::SetWaitWindowMaker(previous_); }
  int shown() const { return shown_; }

 private:
  struct Window final : dao::WaitWindow {
    void SetCaption(const QString&) override {}
  };
  dao::WaitWindowMaker previous_;
  int shown_ = 0;
};

constexpr int kRows = 300000;
const QString kSql = QStringLiteral("SELECT * FROM Animales WHERE N_Tambo = ? ORDER BY Nombre, RP, N_Animal");

class LargeReadTest : public DaoTest {
 protected:
  void SetUp() override {
    DaoTest::SetUp();
    // Names in an order of their own, which the statement sorts.
    db.Execute(QStringLiteral("INSERT INTO Animales (N_Tambo, RP, Nombre) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                              "SELECT i + 1 FROM n WHERE i < %1) SELECT 1, 'G' || i, 'N' || ((i * 7919) % 100003) "
                              "FROM n")
                   .arg(kRows));
  }

  // The rows of `rs` from its first: each one's N_Animal.
  static std::vector<qint64> Rows(dao::Recordset& rs) {
    std::vector<qint64> ids;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) ids.push_back(rs.Value(0).toLongLong());
    return ids;
  }
};

TEST_F(LargeReadTest, OnTheWindowThreadItReadsAsideTheRowsAReadInPlaceReads) {
  const WaitWindows windows;
  qint64 inPlace = 0;
  dao::Recordset control;
  {
    testing_support::WindowThreadWatch watch;
    control = db.OpenRecordset(kSql, dao::RecordsetType::Dynaset, {1});
    inPlace = watch.LongestGapMs();
  }
  qint64 aside = 0;
  dao::Recordset large;
  {
    testing_support::WindowThreadWatch watch;
    const dao::LargeRead many;
    large = db.OpenRecordset(kSql, dao::RecordsetType::Dynaset, {1});
    aside = watch.LongestGapMs();
  }
  EXPECT_LT(aside * 3, inPlace) << "in place " << inPlace << " ms";
  EXPECT_EQ(large.RecordCount(), kRows + 4);
  EXPECT_EQ(Rows(large), Rows(control));
  // The result set is as any other: it writes, and follows the writes.
  large.MoveFirst();
  large.Edit();
  large.SetValue(QStringLiteral("Nombre"), QStringLiteral("Primera"));
  large.Update();
  EXPECT_EQ(db.Scalar(QStringLiteral("SELECT count(*) FROM Animales WHERE Nombre = 'Primera'")).toInt(), 1);
  // Read again, aside too (a result set opened as large stays so).
  db.Execute(QStringLiteral("INSERT INTO Animales (N_Tambo, RP, Nombre) VALUES (1, 'Z1', 'A')"));
  {
    testing_support::WindowThreadWatch watch;
    large.Requery();
    aside = watch.LongestGapMs();
  }
  EXPECT_LT(aside * 3, inPlace);
  EXPECT_EQ(large.RecordCount(), kRows + 5);
  dao::Recordset again = db.OpenRecordset(kSql, dao::RecordsetType::Dynaset, {1});
  EXPECT_EQ(Rows(large), Rows(again));
}

// Inside a transaction the rows are read in place, with what it wrote; so
// are those of a program whose waits block (no wait window).
TEST_F(LargeReadTest, InsideATransactionOrWithoutAWaitWindowItReadsInPlace) {
  for (const bool window : {true, false}) {
    SCOPED_TRACE(window);
    std::optional<WaitWindows> windows;
    if (window) windows.emplace();
    db.BeginTrans();
    db.Execute(QStringLiteral("INSERT INTO Animales (N_Tambo, RP, Nombre) VALUES (1, 'T1', 'A')"));
    const dao::LargeRead many;
    dao::Recordset rs = db.OpenRecordset(kSql, dao::RecordsetType::Dynaset, {1});
    EXPECT_EQ(rs.RecordCount(), kRows + 5);
    db.Rollback();
    if (window) {
      EXPECT_EQ(windows->shown(), 0);
    }
  }
}

// "Cancelar" in the wait window ends the read as given up (3146), counted
// as the user's; the database goes on. (Work the user did not start shows
// the wait window as soon as the user presses a key: at once here.)
TEST_F(LargeReadTest, CancelInTheWaitWindowGivesTheReadUp) {
  const WaitWindows windows(true);
  const quint64 cancels = dao::UserCancels();
  QWidget window;
  QCoreApplication::postEvent(&window, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier));
  {
    const dao::UnaskedWork unasked;
    const dao::LargeRead many;
    EXPECT_EQ(ErrorOf([&] { db.OpenRecordset(kSql, dao::RecordsetType::Dynaset, {1}); }), 3146);
  }
  EXPECT_EQ(windows.shown(), 1);
  EXPECT_EQ(dao::UserCancels(), cancels + 1);
  EXPECT_EQ(db.OpenRecordset(kSql, dao::RecordsetType::Dynaset, {1}).RecordCount(), kRows + 4);
}

}  // namespace
