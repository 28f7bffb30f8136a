/*
 * Stores, tests and explains the connection to a PostgreSQL server. Leer and Guardar move Datos
 * from and to the settings, while the password goes separately into the client library's password
 * file. Direccion turns Datos into the database layer's address, on which the trial, the
 * certificate lookup and the address text rest. Probar makes one attempt and refines the layer's
 * error into a Resultado, which Explicacion words for the window showing it. After a certificate
 * result, Aceptar_Certificado asks the user, and a second Probar given the accepted fingerprint
 * records it once connected.
 */
#include "corvanel/datafolder/conexion_servidor.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "common/platform/dialogs.h"
#include "common/platform/settings_store.h"

namespace Conexion_Servidor {
namespace {

// Settings section shared by the readers and writers below; a different name would leave the
// connections already stored unread.
const QString kRed = QStringLiteral("Red");
// A field of a password-file line: ':' and '\' escaped.
QString Campo_Pgpass(const QString& valor) {
  // Works on a copy, since replace() changes the string in place.
  QString escapado = valor;
  // The backslash goes first: in the other order, the ones added before colons would be doubled
  // too. "a:b\c" becomes "a:b\\c" and then "a\:b\\c".
  return escapado.replace(u'\\', QStringLiteral("\\\\")).replace(u':', QStringLiteral("\\:"));
}

// Holds the session's connection in a local static, built empty on the first call. The reference
// lets Fijar_Activa write the same object that Activa copies.
std::optional<Datos>& Conexion_Activa() {
  static std::optional<Datos> activa;
  return activa;
}

}  // namespace

QString Certificado_Distinto(const QString& servidor) { return dao::CertificateChangedText(servidor); }

QString Huella_En_Lineas(const QString& huella) {
  // 8 bytes a line: "AB:" three characters each.
  constexpr int kPorLinea = 8 * 3;
  // A SHA-256 fingerprint of 32 bytes has 95 characters (32 * 3 - 1), so it gives four lines:
  // three cut at 24 characters and a last one of 23. An empty fingerprint gives an empty text.
  QStringList lineas;
  for (qsizetype i = 0; i < huella.size(); i += kPorLinea) {
    QString linea = huella.mid(i, kPorLinea);
    // A full line ends in the colon that joined it to the next byte; the last line has none to
    // drop.
    if (linea.endsWith(u':')) linea.chop(1);
    lineas << linea;
  }
  return lineas.join(QStringLiteral("\r\n"));
}

// Certificado_Nuevo, Sin_Cifrado and No_Compartida do not come from here: Probar derives them
// afterwards from other fields of the attempt and from what is stored.
Resultado De_Error(int numero) {
  switch (numero) {
    case dao::server_error::NoDatabase: return Resultado::Sin_Base;
    case dao::server_error::LoginRefused: return Resultado::Acceso_Rechazado;
    case dao::server_error::CertificateChanged: return Resultado::Certificado_Cambiado;
    case dao::server_error::PasswordAskedInClear: return Resultado::Contrasena_Sin_Cifrar;
    case dao::server_error::LoginNotBound: return Resultado::Sin_Vinculo;
    default: return Resultado::Sin_Respuesta;
  }
}

// Returns a copy, so changing it leaves the session's connection alone until Fijar_Activa is
// called.
std::optional<Datos> Activa() { return Conexion_Activa(); }
void Fijar_Activa(const std::optional<Datos>& datos) { Conexion_Activa() = datos; }

QString La_Maquina(const QString& servidor) {
  const QString nombre = servidor.trimmed();
  // A leading slash marks a socket folder, not a machine: "/var/run/postgresql" and an empty name
  // both give "este equipo", while " srv1 " gives "la máquina srv1".
  if (nombre.isEmpty() || nombre.startsWith(u'/')) return QStringLiteral("este equipo");
  return QStringLiteral("la máquina ") + nombre;
}

// Chooses first by result and then by window, because each window offers other buttons. The
// switches have no default, so a compiler that checks enum coverage can point out a new enumerator
// that lacks its text.
QString Explicacion(Resultado resultado, const QString& servidor, Ventana ventana, const QString& base) {
  const QString maquina = QStringLiteral("El servidor de bases de datos de ") + La_Maquina(servidor);
  const QString script = QStringLiteral("tools/servidor-postgresql.sh");
  const QString asistente = QStringLiteral("en Archivo › Configuración › \"Configurar uso en red...\"");
  // `texto`, which asks for the set-up script to be run on the server
  // again, with what to do then in this window.
  const auto Volver_A_Preparar = [&](const QString& texto) {
    // `texto` must end ready to be continued, with "; ", as the added clause starts in lower case
    // with "luego".
    switch (ventana) {
      case Ventana::Error_De_Red:
        return texto + QStringLiteral("luego pulse Reintentar. Si el servidor es otra máquina, corríjalo con "
                                      "Configurar...");
      case Ventana::Asistente:
        return texto + QStringLiteral("luego vuelva a probar.");
      case Ventana::Copia:
        // Leaves the switch for the return below, whose advice points to the wizard in the
        // settings window.
        break;
    }
    return texto + QStringLiteral("luego vuelva a intentarlo. Si el servidor es otra máquina, corríjalo ") + asistente +
           u'.';
  };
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
      // Reached just when `ventana` is none of the three enumerators; the function then ends with
      // an empty text, as it does after the other inner switches.
      break;
    }
    case Resultado::Acceso_Rechazado: {
      // Starts in lower case because each window puts it after its own clause, joined by ", o ".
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
      // Takes the refusal from the same function Probar uses for `detalle`, so both describe the
      // change in the same words.
      const QString texto = Certificado_Distinto(servidor);
      switch (ventana) {
        case Ventana::Error_De_Red:
          return texto + QStringLiteral("\r\nEl asistente se abre con Configurar...: muestra la huella del certificado "
                                        "nuevo y lo toma sólo si usted lo acepta.");
        case Ventana::Asistente:
          // The user, shown both fingerprints, kept the recorded one.
          return QStringLiteral("No se reemplazó el certificado registrado: no se hizo la conexión con el servidor "
                                "de datos de ") +
                 La_Maquina(servidor) + QStringLiteral(".\r\nPida a quien administra el servidor la huella que mostró ") +
                 script +
                 QStringLiteral(". Si es la que se le mostró, vuelva a probar y acéptela; si no, avísele: otra máquina "
                                "podría estar haciéndose pasar por el servidor.");
        case Ventana::Copia:
          return texto + QStringLiteral("\r\nEl asistente está ") + asistente + u'.';
      }
      break;
    }
    case Resultado::Certificado_Nuevo: {
      const QString texto = QStringLiteral("No se aceptó el certificado del servidor de datos de ") +
                            La_Maquina(servidor) +
                            QStringLiteral(", así que no se le envió la contraseña.\r\n");
      // The purpose clause common to the three windows; each one puts its own action before it.
      const QString comparar = QStringLiteral("para ver otra vez la huella de su certificado y compararla con la "
                                              "que muestra ") +
                               script + QStringLiteral(" en el servidor.");
      switch (ventana) {
        case Ventana::Error_De_Red:
          return texto + QStringLiteral("Pulse Reintentar ") + comparar;
        case Ventana::Asistente:
          return texto + QStringLiteral("Vuelva a probar ") + comparar;
        case Ventana::Copia:
          return texto + QStringLiteral("Configure la conexión ") + asistente + u' ' + comparar;
      }
      break;
    }
    case Resultado::Sin_Cifrado:
      return Volver_A_Preparar(maquina + QStringLiteral(" no cifra las conexiones.\r\nPida a quien administra el "
                                                        "servidor que vuelva a ejecutar en él ") +
                               script + QStringLiteral(", que activa el cifrado; "));
    // The one result whose text uses `base`. The common part ends without a full stop, since each
    // window finishes the sentence.
    case Resultado::No_Compartida: {
      // The layer's words in the middle of the work, with what this window offers.
      const QString texto =
          dao::NoLongerSharedText(La_Maquina(servidor), base) +
          QStringLiteral("\r\nPara seguir trabajando en red, pida a quien administra el servidor que vuelva a "
                         "compartirla");
      switch (ventana) {
        case Ventana::Error_De_Red:
          return texto + QStringLiteral(" y pulse Reintentar; para trabajar sólo en este equipo, elija \"No usar en "
                                        "red\" con Configurar...");
        case Ventana::Asistente:
          return texto + QStringLiteral(" y vuelva a probar; para trabajar sólo en este equipo, elija \"No usar en "
                                        "red\".");
        case Ventana::Copia:
          return texto + QStringLiteral("; para trabajar sólo en este equipo, elija \"No usar en red\" ") + asistente +
                 u'.';
      }
      break;
    }
    // Both refusals call for the same remedy, so they share the advice and `resultado` picks just
    // the clause that says what the server asked for.
    case Resultado::Contrasena_Sin_Cifrar:
    case Resultado::Sin_Vinculo:
      // What the server did, and that it may not be the server at all.
      return Volver_A_Preparar(
          maquina +
          (resultado == Resultado::Contrasena_Sin_Cifrar
               ? QStringLiteral(" pidió la contraseña sin cifrar, y no se le envió.\r\n")
               : QStringLiteral(" pidió la contraseña sin atarla a la conexión cifrada, y no se le envió.\r\n")) +
          QStringLiteral("Puede que no sea el servidor (otra máquina podría hacerse pasar por él): compruebe "
                         "máquina y puerto. Si son correctos, pida que se vuelva a ejecutar en el servidor ") +
          script + QStringLiteral("; "));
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
  // Reached after an inner switch that matched no window, or for a `resultado` outside the
  // enumeration.
  return {};
}

