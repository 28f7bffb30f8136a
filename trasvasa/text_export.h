#pragma once
// The lines of a table written as text, in one of two layouts:
//  - TAB layout: every cell is its value's text followed by one TAB (the
//    last cell of a line too);
//  - padded layout: every cell is its value's text followed by as many
//    spaces as its column is wider than the text; cells are joined
//    directly. A text longer than its column is written whole, without
//    spaces.
// A value's text is what CStr makes of it; Null gives an empty text. Every
// line ends with CR LF, the last one too. The lines are written in the
// Windows code page 1252; a character it lacks becomes "?" and is counted.

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringView>
#include <functional>
#include <vector>

#include "common/dao/definitions.h"
#include "common/dao/recordset.h"

namespace Trasvasa {

// Appends `text` to `out` in code page 1252; the number of characters that
// became "?".
qint64 AppendAnsi(QStringView text, QByteArray& out);
// The text of bytes in code page 1252.
QString FromAnsi(const QByteArray& bytes);

// A field's column in the padded layout: 12 characters, or the Size of a
// Text field; with the header at least the length of the name; plus one.
int PaddedWidth(const dao::FieldDef& field, bool header);

struct ExportColumn {
  int field = 0;  // its index in the result set
  QString name;
  int width = 0;  // padded layout only
};

class TextExport {
 public:
  // Lines go to `device` in large pieces when one is given (it must be
  // open for writing), else they stay in Bytes().
  TextExport(std::vector<ExportColumn> columns, bool padded, QIODevice* device = nullptr);

  // The header line: the columns' names as cells.
  void WriteHeader();
  // One line per row of `rs`, from its first row to its end. About every
  // 10 ms `pause` runs with the position (from 0) of the row converted
  // last; when it returns true the conversion stops there and false is
  // returned. *last gets the position of the row converted last (-1: none).
  bool WriteRows(dao::Recordset& rs, const std::function<bool(qint64 position)>& pause, qint64* last);
  // Hands what is left to the device; false when the device refused any
  // of the lines.
  bool Finish();

  const QByteArray& Bytes() const { return bytes_; }
  qint64 Replaced() const { return replaced_; }
  qint64 Lines() const { return lines_; }

 private:
  void Cell(QStringView text, int width);
  void ValueCell(const QVariant& value, int width);
  // The TAB, or the spaces that fill the column, after a text of `length`.
  void EndCell(qsizetype length, int width);
  void EndLine();
  void Spill();

  std::vector<ExportColumn> columns_;
  bool padded_;
  QIODevice* device_;
  bool failed_ = false;
  QByteArray bytes_;
  qint64 replaced_ = 0;
  qint64 lines_ = 0;
};

}  // namespace Trasvasa
