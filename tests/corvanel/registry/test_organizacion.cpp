// The registry's work on the working database without its windows: counts,
// checks, saves and deletes with what goes with them.

#include <gtest/gtest.h>

#include "common/platform/dialogs.h"
#include "corvanel/base/listas_uso.h"
#include "corvanel/herd/conjuntos_rodeo.h"
#include "corvanel/registry/organizacion.h"
#include "tests/corvanel/registry/registro_prueba.h"

namespace {

using prueba_registro::Registro_Prueba;
using testing_support::ErrorOf;
using testing_support::ScriptedDialogs;

// Checks the registry's counts, number checks, name handling, saves and deletes against rows held
// in the working database. A test inserts its rows through the fixture's helpers, names the
// current entity, producer and farm with Contexto, and calls Abrir_Contexto where the result sets
// must be open on them before the registry function runs. Outcomes are read back with SQL counts,
// through shared state such as N_Entidad_Corriente and Hay_Entidades, and as log entries of the
// form code:entity/producer/farm. The failure cases expect an error number and then look for
// anything the failed step may have left behind.
class Organizacion : public Registro_Prueba {};

// In modes 1 and 2 entity 1 counts both its producers; in modes 3 and 4 it counts 1, although two
// rows exist. Its farms stay at 3 in all four modes: T1 of producer 1 plus T2 and T3 of producer
// 2.
TEST_F(Organizacion, CountsOfEntitiesFollowTheWorkingMode) {
  Entidad(1, QStringLiteral("UNO"));
  Entidad(2, QStringLiteral("DOS"));
  Productor(1, 1, QStringLiteral("A"));
  Productor(1, 2, QStringLiteral("B"));
  Tambo(1, 1, 1, QStringLiteral("T1"));
  Tambo(1, 2, 1, QStringLiteral("T2"));
  Tambo(1, 2, 2, QStringLiteral("T3"));
  Contexto(1, 2, 1);
  struct Caso {
    int modo;
    int productoresDe1;
  };
  for (const Caso caso : {Caso{1, 2}, Caso{2, 2}, Caso{3, 1}, Caso{4, 1}}) {
    Usar_Programa_Para = static_cast<qint16>(caso.modo);
    Abrir_Contexto();
    const auto cantidades = Registro::Cantidades_Por_Entidad();
    EXPECT_EQ(cantidades.at(1).Productores, caso.productoresDe1) << caso.modo;
    EXPECT_EQ(cantidades.at(1).Tambos, 3) << caso.modo;
    // Entity 2 has neither producers nor farms, yet in mode 1 it must have an entry holding zeros,
    // since at() needs the key to be there. The other modes promise nothing here about that
    // entity.
    if (caso.modo == 1) {
      EXPECT_EQ(cantidades.at(2).Productores, 0);
      EXPECT_EQ(cantidades.at(2).Tambos, 0);
    }
    // Counting goes over other producers' rows but must leave the current numbers as Contexto set
    // them.
    EXPECT_EQ(N_Entidad_Corriente, 1);
    EXPECT_EQ(N_Productor_Corriente, 2);
  }
}

TEST_F(Organizacion, FarmsPerProducerFollowTheWorkingMode) {
  Entidad(1, QStringLiteral("UNO"));
  Productor(1, 1, QStringLiteral("A"));
  Productor(1, 2, QStringLiteral("B"));
  Tambo(1, 2, 1, QStringLiteral("T2"));
  Tambo(1, 2, 2, QStringLiteral("T3"));
  Contexto(1, 2, 2);
  // Modes 1 and 3 count both farms of producer 2, and mode 4 counts 1. The narrowing therefore
  // starts one level lower than for producers, whose count already drops to 1 in mode 3.
  for (const auto& [modo, esperado] : {std::pair{1, 2}, std::pair{3, 2}, std::pair{4, 1}}) {
    Usar_Programa_Para = static_cast<qint16>(modo);
    Abrir_Contexto();
    const auto cantidades = Registro::Tambos_Por_Productor();
    EXPECT_EQ(cantidades.at(2), esperado) << modo;
    // Producer 1 has no farm and must still be listed with 0 in mode 1.
    if (modo == 1) { EXPECT_EQ(cantidades.at(1), 0); }
    EXPECT_EQ(N_Tambo_Corriente, 2);
  }
}

// The typed text is judged by its numeric value: "005" collides with entity 5 and is reported
// without its zeros, and "000" counts as 0. A producer's number needs to be free only within the
// current entity, here 1. No result means the number is accepted.
TEST_F(Organizacion, NewNumberChecks) {
  Entidad(1, QStringLiteral("UNO"));
  Entidad(5, QStringLiteral("CINCO"));
  Productor(1, 12, QStringLiteral("DOCE"));
  Productor(5, 3, QStringLiteral("TRES"));
  Contexto(1, 12, 0);
  struct Caso {
    Registro::Nivel nivel;
    const char* texto;
    const char* mensaje;  // empty: accepted
    int icono;
  };
  using N = Registro::Nivel;
  // The icon is part of the contract and differs by level: a missing entity number brings
  // vbExclamation, a missing producer number vbCritical.
  const Caso casos[] = {
      {N::Entidad, "", "Debe ingresar el número de Entidad", vb::vbExclamation},
      {N::Entidad, "005", "El número de Entidad 5 ya existe", vb::vbExclamation},
      {N::Entidad, "0", "El número de Entidad no puede ser 0", vb::vbCritical},
      {N::Entidad, "7", "", 0},
      {N::Productor, "", "Debe ingresar el número de Productor", vb::vbCritical},
      {N::Productor, "012", "El número de Productor 12 ya existe", vb::vbExclamation},
      {N::Productor, "000", "El número de Productor no puede ser 0", vb::vbCritical},
      {N::Productor, "3", "", 0},  // 3 belongs to another entity
  };
  for (const Caso& caso : casos) {
    const auto rechazo = Registro::Verificar_Numero_Nuevo(caso.nivel, QString::fromLatin1(caso.texto));
    if (*caso.mensaje == 0) {
      EXPECT_FALSE(rechazo.has_value()) << caso.texto;
      continue;
    }
    // An ASSERT, not an EXPECT, because the next lines read through the optional and must not run
    // when it is empty.
    ASSERT_TRUE(rechazo.has_value()) << caso.texto;
    EXPECT_EQ(rechazo->Mensaje, QString::fromUtf8(caso.mensaje));
    EXPECT_EQ(rechazo->Icono, caso.icono);
  }
}

TEST_F(Organizacion, PatternOfABeginningEscapesItsWildcards) {
  EXPECT_EQ(Registro::Patron_Comienza_Con(QStringLiteral("GÓMEZ")), QStringLiteral("GÓMEZ*"));
  // Each wildcard in the typed text is put in brackets and so stands for itself; an opening
  // bracket becomes "[[]". The last asterisk is the only one left to act as a wildcard.
  EXPECT_EQ(Registro::Patron_Comienza_Con(QStringLiteral("A[B*C?D#")), QStringLiteral("A[[]B[*]C[?]D[#]*"));
}

// The blank after the comma is dropped on splitting and put back on joining, so each name survives
// the round trip. Later commas stay with the given names, as in "ANA, MARÍA", and a name without a
// comma gives empty given names and is joined again without one.
TEST_F(Organizacion, ProducerNameSplitsAtItsFirstComma) {
  struct Caso {
    const char* nombre;
    const char* apellido;
    const char* nombres;
  };
  for (const Caso& c : {Caso{"PEREZ, JUAN", "PEREZ", "JUAN"}, Caso{"PEREZ", "PEREZ", ""},
                        Caso{"DE LA TORRE, ANA, MARÍA", "DE LA TORRE", "ANA, MARÍA"}}) {
    QString apellido, nombres;
    Registro::Separar_Nombre_Productor(QString::fromUtf8(c.nombre), apellido, nombres);
    EXPECT_EQ(apellido, QString::fromUtf8(c.apellido));
    EXPECT_EQ(nombres, QString::fromUtf8(c.nombres));
    EXPECT_EQ(Registro::Nombre_Productor(apellido, nombres), QString::fromUtf8(c.nombre));
  }
}

// The answer is a list of questions, empty when nothing is repeated. A full match of surname and
// given names, or a surname typed alone, brings the "otro igual" wording; RUIZ stored without
// given names against RUIZ, PEDRO brings the milder one about the surname.
TEST_F(Organizacion, RepeatedProducerQuestions) {
  Entidad(1, QStringLiteral("LA ENTIDAD"));
  Productor(1, 1, QStringLiteral("GÓMEZ, ANA"));
  Productor(1, 2, QStringLiteral("GÓMEZA, LUIS"));
  Productor(1, 3, QStringLiteral("RUIZ"));
  Productor(1, 4, QStringLiteral("[X]*, PEPE"));
  Contexto(1, 1, 0);
  Abrir_Contexto();
  const QString e = QStringLiteral("LA ENTIDAD");
  const auto preguntas = [&](const char* apellido, const char* nombres, bool modificando = false) {
    return Registro::Preguntas_Productor_Repetido(QString::fromUtf8(apellido), QString::fromUtf8(nombres),
                                                 modificando, e);
  };
  EXPECT_EQ(preguntas("GÓMEZ", "ANA"),
            QStringList{QStringLiteral("Ya hay un Productor 'GÓMEZ, ANA' en la Entidad LA ENTIDAD, ¿Desea igresar otro "
                                       "igual de todas maneras?")});
  EXPECT_EQ(preguntas("GÓMEZ", ""),
            QStringList{QStringLiteral("Ya hay un Productor 'GÓMEZ' en la Entidad LA ENTIDAD, ¿Desea igresar otro "
                                       "igual de todas maneras?")});
  EXPECT_TRUE(preguntas("RUIZ", "").size() == 1);
  EXPECT_EQ(preguntas("RUIZ", "PEDRO"),
            QStringList{QStringLiteral("Ya hay un Productor de apellido 'RUIZ' en la Entidad LA ENTIDAD, ¿Desea igresar otro?")});
  // Producer 1 is the current one, so while modifying, its own row must not count as a namesake.
  EXPECT_TRUE(preguntas("GÓMEZ", "", true).isEmpty());  // editing GÓMEZ, ANA itself
  EXPECT_TRUE(preguntas("[X]", "").isEmpty());            // "[X]*" has no comma right after "[X]"
  // Brackets and asterisks in names have to match literally: read as a pattern, "[X]" would stand
  // for the single letter X. Typed whole, the surname "[X]*" finds producer 4.
  EXPECT_EQ(preguntas("[X]*", "").size(), 1);
  EXPECT_TRUE(preguntas("LOPEZ", "").isEmpty());
  // The row is removed behind the open result sets, so the context is opened again before asking.
  // A surname has to end at the comma or at the end of the name, which is why GÓMEZA is no match
  // for GÓMEZ.
  Base_Datos.Execute(QStringLiteral("DELETE FROM Productores WHERE N_Productor = 1"));
  Abrir_Contexto();
  EXPECT_TRUE(preguntas("GÓMEZ", "").isEmpty());  // only GÓMEZA, LUIS begins with it
}

TEST_F(Organizacion, EntitySaveStoresRowNamesAndLogInOneTransaction) {
  // The clock is fixed so that the Fecha_Alta stored by the save can be compared with a known day.
  testing_support::FixedClock reloj(vb::Date::FromQDate(QDate(2024, 3, 15)));
  Entidad(1, QStringLiteral("UNO"), QStringLiteral("Salta"), QStringLiteral("Cafayate"));
  Contexto(1, 0, 0);
  Abrir_Contexto();
  Registro::Guardar_Entidad(false, 7, QStringLiteral("SIETE"),
                            {QStringLiteral("Calle 1"), QStringLiteral("Rafaela"), QStringLiteral("Santa Fe"),
                             QStringLiteral("2300"), QStringLiteral("555")},
                            true);
  // A saved entity becomes the current one, and the entities' result set must stand on its row as
  // well.
  EXPECT_EQ(N_Entidad_Corriente, 7);
  EXPECT_EQ(CL_Rutinas::Campo_Long(Rs_Entidades.Value(QStringLiteral("N_Entidad"))), 7);
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Entidades WHERE N_Entidad = 7 AND Control_Oficial_SiNo = 1 AND "
                                  "Fecha_Alta = '2024-03-15' AND Codigo_Postal_Ent = '2300'")),
            1);
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Localidades WHERE Nombre_Provincia = 'Santa Fe' AND "
                                  "Nombre_Localidad = 'Rafaela'")),
            1);
  EXPECT_EQ(Registradas(), QStringList{QStringLiteral("11:7/0/0")});

  // A change moves the entity away from Salta, which nobody else uses.
  CL_Rutinas::Agregar_Provincia(QStringLiteral("Salta"));
  // Both names are put in their tables first, so the zeros below show a removal and not rows that
  // were never there.
  CL_Rutinas::Agregar_Localidad(QStringLiteral("Salta"), QStringLiteral("Cafayate"));
  Registro::Guardar_Entidad(true, 1, QStringLiteral("UNO"), {{}, QStringLiteral("Rafaela"), QStringLiteral("Santa Fe"), {}, {}},
                            false);
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Provincias WHERE Nombre_Provincia = 'Salta'")), 0);
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Localidades WHERE Nombre_Localidad = 'Cafayate'")), 0);
  EXPECT_EQ(Registradas().last(), QStringLiteral("13:1/0/0"));

  // A failing save leaves nothing: the row of a number deleted meanwhile.
  EXPECT_EQ(ErrorOf([] { Registro::Guardar_Entidad(true, 9, QStringLiteral("NUEVE"), {}, false); }), 3167);
  // Still the two entries of the addition (11) and the change (13); the failed save added none.
  EXPECT_EQ(Registradas().size(), 2);
}

