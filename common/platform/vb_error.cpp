/*
 * Builds and throws the run-time errors that the rest of the program catches by number. Raise
 * fills in whatever the caller left out, taking the description from a fixed table of Spanish
 * texts and the source from the application's name, and then throws a RuntimeError holding all
 * three values. The table can also be asked directly for a text, without throwing anything.
 */
#include "common/platform/vb_error.h"

#include <QCoreApplication>

namespace vb {

// The base class receives the description as UTF-8, so a handler that catches std::exception can
// still read it through what(). The number and the source are not part of that text and need the
// RuntimeError type.
RuntimeError::RuntimeError(int number, const QString& description, const QString& source)
    : std::runtime_error(description.toStdString()),
      number_(number),
      description_(description),
      source_(source) {}

// Returns a text for any number and does not fail; unknown numbers reach the default. Texts for
// numbers 3000 to 3609 end in a full stop and the others do not, which matters to a caller that
// joins them into a longer sentence.
QString ErrorDescription(int number) {
  // The order of the cases has no effect, but two constants of the same value would not compile. A
  // constant added to the header needs a case here to get a text of its own.
  switch (number) {
    case err::InvalidProcedureCall: return QStringLiteral("Llamada a procedimiento o argumento no válido");
    case err::Overflow: return QStringLiteral("Desbordamiento");
    // Written as a plain number because the err constants do not include it.
    case 51: return QStringLiteral("Error interno");
    case err::OutOfMemory: return QStringLiteral("Memoria insuficiente");
    case err::SubscriptOutOfRange: return QStringLiteral("El subíndice está fuera del intervalo");
    case err::DivisionByZero: return QStringLiteral("División por cero");
    case err::TypeMismatch: return QStringLiteral("No coinciden los tipos");
    case err::BadFileNameOrNumber: return QStringLiteral("Nombre o número de archivo incorrecto");
    // Number 53, for ordinary file work; a missing file in the database layer has its own number
    // 3024 and text. Handlers that test for one do not see the other.
    case err::FileNotFound: return QStringLiteral("No se encontró el archivo");
    case err::FileAlreadyExists: return QStringLiteral("El archivo ya existe");
    case err::PermissionDenied: return QStringLiteral("Permiso denegado");
    case err::PathFileAccessError: return QStringLiteral("Error de acceso a la ruta o el archivo");
    // Number 76, distinct from the database engine's invalid path, 3044.
    case err::PathNotFound: return QStringLiteral("No se encontró la ruta de acceso");
    case err::FileAlreadyOpen: return QStringLiteral("El archivo ya está abierto");
    case err::DeviceIOError: return QStringLiteral("Error de E/S en el dispositivo");
    // Number 61; the database layer reports a full disk as 3026.
    case err::DiskFull: return QStringLiteral("Disco lleno");
    case err::InputPastEndOfFile: return QStringLiteral("La entrada ha pasado del final del archivo");
    case err::DeviceUnavailable: return QStringLiteral("Dispositivo no disponible");
    case err::DiskNotReady: return QStringLiteral("El disco no está preparado");
    case err::InvalidPatternString: return QStringLiteral("Cadena de modelo no válida");
    case err::KeyAlreadyInCollection:
      return QStringLiteral("Esta clave ya está asociada a un elemento de esta colección");
    case err::PrinterError: return QStringLiteral("Error de impresora");
    // The one text left in English.
    case err::CancelPressed: return QStringLiteral("Cancel Pressed");
    case err::InvalidPassword: return QStringLiteral("Contraseña no válida.");
    // From here to the unique-index case the numbers belong to the database engine, although their
    // names lack the Db prefix.
    case err::InvalidPath: return QStringLiteral("La ruta de acceso no es válida.");
    case err::CouldNotOpenFile: return QStringLiteral("No se puede abrir el archivo.");
    case err::NotSupportedOnLinkedTable: return QStringLiteral("Operación no admitida en tablas vinculadas.");
    case err::NullInIndexedField: return QStringLiteral("El índice o la clave principal no puede contener un valor Null.");
    case err::FieldPartOfIndex:
      return QStringLiteral("No se puede eliminar un campo que forma parte de un índice.");
    case err::IndexUsedByRelationship:
      return QStringLiteral("No se puede eliminar un índice utilizado por una relación.");
    case err::IndexAlreadyExists: return QStringLiteral("Ya existe un índice con ese nombre.");
    case err::NotSupportedByFormat: return QStringLiteral("El formato de la base de datos no admite esta operación.");
    case err::ExclusivelyOpened: return QStringLiteral("La base de datos está abierta en modo exclusivo por otro usuario.");
    case err::NoUniqueIndexForRelation:
      return QStringLiteral("No se encontró un índice único para el campo de referencia de la tabla principal.");
    // Back to the runtime's numbers, up to the AutoRedraw picture case.
    case err::ObjectVariableNotSet:
      return QStringLiteral("Variable de objeto o bloque With no establecido");
    case err::InvalidUseOfNull: return QStringLiteral("Uso no válido de Null");
    case err::ControlArrayElementMissing: return QStringLiteral("El elemento de la matriz de controles no existe");
    case err::InvalidPropertyValue: return QStringLiteral("El valor de la propiedad no es válido");
    case err::InvalidPropertyArrayIndex: return QStringLiteral("Índice de matriz de propiedades no válido");
    case err::ResourceNotFound: return QStringLiteral("No se encontró el recurso");
    case err::InvalidPicture: return QStringLiteral("Imagen no válida");
    case err::CannotCreatePicture: return QStringLiteral("No se puede crear la imagen AutoRedraw");
    case err::NoCurrentRecord: return QStringLiteral("No hay un registro activo.");
    // Raised text for a clash in an index, a primary key or a relation alike, so the number alone
    // does not tell which of them refused the change.
    case err::DuplicateKey:
      return QStringLiteral(
          "Los cambios solicitados en la tabla no se realizaron correctamente porque crearían "
          "valores duplicados en el índice, clave principal o relación.");
    case err::CouldNotFindTable: return QStringLiteral("No se encuentra la tabla o la consulta de entrada.");
    case err::RecordDeleted: return QStringLiteral("El registro se ha eliminado.");
    // Differs from a locked record: here the row was changed by someone else after it was read,
    // and the text tells the user that the edit was not saved.
    case err::DataChanged:
      return QStringLiteral("Otro usuario cambió los datos mientras usted los modificaba; no se guardaron sus cambios.");
    // The parent side of a relation, 3200; the child side is the next case, 3201.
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
    case err::FileNotFoundDb: return QStringLiteral("No se encuentra el archivo.");
    // The text itself says that there is no message, so a caller that knows more about the failure
    // should pass its own description to Raise.
    case err::DbEngineError: return QStringLiteral("Error reservado; no hay ningún mensaje para este error.");
    case err::DbInvalidArgument: return QStringLiteral("Argumento no válido.");
    // Refuses the start of a transaction; finishing one that was never started is DbNoTransaction.
    case err::DbTransactionNesting:
      return QStringLiteral("No se pudo iniciar la transacción; ya hay demasiadas transacciones anidadas.");
    // Existing tables, objects and databases have separate numbers, 3010, 3012 and 3204, so a
    // handler must test for the one it means.
    case err::DbTableExists: return QStringLiteral("La tabla ya existe.");
    case err::DbNotAnIndex: return QStringLiteral("No es un índice en esta tabla.");
    case err::DbObjectExists: return QStringLiteral("El objeto ya existe.");
    case err::DbNoCurrentIndex: return QStringLiteral("Operación no válida sin un índice activo.");
    case err::DbUpdateWithoutEdit: return QStringLiteral("Update o CancelUpdate sin AddNew o Edit.");
    case err::DbDiskFull: return QStringLiteral("No hay suficiente espacio en el disco.");
    case err::DbReadOnly:
      return QStringLiteral("No se puede actualizar. La base de datos o el objeto es de sólo lectura.");
    case err::DbNoTransaction:
      return QStringLiteral(
          "Ha intentado confirmar o deshacer una transacción sin haber iniciado una transacción antes.");
    case err::DbDiskOrNetworkError: return QStringLiteral("Error de disco o de red.");
    // Number 3045, separate from the runtime's 55 for a file already open.
    case err::DbFileInUse: return QStringLiteral("No se pudo usar el archivo; ya está en uso.");
    case err::DbTooFewParameters: return QStringLiteral("Pocos parámetros.");
    case err::DbUnknownField:
      return QStringLiteral("El motor de base de datos no reconoce el nombre de campo o la expresión.");
    case err::DbQuerySyntax: return QStringLiteral("Error de sintaxis en la expresión de consulta.");
    case err::DbExpressionSyntax: return QStringLiteral("Error de sintaxis en la expresión.");
    case err::DbInvalidBookmark: return QStringLiteral("No es un marcador válido.");
    case err::DbFieldTooSmall:
      return QStringLiteral(
          "El campo es demasiado pequeño para aceptar la cantidad de datos que intentó agregar. "
          "Intente insertar o pegar menos datos.");
    case err::DbFieldNotUpdatable: return QStringLiteral("No se puede actualizar el campo.");
    case err::DbFieldDefinedTwice: return QStringLiteral("No se puede definir el campo más de una vez.");
    case err::DbDatabaseExists: return QStringLiteral("La base de datos ya existe.");
    case err::DbInvalidOperation: return QStringLiteral("Operación no válida.");
    // Raised when a transaction is open, despite how the name reads.
    case err::DbNotInTransaction: return QStringLiteral("Operación no permitida en transacciones.");
    case err::DbOperationNotSupported: return QStringLiteral("La operación no es válida para este tipo de objeto.");
    // Number 3283, next to 3284 for an index name already taken.
    case err::DbPrimaryKeyExists: return QStringLiteral("La clave principal ya existe.");
    case err::DbTableInRelation:
      return QStringLiteral("No se puede eliminar esta tabla. Participa en una o más relaciones.");
    case err::DbFieldRequired:
      return QStringLiteral(
          "El campo no puede contener un valor nulo porque la propiedad Required para este campo está "
          "establecida en True. Escriba un valor en este campo.");
    case err::DbValidationRule:
      return QStringLiteral("Uno o más valores no son válidos según la regla de validación establecida.");
    // Concerns a value that does not fit its field; overflow in a calculation is number 6.
    case err::DbNumericOverflow: return QStringLiteral("Desbordamiento numérico en el campo.");
    case err::DbObjectInvalid: return QStringLiteral("El objeto no es válido o ya no está definido.");
    case err::DbConversionError: return QStringLiteral("Error en la conversión del tipo de datos.");
    // Also reached by StartupRetry, by CantShowNonModal and by numbers built on ObjectError, so
    // errors raised with those need a description of their own to be understandable.
    default: return QStringLiteral("Error definido por la aplicación o el objeto");
  }
}

// Never returns, which lets callers use it as the last branch of a choice without a value to
// follow. Raise(err::InvalidProcedureCall) throws number 5 with the table's text and the
// application's name as source.
void Raise(int number, const QString& description, const QString& source) {
  QString src = source;
  // An empty string counts the same as an omitted one, here and for the description, so neither
  // can be left blank on purpose.
  if (src.isEmpty()) {
    // Asked at the moment of raising, so a name set later in start-up is picked up.
    src = QCoreApplication::applicationName();
    // The application name can be empty, for instance before the application object exists; the
    // fixed name keeps the source from ever being blank.
    if (src.isEmpty()) src = QStringLiteral("Corvanel");
  }
  throw RuntimeError(number, description.isEmpty() ? ErrorDescription(number) : description, src);
}

}  // namespace vb
