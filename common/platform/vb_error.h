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
constexpr int ObjectVariableNotSet = 91;
constexpr int InvalidUseOfNull = 94;
constexpr int ControlArrayElementMissing = 340;
constexpr int InvalidPropertyArrayIndex = 381;
constexpr int InvalidPropertyValue = 380;
constexpr int CantShowNonModal = 401;
constexpr int CannotCreatePicture = 480;
constexpr int NoCurrentRecord = 3021;
constexpr int DuplicateKey = 3022;
constexpr int FileNotFoundDb = 3024;
constexpr int CouldNotFindTable = 3078;   // missing table or query
constexpr int ItemNotInCollection = 3265;
constexpr int RecordDeleted = 3167;
constexpr int RelatedRecordRequired = 3201;  // foreign key: no parent row
constexpr int CannotDeleteRelated = 3200;    // foreign key: child rows exist
constexpr int RecordLocked = 3260;
constexpr int NotADatabase = 3343;  // unrecognised or damaged database file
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
