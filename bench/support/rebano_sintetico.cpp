/*
 * Makes synthetic dairy farms as database files in temporary folders and opens them for the
 * benchmarks. Each generator fills a copy of the working template from a fixed seed, and the
 * functions that hand out paths make a farm of a given size once per process, then return the same
 * file. The rest works on those files: it makes one the working database through the shared
 * Base_Datos and current farm keys, copies it to a PostgreSQL server, or builds a model root on
 * it. Server copies must be let go before the program ends.
 */
#include "bench/support/rebano_sintetico.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "common/dao/copy.h"
#include "common/dao/database.h"
#include "common/dao/server.h"
#include "common/platform/locale_settings.h"
#include "common/platform/vb_variant.h"
#include "common/util/globales.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/configuracion.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/operaciones.h"
#include "corvanel/base/opciones_tambo.h"
#include "corvanel/herd/conjuntos_rodeo.h"
#include "corvanel/codetables/tablas_predeterminadas.h"
#include "corvanel/codetables/tipos_evento.h"
#include "corvanel/model/CDAnimales.h"
#include "corvanel/model/CDEstablecimientos.h"
#include "corvanel/model/CDObjeto.h"
#include "corvanel/model/CDTambos.h"

namespace rebano_sintetico {

const char* const kSelectAnimales =
    "SELECT * FROM Animales WHERE N_Entidad = ? AND N_Productor = ? AND N_Tambo = ? ORDER BY RP";
// NULLS FIRST is spelled out because SQLite puts nulls first by default and PostgreSQL puts them
// last; named, both place them alike.
const char* const kSelectEventos =
    "SELECT * FROM Eventos WHERE N_Entidad = ? AND N_Productor = ? AND N_Tambo = ? "
    "ORDER BY RP, Fecha_Evento NULLS FIRST, Cod_Evento NULLS FIRST";

namespace {

QVariant Dia(const QDate& dia) {
  return QVariant::fromValue(vb::Date::FromQDate(dia));
}

// An RP fits the program's field (five characters): animals numbered from
// 10000, calves "C" and four base-36 digits of their calving's number.
constexpr int kLargoRP = 5;
QString RP_Animal(int i) { return QString::number(10000 + i); }
// The number is padded to four base-36 digits: calf 35 is C000Z and calf 36 is C0010. Four digits
// hold 1,679,616 numbers; a larger one would make the RP longer than the field.
QString RP_Cria(int numero) { return QStringLiteral("C%1").arg(numero, kLargoRP - 1, 36, QLatin1Char('0')).toUpper(); }

QString Crear(const QString& archivo, int animales, int eventos) {
  QFile::copy(Funciones::Ruta_Plantilla_Trabajo(), archivo);
  // QFile::copy gives the copy the template's permissions, so a read-only template would leave a
  // file that cannot be written. It also refuses to overwrite: `archivo` must not exist yet.
  QFile::setPermissions(archivo, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  dao::Database db = dao::DefaultWorkspace().OpenDatabase(archivo);
  db.BeginTrans();
  db.Execute(QStringLiteral("INSERT INTO Entidades (N_Entidad, Nombre_Ent) VALUES (1, 'Entidad')"));
  db.Execute(QStringLiteral(
      "INSERT INTO Productores (N_Entidad, N_Productor, Nombre_Prod) VALUES (1, 1, 'Productor')"));
  db.Execute(QStringLiteral(
      "INSERT INTO Tambos (N_Entidad, N_Productor, N_Tambo, Nombre_Est) VALUES (1, 1, 1, 'Tambo')"));
  // The persons responsible (1 to 4) and inseminators (1 to 3) the events
  // name (0 names none).
  for (int n = 1; n <= 4; ++n)
    db.Execute(QStringLiteral("INSERT INTO Responsables VALUES (1, 1, 1, ?, ?)"), {n, QStringLiteral("Responsable %1").arg(n)});
  for (int n = 1; n <= 3; ++n)
    db.Execute(QStringLiteral("INSERT INTO Inseminadores VALUES (1, 1, 1, ?, ?)"), {n, QStringLiteral("Inseminador %1").arg(n)});
  // With a fixed seed and a set order of draws the farm is the same in each run. Adding or taking
  // out a draw shifts the values after it, and with them what is measured on the farm.
  std::mt19937 rng(20240315);
  QStringList rps;
  for (int i = 0; i < animales; ++i) {
    rps << (i % 10 == 0 ? QStringLiteral("A%1").arg(i + 1) : QString::number(1000 + i));
    db.Execute(QStringLiteral("INSERT INTO Animales (N_Entidad, N_Productor, N_Tambo, RP, Fecha_Nacimiento, "
                              "Cod_Origen, N_Evento_Alta) VALUES (1, 1, 1, ?, ?, NULL, ?)"),
               {rps.last(), Dia(QDate(2010, 1, 1).addDays(rng() % 3000)), rng() % 4 == 0 ? 10 : -1});
  }
  // Services, heats, palpations, calvings, dry-offs, abortions, sales, deaths.
  static const int kCodigos[] = {2, 2, 2, 3, 3, 5, 5, 0, 4, 15, 9, 16};
  for (int i = 0; i < eventos; ++i) {
    // Repeated codes weigh the draw: services (2) hold 3 of the 12 places, a quarter of the
    // events, heats (3) and palpations (5) a sixth each, and the other codes a twelfth.
    const int codigo = kCodigos[rng() % 12];
    const bool parto = codigo == 0;
    // The optional columns follow the code: a bull and an inseminator for a service, a calf's RP
    // for a calving, and a new lactation begun by a calving or by about half the abortions (15).
    // The braces fix the order of the draws from left to right.
    db.Execute(
        QStringLiteral("INSERT INTO Eventos (N_Entidad, N_Productor, N_Tambo, RP, Fecha_Evento, Cod_Evento, "
                       "Codigo1, Codigo2, Codigo3, Codigo4, Codigo5, Codigo_Comentario, HBA_Toro, RP_Cria, "
                       "N_Partos, N_Responsable, N_Inseminador, IniciaNuevaLactancia) "
                       "VALUES (1, 1, 1, ?, ?, ?, ?, 0, 0, 0, 0, ?, ?, ?, 0, ?, ?, ?)"),
        {rps[int(rng() % animales)], Dia(QDate(2014, 1, 1).addDays(rng() % 3650)), codigo, int(rng() % 6),
         int(rng() % 20), codigo == 2 ? int(100000 + rng() % 5000) : -1,
         parto ? QVariant(RP_Cria(i)) : vb::Null(),
         rng() % 3 == 0 ? QVariant(int(rng() % 5)) : vb::Null(),
         codigo == 2 ? QVariant(int(rng() % 4)) : vb::Null(), parto || (codigo == 15 && rng() % 2 == 0)});
  }
  db.CommitTrans();
  db.Close();
  return archivo;
}

}  // namespace

// --- A whole farm with its history ---------------------------------------------

namespace {

// Binds the values (int, double, text, or an invalid value for Null) and
// steps the statement once.
void Insertar(sqlite3_stmt* st, std::initializer_list<QVariant> valores) {
  int i = 1;
  for (const QVariant& v : valores) {
    // Only int and double keep their type here; other valid values are bound as text. A bool or a
    // wider integer would be stored as text too, so callers convert those to int first.
    if (!v.isValid()) sqlite3_bind_null(st, i);
    else if (v.typeId() == QMetaType::Int) sqlite3_bind_int(st, i, v.toInt());
    else if (v.typeId() == QMetaType::Double) sqlite3_bind_double(st, i, v.toDouble());
    else {
      const QByteArray texto = v.toString().toUtf8();
      // SQLITE_TRANSIENT makes SQLite copy the bytes at once: `texto` is gone before the statement
      // is stepped.
      sqlite3_bind_text(st, i, texto.constData(), texto.size(), SQLITE_TRANSIENT);
    }
    ++i;
  }
  sqlite3_step(st);
  // Reset readies the statement for another row but keeps its bindings, so the list must cover
  // each parameter; one left out would repeat the row before.
  sqlite3_reset(st);
}

QString Iso(const QDate& dia) { return dia.toString(Qt::ISODate); }

// Writes the cows first, each with a regular history: after a calving, up to three heats with
// services, a palpation and a dry-off, as far as they fall before `fin`. The lactations noted on
// the way then place the monthly test days. Rows go straight to SQLite through prepared
// statements, not through the dao layer.
void CrearTambo(const QString& archivo, int animales, int anios) {
  QFile::copy(Funciones::Ruta_Plantilla_Trabajo(), archivo);
  QFile::setPermissions(archivo, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  sqlite3* db = nullptr;
  sqlite3_open(archivo.toUtf8().constData(), &db);
  sqlite3_exec(db, "PRAGMA foreign_keys = OFF; BEGIN", nullptr, nullptr, nullptr);
  sqlite3_exec(db,
               "INSERT INTO Entidades (N_Entidad, Nombre_Ent) VALUES (1, 'Entidad');"
               "INSERT INTO Productores (N_Entidad, N_Productor, Nombre_Prod) VALUES (1, 1, 'Productor');"
               "INSERT INTO Tambos (N_Entidad, N_Productor, N_Tambo, Nombre_Est, N_Ordenes) VALUES (1, 1, 1, 'Tambo', 2);",
               nullptr, nullptr, nullptr);
  auto preparar = [db](const char* sql) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    return st;
  };
  sqlite3_stmt* animal = preparar(
      "INSERT INTO Animales (N_Entidad, N_Productor, N_Tambo, RP, Nombre_Animal, Fecha_Nacimiento, RC, HBA_Animal, "
      "HBA_Padre, Raza, Categoria, Lote_1, Fecha_Alta, AltaPorNacimiento) VALUES (1, 1, 1, ?, ?, ?, ?, ?, ?, 1, 1, ?, ?, 1)");
  sqlite3_stmt* evento = preparar(
      "INSERT INTO Eventos (N_Entidad, N_Productor, N_Tambo, RP, Fecha_Evento, Cod_Evento, Codigo1, Codigo2, Codigo3, "
      "Codigo4, Codigo5, Codigo_Comentario, HBA_Toro, RP_Cria, N_Partos, N_Responsable, N_Inseminador, "
      "IniciaNuevaLactancia, Fecha_Alta) VALUES (1, 1, 1, ?, ?, ?, ?, 0, ?, 0, 0, 0, ?, ?, 0, ?, ?, ?, ?)");
  sqlite3_stmt* control = preparar(
      "INSERT INTO Controles (N_Entidad, N_Productor, N_Tambo, Fecha_Control, N_Inspector, N_Laboratorista, "
      "CantidadOrdenes, Hora_Inicio_1Ordene, Hora_Inicio_2Ordene, Fecha_Alta) VALUES (1, 1, 1, ?, 1, 1, 2, "
      "'05:00:00', '17:00:00', ?)");
  sqlite3_stmt* produccion = preparar(
      "INSERT INTO Produccion (N_Entidad, N_Productor, N_Tambo, Fecha_Control, RP, Leche1, Leche2, Leche3, Grasa1, "
      "Grasa2, Grasa3, Proteina1, Proteina2, Proteina3, Lactosa1, Lactosa2, Lactosa3, Cel_Som1, Cel_Som2, Cel_Som3) "
      "VALUES (1, 1, 1, ?, ?, ?, ?, -1, ?, -1, -1, ?, -1, -1, -1, -1, -1, ?, -1, -1)");
  std::mt19937 rng(20240615);
  const QDate fin(2024, 12, 31);
  const QDate inicio = fin.addYears(-anios);
  // Each cow's lactations: calving day and dry-off day, to place the test days.
  std::vector<std::vector<std::pair<QDate, QDate>>> lactancias(animales);
  int partos_hechos = 0;
  for (int i = 0; i < animales; ++i) {
    const QString rp = RP_Animal(i);
    const QDate nacimiento = inicio.addDays(static_cast<int>(rng() % (anios * 365 - 6 * 365 + 1)));
    Insertar(animal, {rp, QStringLiteral("Vaca %1").arg(i), Iso(nacimiento), int(rng() % 100000),
                      int(1000000 + i), int(200000 + rng() % 500), QStringLiteral("Lote 1"),
                      Iso(nacimiento)});
    QDate parto = nacimiento.addDays(720 + static_cast<int>(rng() % 120));
    const int partos = 3 + static_cast<int>(rng() % 3);
    // Dates run on from the calving: services at 45, 66 and 87 days, the palpation at 148, the
    // dry-off at 305, the next calving at 365 to 424. The cow is thus dry for 60 to 119 days in
    // between.
    for (int p = 0; p < partos && parto < fin; ++p) {
      Insertar(evento, {rp, Iso(parto), 0, int(1 + rng() % 5), 2, QVariant(), RP_Cria(partos_hechos++),
                        int(1 + rng() % 3), QVariant(), 1, Iso(parto)});
      QDate dia = parto.addDays(45);
      for (int s = 0; s < 3 && dia < fin; ++s, dia = dia.addDays(21)) {
        Insertar(evento, {rp, Iso(dia), 3, 0, 0, QVariant(), QVariant(), QVariant(), QVariant(), 0, Iso(dia)});
        Insertar(evento, {rp, Iso(dia), 2, 0, 0, int(1000 + rng() % 300), QVariant(), int(1 + rng() % 3),
                          int(1 + rng() % 3), 0, Iso(dia)});
      }
      const QDate tacto = dia.addDays(40);
      if (tacto < fin) Insertar(evento, {rp, Iso(tacto), 5, 4, 0, QVariant(), QVariant(), QVariant(), QVariant(), 0, Iso(tacto)});
      const QDate secado = parto.addDays(305);
      if (secado < fin) Insertar(evento, {rp, Iso(secado), 4, 0, 0, QVariant(), QVariant(), QVariant(), QVariant(), 0, Iso(secado)});
      // Kept even when the dry-off falls after `fin`, so a lactation still running at the end gets
      // its test days.
      lactancias[i].emplace_back(parto, secado);
      parto = parto.addDays(365 + static_cast<int>(rng() % 60));
    }
  }
  for (QDate mes(inicio.year(), inicio.month(), 10); mes < fin; mes = mes.addMonths(1)) {
    Insertar(control, {Iso(mes), Iso(mes)});
    for (int i = 0; i < animales; ++i) {
      for (const auto& [parto, secado] : lactancias[i]) {
        // The calving day counts and the dry-off day does not. A dry-off at 305 days comes before
        // the next calving at 365 or more, so one lactation at most holds the day and the search
        // can stop.
        if (parto <= mes && mes < secado) {
          const double leche = 10 + (rng() % 250) / 10.0;
          Insertar(produccion, {Iso(mes), RP_Animal(i), leche, leche * 0.8,
                                3 + (rng() % 15) / 10.0, 3 + (rng() % 8) / 10.0, double(100 + rng() % 900)});
          break;
        }
      }
    }
  }
  sqlite3_exec(db,
               "INSERT INTO Responsables VALUES (1, 1, 1, 1, 'Responsable 1'), (1, 1, 1, 2, 'Responsable 2'), "
               "(1, 1, 1, 3, 'Responsable 3');"
               "INSERT INTO Inseminadores VALUES (1, 1, 1, 1, 'Inseminador 1'), (1, 1, 1, 2, 'Inseminador 2'), "
               "(1, 1, 1, 3, 'Inseminador 3');"
               "INSERT INTO Inspectores (N_Inspector, Nombre_Insp) VALUES (1, 'Inspector 1');"
               "INSERT INTO Laboratoristas (N_Laboratorista, Nombre_Lab) VALUES (1, 'Laboratorista 1');"
               "COMMIT",
               nullptr, nullptr, nullptr);
  // Statements go before the connection: sqlite3_close refuses to close while one is still
  // prepared.
  for (sqlite3_stmt* st : {animal, evento, control, produccion}) sqlite3_finalize(st);
  sqlite3_close(db);
}

// --- A farm of another shape ------------------------------------------------------

// Wood's lactation curve, y = a t^b e^(-ct), with its peak (near day 50) at
// `pico` kilos.
double Curva_Wood(int dias, double pico) {
  constexpr double b = 0.25, c = 0.005;
  // The curve peaks at day b/c = 0.25/0.005 = 50, where t^b e^(-ct) equals (b/c)^b e^(-b);
  // dividing by that makes the peak `pico`. With a peak of 30, day 50 gives 30 and day 305 about
  // 13.2.
  const double a = pico / (std::pow(b / c, b) * std::exp(-b));
  // Day 0 would make the power zero, so it counts as 1 there: with a peak of 30 the calving day
  // gives about 14.5. Far into a lactation the value stops at 2.
  return std::max(2.0, a * std::pow(std::max(dias, 1), b) * std::exp(-c * dias));
}

// A cow of the herd as it is written: her RP, birth, next calving, calvings
// and whether she left.
struct Vaca_Historia {
  QString rp;
  QDate nacimiento, proximo_parto;
  // In ascending order, since calvings are added as a cow's life runs forward; the binary search
  // on test days relies on it.
  std::vector<QDate> partos;
  bool fuera = false;
};

// Works in three passes over one growing list: the starting herd, then each cow's life up to
// `fin`, then the test days, which need the calvings of daughters too. Unlike in CrearTambo, what
// happens to a cow is drawn by chance, so histories differ in length and some end in a sale or a
// death.
void CrearTamboCrecido(const QString& archivo, int vacas, int anios) {
  QFile::copy(Funciones::Ruta_Plantilla_Trabajo(), archivo);
  QFile::setPermissions(archivo, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  sqlite3* db = nullptr;
  sqlite3_open(archivo.toUtf8().constData(), &db);
  const QDate fin(2024, 12, 31);
  const QDate inicio = fin.addDays(-365 * anios);
  sqlite3_exec(db, "PRAGMA foreign_keys = OFF; BEGIN", nullptr, nullptr, nullptr);
  {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(
        db,
        "INSERT INTO Entidades (N_Entidad, Nombre_Ent, Control_Oficial_SiNo, Fecha_Alta) VALUES (1, 'Entidad 1', 1, ?1);"
        , -1, &st, nullptr);
    Insertar(st, {Iso(inicio)});
    sqlite3_finalize(st);
    sqlite3_prepare_v2(db,
                       "INSERT INTO Productores (N_Entidad, N_Productor, Nombre_Prod, Fecha_Alta) "
                       "VALUES (1, 1, 'NÚÑEZ, Inés', ?1)",
                       -1, &st, nullptr);
    Insertar(st, {Iso(inicio)});
    sqlite3_finalize(st);
    sqlite3_prepare_v2(
        db,
        "INSERT INTO Tambos (N_Entidad, N_Productor, N_Tambo, Nombre_Est, Prefijo_Est, Fecha_Alta, "
        "Llevar_Prod_Reprod, Servicio_Natural, Stock_Semen_SiNo, Analisis_Grasa_SiNo, Analisis_Prot_SiNo, "
        "Analisis_Lact_SiNo, Analisis_Cel_Som_SiNo, N_Ordenes, Hora1_Ordene, Hora2_Ordene, Recuento_Alto, "
        "No_Retorno_Servicio, Librado_Servicio, Celo_Posparto, Minimo_Ciclo_Estral, Maximo_Ciclo_Estral, "
        "Dias_Abiertos, DiasNoCeloVN, Vaca_Repetidora, Aviso_Parto, Secado_Prenez, Secado_Produccion_Prenada, "
        "Minimo_Gestacion, Maximo_Gestacion, Periodicidad_Visita, Lote_animales_Actual) VALUES (1, 1, 1, "
        "'La Querencia 1', 'LA ', ?1, 2, 0, 1, 1, 1, 0, 1, 2, '05:00:00', '16:00:00', 300, 40, 45, 60, 18, 24, "
        "120, 60, 3, 21, 220, 8, 268, 298, 30, 1)",
        -1, &st, nullptr);
    Insertar(st, {Iso(inicio)});
    sqlite3_finalize(st);
  }
  auto preparar = [db](const char* sql) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    return st;
  };
  // Numbered parameters let one value fill several columns: ?4 is the entry day and also
  // Fecha_Alta. Insertar binds by position, so its list follows these numbers, not the order of
  // the columns.
  sqlite3_stmt* animal = preparar(
      "INSERT INTO Animales (N_Entidad, N_Productor, N_Tambo, RP, Nombre_Animal, Fecha_Nacimiento, "
      "Fecha_Estimada_SiNo, Fecha_Ingreso, RC, RC_Modi, HBA_Animal, HBA_Padre, HBA_Madre, RP_Padre, RP_Madre, "
      "RC_Madre, Raza, Categoria, Seccion, Cod_Origen, N_Evento_Alta, AltaPorNacimiento, Lote_1, Lote_2, "
      "Fecha_Alta) VALUES (1, 1, 1, ?1, ?2, ?3, 0, ?4, 0, 0, 0, 0, 0, '', '', 0, 0, -1, -1, 0, ?5, ?6, '', '', ?4)");
  // Codes the event does not name are -1, as a farm's own records keep them.
  sqlite3_stmt* evento = preparar(
      "INSERT INTO Eventos (N_Entidad, N_Productor, N_Tambo, RP, Fecha_Evento, Cod_Evento, Codigo1, Codigo2, "
      "Codigo3, Codigo4, Codigo5, Codigo_Comentario, HBA_Toro, N_Partos, N_Responsable, N_Inseminador, "
      "IniciaNuevaLactancia, Fecha_Alta) VALUES (1, 1, 1, ?1, ?2, ?3, ?4, ?5, ?6, -1, -1, -1, ?7, ?8, -1, -1, ?9, ?2)");
  sqlite3_stmt* control = preparar(
      "INSERT INTO Controles (N_Entidad, N_Productor, N_Tambo, Fecha_Control, N_Inspector, N_Laboratorista, "
      "Fecha_Entrega_Lab, Hace_Analisis, CantidadOrdenes, Fecha_Alta) VALUES (1, 1, 1, ?1, 0, 0, ?1, 1, 2, ?1)");
  sqlite3_stmt* produccion = preparar(
      "INSERT INTO Produccion (N_Entidad, N_Productor, N_Tambo, Fecha_Control, RP, Fila, Leche1, Leche2, Leche3, "
      "Grasa1, Grasa2, Grasa3, Proteina1, Proteina2, Proteina3, Lactosa1, Lactosa2, Lactosa3, Cel_Som1, Cel_Som2, "
      "Cel_Som3) VALUES (1, 1, 1, ?1, ?2, ?3, ?4, ?5, -1, ?6, ?7, -1, ?8, ?9, -1, -1, -1, -1, ?10, ?11, -1)");
  std::mt19937 rng(20261130);
  // Both ends are included. Distributions are made anew for each draw, so the sequence hangs on
  // `rng` alone; how they turn its output into values is left to the standard library, and another
  // one may give another farm.
  const auto entre = [&rng](int desde, int hasta) { return std::uniform_int_distribution<int>(desde, hasta)(rng); };
  const auto azar = [&rng] { return std::uniform_real_distribution<double>(0, 1)(rng); };
  const auto normal = [&rng](double media, double desvio) { return std::normal_distribution<double>(media, desvio)(rng); };
  const auto redondear = [](double x, int decimales) {
    const double f = std::pow(10.0, decimales);
    return std::round(x * f) / f;
  };
  // One event; the row id of its row.
  const auto registrar = [&](const QString& rp, const QDate& dia, int codigo, int codigo1 = -1, int codigo2 = -1,
                             int codigo3 = -1, int toro = -1, int partos = 0, bool inicia = false) {
    Insertar(evento, {rp, Iso(dia), codigo, codigo1, codigo2, codigo3, toro, partos, int(inicia)});
    // Read at once, before another insert replaces it. The row id of a calving ties a daughter to
    // it through N_Evento_Alta.
    return static_cast<int>(sqlite3_last_insert_rowid(db));
  };
  static const char* const kNombres[] = {"", "", "Manchada", "Ñata", "Lucera"};
  const int maximo = vacas * 3;
  std::vector<Vaca_Historia> rodeo;
  // Room for the largest herd is set aside at once, and births stop at `maximo`, so adding an
  // animal does not move the others and the reference `alta` returns stays valid.
  rodeo.reserve(static_cast<size_t>(maximo));
  // An animal entered on `alta` (by the calving `por_parto`, or bought):
  // her row and her entry event.
  const auto alta = [&](const QDate& nacimiento, const QDate& dia, int por_parto, int partos) -> Vaca_Historia& {
    Vaca_Historia& v = rodeo.emplace_back();
    v.rp = QString::number(rodeo.size());
    v.nacimiento = nacimiento;
    Insertar(animal, {v.rp, QString::fromUtf8(kNombres[entre(0, 4)]), Iso(nacimiento), Iso(dia), por_parto,
                      int(por_parto != -1)});
    registrar(v.rp, dia, 100, -1, -1, -1, -1, partos);
    return v;
  };
  // The herd at the start: cows of two to seven years.
  for (int i = 0; i < vacas; ++i) {
    const int edad = entre(730, 2600);
    // One calving before the start for each full 395 days past day 700 of age: a cow of 730 days
    // gets 0, one of 1,100 gets 1 and one of 2,600 gets 4.
    Vaca_Historia& v = alta(inicio.addDays(-edad), inicio, -1, std::max(0, (edad - 700) / 395));
    v.proximo_parto = inicio.addDays(entre(0, 390));
  }
  std::vector<int> toros(25);
  for (int& t : toros) t = entre(100000, 999999);
  const auto toro = [&] { return toros[static_cast<size_t>(entre(0, 24))]; };
  // Each cow's life up to the end, her daughters born on the way joining the
  // herd (up to three times the starting herd).
  for (size_t i = 0; i < rodeo.size(); ++i) {
    if (!rodeo[i].proximo_parto.isValid()) rodeo[i].proximo_parto = rodeo[i].nacimiento.addDays(entre(690, 800));
    const QString rp = rodeo[i].rp;
    QDate parto = rodeo[i].proximo_parto;
    while (parto <= fin && !rodeo[i].fuera) {
      const bool mellizos = azar() < 0.03;
      // A single birth draws 0 or 1 and twins 2 to 4; below, 0 and 2 are the codes that bring a
      // daughter into the herd, one at most per calving.
      const int sexo = mellizos ? entre(2, 4) : entre(0, 1);
      const bool viva = azar() > 0.06;
      const int n_parto = registrar(rp, parto, 0, sexo, 1, viva ? 2 : 1, toro(), 0, true);
      rodeo[i].partos.push_back(parto);
      // A daughter joins when the calf lives, a day is left before the end and the herd is below
      // `maximo`. She goes to the end of `rodeo`, where the outer loop, which reads the size anew
      // on each pass, reaches her later.
      if (viva && (sexo == 0 || sexo == 2) && parto.addDays(1) <= fin && static_cast<int>(rodeo.size()) < maximo)
        alta(parto, parto, n_parto, 0).proximo_parto = parto.addDays(entre(700, 820));
      QDate dia = parto.addDays(entre(35, 70));
      if (azar() < 0.5 && dia <= fin) {
        registrar(rp, dia, 3);
        dia = dia.addDays(entre(18, 24));
      }
      QDate prenez;
      // Each service takes with probability 0.42, so about 3.8% of cows (0.58 to the sixth power)
      // would go through six without success. `prenez` then stays invalid, as it does when `fin`
      // cuts the services short.
      for (int s = 0; s < 6 && dia <= fin; ++s) {
        registrar(rp, dia, 2, -1, -1, -1, toro());
        if (azar() < 0.42) {
          prenez = dia;
          break;
        }
        dia = dia.addDays(entre(18, 26));
      }
      if (!prenez.isValid()) {
        // If `dia` has passed `fin`, the farm's time ran out first: she stays in the herd, not
        // pregnant, and is not sold.
        if (dia > fin) break;
        // Empty after six services: sold.
        rodeo[i].fuera = true;
        const QDate salida = std::min(fin, dia.addDays(entre(20, 120)));
        registrar(rp, salida, 10, 2);
        // One day after the event before it, unless that fell on `fin`: no event may be dated
        // after the end.
        registrar(rp, salida < fin ? salida.addDays(1) : salida, 9, 1);
        break;
      }
      const QDate tacto = prenez.addDays(entre(40, 60));
      if (tacto <= fin) registrar(rp, tacto, 5, 4);
      // An abortion comes 60 to 200 days after the service, so not before the palpation. It sets
      // the next calving 300 to 400 days on and skips the dry-off. One falling after `fin` is not
      // written; the calving, 272 days or more after the service, is then past the end too.
      if (azar() < 0.04) {
        const QDate aborto = prenez.addDays(entre(60, 200));
        if (aborto <= fin) {
          registrar(rp, aborto, 15, 1);
          parto = aborto.addDays(entre(300, 400));
          rodeo[i].proximo_parto = parto;
          continue;
        }
      }
      if (azar() < 0.08) {
        const QDate enferma = parto.addDays(entre(5, 200));
        if (enferma <= fin) {
          registrar(rp, enferma, 11, entre(1, 4));
          registrar(rp, enferma, 12, entre(1, 4));
        }
      }
      const QDate siguiente = prenez.addDays(entre(272, 290));
      // Counted back from the next calving. Pregnant at day 85 with 280 days of gestation, she
      // calves again at day 365 and, with 60 dry days, is dried off at day 305.
      const QDate secado = siguiente.addDays(-entre(50, 70));
      if (secado <= fin) registrar(rp, secado, 4);
      if (azar() < 0.015) {
        rodeo[i].fuera = true;
        registrar(rp, std::min(fin, parto.addDays(entre(10, 300))), 16, entre(1, 4));
        break;
      }
      // Only calvings written here count, not those a starting cow had before `inicio`. From the
      // third on, three in ten are sold at the dry-off, if that falls inside the period.
      if (rodeo[i].partos.size() >= 3 && azar() < 0.3 && secado <= fin) {
        rodeo[i].fuera = true;
        registrar(rp, secado < fin ? secado.addDays(2) : secado, 9, 2);
        break;
      }
      parto = siguiente;
      rodeo[i].proximo_parto = parto;
    }
  }
  // A test day every 28 to 35 days, with a row for each cow up to 320 days
  // in milk (half of those that left stop at 200).
  for (QDate dia = inicio.addDays(10); dia <= fin; dia = dia.addDays(entre(28, 35))) {
    Insertar(control, {Iso(dia)});
    int fila = 0;
    for (const Vaca_Historia& v : rodeo) {
      // Finds the first calving after `dia`; the one before it began the current lactation. With
      // calvings on days 100 and 480, test day 500 gives 20 days in milk, and test day 90 gives no
      // row, as she has not calved yet. A calving on the test day itself counts as day 0.
      const auto despues = std::upper_bound(v.partos.begin(), v.partos.end(), dia);
      if (despues == v.partos.begin()) continue;
      const int dias = static_cast<int>(std::prev(despues)->daysTo(dia));
      // The chance is drawn anew on each test day, so past day 200 of her last lactation a cow
      // that left has an even chance of a row each time.
      if (dias > 320 || (v.fuera && despues == v.partos.end() && dias > 200 && azar() < 0.5)) continue;
      const double leche = Curva_Wood(dias, 24 + 16 * azar());
      // A log-normal draw in whole thousands: e^5.2 is about 181.3, so the median is stored as
      // 181000, with a long tail towards high counts.
      const auto celulas = [&] { return std::floor(std::exp(normal(5.2, 1.0))) * 1000; };
      Insertar(produccion, {Iso(dia), v.rp, fila++, redondear(leche * 0.55, 1), redondear(leche * 0.45, 1),
                            redondear(normal(3.6, 0.35), 2), redondear(normal(3.6, 0.35), 2),
                            redondear(normal(3.25, 0.2), 2), redondear(normal(3.25, 0.2), 2), celulas(), celulas()});
    }
  }
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  for (sqlite3_stmt* st : {animal, evento, control, produccion}) sqlite3_finalize(st);
  sqlite3_close(db);
}

}  // namespace

namespace {

// `crear(ruta)` makes the farm at `ruta`, a file named `nombre` of a
// temporary folder. With CORVANEL_BENCH_GRANJAS naming a folder, the farm is
// made there once, as generated (written beside and renamed), and each run
// takes a copy of it: a profiler's run then spends nothing on making it.
void Crear_O_Copiar(const QString& ruta, const QString& nombre, const std::function<void(const QString&)>& crear) {
  const QString guardadas = qEnvironmentVariable("CORVANEL_BENCH_GRANJAS");
  if (guardadas.isEmpty()) return crear(ruta);
  const QString guardada = guardadas + QStringLiteral("/") + nombre;
  // A stored farm is known by its name alone, which holds only its kind and size. After a change
  // to a generator the stored file must be deleted, or runs go on with the old farm.
  if (!QFile::exists(guardada)) {
    const QString nueva = guardada + QStringLiteral(".nueva");
    // A run cut short may leave a half-made file under this name, and the generators start with
    // QFile::copy, which does not overwrite. The final name appears only with the rename, once the
    // farm is whole.
    QFile::remove(nueva);
    crear(nueva);
    QFile::rename(nueva, guardada);
  }
  QFile::copy(guardada, ruta);
  QFile::setPermissions(ruta, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

}  // namespace

// The path is kept per size, so later calls give the same file, with whatever earlier callers
// wrote to it. The reference stays good as the map grows, since std::map does not move its
// entries; the file goes with its temporary folder when the program ends.
const QString& Tambo_Crecido(int vacas, int anios) {
  static QTemporaryDir carpeta;
  static std::map<std::pair<int, int>, QString> bases;
  QString& ruta = bases[{vacas, anios}];
  if (ruta.isEmpty()) {
    const QString nombre = QStringLiteral("Crecido-%1-%2.db").arg(vacas).arg(anios);
    ruta = carpeta.filePath(nombre);
    Crear_O_Copiar(ruta, nombre, [&](const QString& destino) { CrearTamboCrecido(destino, vacas, anios); });
  }
  return ruta;
}

const QString& Tambo_Completo(int animales, int anios) {
  static QTemporaryDir carpeta;
  static std::map<std::pair<int, int>, QString> bases;
  QString& ruta = bases[{animales, anios}];
  if (ruta.isEmpty()) {
    const QString nombre = QStringLiteral("Tambo-%1-%2.db").arg(animales).arg(anios);
    ruta = carpeta.filePath(nombre);
    Crear_O_Copiar(ruta, nombre, [&](const QString& destino) { CrearTambo(destino, animales, anios); });
  }
  return ruta;
}

const QString& Tambo_Con_Termo(int animales, int anios) {
  static QTemporaryDir carpeta;
  static std::map<std::pair<int, int>, QString> bases;
  QString& ruta = bases[{animales, anios}];
  if (ruta.isEmpty()) {
    ruta = carpeta.filePath(QStringLiteral("Termo-%1-%2.db").arg(animales).arg(anios));
    // Worked on as a copy, so that the farm Tambo_Completo hands to others keeps its own state,
    // without semen stock.
    QFile::copy(Tambo_Completo(animales, anios), ruta);
    QFile::setPermissions(ruta, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    sqlite3* db = nullptr;
    sqlite3_open(ruta.toUtf8().constData(), &db);
    // Bulls 1000 to 1299 are the ones CrearTambo's services draw from. Stock is the number modulo
    // 40, so bull 1000 has 0 and bull 1039 has 39; joining with c gives three purchases per bull,
    // 900 rows, dated the first of January, February and March 2015.
    sqlite3_exec(db,
                 "BEGIN;"
                 "INSERT INTO Termos (N_Entidad, N_Productor, N_Termo, Termo) VALUES (1, 1, 1, 'Termo');"
                 "UPDATE Tambos SET N_Termo = 1, Stock_Semen_SiNo = 1;"
                 "WITH RECURSIVE t(h) AS (SELECT 1000 UNION ALL SELECT h + 1 FROM t WHERE h < 1299) "
                 "INSERT INTO Stock_Semen (N_Entidad, N_Productor, N_Termo, HBA_Toro, Cantidad_Stock, Apodo, Fecha_Alta) "
                 "SELECT 1, 1, 1, h, h % 40, 'T' || h, '2010-01-01' FROM t;"
                 "WITH RECURSIVE t(h) AS (SELECT 1000 UNION ALL SELECT h + 1 FROM t WHERE h < 1299), c(n) AS (VALUES (1), (2), (3)) "
                 "INSERT INTO Compras_Semen (N_Entidad, N_Productor, N_Termo, N_Factura, Fecha_Factura, "
                 "Centro_Inseminacion, HBA_Toro, Cantidad_Comprada, Fecha_Alta) "
                 "SELECT 1, 1, 1, 'F' || n, '2015-0' || n || '-01', 'CIA', h, 20, '2015-0' || n || '-01' FROM t, c;"
                 "COMMIT",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  return ruta;
}

const QString& Base(int animales, int eventos) {
  static QTemporaryDir carpeta;
  static std::map<std::pair<int, int>, QString> bases;
  QString& ruta = bases[{animales, eventos}];
  if (ruta.isEmpty())
    ruta = Crear(carpeta.filePath(QStringLiteral("Base-cl-%1-%2.db").arg(animales).arg(eventos)), animales,
                 eventos);
  return ruta;
}

void Abrir_Tambo(int animales, int eventos) {
  const QString& archivo = Base(animales, eventos);
  // Another farm's database is closed first; the same one, if still open, is used again without a
  // new opening.
  if (!Base_Datos.IsNothing() && Base_Datos.Name() != archivo) Base_Datos.Close();
  if (Base_Datos.IsNothing() || !Base_Datos.IsOpen())
    Base_Datos = dao::DefaultWorkspace().OpenDatabase(archivo);
  N_Entidad_Corriente = N_Productor_Corriente = N_Tambo_Corriente = 1;
}

std::int64_t Sumar_Filas(sqlite3_stmt* st) {
  const int columnas = sqlite3_column_count(st);
  std::int64_t suma = 0;
  while (sqlite3_step(st) == SQLITE_ROW) {
    for (int c = 0; c < columnas; ++c) {
      switch (sqlite3_column_type(st, c)) {
        case SQLITE_INTEGER: suma += sqlite3_column_int64(st, c); break;
        case SQLITE_FLOAT: suma += static_cast<std::int64_t>(sqlite3_column_double(st, c)); break;
        // Taking the first byte and the length makes SQLite produce the text itself: 'Tambo' adds
        // 84 + 5 = 89. The sum means nothing beyond giving the reads a result that is used.
        case SQLITE_TEXT: suma += *sqlite3_column_text(st, c) + sqlite3_column_bytes(st, c); break;
        default: break;
      }
    }
  }
  return suma;
}

std::int64_t Leer(sqlite3* db, const char* sql) {
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
  // Binds 1 to each parameter, which fits statements whose parameters are the farm's keys, such as
  // kSelectAnimales: the farms made here are entity 1, producer 1, farm 1.
  for (int i = 1; i <= sqlite3_bind_parameter_count(st); ++i) sqlite3_bind_int(st, i, 1);
  const std::int64_t suma = Sumar_Filas(st);
  sqlite3_finalize(st);
  return suma;
}

const QString& Con_Tipos_Evento(const QString& ruta) {
  // The two calls below are given no database, so the file is made the working one first. It stays
  // so afterwards: a caller that had another farm open must set it again.
  Base_Datos = dao::DefaultWorkspace().OpenDatabase(ruta);
  CL_Rutinas::Sincronizar_Tablas_Predeterminadas();
  CL_Rutinas::Cargar_Tipos_Evento();
  return ruta;
}

namespace {

struct Copia {
  dao::ServerAddress mantenimiento, servidor;
  ~Copia() {
    // Goes through the maintenance database because PostgreSQL does not drop the one a session is
    // connected to; FORCE ends other sessions still on it. Errors stop here, since an exception
    // leaving a destructor would end the program.
    try {
      dao::Database base = dao::DefaultWorkspace().OpenServerDatabase(mantenimiento);
      base.Execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(servidor.database));
    } catch (...) {
    }
  }
};

// Emptied by Soltar_Copias_Servidor before the program ends: dropping a
// copy needs the database layer, which the end of the program takes down
// in no set order with the other statics.
std::map<QString, std::unique_ptr<Copia>>& Copias() {
  static std::map<QString, std::unique_ptr<Copia>> copias;
  return copias;
}

}  // namespace

void Soltar_Copias_Servidor() {
  Copias().clear();
}

QString En_Servidor(const QString& archivo) {
  auto& copias = Copias();
  const QString host = qEnvironmentVariable("CORVANEL_TEST_PGHOST");
  if (host.isEmpty()) return {};
  auto copia = copias.find(archivo);
  if (copia == copias.end()) {
    // Owned before the database exists: if creating or copying throws, the destructor drops what
    // was made, and IF EXISTS covers the case where nothing was.
    auto c = std::make_unique<Copia>();
    c->mantenimiento.host = host;
    c->mantenimiento.port = qEnvironmentVariableIntValue("CORVANEL_TEST_PGPORT");
    c->mantenimiento.user = qEnvironmentVariable("CORVANEL_TEST_PGUSER");
    c->mantenimiento.database = QStringLiteral("postgres");
    c->servidor = c->mantenimiento;
    // The process id keeps programs running side by side apart, and the count keeps one program's
    // copies apart: process 4321 names its first banco_4321_1.
    c->servidor.database = QStringLiteral("banco_%1_%2").arg(QCoreApplication::applicationPid()).arg(copias.size() + 1);
    {
      dao::Database base = dao::DefaultWorkspace().OpenServerDatabase(c->mantenimiento);
      base.Execute(QStringLiteral("CREATE DATABASE ") + c->servidor.database);
    }
    dao::Database origen = dao::DefaultWorkspace().OpenDatabase(archivo, false, true);
    dao::Database destino = dao::DefaultWorkspace().OpenServerDatabase(c->servidor);
    dao::CopyDatabase(origen, destino);
    // As a server's autovacuum leaves a database (the test server runs
    // none): its statistics, and its rows marked as seen by all, so that the
    // first reads timed do not write every page they read.
    destino.Execute(QStringLiteral("VACUUM ANALYZE"));
    copia = copias.emplace(archivo, std::move(c)).first;
  }
  return dao::ServerAddressText(copia->second->servidor);
}

void Abrir_Conjuntos_Tambo_Uno() {
  // The calls below are not told which farm to open, so the keys and settings in the shared state
  // are set first.
  N_Entidad_Corriente = N_Productor_Corriente = N_Tambo_Corriente = 1;
  Tambo_Lleva_Produccion = true;
  Tambo_Cantidad_Ordenes = 2;
  CL_Rutinas::Abrir_Entidades();
  CL_Rutinas::Abrir_Productores();
  CL_Rutinas::Abrir_Tambos();
  CL_Rutinas::Abrir_Animales(true, true);
  CL_Rutinas::Abrir_Eventos(true, true);
  CL_Rutinas::Abrir_Controles();
}

void Cambiar_Base_Trabajo(const QString& ruta) {
  Base_Datos.Close();
  Base_Datos = dao::DefaultWorkspace().OpenDatabase(ruta);
  // The new database is in place before anything is opened again. The farms made here share the
  // keys 1, 1, 1, so result sets and lists left from the former one could pass for the new one's;
  // they are dropped first.
  CL_Rutinas::Soltar_Conjuntos();
  CL_Rutinas::Tambo_Animales_En_Memoria.clear();
  CL_Rutinas::Tambo_Eventos_En_Memoria.clear();
  CL_Rutinas::Abrir_Operaciones();
  Abrir_Conjuntos_Tambo_Uno();
  CL_Rutinas::Abrir_Responsables();
  CL_Rutinas::Abrir_Origenes_Animales();
  // The short-date pattern the main window takes at its start, which the
  // reports' date cells are written in.
  Formato_Fecha_Corta = platform::ShortDatePattern();
}

std::unique_ptr<CDObjeto> Raiz_Tambo_Uno(const QString& base, const char* fecha) {
  auto raiz = std::make_unique<CDObjeto>(CDObjeto::Fuentes{base, Funciones::Ruta_Plantilla_Toros(), {}});
  raiz->setFecha(vb::Date::FromIso(QString::fromLatin1(fecha)).value());
  raiz->SeleccionarTambo(1, 1, 1);
  return raiz;
}

CDTambos& Tambo_Uno(CDObjeto& raiz) { return raiz.Entidad().Productor().Establecimiento().Tambo(); }

int Cargar_Tambo_Uno(CDObjeto& raiz) { return Tambo_Uno(raiz).Control().Cantidad(); }

std::unique_ptr<CDObjeto> Raiz_Con_Estados(int animales, int anios, const char* fecha) {
  static std::map<std::pair<int, int>, QString> bases;
  auto base = bases.find({animales, anios});
  // Event types are put in step once per farm size. Only that first call makes the farm the
  // working database; later ones leave Base_Datos as it is.
  if (base == bases.end()) base = bases.emplace(std::pair{animales, anios}, Con_Tipos_Evento(Tambo_Completo(animales, anios))).first;
  std::unique_ptr<CDObjeto> raiz = Raiz_Tambo_Uno(base->second, fecha);
  Cargar_Tambo_Uno(*raiz);
  CDAnimales& lista = Tambo_Uno(*raiz).Animal();
  // Each animal is asked for its DíasLactancia here, so that whatever work the first asking takes
  // is done before the caller gets the root.
  for (lista.MoveFirst(); !lista.Eof(); lista.MoveNext()) benchmark::DoNotOptimize(lista.DíasLactancia());
  return raiz;
}

void Soltar_Raiz(std::unique_ptr<CDObjeto>& raiz) {
  // References are let go while the root still exists, and only then is it destroyed. `raiz` must
  // not be null on entry and is null afterwards.
  raiz->LiberarReferencias();
  raiz.reset();
}

}  // namespace rebano_sintetico
