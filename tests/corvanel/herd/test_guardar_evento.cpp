// Saving and deleting an event without its window: the checks and their
// questions, the rows written in one transaction (event, calves, sires,
// lactation marks of later abortions, calvings at registration, straws) and
// what a failure leaves.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "common/controls/ventana_espera_red.h"
#include "common/dao/network_wait.h"
#include "common/dao/server.h"
#include "common/platform/dialogs.h"
#include "common/platform/settings_store.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/informar_error.h"
#include "corvanel/base/mlenguaje.h"
#include "corvanel/base/opciones_tambo.h"
#include "corvanel/datafolder/MRed.h"
#include "corvanel/herd/guardar_evento.h"
#include "link_relay.h"
#include "rebano_prueba.h"

using platform::DialogKind;
using testing_support::ScriptedDialogs;

namespace {

using guardar_evento::Efectos;
using guardar_evento::Operacion_Evento;
using guardar_evento::Pantalla_Evento;
using prueba_rebano::Ev;
using prueba_rebano::FechaVb;
using prueba_rebano::Hace;

// Runs the checks and writes of an event against a real test database, with the message boxes
// scripted instead of shown. A test fills a Pantalla_Evento as the window would, hands it to an
// Operacion_Evento, calls Verificar or Verificar_Eliminar first and then Escribir or Eliminar, and
// reads the tables back with SQL. An event to modify or delete is passed through the current row
// of the shared Rs_Eventos, so Abrir has to run after rows are added directly and Modificar just
// before the operation is built. The server tests also put a relay between the program and the
// server and hold the COMMIT at a chosen moment.
class GuardarEvento : public prueba_rebano::Rebano {
 protected:
  void SetUp() override {
    Rebano::SetUp();
    // These limits set the dates used below: a service 268 to 298 days before a calving counts as
    // its service, so many tests place the two 280 days apart.
    Ejecutar(QStringLiteral("UPDATE Tambos SET Minimo_Gestacion = 268, Maximo_Gestacion = 298, N_Termo = 1"));
    Ejecutar(QStringLiteral("INSERT INTO Termos (N_Entidad, N_Productor, N_Termo, Termo) VALUES (1, 1, 1, 'T')"));
    Animal_De(QStringLiteral("A1"), 2000);
    // No WHERE is needed while A1 is the one animal. The entry date, 100 days ago, separates
    // calvings before and after registration; breed 3 and RC 77 are what a calf is later expected
    // to take from its mother.
    Ejecutar(QStringLiteral("UPDATE Animales SET Fecha_Alta = ?, Raza = 3, RC = 77"), {prueba_rebano::Valor(Hace(100))});
    Abrir_Organizacion();
    CL_Rutinas::Cargar_Palabras_Tambo();
    // This and the semen stock flag are globals that outlive the test, so TearDown sets them back
    // to 20 and false.
    Funciones::Espera_Reintento_Ms = 0;
    Tambo_Stock_Semen = true;
    Abrir();
  }
  void TearDown() override {
    Funciones::Espera_Reintento_Ms = 20;
    Tambo_Stock_Semen = false;
    Rebano::TearDown();
  }
  static void Abrir() {
    // The result sets are opened again to take in rows written by direct SQL, and A1 becomes the
    // working animal.
    CL_Rutinas::Abrir_Animales(false, false);
    CL_Rutinas::Abrir_Eventos(false, false);
    Animal_Actual(QStringLiteral("A1"));
  }
  // The program's session on the test server through `relay`, as over a
  // network, each save's COMMIT waiting inside the server for a lock that
  // Soltar_Al_Confirmar takes.
  static void Retener_Commits_Por(const testing_support::LinkRelay& relay) {
    // The function waits for lock (77, 1), which the helper thread holds. The lock is of the
    // transaction kind, so it goes away by itself when the COMMIT ends.
    Ejecutar(QStringLiteral(
        "CREATE FUNCTION esperar_al_confirmar() RETURNS trigger LANGUAGE plpgsql AS "
        "$$BEGIN PERFORM pg_advisory_xact_lock(77, 1); RETURN NULL; END$$"));
    // A deferred constraint trigger runs at COMMIT, not at the INSERT. That puts the wait inside
    // the COMMIT itself, after the save has sent its writes.
    Ejecutar(QStringLiteral("CREATE CONSTRAINT TRIGGER esperar_al_confirmar AFTER INSERT ON eventos DEFERRABLE "
                            "INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION esperar_al_confirmar()"));
    dao::ServerAddress via = relay.Address(prueba_bases::Base_Servidor_Actual->Servidor());
    // Over TCP the test server asks for its password.
    via.password = qEnvironmentVariable("CORVANEL_TEST_PGPASSWORD");
    // The function and trigger are created over the direct connection before it is closed. The
    // farm, its words and the result sets are then opened again, since the earlier ones belonged
    // to the closed session.
    Base_Datos.Close();
    Base_Datos = dao::DefaultWorkspace().OpenServerDatabase(via);
    Abrir_Organizacion();
    CL_Rutinas::Cargar_Palabras_Tambo();
    Abrir();
  }
  // On a thread of its own (returned once it holds the lock): once the
  // COMMIT of the program's session waits for that lock, runs `antes` (the
  // relay set to lose what comes) and lets the lock go.
  static std::thread Soltar_Al_Confirmar(std::function<void()> antes) {
    // Read here, on the caller's thread, so that Base_Datos is not used from two threads. Call
    // this after Retener_Commits_Por, which replaces the session and with it the process number.
    const QByteArray sesion = Valor(QStringLiteral("SELECT pg_backend_pid()")).toString().toUtf8();
    // Shared ownership keeps the flag alive for the thread even if the wait below times out and
    // this function returns first.
    auto listo = std::make_shared<std::atomic<bool>>(false);
    std::thread guardia([sesion, listo, antes = std::move(antes)] {
      testing_support::Sesion_Aparte aparte(prueba_bases::Base_Servidor_Actual->Servidor());
      aparte.Valor("SELECT pg_advisory_lock(77, 1)");
      *listo = true;
      // Up to 3000 looks 10 ms apart, about 30 seconds. After that the lock is released anyway, so
      // a save that never reaches its COMMIT does not hang the test.
      for (int i = 0; i < 3000; ++i) {
        if (aparte.Valor("SELECT query FROM pg_stat_activity WHERE pid = $1 AND wait_event = 'advisory'", sesion) ==
            "COMMIT")
          break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      // Must come before the unlock: once the lock is free the COMMIT ends and its answer could
      // pass the relay before the relay is told what to do with it.
      antes();
      aparte.Valor("SELECT pg_advisory_unlock(77, 1)");
    });
    // Without this wait the save could reach its COMMIT before the lock is taken and go through
    // without stopping.
    EXPECT_TRUE(testing_support::WaitUntil([&] { return listo->load(); }));
    return guardia;
  }
  static Pantalla_Evento Pantalla(int cod, const QDate& fecha) {
    Pantalla_Evento p;
    // RP and RP_Actual get the same text, as when the user has not typed another animal over the
    // one being worked on.
    p.RP = p.RP_Actual = QStringLiteral("A1");
    p.Fecha = FechaVb(fecha);
    p.Cod_Evento = cod;
    return p;
  }
  // A calving of one live female calf.
  static Pantalla_Evento Parto(const QDate& fecha, const QString& cria) {
    Pantalla_Evento p = Pantalla(0, fecha);
    // In the first table code 5 is one female calf; tests overwrite it with 1 for a male and 2 for
    // female twins. RP_Cria[0] may be empty, which stands for a calf without a number yet.
    p.Tablas[0] = {true, 5, true};
    p.Tablas[2] = {true, 2, true};
    p.RP_Cria[0] = cria;
    return p;
  }
  static Pantalla_Evento Modificar(Pantalla_Evento p, qint32 n) {
    // The event number is not put in the returned screen: the operation learns which event it
    // works on from the row Rs_Eventos stands on. Moving Rs_Eventos between this call and the
    // operation would change the target.
    Rs_Eventos.FindFirst(QStringLiteral("N_Evento = ?"), {n});
    EXPECT_FALSE(Rs_Eventos.NoMatch());
    p.Modificando = true;
    return p;
  }
  // Checks and writes; the checks must pass.
  static Efectos Guardar(const Pantalla_Evento& p) {
    Operacion_Evento op(p);
    // Verificar returns an empty optional when the save may go on, otherwise the reason for
    // stopping. EXPECT is used because ASSERT cannot return from a function that has a result, so
    // Escribir runs even after a failed check.
    EXPECT_FALSE(op.Verificar({}).has_value());
    return op.Escribir();
  }
  static Efectos Eliminar(qint32 n) {
    // The code -1 and today's date are just filler: the event deleted is the one Modificar finds
    // by its number.
    Operacion_Evento op(Modificar(Pantalla(-1, prueba_rebano::kHoy), n));
    EXPECT_TRUE(op.Verificar_Eliminar());
    return op.Eliminar();
  }
  static QVariant Valor(const QString& sql, const QVariantList& v = {}) { return Base_Datos.Scalar(sql, v); }
  static QVariant Stock(int hba) {
    // Searches by bull alone, without the tank, which is enough because Poner_Stock fills tank 1
    // and no other. A bull without a row gives no number, which differs from a row holding 0.
    return Valor(QStringLiteral("SELECT Cantidad_Stock FROM Stock_Semen WHERE HBA_Toro = ?"), {hba});
  }
  static void Poner_Stock(int hba, int cantidad) {
    Ejecutar(QStringLiteral("INSERT INTO Stock_Semen (N_Entidad, N_Productor, N_Termo, HBA_Toro, Cantidad_Stock) "
                            "VALUES (1, 1, 1, ?, ?)"),
             {hba, cantidad});
  }
  static QVariant Evento(qint32 n, const char* campo) {
    // A column name cannot be a bound parameter, so it is put into the text; the event number is
    // bound.
    return Valor(QStringLiteral("SELECT %1 FROM Eventos WHERE N_Evento = ?").arg(QLatin1String(campo)), {n});
  }
  // Relies on a new event getting the highest number, so call it right after the save whose event
  // is wanted.
  static qint32 Ultimo_Evento() { return Valor(QStringLiteral("SELECT MAX(N_Evento) FROM Eventos")).toInt(); }
  static int Partos_Alta() {
    return Valor(QStringLiteral("SELECT N_Partos FROM Eventos WHERE Cod_Evento = 100")).toInt();
  }
  static int Contar(const char* tabla) {
    return Valor(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(tabla)).toInt();
  }
  // The backup reminder's count of event changes.
  static int Contados() {
    // Kept in the settings and not in the database, so a rolled back transaction does not undo it
    // and the failure test has to compare it separately.
    return vb::GetSetting(QStringLiteral("Aviso_Backup"), QStringLiteral("Cantidad_Operaciones_Eventos")).toInt();
  }
  static QString Instantanea() {
    QString s;
    // Each query has an ORDER BY so that two snapshots of the same data give the same text, and
    // Nulls become "-" so that they differ from an empty text or a 0. Columns not listed here,
    // such as Codigo_Comentario, can change without the snapshot noticing.
    for (const char* sql :
         {"SELECT N_Evento, Cod_Evento, COALESCE(RP_Cria, '-'), COALESCE(CAST(N_Partos AS TEXT), '-'), "
          "IniciaNuevaLactancia FROM Eventos ORDER BY N_Evento",
          "SELECT RP, COALESCE(CAST(HBA_Padre AS TEXT), '-'), COALESCE(Fecha_Ingreso, '-') FROM Animales "
          "ORDER BY RP",
          "SELECT HBA_Toro, Cantidad_Stock FROM Stock_Semen ORDER BY HBA_Toro"}) {
      QStringList filas;
      Base_Datos.ReadRows(QString::fromLatin1(sql), {}, [&](const QVariantList& fila) {
        QStringList celdas;
        for (const QVariant& celda : fila) celdas << celda.toString();
        filas << celdas.join(QLatin1Char('/'));
      });
      // Cells are joined by "/", rows by ";" and each query ends in "|", so two bulls with five
      // straws each read "123/5;456/5|".
      s += filas.join(QLatin1Char(';')) + QLatin1Char('|');
    }
    return s;
  }
};

TEST_F(GuardarEvento, ANewServiceStoresItsBullAndTakesItsStraw) {
  Poner_Stock(123, 5);
  const struct {
    int cod;
    const char* toro;
    int insem;
    qint32 guardado;
    qint32 inseminador;
    int stock;
  } casos[] = {{2, "??", 4, -1, 4, 5}, {2, "?", -1, -1, -1, 5}, {2, "", -1, -1, -1, 5},
               {2, "123", 4, 123, 4, 4}, {11, "123", 4, 0, -1, 4}};
  int dias = 300;
  for (const auto& c : casos) {
    // Takes ten days off before each case, giving 290, 280, 270, 260 and 250 days ago, so no two
    // events share a date.
    Pantalla_Evento p = Pantalla(c.cod, Hace(dias -= 10));
    p.HBA_Toro = QString::fromLatin1(c.toro);
    p.Inseminador = c.insem;
    ScriptedDialogs ninguno;
    EXPECT_TRUE(Guardar(p).Hecho);
    const qint32 n = Ultimo_Evento();
    EXPECT_EQ(Evento(n, "HBA_Toro").toInt(), c.guardado) << c.toro;
    EXPECT_EQ(Evento(n, "N_Inseminador").toInt(), c.inseminador) << c.toro;
    EXPECT_EQ(Stock(123).toInt(), c.stock) << c.toro;
  }
  // No operations-log row for events.
  EXPECT_EQ(Contar("Operaciones"), 0);
}

TEST_F(GuardarEvento, EachStrawMovesOncePerSavedChange) {
  Poner_Stock(123, 5);
  Poner_Stock(456, 5);
  // The eighth value of Ev is the bull, after the type and its four codes; the ninth is the
  // lactation mark, the tenth the calvings at registration and the eleventh the calf. Agregar
  // writes the row without touching the stock, so bull 123 still has 5 straws.
  const qint32 n = Agregar(Ev{QStringLiteral("A1"), Hace(50), 2, 0, 0, 0, 0, 123});
  Abrir();
  Pantalla_Evento p = Pantalla(2, Hace(50));
  p.HBA_Toro = QStringLiteral("456");
  ScriptedDialogs ninguno;
  // The change from bull 123 to 456 gives one straw back and takes another: 123 goes from 5 to 6
  // and 456 from 5 to 4.
  EXPECT_TRUE(Guardar(Modificar(p, n)).Hecho);
  EXPECT_EQ(Stock(456).toInt(), 4);
  EXPECT_EQ(Stock(123).toInt(), 6);
  // Saving the same bull again must move nothing, so the stock has to follow the difference
  // between the stored row and the screen, not the mere fact of saving.
  EXPECT_TRUE(Guardar(Modificar(p, n)).Hecho);  // unchanged
  EXPECT_EQ(Stock(456).toInt(), 4);
  EXPECT_EQ(Stock(123).toInt(), 6);
  // Deletion returns the straw of the bull now stored, 456, and not that of the first one.
  EXPECT_TRUE(Eliminar(n).Hecho);
  EXPECT_EQ(Stock(456).toInt(), 5);
  EXPECT_EQ(Stock(123).toInt(), 6);
}

TEST_F(GuardarEvento, AServiceChangedIntoAnotherTypeGivesItsStrawBack) {
  Poner_Stock(123, 5);
  const qint32 n = Agregar(Ev{QStringLiteral("A1"), Hace(50), 2, 0, 0, 0, 0, 123});
  Abrir();
  ScriptedDialogs ninguno;
  // Type 3 has no bull, so the stored bull becomes 0 and its straw returns: 5 becomes 6.
  EXPECT_TRUE(Guardar(Modificar(Pantalla(3, Hace(50)), n)).Hecho);
  EXPECT_EQ(Stock(123).toInt(), 6);
  EXPECT_EQ(Evento(n, "HBA_Toro").toInt(), 0);
}

TEST_F(GuardarEvento, DeletingAServiceRecreatesTheRowItsLastStrawRemoved) {
  Poner_Stock(789, 1);
  Pantalla_Evento p = Pantalla(2, Hace(50));
  p.HBA_Toro = QStringLiteral("789");
  ScriptedDialogs ninguno;
  EXPECT_TRUE(Guardar(p).Hecho);
  const qint32 n = Ultimo_Evento();
  const QVariant despues = Stock(789);
  // Using the last straw may leave no row, a Null or a 0, and the three are accepted. What matters
  // is that the deletion below ends with one straw whichever it was.
  EXPECT_TRUE(vb::IsNull(despues) || !despues.isValid() || despues.toInt() == 0);
  EXPECT_TRUE(Eliminar(n).Hecho);
  EXPECT_EQ(Stock(789).toInt(), 1);
}

TEST_F(GuardarEvento, AFarmWhoseTankIsMissingMovesNoStraw) {
  // Termos has just tank 1, so tank 9 points to nothing. Abrir_Tambos is needed because SetUp
  // opened the farm while it still had tank 1.
  Ejecutar(QStringLiteral("UPDATE Tambos SET N_Termo = 9"));
  CL_Rutinas::Abrir_Tambos();
  Poner_Stock(123, 5);
  Pantalla_Evento p = Pantalla(2, Hace(50));
  p.HBA_Toro = QStringLiteral("123");
  ScriptedDialogs ninguno;
  EXPECT_TRUE(Guardar(p).Hecho);
  EXPECT_TRUE(Eliminar(Ultimo_Evento()).Hecho);
  EXPECT_EQ(Stock(123).toInt(), 5);
}

TEST_F(GuardarEvento, ACalvingBeforeTheEntryDateAdjustsTheCalvingsAtRegistration) {
  // A calving 200 days ago precedes the entry, so 2 calvings at registration become 1 and deleting
  // it restores 2. From 0 the count stays at 0 on saving, yet deletion still adds one and gives 1.
  // A calving on the entry date itself (100) or later (50) changes nothing.
  const struct {
    int partos;
    int dias;  // before today; the entry date is 100 days ago
    int guardado;
    int eliminado;
  } casos[] = {{2, 200, 1, 2}, {0, 200, 0, 1}, {2, 100, 2, 2}, {2, 50, 2, 2}};
  for (const auto& c : casos) {
    // Partos_Alta looks for the registration by its code alone, so the one of the previous case
    // has to go first.
    Ejecutar(QStringLiteral("DELETE FROM Eventos"));
    Agregar(Ev{QStringLiteral("A1"), Hace(100), 100, 0, 0, 0, 0, 0, false, c.partos});
    Abrir();
    ScriptedDialogs ninguno;
    EXPECT_TRUE(Guardar(Parto(Hace(c.dias), QString())).Hecho);
    EXPECT_EQ(Partos_Alta(), c.guardado) << c.partos << " " << c.dias;
    EXPECT_TRUE(Eliminar(Ultimo_Evento()).Hecho);
    EXPECT_EQ(Partos_Alta(), c.eliminado) << c.partos << " " << c.dias;
  }
}

TEST_F(GuardarEvento, ACalvingOfOneFemaleRegistersItsCalf) {
  ScriptedDialogs ninguno;
  // The lower case "b7" is deliberate: the event, the animal and the list of changed animals must
  // carry "B7".
  const Efectos ef = Guardar(Parto(Hace(30), QStringLiteral("b7")));
  ASSERT_TRUE(ef.Hecho);
  const qint32 n = Ultimo_Evento();
  EXPECT_EQ(Evento(n, "RP_Cria").toString(), "B7");
  EXPECT_TRUE(vb::IsNull(Evento(n, "RP_Cria_2")));
  EXPECT_TRUE(Evento(n, "IniciaNuevaLactancia").toBool());
  // The calf keeps the number of the calving that registered it, which ties the two rows together.
  EXPECT_EQ(Valor(QStringLiteral("SELECT N_Evento_Alta FROM Animales WHERE RP = 'B7'")).toInt(), n);
  EXPECT_TRUE(Valor(QStringLiteral("SELECT AltaPorNacimiento FROM Animales WHERE RP = 'B7'")).toBool());
  // Breed 3 and RC 77 are the mother's values from SetUp, copied when the calf is registered.
  EXPECT_EQ(Valor(QStringLiteral("SELECT RP_Madre || '/' || Raza || '/' || RC_Madre FROM Animales WHERE RP = 'B7'"))
                .toString(),
            "A1/3/77");
  EXPECT_TRUE(ef.Actualizar_Animales);
  EXPECT_TRUE(ef.Animales_Modificados.contains("B7"));

  // Deleting the calving takes its calf away.
  EXPECT_TRUE(Eliminar(n).Hecho);
  // The one animal left is the mother, A1.
  EXPECT_EQ(Contar("Animales"), 1);

  // With the box empty: "??" and no calf.
  EXPECT_TRUE(Guardar(Parto(Hace(30), QString())).Hecho);
  EXPECT_EQ(Evento(Ultimo_Evento(), "RP_Cria").toString(), "??");
  EXPECT_EQ(Contar("Animales"), 1);
}

TEST_F(GuardarEvento, ModifyingACalvingRenamesItsCalfAndAMaleCalfDeletesIt) {
  ScriptedDialogs ninguno;
  ASSERT_TRUE(Guardar(Parto(Hace(30), QStringLiteral("B7"))).Hecho);
  const qint32 n = Ultimo_Evento();
  Abrir();
  // The row's own identifier is kept to prove that the calf is renamed in place. Deleting it and
  // adding B8 would give the right RP but could lose the rest of its data.
  const QVariant fila = Valor(QStringLiteral("SELECT rowid FROM Animales WHERE RP = 'B7'"));
  ASSERT_TRUE(Guardar(Modificar(Parto(Hace(30), QStringLiteral("B8")), n)).Hecho);
  EXPECT_EQ(Valor(QStringLiteral("SELECT RP FROM Animales WHERE rowid = ?"), {fila}).toString(), "B8");
  Pantalla_Evento macho = Parto(Hace(30), QString());
  // Code 1 is a single male, which is not registered as an animal: the calf's row is deleted and
  // the calving no longer names it.
  macho.Tablas[0].Codigo = 1;
  ASSERT_TRUE(Guardar(Modificar(macho, n)).Hecho);
  EXPECT_EQ(Contar("Animales"), 1);
  EXPECT_EQ(Evento(n, "RP_Cria").toString(), "");
  EXPECT_TRUE(vb::IsNull(Evento(n, "RP_Cria_2")));
}

TEST_F(GuardarEvento, CalfTextsMustBeValidRPsWhilePendingMarksPass) {
  // "A0" is refused as an RP. The stop names the box to return to, with its index, and
  // Cria_Rechazada tells that the calf's text was the cause.
  Pantalla_Evento p = Parto(Hace(30), QStringLiteral("A0"));
  {
    ScriptedDialogs d;
    d.Expect(DialogKind::MessageBox, QString::fromUtf8("No ingresó un RP válido"), vb::vbOK);
    Operacion_Evento op(p);
    const auto parada = op.Verificar({});
    ASSERT_TRUE(parada.has_value());
    EXPECT_EQ(parada->Campo, "RP_Cria(0)");
    EXPECT_TRUE(parada->Cria_Rechazada);
  }
  // Female twins shown as "??"/"??" save again.
  p.Tablas[0].Codigo = 2;
  p.Tablas[2].Codigo = 3;
  p.RP_Cria = {QStringLiteral("??"), QStringLiteral("??")};
  ScriptedDialogs ninguno;
  ASSERT_TRUE(Guardar(p).Hecho);
  EXPECT_EQ(Evento(Ultimo_Evento(), "RP_Cria").toString(), "??");
  EXPECT_EQ(Evento(Ultimo_Evento(), "RP_Cria_2").toString(), "??");
  EXPECT_EQ(Contar("Animales"), 1);
}

TEST_F(GuardarEvento, ACalfRPOfAnotherAnimalIsRefusedByItsState) {
  Animal_De(QStringLiteral("B9"), 500);
  Abrir();
  const struct {
    bool vendida;
    const char* texto;
  } casos[] = {{false, " ya existe en este tambo"}, {true, " ya existió en este tambo"}};
  for (const auto& c : casos) {
    // Event 9 makes B9 an animal that has left the farm, which changes the message from "ya
    // existe" to "ya existió". There is no Abrir after it, so the check has to notice an event
    // added since the result sets were opened.
    if (c.vendida) Agregar(Ev{QStringLiteral("B9"), Hace(10), 9});
    ScriptedDialogs d;
    d.Expect(DialogKind::MessageBox, QStringLiteral("El RP B9") + QString::fromUtf8(c.texto), vb::vbOK);
    Operacion_Evento op(Parto(Hace(30), QStringLiteral("B9")));
    EXPECT_TRUE(op.Verificar({}).has_value());
  }
}

TEST_F(GuardarEvento, TwoLaterAbortionsRefuseTheSave) {
  // Both abortions, 50 and 20 days ago, are later than the service at 100 days. With one the user
  // is asked, as in the next test; with two the save is refused outright.
  Agregar(Ev{QStringLiteral("A1"), Hace(50), 15});
  Agregar(Ev{QStringLiteral("A1"), Hace(20), 15});
  Abrir();
  const QString antes = Instantanea();
  ScriptedDialogs d;
  d.Expect(DialogKind::MessageBox,
           QString::fromUtf8("Esta operación no se puede realizar porque existen 2 abortos posteriores"), vb::vbOK);
  Pantalla_Evento p = Pantalla(2, Hace(100));
  p.HBA_Toro = QStringLiteral("123");
  Operacion_Evento op(p);
  EXPECT_TRUE(op.Verificar({}).has_value());
  EXPECT_EQ(Instantanea(), antes);
}

TEST_F(GuardarEvento, AServiceBeforeAnAbortionAsksAboutItsLactationMark) {
  // The abortion starts a lactation (the last value, true). A service 100 days before it puts that
  // mark in doubt, and the user must accept that it is cleared.
  const qint32 aborto = Agregar(Ev{QStringLiteral("A1"), Hace(20), 15, 0, 0, 0, 0, 0, true});
  Abrir();
  Pantalla_Evento p = Pantalla(2, Hace(120));
  p.HBA_Toro = QStringLiteral("123");
  {
    ScriptedDialogs d;
    d.Expect(DialogKind::MessageBox, QString::fromUtf8(" no inicie lactancia"), vb::vbCancel);
    Operacion_Evento op(p);
    EXPECT_TRUE(op.Verificar({}).has_value());
    // Verificar asks but writes nothing, so after a cancel the abortion is still the one event.
    EXPECT_EQ(Contar("Eventos"), 1);
  }
  ScriptedDialogs d;
  d.Expect(DialogKind::MessageBox, QString::fromUtf8("Esta acción causará que el evento aborto del "), vb::vbOK);
  Operacion_Evento op(p);
  ASSERT_FALSE(op.Verificar({}).has_value());
  // The new service and the abortion's cleared mark are written by the same Escribir; the test
  // never touches the abortion itself.
  ASSERT_TRUE(op.Escribir().Hecho);
  EXPECT_FALSE(Evento(aborto, "IniciaNuevaLactancia").toBool());
}

TEST_F(GuardarEvento, DeletingTheServiceOfACalvingClearsItsCalfsSire) {
  // The service 300 days ago and the calving 20 days ago are 280 days apart, inside the window, so
  // the calf C1 gets bull 123 as its sire.
  const qint32 servicio = Agregar(Ev{QStringLiteral("A1"), Hace(300), 2, 0, 0, 0, 0, 123});
  Abrir();
  ScriptedDialogs ninguno;
  ASSERT_TRUE(Guardar(Parto(Hace(20), QStringLiteral("C1"))).Hecho);
  EXPECT_EQ(Valor(QStringLiteral("SELECT HBA_Padre FROM Animales WHERE RP = 'C1'")).toInt(), 123);

  // A new bull on the service: the calf carries the old one, no question.
  Abrir();
  Pantalla_Evento p = Pantalla(2, Hace(300));
  p.HBA_Toro = QStringLiteral("456");
  // The date stays the same, so the service still decides the calving and C1 passes to 456 without
  // a question.
  ASSERT_TRUE(Guardar(Modificar(p, servicio)).Hecho);
  EXPECT_EQ(Valor(QStringLiteral("SELECT HBA_Padre FROM Animales WHERE RP = 'C1'")).toInt(), 456);

  Abrir();
  {
    ScriptedDialogs d;
    d.Expect(DialogKind::MessageBox, QString::fromUtf8("Esta acción eliminará el HBA del padre del animal C1"),
             vb::vbCancel);
    d.Expect(DialogKind::MessageBox, QString::fromUtf8("Se canceló la operación, no se realizó nada"), vb::vbOK);
    // A cancelled deletion shows two boxes, the question and then the notice that nothing was
    // done, and Verificar_Eliminar returns false.
    Operacion_Evento op(Modificar(Pantalla(-1, Hace(0)), servicio));
    EXPECT_FALSE(op.Verificar_Eliminar());
  }
  ScriptedDialogs d;
  d.Expect(DialogKind::MessageBox, QString::fromUtf8("Esta acción eliminará el HBA del padre del animal C1"),
           vb::vbOK);
  EXPECT_TRUE(Eliminar(servicio).Hecho);
  // The sire ends as 0, since no other service is left that could have produced the calf.
  EXPECT_EQ(Valor(QStringLiteral("SELECT HBA_Padre FROM Animales WHERE RP = 'C1'")).toInt(), 0);
}

TEST_F(GuardarEvento, TheCullNoticeCancelledStopsTheSave) {
  Pantalla_Evento p = Pantalla(10, Hace(5));
  {
    ScriptedDialogs d;
    d.Expect(DialogKind::MessageBox, QString::fromUtf8("Se canceló el ingreso del evento"), vb::vbOK);
    Operacion_Evento op(p);
    // The function passed to Verificar shows the cull notice and returns whether the user
    // accepted. False stops the save at the event list with one message.
    const auto parada = op.Verificar([] { return false; });
    ASSERT_TRUE(parada.has_value());
    EXPECT_EQ(parada->Campo, "lstEvento");
  }
  int avisos = 0;
  Operacion_Evento op(p);
  // The expression counts the call and returns true, so the check goes on and the count proves the
  // notice is shown once.
  EXPECT_FALSE(op.Verificar([&] { return ++avisos > 0; }).has_value());
  EXPECT_EQ(avisos, 1);
  // The operation works on its own copy of the screen, so the changed flag is read from op and not
  // from p.
  EXPECT_FALSE(op.Pantalla().Mostrar_Mensaje_Rechazo);
}

TEST_F(GuardarEvento, ANewCalvingBeforeTheNextOneTakesItsSireAway) {
  Agregar(Ev{QStringLiteral("A1"), Hace(400), 2, 0, 0, 0, 0, 123});
  Abrir();
  ScriptedDialogs ninguno;
  // 400 - 120 = 280 days after the service, so C1 starts with bull 123.
  ASSERT_TRUE(Guardar(Parto(Hace(120), QStringLiteral("C1"))).Hecho);
  ASSERT_EQ(Valor(QStringLiteral("SELECT HBA_Padre FROM Animales WHERE RP = 'C1'")).toInt(), 123);
  Abrir();
  // The shared events stand on that next calving: it is not left out.
  Rs_Eventos.FindFirst(QStringLiteral("N_Evento = ?"), {Ultimo_Evento()});
  // The new calving, 300 days ago, falls between the service and C1's calving. That service can no
  // longer be the one behind the later calving, so C1 loses its sire once the user agrees.
  Pantalla_Evento p = Parto(Hace(300), QString());
  p.Tablas[0].Codigo = 1;
  ScriptedDialogs d;
  d.Expect(DialogKind::MessageBox, QString::fromUtf8("Esta acción eliminará el HBA del padre del animal C1"), vb::vbOK);
  EXPECT_TRUE(Guardar(p).Hecho);
  EXPECT_EQ(Valor(QStringLiteral("SELECT HBA_Padre FROM Animales WHERE RP = 'C1'")).toInt(), 0);
}

TEST_F(GuardarEvento, AnRPOfNoAnimalOfTheFarmSavesNothing) {
  Animal_De(QStringLiteral("A2"), 900);
  Abrir();
  Pantalla_Evento p = Pantalla(3, Hace(5));
  // Both fields carry the unknown RP, so the check cannot fall back on the working animal A1.
  p.RP = p.RP_Actual = QStringLiteral("Z9");
  ScriptedDialogs d;
  d.Expect(DialogKind::MessageBox, QStringLiteral("Ese animal no existe en este tambo"), vb::vbOK);
  Operacion_Evento op(p);
  const auto parada = op.Verificar({});
  ASSERT_TRUE(parada.has_value());
  EXPECT_EQ(parada->Campo, "RP");
  EXPECT_EQ(Contar("Eventos"), 0);
}

TEST_F(GuardarEvento, AServiceDecidesACalvingInsideTheGestationWindowBothEndsIncluded) {
  const qint32 parto = Agregar(Ev{QStringLiteral("A1"), Hace(10), 0, 5, 0, 2, 0, 0, true, 0, QStringLiteral("C1")});
  Abrir();
  // The service is placed this many days before the calving. 267 and 299 lie one day outside the
  // limits of 268 and 298, and the limits themselves count. When no calving is decided the search
  // returns -3 as the event number.
  const struct {
    int dias;
    bool decide;
  } casos[] = {{267, false}, {268, true}, {280, true}, {298, true}, {299, false}};
  Operacion_Evento op(Pantalla(2, Hace(10)));
  for (const auto& c : casos) {
    const auto p = op.Buscar_Parto_Del_Servicio(FechaVb(Hace(10 + c.dias)), 0, 0);
    EXPECT_EQ(p.N_Evento, c.decide ? parto : -3) << c.dias;
    if (c.decide) { EXPECT_EQ(p.RP_Cria, "C1"); }
  }
}

TEST_F(GuardarEvento, AFailureAfterTheFirstWriteLeavesTheDatabaseAsItWas) {
  Poner_Stock(123, 5);
  // The calving 200 days ago will touch several things: this registration (2 calvings to 1), the
  // new event, and the calf C1 with the sire of the service 280 days earlier. The failure has to
  // undo the whole group.
  Agregar(Ev{QStringLiteral("A1"), Hace(100), 100, 0, 0, 0, 0, 0, false, 2});
  const qint32 servicio = Agregar(Ev{QStringLiteral("A1"), Hace(480), 2, 0, 0, 0, 0, 123});
  (void)servicio;
  Abrir();
  // The calf's row meets a conflicting row written by the trigger: one that
  // another user added meanwhile.
  testing_support::Rechazar_Escrituras(Base_Datos, QStringLiteral("falla"),
                                       QStringLiteral("BEFORE INSERT ON Animales"), {},
                                       testing_support::Rechazo::Duplicado);
  const QString antes = Instantanea();
  const int contados = Contados();
  Pantalla_Evento p = Parto(Hace(200), QStringLiteral("C1"));
  {
    ScriptedDialogs d;
    d.Expect(DialogKind::MessageBox, QString(), vb::vbOK);  // reported once
    Operacion_Evento op(p);
    // The checks pass because C1 does not exist yet; the conflict appears at the insert, with the
    // transaction already open.
    ASSERT_FALSE(op.Verificar({}).has_value());
    EXPECT_FALSE(op.Escribir().Hecho);
    EXPECT_EQ(d.Seen().size(), 1u);
  }
  EXPECT_EQ(Instantanea(), antes);
  EXPECT_EQ(Contados(), contados);
  // The shared result sets stand on the working animal again.
  EXPECT_EQ(Rs_Animales.Value(QStringLiteral("RP")).toString(), "A1");

  testing_support::Quitar_Rechazo(Base_Datos, QStringLiteral("falla"), QStringLiteral("Animales"));
  ScriptedDialogs ninguno;
  // The same screen saves once the obstacle is gone, which shows that the failed attempt left
  // nothing behind. Animales then holds A1 and C1, and the reminder counts one change, not two.
  EXPECT_TRUE(Guardar(p).Hecho);
  EXPECT_EQ(Partos_Alta(), 1);
  EXPECT_EQ(Contar("Animales"), 2);
  EXPECT_EQ(Contados(), contados + 1);
}

}  // namespace

TEST_F(GuardarEvento, ABullNumberTooLargeToStoreIsRefusedBeforeAnythingIsWritten) {
  const QString antes = Instantanea();
  const int eventos = Contar("Eventos");
  // The largest number a 32-bit field holds is 2147483647, so the second text is one too many. The
  // third does not even fit a double, so the check cannot rely on converting it first.
  for (const char* toro : {"12345678901", "2147483648", "1e400"}) {
    Pantalla_Evento p = Pantalla(2, Hace(50));
    p.HBA_Toro = QString::fromLatin1(toro);
    Operacion_Evento op(p);
    ScriptedDialogs dialogos;
    dialogos.Expect(DialogKind::MessageBox, QStringLiteral("no es válido"), vb::vbOK);
    const auto parada = op.Verificar({});
    ASSERT_TRUE(parada.has_value()) << toro;
    EXPECT_EQ(parada->Campo, QStringLiteral("HBA_Toro"));
  }
  EXPECT_EQ(Contar("Eventos"), eventos);
  EXPECT_EQ(Instantanea(), antes);
}

namespace {

// Two users modify one event: a save is refused when another user changed
// the event since the window showed it (the window reads it again) or
// deleted it, and nothing is written over the other user's change.
TEST_F(GuardarEvento, AnEventAnotherUserChangedOrDeletedSinceItWasShownIsNotWrittenOver) {
  Poner_Stock(123, 5);
  Poner_Stock(456, 5);
  const qint32 n = Agregar(Ev{QStringLiteral("A1"), Hace(50), 2, 0, 0, 0, 0, 123});
  Abrir();
  Pantalla_Evento p = Modificar(Pantalla(2, Hace(50)), n);
  // Mostrado holds the event as the window showed it, read from the current row of Rs_Eventos. The
  // save compares it with the stored row to find out whether someone else changed it.
  p.Mostrado = guardar_evento::Leer_Mostrado(Rs_Eventos);
  p.HBA_Toro = QStringLiteral("456");

  dao::Database otro = dao::DefaultWorkspace().OpenDatabase(Funciones::Ruta_Base_Trabajo());
  // The other user changes a field that this save does not, and the save is refused all the same:
  // the comparison covers the event and not just the bull.
  otro.Execute(QStringLiteral("UPDATE Eventos SET Codigo_Comentario = 7 WHERE N_Evento = ?"), {n});
  const QString antes = Instantanea();
  {
    ScriptedDialogs dialogos;
    dialogos.Expect(DialogKind::MessageBox,
                    QStringLiteral("El registro ha sido modificado por otro usuario, no se efectuará operación"),
                    vb::vbOK);
    Operacion_Evento op(p);
    // The checks let it through; the difference is found in Escribir, which sets Leer_De_Nuevo so
    // that the window loads the event again.
    ASSERT_FALSE(op.Verificar({}).has_value());
    const Efectos ef = op.Escribir();
    EXPECT_FALSE(ef.Hecho);
    EXPECT_TRUE(ef.Leer_De_Nuevo);
  }
  EXPECT_EQ(Instantanea(), antes);
  EXPECT_EQ(Evento(n, "Codigo_Comentario").toInt(), 7);
  EXPECT_EQ(Stock(123).toInt(), 5);
  // The window shows it again from the result set, which is on it again.
  EXPECT_EQ(Rs_Eventos.Value(QStringLiteral("N_Evento")).toInt(), n);
  EXPECT_EQ(Rs_Eventos.Value(QStringLiteral("Codigo_Comentario")).toInt(), 7);
  // Renewing Mostrado is what allows the next save: it now includes the other user's comment code
  // 7.
  p.Mostrado = guardar_evento::Leer_Mostrado(Rs_Eventos);
  {
    ScriptedDialogs ninguno;
    EXPECT_TRUE(Guardar(p).Hecho);
  }
  EXPECT_EQ(Evento(n, "HBA_Toro").toInt(), 456);

  // The save just made changed the row too, so Mostrado has to be taken again before another
  // modification.
  Rs_Eventos.FindFirst(QStringLiteral("N_Evento = ?"), {n});
  p.Mostrado = guardar_evento::Leer_Mostrado(Rs_Eventos);
  p.HBA_Toro = QStringLiteral("123");
  otro.Execute(QStringLiteral("DELETE FROM Eventos WHERE N_Evento = ?"), {n});
  const QString sin_evento = Instantanea();
  {
    ScriptedDialogs dialogos;
    dialogos.Expect(DialogKind::MessageBox, QStringLiteral("El registro ha sido eliminado por otro usuario"), vb::vbOK);
    Operacion_Evento op(p);
    // Either step may notice the deletion. The test requires just the one message and an unchanged
    // database.
    if (!op.Verificar({})) { EXPECT_FALSE(op.Escribir().Hecho); }
  }
  EXPECT_EQ(Instantanea(), sin_evento);
}

}  // namespace

namespace {

// On a server, the answer to a save's COMMIT lost on the way (the relay
// passes the COMMIT on and drops its answer): the save is made once, never
// again, whether the server is reached again to say it was stored or not;
// the user is told which.
TEST_F(GuardarEvento, ASaveWhoseCommitAnswerIsLostIsStoredOnceAndTheUserIsTold) {
  if (!prueba_bases::Base_Servidor_Actual) GTEST_SKIP() << "la respuesta perdida de un COMMIT es cosa del servidor";
  Poner_Stock(123, 5);
  testing_support::LinkRelay relay(prueba_bases::Base_Servidor_Actual->Servidor().port);
  ASSERT_NE(relay.port(), 0);
  // The COMMIT waits, inside the server, until the relay is set to drop
  // its answer.
  Retener_Commits_Por(relay);
  // The program's handler tells what the server said; a server that does
  // not answer again is given up at once.
  struct Manejador {
    // The program's handler is called just for a COMMIT found to be stored. For other trouble the
    // answer is false, which gives up instead of waiting for the server.
    dao::ConnectionTroubleHandler anterior = dao::SetConnectionTroubleHandler([](const dao::ConnectionTrouble& t) {
      return t.kind == dao::ConnectionTrouble::Committed && MRed::Problema_Conexion(t);
    });
    ~Manejador() { dao::SetConnectionTroubleHandler(anterior); }
  } manejador;

  const struct {
    bool servidor_vuelve;
    bool hecho;
    const char* mensaje;
  } casos[] = {{true, true, "el servidor confirma que el cambio quedó guardado"},
               {false, false, "no se sabe si se guardó"}};
  int dias = 300;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.servidor_vuelve);
    const int eventos = Contar("Eventos");
    const int stock = Stock(123).toInt();
    std::thread guardia = Soltar_Al_Confirmar([&] {
      // The dropped answer is that of the COMMIT now waiting. Refusing new connections in the
      // second case also keeps the program from asking the server what became of it.
      relay.DropNextReply();
      relay.Refuse(!c.servidor_vuelve);
    });
    Pantalla_Evento p = Pantalla(2, Hace(dias -= 10));
    p.HBA_Toro = QStringLiteral("123");
    {
      ScriptedDialogs d;
      d.Expect(DialogKind::MessageBox, QString::fromUtf8(c.mensaje), vb::vbOK);
      Operacion_Evento op(p);
      ASSERT_FALSE(op.Verificar({}).has_value());
      // Hecho is false in the second case although the event is stored: the program cannot know,
      // so it does not claim success.
      EXPECT_EQ(op.Escribir().Hecho, c.hecho);
      EXPECT_EQ(d.Seen().size(), 1u);
    }
    guardia.join();
    // The counts below need the server again, so the relay must accept connections first.
    relay.Refuse(false);
    // One event, one straw.
    EXPECT_EQ(Contar("Eventos"), eventos + 1);
    // Each case takes exactly one straw, 5 to 4 and then 4 to 3; a repeated save would take two.
    EXPECT_EQ(Stock(123).toInt(), stock - 1);
  }
  EXPECT_EQ(relay.Dropped(), 2);
}


