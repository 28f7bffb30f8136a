#pragma once
// A farm stored row by row in the test's working database (entity 1,
// producer 1, farm 1 with its animals, events, controls and production)
// and a root of the data tree read from it, its cursors on that farm.

#include <gtest/gtest.h>

#include <memory>

#include "common/controls/carga_con_progreso.h"
#include "corvanel/base/bases.h"
#include "corvanel/codetables/tablas_predeterminadas.h"
#include "corvanel/codetables/tipos_evento.h"
#include "corvanel/model/CDEstablecimientos.h"
#include "corvanel/model/CDObjeto.h"
#include "corvanel/model/CDTambos.h"
#include "tests/corvanel/model/bases_arbol.h"

namespace bases_arbol {

class TamboDePrueba : public BasesDePrueba {
 protected:
  void SetUp() override {
    BasesDePrueba::SetUp();
    controls::Carga_Con_Progreso::Intervalo_Ceder_Ms = 0;
    Entidad(1, QStringLiteral("Entidad"));
    Productor(1, 1, QStringLiteral("Productor"));
  }
  void TearDown() override {
    if (raiz_) raiz_->LiberarReferencias();
    raiz_.reset();
    CDTambos::Ceder_Carga = nullptr;
    controls::Carga_Con_Progreso::Intervalo_Ceder_Ms = 10;
    BasesDePrueba::TearDown();
  }

  void TamboUno(QVariantMap otros = {}) { Tambo(1, 1, 1, QStringLiteral("La Esperanza"), std::move(otros)); }
  void Animal(const QString& rp, QVariantMap otros = {}) {
    otros[QStringLiteral("RP")] = rp;
    Insertar(QStringLiteral("Animales"), DelTambo(std::move(otros)));
  }
  void Evento(const QString& rp, const QVariant& fecha, int codigo, QVariantMap otros = {}) {
    otros[QStringLiteral("RP")] = rp;
    otros[QStringLiteral("Fecha_Evento")] = fecha;
    otros[QStringLiteral("Cod_Evento")] = codigo;
    Insertar(QStringLiteral("Eventos"), DelTambo(std::move(otros)));
  }
  void Control(const QVariant& fecha, QVariantMap otros = {}) {
    otros[QStringLiteral("Fecha_Control")] = fecha;
    Insertar(QStringLiteral("Controles"), DelTambo(std::move(otros)));
  }
  void Produccion(const QVariant& fecha, const QString& rp, QVariantMap otros = {}) {
    otros[QStringLiteral("Fecha_Control")] = fecha;
    otros[QStringLiteral("RP")] = rp;
    Insertar(QStringLiteral("Produccion"), DelTambo(std::move(otros)));
  }
  static QVariantMap DelTambo(QVariantMap campos) {
    campos[QStringLiteral("N_Entidad")] = 1;
    campos[QStringLiteral("N_Productor")] = 1;
    campos[QStringLiteral("N_Tambo")] = 1;
    return campos;
  }

  // A new root at that as-of date, its cursors on farm 1.
  CDTambos& Abrir(const vb::Date& fecha) {
    if (raiz_) raiz_->LiberarReferencias();
    raiz_ = std::make_unique<CDObjeto>(Fuentes());
    raiz_->setFecha(fecha);
    EXPECT_TRUE(raiz_->SeleccionarTambo(1, 1, 1));
    return raiz_->Entidad().Productor().Establecimiento().Tambo();
  }

  std::unique_ptr<CDObjeto> raiz_;
};

// The same farm with the working databases open and the built-in code
// tables and event types loaded, for the cases that read event names.
class TamboConTiposEvento : public TamboDePrueba {
 protected:
  void SetUp() override {
    TamboDePrueba::SetUp();
    CL_Rutinas::Abrir_Bases();
    CL_Rutinas::Sincronizar_Tablas_Predeterminadas();
    CL_Rutinas::Cargar_Tipos_Evento();
  }
};

}  // namespace bases_arbol