// Leaves the password unset, so the texts made from this address have none to show; Probar fills
// it in on its own copy. The host is trimmed here so that spaces typed around it do not make
// another address.
dao::ServerAddress Direccion(const Datos& datos) {
  dao::ServerAddress direccion;
  direccion.host = datos.servidor.trimmed();
  direccion.port = datos.puerto;
  direccion.database = datos.base;
  direccion.user = datos.usuario;
  return direccion;
}

// Also serves as the identity of a connection: Anotar_Conectada stores this text and
// Conectada_Antes compares against it.
QString Texto_Direccion(const Datos& datos) { return dao::ServerAddressText(Direccion(datos)); }

QString Ubicacion(const QString& direccion) {
  dao::ServerAddress servidor;
  if (!dao::ParseServerAddress(direccion, &servidor)) return {};
  // The three values go in one arg() call, which substitutes in a single pass: a database name
  // containing "%1" is shown as it is, not replaced again.
  return QStringLiteral("Servidor de bases de datos: máquina %1, puerto %2, base de datos %3")
      .arg(servidor.host, QString::number(servidor.port), servidor.database);
}

QString Nombre_Aplicacion() { return dao::ApplicationName(); }

QString Cadena_Conexion(const Datos& datos, int segundos) {
  return QString::fromUtf8(dao::ConnectionText(Direccion(datos), segundos));
}

