#include "corvanel/datafolder/copia_servidor.h"

#include <QFile>

#include "common/platform/vb_error.h"
#include "corvanel/base/bases.h"
#include "corvanel/datafolder/conexion_servidor.h"
#include "corvanel/datafolder/traspaso_servidor.h"

namespace Copia_Servidor {

bool En_Servidor() { return Funciones::Base_En_Servidor() && Conexion_Servidor::Activa().has_value(); }

int Grabar_Instantanea(const std::function<int(const QString& copia)>& grabar) {
  const QString copia = Funciones::Ruta_Archivo_Base_Trabajo() + QStringLiteral(".servidor");
  const QString error = Traspaso_Servidor::Exportar_Servidor(*Conexion_Servidor::Activa(),
                                                             Funciones::Ruta_Plantilla_Trabajo(), copia);
  if (!error.isEmpty()) throw vb::RuntimeError(3343, error);
  int resultado = 0;
  try {
    resultado = grabar(copia);
  } catch (...) {
    QFile::remove(copia);
    throw;
  }
  QFile::remove(copia);
  return resultado;
}

QString Restaurar(const QString& copia) {
  return Traspaso_Servidor::Restaurar_En_Servidor(copia, *Conexion_Servidor::Activa());
}

}  // namespace Copia_Servidor
