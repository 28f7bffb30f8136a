// The country and its farm vocabulary, and the data folder.

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "common/platform/settings_store.h"
#include "common/platform/system_facts.h"
#include "common/util/globales.h"
#include "corvanel/base/carpeta_datos.h"
#include "corvanel/base/mlenguaje.h"
#include "corvanel/startup/entrada.h"
#include "corvanel/startup/sesion.h"
#include "entorno_inicio.h"
#include "tests/corvanel/datafolder/ventana_red_prueba.h"
#include "test_support.h"

namespace {

using prueba_inicio::EntornoInicio;

class VocabularioPais : public EntornoInicio {};

TEST_F(VocabularioPais, WordsAndFlagsFollowTheCountry) {
  struct Caso {
    long pais;
    bool tambo;
  };
  // The cases separate words from flags: 595 and 598 take the Tambo words with both flags off, and
  // only 54 has both. Codes 0 and 1000 fall to the Hato words like 52 and 34.
  for (const Caso& c : {Caso{54, true}, Caso{595, true}, Caso{598, true}, Caso{52, false}, Caso{34, false},
                        Caso{0, false}, Caso{1000, false}}) {
    SCOPED_TRACE(c.pais);
    Codigo_Pais = c.pais;
    // The flags must be written both ways. 54 runs first and turns them on, so the 595 round would
    // fail if they were only ever set and never cleared.
    CL_Rutinas::Configurar_Pais();
    EXPECT_EQ(Palabras(), c.tambo ? Palabras_Tambo() : Palabras_Hato());
    EXPECT_EQ(Usar_RC, c.pais == 54);
    EXPECT_EQ(Usar_HBA, c.pais == 54);
  }
}

TEST_F(VocabularioPais, WordsAloneLeaveTheFlags) {
  Codigo_Pais = 52;
  // Configuring for 52 first brings the flags to a known off state. Loading the words alone under
  // 54 must then change the vocabulary and nothing else.
  CL_Rutinas::Configurar_Pais();
  Codigo_Pais = 54;
  CL_Rutinas::Cargar_Palabras_Tambo();
  EXPECT_EQ(Palabras(), Palabras_Tambo());
  EXPECT_FALSE(Usar_RC);
  EXPECT_FALSE(Usar_HBA);
}

TEST_F(VocabularioPais, CountryFromTheStoreOrElseTheLocale) {
  struct Caso {
    const char* guardado;  // nullptr: nothing stored
    QLocale::Territory locale;
    long esperado;
  };
  const Caso casos[] = {
      {nullptr, QLocale::Argentina, 54}, {nullptr, QLocale::Mexico, 52},   {nullptr, QLocale::Uruguay, 598},
      {"1000", QLocale::Paraguay, 595},  {"598", QLocale::Argentina, 598}, {"34", QLocale::Mexico, 34},
      // A damaged value counts as no choice.
      {"Arg", QLocale::Argentina, 54},   {"", QLocale::Chile, 56},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.guardado ? c.guardado : "(nada)");
    // Cleared in each round, so that a case with nullptr really has nothing stored and does not
    // see the previous country.
    vb::DeleteSetting(QStringLiteral("Internacional"));
    if (c.guardado) vb::SaveSetting(QStringLiteral("Internacional"), QStringLiteral("Pais"), QString::fromLatin1(c.guardado));
    Usar_Locale(QLocale::Spanish, c.locale);
    CL_Rutinas::Determinar_Pais();
    // A stored 598 wins over the Argentine locale. A stored 1000 counts as no choice, so the
    // Paraguayan locale gives 595, just as the text "Arg" gives way to Argentina's 54.
    EXPECT_EQ(Codigo_Pais, c.esperado);
  }
  // The locale's country is never written back.
  vb::DeleteSetting(QStringLiteral("Internacional"));
  Usar_Locale(QLocale::Spanish, QLocale::Argentina);
  CL_Rutinas::Determinar_Pais();
  // The marker default comes back only if the key is missing, so a stored empty value would fail
  // here.
  EXPECT_TRUE(vb::GetSetting(QStringLiteral("Internacional"), QStringLiteral("Pais"), QStringLiteral("<nada>")) ==
              QStringLiteral("<nada>"));
}