// Makes the attempt, then narrows its result step by step. The order matters, since each later
// test looks at the result left by the earlier ones. The fingerprint is copied out whatever the
// outcome, because Aceptar_Certificado needs it after a refusal.
Prueba Probar(const Datos& datos, const QString& contrasena, int segundos, const QString& aceptado) {
  Prueba prueba;
  dao::ServerAddress direccion = Direccion(datos);
  direccion.password = contrasena;
  // Called back with the server's fingerprint; true lets the attempt go on. An empty text from
  // Comprobar_Certificado means the certificate is the recorded one. `aceptado` must not be empty
  // to count, or an empty fingerprint would match the default argument.
  const dao::ConnectionTry intento = dao::TryServer(direccion, segundos, [&](const QString& huella) {
    return (!aceptado.isEmpty() && huella == aceptado) || Comprobar_Certificado(direccion, huella).isEmpty();
  });
  prueba.certificado = intento.fingerprint;
  prueba.detalle = intento.message;
  // A failure number of 0 means connected; other numbers go through De_Error, where unknown ones
  // become Sin_Respuesta.
  prueba.resultado = intento.failure == 0 ? Resultado::Conectada : De_Error(intento.failure);
  // Overrides whatever the number gave. The tests below look for other results, so No_Compartida
  // stays as set here.
  if (intento.noLongerShared) prueba.resultado = Resultado::No_Compartida;
  prueba.sin_regla = intento.noRule;
  // The connection this computer worked on, which the server let it into:
  // no rule of the server's lets it in now, as once the server stops
  // sharing the database.
  if (prueba.resultado == Resultado::Sin_Base && prueba.sin_regla && Conectada_Antes(datos))
    prueba.resultado = Resultado::No_Compartida;
  // The layer reports a first certificate and a changed one under the same number; whether one is
  // already recorded for this address tells them apart.
  if (prueba.resultado == Resultado::Certificado_Cambiado) {
    const bool nuevo = Certificado_Guardado(datos).isEmpty();
    if (nuevo) prueba.resultado = Resultado::Certificado_Nuevo;
    // A first certificate is not an error to describe, so its detail is emptied; a changed one
    // gets the refusal text in place of the layer's message.
    prueba.detalle = nuevo ? QString() : Certificado_Distinto(datos.servidor.trimmed());
  }
  // A server that answered the request to encrypt with a refusal, and was
  // told nothing more.
  if (prueba.resultado == Resultado::Sin_Respuesta && intento.unencrypted) prueba.resultado = Resultado::Sin_Cifrado;
  // The certificate the user accepted is the server's once a connection
  // with it was made whole (an impostor's never is).
  if (prueba.resultado == Resultado::Conectada && !aceptado.isEmpty() && prueba.certificado == aceptado)
    Guardar_Certificado(aceptado);
  return prueba;
}

