// What a user waits for on a large farm: 18,000 cows with ten years of
// history (about 380,000 events and 580,000 production rows of monthly test
// days), the working database a file, the windows drawn off the screen.
// Each benchmark times one action from its start until the program is idle
// again, and reports "razon": its time over the bare read of the rows it
// shows (the same rows read with bare prepared SQLite statements), in the
// same run.
//
// - BM_Resumen_Controles: "Resumen de controles" on a new root: the farm's
//   controls and the three latest summarised.
// - BM_Resumen_Controles_Por_Dia: the same on the farm with its events
//   stored day by day for the whole herd, as a farm's records are entered
//   (the synthetic farm stores them animal by animal).
//
// - BM_Resumen_Controles_Cargado: the same with the farm loaded already.
// - BM_General_Controles: "General Controles", the list of the farm's test
//   days, from its opening until it is shown.
// - BM_Cerrar_Hoja: closing the production sheet of the latest test day,
//   opened for editing from that list, without any change: from the close
//   until the list is shown again with the shared result sets read again.
// - BM_Lista_Animales: "General Animales", the animal list, from its
//   opening until it is shown.
// - BM_Cargar_Eventos: "Cargar Eventos", event entry, from its opening until
//   it is shown.
// - BM_Lista_Animales_Tras_Cambios: the animal list, open, shown again after
//   another user named an animal and stored an event of another; "razon"
//   is its time over a fill of the whole list.
// - BM_Ficha_Siguiente: the animal card with its chart page in front, the
//   next animal of its up/down control: from the click until her chart is
//   drawn.
//
// - BM_Abrir_Hoja: the production sheet of the latest test day opened for
//   editing from that list: from the click until it shows.
// - BM_Resumen_Controles_Tres_Veces: "Resumen de controles" three times on
//   one root, as the main window's tree keeps it (the first load of the farm
//   and then the farm loaded): "ms_1", "ms_2" and "ms_3" the seconds of each.
// - BM_Listado_Vacas: "Listado de Vacas" on a root whose farm is not loaded
//   yet, as a user finds it: the load, the report's two queries and its grid.
//
// Those of the windows a user opens most (the summary, the test days, the
// sheet, the cows report and the animal list) run on two farms of the same
// size (argument "forma"): 0, the farm above, each cow her own history of
// three to five lactations; 1, a farm of another shape (Tambo_Crecido: a
// herd grown from 6,000 cows, 18,000 animals of whom many left, about
// 380,000 events and 580,000 production rows).
//
// Goal: each at most 0.3 s on one core of a quiet machine, but
// BM_Listado_Vacas, which has no time goal: it reads every event that places
// an animal in the herd and the year's production of a farm not loaded yet,
// and its figures stand as they are (about 0.58 s on forma 0 and 0.43 s on
// forma 1, on one core), without a change of the stored structure for it.
//
// Each has a variant named *_Servidor: the same action on the same farm
// copied to the test server that CORVANEL_TEST_PGHOST, CORVANEL_TEST_PGPORT
// and CORVANEL_TEST_PGUSER name (tools/test_server.sh starts a throwaway
// one), timed against the file in the same run ("razon": server over file;
// goal at most 1.5); skipped with a message when no server is named.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QFile>

#include "bench/support/ejecucion.h"
#include "bench/support/listado_vacas.h"
#include "bench/support/rebano_sintetico.h"
#include "common/platform/vb_date.h"
#include "common/util/globales.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/opciones_tambo.h"
#include "corvanel/model/CDControles.h"
#include "corvanel/model/CDObjeto.h"
#include "corvanel/model/CDTambos.h"
#include "corvanel/milkrecording/frmCarga_Produccion.h"
#include "corvanel/milkrecording/frmControles.h"
#include "corvanel/herd/conjuntos_rodeo.h"
#include "corvanel/herd/frmAnimales.h"
#include "corvanel/herd/frmCarga_Eventos.h"
#include "corvanel/herd/animalcard/frmFichaAnimal.h"
#include "common/controls/up_down.h"

