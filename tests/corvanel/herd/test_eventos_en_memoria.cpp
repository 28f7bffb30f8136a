// The event cache: what the load copies from each event row, how it groups
// the rows per animal, and the positioning on an RP.

#include <QSet>
#include <functional>

#include "common/dao/pg_connection.h"
#include "corvanel/herd/conjuntos_rodeo.h"
#include "tests/corvanel/base/conjuntos_prueba.h"

namespace {

using prueba_conjuntos::Conjuntos;
using prueba_conjuntos::Dia;
using prueba_conjuntos::Evento;

class Cache : public Conjuntos {
 protected:
  void SetUp() override {
    Conjuntos::SetUp();
    Tambo_Corriente();
  }
  static void Cargar() {
    CL_Rutinas::Abrir_Animales(true, true);
    CL_Rutinas::Abrir_Eventos(true, true);
  }
  // The cache brought up to date holds and lists what a load of the whole
  // farm gives (which it is loaded with then).
  static void Igual_A_Una_Carga() {
    const QStringList releida = prueba_conjuntos::Volcado_Memoria();
    CL_Rutinas::Tambo_Eventos_En_Memoria.clear();
    CL_Rutinas::Tambo_Animales_En_Memoria.clear();
    Cargar();
    EXPECT_EQ(releida, prueba_conjuntos::Volcado_Memoria());
  }
};

TEST_F(Cache, LaCargaCopiaCadaFilaEnSuAnimal) {
  Animales({"1", "2", "3"});
  Agregar_Evento({QStringLiteral("2"), Dia(2023, 3, 1), 4});
  Agregar_Evento({QStringLiteral("2"), Dia(2023, 1, 1), 1, QStringLiteral("1234567"), 4, 77, true});
  Agregar_Evento({QStringLiteral("2"), Dia(2023, 1, 1), 0, QStringLiteral("123")});
  Agregar_Evento({QStringLiteral("3"), Dia(2022, 6, 1), 9});
  Cargar();

  EXPECT_EQ(En_Memoria(QStringLiteral("1")).Cantidad_Eventos, 0);
  EXPECT_TRUE(En_Memoria(QStringLiteral("1")).Eventos.empty());
  const Animal_En_Memoria& dos = En_Memoria(QStringLiteral("2"));
  ASSERT_EQ(dos.Cantidad_Eventos, 3);
  ASSERT_EQ(dos.Eventos.size(), 3u);
  // By date, then event code.
  EXPECT_EQ(dos.Eventos[0].Cod_Evento, 0);
  EXPECT_EQ(dos.Eventos[1].Cod_Evento, 1);
  EXPECT_EQ(dos.Eventos[2].Cod_Evento, 4);
  EXPECT_EQ(dos.Eventos[2].Fecha_Evento, vb::Date::FromQDate(QDate(2023, 3, 1)));

  const Evento_En_Memoria& lleno = dos.Eventos[1];
  EXPECT_EQ(Texto_RP_Cria(lleno.RP_Cria), "12345");
  EXPECT_EQ(lleno.N_Responsable, 4);
  EXPECT_EQ(lleno.N_Inseminador, 77);
  EXPECT_TRUE(lleno.IniciaNuevaLactancia);
  EXPECT_EQ(lleno.Codigo1, 1);
  EXPECT_EQ(lleno.Codigo5, 5);
  EXPECT_EQ(lleno.Codigo_Comentario, 6);
  EXPECT_EQ(lleno.HBA_Toro, 1234);
  EXPECT_GT(lleno.N_Evento, 0);

  EXPECT_EQ(Texto_RP_Cria(dos.Eventos[0].RP_Cria), "123  ");
  // Null calf RPs leave NUL characters; Null staff numbers leave 0.
  EXPECT_EQ(Texto_RP_Cria(dos.Eventos[2].RP_Cria), QString(5, QChar(0)));
  EXPECT_EQ(Texto_RP_Cria(dos.Eventos[2].RP_Cria_2), QString(5, QChar(0)));
  EXPECT_EQ(dos.Eventos[2].N_Responsable, 0);
  EXPECT_EQ(dos.Eventos[2].N_Inseminador, 0);

  // The last animal of the set gets its count at the end.
  EXPECT_EQ(En_Memoria(QStringLiteral("3")).Cantidad_Eventos, 1);
}

// Rows another computer deleted after the farm's events were opened are no
// longer the farm's events: the load leaves them out and keeps every other
// row, instead of failing on the first one it meets.
TEST_F(Cache, RowsDeletedSinceTheOpeningAreLeftOutOfTheLoad) {
  Animales({"1", "2", "3"});
  Agregar_Evento({QStringLiteral("1"), Dia(2023, 1, 1), 2});
  Agregar_Evento({QStringLiteral("1"), Dia(2023, 2, 1), 3});
  Agregar_Evento({QStringLiteral("2"), Dia(2023, 3, 1), 4});
  Agregar_Evento({QStringLiteral("3"), Dia(2023, 4, 1), 5});
  CL_Rutinas::Abrir_Animales(true, true);
  CL_Rutinas::Abrir_Eventos(false, false);
  Ejecutar(QStringLiteral("DELETE FROM Eventos WHERE RP = ? OR (RP = ? AND Cod_Evento = ?)"),
           {QStringLiteral("2"), QStringLiteral("1"), 2});
  CL_Rutinas::Cargar_Eventos_En_Memoria();

  const Animal_En_Memoria& uno = En_Memoria(QStringLiteral("1"));
  ASSERT_EQ(uno.Cantidad_Eventos, 1);
  EXPECT_EQ(uno.Eventos[0].Cod_Evento, 3);
  EXPECT_EQ(En_Memoria(QStringLiteral("2")).Cantidad_Eventos, 0);
  EXPECT_TRUE(En_Memoria(QStringLiteral("2")).Eventos.empty());
  ASSERT_EQ(En_Memoria(QStringLiteral("3")).Cantidad_Eventos, 1);
  EXPECT_EQ(En_Memoria(QStringLiteral("3")).Eventos[0].Cod_Evento, 5);
}

TEST_F(Cache, DespuesDeLaCargaElIndiceQuedaEnElUltimoAnimalConEventos) {
  Animales({"1", "2", "3"});
  Agregar_Evento({QStringLiteral("2")});
  Cargar();
  EXPECT_EQ(Indice_Animal_En_Memoria, 1);
  EXPECT_TRUE(RP_Animal_En_Memoria.isEmpty());
}

// Rows whose RP no cached animal bears exactly (here one written with another
// case, which sorts among the animal's own rows) go to no animal, and the
// animal keeps all of its own.
TEST_F(Cache, FilasDeUnRPQueNoEstaEnMemoriaSeDejan) {
  Animales({"A1", "A2"});
  Agregar_Evento({QStringLiteral("A1"), Dia(2023, 1, 1)});
  Agregar_Evento({QStringLiteral("a1"), Dia(2023, 2, 1)});
  Agregar_Evento({QStringLiteral("A1"), Dia(2023, 3, 1)});
  Agregar_Evento({QStringLiteral("A2")});
  Cargar();
  const Animal_En_Memoria& a1 = En_Memoria(QStringLiteral("A1"));
  ASSERT_EQ(a1.Cantidad_Eventos, 2);
  EXPECT_EQ(a1.Eventos[1].Fecha_Evento, vb::Date::FromQDate(QDate(2023, 3, 1)));
  EXPECT_EQ(En_Memoria(QStringLiteral("A2")).Cantidad_Eventos, 1);
}

TEST_F(Cache, Posicionamiento) {
  Animales({"1", "2", "3", "4"});
  Cargar();
  EXPECT_TRUE(RP_Animal_En_Memoria.isEmpty());

  CL_Rutinas::Posicionar_Animal_En_Memoria(QStringLiteral("3"));
  EXPECT_EQ(Indice_Animal_En_Memoria, 2);
  EXPECT_EQ(RP_Animal_En_Memoria, "3");
  // The same RP again returns at once, wherever the index stands.
  Indice_Animal_En_Memoria = 0;
  CL_Rutinas::Posicionar_Animal_En_Memoria(QStringLiteral("3"));
  EXPECT_EQ(Indice_Animal_En_Memoria, 0);

  // The search goes round from the current animal.
  Indice_Animal_En_Memoria = 3;
  CL_Rutinas::Posicionar_Animal_En_Memoria(QStringLiteral("2"));
  EXPECT_EQ(Indice_Animal_En_Memoria, 1);

  // An RP that is not cached, or differs in case, changes nothing.
  for (const char* rp : {"9", "x"}) {
    CL_Rutinas::Posicionar_Animal_En_Memoria(QString::fromLatin1(rp));
    EXPECT_EQ(Indice_Animal_En_Memoria, 1);
    EXPECT_EQ(RP_Animal_En_Memoria, "2");
  }
}

// New animal records forget the RP last found: the load does not take the
// record at index 0 for the animal that RP named.
TEST_F(Cache, RecrearLosAnimalesOlvidaLaUltimaPosicion) {
  Animales({"1", "2"});
  Agregar_Evento({QStringLiteral("2")});
  Cargar();
  CL_Rutinas::Posicionar_Animal_En_Memoria(QStringLiteral("2"));
  Cargar();
  EXPECT_EQ(Animales_En_Memoria[0].Cantidad_Eventos, 0);
  EXPECT_EQ(Animales_En_Memoria[1].Cantidad_Eventos, 1);
}

TEST_F(Cache, MasDe32767AnimalesSeCuentan) {
  QStringList rps;
  for (int i = 0; i < 33000; ++i) rps << QString::number(i + 1);
  Base_Datos.BeginTrans();
  Animales(rps);
  Base_Datos.CommitTrans();
  CL_Rutinas::Abrir_Animales(true, true);
  EXPECT_EQ(Cantidad_Animales_En_Memoria, 33000);
  CL_Rutinas::Posicionar_Animal_En_Memoria(QStringLiteral("33000"));
  EXPECT_EQ(RP_Animal_En_Memoria, "33000");
}

}  // namespace

