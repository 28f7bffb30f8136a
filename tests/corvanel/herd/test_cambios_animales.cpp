// The animal list's deletes and change of RP on a real working database:
// what goes with the animal, the calf fields, the origin, the log row and
// the refusals, read back with the sqlite3 program where it matters.

#include <gtest/gtest.h>

#include <QProcess>

#include "common/platform/settings_store.h"
#include "corvanel/base/operaciones.h"
#include "corvanel/datafolder/contadores_backup.h"
#include "corvanel/herd/cambios_animales.h"
#include "rebano_prueba.h"

using platform::DialogKind;
using testing_support::ScriptedDialogs;

namespace {

// Fixture for the animal changes: adds the open operations log and a backup counter at zero to the
// herd fixture, with readers for what a change leaves behind. The tests script the dialogs, call
// cambios_animales and then query the database, so they see the stored rows and not a cached copy.
class CambiosAnimales : public prueba_rebano::Rebano {
 protected:
  void SetUp() override {
    Rebano::SetUp();
    CL_Rutinas::Abrir_Operaciones();
    // The counter lives in the settings, outside the database, so it is set to 0 here; the tests
    // compare it with exact values.
    vb::SaveSetting(Aviso_Backup::kSeccion, Aviso_Backup::kAnimales, QStringLiteral("0"));
  }
  void TearDown() override {
    // Releases the global recordset before the base fixture takes down what it was opened on.
    Rs_Operaciones = dao::Recordset();
    Rebano::TearDown();
  }
  static int Contar(const QString& sql, const QVariantList& valores = {}) {
    return Base_Datos.Scalar(sql, valores).toInt();
  }
  // Counts the log rows of operation 37 for this RP, the row a plain delete writes and a delete
  // with history does not.
  static int Bajas_Registradas(const QString& rp) {
    return Contar(QStringLiteral("SELECT COUNT(*) FROM Operaciones WHERE Cod_Operacion = 37 AND RP = ?"), {rp});
  }
  static QString Texto(const QString& sql, const QVariantList& valores = {}) {
    return Base_Datos.Scalar(sql, valores).toString();
  }
  static QString Contador_Animales() {
    return vb::GetSetting(Aviso_Backup::kSeccion, Aviso_Backup::kAnimales, QStringLiteral("0"));
  }
  // A dam "M1" whose calving registered "C1" as first and "C2" as second calf.
  static qint32 Madre_Con_Mellizas() {
    Animal(QStringLiteral("M1"));
    // The values follow the field order of Ev: code 0, first code 5, then zeros, a new lactation,
    // and the two calves last.
    const qint32 parto = Agregar({QStringLiteral("M1"), prueba_rebano::Hace(30), 0, 5, 0, 0, 0, 0, true, 0,
                                  QStringLiteral("C1"), QStringLiteral("C2")});
    for (const char* rp : {"C1", "C2"}) {
      // The calving's number is stored as the calf's registering event. This link leads a delete
      // back to the calving whose calf field must change, so the event has to be stored before the
      // calves.
      Animal(QString::fromLatin1(rp), prueba_rebano::Valor(prueba_rebano::Hace(30)), vb::Null(), parto);
      Ejecutar(QStringLiteral("UPDATE Animales SET AltaPorNacimiento = 1, RP_Madre = 'M1' WHERE RP = ?"),
               {QString::fromLatin1(rp)});
    }
    return parto;
  }
};

TEST_F(CambiosAnimales, DeletingSecondCalfMarksOnlyThatCalfPendingAndLogsIt) {
  const qint32 parto = Madre_Con_Mellizas();
  ScriptedDialogs dialogos;
  dialogos.Expect(DialogKind::MessageBox, QStringLiteral("¿Confirma que quiere eliminar el animal C2?"), vb::vbYes);
  EXPECT_TRUE(cambios_animales::Eliminar_Animal(QStringLiteral("C2")));
  EXPECT_EQ(Texto(QStringLiteral("SELECT RP_Cria FROM Eventos WHERE N_Evento = ?"), {parto}), "C1");
  EXPECT_EQ(Texto(QStringLiteral("SELECT RP_Cria_2 FROM Eventos WHERE N_Evento = ?"), {parto}), "??");
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Animales WHERE RP = 'C2'")), 0);
  EXPECT_EQ(Bajas_Registradas(QStringLiteral("C2")), 1);
  EXPECT_EQ(Contador_Animales(), "1");
  // Zero remaining proves that the question was really asked, not just that the delete succeeded.
  EXPECT_EQ(dialogos.Remaining(), 0);
}

TEST_F(CambiosAnimales, AnsweringNoChangesNothing) {
  Animal(QStringLiteral("A1"));
  ScriptedDialogs dialogos;
  // One "no" for each of the three calls below; a refusal at the first question has to end the
  // call without asking anything else.
  dialogos.Answer(vb::vbNo).Answer(vb::vbNo).Answer(vb::vbNo);
  QString nuevo;
  EXPECT_FALSE(cambios_animales::Eliminar_Animal(QStringLiteral("A1")));
  EXPECT_FALSE(cambios_animales::Eliminar_Animal_Con_Historia(QStringLiteral("A1")));
  EXPECT_FALSE(cambios_animales::Cambiar_RP(QStringLiteral("A1"), nuevo));
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Animales")), 1);
  EXPECT_EQ(Bajas_Registradas(QStringLiteral("A1")), 0);
  EXPECT_EQ(Contador_Animales(), "0");
}

TEST_F(CambiosAnimales, MissingRegisteringCalvingIsToldAndTheDeleteGoesOn) {
  // No event has number 4711, so the link to the calving leads nowhere. The user is told, yet the
  // animal still goes.
  Animal(QStringLiteral("C9"), prueba_rebano::Valor(prueba_rebano::Hace(10)), vb::Null(), 4711);
  Ejecutar(QStringLiteral("UPDATE Animales SET AltaPorNacimiento = 1 WHERE RP = 'C9'"));
  ScriptedDialogs dialogos;
  dialogos.Answer(vb::vbYes).Expect(DialogKind::MessageBox, QStringLiteral("No se encuentra el evento de alta"), vb::vbOK);
  EXPECT_TRUE(cambios_animales::Eliminar_Animal(QStringLiteral("C9")));
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Animales")), 0);
}

TEST_F(CambiosAnimales, AFailedDeleteLeavesNoLogRowAndNoCount) {
  Animal(QStringLiteral("A1"));
  // Someone else deleted the animal in the meantime.
  Ejecutar(QStringLiteral("DELETE FROM Animales WHERE RP = 'A1'"));
  // Borrar_Animal works below the questions, so no dialog is scripted. 3167 is the DAO error for a
  // deleted record; the log row and the count must not be left behind when it is raised.
  EXPECT_EQ(testing_support::ErrorOf([] { cambios_animales::Borrar_Animal(QStringLiteral("A1"), true); }), 3167);
  EXPECT_EQ(Bajas_Registradas(QStringLiteral("A1")), 0);
  EXPECT_EQ(Contador_Animales(), "0");
}

// An origin is deleted with its last animal only: A1 was alone in origin 5, while A3 still uses
// origin 6 after A2 has gone.
TEST_F(CambiosAnimales, LastAnimalOfAnOriginTakesTheOriginAlong) {
  Ejecutar(QStringLiteral("INSERT INTO Origenes_Animales (Cod_Origen, N_Entidad, N_Productor, Descripcion) "
                          "VALUES (5, 1, 1, 'Feria'), (6, 1, 1, 'Remate')"));
  Animal(QStringLiteral("A1"), prueba_conjuntos::Dia(2020, 1, 1), 5);
  Animal(QStringLiteral("A2"), prueba_conjuntos::Dia(2020, 1, 1), 6);
  Animal(QStringLiteral("A3"), prueba_conjuntos::Dia(2020, 1, 1), 6);
  cambios_animales::Borrar_Animal(QStringLiteral("A1"), true);
  cambios_animales::Borrar_Animal(QStringLiteral("A2"), true);
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Origenes_Animales WHERE Cod_Origen = 5")), 0);
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Origenes_Animales WHERE Cod_Origen = 6")), 1);
}

TEST_F(CambiosAnimales, DeleteWithHistoryTakesEventsAndProductionAndMarksTheCalf) {
  const qint32 parto = Madre_Con_Mellizas();
  // An event of the calf's own, which must disappear, unlike the dam's calving that merely names
  // the calf.
  Agregar({QStringLiteral("C1"), prueba_rebano::Hace(5), 11});
  Ejecutar(QStringLiteral("INSERT INTO Produccion_Inicio (N_Entidad, N_Productor, N_Tambo, RP, N_Lactancia, Leche) "
                          "VALUES (1, 1, 1, 'C1', 1, 3000)"));
  ScriptedDialogs dialogos;
  dialogos.Expect(DialogKind::MessageBox, QStringLiteral(" y sus eventos y producción cargada?"), vb::vbYes)
      .Expect(DialogKind::MessageBox, QStringLiteral("Se ha eliminado C1, sus eventos y producción"), vb::vbOK);
  EXPECT_TRUE(cambios_animales::Eliminar_Animal_Con_Historia(QStringLiteral("C1")));
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Eventos WHERE RP = 'C1'")), 0);
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Produccion_Inicio")), 0);
  EXPECT_EQ(Texto(QStringLiteral("SELECT RP_Cria FROM Eventos WHERE N_Evento = ?"), {parto}), "??");
  EXPECT_EQ(Texto(QStringLiteral("SELECT RP_Cria_2 FROM Eventos WHERE N_Evento = ?"), {parto}), "C2");
  // The dam RP of the other calf is no calf reference and stays.
  EXPECT_EQ(Texto(QStringLiteral("SELECT RP_Madre FROM Animales WHERE RP = 'C2'")), "M1");
  // Unlike the plain delete, this one writes no log row, but it still counts once for the backup
  // notice.
  EXPECT_EQ(Bajas_Registradas(QStringLiteral("C1")), 0);
  EXPECT_EQ(Contador_Animales(), "1");
}

// What the sqlite3 program reads from the working database.
QString Sqlite3(const QString& sql) {
  QProcess p;
  // A separate process reads the file, so the result does not depend on the program's own database
  // layer. Read-only mode keeps the check from altering the data. If the program can't be started
  // the result is empty, and the comparisons fail.
  p.start(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), Ruta_Base_Datos, sql});
  p.waitForFinished();
  return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// A change of RP must reach the places that name the animal: its own row, events and initial
