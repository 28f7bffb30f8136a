// The file of a bull-register update: a zip file's table or a plain table
// brought to Temp/Toro.dbf, checked, imported, and Temp emptied after.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "common/platform/vb_error.h"
#include "corvanel/mainwindow/archivo_toros.h"
#include "test_support.h"
#include "tests/corvanel/mainwindow/archivos_prueba.h"

namespace {

using archivos_prueba::Contenido;
using archivos_prueba::Escribir;
using archivos_prueba::Escribir_DBF;
using archivos_prueba::Escribir_Zip;

class ArchivoToros : public ::testing::Test {
 protected:
  QString Temp() const { return carpeta_.file(QStringLiteral("datos/Temp")); }
  QString Tabla() const { return Temp() + QStringLiteral("/Toro.dbf"); }
  QStringList En_Temp() const { return QDir(Temp()).entryList(QDir::Files); }

  // Runs the update; the import records what it found in Temp.
  bool Actualizar(const QString& elegido) {
    importado_ = false;
    return Archivo_Toros::Actualizar(elegido, Temp(), [this] {
      importado_ = true;
      enTemp_ = En_Temp();
      tabla_ = Contenido(Tabla());
    });
  }

  testing_support::TempFolder carpeta_;
  bool importado_ = false;
  QStringList enTemp_;
  QByteArray tabla_;
};

TEST_F(ArchivoToros, TheTableOfAZipReachesTheImportAsTempToroDbfWhateverItsPathAndCase) {
  const QByteArray dbf = Escribir_DBF(carpeta_.file(QStringLiteral("fuente.dbf")));
  const QString zip = carpeta_.file(QStringLiteral("padron.zip"));
  Escribir_Zip(zip, {{QStringLiteral("leame.txt"), "hola"}, {QStringLiteral("../../datos/TORO.DBF"), dbf}});
  // Whatever was in Temp goes first.
  QDir().mkpath(Temp());
  Escribir(Temp() + QStringLiteral("/viejo.dbf"), "viejo");

  EXPECT_TRUE(Actualizar(zip));
  EXPECT_TRUE(importado_);
  EXPECT_EQ(enTemp_, QStringList{QStringLiteral("Toro.dbf")});
  EXPECT_EQ(tabla_, dbf);
  EXPECT_TRUE(En_Temp().isEmpty());
  // Nothing was written outside Temp.
  EXPECT_FALSE(QFile::exists(carpeta_.file(QStringLiteral("datos/TORO.DBF"))));
  EXPECT_FALSE(QFile::exists(carpeta_.file(QStringLiteral("TORO.DBF"))));
}

TEST_F(ArchivoToros, APlainTableIsCopied) {
  const QString elegido = carpeta_.file(QStringLiteral("Toros 2024.dbf"));
  const QByteArray dbf = Escribir_DBF(elegido);
  EXPECT_TRUE(Actualizar(elegido));
  EXPECT_TRUE(importado_);
  EXPECT_EQ(tabla_, dbf);
  EXPECT_TRUE(En_Temp().isEmpty());
  EXPECT_TRUE(QFile::exists(elegido));
}

TEST_F(ArchivoToros, AFileThatGivesNoTableImportsNothing) {
  const QByteArray dbf = Escribir_DBF(carpeta_.file(QStringLiteral("fuente.dbf")));
  const auto ruta = [this](const char* nombre) { return carpeta_.file(QString::fromLatin1(nombre)); };
  Escribir_Zip(ruta("sin_tabla.zip"), {{QStringLiteral("Toros.dbf"), dbf}});
  Escribir_Zip(ruta("no_es_tabla.zip"), {{QStringLiteral("Toro.dbf"), "esto no es una tabla"}});
  // Only a name ending ".zip" in small letters is read as a zip file.
  Escribir_Zip(ruta("MAYUSCULAS.ZIP"), {{QStringLiteral("Toro.dbf"), dbf}});
  Escribir(ruta("roto.zip"), "PK no es un zip");
  Escribir(ruta("texto.dbf"), "una linea");
  for (const char* nombre :
       {"sin_tabla.zip", "no_es_tabla.zip", "MAYUSCULAS.ZIP", "roto.zip", "texto.dbf", "no_existe.dbf", "no_existe.zip"}) {
    SCOPED_TRACE(nombre);
    EXPECT_FALSE(Actualizar(ruta(nombre)));
    EXPECT_FALSE(importado_);
    EXPECT_TRUE(En_Temp().isEmpty());
  }
}

TEST_F(ArchivoToros, AnErrorOfTheImportGoesOnAfterTempIsEmptied) {
  const QString elegido = carpeta_.file(QStringLiteral("Toro.dbf"));
  Escribir_DBF(elegido);
  const int error = testing_support::ErrorOf([&] {
    Archivo_Toros::Actualizar(elegido, Temp(), [] { vb::Raise(3078, QStringLiteral("falta la tabla")); });
  });
  EXPECT_EQ(error, 3078);
  EXPECT_TRUE(En_Temp().isEmpty());
}

}  // namespace