QString Certificado_Guardado(const Datos& datos) { return dao::PinnedCertificate(Direccion(datos)); }

void Guardar_Certificado(const QString& huella) { dao::PinCertificate(huella); }

// Just asks: a yes records nothing. The caller passes the fingerprint to Probar as `aceptado`, and
// it is stored there after a complete connection.
bool Aceptar_Certificado(const Datos& datos, const Prueba& prueba) {
  // Without a fingerprint, as over a Unix socket, there is nothing for the user to compare.
  if (prueba.certificado.isEmpty()) return false;
  const QString maquina = La_Maquina(datos.servidor);
  const QString script = QStringLiteral("tools/servidor-postgresql.sh");
  QString texto;
  if (prueba.resultado == Resultado::Certificado_Nuevo) {
    texto = QStringLiteral("Es la primera vez que este equipo se conecta al servidor de datos de ") + maquina +
            QStringLiteral(". La huella SHA-256 de su certificado es:\r\n\r\n") + Huella_En_Lineas(prueba.certificado) +
            QStringLiteral("\r\n\r\nCompárela con la que mostró ") + script +
            QStringLiteral(" al preparar el servidor (quien lo administra puede verla otra vez ejecutándolo de "
                           "nuevo). Si no es la misma, no la acepte: otra máquina podría estar haciéndose pasar por "
                           "el servidor.\r\n\r\n¿Es la misma huella?");
  } else if (prueba.resultado == Resultado::Certificado_Cambiado) {
    // The recorded fingerprint is read from the store again, as `prueba` carries just the one the
    // server showed.
    texto = QStringLiteral("El certificado del servidor de datos de ") + maquina +
            QStringLiteral(" cambió desde que se configuró la conexión.\r\n\r\nHuella SHA-256 registrada:\r\n") +
            Huella_En_Lineas(Certificado_Guardado(datos)) +
            QStringLiteral("\r\n\r\nHuella SHA-256 que muestra ahora:\r\n") + Huella_En_Lineas(prueba.certificado) +
            QStringLiteral("\r\n\r\nSi el servidor se reinstaló o cambió su certificado, compare la huella nueva "
                           "con la que muestra ") +
            script +
            QStringLiteral(" en el servidor. Si no es la misma, o no sabe por qué cambió, no la acepte y avise al "
                           "administrador: otra máquina podría estar haciéndose pasar por el servidor.\r\n\r\n"
                           "¿Reemplaza el certificado registrado por el nuevo?");
  } else {
    // Other results leave no certificate to decide on, so no window is shown.
    return false;
  }
  // The second button, No, is the default, so pressing Enter without reading does not accept the
  // certificate.
  return vb::MsgBox(texto, vb::vbYesNo | vb::vbExclamation | vb::vbDefaultButton2,
                    QString::fromLatin1(vb::kProgramTitle)) == vb::vbYes;
}

