#include "common/platform/vb_error.h"

#include <QCoreApplication>

namespace vb {

RuntimeError::RuntimeError(int number, const QString& description, const QString& source)
    : std::runtime_error(description.toStdString()),
      number_(number),
      description_(description),
      source_(source) {}

QString ErrorDescription(int number) {
  switch (number) {
    case err::InvalidProcedureCall: return QStringLiteral("Llamada a procedimiento o argumento no válido");
    case err::Overflow: return QStringLiteral("Desbordamiento");
    case err::OutOfMemory: return QStringLiteral("Memoria insuficiente");
    case err::SubscriptOutOfRange: return QStringLiteral("El subíndice está fuera del intervalo");
    case err::DivisionByZero: return QStringLiteral("División por cero");
    case err::TypeMismatch: return QStringLiteral("No coinciden los tipos");
    case err::BadFileNameOrNumber: return QStringLiteral("Nombre o número de archivo incorrecto");
    case err::FileNotFound: return QStringLiteral("No se encontró el archivo");
    case err::FileAlreadyExists: return QStringLiteral("El archivo ya existe");
    case err::PermissionDenied: return QStringLiteral("Permiso denegado");
    case err::PathFileAccessError: return QStringLiteral("Error de acceso a la ruta o el archivo");
    case err::PathNotFound: return QStringLiteral("No se encontró la ruta de acceso");
    case err::ObjectVariableNotSet:
      return QStringLiteral("Variable de objeto o bloque With no establecido");
    case err::InvalidUseOfNull: return QStringLiteral("Uso no válido de Null");
    case err::ControlArrayElementMissing: return QStringLiteral("El elemento de la matriz de controles no existe");
    case err::InvalidPropertyValue: return QStringLiteral("El valor de la propiedad no es válido");
    case err::InvalidPropertyArrayIndex: return QStringLiteral("Índice de matriz de propiedades no válido");
    case err::CannotCreatePicture: return QStringLiteral("No se puede crear la imagen AutoRedraw");
    case err::NoCurrentRecord: return QStringLiteral("No hay un registro activo.");
    case err::DuplicateKey:
      return QStringLiteral(
          "Los cambios solicitados en la tabla no se realizaron correctamente porque crearían "
          "valores duplicados en el índice, clave principal o relación.");
    case err::CouldNotFindTable: return QStringLiteral("No se encuentra la tabla o la consulta de entrada.");
    case err::RecordDeleted: return QStringLiteral("El registro se ha eliminado.");
    case err::CannotDeleteRelated:
      return QStringLiteral(
          "No se puede eliminar o cambiar el registro porque la tabla incluye registros relacionados.");
    case err::RelatedRecordRequired:
      return QStringLiteral("No se puede agregar o cambiar el registro porque se necesita un registro relacionado.");
    case err::RecordLocked:
      return QStringLiteral("No se pudo actualizar; bloqueado actualmente por otro usuario.");
    case err::ItemNotInCollection: return QStringLiteral("Elemento no encontrado en esta colección.");
    case err::NotADatabase:
      return QStringLiteral("Formato de base de datos no reconocido.");
    default: return QStringLiteral("Error definido por la aplicación o el objeto");
  }
}

void Raise(int number, const QString& description, const QString& source) {
  QString src = source;
  if (src.isEmpty()) {
    src = QCoreApplication::applicationName();
    if (src.isEmpty()) src = QStringLiteral("Corvanel");
  }
  throw RuntimeError(number, description.isEmpty() ? ErrorDescription(number) : description, src);
}

}  // namespace vb
