// Sessions whose working database is kept by a database server: the
// network check at the start makes the server's database the session's,
// every window works on it, events registered by two computers at once
// are seen by both, and a computer killed leaves no lock behind. Against a
// throwaway server of the test's own, prepared by the project's script.
//
// The second computer is this test program run again as a child process
// (the program keeps one session per process in its globals), told by the
// environment which server and database to work on.

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "common/controls/command_button.h"
#include "common/controls/flex_grid.h"
#include "common/dao/database.h"
#include "common/dao/network_wait.h"
#include "common/dao/pg_connection.h"
#include "common/platform/settings_store.h"
#include "common/util/globales.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/informar_error.h"
#include "common/controls/ventana_espera_red.h"
#include "corvanel/base/mlenguaje.h"
#include "corvanel/datafolder/MRed.h"
#include "corvanel/datafolder/conexion_servidor.h"
#include "corvanel/herd/conjuntos_rodeo.h"
#include "corvanel/herd/filas_animales.h"
#include "corvanel/herd/frmCarga_Eventos.h"
#include "corvanel/herd/frmAnimales.h"
#include "corvanel/herd/guardar_evento.h"
#include "corvanel/herd/historia_animal.h"
#include "corvanel/model/codigos_evento.h"
#include "corvanel/mainwindow/frmMenu.h"
#include "corvanel/startup/entrada.h"
#include "corvanel/startup/sesion.h"
#include "entorno_sesion.h"
#include "grilla_prueba.h"
#include "tests/corvanel/base/conjuntos_prueba.h"
#include "tests/corvanel/datafolder/red_prueba.h"
#include "link_relay.h"
#include "test_support.h"

namespace {

using Conexion_Servidor::Datos;

// Set in the second computer's environment: "port/database".
constexpr char kSegundoEquipo[] = "CORVANEL_PRUEBA_SEGUNDO_EQUIPO";
constexpr int kEventosPorEquipo = 3;

// Other computers writing on farm `tambo` of the server's database `base`
// (as the server's superuser over its socket), each in a thread of its own,
// from construction to destruction: farm 2, with its animals Z1 to Z20 and
// a test day, or farm 1, on its animals R1 to R20 (Otro_Tambo).
class Otros_Equipos {
 public:
  Otros_Equipos(const testing_support::ServidorPrueba& servidor, const QString& base, int cuantos, int tambo = 2) {
    for (int e = 0; e < cuantos; ++e)
      hilos_.emplace_back([this, &servidor, base, e, tambo] { Escribir(servidor, base, e, tambo); });
  }
  ~Otros_Equipos() {
    seguir_ = false;
    for (std::thread& h : hilos_) h.join();
  }
  int Escrituras() const { return escrituras_; }

 private:
  void Escribir(const testing_support::ServidorPrueba& servidor, const QString& base, int equipo, int tambo) {
    const QByteArray socket = servidor.Socket().toUtf8(), puerto = QByteArray::number(servidor.Puerto()),
                     nombre = base.toUtf8(), usuario = servidor.Superusuario().toUtf8();
    const char* claves[] = {"host", "port", "dbname", "user", nullptr};
    const char* valores[] = {socket.constData(), puerto.constData(), nombre.constData(), usuario.constData(), nullptr};
    PGconn* c = PQconnectdbParams(claves, valores, 0);
    for (int i = 0; seguir_ && PQstatus(c) == CONNECTION_OK; ++i) {
      // A name changed, an event registered and one deleted, a test-day
      // row, under the writers' lock and by the rows' keys as the program
      // writes (a farm's rows found by its three numbers, through the index). (Not the
      // operations log, which every farm shares: a start trims it once
      // others' rows take it over its length, as designed.)
      const int rp = 1 + (i + 7 * equipo) % 20;
      const QString animal = tambo == 2 ? QStringLiteral("Z") : QStringLiteral("R");
      const QString control = tambo == 2 ? QStringLiteral(
                                               "INSERT INTO produccion (n_entidad, n_productor, n_tambo, "
                                               "fecha_control, rp, leche1) VALUES (1, 1, 2, '2024-01-01', '%2', "
                                               "%1 % 40) ON CONFLICT (n_entidad, n_productor, n_tambo, "
                                               "fecha_control, rp) DO UPDATE SET leche1 = excluded.leche1;")
                                         : QString();
      const QByteArray sql =
          (QStringLiteral("BEGIN; SELECT pg_advisory_xact_lock(1131377270, 2);"
                          "UPDATE animales SET nombre_animal = 'Otra %1' WHERE n_entidad = 1 AND n_productor = 1 AND n_tambo = %4 AND rp = '%2';"
                          "INSERT INTO eventos (n_entidad, n_productor, n_tambo, rp, cod_evento) VALUES (1, 1, %4, "
                          "'%2', 2);") +
           control +
           QStringLiteral("DELETE FROM eventos WHERE n_entidad = 1 AND n_productor = 1 AND n_tambo = %4 AND rp = '%3' AND cod_evento = 2 AND "
                          "fecha_evento IS NULL; COMMIT"))
              .arg(i)
              .arg(animal + QString::number(rp))
              .arg(animal + QString::number(1 + (rp + 9) % 20))
              .arg(tambo)
              .toUtf8();
      // Only writes that were made count (the statements run as one: one
      // refused leaves nothing written).
      PGresult* r = PQexec(c, sql.constData());
      if (PQresultStatus(r) == PGRES_COMMAND_OK) ++escrituras_;
      PQclear(r);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));  // the pace of a busy office, not a wait
    }
    PQfinish(c);
  }

  std::atomic<bool> seguir_{true};
  std::atomic<int> escrituras_{0};
  std::vector<std::thread> hilos_;
};

// While it lives, every wait on the network shows a wait window whose
// "Cancelar" the user presses after 0.2 s, and a question about a lost link
// fails the test: the user gave the link up.
class Esperas_Canceladas {
 public:
  Esperas_Canceladas() {
    ventana_anterior_ = dao::SetWaitWindowMaker(
        [this](const QString&, std::function<void()> cancelar) -> std::unique_ptr<dao::WaitWindow> {
          ++mostradas_;
          return std::make_unique<Espera>(std::move(cancelar));
        });
    manejador_anterior_ = dao::SetConnectionTroubleHandler([](const dao::ConnectionTrouble&) {
      ADD_FAILURE() << "asked about a link the user gave up";
      return false;
    });
  }
  ~Esperas_Canceladas() { Terminar(); }
  Esperas_Canceladas(const Esperas_Canceladas&) = delete;
  Esperas_Canceladas& operator=(const Esperas_Canceladas&) = delete;
  // The waits shown so far.
  int Mostradas() const { return mostradas_; }
  // Waits and questions as before it.
  void Terminar() {
    if (terminado_) return;
    terminado_ = true;
    dao::SetWaitWindowMaker(ventana_anterior_);
    dao::SetConnectionTroubleHandler(manejador_anterior_);
  }

 private:
  // Its timer goes with it: a wait that ended before the 0.2 s (and took
  // its window with it) is not cancelled afterwards.
  class Espera final : public dao::WaitWindow {
   public:
    explicit Espera(std::function<void()> cancelar) {
      cancelar_.setSingleShot(true);
      QObject::connect(&cancelar_, &QTimer::timeout, [cancelar = std::move(cancelar)] { cancelar(); });
      cancelar_.start(200);
    }
    void SetCaption(const QString&) override {}

   private:
    QTimer cancelar_;
  };
  int mostradas_ = 0;
  bool terminado_ = false;
  dao::WaitWindowMaker ventana_anterior_;
  dao::ConnectionTroubleHandler manejador_anterior_;
};

// While it lives, the program's own wait window shows for the waits on the
// network (as the session's start installs it).
class Espera_Del_Programa {
 public:
  Espera_Del_Programa() { frmEspera_Red::Instalar(); }
  ~Espera_Del_Programa() { dao::SetWaitWindowMaker(anterior_); }
  Espera_Del_Programa(const Espera_Del_Programa&) = delete;
  Espera_Del_Programa& operator=(const Espera_Del_Programa&) = delete;

