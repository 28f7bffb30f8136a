#pragma once
// Files the tests of the bull-register update write: dBase tables made with
// shapelib and zip files made with libzip.

#include <gtest/gtest.h>
#include <shapefil.h>
#include <zip.h>

#include <QFile>
#include <QPair>
#include <QString>
#include <QStringList>
#include <list>
#include <utility>
#include <vector>

#include "common/dao/recordset.h"
#include "corvanel/base/bases.h"

namespace archivos_prueba {

// The stored bull register, one line per bull: "HBA|RP|name|birth date".
inline QStringList Registro_Toros() {
  QStringList filas;
  dao::Recordset rs =
      Base_Toros.OpenRecordset(QStringLiteral("SELECT HBA_Toro, COALESCE(RP_Toro, ''), COALESCE(Nombre_Toro, "
                                              "''), COALESCE(Fec_Nac_Toro, '') FROM Toros "
                                              "ORDER BY HBA_Toro"));
  for (; !rs.Eof(); rs.MoveNext())
    filas << QStringLiteral("%1|%2|%3|%4")
                 .arg(rs.Value(0).toInt())
                 .arg(rs.Value(1).toString(), rs.Value(2).toString(), rs.Value(3).toString());
  return filas;
}

inline QByteArray Contenido(const QString& ruta) {
  QFile f(ruta);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void Escribir(const QString& ruta, const QByteArray& datos) {
  QFile f(ruta);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(datos);
}

// One row of an update table of the bull register: its texts as stored
// (the birth date as "YYYYMMDD", or blank), and whether it is deleted.
struct Fila_Toro {
  QByteArray HBAT, NOMB, RPTR, FNAC;
  bool Borrada = false;
};

// An update table with these rows, its fields HBAT, NOMB, RPTR and FNAC
// (a date field), or only those of `campos` when given; its bytes.
inline QByteArray Escribir_Toros(const QString& ruta, const std::vector<Fila_Toro>& filas,
                                 const QStringList& campos = {}) {
  DBFHandle tabla = DBFCreateEx(QFile::encodeName(ruta).constData(), "LDID/87");
  EXPECT_NE(tabla, nullptr);
  if (!tabla) return {};
  const auto con = [&](const char* campo) { return campos.isEmpty() || campos.contains(QLatin1String(campo)); };
  std::vector<std::pair<int, QByteArray Fila_Toro::*>> columnas;
  if (con("HBAT")) columnas.push_back({DBFAddField(tabla, "HBAT", FTString, 10, 0), &Fila_Toro::HBAT});
  if (con("NOMB")) columnas.push_back({DBFAddField(tabla, "NOMB", FTString, 30, 0), &Fila_Toro::NOMB});
  if (con("RPTR")) columnas.push_back({DBFAddField(tabla, "RPTR", FTString, 10, 0), &Fila_Toro::RPTR});
  if (con("FNAC")) columnas.push_back({DBFAddNativeFieldType(tabla, "FNAC", 'D', 8, 0), &Fila_Toro::FNAC});
  for (int i = 0; i < static_cast<int>(filas.size()); ++i) {
    for (const auto& [campo, valor] : columnas) {
      const QByteArray& texto = filas[i].*valor;
      // The bytes as they stand in the file (shapelib would convert a date).
      if (texto.isEmpty())
        DBFWriteNULLAttribute(tabla, i, campo);
      else
        DBFWriteAttributeDirectly(tabla, i, campo, const_cast<char*>(texto.constData()));
    }
    if (filas[i].Borrada) DBFMarkRecordDeleted(tabla, i, 1);
  }
  DBFClose(tabla);
  return Contenido(ruta);
}

// A table of one bull; its bytes.
inline QByteArray Escribir_DBF(const QString& ruta) {
  return Escribir_Toros(ruta, {{"12345", "TORO DE PRUEBA", "12", "20200101"}});
}

// A zip file with these entries (name, contents).
inline void Escribir_Zip(const QString& ruta, const QList<QPair<QString, QByteArray>>& entradas) {
  int error = 0;
  zip_t* zip = zip_open(QFile::encodeName(ruta).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(zip, nullptr);
  std::list<QByteArray> datos;  // kept until the archive is written
  for (const auto& [nombre, contenido] : entradas) {
    datos.push_back(contenido);
    zip_source_t* fuente = zip_source_buffer(zip, datos.back().constData(), datos.back().size(), 0);
    ASSERT_GE(zip_file_add(zip, nombre.toUtf8().constData(), fuente, ZIP_FL_ENC_UTF_8), 0);
  }
  ASSERT_EQ(zip_close(zip), 0);
}

}  // namespace archivos_prueba
