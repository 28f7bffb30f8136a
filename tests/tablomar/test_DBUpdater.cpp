/*
 * Drives a DBUpdater from outside: the path checks made by Update, the range checks of its
 * setters, its summary and elapsed time, and the round trip through WriteProperties and
 * ReadProperties. Errors arrive as vb::RuntimeError and are turned into values by Error_De or
 * ErrorOf, so that number and text can be compared. The language is shared by the whole process
 * and a new DBUpdater sets it back to Spanish, so the moment an updater is created decides which
 * texts follow. The tests of time replace the clock, and the one with a complete run also puts in
 * a MotorDePrueba as engine.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QTime>

#include "common/platform/vb_datetime.h"
#include "common/platform/vb_error.h"
#include "tablomar/DBUpdater.h"
#include "tablomar/MMensajes.h"
#include "tablomar_prueba.h"
#include "test_support.h"

namespace {

using testing_support::ErrorOf;
using testing_support::TempFolder;

// Gives the raised error back as a value. When `accion` raises nothing the result has number 0, so
// a comparison with the expected number fails by itself; exceptions of another type pass through.
vb::RuntimeError Error_De(const std::function<void()>& accion) {
  try {
    accion();
  } catch (const vb::RuntimeError& e) {
    return e;
  }
  return vb::RuntimeError(0, {});
}

// Two database files in a folder of their own: one to update, a reference.
class DBUpdaterConBases : public ::testing::Test {
 protected:
  void SetUp() override {
    tablomar_prueba::Crear_Base(base);
    tablomar_prueba::Crear_Base(ref);
  }
  // Has to stay ahead of `base` and `ref`: members are initialised in the order of their
  // declaration, and both paths are built from this folder.
  TempFolder carpeta;
  const QString base = carpeta.file(QStringLiteral("Base-cl.db"));
  const QString ref = carpeta.file(QStringLiteral("BDBlanco.db"));
};

TEST_F(DBUpdaterConBases, UpdateChecksItsPathsInOrder) {
  const QString falta = carpeta.file(QStringLiteral("no.db"));
  struct Caso {
    QString dbRef, dbToUpdate;
    int numero;
    QString descripcion;
  };
  // Each row can fail a later check too or passes the earlier ones, which pins the order. With
  // both paths empty the answer is 4567 and not 4568, and an existing folder given as DBRef still
  // counts as a file not found.
  const Caso casos[] = {
      {{}, {}, 4567, QStringLiteral("Archivo DBRef no especificado")},
      {{}, base, 4567, QStringLiteral("Archivo DBRef no especificado")},
      {ref, {}, 4568, QStringLiteral("Archivo DBToUpdate no especificado")},
      {falta, base, 4569, QStringLiteral("Archivo DBRef ") + falta + QStringLiteral(" no encontrado")},
      {ref, falta, 4570, QStringLiteral("Archivo DBToUpdate ") + falta + QStringLiteral(" no encontrado")},
      {carpeta.path(), base, 4569,
       QStringLiteral("Archivo DBRef ") + carpeta.path() + QStringLiteral(" no encontrado")},
      {base, base, 4571, QStringLiteral("El archivo DBRef y DBToUpdate deben ser diferentes")},
  };
  // Taken before the refused calls and compared after them, to show that none of them wrote to the
  // database.
  const QByteArray antes = tablomar_prueba::Bytes(base);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.descripcion.toStdString());
    DBUpdater control;
    control.setDBRef(c.dbRef);
    control.setDBToUpdate(c.dbToUpdate);
    const vb::RuntimeError e = Error_De([&] { control.Update(); });
    EXPECT_EQ(e.Number(), c.numero);
    EXPECT_EQ(e.Description(), c.descripcion);
    EXPECT_EQ(e.Source(), QStringLiteral("Tablomar.DBUpdater"));
    // A refused call must not leave the updater marked as running, since Update returns at once
    // while a run is on.
    EXPECT_FALSE(control.Running());
  }
  EXPECT_EQ(tablomar_prueba::Bytes(base), antes);
  EXPECT_FALSE(QFile::exists(carpeta.file(QStringLiteral("Base-cl.bak"))));
}

TEST(DBUpdater, OutOfRangeValuesRaise8734AndKeepTheValueAndTheLanguage) {
  DBUpdater control;
  // Starts from a value other than the default, dbuAutoDeletion, so that a refusal that reset the
  // property would be noticed.
  control.setRegisterDeletionForWrongValues(dbuPromptToUser);
  // The accepted range is 0 to 3: -1 lies just below it and 4 just above.
  for (long valor : {-1L, 4L, 100L}) {
    const vb::RuntimeError e = Error_De([&] { control.setRegisterDeletionForWrongValues(valor); });
    EXPECT_EQ(e.Number(), 8734) << valor;
    EXPECT_EQ(e.Description(), QStringLiteral("El valor es incorrecto"));
    EXPECT_EQ(control.RegisterDeletionForWrongValues(), dbuPromptToUser);
  }
  for (long valor : {2L, -1L}) {
    EXPECT_EQ(ErrorOf([&] { control.setLanguage(valor); }), 8734) << valor;
    EXPECT_EQ(control.Language(), dbuSpanish);
    // The property and the text table are separate state. Reading a text as well shows that the
    // refused value changed neither of them.
    EXPECT_EQ(MMensajes::Texto(23), QStringLiteral("El valor es incorrecto"));
  }
  control.setLanguage(dbuEnglish);
  // The refusal is worded in the language in force, here English, and not in the one asked for.
  EXPECT_EQ(Error_De([&] { control.setLanguage(2); }).Description(), QStringLiteral("Wrong value"));
  EXPECT_EQ(control.Language(), dbuEnglish);
}

TEST(DBUpdater, TheLanguageOfAnyUpdaterHoldsForEveryOneAndANewOneSpeaksSpanish) {
  // Both updaters exist before the language changes; creating one afterwards would bring Spanish
  // back, as `tercero` does below.
  DBUpdater primero, segundo;
  segundo.setLanguage(dbuEnglish);
  EXPECT_EQ(MMensajes::Texto(62), QStringLiteral("The files DBToUpdate and DBRef must be different"));
  EXPECT_EQ(primero.Language(), dbuSpanish);  // its own value stays
  primero.setDBRef(QStringLiteral("/x.db"));
  primero.setDBToUpdate(QStringLiteral("/x.db"));
  // The two paths are equal and also missing. The answer is the one for a missing DBRef, so
  // existence is checked before difference, and its wording follows the language set through
  // `segundo`.
  EXPECT_EQ(Error_De([&] { primero.Update(); }).Description(), QStringLiteral("File DBRef /x.db not found"));
  DBUpdater tercero;
  EXPECT_EQ(MMensajes::Texto(62), QStringLiteral("El archivo DBRef y DBToUpdate deben ser diferentes"));
}

TEST(DBUpdater, EveryTextHasBothLanguages) {
  // Runs from 1 to 84 without 67 and 68. Asking for 67 raises error 5, as checked after the loop,
  // so a number added here needs a text in both languages.
  const long usados[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                         22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42,
                         43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63,
                         64, 65, 66, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84};
  DBUpdater control;
  for (long id : usados) {
    control.setLanguage(dbuSpanish);
    const QString espanol = MMensajes::Texto(id);
    control.setLanguage(dbuEnglish);
    const QString ingles = MMensajes::Texto(id);
    EXPECT_FALSE(espanol.isEmpty()) << id;
    EXPECT_FALSE(ingles.isEmpty()) << id;
  }
  // The loop ends with English set, so this reads the English text. Its outer spaces belong to it,
  // because it is joined between a number and what comes next.
  EXPECT_EQ(MMensajes::Texto(43), QStringLiteral(" hours "));
  EXPECT_EQ(ErrorOf([] { MMensajes::Texto(67); }), 5);
  control.setLanguage(dbuSpanish);
  EXPECT_EQ(MMensajes::Texto(8), QStringLiteral("Verificando tablas anteriores... "));
  EXPECT_NE(MMensajes::Texto(64).toLower().indexOf(QStringLiteral("tablomar")), -1);
}

TEST(DBUpdater, TheSummaryBeforeAnyRunShowsZerosAndTheTimeSinceMidnight) {
  // Before a run there is no start time, so the elapsed time is counted from midnight: at 01:02:03
  // it gives 1 hour and 2 minutes, and the 3 seconds are dropped because hours are shown.
  testing_support::FixedClock reloj(vb::Date::FromParts(QDate(2024, 5, 2), QTime(1, 2, 3)));
  DBUpdater control;
  const QStringList lineas = control.Summary().split(QStringLiteral("\r\n"));
  // Twenty lines that each end in a line break split into 21 pieces. The size is asserted because
  // the indexes below would otherwise reach past the end.
  ASSERT_EQ(lineas.size(), 21);  // the last line break leaves an empty piece
  EXPECT_EQ(lineas[0], QStringLiteral("Relaciones eliminadas: 0"));
  EXPECT_EQ(lineas[9], QStringLiteral("Campos actualizados: 0"));
  EXPECT_EQ(lineas[17], QStringLiteral("cantidad de pasadas por tablas: 0"));
  EXPECT_EQ(lineas[19], QStringLiteral("Tiempo transcurrido: 1 horas , 2 minutos"));
  EXPECT_TRUE(lineas[20].isEmpty());

  testing_support::ScriptedDialogs dialogos;
  dialogos.Expect(platform::DialogKind::MessageBox, QStringLiteral("Índices agregados: 0\r\n"), vb::vbOK);
  control.ShowSummary();
  EXPECT_EQ(dialogos.Seen().at(0).flags, vb::vbOKOnly);
}

TEST_F(DBUpdaterConBases, TheElapsedTimeOfARunCountsFromItsStartToItsEndAcrossMidnight) {
  struct Caso {
    QTime inicio;
    int dias;
    QTime fin;
    const char* texto;
  };
  // Seconds appear only while the time is below an hour: 10:00:00 to 11:00:20 gives 1 hour and 0
  // minutes. The rows with `dias` 1 end on the next day, so 23:59:50 to 00:00:20 must give 30
  // seconds and not a negative time.
  const Caso casos[] = {
      {QTime(10, 0, 0), 0, QTime(11, 0, 20), "1 horas , 0 minutos"},
      {QTime(23, 59, 50), 1, QTime(0, 0, 20), "30 segundos"},
      {QTime(8, 0, 0), 0, QTime(8, 5, 30), "5 minutos, 30 segundos"},
      {QTime(22, 0, 0), 1, QTime(0, 10, 0), "2 horas , 10 minutos"},
  };
  vb::Date ahora;
  // The clock reads `ahora` by reference, so assigning to that variable moves the time seen by the
  // updater.
  const vb::Clock anterior = vb::SetClock([&] { return ahora; });
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    const QDate dia(2024, 3, 9);
    ahora = vb::Date::FromParts(dia, c.inicio);
    tablomar_prueba::MotorDePrueba motor([&](DBUpdater&, dao::Database&, dao::Database&) {
      // The engine runs between the start and the end of Update, so moving the clock here makes
      // the run last exactly as long as the row says.
      ahora = vb::Date::FromParts(dia.addDays(c.dias), c.fin);
      return true;
    });
    DBUpdater control;
    control.setDBRef(ref);
    control.setDBToUpdate(base);
    control.Update();
    EXPECT_EQ(control.ElapsedTime(), QString::fromUtf8(c.texto));
    EXPECT_EQ(control.EndTime(), ahora);
    ahora = vb::Date::FromParts(dia.addDays(5), QTime(3, 0, 0));  // later reads keep the run's end
    EXPECT_EQ(control.ElapsedTime(), QString::fromUtf8(c.texto));
  }
  // The replaced clock refers to a local variable of this test and must not outlive it.
  vb::SetClock(anterior);
}

TEST(DBUpdater, ThePropertyBagKeepsWhatDiffersFromTheDefaultsAndNoPassword) {
  DBUpdater control;
  // Language is stored when it is Spanish (0) and left out when it is English. The default of the
  // bag is thus not the value a new updater starts with.
  EXPECT_EQ(control.WriteProperties(), (QVariantMap{{QStringLiteral("Language"), 0LL}}));
  control.setDBRef(QStringLiteral("/d/BDBlanco.db"));
  control.setDBToUpdate(QStringLiteral("/d/Bases/Base-cl.db"));
  control.setDBRefPassword(QStringLiteral("secreta"));
  control.setDBToUpdatePassword(QStringLiteral("otra"));
  control.setSaveBackup(true);
  control.setRunHide(true);
  control.setRegisterDeletionForWrongValues(dbuPromptToUser);
  control.setLanguage(dbuEnglish);
  const QVariantMap bolsa = control.WriteProperties();
  // The whole map is compared, so a password, the English language or an unchanged AutoShowSummary
  // among the keys would make this fail.
  EXPECT_EQ(bolsa, (QVariantMap{{QStringLiteral("DBRef"), QStringLiteral("/d/BDBlanco.db")},
                                {QStringLiteral("DBToUpdate"), QStringLiteral("/d/Bases/Base-cl.db")},
                                {QStringLiteral("SaveBackup"), true},
                                {QStringLiteral("RunHide"), true},
                                {QStringLiteral("RegisterDeletionForWrongValues"), 3LL}}));

  DBUpdater cargado;
  cargado.ReadProperties(bolsa);
  EXPECT_EQ(cargado.DBRef(), QStringLiteral("/d/BDBlanco.db"));
  EXPECT_EQ(cargado.DBToUpdate(), QStringLiteral("/d/Bases/Base-cl.db"));
  EXPECT_TRUE(cargado.SaveBackup());
  EXPECT_TRUE(cargado.RunHide());
  EXPECT_FALSE(cargado.AutoShowSummary());
  EXPECT_EQ(cargado.RegisterDeletionForWrongValues(), dbuPromptToUser);
  EXPECT_EQ(cargado.Language(), dbuEnglish);  // no stored language: English
  EXPECT_TRUE(cargado.DBRefPassword().isEmpty());

  // A number outside the range and a text that is no number end in the same error, 8734, when they
  // come from a bag.
  for (const QVariantMap& mala : {QVariantMap{{QStringLiteral("Language"), 5}},
                                  QVariantMap{{QStringLiteral("RegisterDeletionForWrongValues"), -1}},
                                  QVariantMap{{QStringLiteral("Language"), QStringLiteral("x")}}}) {
    DBUpdater otro;
    EXPECT_EQ(ErrorOf([&] { otro.ReadProperties(mala); }), 8734);
  }
}

TEST(DBUpdater, EverySetterTellsThePropertyItChanged) {
  DBUpdater control;
  QStringList avisos;
  control.setPropertyChanged([&](const QString& nombre) { avisos << nombre; });
  control.setDBRef(QStringLiteral("a"));
  control.setAutoShowSummary(true);
  // Spanish is already the value here, yet the notice is expected: a setter tells of an accepted
  // assignment, not of a difference.
  control.setLanguage(dbuSpanish);
  // The refused value must add nothing to `avisos`, so the notice may go out only after the range
  // check.
  EXPECT_EQ(ErrorOf([&] { control.setRegisterDeletionForWrongValues(9); }), 8734);
  EXPECT_EQ(avisos, (QStringList{QStringLiteral("DBRef"), QStringLiteral("AutoShowSummary"),
                                 QStringLiteral("Language")}));
}

}  // namespace