// production, the calf field of calvings, and the dam field of its offspring. X5 is set up to name
// C1 in the last two ways, besides the calving of M1.
TEST_F(CambiosAnimales, NewRpInSmallLettersIsStoredInCapitalsAndHistoryFollows) {
  const qint32 parto = Madre_Con_Mellizas();
  Agregar({QStringLiteral("C1"), prueba_rebano::Hace(5), 11});
  Ejecutar(QStringLiteral("INSERT INTO Produccion_Inicio (N_Entidad, N_Productor, N_Tambo, RP, N_Lactancia, Leche) "
                          "VALUES (1, 1, 1, 'C1', 1, 3000)"));
  Animal(QStringLiteral("X5"));
  Agregar({QStringLiteral("X5"), prueba_rebano::Hace(3), 0, 2, 0, 0, 0, 0, true, 0, QStringLiteral("C1")});
  Ejecutar(QStringLiteral("UPDATE Animales SET RP_Madre = 'C1' WHERE RP = 'X5'"));
  ScriptedDialogs dialogos;
  // The answer is typed as "a12", while the closing message and the returned RP already show
  // "A12".
  dialogos.Expect(DialogKind::MessageBox, QStringLiteral("¿Desea cambiar el RP del animal C1?"), vb::vbYes)
      .Expect(DialogKind::InputBox, QStringLiteral("Ingrese el nuevo RP"), vb::vbOK, QStringLiteral("a12"))
      .Expect(DialogKind::MessageBox, QStringLiteral("Se ha cambiado el RP C1 por A12"), vb::vbOK);
  QString nuevo;
  EXPECT_TRUE(cambios_animales::Cambiar_RP(QStringLiteral("C1"), nuevo));
  EXPECT_EQ(nuevo, "A12");
  // The checks above hold on a server too; those below need a database file, so they are skipped
  // there.
  if (testing_support::En_Servidor()) GTEST_SKIP() << "el programa sqlite3 lee un archivo";
  // Closed first so that the other program reads the finished file.
  Base_Datos.Close();
  // LIKE ignores the case of ASCII letters in SQLite, so the row is found either way and the
  // comparison shows how it was stored. The = in the next query does distinguish case.
  EXPECT_EQ(Sqlite3(QStringLiteral("SELECT RP FROM Animales WHERE RP LIKE 'a12'")), "A12");
  EXPECT_EQ(Sqlite3(QStringLiteral("SELECT COUNT(*) FROM Eventos WHERE RP = 'A12'")), "1");
  EXPECT_EQ(Sqlite3(QStringLiteral("SELECT RP FROM Produccion_Inicio")), "A12");
  EXPECT_EQ(Sqlite3(QStringLiteral("SELECT RP_Cria FROM Eventos WHERE N_Evento = %1").arg(parto)), "A12");
  EXPECT_EQ(Sqlite3(QStringLiteral("SELECT RP_Cria FROM Eventos WHERE RP = 'X5'")), "A12");
  EXPECT_EQ(Sqlite3(QStringLiteral("SELECT RP_Madre FROM Animales WHERE RP = 'X5'")), "A12");
  EXPECT_EQ(Sqlite3(QStringLiteral("SELECT COUNT(*) FROM Animales WHERE RP = 'C1'")), "0");
  // Opens the databases again, since the test closed the one the fixture still has to take down.
  CL_Rutinas::Abrir_Bases();
}