TEST_F(Organizacion, ProducerSaveIsAllOrNothing) {
  Entidad(1, QStringLiteral("UNO"));
  Productor(1, 12, QStringLiteral("DOCE"));
  Contexto(1, 12, 0);
  Abrir_Contexto();
  // A taken number refused by the key: no province, locality or log row stays.
  EXPECT_EQ(ErrorOf([] {
              // Number 12 is taken in entity 1, so the insert fails after a province and locality
              // were also handed over. Finding the provinces empty shows that the names do not
              // outlive the refused row.
              Registro::Guardar_Productor(false, 12, QStringLiteral("OTRO"),
                                         {{}, QStringLiteral("Rafaela"), QStringLiteral("Santa Fe"), {}, {}});
            }),
            3022);
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Provincias")), 0);
  EXPECT_TRUE(Registradas().isEmpty());
  Registro::Guardar_Productor(false, 7, QStringLiteral("SIETE, ANA"), {});
  EXPECT_EQ(N_Productor_Corriente, 7);
  // The entity in the log entry, 1, comes from the current context, as the call passes only the
  // producer's number.
  EXPECT_EQ(Registradas(), QStringList{QStringLiteral("14:1/7/0")});
}

// Jujuy is used by the farm alone and Salta by both the entity and its producer. Deleting the farm
// must therefore remove the first and keep the second, which goes only when the entity and
// producer are deleted.
TEST_F(Organizacion, DeletesTakeTheDependantsAndLogAfterTheRow) {
  Entidad(1, QStringLiteral("UNO"), QStringLiteral("Salta"), QStringLiteral("Cafayate"));
  Productor(1, 1, QStringLiteral("A"), QStringLiteral("Salta"), QStringLiteral("Cafayate"));
  Tambo(1, 1, 1, QStringLiteral("EL TAMBO"), QStringLiteral("Jujuy"), QStringLiteral("Tilcara"));
  for (const char* sql : {"INSERT INTO Provincias (Nombre_Provincia) VALUES ('Salta')",
                          "INSERT INTO Provincias (Nombre_Provincia) VALUES ('Jujuy')",
                          "INSERT INTO Localidades (Nombre_Provincia, Nombre_Localidad) VALUES ('Jujuy', 'Tilcara')",
                          "INSERT INTO Establecimientos (N_Entidad, N_Productor, Nombre_Est) VALUES (1, 1, 'EL TAMBO')",
                          "INSERT INTO Termos (N_Entidad, N_Productor, N_Termo) VALUES (1, 1, 1)"})
    Ejecutar(QString::fromLatin1(sql));
  Contexto(1, 1, 1);
  Animales({QStringLiteral("10"), QStringLiteral("11")});
  Agregar_Evento({QStringLiteral("10")});
  Abrir_Contexto();
  // Animals and events are loaded so that the delete has in-memory copies to drop; the ASSERT
  // below makes sure the later emptiness is the delete's doing.
  CL_Rutinas::Abrir_Animales(true, true);
  CL_Rutinas::Abrir_Eventos(true, true);
  ASSERT_FALSE(CL_Rutinas::Tambo_Animales_En_Memoria.isEmpty());
  Registro::Eliminar_Tambo(1);
  EXPECT_TRUE(CL_Rutinas::Tambo_Animales_En_Memoria.isEmpty());
  EXPECT_TRUE(CL_Rutinas::Tambo_Eventos_En_Memoria.isEmpty());
  for (const char* tabla : {"Tambos", "Animales", "Eventos", "Establecimientos"})
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(tabla)), 0) << tabla;
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Provincias WHERE Nombre_Provincia = 'Jujuy'")), 0);
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Provincias WHERE Nombre_Provincia = 'Salta'")), 1);
  EXPECT_EQ(Registradas(), QStringList{QStringLiteral("18:1/1/1")});
  EXPECT_NE(ObjetoDatoGlobal, nullptr);

  // The farm is already gone, so this delete has the producer and the Termos row left to take
  // along.
  Registro::Eliminar_Entidad(1);
  for (const char* tabla : {"Entidades", "Productores", "Termos"})
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(tabla)), 0) << tabla;
  // The entity's province goes; its producer, deleted with it, used the same.
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Provincias")), 0);
  EXPECT_EQ(Registradas().last(), QStringLiteral("12:1/0/0"));
  EXPECT_FALSE(Hay_Entidades);
  // The entity no longer exists, and a second delete fails with the same error as changing a
  // missing row.
  EXPECT_EQ(ErrorOf([] { Registro::Eliminar_Entidad(1); }), 3167);
}

}  // namespace
