// The named settings with their defaults, the load of the system
// configuration, the regional settings and the printer choice.

#include "common/platform/dialogs.h"
#include "common/platform/locale_settings.h"
#include "common/platform/settings_store.h"
#include "common/platform/system_facts.h"
#include "corvanel/base/configuracion.h"
#include "corvanel/mainwindow/frmMenu.h"
#include "corvanel/startup/entrada.h"
#include "tests/corvanel/base/base_prueba.h"
#include "tests/corvanel/base/otro_escritor.h"

namespace {

using platform::DialogKind;
using prueba_bases::BaseTrabajo;
using prueba_bases::Programa_Terminado;
using testing_support::ScriptedDialogs;

// Runs each test on open working databases with the General and Internacional sections of the
// settings store empty, so that defaults apply unless a test saves a value. The configuration
// lives in two places: rows of Valores_Configuracion in the database and sections of the store.
class Configuracion : public BaseTrabajo {
 protected:
  void SetUp() override {
    BaseTrabajo::SetUp();
    vb::DeleteSetting(QStringLiteral("General"));
    vb::DeleteSetting(QStringLiteral("Internacional"));
    requeridaAnterior_ = Version_Base_Requerida;
    // The version the program asks for is fixed at 3.00, so the version tests don't depend on the
    // current one; TearDown puts the former value back.
    Version_Base_Requerida = 3.00;
    CL_Rutinas::Abrir_Bases();
  }
  void TearDown() override {
    Version_Base_Requerida = requeridaAnterior_;
    // Cargar_Configuracion writes these globals, so they go back to fixed values before the next
    // test.
    Usar_Programa_Para = 1;
    Control_Lechero_Oficial = false;
    BaseTrabajo::TearDown();
  }

  // The settings rows in the order they were stored.
  static QList<QPair<QString, QString>> Filas() {
    QList<QPair<QString, QString>> filas;
    // Without an explicit order the engine could return the rows in any sequence; rowid follows
    // the order in which they were inserted.
    dao::Recordset rs =
        Base_Datos.OpenRecordset(QStringLiteral("SELECT * FROM Valores_Configuracion ORDER BY rowid"));
    for (; !rs.Eof(); rs.MoveNext())
      filas.append({rs.Value(QStringLiteral("Nombre_Valor")).toString(),
                    rs.Value(QStringLiteral("Valor")).toString()});
    return filas;
  }
  // Every built-in row with its default, the version as this program wants it.
  static void Completar() {
    frmMenu::Verificar_Configuracion();
    // Verificar_Configuracion creates this row with "1", and Cargar_Configuracion ends the program
    // when the version differs from the required one. Tests that load must therefore raise it
    // first.
    Guardar_Valor(QStringLiteral("Versión de Base de datos"), QStringLiteral("3,00"));
  }

