#pragma once
// The common dialogs of the program: open and save a file, pick a folder, a
// colour or a font, print and page setup. An object holds what goes into a
// dialog and what comes out of it; every dialog asks through
// platform::AskUser, so a script of answers can stand for the user.
//
// What each dialog asks (DialogRequest) and what its answer carries
// (DialogAnswer: button vbOK for a choice, anything else for a cancel):
//
//  OpenFile / SaveFile  text and title: DialogTitle; flags: as sent.
//     details: "filters" (QStringList, one "Description (pattern)" per
//     pair of Filter), "filterIndex", "initDir", "fileName" (cut to
//     "maxFileSize" − 1 characters), "maxFileSize", "defaultExt".
//     value: the chosen path (QString), or the chosen paths (QStringList).
//  Folder  text: DialogHeader; title: DialogTitle; flags: as sent.
//     details: "root" (a folder, "" for no root), "startFolder".
//     value: the chosen folder.
//  Color  flags: as sent. details: "color" (an RGB value), "customColors"
//     (16 RGB values). value: the colour (QColor or RGB value), or a map
//     {"color", "customColors"} when the custom colours were changed too.
//  Font  flags: as sent. details: "font" (QFont), "name", "height" (in
//     pixels, negative), "pointSize" (tenths of a point), "weight", "color",
//     "min", "max", "hdc". value: a QFont, or a map {"font", "color"}.
//  Print  flags: as sent. details: "fromPage", "toPage", "min", "max",
//     "copies" and the printer's settings (keys below; none when the dialog
//     starts on the default printer). value: a map with any of "fromPage",
//     "toPage", "min", "max", "flags" (0x1 selection, 0x2 page range) and
//     the printer's settings; what it leaves out keeps the value sent.
//  PageSetup  flags: as sent (0x4 the margins are in thousandths of an
//     inch, else in hundredths of a millimetre). details: "left", "top",
//     "right", "bottom", "minLeft", "minTop", "minRight", "minBottom" and
//     the printer's settings. value: a map with any of those, and "flags"
//     when the unit of the margins changed.
//
// The printer's settings: "deviceName", "driverName", "port", "paperSize"
// (the paper's Windows number: 9 is A4), "orientation" (1 portrait,
// 2 landscape), "printQuality", "colorMode" (1 monochrome, 2 colour),
// "duplex" (1 simplex, 2 long edge, 3 short edge), "paperBin", "copies",
// "collate", "paperWidth" and "paperLength" (tenths of a millimetre).

#include <QColor>
#include <QFont>
#include <QString>
#include <QVariantMap>
#include <array>
#include <optional>

#include "common/platform/dialogs.h"

class QWidget;

namespace Corvanelo {

class CommonDialogExObject {
 public:
  // Error raised by a cancelled colour, page-setup or folder dialog when
  // CancelError is set.
  static constexpr int kCancelPressed = 32755;
  static constexpr char kCancelDescription[] = "Cancel Pressed";

  CommonDialogExObject();

  // The dialogs. The flags given to a dialog are `flags` OR the argument;
  // -1 stands for no argument.
  void ShowOpen(int flags = -1);
  void ShowSave(int flags = -1);
  void ShowColor(int flags = -1);
  void ShowFont(int flags = -1);
  void ShowPrinter(int flags = -1);
  void ShowPageSetup(int flags = -1);
  void ShowFolder(int flags = -1);
  // 1 open, 2 save, 3 colour, 4 font, 5 print; any other value does nothing.
  void setAction(int action);
  CommonDialogExObject* Object() { return this; }

  // Common to every dialog.
  int flags() const { return flags_; }
  void setFlags(int value) { flags_ = value; }
  bool CancelError() const { return cancelError_; }
  void setCancelError(bool value) { cancelError_ = value; }
  bool Cancelled() const { return cancelled_; }
  QString DialogTitle() const { return dialogTitle_; }
  void setDialogTitle(const QString& value) { dialogTitle_ = value; }

