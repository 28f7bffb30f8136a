#include "bench/support/rebano_sintetico.h"

#include <QDate>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <map>
#include <memory>
#include <random>
#include <utility>

#include "common/dao/database.h"
#include "common/platform/vb_variant.h"
#include "common/util/globales.h"
#include "corvanel/base/bases.h"

namespace rebano_sintetico {

const char* const kSelectAnimales =
    "SELECT * FROM Animales WHERE N_Entidad = ? AND N_Productor = ? AND N_Tambo = ? ORDER BY RP";
const char* const kSelectEventos =
    "SELECT * FROM Eventos WHERE N_Entidad = ? AND N_Productor = ? AND N_Tambo = ? "
    "ORDER BY RP, Fecha_Evento, Cod_Evento";

namespace {

QVariant Dia(const QDate& dia) {
  return QVariant::fromValue(vb::Date::FromQDate(dia));
}

QString Crear(const QString& archivo, int animales, int eventos) {
  QFile::copy(Funciones::Ruta_Plantilla_Trabajo(), archivo);
  QFile::setPermissions(archivo, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  dao::Database db = dao::DefaultWorkspace().OpenDatabase(archivo);
  db.BeginTrans();
  db.Execute(QStringLiteral("INSERT INTO Entidades (N_Entidad, Nombre_Ent) VALUES (1, 'Entidad')"));
  db.Execute(QStringLiteral(
      "INSERT INTO Productores (N_Entidad, N_Productor, Nombre_Prod) VALUES (1, 1, 'Productor')"));
  db.Execute(QStringLiteral(
      "INSERT INTO Tambos (N_Entidad, N_Productor, N_Tambo, Nombre_Est) VALUES (1, 1, 1, 'Tambo')"));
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
    const int codigo = kCodigos[rng() % 12];
    const bool parto = codigo == 0;
    db.Execute(
        QStringLiteral("INSERT INTO Eventos (N_Entidad, N_Productor, N_Tambo, RP, Fecha_Evento, Cod_Evento, "
                       "Codigo1, Codigo2, Codigo3, Codigo4, Codigo5, Codigo_Comentario, HBA_Toro, RP_Cria, "
                       "N_Partos, N_Responsable, N_Inseminador, IniciaNuevaLactancia) "
                       "VALUES (1, 1, 1, ?, ?, ?, ?, 0, 0, 0, 0, ?, ?, ?, 0, ?, ?, ?)"),
        {rps[int(rng() % animales)], Dia(QDate(2014, 1, 1).addDays(rng() % 3650)), codigo, int(rng() % 6),
         int(rng() % 20), codigo == 2 ? int(100000 + rng() % 5000) : -1,
         parto ? QVariant(QString::number(5000 + i)) : vb::Null(),
         rng() % 3 == 0 ? QVariant(int(rng() % 5)) : vb::Null(),
         codigo == 2 ? QVariant(int(rng() % 4)) : vb::Null(), parto || (codigo == 15 && rng() % 2 == 0)});
  }
  db.CommitTrans();
  db.Close();
  return archivo;
}

}  // namespace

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
  for (int i = 1; i <= sqlite3_bind_parameter_count(st); ++i) sqlite3_bind_int(st, i, 1);
  const std::int64_t suma = Sumar_Filas(st);
  sqlite3_finalize(st);
  return suma;
}

}  // namespace rebano_sintetico
