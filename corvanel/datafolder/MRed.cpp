#include "corvanel/datafolder/MRed.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>

#include "common/platform/dialogs.h"
#include "common/platform/run_program.h"
#include "common/platform/settings_store.h"
#include "common/platform/system_facts.h"
#include "corvanel/base/informar_error.h"
#include "corvanel/datafolder/cInfoRecursoLocalDeRed.h"
#include "corvanel/datafolder/cInfoRecursoRemotoDeRed.h"
#include "corvanel/datafolder/cNTFSPermissions.h"
#include "corvanel/datafolder/frmErrorDeRed.h"

namespace MRed {
namespace {

const QString kInicio = QStringLiteral("Inicio");
const QString kPathRed = QStringLiteral("PathRed");
constexpr long kCarpetaNoEncontrada = 3;

Comprobacion_Administrador& Comprobacion() {
  static Comprobacion_Administrador comprobacion;
  return comprobacion;
}

QString Titulo() { return QString::fromLatin1(vb::kProgramTitle); }

// The first label of a machine name ("establo" of "establo.local").
QString Primera_Etiqueta(const QString& maquina) { return maquina.section(u'.', 0, 0); }

// Texts of avahi-browse's parsable output carry "\DDD" (decimal) for
// characters of their own.
QString Sin_Escapes(const QString& texto) {
  static const QRegularExpression escape(QStringLiteral(R"(\\(\d{3}))"));
  QString resultado;
  qsizetype desde = 0;
  auto coincidencias = escape.globalMatch(texto);
  while (coincidencias.hasNext()) {
    const QRegularExpressionMatch m = coincidencias.next();
    resultado += texto.mid(desde, m.capturedStart() - desde);
    resultado += QChar(m.captured(1).toInt());
    desde = m.capturedEnd();
  }
  return resultado + texto.mid(desde);
}

long Ejecutar_Net(const QStringList& argumentos) {
  return Red_Estados::Estado_De(platform::RunProgram(QStringLiteral("net"), QStringList{QStringLiteral("usershare")} + argumentos));
}

// Whether the folder the client works in can be read.
bool Carpeta_Legible(const QString& carpeta) {
  const QFileInfo info(carpeta);
  return !carpeta.isEmpty() && info.isDir() && info.isReadable() && info.isExecutable();
}

QString Con_Barra_Final(const QString& ruta) { return ruta.endsWith(u'/') ? ruta : ruta + u'/'; }

// Folder test: the folder the client will use for `path`, once it can be
// read. A share path is mounted first; any other path is the folder. While
// it cannot be read, message 5; exit ends the program.
QString Carpeta_Accesible(const QString& path) {
  for (;;) {
    const QString carpeta = path.startsWith(QLatin1String("//")) ? Carpeta_Montada(path) : path;
    if (Carpeta_Legible(carpeta)) return Con_Barra_Final(carpeta);
    if (Mostrar_Error_Red(5, Servidor_De_Path(path)) == 1) Funciones::Terminar_Programa();
  }
}

}  // namespace

// ---- Sharing.

long Agregar_Recurso_Red(const QString& nombreRecurso, const QString& carpeta, const QString& comentario,
                         const QString& contrasena, long servidor, long permisos, long tipo, long maximoUsuarios) {
  const QString real = Path_Corto(carpeta);
  if (real.isEmpty() || !QFileInfo(real).isDir()) return kCarpetaNoEncontrada;
  const QString acceso = QStringLiteral("Unix Group\\") + platform::UserGroupName() + QStringLiteral(":F");
  if (const long estado = Ejecutar_Net({QStringLiteral("add"), nombreRecurso, real, comentario, acceso,
                                        QStringLiteral("guest_ok=n")}))
    return estado;
  if (Permitir_Acceso_Todos(real)) return 0;
  Eliminar_Recurso_Red(nombreRecurso, 0, false);
  return kErrorPermisos;
}

long Eliminar_Recurso_Red(const QString& nombreRecurso, long servidor, bool quitarAcceso) {
  if (quitarAcceso && Existe_Recurso_Local(kRecursoDatos)) {
    cInfoRecursoLocalDeRed info;
    info.GetInfo(QStringLiteral("//") + Nombre_Equipo() + u'/' + kRecursoDatos);
    if (info.nLastError() == 0) Quitar_Acceso_Todos(info.strPath());
  }
  return Ejecutar_Net({QStringLiteral("delete"), nombreRecurso});
}

bool Es_Windows_NT() { return true; }

bool Es_Administrador() {
  if (Comprobacion()) return Comprobacion()();
  return platform::ProgramExists(QStringLiteral("net")) &&
         (platform::IsSuperUser() || platform::UserInGroup(QStringLiteral("sambashare")));
}

Comprobacion_Administrador Fijar_Comprobacion_Administrador(Comprobacion_Administrador comprobacion) {
  Comprobacion_Administrador anterior = std::move(Comprobacion());
  Comprobacion() = std::move(comprobacion);
  return anterior;
}

QString Path_Corto(const QString& ruta) {
  QString real = QFileInfo(ruta).canonicalFilePath();
  if (real.size() > 1 && real.endsWith(u'/')) real.chop(1);
  return real;
}

bool Permitir_Acceso_Todos(const QString& carpeta) {
  return cNTFSPermissions().SetFolderPermissions(carpeta, false, platform::UserGroupName()) == 0;
}

bool Quitar_Acceso_Todos(const QString& carpeta) {
  return cNTFSPermissions().SetFolderPermissions(carpeta, true, platform::UserGroupName()) == 0;
}

void Mostrar_Propiedades_Carpeta(const QString& carpeta, QWidget* propietario) { platform::OpenDocument(carpeta); }

// ---- Shares and machines.

QString Nombre_Equipo() { return platform::ComputerName(); }

bool Es_Este_Equipo(const QString& maquina) {
  return maquina.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
         Primera_Etiqueta(maquina).compare(Primera_Etiqueta(Nombre_Equipo()), Qt::CaseInsensitive) == 0;
}

bool Existe_Recurso_Local(const QString& nombreRecurso) {
  cInfoRecursoLocalDeRed info;
  info.GetInfo(QStringLiteral("//") + Nombre_Equipo() + u'/' + nombreRecurso);
  return info.nLastError() == 0;
}

bool Existe_Recurso_Remoto(const QString& path) {
  cInfoRecursoRemotoDeRed info;
  info.GetInfo(path);
  return info.nLastError() == 0;
}

QStringList Listar_Equipos_Red() {
  QStringList equipos{QString()};
  const platform::ProgramRun corrida = platform::RunProgram(
      QStringLiteral("avahi-browse"),
      {QStringLiteral("-t"), QStringLiteral("-r"), QStringLiteral("-p"), QStringLiteral("_smb._tcp")});
  if (!corrida.started || !corrida.finished) return equipos;
  // A resolved entry: "=;interface;protocol;name;type;domain;host;address;port;txt".
  for (const QString& linea : corrida.output.split(u'\n')) {
    const QStringList campos = linea.split(u';');
    if (campos.size() < 7 || campos[0] != QLatin1String("=")) continue;
    const QString maquina = Sin_Escapes(campos[6]);
    if (maquina.isEmpty() || Es_Este_Equipo(maquina) || equipos.contains(maquina, Qt::CaseInsensitive)) continue;
    equipos << maquina;
  }
  return equipos;
}

QString Servidor_De_Path(const QString& path) {
  if (!path.startsWith(QLatin1String("//"))) return {};
  const qsizetype barra = path.indexOf(u'/', 2);
  return barra < 0 ? QString() : path.mid(2, barra - 2);
}

QString Buscar_Servidor() {
  const QStringList equipos = Listar_Equipos_Red();
  for (qsizetype i = 1; i < equipos.size(); ++i) {
    if (Existe_Recurso_Remoto(QStringLiteral("//") + equipos[i] + u'/' + kRecursoDatos))
      return QStringLiteral("//") + equipos[i] + u'/' + kRecursoDatos + u'/';
  }
  return {};
}

bool Hay_Equipos_En_Red() { return Listar_Equipos_Red().size() > 1; }

bool Existe_Equipo_En_Red(const QString& maquina) {
  return Listar_Equipos_Red().contains(maquina, Qt::CaseInsensitive);
}

QString Carpeta_Montada(const QString& path) {
  const QString direccion = QStringLiteral("smb:") + Con_Barra_Final(path);
  // A share already mounted makes the mount fail; the information tells.
  platform::RunProgram(QStringLiteral("gio"), {QStringLiteral("mount"), direccion});
  const platform::ProgramRun info = platform::RunProgram(QStringLiteral("gio"), {QStringLiteral("info"), direccion});
  if (!info.Succeeded()) return {};
  const QLatin1String clave("local path: ");
  for (const QString& linea : info.output.split(u'\n')) {
    if (linea.startsWith(clave)) return linea.mid(clave.size());
  }
  return {};
}

// ---- The client's data folder.

QString Obtener_Path_Red() {
  QString path = vb::GetSetting(kInicio, kPathRed, QString());
  if (!path.isEmpty()) {
    // A folder the user mounted is the data folder as it is.
    if (path.startsWith(u'/') && !path.startsWith(QLatin1String("//"))) return Carpeta_Accesible(path);
    while (!Existe_Recurso_Remoto(path)) {
      const QString maquina = Servidor_De_Path(path);
      const long boton = Mostrar_Error_Red(Existe_Equipo_En_Red(maquina) ? 3 : 4, maquina);
      if (boton == 1) Funciones::Terminar_Programa();
      if (boton == 3) return QStringLiteral("no");
      if (boton == 4) {
        const QString hallado = Buscar_Servidor();
        if (!hallado.isEmpty()) {
          path = hallado;
          vb::MsgBox(QStringLiteral("Se encontró la base de datos de ") + Titulo() + QStringLiteral(" en la máquina ") +
                         Servidor_De_Path(path),
                     vb::vbInformation, Titulo());
          vb::SaveSetting(kInicio, kPathRed, path);
        } else {
          vb::MsgBox(QStringLiteral("No se encontró ninguna máquina en la red configurada como servidor para ") +
                         Titulo(),
                     vb::vbExclamation, Titulo());
        }
      }
    }
    return Carpeta_Accesible(path);
  }
  for (;;) {
    path = Buscar_Servidor();
    if (!path.isEmpty()) break;
    const long boton = Mostrar_Error_Red(Hay_Equipos_En_Red() ? 2 : 1, QString());
    if (boton == 1) Funciones::Terminar_Programa();
    if (boton == 3) return QStringLiteral("no");
  }
  vb::MsgBox(QStringLiteral("El programa se ha configurado como cliente de red, se usará la base de datos de la "
                            "máquina ") +
                 Servidor_De_Path(path),
             vb::vbInformation, Titulo());
  vb::SaveSetting(kInicio, kPathRed, path);
  // The share found must be mounted and readable before it is used.
  return Carpeta_Accesible(path);
}

long Mostrar_Error_Red(long cualMensaje, const QString& servidor) {
  QPointer<frmErrorDeRed> ventana = new frmErrorDeRed;
  ventana->uCualMensaje = cualMensaje;
  ventana->uServer = servidor;
  ventana->Form_Load();
  ventana->show();
  QEventLoop espera;
  QObject::connect(ventana, &frmErrorDeRed::Cerrada, &espera, &QEventLoop::quit);
  if (ventana->isVisible()) espera.exec();
  const long boton = ventana ? ventana->uBotonPresionado : 1;
  delete ventana;
  return boton;
}

}  // namespace MRed