 private:
  dao::WaitWindowMaker anterior_ = dao::SetWaitWindowMaker({});
};

class SesionServidor : public prueba_inicio::EntornoSesion {
 public:
  static void SetUpTestSuite() {
    if (!Es_Segundo_Equipo() && !testing_support::En_Servidor()) red_.Iniciar();
  }
  static void TearDownTestSuite() { red_.Detener(); }

  static bool Es_Segundo_Equipo() { return qEnvironmentVariableIsSet(kSegundoEquipo); }

 protected:
  void SetUp() override {
    EntornoSesion::SetUp();
    if (testing_support::En_Servidor()) GTEST_SKIP() << "prepara su propio servidor: corre en la pasada del archivo";
    Hora_Inicio = vb::Date();
    const bool segundo = QLatin1String(testing::UnitTest::GetInstance()->current_test_info()->name()) ==
                         QLatin1String("SecondComputer");
    if (segundo != Es_Segundo_Equipo()) GTEST_SKIP() << "corre en el otro equipo";
    if (Es_Segundo_Equipo()) {
      const QStringList partes = qEnvironmentVariable(kSegundoEquipo).split(u'/');
      ASSERT_EQ(partes.size(), 2);
      datos_.servidor = QStringLiteral("127.0.0.1");
      datos_.usuario = QStringLiteral("ana");
      datos_.puerto = partes[0].toInt();
      datos_.base = partes[1];
      prueba_red::Aceptar_Certificado(datos_);
    } else {
      if (!red_.Listo()) GTEST_SKIP() << red_.Por_Que_No().toStdString();
      qputenv("PGPASSFILE", QFile::encodeName(carpeta_.file(QStringLiteral("pgpass"))));
      datos_ = red_.Nueva_Base(QStringLiteral("sesion"));
      QStringList filas{
          QStringLiteral("INSERT INTO Entidades (N_Entidad, Nombre_Ent) VALUES (1, 'Entidad')"),
          QStringLiteral("INSERT INTO Productores (N_Entidad, N_Productor, Nombre_Prod) VALUES (1, 1, 'P')"),
          QStringLiteral("INSERT INTO Tambos (N_Entidad, N_Productor, N_Tambo, Nombre_Est, Minimo_Gestacion, "
                         "Maximo_Gestacion) VALUES (1, 1, 1, 'El Tambo', 268, 298)")};
      for (const char* rp : {"A1", "B1"})
        filas << QStringLiteral("INSERT INTO Animales (N_Entidad, N_Productor, N_Tambo, RP, Fecha_Nacimiento, "
                                "N_Evento_Alta) VALUES (1, 1, 1, '%1', '2020-01-01', -1)")
                     .arg(QLatin1String(rp));
      prueba_red::Mover_Base_Local(datos_, QStringLiteral("3,00"), filas);
      if (HasFatalFailure()) return;
    }
    // What the set-up wizard records on a client, then the network check
    // of the start.
    Conexion_Servidor::Guardar(datos_);
    vb::SaveSetting(QStringLiteral("General"), QStringLiteral("Uso_En_Red"), QStringLiteral("2"));
    Modo_Red = 2;
    ASSERT_EQ(MRed::Obtener_Path_Red(), QStringLiteral("no"));
    ASSERT_TRUE(Funciones::Base_En_Servidor());
  }
  void TearDown() override {
    Cerrar_Sesion();
    EntornoSesion::TearDown();
    Conexion_Servidor::Fijar_Activa(std::nullopt);
    Modo_Red = 0;
    vb::DeleteSetting(QStringLiteral("Red"));
    if (!Es_Segundo_Equipo()) qunsetenv("PGPASSFILE");
  }

  // The session's database reached through `enlace` from now on, as the
  // network check at the start leaves it.
  void Por_El_Enlace(const testing_support::LinkRelay& enlace) {
    Datos lejos = datos_;
    lejos.puerto = enlace.port();
    ASSERT_TRUE(Conexion_Servidor::Guardar_Contrasena(lejos, prueba_red::kClaveAna));
    Conexion_Servidor::Guardar(lejos);
    ASSERT_EQ(MRed::Obtener_Path_Red(), QStringLiteral("no"));
  }

  // The session's main window closed, when open.
  void Cerrar_Sesion() {
    if (menu_) menu_->close();
    testing_support::WaitUntil([&] { return menu_.isNull(); });
  }

  // The session started through `enlace` (see Por_El_Enlace and Iniciar).
  void Iniciar_Por(const testing_support::LinkRelay& enlace) {
    Por_El_Enlace(enlace);
    if (HasFatalFailure()) return;
    Iniciar();
  }

  // The session's main window, loaded and after its first activation.
  void Iniciar() {
    N_Entidad_Corriente = N_Productor_Corriente = N_Tambo_Corriente = 1;
    vb::SaveSetting(QStringLiteral("General"), QStringLiteral("Entidad_Corriente"), QStringLiteral("1"));
    vb::SaveSetting(QStringLiteral("General"), QStringLiteral("Productor_Corriente"), QStringLiteral("1"));
    vb::SaveSetting(QStringLiteral("General"), QStringLiteral("Tambo_Corriente"), QStringLiteral("1"));
    menu_ = Sesion::Mostrar_Nueva_Ventana_Principal();
    testing_support::WaitUntil(
        [&] { return !menu_ || (!menu_->Primera_Activacion && !menu_->Timer_Seleccion->isActive()); });
    ASSERT_TRUE(menu_);
    ASSERT_TRUE(menu_->Carga_Terminada);
  }

  // Registers a service of animal `rp` `dias` days ago as the event entry
  // window saves it; false when it was not saved.
  static bool Registrar_Servicio(const QString& rp, int dias) {
    CL_Rutinas::Abrir_Entidades();
    CL_Rutinas::Abrir_Productores();
    CL_Rutinas::Abrir_Tambos();
    CL_Rutinas::Cargar_Palabras_Tambo();
    CL_Rutinas::Abrir_Animales(false, false);
    CL_Rutinas::Abrir_Eventos(false, false);
    Rs_Animales.FindFirst(QStringLiteral("[RP] = ?"), {rp});
    if (Rs_Animales.NoMatch()) return false;
    guardar_evento::Pantalla_Evento p;
    p.RP = p.RP_Actual = rp;
    p.Fecha = vb::Date::FromQDate(QDate::currentDate().addDays(-dias));
    p.Cod_Evento = 2;
    testing_support::ScriptedDialogs ninguno;  // no question, no message
    guardar_evento::Operacion_Evento operacion(p);
    if (operacion.Verificar({}).has_value()) return false;
    return operacion.Escribir().Hecho;
  }
  static qint64 Eventos(const QString& rp) {
    return Base_Datos.Scalar(QStringLiteral("SELECT COUNT(*) FROM Eventos WHERE RP = ? AND Cod_Evento = 2"), {rp})
        .toLongLong();
  }

