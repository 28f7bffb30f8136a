#pragma once
// What the start-up tests share: a clean settings store and screen before
// each test, the locale and the country values put back after it, and an
// end of the program that fails the test (prueba_bases::Programa_Terminado)
// instead of ending the test program.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QLocale>

#include "common/platform/open_windows.h"
#include "common/platform/settings_store.h"
#include "common/util/globales.h"
#include "corvanel/base/carpeta_datos.h"
#include "corvanel/base/informar_error.h"
#include "corvanel/base/mlenguaje.h"
#include "corvanel/base/pantalla.h"
#include "tests/corvanel/base/base_prueba.h"
#include "test_support.h"

namespace prueba_inicio {

// Unloads every window and lets Qt destroy them.
inline void Descargar_Ventanas() {
  platform::UnloadWindowsExcept({});
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The bytes of the settings store as they stand on disk.
inline QByteArray Contenido_Configuracion() {
  vb::FlushSettings();
  QFile archivo(vb::SettingsFilePath());
  return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray();
}

class EntornoInicio : public ::testing::Test {
 protected:
  void SetUp() override {
    localeAnterior_ = QLocale();
    for (const char* seccion : {"Inicio", "Internacional", "Posiciones Pantallas"}) {
      vb::DeleteSetting(QString::fromLatin1(seccion));
    }
    vb::FlushSettings();
    Descargar_Ventanas();
    Pantalla::Fijar_Puntero(Qt::ArrowCursor);
    terminarAnterior_ = Funciones::Fijar_Manejador_Terminar([](int codigo) {
      ADD_FAILURE() << "the program ended (exit code " << codigo << ")";
      throw prueba_bases::Programa_Terminado{codigo};
    });
  }

  void TearDown() override {
    Descargar_Ventanas();
    Funciones::Fijar_Manejador_Terminar(terminarAnterior_);
    Pantalla::Fijar_Puntero(Qt::ArrowCursor);
    QLocale::setDefault(localeAnterior_);
    Codigo_Pais = 54;
    Usar_RC = Usar_HBA = true;
    // The start computed and kept the data folder: the next test computes its own.
    Funciones::Fijar_Carpeta_Datos({});
  }

  // A pattern the first activation accepts, so that no date-format dialog
  // waits for an answer.
  testing_support::FixedShortDatePattern patron_{QStringLiteral("dd/MM/yyyy")};

  static void Usar_Locale(QLocale::Language idioma, QLocale::Territory pais) {
    QLocale::setDefault(QLocale(idioma, pais));
  }

  static QStringList Palabras() {
    return {MLenguaje::Tambo_Mayuscula(), MLenguaje::Tambo_Minuscula(), MLenguaje::Tambos_Mayuscula(),
            MLenguaje::Tambos_Minuscula(), MLenguaje::Lugar_Tambo()};
  }

  static const QStringList& Palabras_Tambo() {
    static const QStringList p{"Tambo", "tambo", "Tambos", "tambos", "Tambo"};
    return p;
  }
  static const QStringList& Palabras_Hato() {
    static const QStringList p{"Hato", "hato", "Hatos", "hatos", "Finca"};
    return p;
  }

 private:
  QLocale localeAnterior_;
  Funciones::Manejador_Terminar terminarAnterior_;
};

}  // namespace prueba_inicio
