// The network use of the data folder: share information, the share of a
// server with its folder permissions, the machines of the network, and the
// client's data folder; every tool answered by the simulated network.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <sys/stat.h>

#include "common/platform/run_program.h"
#include "common/platform/settings_store.h"
#include "common/platform/system_facts.h"
#include "corvanel/datafolder/MRed.h"
#include "corvanel/datafolder/cInfoRecursoLocalDeRed.h"
#include "corvanel/datafolder/cInfoRecursoRemotoDeRed.h"
#include "corvanel/datafolder/cNTFSPermissions.h"
#include "tests/corvanel/base/base_prueba.h"
#include "tests/corvanel/datafolder/red_simulada.h"
#include "tests/corvanel/datafolder/ventana_red_prueba.h"
#include "test_support.h"

namespace {

using platform::DialogKind;
using red_prueba::RedSimulada;
using testing_support::ScriptedDialogs;

unsigned Modo(const QString& ruta) {
  struct stat st = {};
  if (::lstat(QFile::encodeName(ruta).constData(), &st) != 0) return 0xFFFF;
  return st.st_mode & 07777;
}

class Red : public prueba_bases::BaseTrabajo {
 protected:
  void SetUp() override {
    BaseTrabajo::SetUp();
    vb::DeleteSetting(QStringLiteral("Inicio"));
    carpeta_ = Funciones::Carpeta_Datos();
  }
  QString Yo() const { return platform::ComputerName(); }