  // The statements and the time of a start, of opening the animal list of
  // farm 1 after it and of activating the list again; the session is
  // closed again. With `otros` writing, the list opens once they wrote
  // again after the start, and is activated again once they wrote again
  // after that; their writes during the start and the opening are counted.
  struct Medida {
    quint64 sentencias_inicio = 0, sentencias_lista = 0, sentencias_activacion = 0, sentencias_cierre = 0;
    qint64 ms_inicio = 0, ms_lista = 0, ms_activacion = 0, ms_cierre = 0;
    int escrituras_inicio = 0, escrituras_lista = 0;
  };
  Medida Medir(const Otros_Equipos* otros = nullptr) {
    Medida m;
    const auto escrituras = [otros] { return otros ? otros->Escrituras() : 0; };
    int escritas = escrituras();
    QElapsedTimer reloj;
    quint64 antes = dao::PgConnection::StatementsSent();
    reloj.start();
    Iniciar();
    m.ms_inicio = reloj.elapsed();
    m.sentencias_inicio = dao::PgConnection::StatementsSent() - antes;
    m.escrituras_inicio = escrituras() - escritas;
    escritas = escrituras();
    if (otros) testing_support::WaitUntil([&] { return escrituras() >= escritas + 5; });
    antes = dao::PgConnection::StatementsSent();
    reloj.restart();
    {
      frmAnimales animales;
      animales.Form_Activate();
      m.ms_lista = reloj.elapsed();
      EXPECT_TRUE(animales.Barra_Estado->currentMessage().endsWith(QStringLiteral(" animales")));
      m.sentencias_lista = dao::PgConnection::StatementsSent() - antes;
      m.escrituras_lista = escrituras() - escritas;
      escritas = escrituras();
      if (otros) testing_support::WaitUntil([&] { return escrituras() >= escritas + 5; });
      antes = dao::PgConnection::StatementsSent();
      reloj.restart();
      QEvent activada(QEvent::WindowActivate);
      QCoreApplication::sendEvent(&animales, &activada);
      m.ms_activacion = reloj.elapsed();
      m.sentencias_activacion = dao::PgConnection::StatementsSent() - antes;
    }
    antes = dao::PgConnection::StatementsSent();
    reloj.restart();
    if (menu_) menu_->close();
    testing_support::WaitUntil([&] { return menu_.isNull(); }, 120000);
    m.ms_cierre = reloj.elapsed();
    m.sentencias_cierre = dao::PgConnection::StatementsSent() - antes;
    return m;
  }

  // Farm 1 made of 4,800 animals with 35 events each (and farm 2), the
  // session's database reached through `enlace`, which holds what passes
  // 1 ms each way.
  void Tambo_Grande_Por(testing_support::LinkRelay& enlace);
  // Farm 1 with the animals R1 to R20 other computers write on (and farm
  // 2), the session started through `enlace`.
  void Otro_Tambo_Por(testing_support::LinkRelay& enlace);
  // Farm 1 with `animales` more animals with `servicios` services each
  // (Otro_Tambo), the session started through `enlace`, which holds what
  // passes 1 ms each way.
  void Iniciar_Tambo_Lejano(testing_support::LinkRelay& enlace, int animales, int servicios);

  QPointer<frmMenu> menu_;
  Datos datos_;
  static inline prueba_red::Servidor_Red red_;
};

TEST_F(SesionServidor, TheSessionWorksOnTheServersDatabaseAndReadsBackWhatItRegisters) {
  Iniciar();
  EXPECT_EQ(Ruta_Base_Datos, Conexion_Servidor::Texto_Direccion(datos_));
  EXPECT_TRUE(Base_Datos.IsServer());
  // The file of this computer stays as the copy kept by the move.
  EXPECT_TRUE(QFile::exists(Funciones::Ruta_Archivo_Base_Trabajo()));
  ASSERT_TRUE(Registrar_Servicio(QStringLiteral("A1"), 20));
  EXPECT_EQ(Eventos(QStringLiteral("A1")), 1);
  // On the server itself, seen by anyone.
  EXPECT_EQ(red_.Sql(datos_, QStringLiteral("SELECT count(*) FROM eventos WHERE rp = 'A1'")),
            QStringLiteral("1"));
  // What only a file has does not apply.
  EXPECT_NO_THROW(CL_Rutinas::Compactar_Base());
  EXPECT_THROW(CL_Rutinas::Reparar_Base(), vb::RuntimeError);
}

// As the menu's backup command does, the session closes first; the backup
// archives the server's database and the restore puts every row back there.
TEST_F(SesionServidor, AfterTheSessionClosesBackupAndRestoreRoundTripTheServersRows) {
  Iniciar();
  ASSERT_TRUE(Registrar_Servicio(QStringLiteral("A1"), 20));
  menu_->close();
  testing_support::WaitUntil([&] { return menu_.isNull(); });
  const QMap<QString, qint64> antes = Traspaso_Servidor::Filas_Servidor(datos_);
  ASSERT_EQ(antes.value(QStringLiteral("eventos")), 1);
  testing_support::TempFolder destino;
  prueba_red::Hacer_Backup(destino.path());
  if (HasFatalFailure()) return;
  ASSERT_FALSE(red_.Sql(datos_, QStringLiteral("DELETE FROM eventos; DELETE FROM operaciones")).isNull());
  prueba_red::Restablecer_Backup(destino.path());
  if (HasFatalFailure()) return;
  EXPECT_EQ(Traspaso_Servidor::Filas_Servidor(datos_), antes);
}

// The second computer: registers its services on animal B1 once it sees
// the first computer's on A1, says so, and waits to be killed with its
// session open.
TEST_F(SesionServidor, SecondComputer) {
  Iniciar();
  ASSERT_EQ(Eventos(QStringLiteral("A1")), kEventosPorEquipo);
  for (int i = 0; i < kEventosPorEquipo; ++i) ASSERT_TRUE(Registrar_Servicio(QStringLiteral("B1"), 30 + i * 25));
  std::fputs("listo\n", stdout);
  std::fflush(stdout);
  QEventLoop espera;
  espera.exec();  // until killed
}

// Farm 1 with `animales` more animals, each with `servicios` services 60
// days apart from 1 May 2023, and farm 2 of the server's database, with 20
// animals and a test day, for other computers to write on; the server has
// the statistics of the events (as its autovacuum gathers them after a
// load).
void Otro_Tambo(const prueba_red::Servidor_Red& red, const Datos& datos, int animales, int servicios = 1) {
  ASSERT_FALSE(red.Sql(datos, QStringLiteral("INSERT INTO tambos (n_entidad, n_productor, n_tambo, nombre_est, "
                                             "minimo_gestacion, maximo_gestacion) VALUES (1, 1, 2, 'Otro', 268, "
                                             "298); INSERT INTO animales (n_entidad, n_productor, n_tambo, rp, "
                                             "n_evento_alta) SELECT 1, 1, 2, 'Z' || i, -1 FROM "
                                             "generate_series(1, 20) i;"
                                             "INSERT INTO controles (n_entidad, n_productor, n_tambo, "
                                             "fecha_control) VALUES (1, 1, 2, '2024-01-01');"
                                             "INSERT INTO animales (n_entidad, n_productor, n_tambo, rp, "
                                             "fecha_nacimiento, n_evento_alta) SELECT 1, 1, 1, 'R' || i, "
                                             "'2020-01-01', -1 FROM generate_series(1, %1) i;"
                                             "INSERT INTO eventos (n_entidad, n_productor, n_tambo, rp, fecha_evento, "
                                             "cod_evento) SELECT 1, 1, 1, 'R' || i, date '2023-05-01' + 60 * k, 2 "
                                             "FROM generate_series(1, %1) i, generate_series(0, %2) k; ANALYZE "
                                             "eventos")
                                  .arg(animales)
                                  .arg(servicios - 1))
                   .isNull());
}

void SesionServidor::Tambo_Grande_Por(testing_support::LinkRelay& enlace) {
  Otro_Tambo(red_, datos_, 4800, 35);
  if (HasFatalFailure()) return;
  ASSERT_NE(enlace.port(), 0);
  enlace.Delay(1000);
  Por_El_Enlace(enlace);
}

void SesionServidor::Iniciar_Tambo_Lejano(testing_support::LinkRelay& enlace, int animales, int servicios) {
  Otro_Tambo(red_, datos_, animales, servicios);
  if (HasFatalFailure()) return;
  ASSERT_NE(enlace.port(), 0);
  enlace.Delay(1000);
  Iniciar_Por(enlace);
}

void SesionServidor::Otro_Tambo_Por(testing_support::LinkRelay& enlace) {
  Otro_Tambo(red_, datos_, 20);
  if (HasFatalFailure()) return;
  ASSERT_NE(enlace.port(), 0);
  Iniciar_Por(enlace);
}

