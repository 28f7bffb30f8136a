#include "corvanel/datafolder/conexion_servidor.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "common/platform/settings_store.h"

namespace Conexion_Servidor {
namespace {

const QString kRed = QStringLiteral("Red");
const QString kCertificados = QStringLiteral("Certificados_Red");

// The key of a server's certificate: its machine (as written, lower case)
// and port.
QString Clave_Certificado(const QString& servidor, int puerto) {
  return servidor.trimmed().toLower() + u':' + QString::number(puerto);
}

// The refusal of a server whose certificate changed.
QString Certificado_Distinto(const QString& servidor) {
  return QStringLiteral("El certificado del servidor de datos de la máquina ") + servidor +
         QStringLiteral(" cambió desde que se configuró la conexión. Si el servidor se reinstaló o cambió su "
                        "certificado, vuelva a ejecutar el asistente de configuración de red; si no, avise al "
                        "administrador: otra máquina podría estar haciéndose pasar por el servidor.");
}

// A value of a connection text between single quotes.
QString Entre_Comillas(const QString& valor) {
  QString escapado = valor;
  escapado.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
  return u'\'' + escapado + u'\'';
}

// A field of a password-file line: ':' and '\' escaped.
QString Campo_Pgpass(const QString& valor) {
  QString escapado = valor;
  return escapado.replace(u'\\', QStringLiteral("\\\\")).replace(u':', QStringLiteral("\\:"));
}

// The connection text without its encryption.
QString Cadena_Sin_Cifrado(const Datos& datos, int segundos) {
  return QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 connect_timeout=%5 application_name=%6")
      .arg(Entre_Comillas(datos.servidor.trimmed()), QString::number(datos.puerto), Entre_Comillas(datos.base),
           Entre_Comillas(datos.usuario), QString::number(qBound(2, segundos, 60)),
           Entre_Comillas(Nombre_Aplicacion()));
}

std::optional<Datos>& Conexion_Activa() {
  static std::optional<Datos> activa;
  return activa;
}

}  // namespace

Resultado De_Error(int numero) {
  switch (numero) {
    case dao::server_error::NoDatabase: return Resultado::Sin_Base;
    case dao::server_error::LoginRefused: return Resultado::Acceso_Rechazado;
    case dao::server_error::CertificateChanged: return Resultado::Certificado_Cambiado;
    default: return Resultado::Sin_Respuesta;
  }
}

std::optional<Datos> Activa() { return Conexion_Activa(); }
void Fijar_Activa(const std::optional<Datos>& datos) { Conexion_Activa() = datos; }

QString La_Maquina(const QString& servidor) {
  const QString nombre = servidor.trimmed();
  if (nombre.isEmpty() || nombre.startsWith(u'/')) return QStringLiteral("este equipo");
  return QStringLiteral("la máquina ") + nombre;
}

QString Explicacion(Resultado resultado, const QString& servidor, Ventana ventana) {
  const QString maquina = QStringLiteral("El servidor de bases de datos de ") + La_Maquina(servidor);
  const QString script = QStringLiteral("tools/servidor-postgresql.sh");
  const QString asistente = QStringLiteral("en Archivo › Configuración › \"Configurar uso en red...\"");
  switch (resultado) {
    case Resultado::Conectada:
      return {};
    case Resultado::Sin_Respuesta: {
      const QString comprobar = QStringLiteral(" no responde.\r\nCompruebe que esa máquina esté encendida y conectada "
                                               "a la red, que tenga instalado el servidor de bases de datos (") +
                                script + QStringLiteral(") y que su cortafuegos permita la conexión; ");
      switch (ventana) {
        case Ventana::Error_De_Red:
          return maquina + comprobar +
                 QStringLiteral("luego pulse Reintentar. Si el servidor es otra máquina, corríjalo con Configurar...");
        case Ventana::Asistente:
          return maquina + comprobar + QStringLiteral("luego vuelva a probar. Si el servidor es otra máquina, "
                                                      "escríbala en el paso del cliente.");
        case Ventana::Copia:
          return maquina + comprobar + QStringLiteral("luego vuelva a intentarlo. Si el servidor es otra máquina, "
                                                      "corríjalo ") + asistente + u'.';
      }
      break;
    }
    case Resultado::Acceso_Rechazado: {
      const QString pedir = QStringLiteral("pida a quien administra el servidor que cree su usuario (") + script +
                            QStringLiteral(" seguido de su nombre de usuario).");
      const QString rechazo = QStringLiteral(" rechazó el usuario o la contraseña.\r\n");
      switch (ventana) {
        case Ventana::Error_De_Red:
          return maquina + rechazo +
                 QStringLiteral("Escriba el usuario y la contraseña correctos con Configurar..., o ") + pedir +
                 QStringLiteral(" Si esa máquina dejó de compartir su base de datos, elija con Configurar... "
                                "\"No usar en red\".");
        case Ventana::Asistente:
          return maquina + rechazo +
                 QStringLiteral("Escriba el usuario y la contraseña correctos y vuelva a probar, o ") + pedir;
        case Ventana::Copia:
          return maquina + rechazo + QStringLiteral("Corrija el usuario y la contraseña ") + asistente +
                 QStringLiteral(", o ") + pedir;
      }
      break;
    }
    case Resultado::Certificado_Cambiado: {
      const QString texto = Certificado_Distinto(servidor);
      switch (ventana) {
        case Ventana::Error_De_Red:
          return texto + QStringLiteral("\r\nEl asistente se abre con Configurar...");
        case Ventana::Asistente:
          return texto;
        case Ventana::Copia:
          return texto + QStringLiteral("\r\nEl asistente está ") + asistente + u'.';
      }
      break;
    }
    case Resultado::Sin_Cifrado: {
      const QString texto = maquina + QStringLiteral(" no cifra las conexiones.\r\nPida a quien administra el "
                                                     "servidor que vuelva a ejecutar en él ") +
                            script + QStringLiteral(", que activa el cifrado; ");
      switch (ventana) {
        case Ventana::Error_De_Red:
          return texto + QStringLiteral("luego pulse Reintentar. Si el servidor es otra máquina, corríjalo con "
                                        "Configurar...");
        case Ventana::Asistente:
          return texto + QStringLiteral("luego vuelva a probar.");
        case Ventana::Copia:
          return texto + QStringLiteral("luego vuelva a intentarlo. Si el servidor es otra máquina, corríjalo ") +
                 asistente + u'.';
      }
      break;
    }
    case Resultado::Sin_Base: {
      const QString falta =
          QStringLiteral(" no tiene la base de datos indicada o no la abre a este usuario desde este equipo.\r\n");
      const QString preparar = QStringLiteral("prepare el servidor en esa máquina (") + script +
                               QStringLiteral(") y pase a él la base de datos con el asistente de configuración de "
                                              "red.");
      switch (ventana) {
        case Ventana::Error_De_Red:
          return maquina + falta + QStringLiteral("Corrija el nombre de la base con Configurar..., o ") + preparar;
        case Ventana::Asistente:
          return maquina + falta + QStringLiteral("Corrija el nombre de la base y vuelva a probar, o ") + preparar;
        case Ventana::Copia:
          return maquina + falta + QStringLiteral("Corrija el nombre de la base ") + asistente +
                 QStringLiteral(", o ") + preparar;
      }
      break;
    }
  }
  return {};
}

dao::ServerAddress Direccion(const Datos& datos) {
  dao::ServerAddress direccion;
  direccion.host = datos.servidor.trimmed();
  direccion.port = datos.puerto;
  direccion.database = datos.base;
  direccion.user = datos.usuario;
  return direccion;
}

QString Texto_Direccion(const Datos& datos) { return dao::ServerAddressText(Direccion(datos)); }

QString Ubicacion(const QString& direccion) {
  dao::ServerAddress servidor;
  if (!dao::ParseServerAddress(direccion, &servidor)) return {};
  return QStringLiteral("Servidor de bases de datos: máquina %1, puerto %2, base de datos %3")
      .arg(servidor.host, QString::number(servidor.port), servidor.database);
}

QString Nombre_Aplicacion() { return dao::ApplicationName(); }

QString Cadena_Conexion(const Datos& datos, int segundos) {
  return Cadena_Sin_Cifrado(datos, segundos) +
         (dao::IsSocketHost(datos.servidor.trimmed()) ? QString() : QStringLiteral(" sslmode=require"));
}

Prueba Probar(const Datos& datos, const QString& contrasena, int segundos, Certificado certificado) {
  Prueba prueba;
  QByteArray cadena = Cadena_Conexion(datos, segundos).toUtf8();
  if (!contrasena.isEmpty()) cadena += " password=" + Entre_Comillas(contrasena).toUtf8();
  const int numero = dao::TryConnection(cadena, qBound(2, segundos, 60), &prueba.detalle, &prueba.certificado);
  prueba.resultado = numero == 0 ? Resultado::Conectada : De_Error(numero);
  if (dao::IsSocketHost(datos.servidor.trimmed())) return prueba;
  if (prueba.resultado == Resultado::Sin_Respuesta && certificado != Certificado::Ignorar) {
    // Whether it answers unencrypted: without any password (none from the
    // password file either: one that cannot exist), so that none goes over
    // an open link. A server that answers does it at once: a short wait.
    const QByteArray abierta =
        (Cadena_Sin_Cifrado(datos, 2) + QStringLiteral(" sslmode=disable passfile='/dev/null/ninguno'")).toUtf8();
    if (dao::TryConnection(abierta, 2, nullptr) != dao::server_error::NotAnswering)
      prueba.resultado = Resultado::Sin_Cifrado;
    return prueba;
  }
  if (prueba.resultado != Resultado::Conectada) return prueba;
  if (certificado == Certificado::Aceptar) {
    Guardar_Certificado(datos.servidor, datos.puerto, prueba.certificado);
  } else if (certificado == Certificado::Comparar) {
    const QString rechazo = Comprobar_Certificado(Direccion(datos), prueba.certificado);
    if (!rechazo.isEmpty()) {
      prueba.resultado = Resultado::Certificado_Cambiado;
      prueba.detalle = rechazo;
    }
  }
  return prueba;
}

QString Certificado_Guardado(const QString& servidor, int puerto) {
  return vb::GetSetting(kCertificados, Clave_Certificado(servidor, puerto), QString()).trimmed();
}

void Guardar_Certificado(const QString& servidor, int puerto, const QString& huella) {
  if (huella.isEmpty()) return;
  vb::SaveSetting(kCertificados, Clave_Certificado(servidor, puerto), huella);
}

QString Comprobar_Certificado(const dao::ServerAddress& servidor, const QString& huella) {
  const QString guardado = Certificado_Guardado(servidor.host, servidor.port);
  if (guardado.isEmpty()) {
    // Settings from before certificates were recorded: the first one seen
    // is taken as the server's.
    Guardar_Certificado(servidor.host, servidor.port, huella);
    return {};
  }
  if (!huella.isEmpty() && guardado.compare(huella, Qt::CaseInsensitive) == 0) return {};
  return Certificado_Distinto(servidor.host);
}

Datos Leer() {
  Datos datos;
  datos.servidor = vb::GetSetting(kRed, QStringLiteral("Servidor"), QString()).trimmed();
  const long puerto = vb::GetSettingLong(kRed, QStringLiteral("Puerto"), kPuertoPredeterminado);
  datos.puerto = puerto >= 1 && puerto <= 65535 ? static_cast<int>(puerto) : kPuertoPredeterminado;
  datos.base = vb::GetSetting(kRed, QStringLiteral("Base"), kBasePredeterminada).trimmed();
  if (datos.base.isEmpty()) datos.base = kBasePredeterminada;
  datos.usuario = vb::GetSetting(kRed, QStringLiteral("Usuario"), QString()).trimmed();
  return datos;
}

void Guardar(const Datos& datos) {
  vb::SaveSetting(kRed, QStringLiteral("Servidor"), datos.servidor.trimmed());
  vb::SaveSetting(kRed, QStringLiteral("Puerto"), QString::number(datos.puerto));
  vb::SaveSetting(kRed, QStringLiteral("Base"), datos.base);
  vb::SaveSetting(kRed, QStringLiteral("Usuario"), datos.usuario);
}

void Borrar() {
  for (const char* clave : {"Servidor", "Puerto", "Base", "Usuario"}) {
    if (!vb::GetSetting(kRed, QString::fromLatin1(clave), QString()).isEmpty())
      vb::DeleteSetting(kRed, QString::fromLatin1(clave));
  }
}

QString Archivo_Contrasenas() {
  const QByteArray propio = qgetenv("PGPASSFILE");
  if (!propio.isEmpty()) return QFile::decodeName(propio);
  return QDir::homePath() + QStringLiteral("/.pgpass");
}

bool Guardar_Contrasena(const Datos& datos, const QString& contrasena) {
  const QString ruta = Archivo_Contrasenas();
  const QString clave = Campo_Pgpass(datos.servidor.trimmed()) + u':' + QString::number(datos.puerto) + u':' +
                        Campo_Pgpass(datos.base) + u':' + Campo_Pgpass(datos.usuario) + u':';
  QStringList lineas;
  QFile anterior(ruta);
  if (anterior.exists()) {
    // An older file open to others is closed first: it keeps passwords.
    if (!QFile::setPermissions(ruta, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) return false;
    if (!anterior.open(QIODevice::ReadOnly)) return false;
    lineas = QString::fromUtf8(anterior.readAll()).split(u'\n');
    anterior.close();
    if (!lineas.isEmpty() && lineas.last().isEmpty()) lineas.removeLast();
  }
  lineas.removeIf([&clave](const QString& linea) { return linea.startsWith(clave); });
  lineas << clave + Campo_Pgpass(contrasena);
  // Made with the owner's permissions alone before a byte is written.
  const mode_t mascara = ::umask(077);
  QSaveFile nuevo(ruta);
  const bool abierto = nuevo.open(QIODevice::WriteOnly);
  ::umask(mascara);
  if (!abierto) return false;
  nuevo.write((lineas.join(u'\n') + u'\n').toUtf8());
  if (!nuevo.commit()) return false;
  return QFile::setPermissions(ruta, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

}  // namespace Conexion_Servidor
