#pragma once
// The synthetic herd of the benchmarks: a working database of one farm
// (entity 1, producer 1, farm 1) with a number of animals and of events
// spread at random over them (ten years of services, heats, palpations,
// calvings that start lactations and carry calves, dry-offs, sales and
// deaths), and the bare SQLite read that the benchmarks measure against.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QString>
#include <cstdint>
#include <memory>

class CDObjeto;
class CDTambos;

namespace rebano_sintetico {

// The openers' statements of the farm's animals and events (three `?`: the
// entity, producer and farm numbers).
extern const char* const kSelectAnimales;
extern const char* const kSelectEventos;

// The database of `animales` animals and `eventos` events, made from the
// blank template once per run (and per size) in a temporary folder, with
// the persons responsible and inseminators the events name. RPs (of the
// animals and of the calves) are of five characters at most, as the
// program's own fields take them, for up to 10,000 animals.
const QString& Base(int animales, int eventos);

// Opens that database into Base_Datos (when it is not open) and makes farm
// 1 of producer 1 of entity 1 current.
void Abrir_Tambo(int animales, int eventos);

// A farm of `animales` cows with `anios` years of their history up to the
// end of 2024 (each cow 3 to 5 lactations: calving, heats, services with
// register bulls, palpations, dry-off), a monthly test day in each year
// with a production row for every cow in milk then, and the persons
// responsible and inseminators (three of each), inspector and laboratory
// person its rows name (RPs of five characters at most, as the program's
// fields take them, for up to 89,999 animals): entity 1, producer 1, farm 1 in a working
// database of the data folder made in a temporary folder, once per run and
// size. Written with bare prepared statements, in one transaction.
// Returns the data folder's working database. With CORVANEL_BENCH_GRANJAS
// naming a folder, this farm and Tambo_Crecido's are made there once and
// copied from there by later runs (for a profiler's runs).
const QString& Tambo_Completo(int animales, int anios);

// A farm of another shape, as a herd grows from its first cows: `vacas`
// cows of two to seven years entered `anios` years before the end of 2024
// (an entry event each), each one's calvings (some of twins, some calves
// dead), heats, services (up to six, else she is sold), palpations,
// abortions, illnesses, dry-offs, deaths and sales, every live heifer calf
// entered as an animal of her own by her birth (RPs "1", "2"…, up to three
// times `vacas` animals, the herd's later daughters not entered) and living
// the same life; a test day every 28 to 35 days with a row (sheet order,
// two milkings, fat, protein and cell count) for each cow up to 320 days in
// milk. The codes an event does not name are -1; the events are stored cow
// by cow, the production rows test day by test day. Entity 1, producer 1,
// farm 1 (milk recording, two milkings, fat, protein and cell count
// analyses), made once per run and size. With 6,000 cows and eight years:
// 18,000 animals, about 380,000 events and 580,000 production rows.
const QString& Tambo_Crecido(int vacas, int anios);

// The same farm drawing its semen from tank 1 of the producer: the tank
// holds a stock row for each of the bulls its services use (HBA 1000 to
// 1299) and three purchases of each. A copy of Tambo_Completo's database,
// made once per run and size.
const QString& Tambo_Con_Termo(int animales, int anios);

// Farm 1 of producer 1 of entity 1 current in the working database open
// (with milk recording of two milkings), and the shared result sets read as
// the session has them once the main window shows.
void Abrir_Conjuntos_Tambo_Uno();

// Makes `ruta` (a file's path or a server's address) the working database
// as a change of working database does: the one before closed, every shared
// result set let go, then those the main window opens read again on it (the
// operations log, the responsible persons, the origins, and as
// Abrir_Conjuntos_Tambo_Uno).
void Cambiar_Base_Trabajo(const QString& ruta);

// Opens `ruta` as the working database, stores the built-in code tables in
// it and builds the event types from them, as the session has them when the
// tree names events; gives `ruta` back.
const QString& Con_Tipos_Evento(const QString& ruta);

// The database file `archivo` copied, once per run, into a database of its
// own on the server that CORVANEL_TEST_PGHOST, CORVANEL_TEST_PGPORT and
// CORVANEL_TEST_PGUSER name (tools/test_server.sh starts a throwaway one),
// vacuumed and its statistics gathered; its address, which opens it as a file's path
// would. Empty when no server is named. The database goes when the program
// ends.
QString En_Servidor(const QString& archivo);

// Drops every copy En_Servidor made; the runner calls it once the
// benchmarks ran.
void Soltar_Copias_Servidor();

// Steps through the rows of a prepared statement, reading every column of
// every row with sqlite3_column_*; the sum of what was read keeps the
// compiler honest.
std::int64_t Sumar_Filas(sqlite3_stmt* st);

// Steps through a statement on a bare connection, reading every column of
// every row with sqlite3_column_*, the farm's numbers bound to its `?`; the
// sum of what was read keeps the compiler honest.
std::int64_t Leer(sqlite3* db, const char* sql);

// A root of the data tree over the working database `base` (with the blank
// bull register) at the as-of date `fecha` (ISO), its cursors on farm 1 of
// producer 1 of entity 1; that farm's row; the load of its records, which
// counting its controls runs without reading any animal's state.
std::unique_ptr<CDObjeto> Raiz_Tambo_Uno(const QString& base, const char* fecha);
CDTambos& Tambo_Uno(CDObjeto& raiz);
int Cargar_Tambo_Uno(CDObjeto& raiz);
// A root over Tambo_Completo(animales, anios) with the built-in code tables
// and event types, at the as-of date `fecha` (ISO), its farm 1 loaded and
// every animal's state computed (by reading each one's days in milk).
std::unique_ptr<CDObjeto> Raiz_Con_Estados(int animales, int anios, const char* fecha);
// Releases a root made by Raiz_Tambo_Uno with its references.
void Soltar_Raiz(std::unique_ptr<CDObjeto>& raiz);

// Times `medir(*raiz)` once per iteration of `state`; before it, untimed,
// `preparar(raiz)` puts a new root in `raiz`, and after it the root is
// released (Soltar_Raiz), untimed too.
template <class Preparar, class Medir>
void Medir_En_Raiz_Nueva(benchmark::State& state, std::unique_ptr<CDObjeto>& raiz, Preparar&& preparar,
                         Medir&& medir) {
  for (auto _ : state) {
    state.PauseTiming();
    preparar(raiz);
    state.ResumeTiming();
    medir(*raiz);
    state.PauseTiming();
    Soltar_Raiz(raiz);
    state.ResumeTiming();
  }
}

}  // namespace rebano_sintetico
