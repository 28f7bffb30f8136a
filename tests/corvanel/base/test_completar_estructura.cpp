// A working database made by an earlier build gets the fields the structure
// gained since when it is opened.

#include "base_prueba.h"

namespace {

using prueba_bases::BaseTrabajo;

TEST_F(BaseTrabajo, EarlierDatabaseGetsTheColumnIdAndItsCopies) {
  const QString ruta = carpeta_.file(QStringLiteral("vieja.db"));
  {
    dao::Database vieja = dao::DefaultWorkspace().CreateDatabase(ruta);
    // The old columns table lacks Id, Categoria and TipoOpciones. Its two rows hold Tipo 2 and 3,
    // so the checks below can tell whether existing data survives the change of structure.
    vieja.ExecuteScript(QStringLiteral(
        "CREATE TABLE ListadosPersonales (N_listado INTEGER PRIMARY KEY, Nombre TEXT(50));"
        "CREATE TABLE ListadosPersonalesCampos (N_listado INTEGER NOT NULL, Posicion INTEGER, "
        "NombreCampo TEXT(255), Tipo SMALLINT, "
        "FOREIGN KEY (N_listado) REFERENCES ListadosPersonales (N_listado) ON UPDATE CASCADE ON DELETE CASCADE);"
        "INSERT INTO ListadosPersonales VALUES (3, 'Vacas');"
        "INSERT INTO ListadosPersonalesCampos VALUES (3, 1, 'RP', 2);"
        "INSERT INTO ListadosPersonalesCampos VALUES (3, 2, 'FechaParto', 3);"));
    // The first handle is closed before the same path is opened again, so the upgrade starts from
    // a finished file.
    vieja.Close();
  }
  dao::Database base = dao::DefaultWorkspace().OpenDatabase(ruta);
  CL_Rutinas::Completar_Estructura(base);
  // This definition is read after the first completion. The end of the test compares its field
  // count with the one found after a second completion.
  const dao::TableDef def = base.GetTableDef(QStringLiteral("ListadosPersonalesCampos"));
  for (const char* campo : {"Id", "Categoria", "TipoOpciones"})
    EXPECT_GE(def.FieldIndex(QLatin1String(campo)), 0) << campo;
  EXPECT_TRUE(def.Field(QStringLiteral("Id"))->autoIncrement);
  // COUNT(DISTINCT Id) over the two old rows gives 2 only when each received a number of its own.
  EXPECT_EQ(base.Scalar(QStringLiteral("SELECT COUNT(DISTINCT Id) FROM ListadosPersonalesCampos WHERE Id IS NOT NULL"))
                .toInt(),
            2);
  EXPECT_EQ(base.Scalar(QStringLiteral("SELECT Tipo FROM ListadosPersonalesCampos WHERE NombreCampo = 'FechaParto'"))
                .toInt(),
            3);
  // Deleting the report still takes its columns.
  base.Execute(QStringLiteral("PRAGMA foreign_keys = ON"));
  base.Execute(QStringLiteral("DELETE FROM ListadosPersonales"));
  EXPECT_EQ(base.Scalar(QStringLiteral("SELECT COUNT(*) FROM ListadosPersonalesCampos")).toInt(), 0);
  // Once more changes nothing.
  CL_Rutinas::Completar_Estructura(base);
  EXPECT_EQ(base.GetTableDef(QStringLiteral("ListadosPersonalesCampos")).fields.size(), def.fields.size());
  base.Close();
}

TEST_F(BaseTrabajo, BlankTemplateHasTheColumnId) {
  CL_Rutinas::Abrir_Bases();
  const dao::TableDef def = Base_Datos.GetTableDef(QStringLiteral("ListadosPersonalesCampos"));
  // An assertion, because the next line dereferences the field.
  ASSERT_GE(def.FieldIndex(QStringLiteral("Id")), 0);
  EXPECT_TRUE(def.Field(QStringLiteral("Id"))->autoIncrement);
}

}  // namespace