namespace {

// The shared result sets and the cache asked for again after a window
// closed: what a new opening reads, whether or not the tables were written
// meanwhile, and a set a window let go found again.
TEST_F(Cache, ReopeningTheSharedSetsReadsWhatWasWrittenSinceAndOnlyThat) {
  Animales({"1", "2"});
  Agregar_Evento({QStringLiteral("2"), Dia(2023, 3, 1), 4});
  Cargar();
  ASSERT_EQ(Rs_Eventos.RecordCount(), 1);
  ASSERT_EQ(En_Memoria(QStringLiteral("2")).Cantidad_Eventos, 1);

  // Nothing written: the same rows, each set on its first row.
  Rs_Eventos.MoveLast();
  Rs_Animales.MoveLast();
  Vista_Listado_Animales = 0;
  Cargar();
  EXPECT_EQ(Rs_Eventos.RecordCount(), 1);
  EXPECT_EQ(Rs_Animales.Value(QStringLiteral("RP")).toString(), QStringLiteral("1"));
  EXPECT_EQ(En_Memoria(QStringLiteral("2")).Cantidad_Eventos, 1);

  // An event added, another animal added, a name changed: each is read.
  Agregar_Evento({QStringLiteral("1"), Dia(2023, 4, 1), 9});
  Cargar();
  EXPECT_EQ(Rs_Eventos.RecordCount(), 2);
  EXPECT_EQ(En_Memoria(QStringLiteral("1")).Cantidad_Eventos, 1);
  Animales({"3"});
  Ejecutar(QStringLiteral("UPDATE Animales SET Nombre_Animal = 'Nueva' WHERE RP = '2'"));
  Cargar();
  EXPECT_EQ(Rs_Animales.RecordCount(), 3);
  Rs_Animales.FindFirst(QStringLiteral("[RP] = ?"), {QStringLiteral("2")});
  EXPECT_EQ(Rs_Animales.Value(QStringLiteral("Nombre_Animal")).toString(), QStringLiteral("Nueva"));
  EXPECT_EQ(Cantidad_Animales_En_Memoria, 3);
  EXPECT_EQ(En_Memoria(QStringLiteral("2")).Cantidad_Eventos, 1);

  // Let go by a window, then opened again: every row, on the first.
  Rs_Eventos = dao::Recordset();
  CL_Rutinas::Abrir_Eventos(false, false);
  ASSERT_FALSE(Rs_Eventos.IsNothing());
  EXPECT_EQ(Rs_Eventos.RecordCount(), 2);
  EXPECT_EQ(Rs_Eventos.Value(QStringLiteral("RP")).toString(), QStringLiteral("1"));
  Ejecutar(QStringLiteral("DELETE FROM Eventos WHERE RP = '1'"));
  Rs_Eventos = dao::Recordset();
  Cargar();
  EXPECT_EQ(Rs_Eventos.RecordCount(), 1);
  EXPECT_EQ(En_Memoria(QStringLiteral("1")).Cantidad_Eventos, 0);
  EXPECT_TRUE(En_Memoria(QStringLiteral("1")).Eventos.empty());
}

// The digest of the farm's animals: the same stored rows give the same one,
// also read afresh after a write that changed nothing; a change of any one
// field of any animal gives another (a text by its last letter too), the
// one a digest of the animals opened afresh gives. With the cache loaded,
// the animals' result set follows such changes in place (on a server),
// and the digest reads those rows alone.
TEST_F(Cache, TheAnimalsDigestFollowsEveryFieldOfEveryAnimal) {
  const QString largo = QStringLiteral("Nombre muy largo ").repeated(3).left(50);
  struct Cambio {
    const char* campo;
    QVariant valor;
  };
  const Cambio cambios[] = {
      {"Nombre_Animal", QStringLiteral("Lucera")},
      {"Lote_1", QString(largo).replace(largo.size() - 1, 1, QLatin1Char('S'))},
      {"Lote_1", QString()},
      {"Lote_1", vb::Null()},
      {"Fecha_Nacimiento", Dia(2020, 5, 2)},
      {"Fecha_Estimada_SiNo", true},
      {"RC", 12},
      {"Categoria", 3},
  };
  // The digest of the farm's animals opened afresh (after a write of one
  // that changes nothing, so that it is made again).
  const auto afresh = [] {
    conjuntos::Soltar_Aperturas();
    Ejecutar(QStringLiteral("UPDATE Animales SET Nombre_Animal = Nombre_Animal WHERE RP = '1'"));
    CL_Rutinas::Abrir_Animales(false, false);
    return CL_Rutinas::Firma_Animales();
  };
  for (const bool cargada : {false, true}) {
    SCOPED_TRACE(cargada ? "cache loaded" : "cache not loaded");
    Ejecutar(QStringLiteral("DELETE FROM Animales"));
    Animales({"1", "2"});
    Ejecutar(QStringLiteral("UPDATE Animales SET Lote_1 = ?"), {largo});
    if (cargada) Cargar();
    CL_Rutinas::Abrir_Animales(false, false);
    const QByteArray antes = CL_Rutinas::Firma_Animales();
    ASSERT_FALSE(antes.isEmpty());
    Ejecutar(QStringLiteral("UPDATE Animales SET Nombre_Animal = Nombre_Animal"));
    CL_Rutinas::Abrir_Animales(false, false);
    EXPECT_EQ(CL_Rutinas::Firma_Animales(), antes);

    QSet<QByteArray> vistas{antes};
    for (const Cambio& c : cambios) {
      SCOPED_TRACE(c.campo);
      const QString campo = QString::fromLatin1(c.campo);
      const QVariant era = Base_Datos.Scalar(QStringLiteral("SELECT %1 FROM Animales WHERE RP = '2'").arg(campo));
      Ejecutar(QStringLiteral("UPDATE Animales SET %1 = ? WHERE RP = '2'").arg(campo), {c.valor});
      CL_Rutinas::Abrir_Animales(false, false);
      const QByteArray firma = CL_Rutinas::Firma_Animales();
      EXPECT_TRUE(!vistas.contains(firma));
      vistas.insert(firma);
      EXPECT_EQ(afresh(), firma);
      Ejecutar(QStringLiteral("UPDATE Animales SET %1 = ? WHERE RP = '2'").arg(campo), {era});
      CL_Rutinas::Abrir_Animales(false, false);
      EXPECT_EQ(CL_Rutinas::Firma_Animales(), antes);
    }
  }
}

}  // namespace

