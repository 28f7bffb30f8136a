#pragma once
// Writer of worksheet files in the BIFF2 format (.xls of Excel 2.x), record
// by record as the calls arrive: nothing is held back but the page breaks,
// which go out when the file is closed. Every member catches its own
// failures and answers with the run-time error number (0 on success); a
// member that fails before writing leaves no trace in the file.
//
// Rows and columns are 1-based; the records hold them 0-based. Texts are
// written one byte per character in the Windows-1252 code page (a character
// outside it becomes "?"). The three attribute bytes of a cell are written
// as given: hidden/locked bits; format index plus font bits (0, 64, 128, 192
// for the first to fourth font); alignment code (0 general, 1 left,
// 2 centred, 3 right) plus border and shading flags.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <memory>
#include <vector>

class ExcelFile {
 public:
  // Record numbers of the four page margins.
  enum Margen : qint32 { xlsLeftMargin = 38, xlsRightMargin = 39, xlsTopMargin = 40, xlsBottomMargin = 41 };
  // Cell kinds of WriteValue.
  enum TipoValor : qint32 { xlsInteger = 0, xlsNumber = 1, xlsText = 2 };

  ExcelFile();
  ~ExcelFile();
  ExcelFile(const ExcelFile&) = delete;
  ExcelFile& operator=(const ExcelFile&) = delete;

  // Deletes a file of that name, creates it and writes the file header and
  // the table of number formats.
  qint16 CreateFile(const QString& FileName);
  // Writes the page breaks (ascending) and the end record and closes the
  // file; nothing when no file was created.
  qint16 CloseFile();
  // Remembers a page break above row `lrow`; written by CloseFile.
  qint16 InsertHorizPageBreak(qint32 lrow);
  // One cell: `ValueType` 0 a 16-bit integer, 1 a number, 2 a text of at
  // most 255 characters; any other kind writes nothing and answers 0.
  qint16 WriteValue(qint32 ValueType, qint32 CellFontUsed, qint32 Alignment, qint32 HiddenLocked, qint32 lrow,
                    qint32 lcol, const QVariant& Value, qint32 CellFormat = 0);
  // A page margin (`Margin` is the margin's record number) in inches.
  qint16 SetMargin(qint32 Margin, double MarginValue);
  // The width of columns `FirstColumn` to `LastColumn` (1 to 256) in
  // characters (at most 127).
  qint32 SetColumnWidth(qint32 FirstColumn, qint32 LastColumn, qint32 WidthValue);
  // A font record: size in points, style bits 1 bold, 2 italic, 4 underline.
  qint16 SetFont(const QString& FontName, qint32 FontHeight, qint32 FontFormat);
  qint16 SetHeader(const QString& HeaderText);
  qint16 SetFooter(const QString& FooterText);
  void setPrintGridLines(bool newvalue);
  void setProtectSpreadsheet(bool newvalue);
  // The FORMATCOUNT record and the 24 built-in number formats.
  qint16 WriteDefaultFormats();

  // The two bytes (low, high) of a 16-bit value.
  static QByteArray MKI(qint16 valor);
  // The text's bytes in the code page of the file.
  static QByteArray Texto_Ansi(const QString& texto);

 private:
  // Writes one record: number, data length, data.
  void Escribir_Registro(quint16 numero, const QByteArray& datos);
  // Runs `trabajo`, answering the error number it raises (0 when none).
  template <class F>
  qint16 Proteger(F trabajo);

  std::unique_ptr<QFile> archivo_;  // none while no file was created
  std::vector<quint16> saltos_;     // page-break rows, 0-based
};
