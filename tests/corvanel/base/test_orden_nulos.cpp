// Rows whose sorted column holds Null come first in the shared result sets,
// on a database file and on a database server alike (a server puts them
// last unless told).

#include <functional>

#include "motor_prueba.h"
#include "tests/corvanel/base/conjuntos_prueba.h"

namespace {

using prueba_conjuntos::Dia;

class OrdenNulos : public prueba_conjuntos::Conjuntos {};

struct Caso {
  const char* nombre;
  std::function<void()> abrir;
  dao::Recordset* rs;
  const char* clave;
  QList<int> orden;  // the keys in the order listed
};

// The keys of the rows of `rs`, in order.
QList<int> Claves(dao::Recordset& rs, const char* clave) {
  QList<int> claves;
  for (; !rs.Eof(); rs.MoveNext()) claves << rs.Value(QLatin1String(clave)).toInt();
  return claves;
}

TEST_F(OrdenNulos, NullsComeFirstOnTheFileAndOnTheServer) {
  Tambo_Corriente();
  Animal(QStringLiteral("10"));
  const QString evento = QStringLiteral(
      "INSERT INTO Eventos (N_Evento, N_Entidad, N_Productor, N_Tambo, RP, Fecha_Evento, Cod_Evento) "
      "VALUES (?, 1, 1, 1, '10', ?, ?)");
  Ejecutar(evento, {1, Dia(2023, 5, 1), 2});
  Ejecutar(evento, {2, vb::Null(), 3});
  Ejecutar(evento, {3, Dia(2023, 2, 1), vb::Null()});
  Ejecutar(evento, {4, Dia(2023, 2, 1), 1});
  Ejecutar(evento, {5, vb::Null(), vb::Null()});
  const QString codigo = QStringLiteral("INSERT INTO Tablas (Tabla, Codigo, Descripcion) VALUES (5, ?, ?)");
  Ejecutar(codigo, {1, QStringLiteral("beta")});
  Ejecutar(codigo, {2, vb::Null()});
  Ejecutar(codigo, {3, QStringLiteral("Álamo")});
  Ejecutar(codigo, {4, QStringLiteral("alfa")});
  const QString listado = QStringLiteral("INSERT INTO ListadosPersonales (N_listado, Nombre) VALUES (?, ?)");
  Ejecutar(listado, {1, QStringLiteral("Zeta")});
  Ejecutar(listado, {2, vb::Null()});
  Ejecutar(listado, {3, QStringLiteral("alfa")});

  const std::vector<Caso> casos = {
      {"eventos del animal", [] { CL_Rutinas::Abrir_Eventos_Animal(QStringLiteral("10")); }, &Rs_Eventos_Animal,
       "N_Evento", {5, 2, 3, 4, 1}},
      {"tabla de códigos", [] { CL_Rutinas::Abrir_Tabla(5); }, &Rs_Tablas, "Codigo", {2, 3, 4, 1}},
      {"listados personales", [] { CL_Rutinas::Abrir_Listados_Personales(); }, &Rs_Listados_Personales,
       "N_listado", {2, 3, 1}},
  };
  const auto comprobar = [&](const char* motor) {
    for (const Caso& c : casos) {
      c.abrir();
      EXPECT_EQ(Claves(*c.rs, c.clave), c.orden) << c.nombre << " en " << motor;
      *c.rs = dao::Recordset();
    }
  };
  comprobar(Base_Datos.IsServer() ? "el servidor" : "el archivo");

  // The same rows on the other engine: a file's rows copied to the server.
  if (Base_Datos.IsServer() || qEnvironmentVariable("CORVANEL_TEST_PGHOST").isEmpty()) return;
  Base_Datos.Close();
  testing_support::BaseEnServidor copia(Funciones::Ruta_Base_Trabajo());
  Base_Datos = dao::DefaultWorkspace().OpenDatabase(copia.Direccion());
  ASSERT_TRUE(Base_Datos.IsServer());
  comprobar("el servidor");
  Base_Datos.Close();
}

}  // namespace
