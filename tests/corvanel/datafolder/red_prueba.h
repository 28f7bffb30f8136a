#pragma once
// What the tests of whole sessions and updates on a database server share:
// a throwaway server prepared by the project's script (its group of users
// and the user "ana"), a new database of the test's own on it, owned by the
// group, and this computer's working database moved there as the set-up
// wizard moves it.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <memory>

#include "common/dao/database.h"
#include "corvanel/base/bases.h"
#include "common/platform/dialogs.h"
#include "corvanel/datafolder/conexion_servidor.h"
#include "corvanel/datafolder/copia_seguridad.h"
#include "corvanel/datafolder/traspaso_servidor.h"
#include "servidor_prueba.h"
#include "test_support.h"
#include "tests/corvanel/base/base_prueba.h"

namespace prueba_red {

// When the working database of the test is the server's copy (motor_prueba.h),
// its connection data become the active ones, as the start's network check
// leaves them; nothing on a file. Fin_Red_De_Prueba takes them away.
inline void Red_De_Prueba() {
  if (!prueba_bases::Base_Servidor_Actual) return;
  const dao::ServerAddress& s = prueba_bases::Base_Servidor_Actual->Servidor();
  Conexion_Servidor::Fijar_Activa(Conexion_Servidor::Datos{s.host, s.port, s.database, s.user});
}
inline void Fin_Red_De_Prueba() { Conexion_Servidor::Fijar_Activa(std::nullopt); }

inline const QString kClaveAna = QStringLiteral("Ordeñe 'dos' veces");
// The password of the administrator "corvanelo_admin" the script makes.
inline const QString kClaveAdministrador = QStringLiteral("Estructura \\ 'sólo' suya");

// The certificate the server of `datos` shows, recorded as the server's as
// once the user accepted it in the wizard (its fingerprint is read before
// anything is sent).
inline void Aceptar_Certificado(const Conexion_Servidor::Datos& datos) {
  const QString huella = Conexion_Servidor::Probar(datos).certificado;
  EXPECT_FALSE(huella.isEmpty());
  Conexion_Servidor::Guardar_Certificado(huella);
}

class Servidor_Red {
 public:
  // Starts the server and runs the script; Listo() tells whether it worked.
  void Iniciar() {
    servidor_ = std::make_unique<testing_support::ServidorPrueba>();
    if (!servidor_->Listo()) return;
    codigo_ = servidor_->Preparar({QStringLiteral("--red"), QStringLiteral("127.0.0.1/32"), QStringLiteral("ana")},
                                  kClaveAna.toUtf8() + "\n" + kClaveAdministrador.toUtf8() + "\n", &salida_);
  }
  void Detener() { servidor_.reset(); }
  bool Listo() const { return servidor_ && servidor_->Listo() && codigo_ == 0; }
  QString Por_Que_No() const {
    if (!servidor_) return QStringLiteral("sin servidor");
    return servidor_->Listo() ? salida_ : servidor_->Error();
  }
  testing_support::ServidorPrueba& Servidor() const { return *servidor_; }

  // A new empty database of the group, for "ana" over the loopback address;
  // the server's certificate is recorded, as once the user accepted it in
  // the wizard.
  Conexion_Servidor::Datos Nueva_Base(const QString& prefijo) {
    Conexion_Servidor::Datos datos;
    datos.servidor = QStringLiteral("127.0.0.1");
    datos.puerto = servidor_->Puerto();
    datos.usuario = QStringLiteral("ana");
    datos.base = QStringLiteral("%1_%2").arg(prefijo).arg(++numero_);
    EXPECT_FALSE(servidor_->Sql(QStringLiteral("CREATE DATABASE %1 OWNER corvanelo_usuarios;"
                                               "GRANT CONNECT ON DATABASE %1 TO corvanelo_usuarios;")
                                    .arg(datos.base))
                     .isNull());
    EXPECT_TRUE(servidor_->Permitir_Base(datos.base, {QStringLiteral("corvanelo_usuarios"), QStringLiteral("corvanelo_dueno")}));
    Aceptar_Certificado(datos);
    return datos;
  }
  // SQL as the superuser in the database of `datos`.
  QString Sql(const Conexion_Servidor::Datos& datos, const QString& sql) const {
    return servidor_->Sql(sql, datos.base);
  }

