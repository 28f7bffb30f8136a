/*
 * Runs the file, folder, colour and font dialogs with Qt and stores the user's choice in the
 * object that asked. Each of their Show methods combines its flags through Effective(), packs the
 * object's state into a DialogRequest and passes it to platform::AskUser with a lambda that runs
 * the matching Run helper; the DialogAnswer is then checked and unpacked into members. The Run
 * helpers see only the request, so what a dialog needs must travel in its details under the same
 * keys. Two folders live in function-local statics shared by all objects: that of the last file
 * chosen and the browser's start folder.
 */
#include "common/controls/common_dialog.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QScreen>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QUrl>
#include <climits>
#include <cmath>
#include <vector>

#include "common/controls/control_support.h"
#include "common/controls/font_choice_dialog.h"
#include "common/platform/settings_store.h"
#include "common/platform/units.h"
#include "common/platform/vb_error.h"

namespace Corvanelo {
namespace {

using platform::DialogAnswer;
using platform::DialogKind;
using platform::DialogRequest;

// Flags of the file dialogs the program passes.
constexpr int kOverwritePrompt = 0x2;
constexpr int kAllowMultiSelect = 0x200;
constexpr int kFileMustExist = 0x1000;
// Flags of the colour dialog.
constexpr int kColorStartFromInitial = 0x1;
constexpr int kColorHookAndTemplate = 0x30;
// Flags of the font dialog.
constexpr int kFontScreen = 0x1;
constexpr int kFontPrinter = 0x2;
constexpr int kFontStartFromRecord = 0x40;
constexpr int kFontEffects = 0x100;
constexpr int kFontLimitSize = 0x2000;
// Flags of the folder browser.
constexpr int kFolderDefault = 0x75;  // file-system folders, status text, edit box, validate, new style
constexpr int kFolderWebAddresses = 0x80;
constexpr int kFolderWebAddressesAdds = 0x4050;
constexpr int kFolderPrinters = 0x2000;
// In ShowFolder an Alone value replaces its flag when no other flag is set; an Adds value is ORed
// in when others are set too.
constexpr int kFolderPrintersAlone = 0xA240;
constexpr int kFolderPrintersAdds = 0x2200;
constexpr int kFolderComputers = 0x1000;
constexpr int kFolderComputersAlone = 0x9200;
constexpr int kFolderComputersAdds = 0x1200;

const QString kSettingsSection = QStringLiteral("CommonDialogEx");

// Inverse of FromRgb for valid colours, red in the low byte: red 255, green 128, blue 0 gives 255
// + 128 * 256 = 33023.
int Rgb(const QColor& c) {
  return c.red() | (c.green() << 8) | (c.blue() << 16);
}
using mCommonDialogEx::FromRgb;
// A colour as an answer gives it: a QColor or an RGB value.
int ColorOf(const QVariant& value) {
  // A value that is neither a colour nor convertible to a number becomes 0, which is black.
  return value.typeId() == QMetaType::QColor ? Rgb(value.value<QColor>()) : value.toInt();
}

QString CustomColorKey(int index) {
  return QStringLiteral("CustomColors%1").arg(index);
}

// The pairs of a filter text ("Description|pattern|…") as file-dialog
// filters. The list ends at its first empty part, as a list of
// NUL-separated texts does.
QStringList NameFilters(const QString& filter) {
  // Qt separates patterns with spaces, not semicolons: "Text|*.txt;*.log|All|*.*" becomes "Text
  // (*.txt *.log)" and "All (*.*)". The loop bound i + 1 drops a last description that has no
  // pattern.
  QStringList filters;
  const QStringList parts = filter.split(QLatin1Char('|'));
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].isEmpty() || parts[i + 1].isEmpty()) break;
    QString pattern = parts[i + 1];
    filters << parts[i] + QStringLiteral(" (") + pattern.replace(QLatin1Char(';'), QLatin1Char(' ')) +
                   QLatin1Char(')');
  }
  return filters;
}

DialogAnswer Cancel() {
  return {vb::vbCancel, {}};
}

