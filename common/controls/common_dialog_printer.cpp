// The print and page-setup dialogs of CommonDialogExObject and the printer
// settings it keeps from one dialog to the next.

#include <QLocale>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScopeGuard>
#include <algorithm>
#include <cmath>

#include "common/controls/common_dialog.h"
#include "common/platform/vb_error.h"

namespace Corvanelo {
namespace {

using platform::DialogAnswer;
using platform::DialogKind;
using platform::DialogRequest;
using Settings = CommonDialogExObject::PrinterSettings;

// Flags of the print dialog.
constexpr int kPrintSelection = 0x1;
constexpr int kPrintPageNumbers = 0x2;
// Neither bit set means all pages. These are the bits ShowPrinter takes back into flags_ from an
// answer.
constexpr int kPrintRangeBits = kPrintSelection | kPrintPageNumbers;
constexpr int kPrintNoSelection = 0x4;
constexpr int kPrintNoPageNumbers = 0x8;
constexpr int kPrintReturnDc = 0x100;
constexpr int kPrintReturnDefault = 0x400;
constexpr int kPrintDevModeCopies = 0x40000;
constexpr int kPrintDisableToFile = 0x80000;
constexpr int kPrintHideToFile = 0x100000;
// ShowPrinter masks these bits off before it builds the request.
constexpr int kPrintHooksAndTemplates = 0xF000;
// Flags of the page-setup dialog.
constexpr int kSetupMinMargins = 0x1;
constexpr int kSetupMargins = 0x2;
constexpr int kSetupThousandthsOfInches = 0x4;
constexpr int kSetupHundredthsOfMillimetres = 0x8;
constexpr int kSetupHooksAndTemplate = 0x2000 | 0x8000 | 0x40000;
// Makes ShowPrinter read the default printer without showing a window; see LoadPrinterDefaults.
constexpr int kSilentDefault = kPrintReturnDefault | kPrintReturnDc;

// The printer settings as the dialogs exchange them.
struct IntField {
  const char* key;
  int Settings::*member;
};
// toMap and update both walk these tables, so a field added here travels in both directions.
// WriteDevMode and TakePrinterSettings copy their fields by name and need their own line for it.
// The bool collate is handled outside the tables.
constexpr IntField kIntFields[] = {{"paperSize", &Settings::paperSize},
                                   {"orientation", &Settings::orientation},
                                   {"printQuality", &Settings::printQuality},
                                   {"colorMode", &Settings::colorMode},
                                   {"duplex", &Settings::duplex},
                                   {"paperBin", &Settings::paperBin},
                                   {"copies", &Settings::copies}};
struct TextField {
  const char* key;
  QString Settings::*member;
};
// The deviceName key also tells Prepare that a request carries printer settings.
constexpr TextField kTextFields[] = {
    {"deviceName", &Settings::deviceName}, {"driverName", &Settings::driverName}, {"port", &Settings::port}};
struct RealField {
  const char* key;
  float Settings::*member;
};
// Both are in tenths of a millimetre.
constexpr RealField kRealFields[] = {{"paperWidth", &Settings::paperWidth},
                                     {"paperLength", &Settings::paperLength}};

// Margins as the page-setup dialog exchanges them, in the order of Side.
const char* const kMarginKeys[] = {"left", "top", "right", "bottom"};
const char* const kMinMarginKeys[] = {"minLeft", "minTop", "minRight", "minBottom"};

// Paper sources: the printer's number and Qt's.
constexpr std::pair<int, QPrinter::PaperSource> kPaperBins[] = {
    {1, QPrinter::OnlyOne},      {2, QPrinter::Lower},          {3, QPrinter::Middle},
    {4, QPrinter::Manual},       {5, QPrinter::Envelope},       {6, QPrinter::EnvelopeManual},
    {7, QPrinter::Auto},         {8, QPrinter::Tractor},        {9, QPrinter::SmallFormat},
    {10, QPrinter::LargeFormat}, {11, QPrinter::LargeCapacity}, {14, QPrinter::Cassette},
    {15, QPrinter::FormSource}};

bool FitsInt16(int value) {
  return value >= -32768 && value <= 32767;
}

// Reads a printer into the numeric codes the object stores. Apply is the counterpart and must use
// the same codes.
Settings SettingsOf(const QPrinter& printer) {
  Settings s;
  s.deviceName = printer.printerName();
  s.driverName = QPrinterInfo(printer).makeAndModel();
  s.port = printer.outputFileName();
  const QPageLayout layout = printer.pageLayout();
  s.paperSize = layout.pageSize().windowsId();
  // 2 is landscape and 1 portrait; colorMode below likewise has 2 for colour and 1 for grey.
  s.orientation = layout.orientation() == QPageLayout::Landscape ? 2 : 1;
  s.printQuality = printer.resolution();
  s.colorMode = printer.colorMode() == QPrinter::Color ? 2 : 1;
  switch (printer.duplex()) {
    case QPrinter::DuplexShortSide:
      s.duplex = 3;
      break;
    case QPrinter::DuplexLongSide:
    // Automatic duplex has no code of its own, so it is stored as 2 and comes back from Apply as
    // long-side.
    case QPrinter::DuplexAuto:
      s.duplex = 2;
      break;
    default:
      s.duplex = 1;
      break;
  }
  // A source that is not in the table leaves paperBin at its initial value.
  for (const auto& [number, source] : kPaperBins) {
    if (source == printer.paperSource()) s.paperBin = number;
  }
  s.copies = printer.copyCount();
  s.collate = printer.collateCopies();
  // This is the size of the sheet itself, not turned for landscape. A4, 210 by 297 mm, gives 2100
  // and 2970.
  const QSizeF size = layout.pageSize().size(QPageSize::Millimeter);
  s.paperWidth = static_cast<float>(size.width() * 10);
  s.paperLength = static_cast<float>(size.height() * 10);
  return s;
}

// Sets only what has a usable value, so zeros and unknown codes leave the printer's own setting in
// place. The device is picked first, so that the rest is set on it.
void Apply(const Settings& s, QPrinter& printer) {
  if (!s.deviceName.isEmpty()) printer.setPrinterName(s.deviceName);
  const QPageSize::PageSizeId paper = QPageSize::id(s.paperSize);
  // A number Qt does not know maps to Custom, which carries no size to set.
  if (s.paperSize != 0 && paper != QPageSize::Custom) printer.setPageSize(QPageSize(paper));
  if (s.orientation == 1 || s.orientation == 2) {
    printer.setPageOrientation(s.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
  }
  if (s.colorMode == 1 || s.colorMode == 2)
    printer.setColorMode(s.colorMode == 2 ? QPrinter::Color : QPrinter::GrayScale);
  if (s.duplex >= 1 && s.duplex <= 3) {
    printer.setDuplex(s.duplex == 1   ? QPrinter::DuplexNone
                      : s.duplex == 2 ? QPrinter::DuplexLongSide
                                      : QPrinter::DuplexShortSide);
  }
  for (const auto& [number, source] : kPaperBins) {
    if (number == s.paperBin) printer.setPaperSource(source);
  }
  if (s.copies > 0) printer.setCopyCount(s.copies);
  printer.setCollateCopies(s.collate);
}

// The default printer's settings; none when no printer is installed.
std::optional<Settings> DefaultPrinter() {
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  // Callers must handle the empty result: ShowPrinter treats it as cancelled on a silent load,
  // while after an accepted dialog it is replaced by blank settings.
  if (info.isNull()) return std::nullopt;
  const QPrinter printer(info);
  return SettingsOf(printer);
}

// A printer set as a dialog's request says (the default one when it names none).
void Prepare(const DialogRequest& request, QPrinter& printer) {
  // toMap writes this key along with all the others, so its absence means the object held no
  // settings and the fresh printer stays as it is.
  if (!request.details.contains(QStringLiteral("deviceName"))) return;
  Settings s;
  s.update(request.details);
  Apply(s, printer);
}

// Shows Qt's print dialog and reads the outcome from the local printer, which the dialog edits in
// place. Nothing reaches the object except through the returned map.
DialogAnswer RunPrintDialog(const DialogRequest& request) {
  const QVariantMap& d = request.details;
  QPrinter printer;
  Prepare(request, printer);
  QPrintDialog dialog(&printer, mCommonDialogEx::FindOwnerWindow());
  const int min = d.value(QStringLiteral("min")).toInt(), max = d.value(QStringLiteral("max")).toInt();
  const int from = d.value(QStringLiteral("fromPage")).toInt(),
            to = d.value(QStringLiteral("toPage")).toInt();
  // Limits of 0 and 0 count as unset and leave the dialog's own. A from page of 0, or one beyond
  // the to page, is likewise not passed on below.
  if (min <= max && max > 0) dialog.setMinMax(min, max);
  if (from > 0 && from <= to) dialog.setFromTo(from, to);
  // Prepare sets no copies when the request has no printer settings, so the count is set here as
  // well.
  if (d.value(QStringLiteral("copies")).toInt() > 0)
    printer.setCopyCount(d.value(QStringLiteral("copies")).toInt());
  // The flags say what to switch off and Qt's options what to switch on, hence the negations.
  dialog.setOption(QAbstractPrintDialog::PrintSelection, !(request.flags & kPrintNoSelection));
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, !(request.flags & kPrintNoPageNumbers));
  dialog.setOption(QAbstractPrintDialog::PrintToFile,
                   !(request.flags & (kPrintDisableToFile | kPrintHideToFile)));
  if (request.flags & kPrintSelection) dialog.setPrintRange(QAbstractPrintDialog::Selection);
  // Runs after the selection test, so page numbers win when both bits are set.
  if (request.flags & kPrintPageNumbers) dialog.setPrintRange(QAbstractPrintDialog::PageRange);
  if (dialog.exec() != QDialog::Accepted) return {vb::vbCancel, {}};
  QVariantMap chosen = SettingsOf(printer).toMap();
  // Stays 0 when all pages were chosen, which clears both range bits in the returned flags.
  int range = 0;
  if (printer.printRange() == QPrinter::Selection) range = kPrintSelection;
  if (printer.printRange() == QPrinter::PageRange) {
    range = kPrintPageNumbers;
    // Page numbers are returned for a page range alone; without these keys ShowPrinter keeps the
    // ones it sent.
    chosen.insert(QStringLiteral("fromPage"), printer.fromPage());
    chosen.insert(QStringLiteral("toPage"), printer.toPage());
  }
  chosen.insert(QStringLiteral("flags"), (request.flags & ~kPrintRangeBits) | range);
  return {vb::vbOK, chosen};
}

// Margins arrive and leave as whole dialog units. The answer carries neither flags nor minimum
// margins, so AskPageSetup falls back to what it sent for both.
DialogAnswer RunPageSetupDialog(const DialogRequest& request) {
  QPrinter printer;
  Prepare(request, printer);
  // Thousandths of an inch win if both unit bits are set. AskPageSetup tests the same bit, so the
  // two sides scale alike.
  const bool inches = request.flags & kSetupThousandthsOfInches;
  const double perUnit = inches ? 1000.0 : 100.0;
  const QPageLayout::Unit unit = inches ? QPageLayout::Inch : QPageLayout::Millimeter;
  const auto margin = [&](int side) {
    // A value of 500 means 0.5 inch or 5 mm; a missing key counts as 0.
    return request.details.value(QLatin1String(kMarginKeys[side])).toInt() / perUnit;
  };
  printer.setPageMargins(QMarginsF(margin(0), margin(1), margin(2), margin(3)), unit);
  QPageSetupDialog dialog(&printer, mCommonDialogEx::FindOwnerWindow());
  if (dialog.exec() != QDialog::Accepted) return {vb::vbCancel, {}};
  QVariantMap chosen = SettingsOf(printer).toMap();
  const QMarginsF m = printer.pageLayout().margins(unit);
  const double values[] = {m.left(), m.top(), m.right(), m.bottom()};
  for (int side = 0; side < 4; ++side) {
    // Turns the margin back into whole dialog units: 0.5 inch becomes 500 again.
    chosen.insert(QLatin1String(kMarginKeys[side]), static_cast<int>(std::lround(values[side] * perUnit)));
  }
  return {vb::vbOK, chosen};
}

}  // namespace

// Writes all fields, zeros and empty texts included, so a reader cannot tell an unset field by a
// missing key.
QVariantMap CommonDialogExObject::PrinterSettings::toMap() const {
  QVariantMap map;
  for (const auto& field : kIntFields) map.insert(QLatin1String(field.key), this->*field.member);
  for (const auto& field : kTextFields) map.insert(QLatin1String(field.key), this->*field.member);
  for (const auto& field : kRealFields) map.insert(QLatin1String(field.key), this->*field.member);
  map.insert(QStringLiteral("collate"), collate);
  return map;
}

// Overwrites only the fields whose keys are present, so a partial answer can be laid over existing
// settings. Unknown keys are ignored, and text that is not a number becomes 0 in a number field.
void CommonDialogExObject::PrinterSettings::update(const QVariantMap& map) {
  const auto has = [&](const char* key) { return map.contains(QLatin1String(key)); };
  const auto value = [&](const char* key) { return map.value(QLatin1String(key)); };
  for (const auto& field : kIntFields) {
    if (has(field.key)) this->*field.member = value(field.key).toInt();
  }
  for (const auto& field : kTextFields) {
    if (has(field.key)) this->*field.member = value(field.key).toString();
  }
  for (const auto& field : kRealFields) {
    if (has(field.key)) this->*field.member = value(field.key).toFloat();
  }
  if (has("collate")) collate = value("collate").toBool();
}

// ---- Printer members ----

void CommonDialogExObject::LoadPrinterDefaults() {
  // printerLoaded_ is set once settings have been taken over, so later reads do not load again. If
  // no default printer is found it stays false and the next access tries again.
  if (ambientUserMode_ && !printerLoaded_) ShowPrinter(kSilentDefault);
}

void CommonDialogExObject::SetPrinterMember(int& member, int value) {
  if (value == 0 && ambientUserMode_) return;
  // Loading must come before the assignment: a load triggered by a later read would overwrite the
  // value just set.
  LoadPrinterDefaults();
  member = value;
}

int CommonDialogExObject::Orientation() {
  // The comma operator runs the load first and then reads the member; the getters below do the
  // same.
  return LoadPrinterDefaults(), orientation_;
}
void CommonDialogExObject::setOrientation(int value) {
  SetPrinterMember(orientation_, value);
}
int CommonDialogExObject::PaperSize() {
  return LoadPrinterDefaults(), paperSize_;
}
void CommonDialogExObject::setPaperSize(int value) {
  SetPrinterMember(paperSize_, value);
}
int CommonDialogExObject::PrintQuality() {
  return LoadPrinterDefaults(), printQuality_;
}
void CommonDialogExObject::setPrintQuality(int value) {
  SetPrinterMember(printQuality_, value);
}
int CommonDialogExObject::ColorMode() {
  return LoadPrinterDefaults(), colorMode_;
}
void CommonDialogExObject::setColorMode(int value) {
  SetPrinterMember(colorMode_, value);
}
int CommonDialogExObject::Duplex() {
  return LoadPrinterDefaults(), duplex_;
}
void CommonDialogExObject::setDuplex(int value) {
  SetPrinterMember(duplex_, value);
}
int CommonDialogExObject::PaperBin() {
  return LoadPrinterDefaults(), paperBin_;
}
void CommonDialogExObject::setPaperBin(int value) {
  SetPrinterMember(paperBin_, value);
}
QString CommonDialogExObject::DriverName() {
  return LoadPrinterDefaults(), driverName_;
}
QString CommonDialogExObject::DeviceName() {
  return LoadPrinterDefaults(), deviceName_;
}
QString CommonDialogExObject::Port() {
  return LoadPrinterDefaults(), port_;
}

float CommonDialogExObject::PaperWidth() {
  LoadPrinterDefaults();
  // paperWidth_ is in tenths of a millimetre and an inch has 254 of them: 2100 gives 210 mm, or
  // about 8.27 inches.
  return paperWidth_ / (units_ == 5 ? 254.0f : 10.0f);
}

float CommonDialogExObject::PaperHeight() {
  LoadPrinterDefaults();
  return paperHeight_ / (units_ == 5 ? 254.0f : 10.0f);
}

float CommonDialogExObject::Margin(Side side) {
  LoadPrinterDefaults();
  return margins_[side];
}

float CommonDialogExObject::MinMargin(Side side) {
  LoadPrinterDefaults();
  return minMargins_[side];
}

void CommonDialogExObject::SetMargin(Side side, float value) {
  LoadPrinterDefaults();
  // Keeps the rule that a margin is not below its minimum. Both are in the current Units.
  margins_[side] = std::max(value, minMargins_[side]);
}

void CommonDialogExObject::SetMinMargin(Side side, float value) {
  LoadPrinterDefaults();
  minMargins_[side] = value;
  // The minimum has changed, so the margin is lifted if it now falls below it.
  margins_[side] = std::max(margins_[side], value);
}

void CommonDialogExObject::setUnits(int value) {
  // The test for an unchanged value matters, since converting again would scale the margins twice.
  if ((value != 5 && value != 6) || value == units_) return;
  // Must be set before ConvertMargins, which reads the new unit to pick its factor.
  units_ = value;
  ConvertMargins();
}

void CommonDialogExObject::setUnitsForUser(int value) {
  if (value == 0 || value == 5 || value == 6) unitsForUser_ = value;
}

void CommonDialogExObject::ConvertMargins() {
  // units_ is already the target: 6 turns inches into millimetres, so 1 becomes 25.4, and
  // otherwise 25.4 goes back to 1. Minimums scale with the margins, so their order holds.
  const float factor = units_ == 6 ? 25.4f : 1.0f / 25.4f;
  for (float& m : margins_) m *= factor;
  for (float& m : minMargins_) m *= factor;
}

void CommonDialogExObject::WriteDevMode() {
  // Brings the held settings up to date with members changed since the last dialog, so the next
  // one opens with them. held_ must have a value here. Names and paper measurements are left as
  // held.
  held_->paperSize = paperSize_;
  held_->paperBin = paperBin_;
  held_->duplex = duplex_;
  held_->orientation = orientation_;
  held_->printQuality = printQuality_;
  held_->colorMode = colorMode_;
  held_->copies = static_cast<qint16>(copies_);
  held_->collate = collate_;
}

void CommonDialogExObject::TakePrinterSettings(const PrinterSettings& settings) {
  // Keeps the whole set for the next dialog and spreads it over the members. Copies and collate
  // are not spread here: ShowPrinter takes them over itself, and page setup leaves those two
  // members alone.
  held_ = settings;
  paperSize_ = settings.paperSize;
  paperBin_ = settings.paperBin;
  duplex_ = settings.duplex;
  orientation_ = settings.orientation;
  printQuality_ = settings.printQuality;
  colorMode_ = settings.colorMode;
  driverName_ = settings.driverName;
  deviceName_ = settings.deviceName;
  port_ = settings.port;
}

void CommonDialogExObject::UpdatePaperDimensions() {
  // Needs paperSize_ and held_ up to date, so it is called after TakePrinterSettings.
  const QPageSize::PageSizeId id = QPageSize::id(paperSize_);
  if (paperSize_ != 0 && id != QPageSize::Custom) {
    const QSizeF size = QPageSize(id).size(QPageSize::Millimeter);
    paperWidth_ = static_cast<float>(size.width() * 10);
    paperHeight_ = static_cast<float>(size.height() * 10);
  } else {
    // For a custom or unknown paper number the size the printer reported is used.
    paperWidth_ = held_->paperWidth;
    paperHeight_ = held_->paperLength;
  }
}

// ---- Print ----

void CommonDialogExObject::ShowPrinter(int flagsArgument) {
  const int f = Effective(flagsArgument) & ~kPrintHooksAndTemplates;
  // The dialog keeps its page numbers and copies in 16 bits: a value beyond
  // them keeps it closed.
  for (int value : {fromPage_, toPage_, min_, max_, copies_}) {
    // Leaves all state untouched, cancelled_ included. The silent default load passes this test
    // too.
    if (!FitsInt16(value)) return;
  }
  const int sent = f | kPrintReturnDc | kPrintDevModeCopies;
  std::optional<PrinterSettings> chosen;
  QVariantMap answered;
  if (f & kPrintReturnDefault) {
    // The default printer's settings, without a dialog.
    held_.reset();
    chosen = DefaultPrinter();
  } else {
    QVariantMap details{{QStringLiteral("fromPage"), fromPage_},
                        {QStringLiteral("toPage"), toPage_},
                        {QStringLiteral("min"), min_},
                        {QStringLiteral("max"), max_},
                        {QStringLiteral("copies"), copies_}};
    // Without held settings the request names no device, and the dialog starts from the default
    // printer.
    if (held_) {
      WriteDevMode();
      details.insert(held_->toMap());
    }
    const DialogRequest request{DialogKind::Print, {}, {}, sent, details};
    const DialogAnswer answer = platform::AskUser(request, [&] { return RunPrintDialog(request); });
    if (answer.button == vb::vbOK) {
      answered = answer.value.toMap();
      // The answer may cover only some fields, so it is laid over a base: the held settings, else
      // the default printer's, else blank ones.
      chosen = held_ ? held_ : DefaultPrinter();
      if (!chosen) chosen = PrinterSettings{};
      chosen->update(answered);
    }
  }
  // Covers both a cancelled dialog and a silent load that finds no default printer. The members
  // below keep their values then.
  cancelled_ = !chosen;
  if (cancelled_) return;
  // Replaces the two range bits and keeps the other bits of flags_. If flags_ holds 0x1 and the
  // user picks a page range, the answer's 0x2 turns it into 0x2. A silent load has no answer, so
  // the bits sent are used.
  flags_ =
      (flags_ & ~kPrintRangeBits) | (answered.value(QStringLiteral("flags"), sent).toInt() & kPrintRangeBits);
  const auto page = [&](const char* key, int sentValue) {
    // Keys missing from the answer fall back to the value sent, which the test above has shown to
    // fit 16 bits.
    return static_cast<qint16>(answered.value(QLatin1String(key), sentValue).toInt());
  };
  fromPage_ = page("fromPage", fromPage_);
  toPage_ = page("toPage", toPage_);
  min_ = page("min", min_);
  max_ = page("max", max_);
  TakePrinterSettings(*chosen);
  // Raises a count of 0 or less to 1.
  copies_ = std::max(1, chosen->copies);
  collate_ = chosen->collate;
  UpdatePaperDimensions();
  // Set last, on the success path, so that printer getters stop loading defaults.
  printerLoaded_ = true;
}

// ---- Page setup ----

void CommonDialogExObject::ShowPageSetup(int flagsArgument) {
  const int f = Effective(flagsArgument);
  // Noted before the switch to millimetres so that the guard can convert the margins back.
  const int noted = units_;
  Result result = Result::Cancelled;
  {
    // The dialog works in millimetres; Units is put back on every way out.
    const auto restoreUnits = qScopeGuard([&] { setUnits(noted); });
    setUnits(6);
    result = AskPageSetup(f);
  }
  // Raised after the block has ended, so Units and the margins are already restored when the
  // caller handles the error.
  if (result == Result::Cancelled && cancelError_)
    vb::Raise(kCancelPressed, QString::fromLatin1(kCancelDescription));
}

CommonDialogExObject::Result CommonDialogExObject::AskPageSetup(int f) {
  // Expects units_ to be 6, as ShowPageSetup arranges, because the margins are scaled from
  // millimetres below.
  int sent = f & ~kSetupHooksAndTemplate;
  if (unitsForUser_ == 5) {
    sent |= kSetupThousandthsOfInches;
  } else if (unitsForUser_ == 6) {
    sent |= kSetupHundredthsOfMillimetres;
  } else {
    // With no unit chosen, the US system gets inches and any other measurement system millimetres.
    sent |= QLocale::system().measurementSystem() == QLocale::ImperialUSSystem
                ? kSetupThousandthsOfInches
                : kSetupHundredthsOfMillimetres;
  }
  // Dialog units per millimetre: a margin of 25.4 mm is sent as 1000 thousandths of an inch, or as
  // 2540 hundredths of a millimetre.
  const float perMillimetre = (sent & kSetupThousandthsOfInches) ? 1000 / 25.4f : 100.0f;
  sent |= kSetupMargins;
  // One nonzero minimum is enough to set the flag; all four are sent either way.
  if (std::any_of(minMargins_.begin(), minMargins_.end(), [](float m) { return m != 0; }))
    sent |= kSetupMinMargins;
  QVariantMap details;
  for (int side = 0; side < 4; ++side) {
    details.insert(QLatin1String(kMarginKeys[side]),
                   static_cast<int>(std::nearbyint(margins_[side] * perMillimetre)));
    details.insert(QLatin1String(kMinMarginKeys[side]),
                   static_cast<int>(std::nearbyint(minMargins_[side] * perMillimetre)));
  }
  if (held_) {
    WriteDevMode();
    // The margin keys and the printer setting keys do not overlap, so this merge replaces none of
    // the margins.
    details.insert(held_->toMap());
  }
  const DialogRequest request{DialogKind::PageSetup, {}, {}, sent, details};
  const DialogAnswer answer = platform::AskUser(request, [&] { return RunPageSetupDialog(request); });
  cancelled_ = answer.button != vb::vbOK;
  // Leaves before anything is stored, so a cancelled dialog changes neither margins nor printer
  // settings.
  if (cancelled_) return Result::Cancelled;
  const QVariantMap answered = answer.value.toMap();
  // The answer may come back in another unit than was sent, so its own flags decide the scale when
  // it has them.
  const int returnedFlags = answered.value(QStringLiteral("flags"), sent).toInt();
  const float perUnit = (returnedFlags & kSetupThousandthsOfInches) ? 1000 / 25.4f : 100.0f;
  // Millimetres with two decimals, after adding 0.49 of a dialog unit.
  const auto millimetres = [&](const char* key) {
    const int value = answered.value(QLatin1String(key), details.value(QLatin1String(key))).toInt();
    // 1000 hundredths of a millimetre become 1000.49, which is floored to 1000 and gives 10.00 mm;
    // 500 thousandths of an inch give 12.71 mm.
    return static_cast<float>(std::floor((value + 0.49) / perUnit * 100) / 100);
  };
  for (int side = 0; side < 4; ++side) {
    margins_[side] = millimetres(kMarginKeys[side]);
    minMargins_[side] = millimetres(kMinMarginKeys[side]);
  }
  // Uses the same base as ShowPrinter, so fields the answer omits keep their held or default
  // values.
  std::optional<PrinterSettings> chosen = held_ ? held_ : DefaultPrinter();
  if (!chosen) chosen = PrinterSettings{};
  chosen->update(answered);
  TakePrinterSettings(*chosen);
  UpdatePaperDimensions();
  // The settings now come from this dialog, so a later getter must not replace them with the
  // default printer's.
  printerLoaded_ = true;
  return Result::Chosen;
}

}  // namespace Corvanelo