 private:
  std::unique_ptr<testing_support::ServidorPrueba> servidor_;
  int codigo_ = -1;
  QString salida_;
  int numero_ = 0;
};

// Another computer working on the server's database: a psql session kept
// open on it, as long as the object lives.
class Otro_Equipo {
 public:
  // With `programa`, the session names itself so and holds the lock every
  // session of the program holds (as the program of another computer).
  Otro_Equipo(const testing_support::ServidorPrueba& servidor, const QString& base, const QString& programa = QStringLiteral("psql"))
      : servidor_(servidor), base_(base), nombre_(programa) {
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("PGHOST"), servidor.Socket());
    entorno.insert(QStringLiteral("PGPORT"), QString::number(servidor.Puerto()));
    entorno.insert(QStringLiteral("PGUSER"), servidor.Superusuario());
    entorno.insert(QStringLiteral("PGAPPNAME"), programa);
    proceso_.setProcessEnvironment(entorno);
    proceso_.start(QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-d"), base});
    if (programa != QStringLiteral("psql")) proceso_.write("SELECT pg_advisory_lock_shared(1131377270, 1);\n");
  }
  ~Otro_Equipo() { Salir(); }
  // Whether its connection is seen on the server.
  bool Conectado() const { return Sesiones() > 0; }
  // How a refusal names it among the computers connected: its computer,
  // with the user, the installation ("desconocida" for a name without one)
  // and, when its program recorded itself on the server, since when.
  QString Nombrado() const {
    const QString desde_ms =
        servidor_.Sql(QStringLiteral("SELECT (extract(epoch FROM min(desde)) * 1000)::bigint FROM corvanel.sesiones "
                                     "WHERE nombre = '%1'")
                          .arg(nombre_),
                      base_);
    const QStringList partes = nombre_.split(u'/');
    QString nombrado = partes.value(1) + QStringLiteral(" (usuario ") + servidor_.Superusuario();
    nombrado += QStringLiteral(", instalación ") +
                (partes.size() > 3 ? partes.value(3) : QStringLiteral("desconocida"));
    if (!desde_ms.isEmpty()) {
      const QDateTime desde = QDateTime::fromMSecsSinceEpoch(desde_ms.toLongLong()).toLocalTime();
      nombrado += desde.date() == QDate::currentDate()
                      ? QStringLiteral(", conectado desde las ") + desde.toString(QStringLiteral("HH:mm"))
                      : QStringLiteral(", conectado desde el ") + desde.toString(QStringLiteral("dd/MM/yy")) +
                            QStringLiteral(" a las ") + desde.toString(QStringLiteral("HH:mm"));
    }
    return nombrado + u')';
  }
  // Runs `sql` in its session (not waited for).
  void Ejecutar(const QByteArray& sql) { proceso_.write(sql + '\n'); }
  void Salir() {
    if (proceso_.state() == QProcess::NotRunning) return;
    proceso_.closeWriteChannel();
    proceso_.waitForFinished(10000);
    testing_support::WaitUntil([this] { return Sesiones() == 0; }, 10000);
  }

 private:
  int Sesiones() const {
    return servidor_
        .Sql(QStringLiteral("SELECT count(*) FROM pg_stat_activity a WHERE datname = '%1' AND application_name = "
                            "'%2' AND (a.application_name = 'psql' OR EXISTS (SELECT 1 FROM pg_locks l WHERE l.pid = "
                            "a.pid AND l.locktype = 'advisory' AND l.granted))")
                 .arg(base_, nombre_))
        .toInt();
  }
  const testing_support::ServidorPrueba& servidor_;
  QString base_, nombre_;
  QProcess proceso_;
};

// This computer's working database (Bases/Base-cl.db of the data folder
// now set), made from the template at `version` with `filas` (statements)
// run in it, moved to the server of `datos`; the password goes to the
// password file first.
inline void Mover_Base_Local(const Conexion_Servidor::Datos& datos, const QString& version,
                             const QStringList& filas = {}) {
  const QString local = Funciones::Ruta_Archivo_Base_Trabajo();
  ASSERT_TRUE(QDir().mkpath(Funciones::Carpeta_Bases()));
  QFile::remove(local);
  ASSERT_TRUE(QFile::copy(Funciones::Ruta_Plantilla_Trabajo(), local));
  QFile::setPermissions(local, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  dao::Database base = dao::DefaultWorkspace().OpenDatabase(local);
  base.Execute(QStringLiteral("INSERT INTO Valores_Configuracion (Nombre_Valor, Valor) VALUES (?, ?)"),
               {QStringLiteral("Versión de Base de datos"), version});
  for (const QString& sql : filas) base.Execute(sql);
  base.Close();
  ASSERT_TRUE(Conexion_Servidor::Guardar_Contrasena(datos, kClaveAna));
  const QString error = Traspaso_Servidor::Mover_A_Servidor(local, datos);
  ASSERT_EQ(error, QString()) << error.toStdString();
}

// A backup into `carpeta` as the user makes it, which must succeed.
inline void Hacer_Backup(const QString& carpeta) {
  testing_support::ScriptedDialogs d;
  d.Expect(platform::DialogKind::Folder, QStringLiteral("Seleccione la carpeta donde hacer el backup:"), vb::vbOK,
           carpeta + u'/')
      .Expect(platform::DialogKind::MessageBox, QStringLiteral("La copia de seguridad se grabó correctamente"),
              vb::vbOK);
  ASSERT_TRUE(Copia_Seguridad::Realizar_Backup());
}

// The dialogs of a restore of the backup in `carpeta` as the user starts
// it (accepted, the folder given), scripted in `d`; what follows is the
// caller's to script.
inline testing_support::ScriptedDialogs& Empezar_Restablecer(testing_support::ScriptedDialogs& d,
                                                            const QString& carpeta) {
  return d
      .Expect(platform::DialogKind::MessageBox, QStringLiteral("¿Acepta que desea restablecer una copia de seguridad"),
              vb::vbOK)
      .Expect(platform::DialogKind::Folder, QStringLiteral("Seleccione la carpeta donde se encuentra el backup:"),
              vb::vbOK, carpeta);
}

// The restore of the backup in `carpeta`, accepted, which must succeed.
inline void Restablecer_Backup(const QString& carpeta, const Copia_Seguridad::Avisos_Backup& avisos = {}) {
  testing_support::ScriptedDialogs d;
  Empezar_Restablecer(d, carpeta)
      .Expect(platform::DialogKind::MessageBox, QStringLiteral("se restableció correctamente"), vb::vbOK);
  ASSERT_TRUE(Copia_Seguridad::Restablecer_Backup(Copia_Seguridad::kSinMotivo, avisos));
}

}  // namespace prueba_red
