#include "servidor_prueba.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTest>

namespace testing_support {
namespace {

QString Binarios() {
  QStringList versiones = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  std::sort(versiones.begin(), versiones.end(), [](const QString& a, const QString& b) { return a.toInt() > b.toInt(); });
  for (const QString& v : versiones) {
    const QString bin = QStringLiteral("/usr/lib/postgresql/") + v + QStringLiteral("/bin");
    if (QFile::exists(bin + QStringLiteral("/initdb"))) return bin;
  }
  return {};
}

int Puerto_Libre(const QHostAddress& direccion) {
  QTcpServer prueba;
  if (!prueba.listen(direccion, 0)) return 0;
  return prueba.serverPort();
}

// A watchdog: a shell of a session of its own (out of reach of the signals
// sent to the test program's process group), no child of this process (a
// shell in between starts it and ends at once), holding the reading end of
// a pipe whose writing end this process alone holds (it is not passed on
// to the programs it runs). However this process ends, the kernel closes
// that end; the watchdog, reading the pipe's end without a word, stops at
// once the server of folder `datos` (none when it is empty): the process
// its postmaster.pid names then (a restart gives the server another), as
// long as that process is still the server of `datos`. Then it deletes
// `carpeta`. Told "fin" first (Fin_Vigia), it ends. The writing end of the
// pipe; -1 when the watchdog could not start.
int Vigia(const QByteArray& datos, const QByteArray& carpeta) {
  int tubo[2];
  if (::pipe2(tubo, O_CLOEXEC) != 0) return -1;
  const char* guion =
      "trap '' HUP INT QUIT TERM; "
      "(read -r fin <&3; [ -n \"$fin\" ] && exit 0; "
      "p=; [ -n \"$1\" ] && read -r p <\"$1/postmaster.pid\"; "
      "[ -n \"$p\" ] && grep -qF -- \"$1\" \"/proc/$p/cmdline\" 2>/dev/null && kill -QUIT \"$p\"; rm -rf \"$2\") &";
  const char* argumentos[] = {"sh", "-c", guion, "vigia", datos.constData(), carpeta.constData(), nullptr};
  posix_spawn_file_actions_t acciones;
  posix_spawn_file_actions_init(&acciones);
  posix_spawn_file_actions_adddup2(&acciones, tubo[0], 3);
  posix_spawn_file_actions_addopen(&acciones, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&acciones, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&acciones, 1, 2);
  posix_spawn_file_actions_addclosefrom_np(&acciones, 4);
  posix_spawnattr_t atributos;
  posix_spawnattr_init(&atributos);
  sigset_t ninguna, todas;
  sigemptyset(&ninguna);
  sigfillset(&todas);
  posix_spawnattr_setsigmask(&atributos, &ninguna);
  posix_spawnattr_setsigdefault(&atributos, &todas);
  posix_spawnattr_setflags(&atributos, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t entre = 0;
  const int hecho = posix_spawn(&entre, "/bin/sh", &acciones, &atributos, const_cast<char* const*>(argumentos), environ);
  posix_spawn_file_actions_destroy(&acciones);
  posix_spawnattr_destroy(&atributos);
  ::close(tubo[0]);
  if (hecho != 0) {
    ::close(tubo[1]);
    return -1;
  }
  ::waitpid(entre, nullptr, 0);
  return tubo[1];
}

// Tells the watchdog of `vigia` that its folder went as it should.
void Fin_Vigia(int vigia) {
  if (vigia < 0) return;
  [[maybe_unused]] const ssize_t dicho = ::write(vigia, "fin\n", 4);
  ::close(vigia);
}

// The cluster every server of this process starts from, made by initdb
// once (its first server makes it) and copied into each server's folder:
// initdb takes several times as long as the copy, and most of a server's
// start on a loaded machine. Deleted as the process ends, however it ends.
struct Plantilla {
  QTemporaryDir carpeta;
  bool hecha = false;
  int vigia = -1;
  QString Datos() const { return carpeta.path() + QStringLiteral("/datos"); }
  ~Plantilla() {
    carpeta.remove();
    Fin_Vigia(vigia);
  }
};
Plantilla& La_Plantilla() {
  static Plantilla plantilla;
  return plantilla;
}

}  // namespace

int ServidorPrueba::Preparar(const QStringList& argumentos, const QByteArray& entrada, QString* salida,
                             const QString& antes) const {
  const QString cargada = Sql(QStringLiteral("SELECT pg_conf_load_time()"));
  const QStringList primero =
      antes.isEmpty() ? QStringList()
                      : QStringList{QStringLiteral("-c"), antes + QStringLiteral("; exec bash \"$0\" \"$@\"")};
  const int codigo =
      Ejecutar(QStringLiteral("bash"),
               primero +
                   QStringList{QStringLiteral(CORVANEL_SOURCE_DIR "/tools/servidor-postgresql.sh"),
                               QStringLiteral("--sin-instalar"), QStringLiteral("--host"), Socket(),
                               QStringLiteral("--hba"), Hba(), QStringLiteral("--puerto"), QString::number(Puerto())} +
                   argumentos,
               entrada, salida);
  // The script asks the server to read its rules again as it ends; the
  // server does it a moment later.
  if (codigo == 0 && !QTest::qWaitFor([&] { return Sql(QStringLiteral("SELECT pg_conf_load_time()")) != cargada; },
                                      10000))
    return -2;
  return codigo;
}

QString ServidorPrueba::Certificado(const QString& nombre) const {
  return carpeta_.path() + u'/' + nombre + QStringLiteral(".crt");
}
QString ServidorPrueba::Clave_Certificado(const QString& nombre) const {
  return carpeta_.path() + u'/' + nombre + QStringLiteral(".key");
}

bool ServidorPrueba::Nuevo_Certificado(const QString& nombre) const {
  // A key on an elliptic curve: made at once, unlike RSA.
  return Ejecutar(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                   QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-keyout"), Clave_Certificado(nombre), QStringLiteral("-out"), Certificado(nombre),
                   QStringLiteral("-days"), QStringLiteral("3650"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=") + nombre},
                  {}) == 0 &&
         Ejecutar(QStringLiteral("chmod"), {QStringLiteral("600"), Clave_Certificado(nombre)}, {}) == 0;
}

QString ServidorPrueba::Huella(const QString& certificado) const {
  QString salida;
  if (Ejecutar(QStringLiteral("openssl"),
               {QStringLiteral("x509"), QStringLiteral("-noout"), QStringLiteral("-fingerprint"),
                QStringLiteral("-sha256"), QStringLiteral("-in"), certificado},
               {}, &salida) != 0)
    return {};
  return salida.trimmed().section(u'=', 1);
}

bool ServidorPrueba::Permitir_Base(const QString& base, const QStringList& grupos) const {
  QFile hba(Hba());
  if (!hba.open(QIODevice::ReadOnly)) return false;
  QByteArray reglas = hba.readAll();
  hba.close();
  QByteArray propias;
  for (const QString& grupo : grupos)
    propias += QStringLiteral("hostssl    %1    +%2    %3/32    scram-sha-256\n").arg(base, grupo, direccion_).toUtf8();
  if (!hba.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  hba.write(propias + reglas);
  hba.close();
  return Recargar();
}

bool ServidorPrueba::Recargar() const {
  const QString cargada = Sql(QStringLiteral("SELECT pg_conf_load_time()"));
  if (Sql(QStringLiteral("SELECT pg_reload_conf()")).isNull()) return false;
  return QTest::qWaitFor([&] { return Sql(QStringLiteral("SELECT pg_conf_load_time()")) != cargada; }, 10000);
}

int ServidorPrueba::Ejecutar(const QString& programa, const QStringList& argumentos, const QByteArray& entrada,
                             QString* salida) const {
  QProcess proceso;
  QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
  entorno.insert(QStringLiteral("PGHOST"), Socket());
  entorno.insert(QStringLiteral("PGPORT"), QString::number(puerto_));
  entorno.insert(QStringLiteral("PGUSER"), superusuario_);
  entorno.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
  entorno.remove(QStringLiteral("PGPASSWORD"));
  entorno.remove(QStringLiteral("PGPASSFILE"));
  proceso.setProcessEnvironment(entorno);
  proceso.setProcessChannelMode(QProcess::MergedChannels);
  // The server's own folder, which the server's user may enter: the test's
  // folder may be closed to it, and psql then says so in its output.
  proceso.setWorkingDirectory(carpeta_.path());
  QString ejecutable = programa;
  QStringList todos = argumentos;
  if (como_postgres_) {
    todos = QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), programa} + argumentos;
    ejecutable = QStringLiteral("runuser");
    // runuser keeps the environment but psql must find the socket folder.
  }
  proceso.start(ejecutable, todos);
  if (!proceso.waitForStarted(10000)) return -1;
  proceso.write(entrada);
  proceso.closeWriteChannel();
  proceso.waitForFinished(120000);
  if (salida) *salida = QString::fromUtf8(proceso.readAll());
  return proceso.exitStatus() == QProcess::NormalExit ? proceso.exitCode() : -1;
}

ServidorPrueba::ServidorPrueba(const QString& direccion, bool cifrado) : direccion_(direccion) {
  // Tests never listen on, or reach, anything but the loopback network.
  const QHostAddress escucha(direccion_);
  if (!escucha.isLoopback() || escucha.protocol() != QAbstractSocket::IPv4Protocol) {
    error_ = QStringLiteral("solo direcciones de 127.0.0.0/8: ") + direccion_;
    return;
  }
  binarios_ = Binarios();
  if (binarios_.isEmpty() || !carpeta_.isValid()) {
    error_ = QStringLiteral("PostgreSQL no está instalado");
    return;
  }
  como_postgres_ = ::geteuid() == 0;
  Plantilla& plantilla = La_Plantilla();
  if (!plantilla.carpeta.isValid()) {
    error_ = QStringLiteral("no se pudo crear la carpeta de la plantilla del servidor");
    return;
  }
  if (como_postgres_) {
    const passwd* pg = ::getpwnam("postgres");
    if (!pg || ::chown(QFile::encodeName(carpeta_.path()).constData(), pg->pw_uid, pg->pw_gid) != 0 ||
        ::chown(QFile::encodeName(plantilla.carpeta.path()).constData(), pg->pw_uid, pg->pw_gid) != 0) {
      error_ = QStringLiteral("no hay usuario postgres");
      return;
    }
    superusuario_ = QStringLiteral("postgres");
  } else {
    const passwd* yo = ::getpwuid(::geteuid());
    superusuario_ = yo ? QString::fromLocal8Bit(yo->pw_name) : QStringLiteral("postgres");
  }
  puerto_ = Puerto_Libre(escucha);
  const QString datos = carpeta_.path() + QStringLiteral("/datos");
  QString salida;
  // Over the socket the superuser needs no password; over TCP everyone does.
  if (!plantilla.hecha) {
    if (Ejecutar(binarios_ + QStringLiteral("/initdb"),
                 {QStringLiteral("-D"), plantilla.Datos(), QStringLiteral("-U"), superusuario_,
                  QStringLiteral("--auth-local=trust"), QStringLiteral("--auth-host=scram-sha-256"),
                  QStringLiteral("--no-sync"), QStringLiteral("-E"), QStringLiteral("UTF8"),
                  QStringLiteral("--locale=C.UTF-8")},
                 {}, &salida) != 0) {
      error_ = QStringLiteral("initdb: ") + salida;
      QDir(plantilla.Datos()).removeRecursively();
      return;
    }
    plantilla.hecha = true;
    plantilla.vigia = Vigia({}, QFile::encodeName(plantilla.carpeta.path()));
  }
  // Copied by the server's own user, whose the copy is.
  if (Ejecutar(QStringLiteral("cp"), {QStringLiteral("-a"), plantilla.Datos(), datos}, {}, &salida) != 0) {
    error_ = QStringLiteral("cp: ") + salida;
    return;
  }
  if (cifrado) {
    if (!Nuevo_Certificado(QStringLiteral("servidor"))) {
      error_ = QStringLiteral("openssl no pudo hacer el certificado del servidor");
      return;
    }
    QFile ajustes(datos + QStringLiteral("/postgresql.conf"));
    if (!ajustes.open(QIODevice::Append)) {
      error_ = QStringLiteral("no se pudo escribir postgresql.conf");
      return;
    }
    ajustes.write(QStringLiteral("ssl = on\nssl_cert_file = '%1'\nssl_key_file = '%2'\n")
                      .arg(Certificado(), Clave_Certificado())
                      .toUtf8());
  }
  Vigilar();
  const QString opciones = QStringLiteral("-p %1 -k %2 -c listen_addresses=%3 -c fsync=off").arg(puerto_).arg(Socket(), direccion_);
  if (Ejecutar(binarios_ + QStringLiteral("/pg_ctl"),
               {QStringLiteral("-D"), datos, QStringLiteral("-o"), opciones, QStringLiteral("-l"),
                carpeta_.path() + QStringLiteral("/registro.txt"), QStringLiteral("-w"), QStringLiteral("start")},
               {}, &salida) != 0) {
    error_ = QStringLiteral("pg_ctl: ") + salida;
    return;
  }
  listo_ = true;
}

ServidorPrueba::~ServidorPrueba() {
  if (listo_)
    Ejecutar(binarios_ + QStringLiteral("/pg_ctl"),
             {QStringLiteral("-D"), carpeta_.path() + QStringLiteral("/datos"), QStringLiteral("-m"),
              QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")},
             {});
  // The watchdog is told so, and ends.
  Fin_Vigia(vigia_);
}

// The server's watchdog (Vigia): it stops the server and deletes its folder
// when this process ends without the destructor. Started before the server,
// so that no moment leaves a server without it.
void ServidorPrueba::Vigilar() {
  vigia_ = Vigia(QFile::encodeName(carpeta_.path() + QStringLiteral("/datos")), QFile::encodeName(carpeta_.path()));
}

bool ServidorPrueba::Reiniciar() const {
  return listo_ && Ejecutar(binarios_ + QStringLiteral("/pg_ctl"),
                            {QStringLiteral("-D"), carpeta_.path() + QStringLiteral("/datos"), QStringLiteral("-m"),
                             QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("restart")},
                            {}) == 0;
}

QString ServidorPrueba::Sql(const QString& sql, const QString& base) const {
  QString salida;
  const int codigo = Ejecutar(binarios_ + QStringLiteral("/psql"),
                              {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-A"), QStringLiteral("-t"),
                               QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-d"), base},
                              sql.toUtf8(), &salida);
  return codigo == 0 ? QStringLiteral("%1").arg(salida.trimmed()) : QString();
}

}  // namespace testing_support
