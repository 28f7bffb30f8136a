#pragma once
// Shared by the tests of the schema updater: small database files, their
// bytes, and an updater whose engine a test replaces.

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "common/dao/database.h"
#include "tablomar/DBUpdater.h"

namespace tablomar_prueba {

// A database file with one table "Animales" and a few rows.
inline void Crear_Base(const QString& ruta, const QString& tabla = QStringLiteral("Animales")) {
  dao::Database db = dao::DefaultWorkspace().CreateDatabase(ruta);
  db.Execute(QStringLiteral("CREATE TABLE \"%1\" (Id INTEGER PRIMARY KEY, Nombre TEXT)").arg(tabla));
  for (int i = 1; i <= 20; ++i)
    db.Execute(QStringLiteral("INSERT INTO \"%1\" (Nombre) VALUES (?)").arg(tabla),
               {QStringLiteral("Vaca %1").arg(i)});
  db.Close();
}

inline QByteArray Bytes(const QString& ruta) {
  QFile f(ruta);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The tables of a database file.
inline QStringList Tablas(const QString& ruta) {
  dao::Database db = dao::DefaultWorkspace().OpenDatabase(ruta);
  QStringList tablas = db.TableNames();
  db.Close();
  tablas.sort();
  return tablas;
}

// While it lives, every updater's engine is `motor`.
class MotorDePrueba {
 public:
  explicit MotorDePrueba(DBUpdater::Motor motor) : anterior_(DBUpdater::Fijar_Motor(std::move(motor))) {}
  ~MotorDePrueba() { DBUpdater::Fijar_Motor(anterior_); }
  MotorDePrueba(const MotorDePrueba&) = delete;
  MotorDePrueba& operator=(const MotorDePrueba&) = delete;

 private:
  DBUpdater::Motor anterior_;
};

// An engine that adds a table "Nueva" to the copy and answers `respuesta`.
inline DBUpdater::Motor Motor_Que_Agrega(bool respuesta) {
  return [respuesta](DBUpdater&, dao::Database&, dao::Database& destino) {
    destino.Execute(QStringLiteral("CREATE TABLE Nueva (Id INTEGER PRIMARY KEY)"));
    return respuesta;
  };
}

// Runs `accion` on the next modal window once it shows.
inline void Al_Mostrarse_Modal(const std::function<void(QWidget&)>& accion) {
  auto* espera = new QTimer;
  espera->setInterval(20);
  QObject::connect(espera, &QTimer::timeout, [espera, accion] {
    if (QWidget* w = QApplication::activeModalWidget()) {
      espera->stop();
      espera->deleteLater();
      accion(*w);
    }
  });
  espera->start();
}

}  // namespace tablomar_prueba