  // Open and save.
  QString FileName() const { return fileName_; }
  void setFileName(const QString& value) { fileName_ = value; }
  QString FileTitle() const { return fileTitle_; }
  void setFileTitle(const QString& value) { fileTitle_ = value; }
  QString Filter() const { return filter_; }
  void setFilter(const QString& value) { filter_ = value; }
  qint16 FilterIndex() const { return filterIndex_; }
  void setFilterIndex(qint16 value) { filterIndex_ = value; }
  QString DefaultExt() const { return defaultExt_; }
  void setDefaultExt(const QString& value) { defaultExt_ = value; }
  QString InitDir() const { return initDir_; }
  void setInitDir(const QString& value) { initDir_ = value.trimmed(); }
  // Where an open or save dialog starts: InitDir; without one (and without
  // a folder in FileName), the folder of the last file chosen in such a
  // dialog during this run, else the user's home folder, never the
  // program's working folder.
  QString StartFolder() const;
  static QString LastFileFolder();
  static void setLastFileFolder(const QString& folder);
  int MaxFileSize() const { return maxFileSize_; }
  void setMaxFileSize(int value) { maxFileSize_ = value; }

  // Folder browser. FolderName and FolderTitle share the storage of
  // FileName and FileTitle.
  QString FolderName() const { return fileName_; }
  void setFolderName(const QString& value) { fileName_ = value; }
  QString FolderTitle() const { return fileTitle_; }
  void setFolderTitle(const QString& value) { fileTitle_ = value; }
  QString RootFolder() const { return rootFolder_; }
  void setRootFolder(const QString& value) { rootFolder_ = value.trimmed(); }
  QString DialogHeader() const { return dialogHeader_; }
  void setDialogHeader(const QString& value) { dialogHeader_ = value; }
  // Splits a full path at its last "\", "/" or ":" (a drive's colon stays
  // with the path); a bare name gets the current folder.
  static void SeparatePathAndFileName(const QString& fullPath, QString& path, QString& fileName);

  // Colour. Colours are RGB values (red + 256 green + 65536 blue); a value
  // with the high bit set names a system colour.
  int Color() const { return color_; }
  void setColor(int value) { color_ = value; }
  // Index 0 to 15; writing another index does nothing, reading one raises
  // error 9.
  int CustomColors(int index) const;
  void setCustomColors(int index, int value);
  bool AutoSaveCustomColors() const { return autoSaveCustomColors_; }
  void setAutoSaveCustomColors(bool value) { autoSaveCustomColors_ = value; }

  // Font. FontSize is in whole points (halves to the even neighbour).
  QString FontName() const { return font_.family(); }
  void setFontName(const QString& value) { font_.setFamily(value); }
  int FontSize() const;
  void setFontSize(int value);
  bool FontBold() const { return font_.bold(); }
  void setFontBold(bool value) { font_.setBold(value); }
  bool FontItalic() const { return font_.italic(); }
  void setFontItalic(bool value) { font_.setItalic(value); }
  bool FontUnderline() const { return font_.underline(); }
  void setFontUnderline(bool value) { font_.setUnderline(value); }
  bool FontStrikethru() const { return font_.strikeOut(); }
  void setFontStrikethru(bool value) { font_.setStrikeOut(value); }
  // A copy of the font; writing none keeps the current one.
  QFont Font() const { return font_; }
  void setFont(const std::optional<QFont>& font);
  // Smallest and largest font size, and the print dialog's page bounds.
  // Each keeps the other in order.
  int MAX() const { return max_; }
  void setMAX(int value);
  int Min() const { return min_; }
  void setMin(int value);
  // Non-zero: the font dialog lists printer fonts.
  int hdc() const { return hdc_; }
  void setHdc(int value) { hdc_ = value; }

  // Print and page setup. While AmbientUserMode is set, the first read of a
  // printer setting loads the default printer's settings without a dialog.
  void setAmbientUserMode(bool value) { ambientUserMode_ = value; }
  int Copies() const { return copies_; }
  void setCopies(int value) { copies_ = value; }
  bool Collate() const { return collate_; }
  void setCollate(bool value) { collate_ = value; }
  int FromPage() const { return fromPage_; }
  void setFromPage(int value) { fromPage_ = value; }
  int ToPage() const { return toPage_; }
  void setToPage(int value) { toPage_ = value; }
  int Orientation();
  void setOrientation(int value);
  int PaperSize();
  void setPaperSize(int value);
  int PrintQuality();
  void setPrintQuality(int value);
  int ColorMode();
  void setColorMode(int value);
  int Duplex();
  void setDuplex(int value);
  int PaperBin();
  void setPaperBin(int value);
  QString DriverName();
  QString DeviceName();
  QString Port();
  // The paper's size in Units.
  float PaperWidth();
  float PaperHeight();
  // Margins in Units; a margin never lies below its minimum.
  float LeftMargin() { return Margin(kLeft); }
  void setLeftMargin(float value) { SetMargin(kLeft, value); }
  float RightMargin() { return Margin(kRight); }
  void setRightMargin(float value) { SetMargin(kRight, value); }
  float TopMargin() { return Margin(kTop); }
  void setTopMargin(float value) { SetMargin(kTop, value); }
  float BottomMargin() { return Margin(kBottom); }
  void setBottomMargin(float value) { SetMargin(kBottom, value); }
  float MinLeftMargin() { return MinMargin(kLeft); }
  void setMinLeftMargin(float value) { SetMinMargin(kLeft, value); }
  float MinRightMargin() { return MinMargin(kRight); }
  void setMinRightMargin(float value) { SetMinMargin(kRight, value); }
  float MinTopMargin() { return MinMargin(kTop); }
  void setMinTopMargin(float value) { SetMinMargin(kTop, value); }
  float MinBottomMargin() { return MinMargin(kBottom); }
  void setMinBottomMargin(float value) { SetMinMargin(kBottom, value); }
  // 5 inches, 6 millimetres; other values are ignored. A change converts
  // the margins.
  int Units() const { return units_; }
  void setUnits(int value);
  // The unit the page-setup dialog shows: 0 the locale's, 5 inches, 6 mm.
  int UnitsForUser() const { return unitsForUser_; }
  void setUnitsForUser(int value);

