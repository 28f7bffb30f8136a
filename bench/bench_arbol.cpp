// The load of a new data-tree root over a synthetic organisation of 50
// entities x 40 producers x 3 farms (with every farm setting filled), a few
// inspectors, technicians and circuits, against a bare SQLite read of the
// same rows: the same queries (the Spanish collation registered on the bare
// connection too), every column of every row read with sqlite3_column_*.
//
// Goal: the load within 2 times the bare read, in the same run. The third
// benchmark times both alternately and reports the ratio as "razon".

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <random>

#include "bench/support/ejecucion.h"
#include "bench/support/rebano_sintetico.h"
#include "common/dao/connection.h"
#include "common/dao/database.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/carpeta_datos.h"
#include "corvanel/model/CDObjeto.h"
#include "corvanel/model/objeto_datos.h"

namespace {

constexpr int kEntidades = 50;
constexpr int kProductores = 40;
constexpr int kTambos = 3;

// The queries the load runs, in its order.
const char* const kConsultas[] = {
    "SELECT * FROM Entidades ORDER BY Nombre_Ent COLLATE ES, N_Entidad",
    "SELECT p.* FROM Productores AS p JOIN Entidades AS e ON e.N_Entidad = p.N_Entidad "
    "ORDER BY e.Nombre_Ent COLLATE ES, e.N_Entidad, p.Nombre_Prod COLLATE ES, p.N_Productor",
    "SELECT t.* FROM Tambos AS t "
    "JOIN Productores AS p ON p.N_Entidad = t.N_Entidad AND p.N_Productor = t.N_Productor "
    "JOIN Entidades AS e ON e.N_Entidad = t.N_Entidad "
    "ORDER BY e.Nombre_Ent COLLATE ES, e.N_Entidad, p.Nombre_Prod COLLATE ES, p.N_Productor, "
    "t.Nombre_Est COLLATE ES, t.N_Tambo",
    "SELECT * FROM Inspectores ORDER BY N_Inspector",
    "SELECT * FROM Laboratoristas ORDER BY N_Laboratorista",
    "SELECT * FROM Circuitos ORDER BY Cod_Circuito",
};

QString Nombre(std::mt19937& rng, const char* prefijo) {
  static const char* const kPalabras[] = {"Ñandú", "Álamo", "La Paz", "San José", "El Ombú", "Los Tilos",
                                          "Santa Rosa", "La Esperanza", "Don Pedro", "Las Acacias"};
  return QStringLiteral("%1 %2 %3")
      .arg(QString::fromLatin1(prefijo), QString::fromUtf8(kPalabras[rng() % 10]))
      .arg(rng() % 1000);
}

// Makes the data folder with the two databases from the blank templates and
// fills the organisation; Ruta_Base_Datos points at it.
void PrepararBases() {
  static QTemporaryDir carpeta;
  static bool hecho = false;
  if (hecho) return;
  hecho = true;
  QDir(carpeta.path()).mkpath(QStringLiteral("Bases"));
  Funciones::Fijar_Carpeta_Datos(carpeta.path());
  QFile::copy(Funciones::Ruta_Plantilla_Trabajo(), Funciones::Ruta_Base_Trabajo());
  QFile::copy(Funciones::Ruta_Plantilla_Toros(), Funciones::Ruta_Base_Toros());
  QFile::setPermissions(Funciones::Ruta_Base_Trabajo(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  QFile::setPermissions(Funciones::Ruta_Base_Toros(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  Ruta_Base_Datos = Funciones::Ruta_Base_Trabajo();

  dao::Database base = dao::DefaultWorkspace().OpenDatabase(Ruta_Base_Datos);
  std::mt19937 rng(20240315);
  const QVariant alta = QVariant::fromValue(vb::Date::FromQDate(QDate(2001, 3, 1)));
  base.BeginTrans();
  for (int i = 1; i <= 10; ++i) {
    base.Execute(QStringLiteral("INSERT INTO Inspectores (N_Inspector, Nombre_Insp, Telefono_Insp, N_Doc) "
                                "VALUES (?, ?, ?, ?)"),
                 {i, Nombre(rng, "Insp."), QStringLiteral("4%1").arg(i), 20000000 + i});
    base.Execute(QStringLiteral("INSERT INTO Laboratoristas (N_Laboratorista, Nombre_Lab) VALUES (?, ?)"),
                 {i, Nombre(rng, "Lab.")});
    base.Execute(QStringLiteral("INSERT INTO Circuitos (Cod_Circuito, Nombre_Circuito) VALUES (?, ?)"),
                 {i, QStringLiteral("Circuito %1").arg(i)});
  }
  for (int e = 1; e <= kEntidades; ++e) {
    base.Execute(QStringLiteral("INSERT INTO Entidades (N_Entidad, Nombre_Ent, Direccion_Ent, Localidad_Ent, "
                                "Provincia_Ent, Codigo_Postal_Ent, Telefono_Ent, Fecha_Alta) "
                                "VALUES (?, ?, 'Ruta 5 km 12', 'Rafaela', 'Santa Fe', '2300', '03492-44', ?)"),
                 {e, Nombre(rng, "Entidad"), alta});
    for (int p = 1; p <= kProductores; ++p) {
      base.Execute(QStringLiteral("INSERT INTO Productores (N_Entidad, N_Productor, Nombre_Prod, Direccion_Prod, "
                                  "Localidad_Prod, Provincia_Prod, Codigo_Postal_Prod, Telefono_Prod, Fecha_Alta) "
                                  "VALUES (?, ?, ?, 'Campo', 'Sunchales', 'Santa Fe', '2322', '15-555', ?)"),
                   {e, p, Nombre(rng, "Productor"), alta});
      for (int t = 1; t <= kTambos; ++t) {
        base.Execute(
            QStringLiteral(
                "INSERT INTO Tambos (N_Entidad, N_Productor, N_Tambo, Nombre_Est, Prefijo_Est, Fecha_Alta, N_Termo, "
                "Direccion_Tambo, Telefono_Tambo, Localidad_Tambo, Provincia_Tambo, Codigo_Postal_Tambo, "
                "Cod_Circuito, N_Inspector, Hectareas_Total, Hectareas_Vac_Lech, Llevar_Prod_Reprod, "
                "Servicio_Natural, Stock_Semen_SiNo, Analisis_Grasa_SiNo, Analisis_Prot_SiNo, Tipo_Muestra_Grasa, "
                "Tipo_Muestra_Proteinas, Tipo_Muestra_Lactosa, Tipo_Muestra_Cel_Som, N_Ordenes, Hora1_Ordene, "
                "Hora2_Ordene, Tipo_Ordene, Tipo_Control, Cod_loteo_Actual, Lote_animales_Actual, "
                "Fecha_Ultimo_Loteo, Recuento_Alto, No_Retorno_Servicio, Librado_Servicio, Celo_Posparto, "
                "Minimo_Ciclo_Estral, Maximo_Ciclo_Estral, Exa_Puerp_Vacas, Exa_Preserv_Vaq_Edad, Dias_Abiertos, "
                "DiasNoCeloVN, Vaca_Repetidora, Aviso_Parto, Secado_Prenez, Secado_Produccion_Prenada, "
                "Secado_Vacias_Dias, Secado_Vacias_Prod, Minimo_Gestacion, Maximo_Gestacion, Periodicidad_Visita) "
                "VALUES (?, ?, ?, ?, 'PX', ?, ?, 'Zona rural', '15-4', 'Sunchales', 'Santa Fe', '2322', 3, 2, 250.5, "
                "180, 2, 0, 1, 1, 1, 1, 1, 0, 1, 2, '05:00:00', '17:00:00', 1, 1, 4, 1, ?, 400, 21, 45, 30, 18, "
                "24, 30, 15, 90, 60, 3, 15, 60, 8.5, 300, 7, 265, 295, 30)"),
            {e, p, t, Nombre(rng, "Est."), alta, t, alta});
      }
    }
  }
  base.CommitTrans();
}

// Reads every column of every row of the load's queries on a bare
// connection; the sum of what was read keeps the compiler honest.
std::int64_t LecturaDirecta() {
  sqlite3* db = nullptr;
  const QByteArray ruta = Ruta_Base_Datos.toUtf8();
  sqlite3_open_v2(ruta.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
  dao::RegisterTextFunctions(db);
  std::int64_t suma = 0;
  for (const char* consulta : kConsultas) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, consulta, -1, &st, nullptr);
    suma += rebano_sintetico::Sumar_Filas(st);
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return suma;
}

// The release of a root is not part of its load: it is timed apart.
void Soltar(std::unique_ptr<CDObjeto>& raiz) {
  raiz->LiberarReferencias();
  raiz.reset();
}

void BM_CargaRaiz(benchmark::State& state) {
  PrepararBases();
  std::unique_ptr<CDObjeto> raiz;
  for (auto _ : state) {
    raiz = std::make_unique<CDObjeto>(CL_Rutinas::Fuentes_Carpeta_Datos());
    state.PauseTiming();
    Soltar(raiz);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CargaRaiz)->Unit(benchmark::kMillisecond);

void BM_LecturaDirecta(benchmark::State& state) {
  PrepararBases();
  for (auto _ : state) benchmark::DoNotOptimize(LecturaDirecta());
}
BENCHMARK(BM_LecturaDirecta)->Unit(benchmark::kMillisecond);

// Both, one after the other in each round; "razon" is the load's time over
// the bare read's.
void BM_Razon(benchmark::State& state) {
  PrepararBases();
  double carga = 0, lectura = 0;
  std::unique_ptr<CDObjeto> raiz;
  // One load and read before timing: what the first of a run costs once
  // (the program's code bound, the collator made) is no part of either.
  raiz = std::make_unique<CDObjeto>(CL_Rutinas::Fuentes_Carpeta_Datos());
  Soltar(raiz);
  benchmark::DoNotOptimize(LecturaDirecta());
  for (auto _ : state) {
    carga += rebano_sintetico::Segundos([&] { raiz = std::make_unique<CDObjeto>(CL_Rutinas::Fuentes_Carpeta_Datos()); });
    Soltar(raiz);
    lectura += rebano_sintetico::Segundos([] { benchmark::DoNotOptimize(LecturaDirecta()); });
  }
  state.counters["razon"] = carga / lectura;
}
BENCHMARK(BM_Razon)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

// The program folder, where the blank templates are, comes from the
// application object.
int main(int argc, char** argv) { return rebano_sintetico::Ejecutar_Con_Ventanas(argc, argv); }