// Another computer writes on another farm while this one starts and lists
// its farm's animals: the notices name rows this computer does not hold, so
// it reads nothing again and runs no more statements than with nobody
// writing.
TEST_F(SesionServidor, AnotherComputersWritesOnAnotherFarmCostTheStartAndTheAnimalListNothing) {
  Otro_Tambo(red_, datos_, 4800);
  if (HasFatalFailure()) return;
  Medir();  // the first start does once what later ones do not
  const Medida quieto = Medir();
  if (HasFatalFailure()) return;
  Medida con_otros;
  {
    Otros_Equipos otros(red_.Servidor(), datos_.base, 2);
    con_otros = Medir(&otros);
  }
  EXPECT_GT(con_otros.escrituras_inicio, 10);
  EXPECT_GE(con_otros.escrituras_lista, 5);
  EXPECT_LE(con_otros.sentencias_inicio, quieto.sentencias_inicio);
  EXPECT_LE(con_otros.sentencias_lista, quieto.sentencias_lista);
}

// Another computer's writes on this computer's farm are still followed: the
// open animal list, shown again, shows an animal renamed and one deleted
// there, while the other farm's writers go on.
TEST_F(SesionServidor, AnotherComputersWritesOnTheSameFarmShowOnceTheAnimalListIsShownAgain) {
  Otro_Tambo(red_, datos_, 50);
  if (HasFatalFailure()) return;
  Iniciar();
  Otros_Equipos otros(red_.Servidor(), datos_.base, 1);
  frmAnimales animales;
  animales.Form_Activate();
  const controls::FlexGrid& grilla = *animales.Grilla_Animales;
  const auto fila = [&](const QString& rp) {
    for (int r = 1; r < grilla.Rows(); ++r)
      if (grilla.TextMatrix(r, filas_animales::kCol_RP) == rp) return r;
    return -1;
  };
  ASSERT_GT(fila(QStringLiteral("A1")), 0);
  ASSERT_GT(fila(QStringLiteral("R7")), 0);
  ASSERT_FALSE(red_.Sql(datos_, QStringLiteral("UPDATE animales SET nombre_animal = 'Renombrada' WHERE n_tambo = 1 "
                                               "AND rp = 'A1'; DELETE FROM eventos WHERE n_tambo = 1 AND rp = 'R7'; "
                                               "DELETE FROM animales WHERE n_tambo = 1 AND rp = 'R7'"))
                   .isNull());
  EXPECT_TRUE(testing_support::WaitUntil([&] {
    QEvent activada(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&animales, &activada);
    return fila(QStringLiteral("R7")) < 0 && fila(QStringLiteral("A1")) > 0 &&
           grilla.TextMatrix(fila(QStringLiteral("A1")), filas_animales::kCol_Nombre) == QStringLiteral("Renombrada");
  }));
}

// Another computer's events on this computer's farm (one added, one
// changed, one deleted, and one added on another farm) while the animal
// list is open: activated again, the list reads again only the events of
// those animals, in one statement and without loading the farm behind
// the load window, and shows, holds and lists what a load of the whole
// farm does.
TEST_F(SesionServidor, AnotherComputersEventsOnTheSameFarmAreReadAgainForTheirAnimalsAlone) {
  // Two services of each animal (the farm's load goes behind the load
  // window), and a sale of R7.
  Otro_Tambo(red_, datos_, 300, 2);
  if (HasFatalFailure()) return;
  ASSERT_FALSE(red_.Sql(datos_, QStringLiteral("INSERT INTO eventos (n_entidad, n_productor, n_tambo, rp, "
                                               "fecha_evento, cod_evento) VALUES (1, 1, 1, 'R7', '2024-01-10', 9)"))
                   .isNull());
  Iniciar();
  if (HasFatalFailure()) return;
  frmAnimales animales;
  animales.Form_Activate();
  const controls::FlexGrid& grilla = *animales.Grilla_Animales;
  const QStringList antes = testing_support::Celdas(grilla);

  const quint64 cuenta = Base_Datos.ChangeCount();
  ASSERT_FALSE(red_.Sql(datos_, QStringLiteral("BEGIN; INSERT INTO eventos (n_entidad, n_productor, n_tambo, rp, "
                                               "fecha_evento, cod_evento) VALUES (1, 1, 1, 'R3', '2024-02-01', 9), "
                                               "(1, 1, 2, 'Z2', '2024-02-01', 16); UPDATE eventos SET cod_evento = "
                                               "16, fecha_evento = '2024-01-20' WHERE n_tambo = 1 AND rp = 'R5' AND "
                                               "fecha_evento > '2023-05-01'; DELETE FROM eventos WHERE n_tambo = 1 "
                                               "AND rp = 'R7' AND cod_evento = 9; COMMIT"))
                   .isNull());
  ASSERT_TRUE(testing_support::WaitUntil(
      [&] { return Base_Datos.MayHaveChanged(QStringLiteral("Eventos"), cuenta, conjuntos::Grupo_Tambo()); }));
  prueba_conjuntos::Ventanas_Mostradas carga(QStringLiteral("frmAviso_Carga"));
  const quint64 sentencias = dao::PgConnection::StatementsSent();
  QEvent activada(QEvent::WindowActivate);
  QCoreApplication::sendEvent(&animales, &activada);
  EXPECT_LE(dao::PgConnection::StatementsSent() - sentencias, 1u);
  EXPECT_EQ(carga.veces, 0);
  const QStringList releidas = testing_support::Celdas(grilla);
  const QStringList memoria = prueba_conjuntos::Volcado_Memoria();
  // R3 sold and R5 dead leave the list of animals neither sold nor dead,
  // R7 no longer sold comes back.
  EXPECT_NE(releidas, antes);
  EXPECT_EQ(releidas.filter(QRegularExpression(QStringLiteral("^R[357]\\|"))).size(), 1);

  CL_Rutinas::Tambo_Eventos_En_Memoria.clear();
  CL_Rutinas::Tambo_Animales_En_Memoria.clear();
  CL_Rutinas::Abrir_Animales(true, true);
  CL_Rutinas::Abrir_Eventos(true, true);
  EXPECT_EQ(carga.veces, 1);
  EXPECT_EQ(prueba_conjuntos::Volcado_Memoria(), memoria);
  frmAnimales cargada;
  cargada.Form_Activate();
  EXPECT_EQ(testing_support::Celdas(*cargada.Grilla_Animales), releidas);
}

// The start's statements on the server (a round trip each): the first start
// after the move adds the missing settings and code rows in a few
// statements, not one a row, and a later start reads the code tables
// once for the session's catalogues and once for the data tree, not one
// statement a table.
TEST_F(SesionServidor, TheStartAddsAndReadsSettingsAndCodeRowsInAFewStatements) {
  const auto sentencias = [&] {
    const quint64 antes = dao::PgConnection::StatementsSent();
    Iniciar();
    const quint64 hechas = dao::PgConnection::StatementsSent() - antes;
    Cerrar_Sesion();
    return hechas;
  };
  const quint64 primera = sentencias();
  if (HasFatalFailure()) return;
  const quint64 segunda = sentencias();
  EXPECT_LE(primera, segunda + 30);
  EXPECT_LE(segunda, 135u);
}

// The start's and the animal list's times through a link that holds what
// passes 1 ms each way, with nobody else and with two other computers
// writing on another farm or on the same farm, on a farm of 4,800 animals
// with 35 events each; printed (run by hand: times are no test).
TEST_F(SesionServidor, DISABLED_TimesOfTheStartAndTheAnimalListWhileOthersWrite) {
  testing_support::LinkRelay enlace(datos_.puerto);
  Tambo_Grande_Por(enlace);
  if (HasFatalFailure()) return;
  Medir();
  for (const int tambo : {0, 2, 1, 0, 2, 1}) {
    std::unique_ptr<Otros_Equipos> equipos;
    if (tambo) equipos = std::make_unique<Otros_Equipos>(red_.Servidor(), datos_.base, 2, tambo);
    const Medida m = Medir(equipos.get());
    std::printf("%s: inicio %lld ms (%llu sentencias), lista de animales %lld ms (%llu), activada de nuevo %lld ms "
                "(%llu), cierre %lld ms (%llu)\n",
                tambo == 0   ? "nadie escribe"
                : tambo == 2 ? "2 equipos escriben en otro tambo"
                             : "2 equipos escriben en el mismo tambo",
                m.ms_inicio, static_cast<unsigned long long>(m.sentencias_inicio), m.ms_lista,
                static_cast<unsigned long long>(m.sentencias_lista), m.ms_activacion,
                static_cast<unsigned long long>(m.sentencias_activacion), m.ms_cierre,
                static_cast<unsigned long long>(m.sentencias_cierre));
  }
}

