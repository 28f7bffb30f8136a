// The rows of one document as a window showed them, checked against what is
// stored when the window writes them back.

#include "common/dao/pg_connection.h"
#include "common/platform/vb_error.h"
#include "conjuntos_prueba.h"
#include "corvanel/base/fila_mostrada.h"
#include "tests/support/motor_prueba.h"

namespace {

using prueba_conjuntos::Conjuntos;

class FilasMostradas : public Conjuntos {
 protected:
  // Producer 1's farms are the document, their names the fields shown.
  void SetUp() override {
    Conjuntos::SetUp();
    Entidad(1, QStringLiteral("Zona"));
    Productor(1, 1, QStringLiteral("Zapata"));
    Productor(1, 2, QStringLiteral("Méndez"));
    for (int t = 1; t <= 4; ++t) Tambo(1, 1, t, QStringLiteral("Tambo %1").arg(t));
  }
  static fila_mostrada::Filas Leer() {
    dao::Recordset rs = Base_Datos.OpenRecordset(
        QStringLiteral("SELECT * FROM Tambos WHERE N_Entidad = 1 AND N_Productor = 1 ORDER BY N_Tambo"),
        dao::RecordsetType::Dynaset);
    return fila_mostrada::Filas(rs, {QStringLiteral("Nombre_Est")},
                                {QStringLiteral("N_Entidad"), QStringLiteral("N_Productor")});
  }
};

// Another user's write after the rows were shown, and the error the check
// inside the write's transaction raises then (0: none).
TEST_F(FilasMostradas, TheCheckFindsEveryChangeOfAnotherUser) {
  const struct {
    const char* cambio;
    const char* sql;  // by another connection; nothing when empty
    int error;
  } casos[] = {
      {"nothing", "", 0},
      {"a name", "UPDATE Tambos SET Nombre_Est = 'Otro' WHERE N_Tambo = 3", vb::err::DataChanged},
      {"a row added", "INSERT INTO Tambos (N_Entidad, N_Productor, N_Tambo, Nombre_Est) VALUES (1, 1, 5, 'Nuevo')",
       vb::err::DataChanged},
      {"a row moved out of it", "UPDATE Tambos SET N_Productor = 2 WHERE N_Tambo = 2", vb::err::DataChanged},
      {"a row deleted", "DELETE FROM Tambos WHERE N_Tambo = 4", vb::err::DataChanged},
      {"every row deleted", "DELETE FROM Tambos", vb::err::RecordDeleted},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.cambio);
    Ejecutar(QStringLiteral("DELETE FROM Tambos"));
    for (int t = 1; t <= 4; ++t) Tambo(1, 1, t, QStringLiteral("Tambo %1").arg(t));
    const fila_mostrada::Filas filas = Leer();
    ASSERT_EQ(filas.Cantidad(), 4);
    if (*c.sql) {
      dao::Database otro = Conexion();
      otro.Execute(QString::fromLatin1(c.sql));
      otro.Close();
      testing_support::Esperar_Cambios_De_Otro();
    }
    EXPECT_EQ(testing_support::ErrorOf([&] { filas.Comprobar(); }), c.error);
  }
}

// The check reads the document's rows with one statement, however many
// rows it holds.
TEST_F(FilasMostradas, TheCheckSendsOneStatement) {
  if (!testing_support::En_Servidor()) GTEST_SKIP() << "the statements counted are the server's";
  const fila_mostrada::Filas filas = Leer();
  const quint64 antes = dao::PgConnection::StatementsSent();
  filas.Comprobar();
  EXPECT_EQ(dao::PgConnection::StatementsSent() - antes, 1u);
}

}  // namespace
