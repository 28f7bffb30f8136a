#pragma once
// What the tests of whole sessions share: the start-up environment, a data
// folder of their own, Argentina as the country, the end of the program
// turned into an exception (prueba_bases::Programa_Terminado), retries
// without waiting; the databases, the data tree and the context released
// after each test.

#include "common/dao/database.h"
#include "common/util/globales.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/carpeta_datos.h"
#include "corvanel/base/informar_error.h"
#include "corvanel/base/operaciones.h"
#include "corvanel/base/version_programa.h"
#include "corvanel/model/objeto_datos.h"
#include "entorno_inicio.h"
#include "tests/corvanel/base/base_prueba.h"

namespace prueba_inicio {

class EntornoSesion : public EntornoInicio {
 protected:
  void SetUp() override {
    EntornoInicio::SetUp();
    vb::DeleteSetting(QStringLiteral("General"));
    vb::SaveSetting(QStringLiteral("Internacional"), QStringLiteral("Pais"), QStringLiteral("54"));
    Codigo_Pais = 54;
    CL_Rutinas::Configurar_Pais();
    Funciones::Fijar_Carpeta_Datos(carpeta_.path());
    terminarAnterior_ =
        Funciones::Fijar_Manejador_Terminar([](int codigo) { throw prueba_bases::Programa_Terminado{codigo}; });
    esperaAnterior_ = Funciones::Espera_Reintento_Ms;
    Funciones::Espera_Reintento_Ms = 0;
    Version_Base_Requerida = 3.0;
  }

  void TearDown() override {
    Funciones::Fijar_Manejador_Terminar(terminarAnterior_);
    EntornoInicio::TearDown();
    CL_Rutinas::Liberar_Objeto_Datos(true);
    Rs_Operaciones = dao::Recordset();
    for (dao::Database* base : {&Base_Datos, &Base_Toros}) {
      if (!base->IsNothing()) base->Close();
      *base = dao::Database();
    }
    Espacio_Trabajo = nullptr;
    Funciones::Fijar_Carpeta_Datos({});
    Funciones::Espera_Reintento_Ms = esperaAnterior_;
    N_Entidad_Corriente = N_Productor_Corriente = N_Tambo_Corriente = 0;
    RP_Corriente.clear();
  }

  testing_support::TempFolder carpeta_;

 private:
  Funciones::Manejador_Terminar terminarAnterior_;
  int esperaAnterior_ = 0;
};

}  // namespace prueba_inicio