// The window thread's longest pause and the statements of three starts
// (the first after the move, then two more) through a link that holds what
// passes 2 ms each way, on a farm of 9,000 animals with 16 events each,
// with the program's wait window; printed (run by hand: times are no test).
TEST_F(SesionServidor, DISABLED_PausesOfStartsOnALargeFarmThroughTheLink) {
  testing_support::LinkRelay enlace(datos_.puerto);
  Otro_Tambo(red_, datos_, 9000, 16);
  if (HasFatalFailure()) return;
  ASSERT_NE(enlace.port(), 0);
  enlace.Delay(2000);
  Por_El_Enlace(enlace);
  if (HasFatalFailure()) return;
  const Espera_Del_Programa espera;
  for (int vez = 1; vez <= 3; ++vez) {
    qint64 pausa = 0;
    QElapsedTimer reloj;
    reloj.start();
    const quint64 antes = dao::PgConnection::StatementsSent();
    {
      testing_support::WindowThreadWatch ventanas;
      Iniciar();
      pausa = ventanas.LongestGapMs();
    }
    std::printf("inicio %d: pausa mayor %lld ms, %lld ms en total, %llu sentencias\n", vez,
                static_cast<long long>(pausa), static_cast<long long>(reloj.elapsed()),
                static_cast<unsigned long long>(dao::PgConnection::StatementsSent() - antes));
    Cerrar_Sesion();
  }
}

// The event entry opened from the menu through a link that holds what
// passes 2 ms each way, the first time in the session and again, with the
// program's wait window: the windows never wait on the server for more than
// half a second meanwhile.
TEST_F(SesionServidor, TheEventEntryOpenedThroughTheLinkKeepsTheWindowsAnswering) {
  testing_support::LinkRelay enlace(datos_.puerto);
  Otro_Tambo(red_, datos_, 300, 5);
  if (HasFatalFailure()) return;
  ASSERT_NE(enlace.port(), 0);
  enlace.Delay(2000);
  Iniciar_Por(enlace);
  if (HasFatalFailure()) return;
  const auto cerrar = qScopeGuard([&] { Cerrar_Sesion(); });
  const Espera_Del_Programa espera;
  // The user closes the entry once it is up.
  QTimer usuario;
  usuario.setInterval(5);
  QObject::connect(&usuario, &QTimer::timeout, [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* carga = qobject_cast<frmCarga_Eventos*>(w); carga && carga->isVisible() && carga->isActiveWindow())
        carga->close();
  });
  usuario.start();
  for (const char* vez : {"first", "again"}) {
    SCOPED_TRACE(vez);
    testing_support::WindowThreadWatch ventanas;
    menu_->Cargar_Eventos_Click();
    EXPECT_LE(ventanas.LongestWaitMs(), testing_support::WindowThreadWatch::kLongestPauseMs);
  }
}

// The time of an animal's history shown (as the animal card and the event
// entry show it) through a link that holds what passes 1 ms each way, with
// nobody else writing and with two other computers writing on the same
// farm (each history shown once they wrote since the last one), on a farm
// of 4,800 animals with 35 events each; printed (run by hand: times are no
// test).
TEST_F(SesionServidor, DISABLED_TimesOfAnAnimalsHistoryWhileOthersWriteOnTheFarm) {
  testing_support::LinkRelay enlace(datos_.puerto);
  Tambo_Grande_Por(enlace);
  if (HasFatalFailure()) return;
  Iniciar();
  if (HasFatalFailure()) return;
  controls::FlexGrid grilla;
  grilla.setCols(4);
  constexpr int kVeces = 20;
  bool escribieron = false;
  for (const bool escriben : {false, true, false, true}) {
    std::unique_ptr<Otros_Equipos> equipos;
    if (escriben) equipos = std::make_unique<Otros_Equipos>(red_.Servidor(), datos_.base, 2, 1);
    std::vector<qint64> tiempos;
    quint64 sentencias = 0;
    for (int i = 0; i < kVeces; ++i) {
      // Animals the others do not write on (theirs are R1 to R20).
      QString rp = QStringLiteral("R%1").arg(100 + 197 * i);
      if (escriben) {
        ASSERT_TRUE(testing_support::WaitUntil([] { return !CL_Rutinas::Eventos_Al_Dia(); }));
      }
      const quint64 antes = dao::PgConnection::StatementsSent();
      QElapsedTimer reloj;
      reloj.start();
      CL_Rutinas::Mostrar_Historia_Animal(grilla, rp);
      tiempos.push_back(reloj.nsecsElapsed() / 1000);
      sentencias += dao::PgConnection::StatementsSent() - antes;
      ASSERT_EQ(grilla.Rows(), 36) << rp.toStdString();
    }
    std::sort(tiempos.begin(), tiempos.end());
    std::printf("%s: historia de un animal mediana %.2f ms, peor %.2f ms (%.1f sentencias cada una)\n",
                escriben        ? "2 equipos escriben en el mismo tambo"
                : escribieron ? "nadie escribe (otros escribieron antes)"
                                : "nadie escribe",
                tiempos[tiempos.size() / 2] / 1000.0, tiempos.back() / 1000.0,
                static_cast<double>(sentencias) / kVeces);
    escribieron = escribieron || escriben;
  }
  // Closed while the link passes.
  menu_->close();
  EXPECT_TRUE(testing_support::WaitUntil([&] { return menu_.isNull(); }, 120000));
}

// Giving up the wait of an animal's selection in the list (the link to the
// server frozen) while another computer writes on the same farm: the user
// is told the reading was not done and nothing more is read (the farm's
// animals, changed meanwhile, neither), so no other wait follows at once;
// the list stays, with no animal selected, and once the link passes again
// a selection reads as ever.
TEST_F(SesionServidor, GivingUpTheWaitOfAnAnimalsSelectionReadsNothingMore) {
  testing_support::LinkRelay enlace(datos_.puerto);
  Otro_Tambo_Por(enlace);
  if (HasFatalFailure()) return;
  // The session ends while the link is there.
  const auto cerrar = qScopeGuard([&] { Cerrar_Sesion(); });
  frmAnimales animales;
  animales.Form_Activate();
  controls::FlexGrid& grilla = *animales.Grilla_Animales;
  ASSERT_GE(grilla.Rows(), 3);
  const QString antes = RP_Corriente;
  Esperas_Canceladas esperas;
  {
    testing_support::ScriptedDialogs avisos;
    avisos.Expect(platform::DialogKind::MessageBox, QStringLiteral("Se canceló la espera del servidor de datos"),
                  vb::vbOK);
    Otros_Equipos otro(red_.Servidor(), datos_.base, 1, 1);
    ASSERT_TRUE(testing_support::WaitUntil([&] { return otro.Escrituras() > 5; }));
    enlace.Freeze(true);
    grilla.setRow(2);
    EXPECT_EQ(avisos.Seen().size(), 1u);
  }
  EXPECT_EQ(esperas.Mostradas(), 1);
  EXPECT_EQ(RP_Corriente, antes);
  EXPECT_FALSE(animales.cmdModificar->isEnabled());
  esperas.Terminar();
  enlace.Freeze(false);
  grilla.setRow(1);
  EXPECT_EQ(RP_Corriente, grilla.TextMatrix(1, filas_animales::kCol_RP));
  EXPECT_TRUE(animales.cmdModificar->isEnabled());
}

