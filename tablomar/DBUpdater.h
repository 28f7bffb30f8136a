#pragma once
// The schema updater: makes the structure of a database (tables, fields,
// keys, indexes, relations), the database to update, equal to that of a
// reference database and keeps its data. A host sets DBRef and DBToUpdate
// and calls Update; while the update runs the progress window shows.
//
// The database to update is never written: the run holds it exclusively,
// makes the backup copy (its name with ".bak" in place of its extension)
// and checks it, lets the engine work on a checked copy ("temp.db" in the
// same folder) and, at the end, compacts that copy and renames it over the
// database in one step. A failure or a discarded result drops the copy and
// leaves the file as it was.
//
// Errors are vb::RuntimeError: 4567 to 4571 for the paths given to Update,
// 8734 for a property value out of range; errors of the database layer
// during a run reach the caller of Update unchanged, once the progress
// window has closed.

#include <QString>
#include <QVariantMap>
#include <array>
#include <functional>

#include "common/platform/vb_date.h"
#include "tablomar/tablomar_global.h"

namespace dao {
class Database;
}

enum dbuLanguageSettings : long { dbuSpanish = 0, dbuEnglish = 1 };

// What the engine does when a new primary key meets rows with Null key
// fields, or a new relation meets rows that break it.
enum dbuRegisterDeletionSettings : long {
  dbuAutoDeletion = 0,
  dbuNoCreate = 1,
  dbuAbortUpdate = 2,
  dbuPromptToUser = 3
};

class TABLOMAR_EXPORT DBUpdater {
 public:
  // Error numbers.
  static constexpr int kErrDBRefVacio = 4567;
  static constexpr int kErrDBToUpdateVacio = 4568;
  static constexpr int kErrDBRefNoEncontrado = 4569;
  static constexpr int kErrDBToUpdateNoEncontrado = 4570;
  static constexpr int kErrArchivosIguales = 4571;
  static constexpr int kErrValorIncorrecto = 8734;
  // The source of the errors the library raises itself.
  static constexpr char kOrigen[] = "Tablomar.DBUpdater";

  // A new updater speaks Spanish, and so, from now on, does every other one
  // of the process.
  DBUpdater();
  ~DBUpdater();
  DBUpdater(const DBUpdater&) = delete;
  DBUpdater& operator=(const DBUpdater&) = delete;

  // Paths and passwords: left as they are while a run is under way. The
  // passwords stay in memory only: they are never stored or shown, and
  // SQLite files have none.
  QString DBRef() const { return dbRef_; }
  void setDBRef(const QString& value);
  QString DBToUpdate() const { return dbToUpdate_; }
  void setDBToUpdate(const QString& value);
  QString DBRefPassword() const { return dbRefPassword_; }
  void setDBRefPassword(const QString& value);
  QString DBToUpdatePassword() const { return dbToUpdatePassword_; }
  void setDBToUpdatePassword(const QString& value);

  bool AutoShowSummary() const { return autoShowSummary_; }
  void setAutoShowSummary(bool value);
  // Keeps the progress window outside the screen.
  bool RunHide() const { return runHide_; }
  void setRunHide(bool value);
  // Keeps the backup copy after the run.
  bool SaveBackup() const { return saveBackup_; }
  void setSaveBackup(bool value);
  // Kept for hosts that set it; SQLite files have no older formats to
  // convert, so it changes nothing.
  bool ConvertOldVersions() const { return convertOldVersions_; }
  void setConvertOldVersions(bool value);

  // dbuLanguageSettings: 8734 outside 0 and 1. Switches the texts of every
  // updater of the process.
  long Language() const { return languageOffset_ / 1000; }
  void setLanguage(long value);
  // dbuRegisterDeletionSettings: 8734 outside 0 to 3.
  long RegisterDeletionForWrongValues() const { return registerDeletion_; }
  void setRegisterDeletionForWrongValues(long value);

