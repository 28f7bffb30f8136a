/*
 * Holds the settings of an update between two database files, checks them and starts the run, then
 * reports its counters and duration. The setters store a value and announce it through Avisar;
 * those for paths, passwords and the wrong-value policy do nothing while running_ is set. Update
 * validates the paths before handing over to Ejecutar. ReadProperties restores the settings
 * through the same setters, and WriteProperties stores those that differ from the defaults.
 */
#include "tablomar/DBUpdater.h"

#include <QFileInfo>

#include "common/platform/dialogs.h"
#include "common/platform/vb_datetime.h"
#include "common/platform/vb_error.h"
#include "tablomar/MMensajes.h"
#include "tablomar/frmAbout.h"

namespace {

[[noreturn]] void Error_Texto(int numero, const QString& descripcion) {
  vb::Raise(numero, descripcion, QString::fromLatin1(DBUpdater::kOrigen));
}

[[noreturn]] void Valor_Incorrecto() {
  Error_Texto(DBUpdater::kErrValorIncorrecto, MMensajes::Texto(23));
}

// The summary's rows: the label's text id and the counter.
struct Fila {
  long texto;
  DBUpdater::Contador contador;
};
// The order here is the order of the lines in Summary, whatever the text ids. A new counter
// appears there only once it has a row.
constexpr Fila kResumen[] = {
    {44, DBUpdater::kDeletedRelations},
    {45, DBUpdater::kDeletedTables},
    {46, DBUpdater::kDeletedIndexes},
    {47, DBUpdater::kDeletedFields},
    {48, DBUpdater::kAddedFields},
    {49, DBUpdater::kAddedTables},
    {50, DBUpdater::kAddedPrimaryKeysFields},
    {51, DBUpdater::kAddedPrimaryKeys},
    {52, DBUpdater::kDeletedRegistersForNullValuesInNewprimaryKeys},
    {73, DBUpdater::kUpdatedFields},
    {53, DBUpdater::kAddedRelationsFields},
    {54, DBUpdater::kAddedRelations},
    {55, DBUpdater::kDeletedRegistersForNewReferentialIntegrityRules},
    {56, DBUpdater::kAddedIndexesFields},
    {57, DBUpdater::kAddedIndexes},
    {58, DBUpdater::kPassesOnPreviousTablesAndRelations},
    {59, DBUpdater::kPassesOnPreviousTablesFields},
    {75, DBUpdater::kPassesOnTables},
    {60, DBUpdater::kPassesOnRelationsAndIndexes},
};

// The property bag's keys of the plain values.
const QString kDBRef = QStringLiteral("DBRef");
const QString kDBToUpdate = QStringLiteral("DBToUpdate");
const QString kDBRefPassword = QStringLiteral("DBRefPassword");
const QString kDBToUpdatePassword = QStringLiteral("DBToUpdatePassword");
const QString kAutoShowSummary = QStringLiteral("AutoShowSummary");
const QString kRunHide = QStringLiteral("RunHide");
const QString kSaveBackup = QStringLiteral("SaveBackup");
const QString kConvertOldVersions = QStringLiteral("ConvertOldVersions");
const QString kLanguage = QStringLiteral("Language");
const QString kRegisterDeletion = QStringLiteral("RegisterDeletionForWrongValues");

}  // namespace

DBUpdater::DBUpdater() {
  MMensajes::Fijar_Idioma(0);
}

DBUpdater::~DBUpdater() = default;

void DBUpdater::Avisar(const QString& propiedad) {
  // The callback is optional; without one, changes go unannounced.
  if (propertyChanged_) propertyChanged_(propiedad);
}

void DBUpdater::setDBRef(const QString& value) {
  // A run in progress keeps the path it started with: the new value is dropped without error or
  // notification.
  if (running_) return;
  dbRef_ = value;
  Avisar(kDBRef);
}

void DBUpdater::setDBToUpdate(const QString& value) {
  if (running_) return;
  dbToUpdate_ = value;
  Avisar(kDBToUpdate);
}

void DBUpdater::setDBRefPassword(const QString& value) {
  if (running_) return;
  dbRefPassword_ = value;
  Avisar(kDBRefPassword);
}

void DBUpdater::setDBToUpdatePassword(const QString& value) {
  if (running_) return;
  dbToUpdatePassword_ = value;
  Avisar(kDBToUpdatePassword);
}

void DBUpdater::setAutoShowSummary(bool value) {
  // Not held back by running_, so a change made during a run is stored at once.
  autoShowSummary_ = value;
  Avisar(kAutoShowSummary);
}

void DBUpdater::setRunHide(bool value) {
  runHide_ = value;
  Avisar(kRunHide);
}

void DBUpdater::setSaveBackup(bool value) {
  saveBackup_ = value;
  Avisar(kSaveBackup);
}

void DBUpdater::setConvertOldVersions(bool value) {
  convertOldVersions_ = value;
  Avisar(kConvertOldVersions);
}

void DBUpdater::setLanguage(long value) {
  // Checked before anything is stored, so a wrong value leaves the current language in place. A
  // value of 1 gives an offset of 1000.
  if (value < dbuSpanish || value > dbuEnglish) Valor_Incorrecto();
  languageOffset_ = value * 1000;
  MMensajes::Fijar_Idioma(languageOffset_);
  Avisar(kLanguage);
}

void DBUpdater::setRegisterDeletionForWrongValues(long value) {
  // Comes before the range check, so during a run even a wrong value is ignored instead of raising
  // an error.
  if (running_) return;
  if (value < dbuAutoDeletion || value > dbuPromptToUser) Valor_Incorrecto();
  registerDeletion_ = value;
  Avisar(kRegisterDeletion);
}