namespace {

// Another user's writes on the farm, as the database's change count names
// their rows: the cache brought up to date reads again only the events of
// the animals those rows belong or belonged to (no load of the farm behind
// the load window), unless the rows are too many to name, and holds and
// lists exactly what a load of the whole farm does.
TEST_F(Cache, ReadingAgainWhatOthersChangedGivesWhatAWholeLoadGives) {
  Tambo(1, 1, 2, QStringLiteral("Otro"));
  const QStringList rps{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                        QStringLiteral("5")};
  Animales(rps);
  Animal(QStringLiteral("Z1"), Dia(2020, 1, 1), vb::Null(), -1, 2);
  Eventos_Repartidos(rps, 1500);
  Abrir_Organizacion();
  Vista_Listado_Animales = 1;
  Cargar();
  ASSERT_EQ(Cantidad_Animales_En_Memoria, 5);

  const char* evento = "INSERT INTO Eventos (N_Entidad, N_Productor, N_Tambo, RP, Fecha_Evento, Cod_Evento) VALUES ";
  const struct {
    const char* que;
    QStringList sentencias;
    bool todo;  // the farm's events read whole again
  } casos[] = {
      {"an event added", {evento + QStringLiteral("(1, 1, 1, '2', '2019-06-01', 9)")}, false},
      {"an event changed",
       {QStringLiteral("UPDATE Eventos SET Cod_Evento = 16, Fecha_Evento = '2019-01-01' WHERE N_Evento = (SELECT "
                       "MIN(N_Evento) FROM Eventos WHERE RP = '3')")},
       false},
      {"an event deleted",
       {QStringLiteral("DELETE FROM Eventos WHERE N_Evento = (SELECT MAX(N_Evento) FROM Eventos WHERE RP = '4')")},
       false},
      {"an event moved to another animal",
       {QStringLiteral("UPDATE Eventos SET RP = '5' WHERE N_Evento = (SELECT MIN(N_Evento) FROM Eventos WHERE RP = "
                       "'1')")},
       false},
      {"an event of another farm", {evento + QStringLiteral("(1, 1, 2, 'Z1', '2019-06-01', 9)")}, false},
      {"an animal added with an event, another's birth changed",
       {QStringLiteral("INSERT INTO Animales (N_Entidad, N_Productor, N_Tambo, RP, Fecha_Nacimiento, N_Evento_Alta) "
                       "VALUES (1, 1, 1, '6', '2021-01-01', -1)"),
        evento + QStringLiteral("(1, 1, 1, '6', '2022-03-01', 2)"),
        QStringLiteral("UPDATE Animales SET Fecha_Nacimiento = '2019-02-02' WHERE N_Tambo = 1 AND RP = '2'")},
       false},
      {"an animal deleted with its events",
       {QStringLiteral("DELETE FROM Eventos WHERE N_Tambo = 1 AND RP = '5'"),
        QStringLiteral("DELETE FROM Animales WHERE N_Tambo = 1 AND RP = '5'")},
       false},
      {"more events changed than are read by animal", {QStringLiteral("UPDATE Eventos SET Codigo1 = 7")}, true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.que);
    const quint64 antes = Base_Datos.ChangeCount();
    if (prueba_bases::Base_Servidor_Actual) {
      // Another computer's session: the server's notices name its rows.
      testing_support::Sesion_Aparte otro(prueba_bases::Base_Servidor_Actual->Servidor());
      ASSERT_TRUE(otro.Ejecutar(QStringLiteral("BEGIN; ") + c.sentencias.join(QStringLiteral("; ")) +
                                QStringLiteral("; COMMIT")));
      ASSERT_TRUE(testing_support::WaitUntil([&] {
        return Base_Datos.MayHaveChanged(QStringLiteral("Eventos"), antes) ||
               Base_Datos.MayHaveChanged(QStringLiteral("Animales"), antes);
      }));
    } else {
      // On the file, the writes of the program's own connection name their rows.
      for (const QString& sentencia : c.sentencias) Ejecutar(sentencia);
    }
    prueba_conjuntos::Ventanas_Mostradas carga(QStringLiteral("frmAviso_Carga"));
    CL_Rutinas::Releer_Cambios_En_Memoria();
    EXPECT_EQ(carga.veces, c.todo ? 1 : 0);
    EXPECT_TRUE(CL_Rutinas::Memoria_Al_Dia());
    Igual_A_Una_Carga();
  }
  // What the writes left, seen: the sale added, the death that replaced a
  // service, the animal added with its event.
  EXPECT_EQ(RPs_En_Memoria(), (QStringList{"1", "2", "3", "4", "6"}));
  EXPECT_EQ(Listado(Cantidad_Listado_Sin_Bajas), (QStringList{"1", "4", "6"}));
  EXPECT_EQ(En_Memoria(QStringLiteral("6")).Cantidad_Eventos, 1);
}

// Every stored field of every row of `rs`, from its first row on, as the
// digests of their values.
QList<QList<size_t>> Filas(dao::Recordset& rs) {
  QList<QList<size_t>> filas;
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
    QList<size_t> fila;
    for (int i = 0; i < rs.FieldCount(); ++i) fila << rs.ValueHash(i, 0);
    filas << fila;
  }
  rs.MoveFirst();
  return filas;
}