DialogAnswer RunFileDialog(const DialogRequest& request) {
  QFileDialog dialog(mCommonDialogEx::FindOwnerWindow(), request.title,
                     request.details.value(QStringLiteral("initDir")).toString());
  const bool save = request.kind == DialogKind::SaveFile;
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // Multiple selection is tested first, so flags 0x1200 give ExistingFiles, which also requires
  // the files to exist. Neither flag has an effect on a save dialog.
  if (!save && (request.flags & kAllowMultiSelect)) {
    dialog.setFileMode(QFileDialog::ExistingFiles);
  } else if (!save && (request.flags & kFileMustExist)) {
    dialog.setFileMode(QFileDialog::ExistingFile);
  } else {
    dialog.setFileMode(QFileDialog::AnyFile);
  }
  // Qt's option is the negative of the flag: a save with 0x2 set turns it off, so Qt asks before
  // overwriting; a save without 0x2 does not ask.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !(save && (request.flags & kOverwritePrompt)));
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  const QStringList filters = request.details.value(QStringLiteral("filters")).toStringList();
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    const int index = request.details.value(QStringLiteral("filterIndex")).toInt();
    // FilterIndex counts from 1 and is clamped to the list: with two filters, 0 selects the first
    // and 5 the second. The list is not empty here, which qBound needs for its upper limit to be
    // at least 1.
    dialog.selectNameFilter(filters.value(qBound(1, index, int(filters.size())) - 1));
  }
  dialog.setDefaultSuffix(request.details.value(QStringLiteral("defaultExt")).toString());
  const QString fileName = request.details.value(QStringLiteral("fileName")).toString().trimmed();
  // A name with an absolute path also moves the dialog to that folder, which is why StartFolder()
  // may leave initDir empty.
  if (!fileName.isEmpty()) dialog.selectFile(fileName);
  if (dialog.exec() != QDialog::Accepted) return Cancel();
  const QStringList files = dialog.selectedFiles();
  // One file travels as a QString and several as a QStringList; ShowFileDialog tells them apart by
  // the variant's type.
  if (files.size() == 1) return {vb::vbOK, files.first()};
  return {vb::vbOK, files};
}

// The box that names the folder shown ("Buscar en:") shows it whole: the
// dialog widens for a long path, up to the screen's width; a path longer
// still is shortened in the middle and its tool tip gives it whole.
void ShowFolderWhole(QFileDialog& dialog) {
  // This is the object name Qt's own widget dialog gives its folder box. A native dialog has no
  // such child, and then nothing is fitted.
  auto* box = dialog.findChild<QComboBox*>(QStringLiteral("lookInCombo"));
  if (!box) return;
  const auto fit = [&dialog, box] {
    const QString folder = box->currentText();
    box->setToolTip(folder);
    QStyleOptionComboBox option;
    option.initFrom(box);
    const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
    // The width missing in the edit field, with 4 pixels to spare. A 500-pixel path in a 300-pixel
    // field lacks 204, so a 640-pixel dialog grows to 844, or to 800 on a screen that offers no
    // more.
    const int lack = box->fontMetrics().horizontalAdvance(folder) + 4 - field.width();
    if (lack <= 0) return;
    const QScreen* screen = dialog.screen();
    const int most = screen ? screen->availableGeometry().width() : dialog.width() + lack;
    // The test keeps a dialog already as wide as the screen, or wider, from being shrunk by the
    // resize.
    if (dialog.width() < most) dialog.resize(std::min(dialog.width() + lack, most), dialog.height());
  };
  // After the box has taken the folder's path (and the dialog its size).
  QObject::connect(&dialog, &QFileDialog::directoryEntered, box, fit, Qt::QueuedConnection);
  // Fits the start folder too. The call is queued before exec() and so runs once the dialog's
  // event loop does; with box as its context it is dropped if the box is destroyed first.
  QMetaObject::invokeMethod(box, fit, Qt::QueuedConnection);
}

