#pragma once
// What the tests that read the databases share: the start-up tests' data
// folder of their own (a working database and a bull register made from the
// blank templates, Ruta_Base_Datos pointing at it, the program's end turned
// into an exception, no wait between retries), a connection of the test's
// own, and helpers that store rows through it.

#include <gtest/gtest.h>

#include "common/dao/database.h"
#include "corvanel/model/CDObjeto.h"
#include "tests/corvanel/base/base_prueba.h"

namespace bases_arbol {

// Stores a row through `base`: the table and its fields with their values.
inline void Insertar_Fila(dao::Database& base, const QString& tabla, const QVariantMap& campos) {
  QStringList nombres, marcas;
  QVariantList valores;
  for (auto c = campos.constBegin(); c != campos.constEnd(); ++c) {
    nombres << c.key();
    marcas << QStringLiteral("?");
    valores << c.value();
  }
  base.Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabla, nombres.join(u','), marcas.join(u',')),
               valores);
}

using prueba_bases::Programa_Terminado;

class BasesDePrueba : public prueba_bases::BaseTrabajo {
 protected:
  void SetUp() override {
    BaseTrabajo::SetUp();
    base_ = Conexion();
  }
  void TearDown() override {
    base_.Close();
    // A root that opened its database left the producers' reader of
    // origins on this test's folder, which goes with it.
    CDProductores::setLectorOrigenes({});
    BaseTrabajo::TearDown();
  }

  // The sources of the test's data folder, known before SetUp (on the
  // server, once SetUp made its copy there).
  CDObjeto::Fuentes Fuentes() const {
    const QString trabajo = prueba_bases::Base_Servidor_Actual
                                ? prueba_bases::Base_Servidor_Actual->Direccion()
                                : carpeta_.file(QStringLiteral("Bases/") + QLatin1String(Funciones::kArchivo_Base_Trabajo));
    return {trabajo, carpeta_.file(QStringLiteral("Bases/") + QLatin1String(Funciones::kArchivo_Base_Toros)),
            arbol::Lector_Origenes(trabajo)};
  }

  // Stores a row: the table and its fields with their values.
  void Insertar(const QString& tabla, const QVariantMap& campos) { Insertar_Fila(base_, tabla, campos); }
  void Entidad(int numero, const QString& nombre, QVariantMap otros = {}) {
    otros[QStringLiteral("N_Entidad")] = numero;
    otros[QStringLiteral("Nombre_Ent")] = nombre;
    Insertar(QStringLiteral("Entidades"), otros);
  }
  void Productor(int entidad, int numero, const QString& nombre, QVariantMap otros = {}) {
    otros[QStringLiteral("N_Entidad")] = entidad;
    otros[QStringLiteral("N_Productor")] = numero;
    otros[QStringLiteral("Nombre_Prod")] = nombre;
    Insertar(QStringLiteral("Productores"), otros);
  }
  void Tambo(int entidad, int productor, int numero, const QString& establecimiento, QVariantMap otros = {}) {
    otros[QStringLiteral("N_Entidad")] = entidad;
    otros[QStringLiteral("N_Productor")] = productor;
    otros[QStringLiteral("N_Tambo")] = numero;
    otros[QStringLiteral("Nombre_Est")] = establecimiento;
    Insertar(QStringLiteral("Tambos"), otros);
  }
  void Codigo(int tabla, int codigo, const QString& descripcion, const QVariant& abreviatura = QString()) {
    Insertar(QStringLiteral("Tablas"), {{QStringLiteral("Tabla"), tabla},
                                        {QStringLiteral("Codigo"), codigo},
                                        {QStringLiteral("Descripcion"), descripcion},
                                        {QStringLiteral("Descrip_Abreviada"), abreviatura}});
  }

  // The test's own connection to the working database.
  dao::Database base_;
};

}  // namespace bases_arbol
