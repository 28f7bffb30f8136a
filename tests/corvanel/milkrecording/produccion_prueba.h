#pragma once
// What the tests of test-day entry share: the herd fixture (farm 1 current,
// today 1 June 2024) with test days and production rows put in by a call,
// and the shared result sets placed on a test day as the entry window
// places them.

#include "corvanel/base/conjuntos.h"
#include "corvanel/base/mlenguaje.h"
#include "corvanel/herd/conjuntos_rodeo.h"
#include "tests/corvanel/herd/rebano_prueba.h"

namespace prueba_produccion {

using prueba_rebano::Hace;
using prueba_rebano::kHoy;
using prueba_rebano::Valor;

class Produccion : public prueba_rebano::Rebano {
 protected:
  void SetUp() override {
    Rebano::SetUp();
    CL_Rutinas::Cargar_Palabras_Tambo();
  }

  static void Control(const QDate& fecha) {
    Ejecutar(QStringLiteral("INSERT INTO Controles (N_Entidad, N_Productor, N_Tambo, Fecha_Control, Fecha_Alta) "
                            "VALUES (1, 1, 1, ?, ?)"),
             {Valor(fecha), Valor(fecha)});
  }
  // A stored row; every value not given is -1.
  static void Fila(const QDate& fecha, const QString& rp, int fila, double leche1 = -1, double celSom1 = -1) {
    Ejecutar(QStringLiteral("INSERT INTO Produccion (N_Entidad, N_Productor, N_Tambo, Fecha_Control, RP, Fila, "
                            "Leche1, Leche2, Leche3, Grasa1, Grasa2, Grasa3, Proteina1, Proteina2, Proteina3, "
                            "Lactosa1, Lactosa2, Lactosa3, Cel_Som1, Cel_Som2, Cel_Som3) "
                            "VALUES (1, 1, 1, ?, ?, ?, ?, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, ?, -1, -1)"),
             {Valor(fecha), rp, fila, leche1, celSom1});
  }
  // Rs_Controles on the test day of that date, its production opened, the
  // farm's animals and events loaded.
  static void Abrir_Control(const QDate& fecha) {
    Abrir_Organizacion();
    Cargar();
    CL_Rutinas::Abrir_Controles();
    Rs_Controles.FindFirst(QStringLiteral("Fecha_Control = ?"), {Valor(fecha)});
    ASSERT_FALSE(Rs_Controles.NoMatch());
    CL_Rutinas::Abrir_Produccion_Control();
  }
  // Fila and the named field of the stored row; Null when there is none.
  static QVariant Guardado(const QDate& fecha, const QString& rp, const QString& campo) {
    return Base_Datos.Scalar(QStringLiteral("SELECT ") + campo +
                                 QStringLiteral(" FROM Produccion WHERE Fecha_Control = ? AND RP = ?"),
                             {Valor(fecha), rp});
  }
  static qint64 Filas_Guardadas(const QDate& fecha) {
    return Base_Datos.Scalar(QStringLiteral("SELECT COUNT(*) FROM Produccion WHERE Fecha_Control = ?"), {Valor(fecha)})
        .toLongLong();
  }
  static qint64 Controles_Guardados() {
    return Base_Datos.Scalar(QStringLiteral("SELECT COUNT(*) FROM Controles")).toLongLong();
  }
};

}  // namespace prueba_produccion