// Giving up the wait of the animal list's first reading (another computer
// wrote on the farm, the link to the server frozen): the window is not
// left disabled, its own buttons close it.
TEST_F(SesionServidor, GivingUpTheWaitOfTheAnimalListsFirstReadingLeavesItsWindowEnabled) {
  testing_support::LinkRelay enlace(datos_.puerto);
  Otro_Tambo_Por(enlace);
  if (HasFatalFailure()) return;
  // The session ends while the link is there.
  const auto cerrar = qScopeGuard([&] { Cerrar_Sesion(); });
  {
    Otros_Equipos otro(red_.Servidor(), datos_.base, 1, 1);
    ASSERT_TRUE(testing_support::WaitUntil([&] { return otro.Escrituras() > 5; }));
  }
  frmAnimales animales;
  Esperas_Canceladas esperas;
  enlace.Freeze(true);
  EXPECT_THROW(animales.Form_Activate(), vb::RuntimeError);
  EXPECT_EQ(esperas.Mostradas(), 1);
  EXPECT_TRUE(animales.isEnabled());
  EXPECT_TRUE(animales.cmdCerrar->isEnabled());
  esperas.Terminar();
  enlace.Freeze(false);
}

// The main window shown again after the user gave up a wait on the link
// (a window's read cancelled, the window then closed) keeps what it shows
// and waits on nothing; once the user starts an operation, which makes the
// connection again, the next activation reads the header again.
TEST_F(SesionServidor, TheMainWindowShownAgainAfterAWaitGivenUpWaitsOnNothing) {
  testing_support::LinkRelay enlace(datos_.puerto);
  ASSERT_NE(enlace.port(), 0);
  Iniciar_Por(enlace);
  if (HasFatalFailure()) return;
  // The session ends while the link is there.
  const auto cerrar = qScopeGuard([&] { Cerrar_Sesion(); });
  Esperas_Canceladas esperas;
  enlace.Freeze(true);
  EXPECT_THROW(Base_Datos.Scalar(QStringLiteral("SELECT COUNT(*) FROM Animales")), vb::RuntimeError);
  ASSERT_EQ(esperas.Mostradas(), 1);
  ASSERT_TRUE(Base_Datos.LinkGivenUp());
  {
    testing_support::WindowThreadWatch reloj;
    menu_->Form_Activate();
    EXPECT_LT(reloj.LongestWaitMs(), testing_support::WindowThreadWatch::kLongestPauseMs);
  }
  EXPECT_EQ(esperas.Mostradas(), 1);
  EXPECT_TRUE(menu_->isEnabled());
  EXPECT_TRUE(menu_->Contenedor->isVisible() || !menu_->isVisible());
  // The user's next operation makes the connection again (on a slow machine
  // it may show a wait window, which the user sits out); the activation
  // after it reads the header again from the server and gives nothing up.
  esperas.Terminar();
  enlace.Freeze(false);
  EXPECT_EQ(Base_Datos.Scalar(QStringLiteral("SELECT COUNT(*) FROM Tambos WHERE N_Tambo = ?"), {1}).toInt(), 1);
  EXPECT_FALSE(Base_Datos.LinkGivenUp());
  const quint64 antes = dao::PgConnection::StatementsSent();
  menu_->Form_Activate();
  EXPECT_GT(dao::PgConnection::StatementsSent(), antes);
  EXPECT_FALSE(Base_Datos.LinkGivenUp());
}

// Closing the session with the animal list open while other computers
// write on another farm: the windows that unload do not open the farm's
// result sets again for the main window that goes with them (each opening
// would read the farm's animals again, as the others' writes touch the
// table), so the close runs no more statements than with nobody writing.
TEST_F(SesionServidor, ClosingTheSessionWhileOthersWriteReadsNothingAgain) {
  Otro_Tambo(red_, datos_, 300);
  if (HasFatalFailure()) return;
  const auto cerrar = [&](int otros) {
    Iniciar();
    auto* animales = new frmAnimales;
    animales->setAttribute(Qt::WA_DeleteOnClose);
    animales->show();
    animales->Form_Activate();
    testing_support::WaitUntil([&] { return animales->isActiveWindow(); });
    std::unique_ptr<Otros_Equipos> equipos;
    if (otros) {
      equipos = std::make_unique<Otros_Equipos>(red_.Servidor(), datos_.base, otros);
      EXPECT_TRUE(testing_support::WaitUntil([&] { return equipos->Escrituras() > 10; }));
      // A window activated while the session ends (as the one closed before
      // it goes) reads nothing again either.
      Fin_De_Sesion = true;
      const quint64 antes = dao::PgConnection::StatementsSent();
      QEvent activar(QEvent::WindowActivate);
      QCoreApplication::sendEvent(animales, &activar);
      Fin_De_Sesion = false;
      EXPECT_EQ(dao::PgConnection::StatementsSent() - antes, 0u);
    }
    const quint64 antes = dao::PgConnection::StatementsSent();
    if (menu_) menu_->close();
    EXPECT_TRUE(testing_support::WaitUntil([&] { return menu_.isNull(); }));
    return dao::PgConnection::StatementsSent() - antes;
  };
  const quint64 quieto = cerrar(0);
  if (HasFatalFailure()) return;
  const quint64 con_otros = cerrar(2);
  EXPECT_LE(con_otros, quieto);
}

// The first event save after the session's connection was made again (the
// server restarted; the link swallowed what passed, so that the silence was
// told and the session ended) runs as any save: what every result set and
// the event cache read again, since notices may have been missed, is read
// in runs before the save's transaction, so that the statements under the
// writers' lock are those of a save after no reconnection; the windows
// keep answering (the longest pause of the window thread at most half a
// second), and the event is stored once. The event entry's result sets and
// cache as its load leaves them, the animal typed before the connection
// was lost, through a link that holds what passes 1 ms each way, on a farm
// of 1,500 animals with 10 events each.
TEST_F(SesionServidor, TheFirstEventSaveAfterAReconnectionReadsAgainOutsideTheWritersLock) {
  testing_support::LinkRelay enlace(datos_.puerto);
  Iniciar_Tambo_Lejano(enlace, 1500, 10);
  if (HasFatalFailure()) return;
  const auto cerrar = qScopeGuard([&] { Cerrar_Sesion(); });
  const Espera_Del_Programa espera;
  const dao::ConnectionTroubleHandler problema_anterior =
      dao::SetConnectionTroubleHandler([](const dao::ConnectionTrouble& t) {
        return t.kind == dao::ConnectionTrouble::NotAnswering || t.kind == dao::ConnectionTrouble::LostTransaction;
      });
  dao::SetSilentLinkMs(1000);
  const auto restaurar = qScopeGuard([&] {
    dao::SetConnectionTroubleHandler(problema_anterior);
    dao::SetSilentLinkMs(15000);
  });
  // The event entry's load.
  CL_Rutinas::Abrir_Entidades();
  CL_Rutinas::Abrir_Productores();
  CL_Rutinas::Abrir_Tambos();
  CL_Rutinas::Cargar_Palabras_Tambo();
  CL_Rutinas::Abrir_Animales(true, false);
  CL_Rutinas::Abrir_Eventos(true, false);

  struct Guardado {
    bool hecho = false;
    qint64 pausa_ms = 0, espera_ms = 0;
    quint64 bajo_bloqueo = 0, sentencias = 0;
  };
  // A heat of `rp` typed (the animal found as the window finds it), then
  // `antes` (the connection lost), then Aceptar.
  int dias = 0;
  const auto guardar = [&](const QString& rp, const std::function<void()>& antes) {
    Guardado g;
    Rs_Animales.FindFirst(QStringLiteral("[RP] = ?"), {rp});
    if (Rs_Animales.NoMatch()) return g;
    antes();
    guardar_evento::Pantalla_Evento p;
    p.RP = p.RP_Actual = rp;
    p.Fecha = vb::Date::FromQDate(QDate::currentDate().addDays(-10 - dias++));
    p.Cod_Evento = Codigo_Evento::Celo;
    testing_support::ScriptedDialogs ninguno;  // no question, no message
    const quint64 bloqueadas = dao::PgConnection::StatementsUnderWritersLock();
    const quint64 todas = dao::PgConnection::StatementsSent();
    testing_support::WindowThreadWatch reloj;
    guardar_evento::Operacion_Evento operacion(p);
    g.hecho = !operacion.Verificar({}).has_value() && operacion.Escribir().Hecho;
    g.pausa_ms = reloj.LongestGapMs();
    g.espera_ms = reloj.LongestWaitMs();
    g.bajo_bloqueo = dao::PgConnection::StatementsUnderWritersLock() - bloqueadas;
    g.sentencias = dao::PgConnection::StatementsSent() - todas;
    return g;
  };
  const auto celos = [](const QString& rp) {
    return Base_Datos
        .Scalar(QStringLiteral("SELECT COUNT(*) FROM Eventos WHERE N_Tambo = 1 AND RP = ? AND Cod_Evento = ?"),
                {rp, Codigo_Evento::Celo})
        .toLongLong();
  };
  const Guardado comun = guardar(QStringLiteral("R700"), [] {});
  ASSERT_TRUE(comun.hecho);
  ASSERT_EQ(celos(QStringLiteral("R700")), 1);
  std::printf(
      "guardado sin reconexión: pausa %lld ms (esperando %lld ms), %llu sentencias (%llu bajo el bloqueo)\n",
      comun.pausa_ms, comun.espera_ms, static_cast<unsigned long long>(comun.sentencias),
      static_cast<unsigned long long>(comun.bajo_bloqueo));
  struct Caso {
    const char* que;
    QString rp;
    std::function<void()> perder;
  };
  for (const Caso& c : {Caso{"the server restarted", QStringLiteral("R800"),
                             [&] { ASSERT_TRUE(red_.Servidor().Reiniciar()); }},
                        Caso{"a link that swallows what passes", QStringLiteral("R900"),
                             [&] { enlace.BlackHoleExisting(); }}}) {
    SCOPED_TRACE(c.que);
    const Guardado g = guardar(c.rp, c.perder);
    std::printf("guardado tras %s: pausa %lld ms (esperando %lld ms), %llu sentencias (%llu bajo el bloqueo)\n",
                c.que, g.pausa_ms, g.espera_ms, static_cast<unsigned long long>(g.sentencias),
                static_cast<unsigned long long>(g.bajo_bloqueo));
    EXPECT_TRUE(g.hecho);
    EXPECT_EQ(celos(c.rp), 1);
    EXPECT_LE(g.bajo_bloqueo, comun.bajo_bloqueo);
    EXPECT_LE(g.espera_ms, testing_support::WindowThreadWatch::kLongestPauseMs);
  }
}