#include <QLineEdit>
#include <QTabWidget>
#include "corvanel/reports/fixed/resumen_controles.h"
#include "common/controls/flex_grid.h"

#include <QTimer>
#include <functional>
#include <map>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "corvanel/reports/fixed/reportes_tercer_grupo.h"

#include "common/dao/database.h"

namespace {

constexpr int kAnimales = 18'000;
constexpr int kAnios = 10;
constexpr const char* kFecha = "2024-12-31";
// The years of the farm of the other shape: those that give it as many
// events and production rows as the farm above.
constexpr int kAnios_Crecida = 8;

// The farms' shapes: the benchmarks' own and the herd grown from a third of
// its animals.
enum Forma : int { kPropia = 0, kCrecida = 1 };

const QString& Base(int forma = kPropia) {
  if (forma == kPropia) {
    static const QString propia =
        rebano_sintetico::Con_Tipos_Evento(rebano_sintetico::Tambo_Completo(kAnimales, kAnios));
    return propia;
  }
  static const QString crecida =
      rebano_sintetico::Con_Tipos_Evento(rebano_sintetico::Tambo_Crecido(kAnimales / 3, kAnios_Crecida));
  return crecida;
}

// The same farm on the test server; empty when none is named.
const QString& Servidor(int forma = kPropia) {
  static std::map<int, QString> servidores;
  auto servidor = servidores.find(forma);
  if (servidor == servidores.end()) servidor = servidores.emplace(forma, rebano_sintetico::En_Servidor(Base(forma))).first;
  return servidor->second;
}

// The shape of the farm a benchmark runs on: its first argument.
int Forma_De(const benchmark::State& state) { return static_cast<int>(state.range(0)); }

// The farm of Base() with its events stored again in the order of their
// dates.
const QString& Base_Por_Dia() {
  static const QString base = [] {
    const QString ruta = Base() + QStringLiteral("-por-dia.db");
    QFile::copy(Base(), ruta);
    QFile::setPermissions(ruta, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    sqlite3* db = nullptr;
    sqlite3_open(ruta.toUtf8().constData(), &db);
    const char* const campos =
        "N_Entidad, N_Productor, N_Tambo, RP, Fecha_Evento, Cod_Evento, Codigo1, Codigo2, Codigo3, Codigo4, "
        "Codigo5, Codigo_Comentario, HBA_Toro, RP_Cria, RP_Cria_2, N_Partos, N_Responsable, N_Inseminador, "
        "IniciaNuevaLactancia, Fecha_Alta";
    const QByteArray sql = QStringLiteral(
                               "PRAGMA foreign_keys = OFF; BEGIN; CREATE TEMP TABLE Por_Dia AS SELECT %1 FROM Eventos "
                               "ORDER BY Fecha_Evento, RP; DELETE FROM Eventos; INSERT INTO Eventos (%1) SELECT %1 "
                               "FROM Por_Dia; COMMIT; VACUUM;")
                               .arg(QLatin1String(campos))
                               .toUtf8();
    sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return ruta;
  }();
  return base;
}

// The bare read of `sql` (three `?`: the farm's numbers) on a connection of
// its own to `base`.
std::int64_t Leer_Sin_Capas(const char* sql, const QString& base = Base()) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(base.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
  const std::int64_t suma = rebano_sintetico::Leer(db, sql);
  sqlite3_close(db);
  return suma;
}

// The farm at `base` (the file or its copy on the server) open as the
// working database, farm 1 current, and the shared result sets read as the
// session has them once the main window shows.
void Abrir_Sesion(const QString& base) {
  static QString abierta;
  Base();
  if (abierta == base) return;
  rebano_sintetico::Cambiar_Base_Trabajo(base);
  abierta = base;
}
void Abrir_Sesion() { Abrir_Sesion(Base()); }

// The farm's production rows.
constexpr const char* kSelectProduccion =
    "SELECT * FROM Produccion WHERE N_Entidad = ? AND N_Productor = ? AND N_Tambo = ? ORDER BY Fecha_Control, RP";

// The farm's test days (the rows the list shows).
constexpr const char* kSelectControles =
    "SELECT * FROM Controles WHERE N_Entidad = ? AND N_Productor = ? AND N_Tambo = ? ORDER BY Fecha_Control";

double Leer_Controles(const QString& base = Base()) {
  return rebano_sintetico::Segundos([&base] { benchmark::DoNotOptimize(Leer_Sin_Capas(kSelectControles, base)); });
}

// One action `veces` times on the working database at `base` (the session
// open there): the seconds of each.
using Medicion = std::function<std::vector<double>(const QString& base, int veces)>;

// Each run of `accion` (which gives the seconds it timed) on the open
// session.
Medicion En_Sesion(std::function<double()> accion) {
  return [accion](const QString& base, int veces) {
    Abrir_Sesion(base);
    std::vector<double> tiempos;
    for (int i = 0; i < veces; ++i) tiempos.push_back(accion());
    return tiempos;
  };
}

// The server variant: the action as many times as the benchmark's
// iterations on the farm's file and on its copy on the server, in the same
// run, each engine's runs together (first on the engine the session has
// open). The time of each iteration is the server's; "ms" is their mean,
// "ms_archivo" the mean on the file and "razon" the server's time over the
// file's. Goal: at most 1.5.
void Comparar_Con_Archivo(benchmark::State& state, const Medicion& medir, int forma = kPropia) {
  if (Servidor(forma).isEmpty())
    return state.SkipWithError("sin servidor: CORVANEL_TEST_PGHOST, CORVANEL_TEST_PGPORT y CORVANEL_TEST_PGUSER "
                               "lo nombran (tools/test_server.sh start)");
  const int veces = static_cast<int>(state.max_iterations);
  const bool servidor_primero = Base_Datos.Name() == Servidor(forma);
  std::vector<double> archivo, servidor;
  if (servidor_primero) servidor = medir(Servidor(forma), veces);
  archivo = medir(Base(forma), veces);
  if (!servidor_primero) servidor = medir(Servidor(forma), veces);
  size_t i = 0;
  for (auto _ : state) state.SetIterationTime(servidor.at(i++));
  const double suma_archivo = std::accumulate(archivo.begin(), archivo.end(), 0.0);
  const double suma_servidor = std::accumulate(servidor.begin(), servidor.end(), 0.0);
  state.counters["ms"] = 1000 * suma_servidor / veces;
  state.counters["ms_archivo"] = 1000 * suma_archivo / veces;
  state.counters["razon"] = suma_servidor / suma_archivo;
}

// "General Controles" from its opening until it is shown.
double Abrir_General_Controles() {
  return rebano_sintetico::Segundos([] {
    frmControles lista;
    lista.show();
    QCoreApplication::processEvents();
    lista.close();
  });
}

void BM_General_Controles(benchmark::State& state) {
  const QString& base = Base(Forma_De(state));
  Abrir_Sesion(base);
  rebano_sintetico::Informar_Razon(state, [&] { return std::pair{Abrir_General_Controles(), Leer_Controles(base)}; });
}
// The first opening on a database reads what later ones find kept (the
// recent production summary, the staff; on the server also the tables'
// structure, once per connection): it comes first, untimed, on each
// database, so that the openings timed on both are alike.
void BM_General_Controles_Servidor(benchmark::State& state) {
  Comparar_Con_Archivo(
      state,
      [](const QString& base, int veces) {
        Abrir_Sesion(base);
        Abrir_General_Controles();
        return En_Sesion(Abrir_General_Controles)(base, veces);
      },
      Forma_De(state));
}

// The close of the latest test day's sheet, opened for editing from the
// list and closed as soon as it shows, until the list shows again; in
// `apertura` the seconds from the click on the list's edit button until the
// sheet showed.
double Cerrar_Hoja(double* apertura = nullptr) {
  frmControles lista;
  lista.show();
  QCoreApplication::processEvents();
  controls::FlexGrid& g = *lista.Grilla_Controles;
  g.setRow(g.Rows() - 1);
  lista.Grilla_Controles_SelChange();
  double cierre = 0;
  QTimer espera;
  espera.setInterval(5);
  QObject::connect(&espera, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* hoja = qobject_cast<frmCarga_Produccion*>(w);
      if (!hoja || !hoja->isVisible()) continue;
      espera.stop();
      cierre = rebano_sintetico::Ahora();
      hoja->cmdCerrar_Click();
      return;
    }
  });
  espera.start();
  const double clic = rebano_sintetico::Ahora();
  lista.cmdEditar_Click();
  QCoreApplication::processEvents();
  const double accion = rebano_sintetico::Ahora() - cierre;
  if (apertura) *apertura = cierre - clic;
  lista.close();
  return accion;
}

