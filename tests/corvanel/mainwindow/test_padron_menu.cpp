// The bull-register update from the main window's menu: the chosen table
// or zip file imported into Base-tr.db, the messages, and a file the import
// cannot take leaving the register file as it was.

#include <gtest/gtest.h>

#include <QDir>
#include <memory>

#include "corvanel/base/bases.h"
#include "corvanel/base/carpeta_datos.h"
#include "corvanel/mainwindow/frmMenu.h"
#include "test_support.h"
#include "tests/corvanel/base/conjuntos_prueba.h"
#include "tests/corvanel/mainwindow/archivos_prueba.h"

namespace {

using archivos_prueba::Escribir_Toros;
using testing_support::ScriptedDialogs;
using Kind = platform::DialogKind;

// Each test puts its starting rows in the bull register with Toro, writes a source table or zip
// into a temporary folder of its own, and runs the menu command through Actualizar, which scripts
// the file dialog and the messages. The outcome is then read back from the register, as rows or as
// the bytes of its file. The window is built after the base fixture is set up and destroyed before
// that fixture is torn down, so it does not outlive the databases it works on.
class PadronMenu : public prueba_conjuntos::Conjuntos {
 protected:
  void SetUp() override {
    Conjuntos::SetUp();
    menu_ = std::make_unique<frmMenu>();
  }
  void TearDown() override {
    menu_.reset();
    Conjuntos::TearDown();
  }
  // Chooses the file in the menu command, answering the messages given.
  void Actualizar(const QString& archivo, const QStringList& mensajes) {
    ScriptedDialogs dialogos;
    dialogos.Expect(Kind::OpenFile, QStringLiteral("Seleccionar archivo comprimido de toros"), vb::vbOK, archivo);
    for (const QString& m : mensajes) dialogos.Expect(Kind::MessageBox, m, vb::vbOK);
    menu_->Actualizar_Padron_Toros_Click();
    // The extra one is the file dialog itself. With an empty list exactly one dialog may appear,
    // which is how a silent import is checked.
    EXPECT_EQ(dialogos.Seen().size(), static_cast<size_t>(mensajes.size() + 1));
  }
  static void Toro(int hba, const QString& rp, const QString& nombre, const QString& nacimiento) {
    Base_Toros.Execute(QStringLiteral("INSERT INTO Toros (HBA_Toro, RP_Toro, Nombre_Toro, Fec_Nac_Toro) VALUES (?, ?, ?, ?)"),
                       {hba, rp, nombre, nacimiento});
  }
  QString Archivo(const QString& nombre) const { return fuentes_.file(nombre); }

  testing_support::TempFolder fuentes_;
  std::unique_ptr<frmMenu> menu_;
};

// Each row is a case: 1234 is new and its RP loses the spaces around it; 500 is already registered
// and its empty date keeps the stored one; AB12 is no number and is dropped; 777 comes twice, so
// the later name and RP win while the first date stays.
const std::vector<archivos_prueba::Fila_Toro> kFilas = {{"1234", "NUEVO", "  R5 ", "20150102"},
                                                        {"500", "RENOMBRADO", "R2", ""},
                                                        {"AB12", "MALO", "X", ""},
                                                        {"777", "PRIMERO", "A", "20000101"},
                                                        {"777", "SEGUNDO", "B", ""}};
// The rows come in numeric order of HBA; as text, 1234 would come before 500.
const QStringList kEsperado = {"500|R2|RENOMBRADO|2010-05-06", "777|B|SEGUNDO|2000-01-01", "1234|R5|NUEVO|2015-01-02"};

TEST_F(PadronMenu, ATableIsImportedWithOneMessageAndTempIsEmptied) {
  Toro(500, QStringLiteral("R1"), QStringLiteral("VIEJO"), QStringLiteral("2010-05-06"));
  Escribir_Toros(Archivo(QStringLiteral("toros.dbf")), kFilas);
  Actualizar(Archivo(QStringLiteral("toros.dbf")), {QStringLiteral("Padrón de toros actualizado")});
  EXPECT_EQ(archivos_prueba::Registro_Toros(), kEsperado);
  EXPECT_TRUE(QDir(Funciones::Carpeta_Datos() + QStringLiteral("/Temp")).entryList(QDir::Files).isEmpty());
}

TEST_F(PadronMenu, AZippedTableIsImportedTheSameWay) {
  Toro(500, QStringLiteral("R1"), QStringLiteral("VIEJO"), QStringLiteral("2010-05-06"));
  const QByteArray dbf = Escribir_Toros(Archivo(QStringLiteral("fuente.dbf")), kFilas);
  // The table inside the zip has another name than the file it was written from, and the result
  // must be the same as for a plain table.
  archivos_prueba::Escribir_Zip(Archivo(QStringLiteral("toros.zip")), {{QStringLiteral("Toro.dbf"), dbf}});
  Actualizar(Archivo(QStringLiteral("toros.zip")), {QStringLiteral("Padrón de toros actualizado")});
  EXPECT_EQ(archivos_prueba::Registro_Toros(), kEsperado);
}

TEST_F(PadronMenu, ATableWithoutNombLeavesTheRegisterFileUnchanged) {
  Toro(500, QStringLiteral("R1"), QStringLiteral("VIEJO"), QStringLiteral("2010-05-06"));
  // The register is closed before its bytes are read and opened again for the import. Comparing
  // bytes is stricter than comparing rows: it also notices a file rewritten with the same data.
  Base_Toros.Close();
  const QByteArray antes = archivos_prueba::Contenido(Funciones::Ruta_Base_Toros());
  CL_Rutinas::Abrir_Bases();
  Escribir_Toros(Archivo(QStringLiteral("toros.dbf")), kFilas,
                 {QStringLiteral("HBAT"), QStringLiteral("RPTR"), QStringLiteral("FNAC")});
  Actualizar(Archivo(QStringLiteral("toros.dbf")), {QStringLiteral("Hay algún problema con el archivo de toros")});
  Base_Toros.Close();
  EXPECT_EQ(archivos_prueba::Contenido(Funciones::Ruta_Base_Toros()), antes);
}

TEST_F(PadronMenu, AnEmptyTableShowsNothing) {
  Escribir_Toros(Archivo(QStringLiteral("toros.dbf")), {});
  Actualizar(Archivo(QStringLiteral("toros.dbf")), {});
  EXPECT_TRUE(archivos_prueba::Registro_Toros().isEmpty());
}

}  // namespace