class CarpetaDatos : public ::testing::Test {
 protected:
  // Each test starts without the users' data folder, whatever ran before it.
  void SetUp() override {
    QDir(Carpeta_Comun()).removeRecursively();
    // Setting an empty folder clears the remembered one, so the next Carpeta_Datos works it out
    // afresh.
    Funciones::Fijar_Carpeta_Datos({});
  }
  void TearDown() override {
    // The folder and the network mode are global to the process and would carry over into later
    // tests.
    Funciones::Fijar_Carpeta_Datos({});
    Modo_Red = 0;
  }
  static QString Carpeta_Comun() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Corvanelo");
  }
};

TEST_F(CarpetaDatos, PortableInstallKeepsItsDataBesideTheProgram) {
  testing_support::TempFolder programa;
  QDir(Carpeta_Comun()).removeRecursively();  // an earlier start of the program made it
  ASSERT_TRUE(QDir(programa.path()).mkdir(QStringLiteral("Bases")));
  EXPECT_EQ(Funciones::Carpeta_Datos_Local(programa.path()), programa.path());
  // A trailing slash is dropped, so both spellings of the program folder give the same text.
  EXPECT_EQ(Funciones::Carpeta_Datos_Local(programa.path() + u'/'), programa.path());
  // Choosing the portable folder must not create the users' folder as a side effect. This check is
  // the reason for removing that folder just before.
  EXPECT_FALSE(QFileInfo::exists(Carpeta_Comun()));
}

TEST_F(CarpetaDatos, OtherwiseTheUsersDataFolderIsCreated) {
  testing_support::TempFolder programa;
  // A file named Bases is no data folder.
  QFile bases(programa.file(QStringLiteral("Bases")));
  // Opening for writing creates the file, so the name Bases exists but is not a directory.
  ASSERT_TRUE(bases.open(QIODevice::WriteOnly));
  bases.close();
  const QString carpeta = Funciones::Carpeta_Datos_Local(programa.path());
  EXPECT_EQ(carpeta, Carpeta_Comun());
  EXPECT_TRUE(QFileInfo(carpeta).isDir());
  EXPECT_FALSE(carpeta.endsWith(u'/'));
}

TEST_F(CarpetaDatos, ComputedOnceUntilSetOrCleared) {
  const QString primera = Funciones::Carpeta_Datos();
  EXPECT_FALSE(primera.isEmpty());
  EXPECT_FALSE(primera.endsWith(u'/'));
  // The setter hands back its argument unchanged, slash included, while the folder read afterwards
  // has lost the slash.
  EXPECT_EQ(Funciones::Fijar_Carpeta_Datos(QStringLiteral("/srv/datos/")), QStringLiteral("/srv/datos/"));
  EXPECT_EQ(Funciones::Carpeta_Datos(), QStringLiteral("/srv/datos"));
  // A change of the network mode is not noticed until the folder is cleared.
  Modo_Red = 2;
  EXPECT_EQ(Funciones::Carpeta_Datos(), QStringLiteral("/srv/datos"));
  Modo_Red = 0;
  Funciones::Fijar_Carpeta_Datos({});
  // With the mode back at 0 and the folder cleared, working it out again must give the first
  // result.
  EXPECT_EQ(Funciones::Carpeta_Datos(), primera);
}

TEST_F(CarpetaDatos, NetworkUseChecksTheServerAndKeepsTheLocalFolder) {
  Sesion::Conectar_Ganchos();
  Modo_Red = 2;
  // With the whole section gone no server is recorded, which is what leads to the network-error
  // window.
  vb::DeleteSetting(QStringLiteral("Red"));
  // Worked out directly from the program's folder, so the expected value does not pass through the
  // remembered folder under test.
  const QString local = Funciones::Carpeta_Datos_Local(platform::ProgramFolder());
  // No server recorded: the network-error window; the user chooses the local data.
  ventana_red::Respuestas respuestas({{1, QString(), "local"}});
  EXPECT_EQ(Funciones::Carpeta_Datos(), local);
  // The scripted answer was used up, so the window did appear. The folder check alone would also
  // pass if the local folder had been taken without asking.
  EXPECT_EQ(respuestas.Pendientes(), 0);
}

TEST(SistemaInicio, VersionTestsSayNewerThanEveryWindows) {
  EXPECT_TRUE(Funciones::EsWinNT());
  EXPECT_TRUE(Funciones::EsWin2000OMas());
  EXPECT_TRUE(Funciones::EsWinXPOMas());
  EXPECT_TRUE(Funciones::EsWinVistaOMas());
  EXPECT_GE(Funciones::Version_Shell32(), 5.0);
}

}  // namespace