QString Comprobar_Certificado(const dao::ServerAddress& servidor, const QString& huella) {
  return dao::CheckPinnedCertificate(servidor, huella);
}

// Returns values cleaned for use, but maybe not a complete connection: server and user stay empty
// when not stored, which Completos() reports.
Datos Leer() {
  Datos datos;
  datos.servidor = vb::GetSetting(kRed, QStringLiteral("Servidor"), QString()).trimmed();
  const long puerto = vb::GetSettingLong(kRed, QStringLiteral("Puerto"), kPuertoPredeterminado);
  // Checked while still a long, before narrowing to int: 0 and 70000 both give 5432.
  datos.puerto = puerto >= 1 && puerto <= 65535 ? static_cast<int>(puerto) : kPuertoPredeterminado;
  datos.base = vb::GetSetting(kRed, QStringLiteral("Base"), kBasePredeterminada).trimmed();
  // The default passed above does not cover a stored value of blanks, which is empty after
  // trimming.
  if (datos.base.isEmpty()) datos.base = kBasePredeterminada;
  datos.usuario = vb::GetSetting(kRed, QStringLiteral("Usuario"), QString()).trimmed();
  return datos;
}

// Writes no password; that takes a separate call to Guardar_Contrasena. The port is stored as
// given, and its range is checked on reading.
void Guardar(const Datos& datos) {
  vb::SaveSetting(kRed, QStringLiteral("Servidor"), datos.servidor.trimmed());
  vb::SaveSetting(kRed, QStringLiteral("Puerto"), QString::number(datos.puerto));
  vb::SaveSetting(kRed, QStringLiteral("Base"), datos.base);
  vb::SaveSetting(kRed, QStringLiteral("Usuario"), datos.usuario);
}

int Puerto_Servidor_Local() {
  // Tests the stored text, not Leer().puerto, which gives the default port even when nothing is
  // stored and would hide that the sockets must be searched.
  if (!vb::GetSetting(kRed, QStringLiteral("Puerto"), QString()).isEmpty()) return Leer().puerto;
  // The socket of the one server of this computer names its port.
  const QString pghost = qEnvironmentVariable("PGHOST");
  // PGHOST may also hold a machine name; just an absolute path is taken as a socket folder.
  const QDir carpeta(pghost.startsWith(u'/') ? pghost : QStringLiteral("/var/run/postgresql"));
  // System is needed because sockets are not regular files, and Hidden because their names start
  // with a dot.
  const QStringList sockets = carpeta.entryList({QStringLiteral(".s.PGSQL.*")}, QDir::System | QDir::Hidden);
  QList<int> puertos;
  for (const QString& socket : sockets) {
    bool numero = false;
    // Splitting ".s.PGSQL.5433" at the dots gives "", "s", "PGSQL" and "5433", so field 3 onwards
    // is the port. A name such as ".s.PGSQL.5433.lock" leaves "5433.lock", which is no number and
    // is skipped.
    const int puerto = socket.section(u'.', 3).toInt(&numero);
    if (numero && puerto >= 1 && puerto <= 65535 && !puertos.contains(puerto)) puertos << puerto;
  }
  // With two or more ports there is no telling which server is meant, so the default is offered,
  // as when none is found.
  return puertos.size() == 1 ? puertos.first() : kPuertoPredeterminado;
}

