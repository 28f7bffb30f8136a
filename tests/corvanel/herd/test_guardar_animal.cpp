// Saving an animal without its window: the checks, the rows written in one
// transaction, the operations log, the next RP and the backup count.

#include <gtest/gtest.h>

#include "common/platform/dialogs.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/informar_error.h"
#include "corvanel/base/operaciones.h"
#include "corvanel/herd/carga_animales.h"
#include "corvanel/herd/guardar_animal.h"
#include "rebano_prueba.h"

using platform::DialogKind;
using testing_support::ScriptedDialogs;

namespace {

using guardar_animal::Ficha_Animal;

// Fixture for saves made without a window. Opening the organisation, the origins, the operations
// log and the animals fills the program-wide state that the tests share with Escribir, such as
// Rs_Animales and Vector_Origenes. Each test then builds a form with Nueva, saves or checks it,
// and reads the tables back with the counting helpers.
class GuardarAnimal : public prueba_rebano::Rebano {
 protected:
  void SetUp() override {
    Rebano::SetUp();
    Abrir_Organizacion();
    CL_Rutinas::Abrir_Origenes_Animales();
    CL_Rutinas::Abrir_Operaciones();
    CL_Rutinas::Abrir_Animales(false, false);
    // The hook captures this fixture, so it must not outlive it; TearDown clears it.
    guardar_animal::Gancho_Contar_Operacion_Backup = [this](int tipo) { contados.push_back(tipo); };
    // No pause between retries, so a test that meets a failing write does not wait. The setting is
    // global, hence the 20 put back in TearDown.
    Funciones::Espera_Reintento_Ms = 0;
  }
  void TearDown() override {
    // googletest destroys the fixture after each test. A hook left in place would push into the
    // contados of a dead object at the next save.
    guardar_animal::Gancho_Contar_Operacion_Backup = nullptr;
    Funciones::Espera_Reintento_Ms = 20;
    // Lets go of the global log result set before the base fixture takes its own state down.
    Rs_Operaciones = dao::Recordset();
    Rebano::TearDown();
  }

  // A new animal born on 1/1/2020 with every caution question silent.
  static Ficha_Animal Nueva(const QString& rp) {
    Ficha_Animal f;
    f.RP = rp;
    f.Fecha_Nacimiento = prueba_rebano::FechaVb(QDate(2020, 1, 1));
    // Zero counts as an answer for breed and category. The value -1 means not chosen and is what
    // brings up the caution questions; see the test that sets both to -1.
    f.Raza = 0;
    f.Categoria = 0;
    return f;
  }
  // Returns the first column of the first row as an integer, so it serves for COUNT and MAX as
  // well as for a single stored field. It moves to no other row and makes no Eof test: the query
  // has to yield at least one row.
  static int Contar(const QString& sql, const QVariantList& valores = {}) {
    dao::Recordset rs = Base_Datos.OpenRecordset(sql, dao::RecordsetType::Snapshot, valores);
    const int n = CL_Rutinas::Campo_Long(rs.Value(0));
    rs.Close();
    return n;
  }
  // A table name cannot be a bound parameter, so it is joined into the SQL; pass literals only.
  static int Filas(const char* tabla) {
    return Contar(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(tabla));
  }
  static int Operaciones(int codigo) {
    return Contar(QStringLiteral("SELECT COUNT(*) FROM Operaciones WHERE Cod_Operacion = ?"), {codigo});
  }

