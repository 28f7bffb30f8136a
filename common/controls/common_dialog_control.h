/*
 * Forwards calls to a shared settings object, so the control keeps no dialog state of its own.
 * Setters pass their values on as they come, apart from FontSize, while getters whose type is
 * narrower than the object's go through Narrow. Show calls leave their results in the object, to
 * be read afterwards through the getters. Printer getters are not const, because reading one can
 * make the object load the default printer's settings first.
 */
#pragma once
// The common-dialog control a window places: invisible, it hands every
// member to the CommonDialogExObject it holds. Page numbers, copies and
// MaxFileSize are 16-bit here: reading one the object holds beyond that
// range raises the overflow error (6). FontSize is a real here and a whole
// number in the object.

#include <QWidget>
#include <memory>

#include "common/controls/common_dialog.h"

namespace Corvanelo {

// Qt deletes the control with its parent widget, but the settings object lives on for as long as
// someone holds the pointer from Object().
class CommonDialogEx : public QWidget {
  Q_OBJECT

 public:
  // A null parent is accepted; Parent() then returns null.
  explicit CommonDialogEx(QWidget* parent = nullptr);

  // The window that holds the control.
  QWidget* Parent() const;
  // The object the control holds; a reference taken before Reset keeps the
  // old object.
  std::shared_ptr<CommonDialogExObject> Object() const { return object_; }
  // A new object with every setting at its initial value.
  void Reset() { object_ = std::make_shared<CommonDialogExObject>(); }

  // The Show calls hand nFlags on untouched, -1 included; the object works out which flags apply.
  void ShowOpen(int nFlags = -1) { object_->ShowOpen(nFlags); }
  void ShowSave(int nFlags = -1) { object_->ShowSave(nFlags); }
  void ShowColor(int nFlags = -1) { object_->ShowColor(nFlags); }
  void ShowFont(int nFlags = -1) { object_->ShowFont(nFlags); }
  // Returns without opening a window when a page number, page limit or copy count in the object
  // does not fit 16 bits, such as 40000. Cancelled() then keeps its earlier value.
  void ShowPrinter(int nFlags = -1) { object_->ShowPrinter(nFlags); }
  // Raises the cancel error when the user cancels and CancelError is set. Units reads the same
  // after the call as before it.
  void ShowPageSetup(int nFlags = -1) { object_->ShowPageSetup(nFlags); }
  void ShowFolder(int nFlags = -1) { object_->ShowFolder(nFlags); }
  void setAction(qint16 value) { object_->setAction(value); }
  // After a print or page-setup dialog this is true when no settings were taken over, so check it
  // before reading results.
  bool Cancelled() const { return object_->Cancelled(); }

  QString FileName() const { return object_->FileName(); }
  void setFileName(const QString& value) { object_->setFileName(value); }
  QString FileTitle() const { return object_->FileTitle(); }
  void setFileTitle(const QString& value) { object_->setFileTitle(value); }
  QString DialogTitle() const { return object_->DialogTitle(); }
  void setDialogTitle(const QString& value) { object_->setDialogTitle(value); }
  QString Filter() const { return object_->Filter(); }
  void setFilter(const QString& value) { object_->setFilter(value); }
  qint16 FilterIndex() const { return object_->FilterIndex(); }
  void setFilterIndex(qint16 value) { object_->setFilterIndex(value); }
  QString DefaultExt() const { return object_->DefaultExt(); }
  void setDefaultExt(const QString& value) { object_->setDefaultExt(value); }
  QString InitDir() const { return object_->InitDir(); }
  void setInitDir(const QString& value) { object_->setInitDir(value); }
  // Narrow raises rather than wrapping: 40000 in the object gives error 6 here, not -25536.
  qint16 MaxFileSize() const { return Narrow(object_->MaxFileSize()); }
  void setMaxFileSize(qint16 value) { object_->setMaxFileSize(value); }
  int flags() const { return object_->flags(); }
  void setFlags(int value) { object_->setFlags(value); }
  bool CancelError() const { return object_->CancelError(); }
  void setCancelError(bool value) { object_->setCancelError(value); }

  QString FolderName() const { return object_->FolderName(); }
  void setFolderName(const QString& value) { object_->setFolderName(value); }
  QString FolderTitle() const { return object_->FolderTitle(); }
  void setFolderTitle(const QString& value) { object_->setFolderTitle(value); }
  QString RootFolder() const { return object_->RootFolder(); }
  void setRootFolder(const QString& value) { object_->setRootFolder(value); }
  QString DialogHeader() const { return object_->DialogHeader(); }
  void setDialogHeader(const QString& value) { object_->setDialogHeader(value); }

