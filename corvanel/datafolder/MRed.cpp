#include "corvanel/datafolder/MRed.h"

#include <cstdio>

namespace MRed {
namespace {

// The system's answer for an operation it does not support.
constexpr long kNoDisponible = 50;

void Avisar_No_Disponible(const QString& rutina) {
  std::fprintf(stderr, "%s: el uso en red de la carpeta de datos todavía no está disponible; no se hace nada.\n",
               rutina.toLocal8Bit().constData());
  std::fflush(stderr);
}

}  // namespace

long Agregar_Recurso_Red(const QString& nombreRecurso, const QString& carpeta, const QString& comentario,
                         const QString& contrasena, long servidor, long permisos, long tipo, long maximoUsuarios) {
  Avisar_No_Disponible(QStringLiteral("MRed::Agregar_Recurso_Red(\"%1\", \"%2\", \"%3\")")
                           .arg(nombreRecurso, carpeta, comentario));
  return kNoDisponible;
}

long Eliminar_Recurso_Red(const QString& nombreRecurso, long servidor, bool quitarAcceso) {
  Avisar_No_Disponible(QStringLiteral("MRed::Eliminar_Recurso_Red(\"%1\", %2, %3)")
                           .arg(nombreRecurso)
                           .arg(servidor)
                           .arg(quitarAcceso ? QStringLiteral("quitando el acceso") : QStringLiteral("sin quitar el acceso")));
  return kNoDisponible;
}

QString Obtener_Path_Red() {
  Avisar_No_Disponible(QStringLiteral("MRed::Obtener_Path_Red"));
  return QStringLiteral("no");
}

}  // namespace MRed
