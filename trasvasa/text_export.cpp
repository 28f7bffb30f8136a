/*
 * Converts rows to code page 1252 bytes in one buffer. WriteRows fetches each field, Cell or
 * ValueCell encodes it, EndCell adds the separator and EndLine closes the row. With a device the
 * buffer is handed over once a finished line brings it to 1 MiB, so Finish has to be called last
 * to deliver the rest and to learn of a failed write. Without a device everything stays in
 * Bytes().
 */
#include "trasvasa/text_export.h"

#include <QElapsedTimer>
#include <algorithm>
#include <array>
#include <charconv>

#include "common/dao/values.h"
#include "common/platform/vb_strings.h"
#include "common/platform/vb_values.h"
#include "common/platform/vb_variant.h"

namespace Trasvasa {
namespace {

// Bytes kept before they go to the device.
constexpr qsizetype kSpillBytes = qsizetype(1) << 20;
// Rows converted between two looks at the clock.
constexpr int kRowsPerLook = 64;
constexpr qint64 kPauseMs = 10;

// Makes room for `more` bytes after the end of `out`; where they go.
char* Room(QByteArray& out, qsizetype more) {
  // Capacity at least doubles when it runs out, so many small appends do not copy the buffer each
  // time. The new bytes are not initialised, and the pointer holds only until the buffer next
  // grows; the caller must fill all of them at once.
  const qsizetype size = out.size();
  if (size + more > out.capacity()) out.reserve(std::max(out.capacity() * 2, size + more + 4096));
  out.resize(size + more);
  return out.data() + size;
}

}  // namespace

qint64 AppendAnsi(QStringView text, QByteArray& out) {
  // Each QChar becomes exactly one byte, so the room needed is known beforehand.
  char* p = Room(out, text.size());
  qint64 replaced = 0;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u < 0x80) {
      *p++ = static_cast<char>(u);
      continue;
    }
    const int code = vb::CharToAnsi(c);
    if (code < 0) {
      *p++ = '?';
      ++replaced;
    } else {
      *p++ = static_cast<char>(code);
    }
  }
  return replaced;
}

QString FromAnsi(const QByteArray& bytes) {
  static const std::array<char16_t, 256> table = [] {
    std::array<char16_t, 256> t{};
    for (int i = 0; i < 256; ++i) t[static_cast<size_t>(i)] = vb::AnsiToChar(i).unicode();
    return t;
  }();
  QString text(bytes.size(), Qt::Uninitialized);
  QChar* q = text.data();
  // The cast matters where char is signed: byte 0x80 would otherwise index the table at -128.
  for (const char b : bytes) *q++ = QChar(table[static_cast<unsigned char>(b)]);
  return text;
}

int PaddedWidth(const dao::FieldDef& field, bool header) {
  int w = 12;
  if (field.type == dao::DataType::Text) w = field.size;
  if (header && w < field.name.size()) w = static_cast<int>(field.name.size());
  // The extra one leaves a space after a text that fills its column. A Text field of size 20 named
  // "Id" gets 21; a number field with a 15-letter name gets 16 with the header and 13 without.
  return w + 1;
}

TextExport::TextExport(std::vector<ExportColumn> columns, bool padded, QIODevice* device)
    : columns_(std::move(columns)), padded_(padded), device_(device) {}

void TextExport::Cell(QStringView text, int width) {
  replaced_ += AppendAnsi(text, bytes_);
  EndCell(text.size(), width);
}

void TextExport::EndCell(qsizetype length, int width) {
  if (!padded_) {
    bytes_.append('\t');
    return;
  }
  // The length in characters equals the length in bytes here. With width 13, a text of 5 gets 8
  // spaces and one of 15 gets none.
  const qsizetype spaces = width - length;
  if (spaces > 0) std::fill_n(Room(bytes_, spaces), spaces, ' ');
}

void TextExport::ValueCell(const QVariant& value, int width) {
  // Whole numbers straight to digits, as CStr writes them.
  qint64 whole = 0;
  switch (value.typeId()) {
    case QMetaType::Int: whole = value.toInt(); break;
    case QMetaType::LongLong: whole = value.toLongLong(); break;
    case QMetaType::QString: Cell(QStringView(*static_cast<const QString*>(value.constData())), width); return;
    default:
      Cell(QStringView(vb::IsNull(value) ? QString() : vb::CStr(value)), width);
      return;
  }
  // The longest 64-bit value takes 20 characters with its sign, so the conversion always fits.
  // Digits are ASCII and can skip the code page step.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, whole).ptr;
  const qsizetype n = end - digits;
  std::copy(digits, end, Room(bytes_, n));
  EndCell(n, width);
}

void TextExport::EndLine() {
  bytes_.append("\r\n", 2);
  ++lines_;
  if (device_ && bytes_.size() >= kSpillBytes) Spill();
}

void TextExport::Spill() {
  // A short write counts as a failure. After one, nothing more is written but the buffer is still
  // emptied, so the conversion runs on without filling memory and Finish reports the failure.
  if (!failed_ && !bytes_.isEmpty() && device_->write(bytes_) != bytes_.size()) failed_ = true;
  bytes_.resize(0);
}

void TextExport::WriteHeader() {
  for (const ExportColumn& c : columns_) Cell(c.name, c.width);
  EndLine();
}

bool TextExport::WriteRows(dao::Recordset& rs, const std::function<bool(qint64)>& pause, qint64* last) {
  *last = -1;
  // An empty set returns before MoveFirst, with *last still at -1, and counts as complete.
  if (rs.RecordCount() == 0) return true;
  QElapsedTimer clock;
  clock.start();
  // Text fields are read as text straight away (TextValue is CStr of the
  // value, Null giving ""); others as values.
  std::vector<char> text;
  // The type is looked up once per column instead of once per cell.
  for (const ExportColumn& c : columns_) text.push_back(dao::IsTextType(rs.FieldAt(c.field).type));
  qint64 position = 0;
  int untilLook = kRowsPerLook;
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext(), ++position) {
    for (size_t i = 0; i < columns_.size(); ++i) {
      const ExportColumn& c = columns_[i];
      if (text[i]) {
        Cell(rs.TextValue(c.field), c.width);
      } else if (const QVariant value = rs.Value(c.field); !vb::IsNull(value)) {
        ValueCell(value, c.width);
      } else {
        // A field holding what it cannot hold (a date field something that
        // is no date): its stored text.
        Cell(rs.DamagedText(c.field).value_or(QString()), c.width);
      }
    }
    EndLine();
    *last = position;
    // The clock is read only every 64 rows. If 64 rows take 4 ms, the pause runs at the third
    // look, after 192 rows.
    if (--untilLook > 0) continue;
    untilLook = kRowsPerLook;
    if (clock.elapsed() < kPauseMs) continue;
    // The stop comes between rows, so the last line is whole and *last already names it. The clock
    // restarts after the pause, leaving out the time spent in it.
    if (pause && pause(position)) return false;
    clock.restart();
  }
  return true;
}

bool TextExport::Finish() {
  // Hands over the last piece, which may be far below 1 MiB; the device is neither closed nor
  // committed here.
  if (device_) Spill();
  return !failed_;
}

}  // namespace Trasvasa
