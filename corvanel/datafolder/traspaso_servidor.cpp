#include "corvanel/datafolder/traspaso_servidor.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <functional>
#include <memory>

namespace Traspaso_Servidor {
namespace {

// A failed step: its message for the user.
struct Fallo {
  QString mensaje;
};

// Type numbers of the server's columns read back.
constexpr Oid kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kFloat4 = 700, kFloat8 = 701, kBool = 16;

QString Comillas(const QString& nombre) {
  QString escapado = nombre;
  return u'"' + escapado.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// ---- The server.

using Resultado_Pg = std::unique_ptr<PGresult, decltype(&PQclear)>;

class Servidor {
 public:
  Servidor(const Conexion_Servidor::Datos& datos, const QString& contrasena) {
    QByteArray cadena = Conexion_Servidor::Cadena_Conexion(datos).toUtf8();
    if (!contrasena.isEmpty()) {
      QString clave = contrasena;
      clave.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
      cadena += " password='" + clave.toUtf8() + '\'';
    }
    conexion_ = PQconnectdb(cadena.constData());
    if (PQstatus(conexion_) != CONNECTION_OK) {
      const Conexion_Servidor::Prueba prueba = Conexion_Servidor::Probar(datos, contrasena);
      const QString explicacion = Conexion_Servidor::Explicacion(prueba.resultado, datos.servidor);
      throw Fallo{explicacion.isEmpty() ? QStringLiteral("No se pudo conectar con el servidor de bases de datos.")
                                        : explicacion};
    }
    PQsetClientEncoding(conexion_, "UTF8");
  }
  ~Servidor() { PQfinish(conexion_); }
  Servidor(const Servidor&) = delete;
  Servidor& operator=(const Servidor&) = delete;

  Resultado_Pg Ejecutar(const QString& sql, const QStringList& valores = {}) {
    std::vector<QByteArray> textos;
    std::vector<const char*> punteros;
    for (const QString& v : valores) textos.push_back(v.toUtf8());
    for (const QByteArray& t : textos) punteros.push_back(t.constData());
    Resultado_Pg r(PQexecParams(conexion_, sql.toUtf8().constData(), static_cast<int>(punteros.size()), nullptr,
                                punteros.data(), nullptr, nullptr, 0),
                   &PQclear);
    const ExecStatusType estado = PQresultStatus(r.get());
    if (estado != PGRES_COMMAND_OK && estado != PGRES_TUPLES_OK && estado != PGRES_COPY_IN)
      throw Fallo{QStringLiteral("El servidor de bases de datos informó un error: ") +
                  QString::fromUtf8(PQerrorMessage(conexion_)).trimmed()};
    return r;
  }
  QString Valor(const QString& sql, const QStringList& valores = {}) {
    const Resultado_Pg r = Ejecutar(sql, valores);
    return PQntuples(r.get()) > 0 && !PQgetisnull(r.get(), 0, 0) ? QString::fromUtf8(PQgetvalue(r.get(), 0, 0))
                                                                  : QString();
  }
  // Sends rows in the COPY text format.
  void Copiar(const QString& sql, const std::function<bool(QByteArray& linea)>& siguiente) {
    Ejecutar(sql);
    QByteArray bloque;
    QByteArray linea;
    bool ok = true;
    while (ok && siguiente(linea)) {
      bloque += linea;
      if (bloque.size() > (1 << 20)) {
        ok = PQputCopyData(conexion_, bloque.constData(), static_cast<int>(bloque.size())) == 1;
        bloque.clear();
      }
    }
    if (ok && !bloque.isEmpty()) ok = PQputCopyData(conexion_, bloque.constData(), static_cast<int>(bloque.size())) == 1;
    PQputCopyEnd(conexion_, ok ? nullptr : "interrumpido");
    Resultado_Pg r(PQgetResult(conexion_), &PQclear);
    const bool bien = ok && PQresultStatus(r.get()) == PGRES_COMMAND_OK;
    while (PGresult* resto = PQgetResult(conexion_)) PQclear(resto);
    if (!bien)
      throw Fallo{QStringLiteral("El servidor de bases de datos no aceptó las filas: ") +
                  QString::fromUtf8(PQerrorMessage(conexion_)).trimmed()};
  }
  void Deshacer() {
    if (PQtransactionStatus(conexion_) != PQTRANS_IDLE) PQclear(PQexec(conexion_, "ROLLBACK"));
  }

  // The transaction of a change: the exclusive lock, and the tables made
  // by the database's owner when this user is one of its members.
  void Empezar_Cambio() {
    Ejecutar(QStringLiteral("BEGIN"));
    Ejecutar(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(kClaveBloqueo));
    const Resultado_Pg r = Ejecutar(QStringLiteral(
        "SELECT pg_get_userbyid(datdba), pg_has_role(current_user, datdba, 'MEMBER') FROM pg_database "
        "WHERE datname = current_database()"));
    if (PQntuples(r.get()) == 1 && QByteArray(PQgetvalue(r.get(), 0, 1)) == "t")
      Ejecutar(QStringLiteral("SET LOCAL ROLE ") + Comillas(QString::fromUtf8(PQgetvalue(r.get(), 0, 0))));
  }

  QStringList Tablas() {
    const Resultado_Pg r = Ejecutar(QStringLiteral(
        "SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
        "WHERE n.nspname = 'public' AND c.relkind = 'r' ORDER BY c.relname"));
    QStringList tablas;
    for (int i = 0; i < PQntuples(r.get()); ++i) tablas << QString::fromUtf8(PQgetvalue(r.get(), i, 0));
    return tablas;
  }

  PGconn* conexion_ = nullptr;
};

// ---- The file.

class Archivo {
 public:
  Archivo(const QString& ruta, bool escribir) {
    const int modo = escribir ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
    if (sqlite3_open_v2(QFile::encodeName(ruta).constData(), &base_, modo, nullptr) != SQLITE_OK)
      throw Fallo{QStringLiteral("No se pudo abrir el archivo de base de datos ") + ruta};
    sqlite3_busy_timeout(base_, 5000);
  }
  ~Archivo() { sqlite3_close_v2(base_); }
  Archivo(const Archivo&) = delete;
  Archivo& operator=(const Archivo&) = delete;

  void Ejecutar(const QString& sql) {
    char* error = nullptr;
    if (sqlite3_exec(base_, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
      const QString texto = QString::fromUtf8(error ? error : "");
      sqlite3_free(error);
      throw Fallo{QStringLiteral("Error en el archivo de base de datos: ") + texto};
    }
  }
  sqlite3_stmt* Preparar(const QString& sql) {
    sqlite3_stmt* sentencia = nullptr;
    if (sqlite3_prepare_v2(base_, sql.toUtf8().constData(), -1, &sentencia, nullptr) != SQLITE_OK)
      throw Fallo{QStringLiteral("Error en el archivo de base de datos: ") + QString::fromUtf8(sqlite3_errmsg(base_))};
    return sentencia;
  }
  qint64 Entero(const QString& sql) {
    sqlite3_stmt* s = Preparar(sql);
    const qint64 valor = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : 0;
    sqlite3_finalize(s);
    return valor;
  }
  QStringList Tablas() {
    sqlite3_stmt* s = Preparar(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name"));
    QStringList tablas;
    while (sqlite3_step(s) == SQLITE_ROW) tablas << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    return tablas;
  }

  sqlite3* base_ = nullptr;
};

struct Columna {
  QString nombre;
  QString tipo;  // as declared
  bool requerida = false;
  int clave = 0;  // place in the primary key, from 1; 0 outside it
  bool autonumero = false;
};

QList<Columna> Columnas(Archivo& archivo, const QString& tabla) {
  QList<Columna> columnas;
  sqlite3_stmt* s = archivo.Preparar(QStringLiteral("PRAGMA table_info(") + Comillas(tabla) + u')');
  while (sqlite3_step(s) == SQLITE_ROW) {
    Columna c;
    c.nombre = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
    c.tipo = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 2))).toUpper();
    c.requerida = sqlite3_column_int(s, 3) != 0;
    c.clave = sqlite3_column_int(s, 5);
    columnas << c;
  }
  sqlite3_finalize(s);
  // The autonumber: the one key column of a table written AUTOINCREMENT.
  sqlite3_stmt* d = archivo.Preparar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"));
  const QByteArray nombre = tabla.toUtf8();
  sqlite3_bind_text(d, 1, nombre.constData(), static_cast<int>(nombre.size()), SQLITE_TRANSIENT);
  const bool autoincremento = sqlite3_step(d) == SQLITE_ROW &&
                              QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(d, 0)))
                                  .contains(QStringLiteral("AUTOINCREMENT"), Qt::CaseInsensitive);
  sqlite3_finalize(d);
  int claves = 0;
  for (const Columna& c : columnas) claves += c.clave > 0;
  for (Columna& c : columnas) c.autonumero = autoincremento && claves == 1 && c.clave == 1 && c.tipo.startsWith(QLatin1String("INT"));
  return columnas;
}

