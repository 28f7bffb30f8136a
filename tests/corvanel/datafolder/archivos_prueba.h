#pragma once
// What the tests of the backup archives share: reading a file, the
// outside unzip program, and archives made directly with libzip.

#include <gtest/gtest.h>
#include <zip.h>

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace archivos_prueba {

inline QByteArray Leer(const QString& ruta) {
  QFile archivo(ruta);
  return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray();
}

// The outside unzip program: its exit code and what it printed.
inline std::pair<int, QString> Unzip(const QStringList& argumentos) {
  QProcess p;
  p.start(QStringLiteral("unzip"), argumentos);
  p.waitForFinished(60000);
  return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError())};
}

// The entries of an archive as unzip lists them.
inline QStringList Entradas_Segun_Unzip(const QString& archivo) {
  return Unzip({QStringLiteral("-Z1"), archivo}).second.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// An archive at `ruta` holding these entries (name, content), names as
// given, unchecked; with `conservar`, an archive already there keeps its
// other entries.
inline void Archivo_Con(const QString& ruta, const QList<std::pair<QByteArray, QByteArray>>& entradas,
                        bool conservar = false) {
  int error = 0;
  zip_t* za = zip_open(QFile::encodeName(ruta).constData(), conservar ? ZIP_CREATE : ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(za, nullptr);
  for (const auto& [nombre, contenido] : entradas) {
    // An empty entry has no buffer (libzip would not free one).
    void* copia = contenido.isEmpty() ? nullptr : std::malloc(contenido.size());
    if (copia) std::memcpy(copia, contenido.constData(), contenido.size());
    zip_source_t* fuente = zip_source_buffer(za, copia, contenido.size(), copia ? 1 : 0);
    ASSERT_GE(zip_file_add(za, nombre.constData(), fuente, ZIP_FL_OVERWRITE), 0);
  }
  ASSERT_EQ(zip_close(za), 0);
}

}  // namespace archivos_prueba