  // One entry per call of the backup hook, in call order, holding the type it was given. Its size
  // is therefore the number of saves counted towards a backup.
  std::vector<int> contados;
};

// Array index i belongs to lactation i + 1: Leche[1] = 5000 ends up in the row of lactation 2.
// Lactation 1 gets a row too, with zeros, since two calvings mean two rows.
TEST_F(GuardarAnimal, TwoCalvingsPerLactationStoreTheEventAndZeroRows) {
  Ficha_Animal f = Nueva(QStringLiteral("A1"));
  f.Ver_N_Partos = f.Ver_Produccion = f.Produccion = true;
  f.N_Partos = QStringLiteral("2");
  f.Leche[1] = QStringLiteral("5000");
  ScriptedDialogs ninguno;
  ASSERT_TRUE(guardar_animal::Escribir(f, false).Guardado);

  EXPECT_EQ(Contar(QStringLiteral("SELECT N_Partos FROM Eventos WHERE RP = 'A1' AND Cod_Evento = 100")), 2);
  EXPECT_EQ(Contar(QStringLiteral("SELECT Codigo1 FROM Eventos WHERE RP = 'A1'")), -1);
  dao::Recordset rs = Base_Datos.OpenRecordset(
      QStringLiteral("SELECT N_Lactancia, Leche, Grasa, Proteinas FROM Produccion_Inicio ORDER BY N_Lactancia"),
      dao::RecordsetType::Snapshot);
  std::vector<std::vector<double>> filas;
  for (; !rs.Eof(); rs.MoveNext())
    filas.push_back({rs.Value(0).toDouble(), rs.Value(1).toDouble(), rs.Value(2).toDouble(), rs.Value(3).toDouble()});
  EXPECT_EQ(filas, (std::vector<std::vector<double>>{{1, 0, 0, 0}, {2, 5000, 0, 0}}));
  // The save also writes the zeros back into the caller's form, but only for the lactations
  // stored: with two calvings, indexes 0 and 1 are filled and index 2 stays blank.
  for (int i : {0, 1}) EXPECT_EQ(f.Grasa[i], "0");
  EXPECT_EQ(f.Leche[0], "0");
  EXPECT_EQ(f.Leche[2], "");
  EXPECT_EQ(contados, std::vector<int>{1});
}

// A blank count and a zero count are treated alike: the animal is stored, with no calving event of
// value 0 and no production row.
TEST_F(GuardarAnimal, NoCalvingsStoreNeitherEventNorProduction) {
  for (const char* partos : {"", "0"}) {
    // The count is part of the RP, giving B and B0, so that the second pass does not register the
    // same animal again.
    Ficha_Animal f = Nueva(QStringLiteral("B") + QString::fromLatin1(partos));
    f.Ver_N_Partos = f.Ver_Produccion = f.Produccion = true;
    f.N_Partos = QString::fromLatin1(partos);
    ASSERT_TRUE(guardar_animal::Escribir(f, false).Guardado);
  }
  EXPECT_EQ(Filas("Animales"), 2);
  EXPECT_EQ(Filas("Eventos"), 0);
  EXPECT_EQ(Filas("Produccion_Inicio"), 0);
}

// Follows one animal through four saves. Production goes from 4 rows to 2, then to a single
// lifetime row, then to none, which shows that each save replaces the earlier rows instead of
// adding to them.
TEST_F(GuardarAnimal, LifetimeProductionReplacesLactationRowsOfAModifiedAnimal) {
  Ficha_Animal f = Nueva(QStringLiteral("C1"));
  f.Ver_N_Partos = f.Ver_Produccion = f.Produccion = true;
  f.N_Partos = QStringLiteral("4");
  ASSERT_TRUE(guardar_animal::Escribir(f, false).Guardado);
  EXPECT_EQ(Filas("Produccion_Inicio"), 4);

  // A modification goes with Rs_Animales standing on the animal, so the result set is reopened and
  // moved to C1 first. The later saves in this test rely on it still being there.
  CL_Rutinas::Abrir_Animales(false, false);
  Rs_Animales.FindFirst(QStringLiteral("[RP] = ?"), {QStringLiteral("C1")});
  f.Modificando = true;
  f.N_Partos = QStringLiteral("2");
  ASSERT_TRUE(guardar_animal::Escribir(f, false).Guardado);
  EXPECT_EQ(Contar(QStringLiteral("SELECT MAX(N_Lactancia) FROM Produccion_Inicio")), 2);
  // The calving event is replaced as well: still one row, now with 2 calvings in place of 4.
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Eventos WHERE Cod_Evento = 100")), 1);
  EXPECT_EQ(Contar(QStringLiteral("SELECT N_Partos FROM Eventos")), 2);

  // With production no longer per lactation, the two rows give way to one whose N_Lactancia is 0,
  // although N_Partos is still 2.
  f.Prod_Lactancia = false;
  f.Leche[0] = QStringLiteral("12,5");
  ASSERT_TRUE(guardar_animal::Escribir(f, false).Guardado);
  EXPECT_EQ(Filas("Produccion_Inicio"), 1);
  EXPECT_EQ(Contar(QStringLiteral("SELECT N_Lactancia FROM Produccion_Inicio")), 0);

  // Clearing the calvings of a stored animal removes both its production and its event.
  f.N_Partos.clear();
  ASSERT_TRUE(guardar_animal::Escribir(f, false).Guardado);
  EXPECT_EQ(Filas("Produccion_Inicio"), 0);
  EXPECT_EQ(Filas("Eventos"), 0);
  // Unlike a run of registrations, every one of the three modifications gets its own log row.
  EXPECT_EQ(Operaciones(Cod_Operacion::Modificacion_Animal), 3);
}

// Two users modify one animal: a save is refused when another user changed
// or deleted the animal since the window read it, and nothing is written
// over the other user's change; read again, it saves.
TEST_F(GuardarAnimal, AnAnimalAnotherUserChangedOrDeletedSinceItWasReadIsNotWrittenOver) {
  Ficha_Animal alta = Nueva(QStringLiteral("M1"));
  ASSERT_TRUE(guardar_animal::Escribir(alta, false).Guardado);
  CL_Rutinas::Abrir_Animales(false, false);
  Rs_Animales.FindFirst(QStringLiteral("[RP] = ?"), {QStringLiteral("M1")});
  Ficha_Animal f = Nueva(QStringLiteral("M1"));
  f.Modificando = true;
  // Keeps the values as the window read them; the save compares against these to notice a change
  // made in between.
  f.Leido = guardar_animal::Leer_Guardado(Rs_Animales);
  f.Nombre = QStringLiteral("EditA");

  // A second connection to the same working database plays the other user.
  dao::Database otro = dao::DefaultWorkspace().OpenDatabase(Funciones::Ruta_Base_Trabajo());
  otro.Execute(QStringLiteral("UPDATE Animales SET Nombre_Animal = 'EditB' WHERE RP = 'M1'"));
  // Queries the table afresh, so the answer does not depend on what Rs_Animales or the form holds.
  const auto nombre = [] {
    dao::Recordset rs = Base_Datos.OpenRecordset(QStringLiteral("SELECT Nombre_Animal FROM Animales WHERE RP = 'M1'"),
                                                 dao::RecordsetType::Snapshot);
    return rs.Value(0).toString();
  };
  {
    ScriptedDialogs dialogos;
    dialogos.Expect(DialogKind::MessageBox,
                    QStringLiteral("El registro ha sido modificado por otro usuario, no se efectuará operación"),
                    vb::vbOK);
    const guardar_animal::Resultado r = guardar_animal::Escribir(f, false);
    EXPECT_FALSE(r.Guardado);
    EXPECT_TRUE(r.Leer_De_Nuevo);
  }
  EXPECT_EQ(nombre(), QStringLiteral("EditB"));
  EXPECT_EQ(Operaciones(Cod_Operacion::Modificacion_Animal), 0);
  // The window reads it again from the result set, which is on it again.
  EXPECT_EQ(Rs_Animales.Value(QStringLiteral("Nombre_Animal")).toString(), QStringLiteral("EditB"));
  // Taking the stored values again acknowledges the other user's EditB. The form still carries
  // EditA, and this time the save may replace it.
  f.Leido = guardar_animal::Leer_Guardado(Rs_Animales);
  {
    ScriptedDialogs ninguno;
    EXPECT_TRUE(guardar_animal::Escribir(f, false).Guardado);
  }
  EXPECT_EQ(nombre(), QStringLiteral("EditA"));

  otro.Execute(QStringLiteral("DELETE FROM Animales WHERE RP = 'M1'"));
  {
    ScriptedDialogs dialogos;
    dialogos.Expect(DialogKind::MessageBox, QStringLiteral("El registro ha sido eliminado por otro usuario"), vb::vbOK);
    const guardar_animal::Resultado r = guardar_animal::Escribir(f, false);
    EXPECT_FALSE(r.Guardado);
    // A deleted animal leaves nothing to read again, so the caller is told not to try, and the
    // save must not bring the row back.
    EXPECT_FALSE(r.Leer_De_Nuevo);
  }
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Animales WHERE RP = 'M1'")), 0);
}

// Registrations 1, 2 and 3 share one log row. The modification of animal 2 breaks the run, so
// registering 4 starts a second row. The backup count ignores this grouping: 3 + 1 + 1 saves give
// 5 calls.
TEST_F(GuardarAnimal, ARunOfRegistrationsOnOneFarmIsLoggedOnce) {
  for (const char* rp : {"1", "2", "3"}) {
    Ficha_Animal f = Nueva(QString::fromLatin1(rp));
    ASSERT_TRUE(guardar_animal::Escribir(f, false).Guardado);
  }
  EXPECT_EQ(Operaciones(Cod_Operacion::Alta_Animal), 1);

  CL_Rutinas::Abrir_Animales(false, false);
  Rs_Animales.FindFirst(QStringLiteral("[RP] = ?"), {QStringLiteral("2")});
  Ficha_Animal cambio = Nueva(QStringLiteral("2"));
  cambio.Modificando = true;
  ASSERT_TRUE(guardar_animal::Escribir(cambio, false).Guardado);
  Ficha_Animal otra = Nueva(QStringLiteral("4"));
  ASSERT_TRUE(guardar_animal::Escribir(otra, false).Guardado);
  EXPECT_EQ(Operaciones(Cod_Operacion::Alta_Animal), 2);
  EXPECT_EQ(Operaciones(Cod_Operacion::Modificacion_Animal), 1);
  EXPECT_EQ(contados.size(), 5u);
}

// The number is taken from the digits and loses the letter: A123 leads to 124, and to 125 once 124
// is stored. After 99999 would come 100000, which has six digits, so the result is empty. From
// 99997, the stored 99998 is skipped and 99999 still fits.
TEST_F(GuardarAnimal, TheNextRpSkipsThoseStoredAndMustFit) {
  Ficha_Animal f = Nueva(QStringLiteral("A123"));
  EXPECT_EQ(guardar_animal::Escribir(f, true).RP_Siguiente, "124");
  Animal(QStringLiteral("124"));
  EXPECT_EQ(guardar_animal::Proximo_RP(QStringLiteral("A123")), "125");
  EXPECT_EQ(guardar_animal::Proximo_RP(QStringLiteral("99999")), "");
  Animal(QStringLiteral("99998"));
  EXPECT_EQ(guardar_animal::Proximo_RP(QStringLiteral("99997")), "99999");
}

TEST_F(GuardarAnimal, AnEmptyBirthDateStopsBeforeAnyQuestion) {
  Ficha_Animal f = Nueva(QStringLiteral("D1"));
  f.Fecha_Nacimiento.reset();
  // A missing breed would raise a question with these settings. Only the date message is scripted,
  // which pins the date check ahead of the questions.
  f.Raza = -1;
  guardar_animal::Avisos a;
  a.Avisar_Faltantes = true;
  ScriptedDialogs dialogos;
  dialogos.Expect(DialogKind::MessageBox, QStringLiteral("Debe ingresar la fecha de nacimiento"), vb::vbOK);
  const auto parada = guardar_animal::Verificar(f, a, {});
  ASSERT_TRUE(parada);
  EXPECT_EQ(parada->Campo, "Fecha_Nacimiento");
  EXPECT_EQ(Filas("Animales"), 0);
}

// A count above zero is refused when it is below Partos_Posteriores (1 against 2) or above 15;
// equality, as in 2 against 2, passes. Blank and zero are accepted even with 3 later calvings, as
// no calving count is stored for them.
TEST_F(GuardarAnimal, CalvingsTheSaveCannotStoreAreRefused) {
  const struct {
    const char* partos;
    int posteriores;
    bool refused;
  } casos[] = {{"1", 2, true}, {"2", 2, false}, {"16", 0, true}, {"15", 0, false}, {"", 3, false}, {"0", 3, false}};
  for (const auto& c : casos) {
    Ficha_Animal f = Nueva(QStringLiteral("E1"));
    f.Ver_N_Partos = true;
    f.N_Partos = QString::fromLatin1(c.partos);
    f.Partos_Posteriores = c.posteriores;
    guardar_animal::Avisos a;
    ScriptedDialogs dialogos;
    if (c.refused) dialogos.Expect(DialogKind::MessageBox, QStringLiteral("cantidad de partos"), vb::vbOK);
    const auto parada = guardar_animal::Verificar(f, a, {});
    EXPECT_EQ(parada.has_value(), c.refused) << c.partos;
    if (parada) { EXPECT_EQ(parada->Campo, "N_Partos"); }
  }
}

// The same Avisos goes through both rounds. A No ends the check at that field and leaves the
// question open, so breed is asked again in the second round. There the Yes to the milk of
// lactation 1 also covers the remaining figures of all three lactations.
TEST_F(GuardarAnimal, CautionQuestionsStopOnNoAndOneYesSilencesProduction) {
  Ficha_Animal f = Nueva(QStringLiteral("F1"));
  f.Raza = f.Categoria = -1;
  f.Ver_N_Partos = f.Ver_Produccion = true;
  f.N_Partos = QStringLiteral("3");
  // Filled in so that breed, category and production are what is left to ask about.
  f.RC = f.Nombre = f.RC_Madre = f.HBA_Padre = QStringLiteral("x");
  guardar_animal::Avisos a;
  a.Avisar_Faltantes = true;
  {
    ScriptedDialogs dialogos;
    dialogos.Expect(DialogKind::MessageBox, QStringLiteral("No ingresó la raza"), vb::vbNo);
    EXPECT_EQ(guardar_animal::Verificar(f, a, {})->Campo, "Raza");
    EXPECT_EQ(a.Atendidos, 1);
  }
  ScriptedDialogs dialogos;
  dialogos.Expect(DialogKind::MessageBox, QStringLiteral("No ingresó la raza"), vb::vbYes)
      .Expect(DialogKind::MessageBox, QStringLiteral("No ingresó la categoría"), vb::vbYes)
      .Expect(DialogKind::MessageBox, QStringLiteral("leche correspondiente a la lactancia 1,"), vb::vbYes);
  int ofrecido = 0;
  // No stop is returned, since every question was answered Yes. Of those three answers, two reach
  // Ignorados and the callback.
  EXPECT_FALSE(guardar_animal::Verificar(f, a, [&](guardar_animal::Avisos&) { ++ofrecido; }));
  EXPECT_TRUE(a.Raza_Ignorada);
  EXPECT_EQ(a.Ignorados, 2);
  EXPECT_EQ(ofrecido, 2);
  guardar_animal::Normalizar(f);
  EXPECT_EQ(f.Raza, 0);
  EXPECT_EQ(f.Categoria, 0);
}

// The calf's stored birth date is that of its mother's calving, 4 March 2022, while Nueva puts 1
// January 2020 in the form, so the question appears. The apostrophe in the RP checks that the
// calving is found even when the text contains a quote.
TEST_F(GuardarAnimal, AChangedBirthDateOfACalfAsksWhenItsCalvingIsFound) {
  Animal(QStringLiteral("M1"));
  Agregar({.rp = QStringLiteral("M1"), .fecha = QDate(2022, 3, 4), .cod = 0, .cria = QStringLiteral("H'1")});
  Ejecutar(QStringLiteral("INSERT INTO Animales (N_Entidad, N_Productor, N_Tambo, RP, Fecha_Nacimiento, RP_Madre, "
                          "AltaPorNacimiento, HBA_Padre) VALUES (1, 1, 1, ?, ?, 'M1', 1, 0)"),
           {QStringLiteral("H'1"), prueba_rebano::Valor(QDate(2022, 3, 4))});
  CL_Rutinas::Abrir_Animales(false, false);
  Rs_Animales.FindFirst(QStringLiteral("[RP] = ?"), {QStringLiteral("H'1")});
  Ficha_Animal f = Nueva(QStringLiteral("H'1"));
  f.Modificando = true;
  f.HBA_Padre = QStringLiteral("0");
  guardar_animal::Avisos a;
  ScriptedDialogs dialogos;
  dialogos.Expect(DialogKind::MessageBox, QStringLiteral("generará inconsistencia con el evento de parto"), vb::vbNo);
  EXPECT_EQ(guardar_animal::Verificar(f, a, {})->Campo, "Fecha_Nacimiento");
}

TEST_F(GuardarAnimal, AWriteFailingMidwayLeavesNothing) {
  // A conflicting row written by the trigger stands for a row another user
  // added meanwhile.
  testing_support::Rechazar_Escrituras(Base_Datos, QStringLiteral("falla"),
                                       QStringLiteral("BEFORE INSERT ON Produccion_Inicio"), {},
                                       testing_support::Rechazo::Duplicado);
  // Compared with the count before the save, not with zero, as the log may already hold rows.
  const int operaciones = Filas("Operaciones");
  Ficha_Animal f = Nueva(QStringLiteral("G1"));
  f.Ver_N_Partos = f.Ver_Produccion = f.Produccion = true;
  f.N_Partos = QStringLiteral("1");
  f.Origen = QStringLiteral("Remate");
  ScriptedDialogs dialogos;
  dialogos.Expect(DialogKind::MessageBox, QString(), vb::vbOK);  // reported once
  const guardar_animal::Resultado r = guardar_animal::Escribir(f, true);
  EXPECT_FALSE(r.Guardado);
  EXPECT_EQ(r.RP_Siguiente, "");
  EXPECT_EQ(dialogos.Seen().size(), 1u);
  EXPECT_EQ(Filas("Animales"), 0);
  EXPECT_EQ(Filas("Eventos"), 0);
  EXPECT_EQ(Filas("Produccion_Inicio"), 0);
  EXPECT_EQ(Filas("Origenes_Animales"), 0);
  EXPECT_EQ(Filas("Operaciones"), operaciones);
  // The zeros for blank figures must not reach the form when the save fails.
  EXPECT_EQ(f.Leche[0], "");
  EXPECT_TRUE(contados.empty());
  // The list of origins in memory has to follow the table back. If Remate counted as known after
  // the failure, the second save would not add its row, and the last check would fail.
  EXPECT_EQ(Vector_Origenes.size(), 1u);

  testing_support::Quitar_Rechazo(Base_Datos, QStringLiteral("falla"), QStringLiteral("Produccion_Inicio"));
  ScriptedDialogs ninguno;
  EXPECT_TRUE(guardar_animal::Escribir(f, false).Guardado);
  EXPECT_EQ(Filas("Origenes_Animales"), 1);
}

// The key is judged by the text it would produce at the cursor: 1 then 6 gives 16 and is refused,
// 1 before 3 gives 13 and passes, 1 before 6 gives 16 and is refused. A selection is replaced, so
// 7 over a selected 3 is just 7. Code 8, backspace, passes, and 09 counts as 9.
TEST(TeclaPartos, AdmitsZeroToFifteenFromLeftToRight) {
  const struct {
    const char* texto;
    int cursor;
    bool seleccion;
    char tecla;
    bool admitida;
  } casos[] = {{"", 0, false, '1', true},  {"1", 1, false, '6', false}, {"1", 1, false, '5', true},
               {"2", 1, false, '3', false}, {"3", 0, false, '1', true},  {"6", 0, false, '1', false},
               {"3", 0, true, '7', true},   {"", 0, false, 'a', false},  {"5", 1, false, 8, true},
               {"0", 1, false, '9', true}};
  for (const auto& c : casos)
    EXPECT_EQ(carga_animales::Admite_Tecla_Partos(QString::fromLatin1(c.texto), c.cursor, c.seleccion, c.tecla),
              c.admitida)
        << c.texto << " " << c.tecla;
}

}  // namespace
