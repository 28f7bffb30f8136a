#pragma once
// What the database tests of the start-up share: a data folder of their own
// whose Bases/ holds a working database and a bull register made from the
// blank templates, the program's end turned into an exception, no wait
// between retries, and everything put back afterwards. When the tests run
// on the server (motor_prueba.h), the working database is a copy of that
// file on the server, and Ruta_Base_Datos its address, which the program
// takes as in network use (Funciones::Fijar_Base_Servidor).

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <optional>

#include "common/dao/database.h"
#include "common/platform/vb_date.h"
#include "common/util/globales.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/carpeta_datos.h"
#include "corvanel/base/informar_error.h"
#include "corvanel/base/operaciones.h"
#include "corvanel/codetables/tipos_evento.h"
#include "motor_prueba.h"
#include "test_support.h"

namespace prueba_bases {

// Thrown where the program would end.
struct Programa_Terminado {
  int codigo;
};

// The server copy of the working database of the test that runs; none on
// the file.
inline testing_support::BaseEnServidor* Base_Servidor_Actual = nullptr;

class BaseTrabajo : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QFileInfo::exists(Funciones::Ruta_Plantilla_Trabajo()))
        << "falta la plantilla en la carpeta del programa";
    ASSERT_TRUE(QDir(carpeta_.path()).mkpath(QStringLiteral("Bases")));
    Funciones::Fijar_Carpeta_Datos(carpeta_.path());
    for (const auto& [plantilla, base] :
         {std::pair{Funciones::Ruta_Plantilla_Trabajo(), Funciones::Ruta_Base_Trabajo()},
          std::pair{Funciones::Ruta_Plantilla_Toros(), Funciones::Ruta_Base_Toros()}}) {
      ASSERT_TRUE(QFile::copy(plantilla, base));
      QFile::setPermissions(base, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    Ruta_Base_Datos = Funciones::Ruta_Base_Trabajo();
    if (testing_support::En_Servidor()) {
      static const QString falta = testing_support::Falta_Servidor();
      ASSERT_TRUE(falta.isEmpty()) << falta.toStdString();
      servidor_.emplace(Funciones::Ruta_Base_Trabajo(), true);
      Base_Servidor_Actual = &*servidor_;
      Ruta_Base_Datos = servidor_->Direccion();
      // As in network use: every opening of the working database takes the
      // server's.
      Funciones::Fijar_Base_Servidor(Ruta_Base_Datos);
    }
    manejadorAnterior_ =
        Funciones::Fijar_Manejador_Terminar([](int codigo) { throw Programa_Terminado{codigo}; });
    esperaAnterior_ = Funciones::Espera_Reintento_Ms;
    Funciones::Espera_Reintento_Ms = 0;
    localeAnterior_ = QLocale();
  }

  void TearDown() override {
    Rs_Operaciones = dao::Recordset();
    for (dao::Database* base : {&Base_Datos, &Base_Toros}) {
      if (!base->IsNothing()) base->Close();
      *base = dao::Database();
    }
    Espacio_Trabajo = nullptr;
    Ruta_Base_Datos.clear();
    Base_Servidor_Actual = nullptr;
    Funciones::Fijar_Base_Servidor({});
    servidor_.reset();
    Funciones::Fijar_Carpeta_Datos({});
    Funciones::Fijar_Manejador_Terminar(manejadorAnterior_);
    Funciones::Espera_Reintento_Ms = esperaAnterior_;
    QLocale::setDefault(localeAnterior_);
    N_Entidad_Corriente = N_Productor_Corriente = N_Tambo_Corriente = 0;
    RP_Corriente.clear();
    // The event types and code tables were read from this test's database.
    CL_Rutinas::Vaciar_Tipos_Evento();
  }

  // A connection of the test's own to the working database.
  static dao::Database Conexion() {
    if (Base_Servidor_Actual)
      return dao::DefaultWorkspace().OpenServerDatabase(Base_Servidor_Actual->Servidor());
    return dao::DefaultWorkspace().OpenDatabase(Funciones::Ruta_Base_Trabajo());
  }

  // The value of a named setting as stored; Null when the row is missing.
  static QVariant Valor_Guardado(const QString& nombre) {
    dao::Database base = Conexion();
    return base.Scalar(QStringLiteral("SELECT Valor FROM Valores_Configuracion WHERE Nombre_Valor = ?"),
                       {nombre});
  }
  static void Guardar_Valor(const QString& nombre, const QString& valor) {
    dao::Database base = Conexion();
    base.Execute(QStringLiteral("DELETE FROM Valores_Configuracion WHERE Nombre_Valor = ?"), {nombre});
    base.Execute(QStringLiteral("INSERT INTO Valores_Configuracion (Nombre_Valor, Valor) VALUES (?, ?)"),
                 {nombre, valor});
  }

  static QVariant Fecha(int anio, int mes, int dia) {
    return QVariant::fromValue(vb::Date::FromQDate(QDate(anio, mes, dia)));
  }

  testing_support::TempFolder carpeta_;

 private:
  std::optional<testing_support::BaseEnServidor> servidor_;
  Funciones::Manejador_Terminar manejadorAnterior_;
  int esperaAnterior_ = 0;
  QLocale localeAnterior_;
};

}  // namespace prueba_bases
