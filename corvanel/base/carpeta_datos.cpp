#include "corvanel/base/carpeta_datos.h"

#include <QDir>
#include <QFileInfo>
#include <optional>

#include "common/platform/settings_store.h"
#include "common/platform/system_facts.h"
#include "corvanel/base/bases.h"

namespace Funciones {
namespace {

// The kept data folder; none until it is computed. A folder may be the empty
// text (a program at the file system's root), so "none" is told apart.
std::optional<QString>& Carpeta_Guardada() {
  static std::optional<QString> carpeta;
  return carpeta;
}

QString Sin_Barra_Final(QString ruta) {
  if (ruta.endsWith(u'/')) ruta.chop(1);
  return ruta;
}

}  // namespace

bool EsWinNT() { return platform::IsWinNT(); }
bool EsWin2000OMas() { return platform::IsWin2000OrLater(); }
bool EsWinXPOMas() { return platform::IsWinXPOrLater(); }
bool EsWinVistaOMas() { return platform::IsWinVistaOrLater(); }
double Version_Shell32() { return platform::ShellVersion(); }

QString Carpeta_Especial(long csidl) { return platform::SpecialFolder(static_cast<int>(csidl)); }

QString Carpeta_Datos_Comunes() {
  if (!EsWinNT() || Version_Shell32() < 5) return {};
  return Carpeta_Especial(platform::csidl::CommonAppData | platform::csidl::FlagCreate);
}

bool Boton_Principal_Presionado() { return platform::PrimaryMouseButtonDown(); }

QString Carpeta_Datos_Local(const QString& carpetaPrograma) {
  if (QFileInfo(QDir(carpetaPrograma).filePath(QStringLiteral("Bases"))).isDir()) {
    return Sin_Barra_Final(carpetaPrograma);
  }
  if (EsWinXPOMas()) {
    QString comunes = Carpeta_Datos_Comunes();
    if (!comunes.isEmpty()) {
      if (!comunes.endsWith(u'/')) comunes += u'/';
      const QString carpeta = comunes + QString::fromLatin1(vb::kProgramTitle);
      // A folder that cannot be created shows up when the databases are opened.
      if (!QFileInfo(carpeta).isDir()) QDir().mkpath(carpeta);
      return Sin_Barra_Final(carpeta);
    }
  }
  return Sin_Barra_Final(carpetaPrograma);
}

QString Carpeta_Datos() {
  std::optional<QString>& guardada = Carpeta_Guardada();
  if (!guardada) {
    // While the network check runs (its error window, the set-up wizard
    // opened from it) a call answers this computer's own folder, which is
    // the data folder in network use as well, without checking again.
    static bool comprobando = false;
    if (comprobando) return Carpeta_Datos_Local(platform::ProgramFolder());
    if (Modo_Red != 0 && Gancho_Obtener_Path_Red) {
      comprobando = true;
      QString red;
      try {
        red = Gancho_Obtener_Path_Red();
      } catch (...) {
        comprobando = false;
        throw;
      }
      comprobando = false;
      if (red != QStringLiteral("no")) guardada = Sin_Barra_Final(red);
    }
    if (!guardada) guardada = Carpeta_Datos_Local(platform::ProgramFolder());
  }
  return *guardada;
}

QString Fijar_Carpeta_Datos(const QString& ruta) {
  if (ruta.isEmpty()) {
    Carpeta_Guardada().reset();
    // The network check that computes it again decides the server as well.
    Fijar_Base_Servidor(QString());
  } else {
    Carpeta_Guardada() = Sin_Barra_Final(ruta);
  }
  return ruta;
}

}  // namespace Funciones