// A sheet closed unchanged writes nothing, but the first opening and close
// on a database read what later ones find kept (the list's recent
// production summary, the staff; on the server also the tables' structure,
// once per connection): that close, untimed, comes first on each database,
// so that the closes timed on both are alike.
void Ordenar_Hoja(const QString& base) {
  static std::set<QString> ordenadas;
  if (ordenadas.insert(base).second) Cerrar_Hoja();
}

void BM_Cerrar_Hoja(benchmark::State& state) {
  const QString& base = Base(Forma_De(state));
  Abrir_Sesion(base);
  Ordenar_Hoja(base);
  // The list shows the test days again.
  rebano_sintetico::Informar_Razon(state, [&] { return std::pair{Cerrar_Hoja(), Leer_Controles(base)}; });
}
void BM_Cerrar_Hoja_Servidor(benchmark::State& state) {
  Comparar_Con_Archivo(
      state,
      [](const QString& base, int veces) {
        Abrir_Sesion(base);
        Ordenar_Hoja(base);
        return En_Sesion([] { return Cerrar_Hoja(); })(base, veces);
      },
      Forma_De(state));
}

// The opening of the sheet, against the bare read of the farm's
// production rows (the sheet shows a test day's).
double Abrir_Hoja() {
  double apertura = 0;
  Cerrar_Hoja(&apertura);
  return apertura;
}
void BM_Abrir_Hoja(benchmark::State& state) {
  const QString& base = Base(Forma_De(state));
  Abrir_Sesion(base);
  Ordenar_Hoja(base);
  rebano_sintetico::Informar_Razon(state, [&] {
    const double bare = rebano_sintetico::Segundos(
        [&base] { benchmark::DoNotOptimize(Leer_Sin_Capas(kSelectProduccion, base)); });
    return std::pair{Abrir_Hoja(), bare};
  });
}
void BM_Abrir_Hoja_Servidor(benchmark::State& state) {
  Comparar_Con_Archivo(
      state,
      [](const QString& base, int veces) {
        Abrir_Sesion(base);
        Ordenar_Hoja(base);
        return En_Sesion(Abrir_Hoja)(base, veces);
      },
      Forma_De(state));
}