DialogAnswer RunFolderDialog(const DialogRequest& request) {
  const QString root = request.details.value(QStringLiteral("root")).toString();
  QString start = request.details.value(QStringLiteral("startFolder")).toString();
  // The root serves as a fallback start and, below, as the single sidebar entry; it does not
  // confine the user to that folder.
  if (start.isEmpty()) start = root;
  QFileDialog dialog(mCommonDialogEx::FindOwnerWindow(), request.title, start);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  // The header goes above the dialog's rows, wrapped, so that the folder
  // box beside "Buscar en:" keeps its room and shows the chosen path whole.
  if (!request.text.isEmpty()) {
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
      struct Lugar {
        QLayoutItem* item;
        int row, column, rows, columns;
      };
      std::vector<Lugar> lugares;
      // Taking an item out shifts the indexes of those after it, so the loop runs from the last to
      // the first. The position must be read before takeAt(), which also hands the item's
      // ownership to this code until addItem() gives it back.
      for (int i = grid->count() - 1; i >= 0; --i) {
        Lugar l{nullptr, 0, 0, 0, 0};
        grid->getItemPosition(i, &l.row, &l.column, &l.rows, &l.columns);
        l.item = grid->takeAt(i);
        lugares.push_back(l);
      }
      auto* encabezado = new QLabel(request.text, &dialog);
      encabezado->setObjectName(QStringLiteral("lblEncabezado"));
      encabezado->setWordWrap(true);
      // A column span of -1 stretches the header to the grid's right edge.
      grid->addWidget(encabezado, 0, 0, 1, -1);
      // The items were collected backwards, so reverse iteration restores their original order.
      // Each moves down one row, for example from row 2 to row 3, to leave row 0 to the header.
      for (auto l = lugares.rbegin(); l != lugares.rend(); ++l) grid->addItem(l->item, l->row + 1, l->column, l->rows, l->columns);
    } else {
      // Without a grid layout the header text takes the place of the "look in" label.
      dialog.setLabelText(QFileDialog::LookIn, request.text);
    }
  }
  if (!root.isEmpty()) dialog.setSidebarUrls({QUrl::fromLocalFile(root)});
  ShowFolderWhole(dialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return Cancel();
  return {vb::vbOK, dialog.selectedFiles().first()};
}

DialogAnswer RunColorDialog(const DialogRequest& request) {
  const QVariantList custom = request.details.value(QStringLiteral("customColors")).toList();
  // QColorDialog keeps its custom colours for the whole application, so this object's set is
  // written there before the dialog opens and read back after an accept. After a cancel nothing is
  // read back and the object's own set stays as it was.
  for (int i = 0; i < custom.size(); ++i) QColorDialog::setCustomColor(i, FromRgb(custom[i].toInt()));
  QColorDialog dialog(FromRgb(request.details.value(QStringLiteral("color")).toInt()),
                      mCommonDialogEx::FindOwnerWindow());
  if (dialog.exec() != QDialog::Accepted) return Cancel();
  QVariantList chosenCustom;
  for (int i = 0; i < custom.size(); ++i) chosenCustom << Rgb(QColorDialog::customColor(i));
  return {vb::vbOK, QVariantMap{{QStringLiteral("color"), Rgb(dialog.selectedColor())},
                                {QStringLiteral("customColors"), chosenCustom}}};
}

DialogAnswer RunFontDialog(const DialogRequest& request) {
  FontChoiceDialog::Options options;
  options.font = request.details.value(QStringLiteral("font")).value<QFont>();
  options.color = request.details.value(QStringLiteral("color")).toInt();
  options.minSize = request.details.value(QStringLiteral("min")).toInt();
  options.maxSize = request.details.value(QStringLiteral("max")).toInt();
  options.limitSizes = (request.flags & kFontLimitSize) != 0;
  options.effects = (request.flags & kFontEffects) != 0;
  FontChoiceDialog dialog(options, mCommonDialogEx::FindOwnerWindow());
  if (dialog.exec() != QDialog::Accepted) return Cancel();
  QVariantMap chosen{{QStringLiteral("font"), QVariant::fromValue(dialog.SelectedFont())}};
  // The colour is returned only when the dialog offered effects; ShowFont keeps its current colour
  // when the key is absent.
  if (options.effects) chosen.insert(QStringLiteral("color"), dialog.SelectedColor());
  return {vb::vbOK, chosen};
}

}  // namespace

CommonDialogExObject::CommonDialogExObject() {
  // Fills the palette with greys from light to dark: index 0 is 0xFFFFFF, index 1 is 0xEFEFEF and
  // index 15 is 0x0F0F0F.
  for (int i = 0; i < 16; ++i) {
    const int grey = 255 - 16 * i;
    customColors_[i] = grey | (grey << 8) | (grey << 16);
  }
}

int CommonDialogExObject::Effective(int flagsArgument) const {
  // -1 has every bit set, so ORing it in would switch on every flag; it has to be singled out. An
  // argument can add flags but not clear them: flags_ 0x2 with argument 0x200 gives 0x202.
  return flagsArgument == -1 ? flags_ : flags_ | flagsArgument;
}

