/*
 * Handles backup and restore while the working database lives on a server, leaving the copying
 * itself to Traspaso_Servidor. A backup exports the server's database to a file, gives its path to
 * the caller's writer and removes the file again. Restaurar, Rechazo_Restaurar,
 * Seguir_Sin_Ausentes and Estado read the active connection, so En_Servidor() must hold before
 * they are called; Grabar_Instantanea takes its connection as an argument.
 */
#include "corvanel/datafolder/copia_servidor.h"

#include <QSet>

#include "common/dao/database.h"
#include "common/dao/server.h"

#include "common/platform/vb_error.h"
#include "corvanel/base/bases.h"
#include "corvanel/datafolder/conexion_servidor.h"
#include "corvanel/datafolder/traspaso_servidor.h"

namespace Copia_Servidor {

bool En_Servidor() { return Funciones::Base_En_Servidor() && Conexion_Servidor::Activa().has_value(); }

int Grabar_Instantanea(const Conexion_Servidor::Datos& datos, const std::function<int(const QString& copia)>& grabar,
                       const Traspaso_Servidor::Avance_Mover& avance) {
  const QString copia = Traspaso_Servidor::Ruta_Copia(Funciones::Ruta_Archivo_Base_Trabajo());
  const QString error =
      Traspaso_Servidor::Exportar_Servidor(datos, Funciones::Ruta_Plantilla_Trabajo(), copia, avance);
  if (!error.isEmpty()) throw vb::RuntimeError(3343, error);
  int resultado = 0;
  try {
    resultado = grabar(copia);
  } catch (...) {
    // A writer that throws must not leave the copy behind; the exception then goes on to the
    // caller unchanged.
    Traspaso_Servidor::Quitar_Copia(copia);
    throw;
  }
  Traspaso_Servidor::Quitar_Copia(copia);
  return resultado;
}

QString Restaurar(const QString& copia, const std::function<void(int porcentaje)>& progreso, bool* guardada) {
  // -1 equals no percentage, so the first call is reported even at 0; later calls are passed on
  // when the whole number changes.
  int mostrado = -1;
  const auto avance = [&](qint64 filas, qint64 total) {
    // 50 of 200 rows give 25. A total of 0 counts as done, which also avoids dividing by zero.
    const int porcentaje = total > 0 ? static_cast<int>(qMin<qint64>(100, filas * 100 / total)) : 100;
    if (porcentaje != mostrado && progreso) progreso(porcentaje);
    mostrado = porcentaje;
  };
  return Traspaso_Servidor::Restaurar_En_Servidor(copia, *Conexion_Servidor::Activa(), avance, guardada);
}

QString Rechazo_Restaurar() { return Traspaso_Servidor::Rechazo_Restaurar(*Conexion_Servidor::Activa()); }

bool Seguir_Sin_Ausentes() {
  const QString ausentes = Traspaso_Servidor::Equipos_Ausentes(*Conexion_Servidor::Activa());
  return ausentes.isEmpty() ||
         Traspaso_Servidor::Seguir_Sin_Ausentes(
             ausentes,
             QStringLiteral("la copia de seguridad reemplazará la base de datos del servidor, y lo que esos equipos no "
                            "hayan guardado se perderá (al volver a conectarse se les avisará que la base de datos fue "
                            "reemplazada)."),
             QStringLiteral("¿Restablece la copia de seguridad igualmente?"));
}

Estado_Base Estado(QString* error) {
  const Conexion_Servidor::Datos datos = *Conexion_Servidor::Activa();
  try {
    // Starts with the blank database's tables and strikes out those the server has, ignoring case;
    // whatever remains is missing. Extra tables on the server change nothing.
    QSet<QString> faltan;
    dao::Database plantilla = dao::DefaultWorkspace().OpenDatabase(Funciones::Ruta_Plantilla_Trabajo(), false, true);
    for (const QString& tabla : plantilla.TableNames()) faltan.insert(tabla.toLower());
    plantilla.Close();
    dao::Database servidor = dao::DefaultWorkspace().OpenServerDatabase(Conexion_Servidor::Direccion(datos));
    for (const QString& tabla : servidor.TableNames()) faltan.remove(tabla.toLower());
    servidor.Close();
    return faltan.isEmpty() ? Estado_Base::Presente : Estado_Base::Falta;
  } catch (const vb::RuntimeError& e) {
    // A missing database is an answer, not a failure to connect, so `error` stays untouched here.
    if (e.Number() == dao::server_error::NoDatabase) return Estado_Base::Falta;
    if (error) *error = Traspaso_Servidor::Mensaje(e, datos, Conexion_Servidor::Ventana::Copia);
    return Estado_Base::Sin_Conexion;
  }
}

}  // namespace Copia_Servidor