// The opening of a window of type `Ventana` until it is shown.
template <class Ventana>
double Apertura() {
  return rebano_sintetico::Segundos([] {
    Ventana ventana;
    rebano_sintetico::Mostrar(ventana);
    ventana.close();
  });
}

// The opening against the bare read of the farm's animals (the rows both
// windows list).
template <class Ventana>
void Medir_Apertura(benchmark::State& state, const QString& base = Base()) {
  Abrir_Sesion(base);
  rebano_sintetico::Informar_Razon(state, [&base] {
    const double bare = rebano_sintetico::Segundos(
        [&base] { benchmark::DoNotOptimize(Leer_Sin_Capas(rebano_sintetico::kSelectAnimales, base)); });
    return std::pair{Apertura<Ventana>(), bare};
  });
}

void BM_Lista_Animales(benchmark::State& state) { Medir_Apertura<frmAnimales>(state, Base(Forma_De(state))); }
void BM_Cargar_Eventos(benchmark::State& state) { Medir_Apertura<frmCarga_Eventos>(state); }

// The animal list, open, shown again after another user named an animal and
// stored an event of another (the list makes their rows again), against a
// fill of the whole list.
void BM_Lista_Animales_Tras_Cambios(benchmark::State& state) {
  Abrir_Sesion();
  frmAnimales lista;
  rebano_sintetico::Mostrar(lista);
  const qint64 animales = Rs_Animales.RecordCount();
  const auto rp_en = [](qint64 posicion) {
    Rs_Animales.SetAbsolutePosition(posicion);
    return CL_Rutinas::Campo_Texto(Rs_Animales.Value(QStringLiteral("RP")));
  };
  qint64 vuelta = 0;
  rebano_sintetico::Informar_Razon(state, [&] {
    ++vuelta;
    const QString nombrada = rp_en(vuelta * 97 % animales);
    const QString con_evento = rp_en((vuelta * 89 + 1) % animales);
    const QVariantList tambo = conjuntos::EPT();
    Base_Datos.Execute(QStringLiteral("UPDATE Animales SET Nombre_Animal = ? WHERE N_Entidad = ? AND N_Productor = ? "
                                      "AND N_Tambo = ? AND RP = ?"),
                       QVariantList{QStringLiteral("Vuelta %1").arg(vuelta)} + tambo + QVariantList{nombrada});
    Base_Datos.Execute(QStringLiteral("INSERT INTO Eventos (N_Entidad, N_Productor, N_Tambo, RP, Fecha_Evento, "
                                      "Cod_Evento) VALUES (?, ?, ?, ?, ?, 2)"),
                       tambo + QVariantList{con_evento, QVariant::fromValue(vb::Date::FromQDate(QDate(2024, 12, 20)))});
    const double activada = rebano_sintetico::Segundos([&] {
      QEvent activacion(QEvent::WindowActivate);
      QCoreApplication::sendEvent(&lista, &activacion);
    });
    return std::pair{activada, rebano_sintetico::Segundos([&] { lista.Mostrar_Animales(); })};
  });
  // Closed as a user closes it, which gives the farm's animals back to the
  // other windows on their first.
  lista.close();
}
void BM_Lista_Animales_Servidor(benchmark::State& state) {
  Comparar_Con_Archivo(state, En_Sesion(Apertura<frmAnimales>), Forma_De(state));
}
void BM_Cargar_Eventos_Servidor(benchmark::State& state) {
  Comparar_Con_Archivo(state, En_Sesion(Apertura<frmCarga_Eventos>));
}