void CommonDialogExObject::setAction(int action) {
  switch (action) {
    case 1:
      ShowOpen();
      break;
    case 2:
      ShowSave();
      break;
    case 3:
      ShowColor();
      break;
    case 4:
      ShowFont();
      break;
    case 5:
      ShowPrinter();
      break;
    default:
      break;
  }
}

// ---- Open and save ----

void CommonDialogExObject::ShowOpen(int flags) {
  ShowFileDialog(DialogKind::OpenFile, Effective(flags));
}
void CommonDialogExObject::ShowSave(int flags) {
  ShowFileDialog(DialogKind::SaveFile, Effective(flags));
}

namespace {
// The folder of the last file chosen in an open or save dialog of this run.
QString& LastFileFolderStore() {
  // One folder for all objects, returned by reference so that callers can both read and assign it.
  static QString folder;
  return folder;
}
}  // namespace

QString CommonDialogExObject::LastFileFolder() { return LastFileFolderStore(); }
void CommonDialogExObject::setLastFileFolder(const QString& folder) { LastFileFolderStore() = folder; }

QString CommonDialogExObject::StartFolder() const {
  if (!initDir_.isEmpty()) return initDir_;
  // A file name with its own folder opens there.
  if (fileName_.contains(QLatin1Char('/')) || fileName_.contains(QLatin1Char('\\'))) return {};
  const QString last = LastFileFolderStore();
  // The folder is checked again because it may have been removed since the file was chosen.
  return !last.isEmpty() && QFileInfo(last).isDir() ? last : QDir::homePath();
}

void CommonDialogExObject::ShowFileDialog(DialogKind kind, int flags) {
  cancelled_ = false;
  // A size below 1 counts as 255, so at most 254 characters of the name are sent. The limit
  // applies to the name sent, not to the paths that come back.
  const int length = maxFileSize_ < 1 ? 255 : maxFileSize_;
  const DialogRequest request{kind,
                              dialogTitle_,
                              dialogTitle_,
                              flags,
                              {{QStringLiteral("filters"), NameFilters(filter_)},
                               {QStringLiteral("filterIndex"), filterIndex_},
                               {QStringLiteral("initDir"), StartFolder()},
                               {QStringLiteral("fileName"), fileName_.left(length - 1)},
                               {QStringLiteral("maxFileSize"), length},
                               {QStringLiteral("defaultExt"), defaultExt_}}};
  const DialogAnswer answer = platform::AskUser(request, [&] { return RunFileDialog(request); });
  const QStringList paths = answer.value.typeId() == QMetaType::QString ? QStringList{answer.value.toString()}
                                                                        : answer.value.toStringList();
  // An OK without a path counts as a cancel, which also protects the calls to first() below. A
  // cancel here clears the name and title and raises no error, even with cancelError_ set.
  if (answer.button != vb::vbOK || paths.isEmpty() || paths.first().isEmpty()) {
    cancelled_ = true;
    fileName_.clear();
    fileTitle_.clear();
    return;
  }
  fileTitle_ = QFileInfo(paths.first()).fileName();
  // Remembered for the next StartFolder() call of any object.
  LastFileFolderStore() = QFileInfo(paths.first()).absolutePath();
  if (paths.size() == 1) {
    fileName_ = paths.first();
    return;
  }
  // Several files: the folder, then each name, separated by NUL characters.
  QStringList parts{QFileInfo(paths.first()).absolutePath()};
  // Files a.txt and b.txt chosen in /data give "/data", "a.txt" and "b.txt". The folder is taken
  // from the first path alone, and fileTitle_ stays the first file's name.
  for (const QString& path : paths) parts << QFileInfo(path).fileName();
  fileName_ = parts.join(QChar(0));
}

// ---- Folder ----

namespace {
// The start folder outlives each browse: a browse with no folder of its own
// opens where the last one started.
QString& BrowseStartFolder() {
  static QString folder;
  return folder;
}
}  // namespace