  // The result counters of the last run, written by the engine only.
  enum Contador {
    kDeletedRelations,
    kDeletedTables,
    kDeletedFields,
    kDeletedIndexes,
    kAddedFields,
    kAddedTables,
    kAddedPrimaryKeysFields,
    kAddedPrimaryKeys,
    kAddedRelations,
    kAddedRelationsFields,
    kAddedIndexesFields,
    kAddedIndexes,
    kDeletedRegistersForNullValuesInNewprimaryKeys,
    kUpdatedFields,
    kDeletedRegistersForNewReferentialIntegrityRules,
    kPassesOnPreviousTablesAndRelations,
    kPassesOnPreviousTablesFields,
    kPassesOnTables,
    kPassesOnRelationsAndIndexes,
    kContadores
  };
  long Valor_Contador(Contador c) const { return contadores_[c]; }
  long DeletedRelations() const { return contadores_[kDeletedRelations]; }
  long DeletedTables() const { return contadores_[kDeletedTables]; }
  long DeletedFields() const { return contadores_[kDeletedFields]; }
  long DeletedIndexes() const { return contadores_[kDeletedIndexes]; }
  long AddedFields() const { return contadores_[kAddedFields]; }
  long AddedTables() const { return contadores_[kAddedTables]; }
  long AddedPrimaryKeysFields() const { return contadores_[kAddedPrimaryKeysFields]; }
  long AddedPrimaryKeys() const { return contadores_[kAddedPrimaryKeys]; }
  long AddedRelations() const { return contadores_[kAddedRelations]; }
  long AddedRelationsFields() const { return contadores_[kAddedRelationsFields]; }
  long AddedIndexesFields() const { return contadores_[kAddedIndexesFields]; }
  long AddedIndexes() const { return contadores_[kAddedIndexes]; }
  long DeletedRegistersForNullValuesInNewprimaryKeys() const {
    return contadores_[kDeletedRegistersForNullValuesInNewprimaryKeys];
  }
  long UpdatedFields() const { return contadores_[kUpdatedFields]; }
  long DeletedRegistersForNewReferentialIntegrityRules() const {
    return contadores_[kDeletedRegistersForNewReferentialIntegrityRules];
  }
  long PassesOnPreviousTablesAndRelations() const { return contadores_[kPassesOnPreviousTablesAndRelations]; }
  long PassesOnPreviousTablesFields() const { return contadores_[kPassesOnPreviousTablesFields]; }
  long PassesOnTables() const { return contadores_[kPassesOnTables]; }
  long PassesOnRelationsAndIndexes() const { return contadores_[kPassesOnRelationsAndIndexes]; }

  // Checks the paths (4567 to 4571, in that order) and runs the update;
  // returns when it has ended. Returns at once while a run is under way.
  void Update();
  // The counters and the elapsed time in a message box with an OK button.
  void ShowSummary();
  // The summary's text, line by line.
  QString Summary() const;
  // The duration of the last run: "2 horas , 5 minutos", "5 minutos, 30
  // segundos" or "30 segundos"; before a run ends, up to now.
  QString ElapsedTime() const;
  // Shows the About box modally.
  void About();

  bool Running() const { return running_; }
  // Whether the user discarded the result of the last run (the database
  // file was left as it was).
  bool Discarded() const { return discarded_; }
  // When the last run began and when it ended (the zero date while there is
  // no end), date and time.
  vb::Date StartTime() const { return startTime_; }
  vb::Date EndTime() const { return endTime_; }

  // The property bag: the keys DBRef, DBToUpdate, AutoShowSummary, RunHide,
  // SaveBackup, ConvertOldVersions, Language (1 when missing) and
  // RegisterDeletionForWrongValues, each read through its setter (so out of
  // range values raise 8734); values equal to the default are not written.
  // The passwords are never written; a bag that holds them gives them in
  // memory only.
  void ReadProperties(const QVariantMap& bag);
  QVariantMap WriteProperties() const;

  // Told the name of each property a setter stored.
  void setPropertyChanged(std::function<void(const QString& name)> aviso) {
    propertyChanged_ = std::move(aviso);
  }
  // Told each step of a run once it is done: "bloqueada", "respaldada",
  // "copiada", "abiertas", "comparada", "cerradas", "compactada",
  // "reemplazada", "terminada" (or "descartada").
  void setAvisoPaso(std::function<void(const QString& paso)> aviso) { avisoPaso_ = std::move(aviso); }

  // The structure engine a run calls with the open reference database and
  // the open copy to update; true when the structure was brought fully in
  // line. An empty one (the default) is the library's own engine; a
  // replacement holds for every updater until it is replaced again. Returns
  // the previous one.
  using Motor = std::function<bool(DBUpdater& control, dao::Database& referencia, dao::Database& destino)>;
  static Motor Fijar_Motor(Motor motor);

 private:
  friend class CActualizadorBase;
  // The counters' setters, for the engine.
  void setContador(Contador c, long value) { contadores_[c] = value; }
  void Avisar(const QString& propiedad);
  void Paso(const char* paso);
  // The start of an update once its checks have passed: the progress
  // window, the run, and the run's error raised once the window is gone.
  void Ejecutar();
  void RunUpdate();

  QString dbRef_, dbToUpdate_, dbRefPassword_, dbToUpdatePassword_;
  bool autoShowSummary_ = false, runHide_ = false, saveBackup_ = false, convertOldVersions_ = false;
  long languageOffset_ = 0;
  long registerDeletion_ = dbuAutoDeletion;
  std::array<long, kContadores> contadores_{};
  bool running_ = false;
  bool discarded_ = false;
  int savedPointer_ = 0;  // the screen's pointer (a Qt::CursorShape) when the run began
  vb::Date startTime_, endTime_;
  std::function<void(const QString&)> propertyChanged_;
  std::function<void(const QString&)> avisoPaso_;
};