// The animal card with its chart page in front.
class Ficha_En_Grafico {
 public:
  Ficha_En_Grafico() {
    ficha_.show();
    while (ficha_.Primera_Activacion) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ficha_.sst1->setCurrentIndex(frmFichaAnimal::kGrafico);
    QCoreApplication::processEvents();
  }
  ~Ficha_En_Grafico() { ficha_.close(); }

  // The next animal of the up/down control, from the click until her chart
  // is drawn: its seconds; false in `graficada` when no chart was built.
  double Siguiente(bool& graficada) {
    Corvanelo::UpDown& arriba = *ficha_.UpDown1;
    arriba.setValue(arriba.Value() + 1 < arriba.Max() ? arriba.Value() + 1 : 0);
    const double accion = rebano_sintetico::Segundos([&] {
      ficha_.UpDown1_Change();
      ficha_.UpDown1_MouseUp();
      ficha_.tmrCambioRP2->stop();
      ficha_.tmrCambioRP2_Timer();
      QCoreApplication::processEvents();
    });
    graficada = ficha_.RP_Graficado == ficha_.RP->text();
    return accion;
  }
  QString RP() const { return ficha_.RP->text(); }

 private:
  frmFichaAnimal ficha_;
};

void BM_Ficha_Siguiente(benchmark::State& state) {
  Abrir_Sesion();
  Ficha_En_Grafico ficha;
  rebano_sintetico::Informar_Razon(state, [&] {
    bool graficada = false;
    const double accion = ficha.Siguiente(graficada);
    if (!graficada) state.SkipWithError("the chart was not built");
    // Her events and test days, the rows the chart shows.
    const QString rp = ficha.RP();
    const double bare = rebano_sintetico::Segundos([&] {
      sqlite3* db = nullptr;
      sqlite3_open_v2(Base().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
      for (const char* sql : {"SELECT * FROM Eventos WHERE N_Entidad = 1 AND N_Productor = 1 AND N_Tambo = 1 "
                              "AND RP = ? ORDER BY Fecha_Evento",
                              "SELECT * FROM Produccion WHERE N_Entidad = 1 AND N_Productor = 1 AND N_Tambo = 1 "
                              "AND RP = ? ORDER BY Fecha_Control"}) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        const QByteArray clave = rp.toUtf8();
        sqlite3_bind_text(st, 1, clave.constData(), -1, SQLITE_TRANSIENT);
        benchmark::DoNotOptimize(rebano_sintetico::Sumar_Filas(st));
        sqlite3_finalize(st);
      }
      sqlite3_close(db);
    });
    return std::pair{accion, bare};
  });
}
void BM_Ficha_Siguiente_Servidor(benchmark::State& state) {
  Comparar_Con_Archivo(state, [&state](const QString& base, int veces) {
    Abrir_Sesion(base);
    Ficha_En_Grafico ficha;
    std::vector<double> tiempos;
    for (int i = 0; i < veces; ++i) {
      bool graficada = false;
      tiempos.push_back(ficha.Siguiente(graficada));
      if (!graficada) state.SkipWithError("the chart was not built");
    }
    return tiempos;
  });
}