void CommonDialogExObject::ShowFolder(int flagsArgument) {
  int f = Effective(flagsArgument);
  // Makes the special names insensitive to case and spaces, so "My Computer" matches "mycomputer".
  // A real folder is looked up by rootFolder_ itself, since its spaces and case can matter.
  const QString key = rootFolder_.toLower().remove(QLatin1Char(' '));
  QString root;
  if (key == QLatin1String("mycomputer")) {
    root = QDir::rootPath();
  } else if (key == QLatin1String("mydocuments")) {
    root = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  } else if (!key.isEmpty() && key != QLatin1String("desktop") && QFileInfo(rootFolder_).isDir()) {
    root = QFileInfo(rootFolder_).absoluteFilePath();
  }
  // The default must be filled in before the tests below, which extend the flags. 0x80 becomes
  // 0x40D0.
  if (f == 0) f = kFolderDefault;
  if (f & kFolderWebAddresses) f |= kFolderWebAddressesAdds;
  // 0x2000 alone becomes 0xA240, while 0x2010 becomes 0x2210. The computers flag follows the same
  // scheme: 0x1000 alone becomes 0x9200. With both set, 0x3000, neither is alone and the result is
  // 0x3200.
  if (f & kFolderPrinters) f = (f & ~kFolderPrinters) == 0 ? kFolderPrintersAlone : f | kFolderPrintersAdds;
  if (f & kFolderComputers)
    f = (f & ~kFolderComputers) == 0 ? kFolderComputersAlone : f | kFolderComputersAdds;
  // InitDir wins over the current name, and with neither the previous start stays. As a choice is
  // stored in fileName_, the next browse without InitDir starts in the folder just chosen.
  if (!initDir_.isEmpty()) {
    BrowseStartFolder() = initDir_;
  } else if (!fileName_.isEmpty()) {
    BrowseStartFolder() = fileName_;
  }
  cancelled_ = false;
  const DialogRequest request{
      DialogKind::Folder,
      dialogHeader_,
      dialogTitle_,
      f,
      {{QStringLiteral("root"), root}, {QStringLiteral("startFolder"), BrowseStartFolder()}}};
  const DialogAnswer answer = platform::AskUser(request, [&] { return RunFolderDialog(request); });
  const QString path = answer.value.toString();
  if (answer.button != vb::vbOK || path.isEmpty()) {
    // Set before the error is raised, so that a caller handling it finds Cancelled() true. The
    // earlier folder name and title are kept.
    cancelled_ = true;
    if (cancelError_) vb::Raise(kCancelPressed, QString::fromLatin1(kCancelDescription));
    return;
  }
  fileName_ = path;
  const QString name = QFileInfo(path).fileName();
  // A path ending in a separator, such as "/", has no last name, so the whole path serves as
  // title.
  fileTitle_ = name.isEmpty() ? path : name;
}

void CommonDialogExObject::SeparatePathAndFileName(const QString& fullPath, QString& path,
                                                   QString& fileName) {
  // The rightmost mark decides: "C:\a\b.txt" splits into "C:\a" and "b.txt", and "C:b.txt" into
  // "C:" and "b.txt". The separator itself is dropped, so "C:\b.txt" gives the path "C:". The
  // variable passed as path must not also be fullPath, because path is written before the name is
  // read from fullPath.
  const qsizetype separator =
      std::max(fullPath.lastIndexOf(QLatin1Char('\\')), fullPath.lastIndexOf(QLatin1Char('/')));
  const qsizetype colon = fullPath.lastIndexOf(QLatin1Char(':'));
  if (colon > separator) {
    path = fullPath.left(colon + 1);
    fileName = fullPath.mid(colon + 1);
  } else if (separator >= 0) {
    path = fullPath.left(separator);
    fileName = fullPath.mid(separator + 1);
  } else {
    path = QDir::currentPath();
    fileName = fullPath;
  }
}

// ---- Colour ----

int CommonDialogExObject::CustomColors(int index) const {
  if (index < 0 || index > 15) vb::Raise(vb::err::SubscriptOutOfRange);
  return customColors_[index];
}

void CommonDialogExObject::setCustomColors(int index, int value) {
  if (index >= 0 && index <= 15) customColors_[index] = value;
}