// A save's COMMIT passed on by the link, which then swallows its answer and
// everything after it (a black hole): once the link is found silent, the
// server, asked on a new connection, says the save was stored. The wait
// window is gone before the message says so, and that answer ends the
// wait: no wait follows the message.
TEST_F(GuardarEvento, ALostCommitAnswerClosesTheWaitWindowBeforeTheMessageAndEndsTheWait) {
  if (!prueba_bases::Base_Servidor_Actual) GTEST_SKIP() << "la respuesta perdida de un COMMIT es cosa del servidor";
  Poner_Stock(123, 5);
  testing_support::LinkRelay relay(prueba_bases::Base_Servidor_Actual->Servidor().port);
  ASSERT_NE(relay.port(), 0);
  // The COMMIT waits, inside the server, until the link swallows what
  // passes.
  Retener_Commits_Por(relay);
  // The link counts as silent after one second instead of the 15 that the destructor below
  // restores, so the test stays short.
  dao::SetSilentLinkMs(1000);
  struct Restaurar {
    dao::WaitWindowMaker ventana = dao::SetWaitWindowMaker({});
    dao::ConnectionTroubleHandler anterior = dao::SetConnectionTroubleHandler([](const dao::ConnectionTrouble& t) {
      // True for a server that is not answering keeps the wait going, and the rest goes to the
      // program's own handler, which shows the message.
      return t.kind == dao::ConnectionTrouble::NotAnswering || MRed::Problema_Conexion(t);
    });
    // The members are initialised before this body runs, so the previous window maker is already
    // saved when the real wait window is installed.
    Restaurar() { frmEspera_Red::Instalar(); }
    ~Restaurar() {
      dao::SetWaitWindowMaker(std::move(ventana));
      dao::SetConnectionTroubleHandler(std::move(anterior));
      dao::SetSilentLinkMs(15000);
    }
  } restaurar;
  const auto ventana_espera = [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<frmEspera_Red*>(w) && w->isVisible()) return true;
    return false;
  };
  // Whether the wait window showed before the message, was up as it
  // showed, and showed again after it.
  bool antes = false, con_el_mensaje = false, despues = false, mostrado = false;
  QTimer vigia;  // the test's own: no parent
  // The timer fires while the save is waiting, because the wait keeps the event loop running. What
  // it sees goes to "antes" until the message appears and to "despues" from then on.
  QObject::connect(&vigia, &QTimer::timeout, [&] { (mostrado ? despues : antes) |= ventana_espera(); });
  vigia.start(10);
  ScriptedDialogs d;
  d.Expect(DialogKind::MessageBox, QStringLiteral("el servidor confirma que el cambio quedó guardado"), vb::vbOK);
  // Setting an empty handler returns the one that the scripted dialogs installed. It is wrapped to
  // note, at the moment of the message, whether the wait window is still up, and then still gives
  // the scripted answer.
  const platform::DialogHandler guion = platform::SetDialogHandler({});
  platform::SetDialogHandler([&](const platform::DialogRequest& r) {
    con_el_mensaje = ventana_espera();
    mostrado = true;
    return guion(r);
  });
  // Just the connections already open are swallowed, so a new one gets through and the server can
  // be asked about the COMMIT.
  std::thread guardia = Soltar_Al_Confirmar([&] { relay.BlackHoleExisting(); });
  Pantalla_Evento p = Pantalla(2, Hace(20));
  p.HBA_Toro = QStringLiteral("123");
  {
    Operacion_Evento op(p);
    ASSERT_FALSE(op.Verificar({}).has_value());
    EXPECT_TRUE(op.Escribir().Hecho);
  }
  // The wrapper refers to local variables, so the script's own handler is put back before they go
  // out of scope.
  platform::SetDialogHandler(guion);
  guardia.join();
  EXPECT_EQ(d.Seen().size(), 1u);
  // Proves that the wait window did appear; without it the two checks that follow would pass even
  // if it had never been shown.
  EXPECT_TRUE(antes);
  EXPECT_FALSE(con_el_mensaje);
  EXPECT_FALSE(despues);
  EXPECT_EQ(Contar("Eventos"), 1);
}

}  // namespace