void DBUpdater::Update() {
  if (running_) return;
  // Empty paths are tested before the files are looked for, so that a missing setting gets its own
  // error. Every check raises before Ejecutar, so a refused update has changed nothing.
  if (dbRef_.isEmpty()) Error_Texto(kErrDBRefVacio, MMensajes::Texto(20) + MMensajes::Texto(84));
  if (dbToUpdate_.isEmpty()) Error_Texto(kErrDBToUpdateVacio, MMensajes::Texto(21) + MMensajes::Texto(84));
  if (!QFileInfo(dbRef_).isFile())
    Error_Texto(kErrDBRefNoEncontrado, MMensajes::Texto(20) + dbRef_ + MMensajes::Texto(22));
  if (!QFileInfo(dbToUpdate_).isFile())
    Error_Texto(kErrDBToUpdateNoEncontrado, MMensajes::Texto(21) + dbToUpdate_ + MMensajes::Texto(22));
  if (dbRef_ == dbToUpdate_) Error_Texto(kErrArchivosIguales, MMensajes::Texto(62));
  Ejecutar();
}

QString DBUpdater::Summary() const {
  QString texto;
  for (const Fila& f : kResumen)
    texto += MMensajes::Texto(f.texto) + QString::number(contadores_[f.contador]) + QStringLiteral("\r\n");
  return texto + MMensajes::Texto(61) + ElapsedTime() + QStringLiteral("\r\n");
}

void DBUpdater::ShowSummary() {
  vb::MsgBox(Summary(), vb::vbOKOnly, QStringLiteral("Tablomar"));
}

QString DBUpdater::ElapsedTime() const {
  // With no end time yet, the time is measured up to now, so this can also be called during a run.
  const vb::Date fin = endTime_.IsZero() ? vb::Now() : endTime_;
  // The difference read as a time of day: whole days are not counted.
  constexpr qint64 kMsDia = 86400000;
  const qint64 ms = startTime_.toQDateTime().msecsTo(fin.toQDateTime());
  // Brings the difference into one day, also when negative, and rounds to whole seconds. A run of
  // 90061000 ms loses its full day and gives 3661 s, shown as 1 hour and 1 minute; 86399600 ms
  // rounds up to 86400 and wraps to 0.
  const qint64 segundos = ((ms % kMsDia + kMsDia) % kMsDia + 500) / 1000 % 86400;
  const qint64 h = segundos / 3600, m = segundos / 60 % 60, s = segundos % 60;
  // From one hour on, the seconds are left out.
  if (h != 0)
    return QString::number(h) + MMensajes::Texto(43) + QStringLiteral(", ") + QString::number(m) +
           MMensajes::Texto(42);
  if (m != 0)
    return QString::number(m) + MMensajes::Texto(42) + QStringLiteral(", ") + QString::number(s) +
           MMensajes::Texto(63);
  return QString::number(s) + MMensajes::Texto(63);
}

void DBUpdater::About() {
  try {
    frmAbout::Mostrar();
  } catch (...) {
    // Every error of the About box is ignored.
  }
}

void DBUpdater::ReadProperties(const QVariantMap& bag) {
  // Missing text keys come back as empty strings and overwrite the current values. The two numbers
  // are read last, so if one is refused, the settings before it have already been changed.
  setDBRef(bag.value(kDBRef).toString());
  setDBToUpdate(bag.value(kDBToUpdate).toString());
  setDBRefPassword(bag.value(kDBRefPassword).toString());
  setDBToUpdatePassword(bag.value(kDBToUpdatePassword).toString());
  setAutoShowSummary(bag.value(kAutoShowSummary, false).toBool());
  setRunHide(bag.value(kRunHide, false).toBool());
  setSaveBackup(bag.value(kSaveBackup, false).toBool());
  setConvertOldVersions(bag.value(kConvertOldVersions, false).toBool());
  auto numero = [&](const QString& clave, long omision) -> long {
    bool ok = false;
    const QVariant v = bag.value(clave, static_cast<qlonglong>(omision));
    const qlonglong n = v.toLongLong(&ok);
    if (!ok) Valor_Incorrecto();
    // A number beyond 32 bits becomes -1 instead of being cut; otherwise 4294967296 would turn
    // into 0 where long has 32 bits.
    return n < -2147483648LL || n > 2147483647LL ? -1 : static_cast<long>(n);
  };
  setLanguage(numero(kLanguage, dbuEnglish));
  setRegisterDeletionForWrongValues(numero(kRegisterDeletion, dbuAutoDeletion));
}

// Leaves out whatever equals the default that ReadProperties assumes for a missing key, so the
// defaults in both methods must stay the same. The two passwords are not written, so reading such
// a bag back sets them empty.
QVariantMap DBUpdater::WriteProperties() const {
  QVariantMap bag;
  auto texto = [&](const QString& clave, const QString& valor) {
    if (!valor.isEmpty()) bag.insert(clave, valor);
  };
  auto si_no = [&](const QString& clave, bool valor) {
    if (valor) bag.insert(clave, true);
  };
  texto(kDBRef, dbRef_);
  texto(kDBToUpdate, dbToUpdate_);
  si_no(kAutoShowSummary, autoShowSummary_);
  si_no(kRunHide, runHide_);
  si_no(kSaveBackup, saveBackup_);
  si_no(kConvertOldVersions, convertOldVersions_);
  if (Language() != dbuEnglish) bag.insert(kLanguage, static_cast<qlonglong>(Language()));
  if (registerDeletion_ != dbuAutoDeletion)
    bag.insert(kRegisterDeletion, static_cast<qlonglong>(registerDeletion_));
  return bag;
}