void CommonDialogExObject::LoadCustomColors() {
  for (int i = 0; i < 16; ++i) {
    // The current colour is the default, so an entry never saved leaves it unchanged.
    const QString text =
        vb::GetSetting(kSettingsSection, CustomColorKey(i), QString::number(customColors_[i])).trimmed();
    bool ok = false;
    const double value = text.toDouble(&ok);
    // The range is tested before the cast, because converting a double outside int's range is
    // undefined. Text that is no number, or one out of range, gives 0; a fraction is rounded,
    // halves to the even neighbour.
    customColors_[i] =
        ok && value >= INT_MIN && value <= INT_MAX ? static_cast<int>(std::nearbyint(value)) : 0;
  }
  // Loading happens once per object, at its first ShowColor with automatic saving on. Saved
  // colours then replace any set earlier; afterwards the ones in memory count.
  customColorsLoaded_ = true;
}

void CommonDialogExObject::SaveCustomColors() {
  for (int i = 0; i < 16; ++i)
    vb::SaveSetting(kSettingsSection, CustomColorKey(i), QString::number(customColors_[i]));
}

void CommonDialogExObject::ShowColor(int flagsArgument) {
  // Bits 0x30 are removed and 0x1 is forced on: 0x32 is sent as 0x3.
  const int f = (Effective(flagsArgument) & ~kColorHookAndTemplate) | kColorStartFromInitial;
  if (autoSaveCustomColors_ && !customColorsLoaded_) LoadCustomColors();
  QVariantList custom;
  for (int c : customColors_) custom << c;
  const DialogRequest request{DialogKind::Color,
                              {},
                              {},
                              f,
                              {{QStringLiteral("color"), mCommonDialogEx::TranslateColor(color_)},
                               {QStringLiteral("customColors"), custom}}};
  const DialogAnswer answer = platform::AskUser(request, [&] { return RunColorDialog(request); });
  // On a cancel, color_ and the custom colours stay as they were and nothing is saved.
  cancelled_ = answer.button != vb::vbOK;
  if (cancelled_) {
    if (cancelError_) vb::Raise(kCancelPressed, QString::fromLatin1(kCancelDescription));
    return;
  }
  if (answer.value.typeId() == QMetaType::QVariantMap) {
    const QVariantMap chosen = answer.value.toMap();
    color_ = ColorOf(chosen.value(QStringLiteral("color")));
    // A map without custom colours falls back to those sent. A shorter list changes only the
    // leading entries, and entries past the sixteenth are ignored.
    const QVariantList changed = chosen.value(QStringLiteral("customColors"), custom).toList();
    for (int i = 0; i < 16 && i < changed.size(); ++i) customColors_[i] = changed[i].toInt();
  } else {
    color_ = ColorOf(answer.value);
  }
  if (autoSaveCustomColors_) SaveCustomColors();
}

// ---- Font ----

int CommonDialogExObject::FontSize() const {
  // 8.5 points read as 8 and 9.5 as 10. Qt reports -1 for a font sized in pixels, and so does
  // this.
  return static_cast<int>(std::nearbyint(font_.pointSizeF()));
}

void CommonDialogExObject::setFontSize(int value) {
  // Zero and negative sizes are ignored, as QFont needs a size above zero.
  if (value > 0) font_.setPointSize(value);
}

void CommonDialogExObject::setFont(const std::optional<QFont>& font) {
  if (font) font_ = *font;
}

void CommonDialogExObject::setMAX(int value) {
  max_ = value;
  // Keeps min_ <= max_, which the size clamp in ShowFont relies on. With 10 to 20 set, a maximum
  // of 5 makes both 5.
  if (max_ < min_) min_ = max_;
}

void CommonDialogExObject::setMin(int value) {
  min_ = value;
  // Starting from 0 and 0, a minimum of 8 raises the maximum to 8 as well; setting the maximum to
  // 20 then gives 8 to 20.
  if (min_ > max_) max_ = min_;
}