// "Resumen de controles" on a new root over `base`: the summary, which
// reads what it needs of the farm.
double Resumen_En_Raiz_Nueva(const QString& base) {
  std::unique_ptr<CDObjeto> raiz = rebano_sintetico::Raiz_Tambo_Uno(base, kFecha);
  const double accion = rebano_sintetico::Segundos(
      [&] { benchmark::DoNotOptimize(Resumen_Controles::Construir(rebano_sintetico::Tambo_Uno(*raiz))); });
  rebano_sintetico::Soltar_Raiz(raiz);
  return accion;
}

// Against the bare read of the rows it shows.
void Resumen_Contra_Lectura(benchmark::State& state, const QString& base) {
  rebano_sintetico::Informar_Razon(state, [&base] {
    const double accion = Resumen_En_Raiz_Nueva(base);
    // The summary shows the herd and its production at each control: the
    // animals, their events and the production rows read.
    const double bare = rebano_sintetico::Segundos([&base] {
      benchmark::DoNotOptimize(Leer_Sin_Capas(rebano_sintetico::kSelectAnimales, base));
      benchmark::DoNotOptimize(Leer_Sin_Capas(rebano_sintetico::kSelectEventos, base));
      benchmark::DoNotOptimize(Leer_Sin_Capas(kSelectProduccion, base));
    });
    return std::pair{accion, bare};
  });
}

void BM_Resumen_Controles(benchmark::State& state) { Resumen_Contra_Lectura(state, Base(Forma_De(state))); }
void BM_Resumen_Controles_Por_Dia(benchmark::State& state) { Resumen_Contra_Lectura(state, Base_Por_Dia()); }
// With the session open on the same database, as the program has it: on
// the server, the summary's load finds the session's connection to it
// there. Each database's first summary reads what later ones find ready
// (the code tables' forms, the pages of the file or of the server's tables
// in memory): it comes first, untimed, on each, so that the summaries timed
// on both are alike.
void BM_Resumen_Controles_Servidor(benchmark::State& state) {
  Comparar_Con_Archivo(
      state,
      [](const QString& base, int veces) {
        Abrir_Sesion(base);
        Resumen_En_Raiz_Nueva(base);
        std::vector<double> tiempos;
        for (int i = 0; i < veces; ++i) tiempos.push_back(Resumen_En_Raiz_Nueva(base));
        return tiempos;
      },
      Forma_De(state));
}