  RedSimulada red_;
  QString carpeta_;
};

// ---- Share information.

TEST_F(Red, ShareArgumentsAreReadAsTheirForm) {
  red_.recursosDe[QStringLiteral("establo")] = {QStringLiteral("Da_corva")};
  red_.recursosDe[Yo()] = {QStringLiteral("Da_corva")};
  struct Caso {
    const char* argumento;
    long error;
    const char* texto;
    const char* servidor;
    const char* consulta;  // the machine asked; empty: none
  };
  const Caso casos[] = {
      {"//establo", 123, "Need share name not server name.", "", ""},
      {"C:/Datos", 123, "Drive letter specified for share name.", "", ""},
      {"  //establo/Da_corva/Bases/Base-cl.db", 0, "", "//establo", "establo"},
      {"//establo/da_corva", 0, "", "//establo", "establo"},
      {"//establo/Otro", 2310, "NetShareGetInfo: NERR_NetNameNotFound", "//establo", "establo"},
      {"//apagada/Da_corva", 53, "NetShareGetInfo: Unknown 53", "//apagada", "apagada"},
      {"Da_corva", 0, "", "", "self"},
      {"/Da_corva", 0, "", "", "self"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.argumento);
    red_.corridas.clear();
    cInfoRecursoRemotoDeRed info;
    info.GetInfo(QString::fromLatin1(c.argumento));
    EXPECT_EQ(info.nLastError(), c.error);
    EXPECT_EQ(info.strLastError(), QString::fromLatin1(c.texto));
    EXPECT_EQ(info.strServer(), QString::fromLatin1(c.servidor));
    const QString maquina = QString::fromLatin1(c.consulta) == QLatin1String("self") ? Yo() : QString::fromLatin1(c.consulta);
    EXPECT_EQ(red_.corridas, maquina.isEmpty() ? QStringList() : QStringList{QStringLiteral("smbclient -N -g -L //") + maquina});
    if (c.error == 0) {
      EXPECT_EQ(info.strNetName(), QStringLiteral("Da_corva"));
    }
  }
}

TEST_F(Red, LocalShareInformationComesFromTheUserShare) {
  red_.locales[QStringLiteral("Da_corva")] = {carpeta_, QStringLiteral("Datos programa Corvanelo"),
                                             QStringLiteral("Unix Group\\tambo:F")};
  cInfoRecursoLocalDeRed info;
  info.GetInfo(QStringLiteral("//") + Yo().toUpper() + QStringLiteral("/Da_corva"));
  EXPECT_EQ(info.nLastError(), 0);
  EXPECT_EQ(info.strNetName(), QStringLiteral("da_corva"));
  EXPECT_EQ(info.strPath(), carpeta_);
  EXPECT_EQ(info.strRemark(), QStringLiteral("Datos programa Corvanelo"));
  EXPECT_EQ(info.strType(), QStringLiteral("Disk Drive"));
  EXPECT_EQ(info.nMax_uses(), -1);
  EXPECT_EQ(red_.corridas, QStringList{QStringLiteral("net usershare info Da_corva")});

  info.GetInfo(QStringLiteral("Otro"));
  EXPECT_EQ(info.nLastError(), 2310);
  EXPECT_EQ(info.strPath(), QString());
  // Only this computer answers for its user shares.
  red_.corridas.clear();
  info.GetInfo(QStringLiteral("//establo/Da_corva"));
  EXPECT_EQ(info.nLastError(), 53);
  EXPECT_TRUE(red_.corridas.isEmpty());
  // `net` refusing the user: the access denial.
  red_.netPermitido = false;
  info.GetInfo(QStringLiteral("Da_corva"));
  EXPECT_EQ(info.nLastError(), 5);
  EXPECT_EQ(info.strLastError(), QStringLiteral("NetShareGetInfo: ERROR_ACCESS_DENIED"));
}

TEST_F(Red, ToolThatIsMissingOrFailsGivesItsStatus) {
  platform::ProgramRun corrida;
  EXPECT_EQ(Red_Estados::Estado_De(corrida), 50);
  corrida.started = true;
  EXPECT_EQ(Red_Estados::Estado_De(corrida), 53);
  corrida.finished = true;
  corrida.exitCode = 255;
  EXPECT_EQ(Red_Estados::Estado_De(corrida), 255);
  corrida.exitCode = 0;
  EXPECT_EQ(Red_Estados::Estado_De(corrida), 0);
}

// ---- Machines.

TEST_F(Red, MachinesAreListedOnceWithoutThisOne) {
  EXPECT_EQ(MRed::Listar_Equipos_Red(), QStringList{QString()});
  EXPECT_FALSE(MRed::Hay_Equipos_En_Red());
  EXPECT_TRUE(MRed::Existe_Equipo_En_Red(QString()));

  red_.anunciadas = {Yo() + QStringLiteral(".local"), QStringLiteral("establo.local"), QStringLiteral("tambo\\0322.local")};
  EXPECT_EQ(MRed::Listar_Equipos_Red(),
            (QStringList{QString(), QStringLiteral("establo.local"), QStringLiteral("tambo 2.local")}));
  EXPECT_TRUE(MRed::Hay_Equipos_En_Red());
  EXPECT_TRUE(MRed::Existe_Equipo_En_Red(QStringLiteral("ESTABLO.local")));
  EXPECT_FALSE(MRed::Existe_Equipo_En_Red(QStringLiteral("galpon.local")));
  EXPECT_EQ(red_.De(QStringLiteral("avahi-browse")).value(0), QStringLiteral("avahi-browse -t -r -p _smb._tcp"));
}

TEST_F(Red, ServerOfAPathIsItsMachine) {
  const std::pair<const char*, const char*> casos[] = {
      {"//establo/Da_corva/", "establo"}, {"//establo.local/Da_corva", "establo.local"},
      {"//establo", ""},                  {"/mnt/tambo/", ""},
      {"\\\\establo\\Da_corva\\", ""},
  };
  for (const auto& [path, maquina] : casos)
    EXPECT_EQ(MRed::Servidor_De_Path(QString::fromLatin1(path)), QString::fromLatin1(maquina)) << path;
}

TEST_F(Red, SearchReturnsTheFirstMachineSharingTheData) {
  red_.anunciadas = {QStringLiteral("galpon.local"), QStringLiteral("establo.local"), QStringLiteral("tambo.local")};
  red_.recursosDe[QStringLiteral("galpon.local")] = {QStringLiteral("Fotos")};
  red_.recursosDe[QStringLiteral("establo.local")] = {QStringLiteral("Da_corva")};
  red_.recursosDe[QStringLiteral("tambo.local")] = {QStringLiteral("Da_corva")};
  EXPECT_EQ(MRed::Buscar_Servidor(), QStringLiteral("//establo.local/Da_corva/"));
  red_.recursosDe.clear();
  EXPECT_EQ(MRed::Buscar_Servidor(), QString());
}

// ---- The server's share.

TEST_F(Red, ShareGivesTheUsersGroupAloneAndClosesTheTreeToOthers) {
  const QString grupo = platform::UserGroupName();
  ASSERT_FALSE(grupo.isEmpty());
  ASSERT_EQ(MRed::Agregar_Recurso_Red(MRed::kRecursoDatos, carpeta_ + u'/', QStringLiteral("Datos programa Corvanelo"),
                                      QString(), 0, 127, 0, 10),
            0);
  const QStringList pedidos = red_.De(QStringLiteral("net"));
  ASSERT_EQ(pedidos.size(), 1);
  const RedSimulada::Recurso hecho = red_.locales.value(MRed::kRecursoDatos);
  EXPECT_EQ(hecho.path, MRed::Path_Corto(carpeta_));
  EXPECT_EQ(hecho.comentario, QStringLiteral("Datos programa Corvanelo"));
  EXPECT_EQ(hecho.acceso, QStringLiteral("Unix Group\\") + grupo + QStringLiteral(":F"));
  EXPECT_FALSE(pedidos[0].contains(QLatin1String("Everyone"), Qt::CaseInsensitive));
  EXPECT_TRUE(pedidos[0].endsWith(QLatin1String(" guest_ok=n")));

  const QString bases = carpeta_ + QStringLiteral("/Bases");
  const QString base = bases + QStringLiteral("/Base-cl.db");
  EXPECT_EQ(Modo(carpeta_), 02770u);
  EXPECT_EQ(Modo(bases), 02770u);
  EXPECT_EQ(Modo(base), 0660u);

  // Withdrawn with the access: the tree is its owner's alone again.
  EXPECT_EQ(MRed::Eliminar_Recurso_Red(MRed::kRecursoDatos, 0, true), 0);
  EXPECT_TRUE(red_.locales.isEmpty());
  EXPECT_EQ(Modo(carpeta_), 0700u);
  EXPECT_EQ(Modo(bases), 0700u);
  EXPECT_EQ(Modo(base), 0600u);
  // Nothing left to delete: net's failure comes back.
  EXPECT_EQ(MRed::Eliminar_Recurso_Red(MRed::kRecursoDatos, 0, true), 255);
}

TEST_F(Red, FileSystemIgnoringModesLeavesNoShare) {
  const auto anterior = platform::SetChangeFileModeHandler([](const QString&, unsigned) { return 0; });
  const unsigned antes = Modo(carpeta_);
  const long r = MRed::Agregar_Recurso_Red(MRed::kRecursoDatos, carpeta_, QStringLiteral("Datos programa Corvanelo"),
                                           QString(), 0, 127, 0, 10);
  platform::SetChangeFileModeHandler(anterior);
  EXPECT_EQ(r, MRed::kErrorPermisos);
  EXPECT_TRUE(red_.locales.isEmpty());
  EXPECT_EQ(red_.De(QStringLiteral("net")).last(), QStringLiteral("net usershare delete Da_corva"));
  EXPECT_EQ(Modo(carpeta_), antes);
}

TEST_F(Red, MissingFolderIsNotShared) {
  EXPECT_EQ(MRed::Agregar_Recurso_Red(MRed::kRecursoDatos, carpeta_ + QStringLiteral("/no_existe"), QString(),
                                      QString(), 0, 127, 0, 10),
            3);
  EXPECT_TRUE(red_.corridas.isEmpty());
}

TEST_F(Red, FolderPermissionsReportTheirCases) {
  cNTFSPermissions permisos;
  EXPECT_EQ(permisos.SetFolderPermissions(carpeta_ + QStringLiteral("/no_existe"), false,
                                          platform::UserGroupName()),
            4);
  // The world is no group of this computer.
  const unsigned antes = Modo(carpeta_);
  EXPECT_EQ(permisos.SetFolderPermissions(carpeta_, false, QStringLiteral("Everyone")), -1);
  EXPECT_EQ(Modo(carpeta_), antes);
  // A symbolic link in the tree is left alone, and so is what it points to.
  testing_support::TempFolder fuera;
  const QString ajeno = fuera.file(QStringLiteral("ajeno.txt"));
  QFile archivo(ajeno);
  ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
  archivo.close();
  ASSERT_EQ(::chmod(QFile::encodeName(ajeno).constData(), 0644), 0);
  ASSERT_TRUE(QFile::link(ajeno, carpeta_ + QStringLiteral("/enlace")));
  EXPECT_EQ(permisos.SetFolderPermissions(carpeta_, false, platform::UserGroupName()), 0);
  EXPECT_EQ(Modo(ajeno), 0644u);
}

TEST_F(Red, ShortPathIsTheCanonicalFolder) {
  ASSERT_TRUE(QFile::link(carpeta_, carpeta_ + QStringLiteral("-enlace")));
  EXPECT_EQ(MRed::Path_Corto(carpeta_ + QStringLiteral("-enlace/")), MRed::Path_Corto(carpeta_));
  EXPECT_FALSE(MRed::Path_Corto(carpeta_).endsWith(u'/'));
  EXPECT_EQ(MRed::Path_Corto(carpeta_ + QStringLiteral("/no_existe")), QString());
  QFile::remove(carpeta_ + QStringLiteral("-enlace"));
  EXPECT_TRUE(MRed::Es_Windows_NT());
}

// ---- The client's data folder.

class RedCliente : public Red {
 protected:
  void SetUp() override {
    Red::SetUp();
    servidor_ = carpeta_ + QStringLiteral("/montaje");
    ASSERT_TRUE(QDir().mkpath(servidor_));
  }
  void Recordar(const QString& path) { vb::SaveSetting(QStringLiteral("Inicio"), QStringLiteral("PathRed"), path); }
  QString Recordado() const { return vb::GetSetting(QStringLiteral("Inicio"), QStringLiteral("PathRed")); }
  void Servidor(const QString& maquina) {
    red_.recursosDe[maquina] = {QStringLiteral("Da_corva")};
    red_.montajes[QStringLiteral("smb://") + maquina + QStringLiteral("/Da_corva/")] = servidor_;
  }

