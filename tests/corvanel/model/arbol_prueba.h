#pragma once
// Helpers of the data-tree tests: dates, expected errors, and a root filled
// row by row as the loading fills it.

#include <gtest/gtest.h>

#include <QDate>
#include <functional>

#include "common/platform/vb_date.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_variant.h"
#include "corvanel/model/CDObjeto.h"
#include "corvanel/model/Expresion.h"

namespace arbol_prueba {

inline vb::Date Dia(int anio, int mes, int dia) { return vb::Date::FromQDate(QDate(anio, mes, dia)); }
// The same day as a stored value.
inline QVariant Fecha(int anio, int mes, int dia) { return QVariant::fromValue(Dia(anio, mes, dia)); }

// A condition on table `tabla` with nothing else set.
inline Expresion Sobre_Tabla(const QString& tabla) {
  Expresion e;
  e.Nombre_Tabla = tabla;
  return e;
}

// Runs `accion` and checks that it raises error `numero` (and, when given,
// with that description).
inline void EsperarError(const std::function<void()>& accion, int numero, const QString& descripcion = {}) {
  try {
    accion();
    ADD_FAILURE() << "no error raised, expected " << numero;
  } catch (const vb::RuntimeError& e) {
    EXPECT_EQ(e.Number(), numero);
    if (!descripcion.isEmpty()) {
      EXPECT_EQ(e.Description(), descripcion);
    }
  }
}

// Appends an entity, a producer or a farm with its number and entry date, as
// the loading does.
inline void AgregarEntidad(CDEntidades& lista, int numero, vb::Date alta = {}) {
  lista.AddNew();
  lista.setNúmero(QString::number(numero));
  lista.setFechaAlta(alta);
}

inline void AgregarProductor(CDProductores& lista, int numero, vb::Date alta = {}) {
  lista.AddNew();
  lista.setNúmero(QString::number(numero));
  lista.setFechaAlta(alta);
}

inline void AgregarTambo(CDTambos& lista, int numero, vb::Date alta = {}) {
  lista.AddNew();
  lista.setNúmero(numero);
  lista.setFechaAlta(alta);
}

inline void AgregarTermo(CDTermos& lista, int numero) {
  lista.AddNew();
  lista.setNTermo(numero);
}

// Entity 1, producer 10 with the establishments "Norte" (farms 1 and 2, tank
// 40) and "Sur" (farm 3 registered on 1 June 2004, tank 50); entity 2 with
// producer 20 and no establishments. The cursors are left on entity 1,
// producer 10 and "Sur".
inline void ArmarOrganizacion(CDObjeto& raiz) {
  CDEntidades& entidades = raiz.Entidad();
  AgregarEntidad(entidades, 1);
  CDProductores& productores = entidades.Productor();
  AgregarProductor(productores, 10);
  CDEstablecimientos& establecimientos = productores.Establecimiento();
  establecimientos.UbicarOAgregar(QStringLiteral("Norte"));
  AgregarTambo(establecimientos.Tambo(), 1);
  AgregarTambo(establecimientos.Tambo(), 2);
  AgregarTermo(establecimientos.Termo(), 40);
  establecimientos.UbicarOAgregar(QStringLiteral("Sur"));
  AgregarTambo(establecimientos.Tambo(), 3, Dia(2004, 6, 1));
  AgregarTermo(establecimientos.Termo(), 50);
  AgregarEntidad(entidades, 2);
  AgregarProductor(entidades.Productor(), 20);
  entidades.setPosición(1);
}

}  // namespace arbol_prueba