// The summary alone on a root whose farm is loaded already, as the main
// window's tree has it once any report read the farm: each time as the
// report finds it, the states at each control worked out again from the
// events held.
double Resumen_Cargado(CDObjeto& raiz) {
  raiz.setFecha(vb::Date::FromIso(QString::fromLatin1(kFecha)).value());
  return rebano_sintetico::Segundos(
      [&] { benchmark::DoNotOptimize(Resumen_Controles::Construir(rebano_sintetico::Tambo_Uno(raiz))); });
}

// Against the bare read of the test days it shows.
void BM_Resumen_Controles_Cargado(benchmark::State& state) {
  const QString& base = Base(Forma_De(state));
  std::unique_ptr<CDObjeto> raiz = rebano_sintetico::Raiz_Tambo_Uno(base, kFecha);
  rebano_sintetico::Cargar_Tambo_Uno(*raiz);
  rebano_sintetico::Informar_Razon(state, [&] { return std::pair{Resumen_Cargado(*raiz), Leer_Controles(base)}; });
  rebano_sintetico::Soltar_Raiz(raiz);
}
void BM_Resumen_Controles_Cargado_Servidor(benchmark::State& state) {
  Comparar_Con_Archivo(
      state,
      [](const QString& base, int veces) {
        std::unique_ptr<CDObjeto> raiz = rebano_sintetico::Raiz_Tambo_Uno(base, kFecha);
        rebano_sintetico::Cargar_Tambo_Uno(*raiz);
        std::vector<double> tiempos;
        for (int i = 0; i < veces; ++i) tiempos.push_back(Resumen_Cargado(*raiz));
        rebano_sintetico::Soltar_Raiz(raiz);
        return tiempos;
      },
      Forma_De(state));
}

// The summary three times on one root over `base`, with the session open
// there, as the main window's tree keeps its root between reports: the
// first loads the farm. The seconds of each.
std::vector<double> Resumen_Tres_Veces(const QString& base) {
  Abrir_Sesion(base);
  std::unique_ptr<CDObjeto> raiz = rebano_sintetico::Raiz_Tambo_Uno(base, kFecha);
  std::vector<double> tiempos;
  for (int i = 0; i < 3; ++i) tiempos.push_back(Resumen_Cargado(*raiz));
  rebano_sintetico::Soltar_Raiz(raiz);
  return tiempos;
}
void Informar_Tres_Veces(benchmark::State& state, const std::vector<double>& suma, int veces) {
  for (size_t i = 0; i < suma.size(); ++i)
    state.counters["ms_" + std::to_string(i + 1)] = 1000 * suma[i] / std::max(1, veces);
}
void BM_Resumen_Controles_Tres_Veces(benchmark::State& state) {
  const QString& base = Base(Forma_De(state));
  std::vector<double> suma(3);
  int veces = 0;
  for (auto _ : state) {
    const std::vector<double> tiempos = Resumen_Tres_Veces(base);
    for (size_t i = 0; i < suma.size(); ++i) suma[i] += tiempos[i];
    ++veces;
  }
  Informar_Tres_Veces(state, suma, veces);
}
void BM_Resumen_Controles_Tres_Veces_Servidor(benchmark::State& state) {
  const int forma = Forma_De(state);
  std::vector<double> suma(3), suma_archivo(3);
  int veces = 0;
  Comparar_Con_Archivo(
      state,
      [&](const QString& base, int n) {
        std::vector<double> totales;
        for (int i = 0; i < n; ++i) {
          const std::vector<double> tiempos = Resumen_Tres_Veces(base);
          for (size_t j = 0; j < tiempos.size(); ++j) (base == Base(forma) ? suma_archivo : suma)[j] += tiempos[j];
          totales.push_back(std::accumulate(tiempos.begin(), tiempos.end(), 0.0));
        }
        veces = n;
        return totales;
      },
      forma);
  Informar_Tres_Veces(state, suma, veces);
}