// B7 is typed as "b7" and must still be recognised as taken. Both animals have one event, so a
// partial renumbering would show as a count of 0 or 2.
TEST_F(CambiosAnimales, AnotherAnimalsRpIsRefusedWithNothingChanged) {
  Animales({QStringLiteral("A1"), QStringLiteral("B7")});
  Agregar({QStringLiteral("A1"), prueba_rebano::Hace(5), 11});
  Agregar({QStringLiteral("B7"), prueba_rebano::Hace(4), 11});
  ScriptedDialogs dialogos;
  dialogos.Answer(vb::vbYes)
      .Answer(vb::vbOK, QStringLiteral("b7"))
      .Expect(DialogKind::MessageBox, QStringLiteral("Ya existe un animal con el RP B7"), vb::vbOK);
  QString nuevo;
  EXPECT_FALSE(cambios_animales::Cambiar_RP(QStringLiteral("A1"), nuevo));
  // The output argument is not filled on a refusal, so a caller can't pick up the rejected RP from
  // it.
  EXPECT_TRUE(nuevo.isEmpty());
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Eventos WHERE RP = 'A1'")), 1);
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Eventos WHERE RP = 'B7'")), 1);
  EXPECT_EQ(Contador_Animales(), "0");
  // The same refusal below the questions.
  EXPECT_EQ(testing_support::ErrorOf([] { cambios_animales::Renumerar_Animal(QStringLiteral("A1"), QStringLiteral("b7")); }),
            3022);
  // The animal's own RP in other letters is no other animal.
  EXPECT_FALSE(cambios_animales::RP_De_Otro_Animal(QStringLiteral("A1"), QStringLiteral("a1")));
}

TEST_F(CambiosAnimales, RefusedOrEmptyAnswersTellWhyAndChangeNothing) {
  Animal(QStringLiteral("A1"));
  struct Caso {
    QString respuesta;
    QString mensaje;
  };
  // An empty answer counts as cancelling, while "12A" is refused as an RP; the two messages must
  // not be swapped.
  for (const Caso& c : {Caso{QString(), QStringLiteral("Acción cancelada")},
                        Caso{QStringLiteral("12A"), QStringLiteral("No ingresó un RP válido, no se ha hecho nada")}}) {
    // A new script for each case, so that an answer left over from one can't serve the next.
    ScriptedDialogs dialogos;
    dialogos.Answer(vb::vbYes).Answer(vb::vbOK, c.respuesta).Expect(DialogKind::MessageBox, c.mensaje, vb::vbOK);
    QString nuevo;
    EXPECT_FALSE(cambios_animales::Cambiar_RP(QStringLiteral("A1"), nuevo));
    EXPECT_EQ(dialogos.Remaining(), 0);
  }
  EXPECT_EQ(Texto(QStringLiteral("SELECT RP FROM Animales")), "A1");
}

}  // namespace