// Another computer's changes of the farm's animals: the animals kept follow
// a change of the fields of animals they hold in place, reading those rows
// alone, and are opened again when an animal is added, deleted, renumbered
// or moved to another farm; either way they, and the event cache brought up
// to date, hold what a new opening and a whole load do.
TEST_F(Cache, TheFarmsAnimalsFollowOthersChangesOfTheirRowsAndAreOpenedAgainForNewOrGoneOnes) {
  Tambo(1, 1, 2, QStringLiteral("Otro"));
  Animales({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
  Animal(QStringLiteral("Z1"), Dia(2020, 1, 1), vb::Null(), -1, 2);
  Agregar_Evento({QStringLiteral("2")});
  Abrir_Organizacion();
  Cargar();
  const char* animal = "INSERT INTO Animales (N_Entidad, N_Productor, N_Tambo, RP, Fecha_Nacimiento, N_Evento_Alta) ";
  const struct {
    const char* que;
    QStringList sentencias;
    bool seguidos;  // the animals kept follow them
  } casos[] = {
      {"a name changed", {QStringLiteral("UPDATE Animales SET Nombre_Animal = 'Lucera' WHERE N_Tambo = 1 AND RP = '2'")},
       true},
      {"birth dates and the registration by a calving changed",
       {QStringLiteral("UPDATE Animales SET Fecha_Nacimiento = '2019-02-02', N_Evento_Alta = 7 WHERE N_Tambo = 1 AND "
                       "RP IN ('1', '4')")},
       true},
      {"an animal added", {animal + QStringLiteral("VALUES (1, 1, 1, '5', '2021-01-01', -1)")}, false},
      {"an animal deleted", {QStringLiteral("DELETE FROM Animales WHERE N_Tambo = 1 AND RP = '5'")}, false},
      {"an animal renumbered", {QStringLiteral("UPDATE Animales SET RP = '0' WHERE N_Tambo = 1 AND RP = '4'")}, false},
      {"an animal moved to another farm",
       {QStringLiteral("UPDATE Animales SET N_Tambo = 2 WHERE N_Tambo = 1 AND RP = '0'")}, false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.que);
    dao::Recordset antes = Rs_Animales;
    Escribir_Como_Otro(c.sentencias);
    if (HasFatalFailure()) return;
    CL_Rutinas::Releer_Cambios_En_Memoria();
    EXPECT_TRUE(CL_Rutinas::Memoria_Al_Dia());
    // The same result set moves with the one kept before; a new one does not.
    antes.MoveLast();
    EXPECT_EQ(Rs_Animales.AbsolutePosition() == antes.AbsolutePosition(), c.seguidos);
    dao::Recordset nueva = conjuntos::Abrir(
        QStringLiteral("SELECT * FROM Animales WHERE N_Entidad = ? AND N_Productor = ? AND N_Tambo = ? ORDER BY RP"),
        conjuntos::EPT());
    EXPECT_EQ(Filas(Rs_Animales), Filas(nueva));
    Igual_A_Una_Carga();
  }
  EXPECT_EQ(RPs_En_Memoria(), (QStringList{"1", "2", "3"}));
}

// This computer's own writes on the farm (through its own connection: an
// event added, one changed through the farm's events as the event entry
// changes it, one deleted with the animal's name in one transaction): they
// name their rows as another computer's do, so that the cache brought up
// to date reads again the events of those animals alone (no load of the
// farm behind the load window; on a server one statement, and one more
// for the animal renamed) and holds
// what a load of the whole farm does.
TEST_F(Cache, ReadingAgainThisComputersOwnWritesReadsTheirAnimalsAlone) {
  const QStringList rps{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")};
  Animales(rps);
  Eventos_Repartidos(rps, 1200);
  Abrir_Organizacion();
  Vista_Listado_Animales = 1;
  Cargar();
  const struct {
    const char* que;
    std::function<void()> escribir;
  } casos[] = {
      {"an event added",
       [] {
         Ejecutar(QStringLiteral("INSERT INTO Eventos (N_Entidad, N_Productor, N_Tambo, RP, Fecha_Evento, "
                                 "Cod_Evento) VALUES (1, 1, 1, '2', '2019-06-01', 9)"));
       }},
      {"an event changed through the farm's events",
       [] {
         CL_Rutinas::Abrir_Eventos(false, false);
         Rs_Eventos.FindFirst(QStringLiteral("RP = ?"), {QStringLiteral("3")});
         ASSERT_FALSE(Rs_Eventos.NoMatch());
         Rs_Eventos.Edit();
         Rs_Eventos.SetValue(QStringLiteral("Cod_Evento"), 16);
         Rs_Eventos.Update();
       }},
      {"an event deleted and a name changed in one transaction",
       [] {
         Base_Datos.BeginTrans();
         Ejecutar(QStringLiteral("DELETE FROM Eventos WHERE N_Evento = (SELECT MAX(N_Evento) FROM Eventos WHERE "
                                 "RP = '4')"));
         Ejecutar(QStringLiteral("UPDATE Animales SET Nombre_Animal = 'Lucera' WHERE RP = '1'"));
         Base_Datos.CommitTrans();
       }},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.que);
    c.escribir();
    if (HasFatalFailure()) return;
    prueba_conjuntos::Ventanas_Mostradas carga(QStringLiteral("frmAviso_Carga"));
    const quint64 sentencias = dao::PgConnection::StatementsSent();
    CL_Rutinas::Releer_Cambios_En_Memoria();
    if (prueba_bases::Base_Servidor_Actual) {
      EXPECT_LE(dao::PgConnection::StatementsSent() - sentencias, 2u);
    }
    EXPECT_EQ(carga.veces, 0);
    EXPECT_TRUE(CL_Rutinas::Memoria_Al_Dia());
    Igual_A_Una_Carga();
  }
  EXPECT_EQ(Listado(Cantidad_Listado_Sin_Bajas), (QStringList{"1", "4"}));
}

}  // namespace
