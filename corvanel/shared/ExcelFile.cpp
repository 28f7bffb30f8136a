/*
 * Writes a spreadsheet as a run of Excel binary records, each a 16-bit number, a 16-bit data
 * length and the data, low byte first. CreateFile must come first: it opens the file and writes
 * the opening record and the number formats. The writing and setting methods then send their
 * record at once, except for page breaks, which are gathered in saltos_ until CloseFile writes
 * them with the closing record. Proteger turns a vb::RuntimeError into the number a method
 * returns, with 0 for success.
 */
#include "corvanel/shared/ExcelFile.h"

#include <QtEndian>
#include <algorithm>
#include <array>
#include <cstring>

#include "common/platform/vb_error.h"
#include "common/platform/vb_strings.h"
#include "common/platform/vb_values.h"

namespace {

constexpr quint16 kBOF = 0x0009;
constexpr quint16 kEOF = 0x000A;
constexpr quint16 kInteger = 0x0002;
constexpr quint16 kNumber = 0x0003;
constexpr quint16 kLabel = 0x0004;
constexpr quint16 kProtect = 0x0012;
constexpr quint16 kHeader = 0x0014;
constexpr quint16 kFooter = 0x0015;
constexpr quint16 kHorizontalPageBreaks = 0x001B;
constexpr quint16 kFormat = 0x001E;
constexpr quint16 kFormatCount = 0x001F;
constexpr quint16 kColWidth = 0x0024;
constexpr quint16 kPrintGridLines = 0x002B;
constexpr quint16 kFont = 0x0031;

// The built-in number formats, by index.
constexpr std::array<const char*, 24> kFormatos{{
    "General",
    "0",
    "0.00",
    "#,##0",
    "#,##0.00",
    R"(#,##0\ "$";\-#,##0\ "$")",
    R"(#,##0\ "$";[Red]\-#,##0\ "$")",
    R"(#,##0.00\ "$";\-#,##0.00\ "$")",
    R"(#,##0.00\ "$";[Red]\-#,##0.00\ "$")",
    "0%",
    "0.00%",
    "0.00E+00",
    "dd/mm/yy",
    R"(dd/\ mmm\ yy)",
    R"(dd/\ mmm)",
    R"(mmm\ yy)",
    R"(h:mm\ AM/PM)",
    R"(h:mm:ss\ AM/PM)",
    "hh:mm",
    "hh:mm:ss",
    R"(dd/mm/yy\ hh:mm)",
    "##0.0E+0",
    "mm:ss",
    "@",
}};

// The range covers signed and unsigned 16-bit values, since both kinds of field pass through here:
// 258 becomes the bytes 02 01, and -1 becomes FF FF.
void Palabra(QByteArray& datos, qint32 valor) {
  if (valor < -32768 || valor > 65535) throw vb::RuntimeError(vb::err::Overflow, vb::ErrorDescription(vb::err::Overflow));
  const quint16 v = static_cast<quint16>(valor);
  datos.append(static_cast<char>(v & 0xFF));
  datos.append(static_cast<char>(v >> 8));
}

void Byte(QByteArray& datos, qint32 valor) {
  if (valor < 0 || valor > 255) throw vb::RuntimeError(vb::err::Overflow, vb::ErrorDescription(vb::err::Overflow));
  datos.append(static_cast<char>(valor));
}

void Doble(QByteArray& datos, double valor) {
  quint64 bits = 0;
  // Copies the bits of the double unchanged; the next step fixes the byte order whatever the
  // machine's own is.
  std::memcpy(&bits, &valor, sizeof bits);
  char bytes[8];
  qToLittleEndian(bits, bytes);
  datos.append(bytes, 8);
}

// A count byte followed by the text's bytes (at most 255).
void Texto_Contado(QByteArray& datos, const QString& texto) {
  const QByteArray bytes = ExcelFile::Texto_Ansi(texto);
  // The count is taken from the converted bytes, and a text over 255 raises an overflow before any
  // of it is appended.
  Byte(datos, bytes.size());
  datos.append(bytes);
}

// A row or column number (1 to 32767) as its 0-based 16-bit field.
void Posicion(QByteArray& datos, qint32 numero) {
  // Row 1 is stored as 0 and 32767 as 32766; 0 and 32768 raise an overflow.
  if (numero < 1 || numero > 32767) throw vb::RuntimeError(vb::err::Overflow, vb::ErrorDescription(vb::err::Overflow));
  Palabra(datos, numero - 1);
}

}  // namespace

ExcelFile::ExcelFile() = default;
ExcelFile::~ExcelFile() = default;