  QString servidor_;
};

TEST_F(RedCliente, ReachableShareIsMountedWithoutAWindow) {
  Recordar(QStringLiteral("//establo.local/Da_corva/"));
  Servidor(QStringLiteral("establo.local"));
  EXPECT_EQ(MRed::Obtener_Path_Red(), servidor_ + u'/');
  EXPECT_EQ(red_.De(QStringLiteral("gio")),
            (QStringList{QStringLiteral("gio mount smb://establo.local/Da_corva/"),
                         QStringLiteral("gio info smb://establo.local/Da_corva/")}));
}

TEST_F(RedCliente, MachineSwitchedOffIsNamedAndASearchReplacesIt) {
  Recordar(QStringLiteral("//establo.local/Da_corva/"));
  red_.anunciadas = {QStringLiteral("tambo.local")};
  Servidor(QStringLiteral("tambo.local"));
  ventana_red::Respuestas respuestas({{4, QStringLiteral("establo.local"), "cmdBuscarEnTodaLaRed"}});
  ScriptedDialogs d;
  d.Expect(DialogKind::MessageBox, QStringLiteral("Se encontró la base de datos de Corvanelo en la máquina tambo.local"),
           vb::vbOK);
  EXPECT_EQ(MRed::Obtener_Path_Red(), servidor_ + u'/');
  EXPECT_EQ(respuestas.Pendientes(), 0);
  EXPECT_EQ(respuestas.Mensajes().value(0), QStringLiteral("No se encontró la máquina establo.local conectada en red."));
  EXPECT_EQ(Recordado(), QStringLiteral("//tambo.local/Da_corva/"));
}

TEST_F(RedCliente, FailedSearchWarnsAndLocalDataLeavesThePathAlone) {
  Recordar(QStringLiteral("//establo.local/Da_corva/"));
  red_.anunciadas = {QStringLiteral("establo.local")};
  // The machine is there but its share is not: message 3.
  red_.recursosDe[QStringLiteral("establo.local")] = {QStringLiteral("Fotos")};
  ventana_red::Respuestas respuestas(
      {{3, QStringLiteral("establo.local"), "cmdBuscarEnTodaLaRed"}, {3, QStringLiteral("establo.local"), "local"}});
  ScriptedDialogs d;
  d.Expect(DialogKind::MessageBox,
           QStringLiteral("No se encontró ninguna máquina en la red configurada como servidor para Corvanelo"), vb::vbOK);
  EXPECT_EQ(MRed::Obtener_Path_Red(), QStringLiteral("no"));
  EXPECT_EQ(respuestas.Pendientes(), 0);
  EXPECT_EQ(Recordado(), QStringLiteral("//establo.local/Da_corva/"));
}

TEST_F(RedCliente, UnreadableFolderRepeatsMessageFiveUntilExit) {
  Recordar(QStringLiteral("//establo.local/Da_corva/"));
  red_.recursosDe[QStringLiteral("establo.local")] = {QStringLiteral("Da_corva")};
  // Listed but not mountable.
  ventana_red::Respuestas respuestas(
      {{5, QStringLiteral("establo.local"), "cmdReintentar"}, {5, QStringLiteral("establo.local"), "cerrar"}});
  EXPECT_THROW(MRed::Obtener_Path_Red(), prueba_bases::Programa_Terminado);
  EXPECT_EQ(respuestas.Pendientes(), 0);
  EXPECT_EQ(red_.De(QStringLiteral("gio")).size(), 4);
}

TEST_F(RedCliente, FirstStartFindsTheServerAndMountsIt) {
  red_.anunciadas = {QStringLiteral("establo.local")};
  Servidor(QStringLiteral("establo.local"));
  ScriptedDialogs d;
  d.Expect(DialogKind::MessageBox,
           QStringLiteral("El programa se ha configurado como cliente de red, se usará la base de datos de la máquina "
                          "establo.local"),
           vb::vbOK);
  EXPECT_EQ(MRed::Obtener_Path_Red(), servidor_ + u'/');
  EXPECT_EQ(Recordado(), QStringLiteral("//establo.local/Da_corva/"));
}

TEST_F(RedCliente, NoMachineGivesMessageOneAndExitEnds) {
  ventana_red::Respuestas respuestas({{1, QString(), "cmdReintentar"}, {1, QString(), "cmdSalir"}});
  EXPECT_THROW(MRed::Obtener_Path_Red(), prueba_bases::Programa_Terminado);
  EXPECT_EQ(respuestas.Pendientes(), 0);
  EXPECT_EQ(Recordado(), QString());
}

TEST_F(RedCliente, FolderTheUserMountedIsTakenAsItIs) {
  Recordar(servidor_ + u'/');
  EXPECT_EQ(MRed::Obtener_Path_Red(), servidor_ + u'/');
  EXPECT_TRUE(red_.corridas.isEmpty());
}

}  // namespace