  // What a printer is set to, as the print and page-setup dialogs exchange
  // it (the keys are listed at the top of this file).
  struct PrinterSettings {
    QString deviceName, driverName, port;
    int paperSize = 0, orientation = 0, printQuality = 0, colorMode = 0, duplex = 0, paperBin = 0, copies = 1;
    bool collate = false;
    float paperWidth = 0, paperLength = 0;  // tenths of a millimetre

    QVariantMap toMap() const;
    // Takes the keys `map` holds; the others stay.
    void update(const QVariantMap& map);
  };

 private:
  enum Side { kLeft, kTop, kRight, kBottom };
  enum class Result { Chosen, Cancelled };

  int Effective(int flagsArgument) const;
  void ShowFileDialog(platform::DialogKind kind, int flags);
  void LoadCustomColors();
  void SaveCustomColors();
  void LoadPrinterDefaults();
  void WriteDevMode();
  void TakePrinterSettings(const PrinterSettings& settings);
  void UpdatePaperDimensions();
  void ConvertMargins();
  float Margin(Side side);
  float MinMargin(Side side);
  void SetMargin(Side side, float value);
  void SetMinMargin(Side side, float value);
  void SetPrinterMember(int& member, int value);
  // Asks for the page setup with the margins in millimetres.
  Result AskPageSetup(int flags);

  int flags_ = 0;
  bool cancelError_ = false;
  bool cancelled_ = false;
  QString dialogTitle_;
  QString fileName_, fileTitle_, filter_, defaultExt_, initDir_;
  qint16 filterIndex_ = 0;
  int maxFileSize_ = 255;
  QString rootFolder_, dialogHeader_;

  int color_ = 0;
  std::array<int, 16> customColors_{};
  bool customColorsLoaded_ = false;
  bool autoSaveCustomColors_ = true;
  QFont font_;
  int min_ = 0, max_ = 0, hdc_ = 0;

  bool ambientUserMode_ = true;
  int copies_ = 1;
  bool collate_ = false;
  int fromPage_ = 0, toPage_ = 0;
  int orientation_ = 0, paperSize_ = 0, printQuality_ = 0, colorMode_ = 0, duplex_ = 0, paperBin_ = 0;
  // The printer chosen last, kept from one dialog to the next.
  std::optional<PrinterSettings> held_;
  QString driverName_, deviceName_, port_;
  bool printerLoaded_ = false;
  float paperWidth_ = 0, paperHeight_ = 0;  // tenths of a millimetre
  std::array<float, 4> margins_{30, 20, 20, 20};
  std::array<float, 4> minMargins_{};
  int units_ = 6, unitsForUser_ = 0;
};

// What the common dialogs share among all objects.
namespace mCommonDialogEx {

// The program's window the dialogs belong to, or none.
QWidget* FindOwnerWindow();

// A copy of `value` when it holds a font; nothing otherwise.
std::optional<QFont> CopyFont(const QVariant& value);

// A colour of the program (an RGB value, or a system colour with the high
// bit set) as an RGB value; -1 for a value that names no colour.
int TranslateColor(int color);

// An RGB value (red in the low byte) as a colour; an invalid colour for a
// negative value.
QColor FromRgb(int rgb);

}  // namespace mCommonDialogEx

}  // namespace Corvanelo
