#pragma once
// Run-time errors as the program raises and handles them: a number, a
// description and the source that raised it. Error handlers of the program
// become try/catch blocks at the same places, reading these three members.

#include <QString>
#include <stdexcept>

namespace vb {

// Numbers of the runtime and of the database engine that the program raises
// or tests for.
namespace err {
constexpr int InvalidProcedureCall = 5;
constexpr int Overflow = 6;
constexpr int OutOfMemory = 7;
constexpr int SubscriptOutOfRange = 9;
constexpr int DivisionByZero = 11;
constexpr int TypeMismatch = 13;
constexpr int BadFileNameOrNumber = 52;
constexpr int FileNotFound = 53;
constexpr int FileAlreadyExists = 58;
constexpr int PermissionDenied = 70;
constexpr int PathFileAccessError = 75;
constexpr int PathNotFound = 76;
constexpr int FileAlreadyOpen = 55;
constexpr int DeviceIOError = 57;
constexpr int DiskFull = 61;
constexpr int InputPastEndOfFile = 62;
constexpr int DeviceUnavailable = 68;
constexpr int DiskNotReady = 71;
constexpr int InvalidPatternString = 93;
constexpr int ObjectVariableNotSet = 91;
constexpr int InvalidUseOfNull = 94;
constexpr int ControlArrayElementMissing = 340;
constexpr int InvalidPropertyArrayIndex = 381;
constexpr int InvalidPropertyValue = 380;
constexpr int ResourceNotFound = 326;
constexpr int CantShowNonModal = 401;
constexpr int CannotCreatePicture = 480;
constexpr int KeyAlreadyInCollection = 457;
constexpr int PrinterError = 482;
constexpr int CancelPressed = 32755;  // a common dialog cancelled with CancelError set
constexpr int InvalidPicture = 481;
constexpr int NoCurrentRecord = 3021;
constexpr int DuplicateKey = 3022;
constexpr int FileNotFoundDb = 3024;
constexpr int CouldNotFindTable = 3078;   // missing table or query
constexpr int ItemNotInCollection = 3265;
constexpr int RecordDeleted = 3167;
constexpr int DataChanged = 3197;  // the row changed since it was read for an edit
constexpr int RelatedRecordRequired = 3201;  // foreign key: no parent row
constexpr int CannotDeleteRelated = 3200;    // foreign key: child rows exist
constexpr int RecordLocked = 3260;
constexpr int InvalidPassword = 3031;
constexpr int InvalidPath = 3044;
constexpr int CouldNotOpenFile = 3051;
constexpr int NotSupportedOnLinkedTable = 3057;
constexpr int NullInIndexedField = 3058;
constexpr int FieldPartOfIndex = 3280;
constexpr int IndexUsedByRelationship = 3281;
constexpr int IndexAlreadyExists = 3284;
constexpr int NotSupportedByFormat = 3310;
constexpr int ExclusivelyOpened = 3356;
constexpr int NoUniqueIndexForRelation = 3609;
constexpr int NotADatabase = 3343;  // unrecognised or damaged database file
// Further numbers of the database engine, raised by the database layer.
constexpr int DbEngineError = 3000;          // an engine failure with no number of its own
constexpr int DbInvalidArgument = 3001;
constexpr int DbTransactionNesting = 3003;   // a transaction inside another one is refused
constexpr int DbTableExists = 3010;
constexpr int DbNotAnIndex = 3015;
constexpr int DbObjectExists = 3012;
constexpr int DbNoCurrentIndex = 3019;
constexpr int DbUpdateWithoutEdit = 3020;
constexpr int DbDiskFull = 3026;
constexpr int DbReadOnly = 3027;
constexpr int DbNoTransaction = 3034;
constexpr int DbDiskOrNetworkError = 3043;
constexpr int DbFileInUse = 3045;
constexpr int DbTooFewParameters = 3061;
constexpr int DbUnknownField = 3070;
constexpr int DbQuerySyntax = 3075;
constexpr int DbExpressionSyntax = 3077;
constexpr int DbInvalidBookmark = 3159;
constexpr int DbFieldTooSmall = 3163;
constexpr int DbFieldNotUpdatable = 3164;
constexpr int DbFieldDefinedTwice = 3191;
constexpr int DbDatabaseExists = 3204;
constexpr int DbInvalidOperation = 3219;
constexpr int DbNotInTransaction = 3246;     // a structure change refused inside a transaction
constexpr int DbOperationNotSupported = 3251;
constexpr int DbPrimaryKeyExists = 3283;
constexpr int DbTableInRelation = 3303;
constexpr int DbFieldRequired = 3314;
constexpr int DbValidationRule = 3317;
constexpr int DbNumericOverflow = 3349;
constexpr int DbObjectInvalid = 3420;        // a closed database or result set
constexpr int DbConversionError = 3421;
constexpr int StartupRetry = 50003;
// Components of the program raise their own errors above this base.
constexpr int ObjectError = -2147221504;
}  // namespace err

class RuntimeError : public std::runtime_error {
 public:
  RuntimeError(int number, const QString& description, const QString& source = {});

  int Number() const { return number_; }
  const QString& Description() const { return description_; }
  const QString& Source() const { return source_; }

 private:
  int number_;
  QString description_;
  QString source_;
};

// The runtime's own description of an error number ("Overflow" …), as the
// program shows it when it reports an error it did not describe itself.
QString ErrorDescription(int number);

// Raises error `number`; without a description, the runtime's own is used.
// Without a source, the program's name.
[[noreturn]] void Raise(int number, const QString& description = {}, const QString& source = {});

}  // namespace vb