void CommonDialogExObject::ShowFont(int flagsArgument) {
  // The object's state adds flags to those given. With no flags, no hdc_, colour 255 and sizes 8
  // to 12, the result is 0x40 + 0x1 + 0x100 + 0x2000 = 0x2141. Black is 0 and so does not switch
  // on the effects by itself.
  int f = Effective(flagsArgument) | kFontStartFromRecord;
  if (hdc_ != 0) f |= kFontPrinter;
  if (!(f & kFontPrinter)) f |= kFontScreen;
  if (color_ != 0) f |= kFontEffects;
  if (min_ != 0 || max_ != 0) f |= kFontLimitSize;
  const double size = font_.pointSizeF();
  const DialogRequest request{
      DialogKind::Font,
      {},
      {},
      f,
      {{QStringLiteral("font"), QVariant::fromValue(font_)},
       {QStringLiteral("name"), font_.family().left(32)},
       {QStringLiteral("height"), -static_cast<int>(std::nearbyint(size * 20 / platform::TwipsPerPixelY()))},
       {QStringLiteral("pointSize"), static_cast<int>(std::nearbyint(size * 10))},
       {QStringLiteral("weight"), font_.bold() ? 700 : 400},
       {QStringLiteral("color"), color_},
       {QStringLiteral("min"), min_},
       {QStringLiteral("max"), max_},
       {QStringLiteral("hdc"), hdc_}}};
  const DialogAnswer answer = platform::AskUser(request, [&] { return RunFontDialog(request); });
  cancelled_ = answer.button != vb::vbOK;
  // Leaves the font and colour untouched; unlike ShowColor, it raises no error.
  if (cancelled_) return;
  const QVariantMap map = answer.value.toMap();
  const bool isMap = answer.value.typeId() == QMetaType::QVariantMap;
  // The answer may be a map or a bare font; only a map can carry a colour.
  const QFont chosen = isMap ? map.value(QStringLiteral("font")).value<QFont>() : answer.value.value<QFont>();
  // The dialog gives the size in tenths of a point, within the limits it
  // offered (kept here too for an answer from elsewhere).
  int tenths = static_cast<int>(std::lround(chosen.pointSizeF() * 10));
  if (f & kFontLimitSize) {
    // With a minimum of 8, a 6.5-point choice goes from 65 tenths to 80. A maximum of 0 sets no
    // upper limit. Since min_ <= max_, applying the maximum last cannot push the size below the
    // minimum.
    tenths = std::max(tenths, min_ * 10);
    if (max_ > 0) tenths = std::min(tenths, max_ * 10);
  }
  // The attributes are copied one by one, so other properties of font_ survive. Weights below
  // QFont::Bold, semi-bold among them, become not bold.
  font_.setBold(chosen.weight() >= QFont::Bold);
  font_.setItalic(chosen.italic());
  font_.setUnderline(chosen.underline());
  font_.setStrikeOut(chosen.strikeOut());
  if (isMap && map.contains(QStringLiteral("color"))) color_ = ColorOf(map.value(QStringLiteral("color")));
  setFontName(chosen.family());
  // 85 tenths become 8 points, halves going to the even number. A result of zero or less is
  // ignored by setFontSize, so the old size stays.
  setFontSize(static_cast<int>(std::nearbyint(tenths / 10.0)));
}

// ---- Shared ----

namespace mCommonDialogEx {

QWidget* FindOwnerWindow() {
  // The active window is preferred. Otherwise a visible top-level window or dialog is taken, which
  // leaves out popups, tool tips and tool windows; with no match the dialog opens without a
  // parent.
  if (QWidget* active = QApplication::activeWindow()) return active;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    const Qt::WindowType type = widget->windowType();
    if (widget->isVisible() && (type == Qt::Window || type == Qt::Dialog)) return widget;
  }
  return nullptr;
}

std::optional<QFont> CopyFont(const QVariant& value) {
  // The type is checked first because value<QFont>() would return a default font for a value it
  // cannot convert. The empty result makes setFont() keep the current font.
  if (value.typeId() != QMetaType::QFont) return std::nullopt;
  return value.value<QFont>();
}

QColor FromRgb(int rgb) {
  // The negative case covers the -1 that TranslateColor returns. 33023 (0x0080FF) gives red 255,
  // green 128, blue 0; bits 24 to 30 are ignored.
  return rgb < 0 ? QColor() : QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

int TranslateColor(int color) {
  // Unsigned, so that the high bit can be masked and compared. A top byte of 0 means a plain RGB
  // value, returned unchanged. 0x80000000 to 0x80000018 name system colours 0 to 24 and are
  // resolved through ToQColor; anything else, such as 0x80000019, gives -1.
  const auto value = static_cast<quint32>(color);
  if ((value & 0xFF000000u) == 0) return color;
  if ((value & 0xFFFFFF00u) == 0x80000000u && (value & 0xFF) <= 24) return Rgb(controls::ToQColor(value));
  return -1;
}

}  // namespace mCommonDialogEx

}  // namespace Corvanelo