// "Listado de Vacas" with the farm's settings, on a root whose farm is not
// loaded: the load, the two queries (cows in milk, dry cows) and the grid;
// the grid's rows in `filas`.
double Listado_Vacas(const QString& base, int* filas = nullptr) {
  std::unique_ptr<CDObjeto> raiz = rebano_sintetico::Raiz_Tambo_Uno(base, kFecha);
  const double accion = rebano_sintetico::Segundos([&] {
    const int n = rebano_sintetico::Listado_Vacas(
        *raiz, Listados_Fijos::Leer_Ajustes_Vacas(rebano_sintetico::Tambo_Uno(*raiz)), false);
    if (filas) *filas = n;
  });
  rebano_sintetico::Soltar_Raiz(raiz);
  return accion;
}
// Against the bare read of the rows the load reads.
void BM_Listado_Vacas(benchmark::State& state) {
  const QString& base = Base(Forma_De(state));
  Abrir_Sesion(base);
  int filas = 0;
  rebano_sintetico::Informar_Razon(state, [&] {
    const double accion = Listado_Vacas(base, &filas);
    const double bare = rebano_sintetico::Segundos([&base] {
      benchmark::DoNotOptimize(Leer_Sin_Capas(rebano_sintetico::kSelectAnimales, base));
      benchmark::DoNotOptimize(Leer_Sin_Capas(rebano_sintetico::kSelectEventos, base));
      benchmark::DoNotOptimize(Leer_Sin_Capas(kSelectProduccion, base));
    });
    return std::pair{accion, bare};
  });
  state.counters["filas"] = filas;
}
void BM_Listado_Vacas_Servidor(benchmark::State& state) {
  Comparar_Con_Archivo(
      state,
      [](const QString& base, int veces) {
        Abrir_Sesion(base);
        Listado_Vacas(base);
        std::vector<double> tiempos;
        for (int i = 0; i < veces; ++i) tiempos.push_back(Listado_Vacas(base));
        return tiempos;
      },
      Forma_De(state));
}

}  // namespace

// Each benchmark of both farms runs on each (its argument "forma").
void Ambas_Formas(benchmark::internal::Benchmark* b) { b->ArgName("forma")->Arg(kPropia)->Arg(kCrecida); }

BENCHMARK(BM_Resumen_Controles_Cargado)->Apply(Ambas_Formas)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Resumen_Controles)->Apply(Ambas_Formas)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Resumen_Controles_Tres_Veces)->Apply(Ambas_Formas)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Resumen_Controles_Por_Dia)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_General_Controles)->Apply(Ambas_Formas)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Abrir_Hoja)->Apply(Ambas_Formas)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Cerrar_Hoja)->Apply(Ambas_Formas)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Listado_Vacas)->Apply(Ambas_Formas)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Lista_Animales)->Apply(Ambas_Formas)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Cargar_Eventos)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Lista_Animales_Tras_Cambios)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Ficha_Siguiente)->Unit(benchmark::kMillisecond)->Iterations(5);
// The server variants, last: the copy of a farm on the server is made at
// the first of them on it.
BENCHMARK(BM_Resumen_Controles_Cargado_Servidor)->Apply(Ambas_Formas)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_Resumen_Controles_Servidor)->Apply(Ambas_Formas)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_Resumen_Controles_Tres_Veces_Servidor)->Apply(Ambas_Formas)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_General_Controles_Servidor)->Apply(Ambas_Formas)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_Abrir_Hoja_Servidor)->Apply(Ambas_Formas)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_Cerrar_Hoja_Servidor)->Apply(Ambas_Formas)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_Listado_Vacas_Servidor)->Apply(Ambas_Formas)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_Lista_Animales_Servidor)->Apply(Ambas_Formas)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_Cargar_Eventos_Servidor)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_Ficha_Siguiente_Servidor)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

int main(int argc, char** argv) { return rebano_sintetico::Ejecutar_Con_Ventanas(argc, argv); }