QByteArray ExcelFile::MKI(qint16 valor) {
  QByteArray datos;
  Palabra(datos, valor);
  return datos;
}

QByteArray ExcelFile::Texto_Ansi(const QString& texto) {
  QByteArray bytes;
  bytes.reserve(texto.size());
  for (const QChar c : texto) {
    const int codigo = vb::CharToAnsi(c);
    // A character without an ANSI code becomes a question mark, so the result has one byte per
    // QChar and the length is kept.
    bytes.append(static_cast<char>(codigo < 0 ? '?' : codigo));
  }
  return bytes;
}

// Only vb::RuntimeError is caught; any other exception passes through to the caller.
template <class F>
qint16 ExcelFile::Proteger(F trabajo) {
  try {
    trabajo();
    return 0;
  } catch (const vb::RuntimeError& e) {
    return static_cast<qint16>(e.Number());
  }
}

void ExcelFile::Escribir_Registro(quint16 numero, const QByteArray& datos) {
  if (!archivo_ || !archivo_->isOpen())
    throw vb::RuntimeError(vb::err::BadFileNameOrNumber, vb::ErrorDescription(vb::err::BadFileNameOrNumber));
  // The record is put together in memory and sent in one write, so a length that does not fit 16
  // bits raises before anything reaches the file. Empty data is valid: the closing record is just
  // 0A 00 00 00.
  QByteArray registro;
  registro.reserve(4 + datos.size());
  Palabra(registro, numero);
  Palabra(registro, static_cast<qint32>(datos.size()));
  registro.append(datos);
  if (archivo_->write(registro) != registro.size() || !archivo_->flush())
    throw vb::RuntimeError(vb::err::DeviceIOError, vb::ErrorDescription(vb::err::DeviceIOError));
}