  int Color() const { return object_->Color(); }
  void setColor(int value) { object_->setColor(value); }
  QString FontName() const { return object_->FontName(); }
  void setFontName(const QString& value) { object_->setFontName(value); }
  float FontSize() const { return static_cast<float>(object_->FontSize()); }
  // Rounds to the nearest whole number, halves to the even one.
  void setFontSize(float value);
  bool FontBold() const { return object_->FontBold(); }
  void setFontBold(bool value) { object_->setFontBold(value); }
  bool FontItalic() const { return object_->FontItalic(); }
  void setFontItalic(bool value) { object_->setFontItalic(value); }
  bool FontStrikethru() const { return object_->FontStrikethru(); }
  void setFontStrikethru(bool value) { object_->setFontStrikethru(value); }
  bool FontUnderline() const { return object_->FontUnderline(); }
  void setFontUnderline(bool value) { object_->setFontUnderline(value); }
  QFont Font() const { return object_->Font(); }
  void setFont(const std::optional<QFont>& font) { object_->setFont(font); }

  // After an accepted print dialog the page numbers are those the user entered if a page range was
  // chosen; otherwise they stay as they were sent.
  qint16 FromPage() const { return Narrow(object_->FromPage()); }
  void setFromPage(qint16 value) { object_->setFromPage(value); }
  qint16 ToPage() const { return Narrow(object_->ToPage()); }
  void setToPage(qint16 value) { object_->setToPage(value); }
  qint16 Min() const { return Narrow(object_->Min()); }
  void setMin(qint16 value) { object_->setMin(value); }
  qint16 MAX() const { return Narrow(object_->MAX()); }
  void setMAX(qint16 value) { object_->setMAX(value); }
  // At least 1 once printer settings have been taken over by ShowPrinter.
  qint16 Copies() const { return Narrow(object_->Copies()); }
  void setCopies(qint16 value) { object_->setCopies(value); }
  int hdc() const { return object_->hdc(); }
  // From here on, reading a printer member in user mode loads the default printer's settings if
  // none have been loaded yet, which is why these getters cannot be const.
  int Orientation() { return object_->Orientation(); }
  // In user mode a zero is ignored by this setter and the five like it below, so a member cannot
  // be cleared that way.
  void setOrientation(int value) { object_->setOrientation(value); }
  int PaperSize() { return object_->PaperSize(); }
  void setPaperSize(int value) { object_->setPaperSize(value); }
  int PrintQuality() { return object_->PrintQuality(); }
  void setPrintQuality(int value) { object_->setPrintQuality(value); }
  int ColorMode() { return object_->ColorMode(); }
  void setColorMode(int value) { object_->setColorMode(value); }
  int Duplex() { return object_->Duplex(); }
  void setDuplex(int value) { object_->setDuplex(value); }
  int PaperBin() { return object_->PaperBin(); }
  void setPaperBin(int value) { object_->setPaperBin(value); }
  // The three names have no setters: they come from the printer settings last taken over.
  QString DriverName() { return object_->DriverName(); }
  QString Port() { return object_->Port(); }
  QString DeviceName() { return object_->DeviceName(); }
  // Paper sizes are worked out in the current Units at each read, inches for 5 and millimetres for
  // 6, and do not swap with Orientation.
  float PaperWidth() { return object_->PaperWidth(); }
  float PaperHeight() { return object_->PaperHeight(); }
  float LeftMargin() { return object_->LeftMargin(); }
  // A margin below its minimum is raised to that minimum: 3 with a minimum of 5 is stored as 5.
  void setLeftMargin(float value) { object_->setLeftMargin(value); }
  float MinLeftMargin() { return object_->MinLeftMargin(); }
  // Raising a minimum above the current margin lifts the margin with it; lowering it leaves the
  // margin alone.
  void setMinLeftMargin(float value) { object_->setMinLeftMargin(value); }
  float RightMargin() { return object_->RightMargin(); }
  void setRightMargin(float value) { object_->setRightMargin(value); }
  float MinRightMargin() { return object_->MinRightMargin(); }
  void setMinRightMargin(float value) { object_->setMinRightMargin(value); }
  float TopMargin() { return object_->TopMargin(); }
  void setTopMargin(float value) { object_->setTopMargin(value); }
  float MinTopMargin() { return object_->MinTopMargin(); }
  void setMinTopMargin(float value) { object_->setMinTopMargin(value); }
  float BottomMargin() { return object_->BottomMargin(); }
  void setBottomMargin(float value) { object_->setBottomMargin(value); }
  float MinBottomMargin() { return object_->MinBottomMargin(); }
  void setMinBottomMargin(float value) { object_->setMinBottomMargin(value); }
  int Units() const { return object_->Units(); }
  // Takes 5 (inches) or 6 (millimetres) and converts the stored margins; other values are ignored.
  void setUnits(int value) { object_->setUnits(value); }
  int UnitsForUser() const { return object_->UnitsForUser(); }
  // Chooses the unit the page-setup dialog shows, apart from Units: 5 inches, 6 millimetres, 0 the
  // system's own measure.
  void setUnitsForUser(int value) { object_->setUnitsForUser(value); }

 private:
  static qint16 Narrow(int value);

  // Set by the constructor and by Reset, so it is not null and the forwarders use it unchecked.
  std::shared_ptr<CommonDialogExObject> object_;
};

}  // namespace Corvanelo
