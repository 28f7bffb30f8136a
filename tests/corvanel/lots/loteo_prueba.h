#pragma once
// What the lotting tests share: farm 1 current with its shared result sets,
// today fixed, the code tables in the catalogues, the data tree of the data
// folder, and a definition on screen.

#include "common/platform/vb_variant.h"
#include "corvanel/base/bases.h"
#include "corvanel/lots/definicion_loteo.h"
#include "corvanel/model/objeto_datos.h"
#include "tests/corvanel/herd/rebano_prueba.h"

namespace prueba_loteo {

using prueba_rebano::kHoy;

class Loteo : public prueba_rebano::Rebano {
 protected:
  void SetUp() override {
    Rebano::SetUp();
    Cargar_Catalogos();
  }
  void TearDown() override {
    CL_Rutinas::Liberar_Objeto_Datos(true);
    Rebano::TearDown();
  }

  // The farm's result set on its row, the animals and the cache, the tree.
  static void Abrir_Todo() {
    CL_Rutinas::Abrir_Tambos();
    Cargar();
    if (!ObjetoDatoGlobal) CL_Rutinas::Crear_Objeto_Datos();
  }

  // Pre-calving lot off, one lot "Primeras" (one calving), the rest
  // "Resto".
  static loteo::Pantalla_Loteo Pantalla() {
    loteo::Pantalla_Loteo p;
    p.Id_Lote_Restante = QStringLiteral("Resto");
    loteo::Fila_Lote f;
    f.Id_Lote = QStringLiteral("Primeras");
    f.Cantidad_Partos_SiNo = true;
    f.Cantidad_Partos_Desde = 1;
    f.Cantidad_Partos_Hasta = 1;
    p.Filas.push_back(f);
    return p;
  }

  static QVariant Campo_Tambo(const char* campo) {
    return Base_Datos.Scalar(QStringLiteral("SELECT %1 FROM Tambos WHERE N_Tambo = 1").arg(QLatin1String(campo)));
  }
  // A date field of the farm row as ISO text; empty when Null.
  static QString Fecha_Tambo(const char* campo) {
    const QVariant v = Campo_Tambo(campo);
    return vb::IsNull(v) ? QString() : CL_Rutinas::Campo_Fecha(v).toIsoDate();
  }
  static QString Lote(const QString& rp, int columna) {
    return Base_Datos
        .Scalar(QStringLiteral("SELECT Lote_%1 FROM Animales WHERE RP = ?").arg(columna), {rp})
        .toString();
  }
};

}  // namespace prueba_loteo