// The server's type of a declared type.
QString Tipo_Servidor(const QString& tipo) {
  static const QRegularExpression entero(QStringLiteral("^(BOOLEAN|BOOL|BIT|BYTE|TINYINT|SMALLINT|INT|INTEGER|BIGINT|LONG|COUNTER)\\b"));
  static const QRegularExpression decimal(QStringLiteral("^(SINGLE|DOUBLE|REAL|FLOAT|CURRENCY|NUMERIC|DECIMAL)\\b"));
  if (entero.match(tipo).hasMatch()) return QStringLiteral("bigint");
  if (decimal.match(tipo).hasMatch()) return QStringLiteral("double precision");
  if (tipo.startsWith(QLatin1String("BLOB")) || tipo.startsWith(QLatin1String("LONGBINARY")) ||
      tipo.startsWith(QLatin1String("BINARY")))
    return QStringLiteral("bytea");
  return QStringLiteral("text");
}

QString Lista(const QList<Columna>& columnas) {
  QStringList nombres;
  for (const Columna& c : columnas) nombres << Comillas(c.nombre);
  return nombres.join(QStringLiteral(", "));
}

// A value in the COPY text format.
void Agregar_Valor(QByteArray& linea, sqlite3_stmt* s, int i) {
  switch (sqlite3_column_type(s, i)) {
    case SQLITE_NULL:
      linea += "\\N";
      return;
    case SQLITE_INTEGER:
      linea += QByteArray::number(sqlite3_column_int64(s, i));
      return;
    case SQLITE_FLOAT:
      linea += QByteArray::number(sqlite3_column_double(s, i), 'g', 17);
      return;
    case SQLITE_BLOB: {
      const QByteArray datos(static_cast<const char*>(sqlite3_column_blob(s, i)), sqlite3_column_bytes(s, i));
      linea += "\\\\x" + datos.toHex();
      return;
    }
    default: {
      const char* texto = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
      const int largo = sqlite3_column_bytes(s, i);
      for (int k = 0; k < largo; ++k) {
        const char c = texto[k];
        switch (c) {
          case '\\': linea += "\\\\"; break;
          case '\t': linea += "\\t"; break;
          case '\n': linea += "\\n"; break;
          case '\r': linea += "\\r"; break;
          default: linea += c;
        }
      }
    }
  }
}