// The animal list opened for the first time while other computers write on
// the same farm, after they wrote a burst of notices this computer has not
// read yet (it waited on its user meanwhile), through a link that holds
// what passes 1 ms each way: it shows, and the windows keep answering.
TEST_F(SesionServidor, TheAnimalListsFirstOpeningUnderABurstOfNoticesShows) {
  testing_support::LinkRelay enlace(datos_.puerto);
  Iniciar_Tambo_Lejano(enlace, 4800, 5);
  if (HasFatalFailure()) return;
  const auto cerrar = qScopeGuard([&] { Cerrar_Sesion(); });
  const Espera_Del_Programa espera;
  Otros_Equipos otros(red_.Servidor(), datos_.base, 3, 1);
  // A burst: the others write while this computer reads nothing.
  const int escritas = otros.Escrituras();
  for (int vueltas = 0; otros.Escrituras() < escritas + 500 && vueltas < 6000; ++vueltas)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::printf("escrituras de los otros sin leer: %d\n", otros.Escrituras() - escritas);
  auto* animales = new frmAnimales;
  animales->setAttribute(Qt::WA_DeleteOnClose);
  QPointer<frmAnimales> lista(animales);
  QElapsedTimer reloj;
  reloj.start();
  testing_support::WindowThreadWatch pausa;
  animales->show();
  const bool mostrada = testing_support::WaitUntil(
      [&] {
        return lista && lista->isEnabled() &&
               lista->Barra_Estado->currentMessage().endsWith(QStringLiteral(" animales"));
      },
      60000);
  std::printf("lista mostrada: %s en %lld ms, pausa más larga %lld ms (esperando %lld ms), escrituras %d\n",
              mostrada ? "sí" : "no", reloj.elapsed(), pausa.LongestGapMs(), pausa.LongestWaitMs(),
              otros.Escrituras() - escritas);
  EXPECT_TRUE(mostrada);
  EXPECT_LE(pausa.LongestWaitMs(), testing_support::WindowThreadWatch::kLongestPauseMs);
  if (lista) lista->close();
}

// The animal list closed as the session ends, its window not yet gone: an
// activation the window system still delivers to it (late on a busy machine)
// reads nothing, as the working database is closed by then; the program
// went on to read and stopped with "Variable de objeto… no establecido".
TEST_F(SesionServidor, AClosedAnimalListActivatedAfterTheSessionEndedReadsNothing) {
  Iniciar();
  if (HasFatalFailure()) return;
  auto cerrar = qScopeGuard([&] { Cerrar_Sesion(); });
  QPointer<frmAnimales> animales(new frmAnimales);
  animales->show();
  ASSERT_TRUE(testing_support::WaitUntil([&] {
    return animales->isEnabled() && animales->Barra_Estado->currentMessage().endsWith(QStringLiteral(" animales"));
  }));
  // The window's deletion waits, as it does while the session's unload
  // runs inside an event of the main window.
  struct Sin_Borrar : QObject {
    bool eventFilter(QObject*, QEvent* e) override { return e->type() == QEvent::DeferredDelete; }
  } sin_borrar;
  animales->installEventFilter(&sin_borrar);
  cerrar.dismiss();
  Cerrar_Sesion();
  ASSERT_TRUE(animales);
  ASSERT_FALSE(animales->isVisible());
  ASSERT_TRUE(Base_Datos.IsNothing() || !Base_Datos.IsOpen());
  testing_support::ScriptedDialogs ninguno;  // no box at all
  QEvent activar(QEvent::WindowActivate);
  EXPECT_NO_THROW(QCoreApplication::sendEvent(animales, &activar));
  animales->removeEventFilter(&sin_borrar);
  delete animales;
}

// The main window closed as the session ends, its deletion still to come:
// its selection timer, armed by its last activation and held by a wait on
// the server during the unload (which starts it again once that wait is
// over), reads nothing when it comes due, as the working database is
// closed by then; the program went on to read and stopped with "Variable
// de objeto… no establecido".
TEST_F(SesionServidor, TheClosedMainWindowsSelectionDueAfterTheSessionEndedReadsNothing) {
  Iniciar();
  if (HasFatalFailure()) return;
  QPointer<frmMenu> menu(menu_);
  // The window's deletion waits, as it does while an event loop of the
  // unload runs.
  struct Sin_Borrar : QObject {
    bool eventFilter(QObject*, QEvent* e) override { return e->type() == QEvent::DeferredDelete; }
  } sin_borrar;
  menu->installEventFilter(&sin_borrar);
  menu->close();
  ASSERT_TRUE(menu);
  ASSERT_TRUE(Base_Datos.IsNothing() || !Base_Datos.IsOpen());
  {
    testing_support::ScriptedDialogs ninguno;  // no box at all
    EXPECT_NO_THROW(menu->Timer_Seleccion_Timer());
    EXPECT_FALSE(menu->Timer_Seleccion->isActive());
  }
  menu->removeEventFilter(&sin_borrar);
  delete menu;
}