qint16 ExcelFile::CreateFile(const QString& FileName) {
  return Proteger([&] {
    if (FileName.isEmpty())
      throw vb::RuntimeError(vb::err::BadFileNameOrNumber, vb::ErrorDescription(vb::err::BadFileNameOrNumber));
    if (archivo_) archivo_->close();
    if (QFile::exists(FileName) && !QFile::remove(FileName))
      throw vb::RuntimeError(vb::err::PermissionDenied, vb::ErrorDescription(vb::err::PermissionDenied));
    archivo_ = std::make_unique<QFile>(FileName);
    // After a failed open, archivo_ is set but not open, so later writes stop at the check in
    // Escribir_Registro.
    if (!archivo_->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
      throw vb::RuntimeError(vb::err::PathFileAccessError, vb::ErrorDescription(vb::err::PathFileAccessError));
    QByteArray bof;
    Palabra(bof, 2);
    Palabra(bof, 0x0010);
    Escribir_Registro(kBOF, bof);
    WriteDefaultFormats();
    // Drops breaks gathered for an earlier file; those of the new one must be inserted after this
    // call.
    saltos_.clear();
  });
}

// Has no Proteger of its own, so an error passes to the caller; within CreateFile, that method's
// Proteger catches it. For the 24 formats the count field holds 23, the highest index.
qint16 ExcelFile::WriteDefaultFormats() {
  QByteArray cuenta;
  Palabra(cuenta, static_cast<qint32>(kFormatos.size()) - 1);
  Escribir_Registro(kFormatCount, cuenta);
  for (const char* formato : kFormatos) {
    QByteArray datos;
    Texto_Contado(datos, QString::fromLatin1(formato));
    Escribir_Registro(kFormat, datos);
  }
  return 0;
}

qint16 ExcelFile::CloseFile() {
  if (!archivo_) return 0;
  return Proteger([&] {
    if (!saltos_.empty()) {
      // Breaks may be inserted in any order and are written in ascending order: rows 30 and 10
      // give the count 2, then 9 and 29. Duplicates are kept.
      std::stable_sort(saltos_.begin(), saltos_.end());
      QByteArray datos;
      Palabra(datos, static_cast<qint32>(saltos_.size()));
      for (const quint16 fila : saltos_) datos.append(MKI(static_cast<qint16>(fila)));
      Escribir_Registro(kHorizontalPageBreaks, datos);
    }
    Escribir_Registro(kEOF, {});
    archivo_->close();
    if (archivo_->error() != QFileDevice::NoError)
      throw vb::RuntimeError(vb::err::DeviceIOError, vb::ErrorDescription(vb::err::DeviceIOError));
  });
}

qint16 ExcelFile::InsertHorizPageBreak(qint32 lrow) {
  return Proteger([&] {
    QByteArray fila;
    // The buffer is thrown away; the call is there for its range check, which keeps a bad row out
    // of saltos_.
    Posicion(fila, lrow);
    saltos_.push_back(static_cast<quint16>(lrow - 1));
  });
}

qint16 ExcelFile::WriteValue(qint32 ValueType, qint32 CellFontUsed, qint32 Alignment, qint32 HiddenLocked,
                             qint32 lrow, qint32 lcol, const QVariant& Value, qint32 CellFormat) {
  return Proteger([&] {
    quint16 numero = 0;
    switch (ValueType) {
      case xlsInteger: numero = kInteger; break;
      case xlsNumber: numero = kNumber; break;
      case xlsText: numero = kLabel; break;
      // Leaves only the lambda: an unknown value type writes nothing and the method returns 0.
      default: return;
    }
    // Everything is converted before the first byte goes out.
    QByteArray datos;
    Posicion(datos, lrow);
    Posicion(datos, lcol);
    Byte(datos, HiddenLocked);
    // Format and font share one byte by addition, so 12 and 64 are stored as 76; a sum above 255
    // raises an overflow.
    Byte(datos, CellFormat + CellFontUsed);
    Byte(datos, Alignment);
    if (ValueType == xlsInteger) {
      Palabra(datos, vb::CInt(Value));
    } else if (ValueType == xlsNumber) {
      Doble(datos, vb::CDbl(Value));
    } else {
      Texto_Contado(datos, vb::CStr(Value));
    }
    Escribir_Registro(numero, datos);
  });
}

qint16 ExcelFile::SetMargin(qint32 Margin, double MarginValue) {
  return Proteger([&] {
    if (Margin < 0 || Margin > 65535)
      throw vb::RuntimeError(vb::err::Overflow, vb::ErrorDescription(vb::err::Overflow));
    QByteArray datos;
    Doble(datos, MarginValue);
    // The margin's own value serves as the record number, hence the 16-bit check above.
    Escribir_Registro(static_cast<quint16>(Margin), datos);
  });
}

qint32 ExcelFile::SetColumnWidth(qint32 FirstColumn, qint32 LastColumn, qint32 WidthValue) {
  return Proteger([&] {
    QByteArray datos;
    // Columns count from 1 and are stored from 0 in one byte, so 256 is the last one accepted.
    Byte(datos, FirstColumn - 1);
    Byte(datos, LastColumn - 1);
    // Keeps the product within a signed 16-bit field: 127 gives 32512, while 128 would give 32768.
    // A width of 10 is stored as 2560.
    if (WidthValue < -128 || WidthValue > 127)
      throw vb::RuntimeError(vb::err::Overflow, vb::ErrorDescription(vb::err::Overflow));
    Palabra(datos, static_cast<qint16>(WidthValue * 256));
    Escribir_Registro(kColWidth, datos);
  });
}

qint16 ExcelFile::SetFont(const QString& FontName, qint32 FontHeight, qint32 FontFormat) {
  return Proteger([&] {
    QByteArray datos;
    // The height is stored in twentieths, 10 as 200. The limit is 1638 because 1638 * 20 = 32760
    // still fits a qint16 and 1639 * 20 = 32780 does not.
    if (FontHeight < -1638 || FontHeight > 1638)
      throw vb::RuntimeError(vb::err::Overflow, vb::ErrorDescription(vb::err::Overflow));
    Palabra(datos, static_cast<qint16>(FontHeight * 20));
    Byte(datos, FontFormat);
    Byte(datos, 0);
    Texto_Contado(datos, FontName);
    Escribir_Registro(kFont, datos);
  });
}

qint16 ExcelFile::SetHeader(const QString& HeaderText) {
  return Proteger([&] {
    QByteArray datos;
    Texto_Contado(datos, HeaderText);
    Escribir_Registro(kHeader, datos);
  });
}

qint16 ExcelFile::SetFooter(const QString& FooterText) {
  return Proteger([&] {
    QByteArray datos;
    Texto_Contado(datos, FooterText);
    Escribir_Registro(kFooter, datos);
  });
}

void ExcelFile::setPrintGridLines(bool newvalue) {
  // A setter returns nothing, so the error number from Proteger is dropped here and in
  // setProtectSpreadsheet.
  Proteger([&] { Escribir_Registro(kPrintGridLines, MKI(newvalue ? 1 : 0)); });
}

void ExcelFile::setProtectSpreadsheet(bool newvalue) {
  Proteger([&] { Escribir_Registro(kProtect, MKI(newvalue ? 1 : 0)); });
}