// Every table of the file into the server, made anew; counts checked.
void Copiar_Al_Servidor(Archivo& archivo, Servidor& servidor) {
  for (const QString& tabla : archivo.Tablas()) {
    const QList<Columna> columnas = Columnas(archivo, tabla);
    QStringList definiciones;
    QStringList clave;
    for (const Columna& c : columnas) {
      QString d = Comillas(c.nombre) + u' ' + Tipo_Servidor(c.tipo);
      if (c.autonumero) d += QStringLiteral(" GENERATED BY DEFAULT AS IDENTITY");
      if (c.requerida || c.autonumero) d += QStringLiteral(" NOT NULL");
      definiciones << d;
    }
    QList<Columna> ordenadas = columnas;
    std::sort(ordenadas.begin(), ordenadas.end(), [](const Columna& a, const Columna& b) { return a.clave < b.clave; });
    for (const Columna& c : ordenadas)
      if (c.clave > 0) clave << Comillas(c.nombre);
    if (!clave.isEmpty()) definiciones << QStringLiteral("PRIMARY KEY (") + clave.join(QStringLiteral(", ")) + u')';
    servidor.Ejecutar(QStringLiteral("CREATE TABLE ") + Comillas(tabla) + QStringLiteral(" (") +
                      definiciones.join(QStringLiteral(", ")) + u')');

    sqlite3_stmt* s = archivo.Preparar(QStringLiteral("SELECT ") + Lista(columnas) + QStringLiteral(" FROM ") +
                                       Comillas(tabla));
    qint64 enviadas = 0;
    try {
      servidor.Copiar(QStringLiteral("COPY ") + Comillas(tabla) + QStringLiteral(" (") + Lista(columnas) +
                          QStringLiteral(") FROM STDIN"),
                      [&](QByteArray& linea) {
                        const int paso = sqlite3_step(s);
                        if (paso != SQLITE_ROW) return false;
                        linea.clear();
                        for (int i = 0; i < columnas.size(); ++i) {
                          if (i) linea += '\t';
                          Agregar_Valor(linea, s, i);
                        }
                        linea += '\n';
                        ++enviadas;
                        return true;
                      });
    } catch (...) {
      sqlite3_finalize(s);
      throw;
    }
    sqlite3_finalize(s);
    const qint64 filas = archivo.Entero(QStringLiteral("SELECT count(*) FROM ") + Comillas(tabla));
    const qint64 llegadas = servidor.Valor(QStringLiteral("SELECT count(*) FROM ") + Comillas(tabla)).toLongLong();
    if (filas != enviadas || llegadas != filas)
      throw Fallo{QStringLiteral("La tabla %1 tiene %2 filas en el archivo y %3 en el servidor; no se cambió nada.")
                      .arg(tabla)
                      .arg(filas)
                      .arg(llegadas)};
    // The next autonumber follows the highest ever given in the file.
    for (const Columna& c : columnas) {
      if (!c.autonumero) continue;
      qint64 ultimo = archivo.Entero(QStringLiteral("SELECT max(") + Comillas(c.nombre) + QStringLiteral(") FROM ") +
                                     Comillas(tabla));
      if (archivo.Entero(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'sqlite_sequence'")) > 0) {
        sqlite3_stmt* q = archivo.Preparar(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"));
        const QByteArray nombre = tabla.toUtf8();
        sqlite3_bind_text(q, 1, nombre.constData(), static_cast<int>(nombre.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(q) == SQLITE_ROW) ultimo = qMax(ultimo, sqlite3_column_int64(q, 0));
        sqlite3_finalize(q);
      }
      if (ultimo > 0)
        servidor.Ejecutar(QStringLiteral("SELECT setval(pg_get_serial_sequence($1, $2), $3, true)"),
                          {Comillas(tabla), c.nombre, QString::number(ultimo)});
    }
  }
}

// Other connections to the server's database than this program's own
// (background work of the server has no user). Of other users' sessions
// only the name of the program and the user are shown to a user.
QStringList Otros_Conectados(Servidor& servidor) {
  const Resultado_Pg r = servidor.Ejecutar(
      QStringLiteral("SELECT coalesce(nullif(application_name, ''), host(client_addr), 'local') FROM pg_stat_activity "
                     "WHERE datname = current_database() AND pid <> pg_backend_pid() AND application_name <> $1 "
                     "AND usesysid IS NOT NULL"),
      {Conexion_Servidor::Nombre_Aplicacion()});
  QStringList otros;
  for (int i = 0; i < PQntuples(r.get()); ++i) {
    QString nombre = QString::fromUtf8(PQgetvalue(r.get(), i, 0));
    // The program's connections are named "Corvanelo/machine/process".
    if (nombre.startsWith(QLatin1String("Corvanelo/"))) nombre = nombre.section(u'/', 1, 1);
    if (!otros.contains(nombre)) otros << nombre;
  }
  return otros;
}

QString Con_Fallos(const std::function<void()>& accion, Servidor* servidor = nullptr) {
  try {
    accion();
    return {};
  } catch (const Fallo& fallo) {
    if (servidor) servidor->Deshacer();
    return fallo.mensaje;
  }
}

}  // namespace

QString Mover_A_Servidor(const QString& baseLocal, const Conexion_Servidor::Datos& datos, const QString& contrasena) {
  try {
    Archivo archivo(baseLocal, false);
    Servidor servidor(datos, contrasena);
    return Con_Fallos(
        [&] {
          servidor.Empezar_Cambio();
          if (!servidor.Tablas().isEmpty())
            throw Fallo{QStringLiteral("La base de datos del servidor ya tiene datos: no se pasó la base de datos de "
                                       "este equipo, para no reemplazarlos. Si quiere reemplazarlos, restablezca en "
                                       "el servidor una copia de seguridad de esta base de datos.")};
          Copiar_Al_Servidor(archivo, servidor);
          servidor.Ejecutar(QStringLiteral("COMMIT"));
        },
        &servidor);
  } catch (const Fallo& fallo) {
    return fallo.mensaje;
  }
}

QString Restaurar_En_Servidor(const QString& copia, const Conexion_Servidor::Datos& datos, const QString& contrasena) {
  try {
    Archivo archivo(copia, false);
    Servidor servidor(datos, contrasena);
    return Con_Fallos(
        [&] {
          servidor.Empezar_Cambio();
          const QStringList otros = Otros_Conectados(servidor);
          if (!otros.isEmpty())
            throw Fallo{QStringLiteral("No se puede restablecer la copia de seguridad mientras otros equipos usan la "
                                       "base de datos del servidor (") +
                        otros.join(QStringLiteral(", ")) +
                        QStringLiteral("). Cierre el programa en ellos y vuelva a intentarlo; no se cambió nada.")};
          for (const QString& tabla : servidor.Tablas())
            servidor.Ejecutar(QStringLiteral("DROP TABLE ") + Comillas(tabla) + QStringLiteral(" CASCADE"));
          Copiar_Al_Servidor(archivo, servidor);
          servidor.Ejecutar(QStringLiteral("COMMIT"));
        },
        &servidor);
  } catch (const Fallo& fallo) {
    return fallo.mensaje;
  }
}

QString Exportar_Servidor(const Conexion_Servidor::Datos& datos, const QString& contrasena, const QString& plantilla,
                          const QString& destino) {
  QFile::remove(destino);
  if (!QFile::copy(plantilla, destino))
    return QStringLiteral("No se pudo crear el archivo de la copia ") + destino;
  QFile::setPermissions(destino, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  QString error;
  try {
    Servidor servidor(datos, contrasena);
    Archivo archivo(destino, true);
    error = Con_Fallos(
        [&] {
          // One snapshot of every table.
          servidor.Ejecutar(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"));
          const QStringList delServidor = servidor.Tablas();
          archivo.Ejecutar(QStringLiteral("BEGIN"));
          for (const QString& tabla : archivo.Tablas()) {
            archivo.Ejecutar(QStringLiteral("DELETE FROM ") + Comillas(tabla));
            if (!delServidor.contains(tabla)) continue;
            // The columns both have.
            const Resultado_Pg nombres = servidor.Ejecutar(
                QStringLiteral("SELECT attname FROM pg_attribute WHERE attrelid = $1::regclass AND attnum > 0 AND "
                               "NOT attisdropped"),
                {Comillas(tabla)});
            QStringList enServidor;
            for (int i = 0; i < PQntuples(nombres.get()); ++i) enServidor << QString::fromUtf8(PQgetvalue(nombres.get(), i, 0));
            QList<Columna> columnas;
            for (const Columna& c : Columnas(archivo, tabla))
              if (enServidor.contains(c.nombre)) columnas << c;
            if (columnas.isEmpty()) continue;
            QStringList marcas;
            for (int i = 0; i < columnas.size(); ++i) marcas << QStringLiteral("?");
            sqlite3_stmt* insertar = archivo.Preparar(QStringLiteral("INSERT INTO ") + Comillas(tabla) +
                                                      QStringLiteral(" (") + Lista(columnas) +
                                                      QStringLiteral(") VALUES (") + marcas.join(u',') + u')');
            servidor.Ejecutar(QStringLiteral("DECLARE filas NO SCROLL CURSOR FOR SELECT ") + Lista(columnas) +
                              QStringLiteral(" FROM ") + Comillas(tabla));
            qint64 escritas = 0;
            for (;;) {
              const Resultado_Pg r = servidor.Ejecutar(QStringLiteral("FETCH 5000 FROM filas"));
              const int n = PQntuples(r.get());
              if (n == 0) break;
              for (int f = 0; f < n; ++f) {
                sqlite3_reset(insertar);
                for (int i = 0; i < columnas.size(); ++i) {
                  if (PQgetisnull(r.get(), f, i)) {
                    sqlite3_bind_null(insertar, i + 1);
                    continue;
                  }
                  const QByteArray texto(PQgetvalue(r.get(), f, i), PQgetlength(r.get(), f, i));
                  switch (PQftype(r.get(), i)) {
                    case kInt8:
                    case kInt4:
                    case kInt2:
                      sqlite3_bind_int64(insertar, i + 1, texto.toLongLong());
                      break;
                    case kBool:
                      sqlite3_bind_int64(insertar, i + 1, texto == "t" ? 1 : 0);
                      break;
                    case kFloat4:
                    case kFloat8:
                      sqlite3_bind_double(insertar, i + 1, texto.toDouble());
                      break;
                    case kBytea: {
                      size_t largo = 0;
                      unsigned char* datos = PQunescapeBytea(reinterpret_cast<const unsigned char*>(texto.constData()), &largo);
                      sqlite3_bind_blob(insertar, i + 1, datos, static_cast<int>(largo), SQLITE_TRANSIENT);
                      PQfreemem(datos);
                      break;
                    }
                    default:
                      sqlite3_bind_text(insertar, i + 1, texto.constData(), static_cast<int>(texto.size()),
                                        SQLITE_TRANSIENT);
                  }
                }
                if (sqlite3_step(insertar) != SQLITE_DONE) {
                  const QString mensaje = QString::fromUtf8(sqlite3_errmsg(archivo.base_));
                  sqlite3_finalize(insertar);
                  throw Fallo{QStringLiteral("No se pudo escribir la tabla ") + tabla + QStringLiteral(": ") + mensaje};
                }
                ++escritas;
              }
            }
            sqlite3_finalize(insertar);
            servidor.Ejecutar(QStringLiteral("CLOSE filas"));
            const qint64 enElServidor =
                servidor.Valor(QStringLiteral("SELECT count(*) FROM ") + Comillas(tabla)).toLongLong();
            if (escritas != enElServidor ||
                archivo.Entero(QStringLiteral("SELECT count(*) FROM ") + Comillas(tabla)) != enElServidor)
              throw Fallo{QStringLiteral("La tabla %1 no se copió entera; no se hizo la copia.").arg(tabla)};
            // The next autonumbers.
            for (const Columna& c : columnas) {
              if (!c.autonumero) continue;
              const QString ultimo = servidor.Valor(
                  QStringLiteral("SELECT CASE WHEN is_called THEN last_value END FROM ") +
                  servidor.Valor(QStringLiteral("SELECT pg_get_serial_sequence($1, $2)"), {Comillas(tabla), c.nombre}));
              if (ultimo.isEmpty()) continue;
              sqlite3_stmt* q = archivo.Preparar(
                  QStringLiteral("INSERT OR REPLACE INTO sqlite_sequence (rowid, name, seq) VALUES ((SELECT rowid FROM "
                                 "sqlite_sequence WHERE name = ?1), ?1, ?2)"));
              const QByteArray nombre = tabla.toUtf8();
              sqlite3_bind_text(q, 1, nombre.constData(), static_cast<int>(nombre.size()), SQLITE_TRANSIENT);
              sqlite3_bind_int64(q, 2, ultimo.toLongLong());
              const bool bien = sqlite3_step(q) == SQLITE_DONE;
              sqlite3_finalize(q);
              if (!bien) throw Fallo{QStringLiteral("No se pudo escribir el autonumérico de ") + tabla};
            }
          }
          archivo.Ejecutar(QStringLiteral("COMMIT"));
          servidor.Ejecutar(QStringLiteral("COMMIT"));
        },
        &servidor);
  } catch (const Fallo& fallo) {
    error = fallo.mensaje;
  }
  if (!error.isEmpty()) QFile::remove(destino);
  return error;
}

QMap<QString, qint64> Filas_Servidor(const Conexion_Servidor::Datos& datos, const QString& contrasena) {
  QMap<QString, qint64> filas;
  try {
    Servidor servidor(datos, contrasena);
    for (const QString& tabla : servidor.Tablas())
      filas.insert(tabla, servidor.Valor(QStringLiteral("SELECT count(*) FROM ") + Comillas(tabla)).toLongLong());
  } catch (const Fallo&) {
    filas.clear();
  }
  return filas;
}

QMap<QString, qint64> Filas_Archivo(const QString& ruta) {
  QMap<QString, qint64> filas;
  try {
    Archivo archivo(ruta, false);
    for (const QString& tabla : archivo.Tablas())
      filas.insert(tabla, archivo.Entero(QStringLiteral("SELECT count(*) FROM ") + Comillas(tabla)));
  } catch (const Fallo&) {
    filas.clear();
  }
  return filas;
}

}  // namespace Traspaso_Servidor
