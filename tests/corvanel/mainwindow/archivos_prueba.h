#pragma once
// Files the tests of the bull-register update write: dBase tables made with
// shapelib and zip files made with libzip.

#include <gtest/gtest.h>
#include <shapefil.h>
#include <zip.h>

#include <QFile>
#include <QPair>
#include <QString>
#include <list>

namespace archivos_prueba {

inline QByteArray Contenido(const QString& ruta) {
  QFile f(ruta);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void Escribir(const QString& ruta, const QByteArray& datos) {
  QFile f(ruta);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(datos);
}

// A table of one bull; its bytes.
inline QByteArray Escribir_DBF(const QString& ruta) {
  DBFHandle tabla = DBFCreate(QFile::encodeName(ruta).constData());
  EXPECT_NE(tabla, nullptr);
  if (!tabla) return {};
  DBFAddField(tabla, "HBA", FTString, 10, 0);
  DBFAddField(tabla, "NOMBRE", FTString, 30, 0);
  DBFWriteStringAttribute(tabla, 0, 0, "12345");
  DBFWriteStringAttribute(tabla, 0, 1, "TORO DE PRUEBA");
  DBFClose(tabla);
  return Contenido(ruta);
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