void Anotar_Conectada(const Datos& datos) {
  // Keeps one address: connecting to another server replaces it, and the same one again causes no
  // write.
  if (!Conectada_Antes(datos)) vb::SaveSetting(kRed, QStringLiteral("Conectada"), Texto_Direccion(datos));
}

bool Conectada_Antes(const Datos& datos) {
  return vb::GetSetting(kRed, QStringLiteral("Conectada"), QString()) == Texto_Direccion(datos);
}

void Borrar() {
  // Read before anything is deleted, since server, port, database and user are needed to find the
  // password's line.
  const Datos guardados = Leer();
  if (guardados.Completos()) Guardar_Contrasena(guardados, std::nullopt);
  // The user and the port stay for a later set-up.
  for (const char* clave : {"Servidor", "Base", "Conectada"}) {
    // Skips keys that hold nothing, so a second call has nothing to delete.
    if (!vb::GetSetting(kRed, QString::fromLatin1(clave), QString()).isEmpty())
      vb::DeleteSetting(kRed, QString::fromLatin1(clave));
  }
}

QString Archivo_Contrasenas() {
  const QByteArray propio = qgetenv("PGPASSFILE");
  // The variable holds a path in the system's file name encoding, hence decodeName. Set but empty,
  // it counts as not set.
  if (!propio.isEmpty()) return QFile::decodeName(propio);
  return QDir::homePath() + QStringLiteral("/.pgpass");
}

// Rewrites the whole file with one line changed: reads the old lines, drops those for this
// connection, adds the new one if there is a password, and replaces the file in one step.
bool Guardar_Contrasena(const Datos& datos, const std::optional<QString>& contrasena) {
  const QString ruta = Archivo_Contrasenas();
  // Nothing to remove, so no file is created just to be left without passwords.
  if (!contrasena && !QFileInfo::exists(ruta)) return true;
  // The closing colon keeps the match to whole fields: "srv1:5432:corvanelo:ana:" does not match
  // the line of user "anabel". The fields are escaped as in the file, or a name with a colon would
  // not find its own line.
  const QString clave = Campo_Pgpass(datos.servidor.trimmed()) + u':' + QString::number(datos.puerto) + u':' +
                        Campo_Pgpass(datos.base) + u':' + Campo_Pgpass(datos.usuario) + u':';
  QStringList lineas;
  QFile anterior(ruta);
  if (anterior.exists()) {
    // An older file open to others is closed first: it keeps passwords.
    if (!QFile::setPermissions(ruta, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) return false;
    // Stops here if the file cannot be read, because going on would replace it and lose the lines
    // of other servers.
    if (!anterior.open(QIODevice::ReadOnly)) return false;
    lineas = QString::fromUtf8(anterior.readAll()).split(u'\n');
    anterior.close();
    // The final newline leaves an empty last item ("a\nb\n" splits into "a", "b" and ""); kept, it
    // would add a blank line at each save.
    if (!lineas.isEmpty() && lineas.last().isEmpty()) lineas.removeLast();
  }
  // Removes repeated lines for this connection too; comments and other connections keep their
  // order.
  lineas.removeIf([&clave](const QString& linea) { return linea.startsWith(clave); });
  if (contrasena) lineas << clave + Campo_Pgpass(*contrasena);
  // Made with the owner's permissions alone before a byte is written.
  const mode_t mascara = ::umask(077);
  QSaveFile nuevo(ruta);
  // The mask acts when open() creates the temporary file, so it must be set around this call. It
  // belongs to the whole process and is restored before the result is tested, so that no return
  // leaves it changed.
  const bool abierto = nuevo.open(QIODevice::WriteOnly);
  ::umask(mascara);
  if (!abierto) return false;
  nuevo.write((lineas.join(u'\n') + u'\n').toUtf8());
  // A failed write needs no test of its own: QSaveFile remembers it, and commit() then returns
  // false and leaves the old file in place.
  if (!nuevo.commit()) return false;
  // Sets the mode on the file now at that path. False here means just that the mode was not set:
  // the new contents are already in place.
  return QFile::setPermissions(ruta, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

}  // namespace Conexion_Servidor