 private:
  double requeridaAnterior_ = 0;
};

TEST_F(Configuracion, MissingSettingsAreCreatedInOrderOnce) {
  frmMenu::Verificar_Configuracion();
  QList<QPair<QString, QString>> esperadas;
  // The expected rows come from the program's own table of defaults. The count and the two rows
  // checked after it are written out, so a change to that table also shows up here.
  for (const Valor_Configuracion& v : kValores_Configuracion)
    esperadas.append({QString::fromUtf8(v.nombre), QString::fromLatin1(v.predeterminado)});
  ASSERT_EQ(Filas(), esperadas);
  EXPECT_EQ(esperadas.size(), 38);
  EXPECT_EQ(esperadas[8],
            (QPair<QString, QString>{QStringLiteral("Recuento Alto"), QStringLiteral("300000")}));
  EXPECT_EQ(esperadas[35],
            (QPair<QString, QString>{QStringLiteral("Versión de Base de datos"), QStringLiteral("1")}));

  // A second run adds nothing and keeps a value the user changed.
  Base_Datos.Execute(
      QStringLiteral("UPDATE Valores_Configuracion SET Valor = '45' WHERE Nombre_Valor = 'Aviso Parto'"));
  // The row changed to 45 must survive: the check fills in what is missing and doesn't put
  // defaults over existing values.
  frmMenu::Verificar_Configuracion();
  const auto filas = Filas();
  EXPECT_EQ(filas.size(), 38);
  EXPECT_EQ(filas[19], (QPair<QString, QString>{QStringLiteral("Aviso Parto"), QStringLiteral("45")}));
}

TEST_F(Configuracion, MissingSettingsComeAllTogetherOrNotAtAll) {
  // The engine refuses the twentieth row: none of the nineteen before it stays.
  testing_support::Rechazar_Escrituras(Base_Datos, QStringLiteral("rehusar"),
                                       QStringLiteral("BEFORE INSERT ON Valores_Configuracion"),
                                       QStringLiteral("NEW.Nombre_Valor = 'Aviso Parto'"));
  EXPECT_NE(testing_support::ErrorOf([] { frmMenu::Verificar_Configuracion(); }), 0);
  EXPECT_TRUE(Filas().isEmpty());
  // The failed run must also close its transaction, or the next write would land inside it.
  EXPECT_FALSE(Base_Datos.InTransaction());

  testing_support::Quitar_Rechazo(Base_Datos, QStringLiteral("rehusar"), QStringLiteral("Valores_Configuracion"));
  // Once the refusal is lifted the same call creates all the rows, so a failed start can simply be
  // repeated.
  frmMenu::Verificar_Configuracion();
  EXPECT_EQ(Filas().size(), 38);
}

// Settings that are all there (every start but the first) are looked at
// without a transaction: another computer's write under way does not make
// the check wait for it, nor fail.
TEST_F(Configuracion, CompleteSettingsAreCheckedWithoutWaitingForAnotherWriter) {
  // The rows must exist before the other writer begins: creating them needs a write of its own,
  // and only the check of a complete set goes without one.
  frmMenu::Verificar_Configuracion();
  {
    prueba_bases::Otro_Escritor otro;
    EXPECT_EQ(testing_support::ErrorOf([] { frmMenu::Verificar_Configuracion(); }), 0);
  }
  EXPECT_EQ(Filas().size(), 38);
}

TEST_F(Configuracion, LoadReadsTheSettingsAndTheStore) {
  Completar();
  // -1 counts as true for a yes/no setting.
  Guardar_Valor(QStringLiteral("Diruvar Erezido Oficial Si/No"), QStringLiteral("-1"));
  Guardar_Valor(QStringLiteral("Usar Programa Para"), QStringLiteral("3"));
  vb::SaveSetting(QStringLiteral("Internacional"), QStringLiteral("Idioma"), QStringLiteral("2"));
  vb::SaveSetting(QStringLiteral("Internacional"), QStringLiteral("Sistema_Medida"), QStringLiteral("nada"));
  vb::SaveSetting(QStringLiteral("General"), QStringLiteral("Alinear_Accesos"), QStringLiteral("0"));
  // Nothing is saved about the printer, since SetUp emptied General, so the default printer is in
  // use and Nombre_Impresora takes this name.
  Impresora_Predeterminada = QStringLiteral("Oficina");
  frmMenu::Cargar_Configuracion();
  EXPECT_TRUE(Control_Lechero_Oficial);
  EXPECT_EQ(Usar_Programa_Para, 3);
  EXPECT_EQ(Idioma_Actual, 2);
  EXPECT_EQ(Sistema_Medida_Actual, 0);  // a value that is no number gives the default
  EXPECT_FALSE(frmMenu::Alinear_Accesos);
  EXPECT_TRUE(Usar_Impresora_Predeterminada);
  EXPECT_EQ(Nombre_Impresora, QStringLiteral("Oficina"));
  EXPECT_EQ(Hay_Excel, platform::HasSpreadsheetProgram());
  // A valid mode is only read: the stored row still says 3 after the load.
  EXPECT_EQ(Valor_Guardado(QStringLiteral("Usar Programa Para")).toString(), QStringLiteral("3"));
}

TEST_F(Configuracion, AWorkingModeBelowOneIsRaisedToOne) {
  Completar();
  Guardar_Valor(QStringLiteral("Usar Programa Para"), QStringLiteral("0"));
  frmMenu::Cargar_Configuracion();
  EXPECT_EQ(Usar_Programa_Para, 1);
  // The correction is written back as well, so the database and the global agree from then on.
  EXPECT_EQ(Valor_Guardado(QStringLiteral("Usar Programa Para")).toString(), QStringLiteral("1"));
}

TEST_F(Configuracion, AMissingRowIsReportedOnceAndCreated) {
  Completar();
  Base_Datos.Execute(
      QStringLiteral("DELETE FROM Valores_Configuracion WHERE Nombre_Valor = 'Usar Programa Para'"));
  // Left at a value that is neither the default nor stored, so the 1 expected below must come from
  // the load and not from what was there before.
  Usar_Programa_Para = 4;
  ScriptedDialogs dialogos;
  // A single message is expected for the missing row; the load goes on, creates the row with its
  // default and doesn't end the program.
  dialogos.Expect(DialogKind::MessageBox, QStringLiteral("El registro ha sido eliminado por otro usuario"),
                  vb::vbOK);
  frmMenu::Cargar_Configuracion();
  EXPECT_EQ(Usar_Programa_Para, 1);
  EXPECT_EQ(Valor_Guardado(QStringLiteral("Usar Programa Para")).toString(), QStringLiteral("1"));
}

TEST_F(Configuracion, AnotherVersionEndsTheProgram) {
  // Completar is not used here because the version must stay at its default, which differs from
  // the 3.00 required.
  frmMenu::Verificar_Configuracion();  // version "1"
  ScriptedDialogs dialogos;
  dialogos.Expect(DialogKind::MessageBox, QStringLiteral("Usted tiene la versión 1"), vb::vbOK);
  EXPECT_THROW(frmMenu::Cargar_Configuracion(), Programa_Terminado);
  // The required version is shown with two decimals and the separator of the current locale, so
  // the text is put together from QLocale instead of being written out.
  EXPECT_TRUE(dialogos.Texts().front().endsWith(
      QStringLiteral(" de base de datos y el programa es para la versión ") + QStringLiteral("3") +
      QLocale().decimalPoint() + QStringLiteral("00, debe actualizarla.")));
}

TEST_F(Configuracion, TheVapColumnTakesItsCurrentName) {
  if (testing_support::En_Servidor())
    GTEST_SKIP() << "un servidor no quita ni renombra columnas (3251): sus bases nacen con la estructura actual";
  Completar();
  // An earlier database: the column under its old name, with values.
  Base_Datos.DropField(QStringLiteral("Tambos"), QStringLiteral("Listado_VAP_7MesesA"));
  dao::FieldDef anterior;
  anterior.name = QStringLiteral("Listado_VAP_6MesesA");
  anterior.type = dao::DataType::Boolean;
  Base_Datos.AddField(QStringLiteral("Tambos"), anterior);
  // The entity and the producer go in before the tambo that carries their numbers.
  Base_Datos.Execute(QStringLiteral("INSERT INTO Entidades (N_Entidad) VALUES (1)"));
  Base_Datos.Execute(QStringLiteral("INSERT INTO Productores (N_Entidad, N_Productor) VALUES (1, 1)"));
  Base_Datos.Execute(QStringLiteral(
      "INSERT INTO Tambos (N_Entidad, N_Productor, N_Tambo, Listado_VAP_6MesesA) VALUES (1, 1, 1, 1)"));
  frmMenu::Cargar_Configuracion();
  // The definition is read again after the load, which changed the table.
  dao::TableDef tambos = Base_Datos.GetTableDef(QStringLiteral("Tambos"));
  EXPECT_EQ(tambos.Field(QStringLiteral("Listado_VAP_6MesesA")), nullptr);
  // The row was stored with 1 under the old name. True under the new one shows that the values
  // were carried over, because a newly added column would give false.
  EXPECT_EQ(Base_Datos.Scalar(QStringLiteral("SELECT Listado_VAP_7MesesA FROM Tambos")).toBool(), true);

  // A database with neither gets the column, required, false by default.
  Base_Datos.DropField(QStringLiteral("Tambos"), QStringLiteral("Listado_VAP_7MesesA"));
  frmMenu::Cargar_Configuracion();
  tambos = Base_Datos.GetTableDef(QStringLiteral("Tambos"));
  ASSERT_NE(tambos.Field(QStringLiteral("Listado_VAP_7MesesA")), nullptr);
  EXPECT_TRUE(tambos.Field(QStringLiteral("Listado_VAP_7MesesA"))->required);
  // The tambo stored earlier is still there, so a required column can only be added if existing
  // rows get a value: they get false.
  EXPECT_EQ(Base_Datos.Scalar(QStringLiteral("SELECT Listado_VAP_7MesesA FROM Tambos")).toBool(), false);
}

TEST_F(Configuracion, TheConfiguredPrinterOrTheDefault) {
  Completar();
  vb::SaveSetting(QStringLiteral("General"), QStringLiteral("Usar impresora defecto"), QStringLiteral("0"));
  // Without a saved printer name the load falls back to the default printer even though using the
  // default is turned off. On a computer without printers that is the text kSin_Impresoras.
  Impresora_Predeterminada =
      platform::HasPrinters() ? platform::DefaultPrinterName() : QString::fromLatin1(kSin_Impresoras);
  frmMenu::Cargar_Configuracion();
  EXPECT_FALSE(Usar_Impresora_Predeterminada);
  EXPECT_EQ(Nombre_Impresora, Impresora_Predeterminada);
  vb::SaveSetting(QStringLiteral("General"), QStringLiteral("Nombre impresora"), QStringLiteral("Depósito"));
  // The saved name is taken as it stands, whether or not the system has such a printer; the choice
  // among existing ones is made apart, by Elegir_Impresora.
  frmMenu::Cargar_Configuracion();
  EXPECT_EQ(Nombre_Impresora, QStringLiteral("Depósito"));

  // A PDF file stands for a printer: something can always print; with no
  // printer in the system the current one is none (the print dialog asks).
  CL_Rutinas::Seleccionar_Impresora();
  EXPECT_TRUE(Hay_Impresora);
  EXPECT_EQ(Impresora_Actual.isEmpty(), !platform::HasPrinters());

  using CL_Rutinas::Elegir_Impresora;
  const QStringList impresoras{"Laser", "Oficina", "Depósito"};
  // The order of choice is the saved name, then the default, then the first in the list: Depósito,
  // Oficina and Laser in the three cases.
  EXPECT_EQ(Elegir_Impresora(impresoras, "Depósito", "Oficina"), QStringLiteral("Depósito"));
  EXPECT_EQ(Elegir_Impresora(impresoras, "Ya no está", "Oficina"), QStringLiteral("Oficina"));
  EXPECT_EQ(Elegir_Impresora(impresoras, "Ya no está", "Tampoco"), QStringLiteral("Laser"));
  EXPECT_EQ(Elegir_Impresora(impresoras, "depósito", "Tampoco"),
            QStringLiteral("Laser"));  // names match exactly
  // With no printers there is no first one to fall back on, and the result is an empty name.
  EXPECT_EQ(Elegir_Impresora({}, "Laser", "Laser"), QString());
}

TEST_F(Configuracion, RegionalSettingsComeFromTheLocale) {
  QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
  frmMenu::Leer_Configuracion_Regional();
  // The separator is kept as a character code: 44 is the comma used in Argentina, and 46, expected
  // further down, the point used in the United States.
  EXPECT_EQ(Separador_Decimal, 44);
  EXPECT_EQ(Formato_Fecha_Corta, platform::ShortDatePattern());
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  // The settings are read only when this is called: changing the default locale alone leaves the
  // globals as they were.
  frmMenu::Leer_Configuracion_Regional();
  EXPECT_EQ(Separador_Decimal, 46);
  Separador_Decimal = 46;
}

}  // namespace