// The main window made active again from the animal list (a window of the
// program closed, or the user's click to look at it) reads again the farm
// while another computer writes on it, on a link that swallows what passes:
// that work the user did not start waits quietly, with no wait window,
// asks nothing about the connection and reports nothing, and neither does a
// call the windows run meanwhile that meets the connection waiting; the
// session's connection is made again and the reading done. Once nothing
// answers at all, a key the user presses during such a wait shows the wait
// window at once, and the user's next operation meets the dead link
// through the wait window, as ever.
TEST_F(SesionServidor, WorkTheUserDidNotStartWaitsWithoutWindowsOnALinkThatSwallowsWhatPasses) {
  testing_support::LinkRelay enlace(datos_.puerto);
  Otro_Tambo_Por(enlace);
  if (HasFatalFailure()) return;
  const auto cerrar = qScopeGuard([&] {
    enlace.Freeze(false);
    Cerrar_Sesion();
  });
  dao::SetSilentLinkMs(1000);
  const auto restaurar = qScopeGuard([] { dao::SetSilentLinkMs(15000); });
  auto* animales = new frmAnimales;
  animales->setAttribute(Qt::WA_DeleteOnClose);
  QPointer<frmAnimales> lista(animales);
  const auto cerrar_lista = qScopeGuard([&] {
    if (lista) lista->close();
  });
  animales->show();
  ASSERT_TRUE(testing_support::WaitUntil([&] {
    return lista && lista->isEnabled() && lista->isActiveWindow() &&
           lista->Barra_Estado->currentMessage().endsWith(QStringLiteral(" animales"));
  }));
  Esperas_Canceladas esperas;
  testing_support::ScriptedDialogs ninguno;  // no box at all
  // While the main window's activation runs (it disables the window), a
  // call of the windows' own uses the session's connection once, as a
  // window's handler does (its error to the program's reporter).
  int usos = 0, error_uso = 0;
  QTimer uso;  // the test's own: no parent
  QObject::connect(&uso, &QTimer::timeout, [&] {
    if (usos > 0 || menu_->isEnabled()) return;
    ++usos;
    try {
      Base_Datos.Scalar(QStringLiteral("SELECT COUNT(*) FROM Tambos"));
    } catch (const vb::RuntimeError& e) {
      error_uso = e.Number();
      Funciones::Informar_Error(e);
    }
  });
  uso.start(20);
  {
    Otros_Equipos otro(red_.Servidor(), datos_.base, 1, 1);
    ASSERT_TRUE(testing_support::WaitUntil([&] { return otro.Escrituras() > 5; }));
    enlace.BlackHoleExisting();
    const int escritas = otro.Escrituras();
    ASSERT_TRUE(testing_support::WaitUntil([&] { return otro.Escrituras() > escritas + 5; }));
  }
  const quint64 antes = dao::PgConnection::StatementsSent();
  menu_->activateWindow();
  ASSERT_TRUE(testing_support::WaitUntil([&] { return usos > 0 && menu_->isEnabled(); }, 60000));
  EXPECT_EQ(esperas.Mostradas(), 0);
  EXPECT_EQ(ninguno.Texts(), QStringList());
  EXPECT_EQ(error_uso, dao::server_error::OperationLost);
  // Read on a connection made again.
  EXPECT_FALSE(Base_Datos.LinkGivenUp());
  EXPECT_GT(dao::PgConnection::StatementsSent(), antes + 1);

  // Nothing answers any more, not even a new connection: the activation
  // waits quietly, well past the moment a wait the user started shows its
  // window, until the user presses a key, which shows the wait window (whose
  // Cancelar the user presses) and reaches the window it was typed into
  // only once the wait is over.
  {
    Otros_Equipos otro(red_.Servidor(), datos_.base, 1, 1);
    ASSERT_TRUE(testing_support::WaitUntil([&] { return otro.Escrituras() > 5; }));
  }
  enlace.Freeze(true);
  QWidget otra;
  otra.setObjectName(QStringLiteral("otra"));
  otra.resize(40, 40);
  otra.show();
  otra.activateWindow();
  ASSERT_TRUE(testing_support::WaitUntil([&] { return otra.isActiveWindow(); }));
  struct Teclas final : QObject {
    QWidget* menu = nullptr;
    int recibidas = 0, durante = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::KeyPress) {
        ++recibidas;
        if (!menu->isEnabled()) ++durante;
      }
      return false;
    }
  } teclas;
  teclas.menu = menu_.data();
  menu_->installEventFilter(&teclas);
  std::optional<QElapsedTimer> desde;  // the activation under way since
  int ventanas_antes = -1;
  QTimer presionar;  // the test's own: no parent
  QObject::connect(&presionar, &QTimer::timeout, [&] {
    if (ventanas_antes >= 0 || menu_->isEnabled()) return;
    if (!desde) desde.emplace().start();
    if (desde->elapsed() < 2 * dao::kWaitWindowDelayMs) return;
    ventanas_antes = esperas.Mostradas();
    QKeyEvent tecla(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(menu_, &tecla);
  });
  presionar.start(20);
  menu_->activateWindow();
  ASSERT_TRUE(testing_support::WaitUntil([&] { return ventanas_antes >= 0 && menu_->isEnabled(); }, 60000));
  EXPECT_TRUE(testing_support::WaitUntil([&] { return teclas.recibidas == 1; }, 5000));
  menu_->removeEventFilter(&teclas);
  EXPECT_EQ(ventanas_antes, 0);
  EXPECT_EQ(teclas.durante, 0);
  EXPECT_EQ(esperas.Mostradas(), 1);
  EXPECT_EQ(ninguno.Texts(), QStringList());
  // The user's next operation: the wait window, as for any wait.
  EXPECT_THROW(Base_Datos.Scalar(QStringLiteral("SELECT COUNT(*) FROM Animales")), vb::RuntimeError);
  EXPECT_EQ(esperas.Mostradas(), 2);
  // The link passes again before the windows close.
  esperas.Terminar();
  enlace.Freeze(false);
}

TEST_F(SesionServidor, TwoComputersSeeEachOthersEventsAndAKilledOneLeavesNoLock) {
  Iniciar();
  for (int i = 0; i < kEventosPorEquipo; ++i) ASSERT_TRUE(Registrar_Servicio(QStringLiteral("A1"), 30 + i * 25));

  QProcess segundo;
  QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
  entorno.insert(QString::fromLatin1(kSegundoEquipo), QStringLiteral("%1/%2").arg(datos_.puerto).arg(datos_.base));
  entorno.insert(QStringLiteral("PGPASSFILE"), carpeta_.file(QStringLiteral("pgpass")));
  // It is killed below, so its temporary folders go where this test removes them.
  const QString temporal = carpeta_.file(QStringLiteral("tmp-segundo"));
  QDir().mkpath(temporal);
  entorno.insert(QStringLiteral("TMPDIR"), temporal);
  segundo.setProcessEnvironment(entorno);
  segundo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  segundo.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=SesionServidor.SecondComputer")});
  ASSERT_TRUE(segundo.waitForStarted());
  QByteArray salida;
  ASSERT_TRUE(testing_support::WaitUntil(
      [&] {
        segundo.waitForReadyRead(100);
        salida += segundo.readAllStandardOutput();
        return salida.contains("listo\n") || segundo.state() == QProcess::NotRunning;
      },
      120000))
      << salida.toStdString();
  ASSERT_TRUE(salida.contains("listo\n")) << salida.toStdString();

  // Both computers' events, exactly, seen from here.
  EXPECT_EQ(Eventos(QStringLiteral("A1")), kEventosPorEquipo);
  EXPECT_EQ(Eventos(QStringLiteral("B1")), kEventosPorEquipo);
  EXPECT_EQ(Base_Datos.Scalar(QStringLiteral("SELECT COUNT(DISTINCT N_Evento) FROM Eventos WHERE Cod_Evento = 2"))
                .toLongLong(),
            2 * kEventosPorEquipo);

  // Killed with its session open: once its connection is gone, nothing of
  // it holds the database (this computer closes its own and takes the
  // database for itself alone, as an update of the structure does).
  ::kill(static_cast<pid_t>(segundo.processId()), SIGKILL);
  ASSERT_TRUE(segundo.waitForFinished(30000));
  menu_->close();
  testing_support::WaitUntil([&] { return menu_.isNull(); });
  bool solo = false;
  testing_support::WaitUntil(
      [&] {
        try {
          dao::DefaultWorkspace().OpenDatabase(Conexion_Servidor::Texto_Direccion(datos_), true).Close();
          solo = true;
        } catch (const vb::RuntimeError&) {
        }
        return solo;
      },
      30000);
  EXPECT_TRUE(solo);
  EXPECT_EQ(red_.Sql(datos_, QStringLiteral("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND database = (SELECT oid FROM pg_database WHERE datname = current_database())")),
            QStringLiteral("0"));
}

}  // namespace

