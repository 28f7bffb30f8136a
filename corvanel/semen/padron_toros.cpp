#include "corvanel/semen/padron_toros.h"

#include <shapefil.h>

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>

#include "common/dao/database.h"
#include "common/dao/transaction.h"
#include "common/platform/safe_number.h"
#include "common/platform/vb_date.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_strings.h"
#include "common/platform/vb_values.h"

namespace Padron_Toros {
namespace {

// Number of rows between two progress steps.
constexpr int kPaso = 21;

QString Ansi(const char* texto, qsizetype largo) {
  static const std::array<char16_t, 256> tabla = [] {
    std::array<char16_t, 256> t{};
    for (int i = 0; i < 256; ++i) t[i] = vb::AnsiToChar(i).unicode();
    return t;
  }();
  QString s(largo, Qt::Uninitialized);
  char16_t* destino = reinterpret_cast<char16_t*>(s.data());
  for (qsizetype i = 0; i < largo; ++i) destino[i] = tabla[static_cast<unsigned char>(texto[i])];
  return s;
}

// The number of one to nine digits alone; none for anything else.
template <class Caracter>
std::optional<qint32> Numero_Digitos(const Caracter* c, qsizetype largo) {
  if (largo < 1 || largo > 9) return std::nullopt;
  qint32 numero = 0;
  for (qsizetype i = 0; i < largo; ++i) {
    if (c[i] < '0' || c[i] > '9') return std::nullopt;
    numero = numero * 10 + static_cast<qint32>(c[i] - '0');
  }
  return numero;
}

// The number of a text of digits alone (blanks around them allowed), the
// common case of a herd-book number; none for any other text.
std::optional<qint32> Solo_Digitos(const QString& texto) {
  const QString t = texto.trimmed();
  return Numero_Digitos(reinterpret_cast<const char16_t*>(t.constData()), t.size());
}

// The code page names of the header's language byte that are not
// Windows-1252 (which is also what an unknown byte reads as).
QByteArray Pagina_De_Idioma(int ldid) {
  switch (ldid) {
    case 0x01: return "IBM437";
    case 0x02: return "IBM850";
    case 0x64: return "IBM852";
    case 0x65: return "IBM866";
    case 0x66: return "IBM865";
    case 0x7D: return "windows-1255";
    case 0x7E: return "windows-1256";
    case 0xC8: return "windows-1250";
    case 0xC9: return "windows-1251";
    case 0xCA: return "windows-1254";
    case 0xCB: return "windows-1253";
    default: return {};
  }
}

// How the file's texts are read: the code page it names ("LDID/n" from its
// header, or a .cpg's name), else Windows-1252. `ascii` tells whether that
// page reads ASCII's bytes as ASCII (every page a header byte names does; a
// .cpg may name one that does not).
std::function<QString(const char*, qsizetype)> Decodificador(const char* paginaCodigos, bool& ascii) {
  QByteArray nombre = QByteArray(paginaCodigos ? paginaCodigos : "").trimmed();
  const bool idioma = nombre.startsWith("LDID/");
  if (idioma) nombre = Pagina_De_Idioma(nombre.mid(5).toInt());
  const QByteArray comparar = nombre.toUpper().replace("-", "").replace("_", "");
  ascii = true;
  if (nombre.isEmpty() || comparar == "1252" || comparar == "CP1252" || comparar == "WINDOWS1252" ||
      comparar == "ANSI1252")
    return Ansi;
  if (comparar == "UTF8") return [](const char* t, qsizetype n) { return QString::fromUtf8(t, n); };
  if (comparar == "88591" || comparar == "ISO88591" || comparar == "LATIN1")
    return [](const char* t, qsizetype n) { return QString::fromLatin1(t, n); };
  auto decoder = std::make_shared<QStringDecoder>(nombre.constData());
  if (!decoder->isValid()) return Ansi;
  ascii = idioma;
  return [decoder](const char* t, qsizetype n) -> QString { return decoder->decode(QByteArrayView(t, n)); };
}

bool Blanco_Ascii(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The bytes of a field without the ASCII blanks around them: where they
// start, and their length.
std::pair<const char*, qsizetype> Sin_Blancos(const char* bytes) {
  while (Blanco_Ascii(*bytes)) ++bytes;
  const char* fin = bytes + std::strlen(bytes);
  while (fin > bytes && Blanco_Ascii(fin[-1])) --fin;
  return {bytes, fin - bytes};
}

DBFHandle Tabla(void* t) { return static_cast<DBFHandle>(t); }

// The table's file read through the C library as shapelib reads it, but
// without asking the system where the file stands before each row:
// shapelib seeks to every row it reads, and the rows are read one after
// another, so that the seek is to where the file already is (a system
// call per row, most of an import's time on a virtual machine).
struct Archivo_DBF {
  std::FILE* archivo = nullptr;
  SAOffset en = 0;     // where the file stands, when `sabido`
  bool sabido = true;
};

Archivo_DBF& De(SAFile a) { return *reinterpret_cast<Archivo_DBF*>(a); }

SAHooks Ganchos_DBF() {
  SAHooks g;
  SASetupDefaultHooks(&g);
  g.FOpen = [](const char* nombre, const char* modo) -> SAFile {
    std::FILE* archivo = std::fopen(nombre, modo);
    return archivo ? reinterpret_cast<SAFile>(new Archivo_DBF{archivo}) : nullptr;
  };
  g.FRead = [](void* p, SAOffset tamanio, SAOffset cantidad, SAFile a) -> SAOffset {
    Archivo_DBF& f = De(a);
    const size_t leidos = std::fread(p, tamanio, cantidad, f.archivo);
    f.en += leidos * tamanio;
    if (leidos < cantidad) f.sabido = false;  // how much of the last one is unknown
    return leidos;
  };
  g.FWrite = [](void* p, SAOffset tamanio, SAOffset cantidad, SAFile a) -> SAOffset {
    Archivo_DBF& f = De(a);
    f.sabido = false;
    return std::fwrite(p, tamanio, cantidad, f.archivo);
  };
  g.FSeek = [](SAFile a, SAOffset lugar, int desde) -> SAOffset {
    Archivo_DBF& f = De(a);
    if (desde == SEEK_SET && f.sabido && lugar == f.en) return 0;
    const int r = std::fseek(f.archivo, static_cast<long>(lugar), desde);
    const long en = std::ftell(f.archivo);
    f.sabido = r == 0 && en >= 0;
    if (f.sabido) f.en = static_cast<SAOffset>(en);
    return static_cast<SAOffset>(r);
  };
  g.FTell = [](SAFile a) -> SAOffset {
    Archivo_DBF& f = De(a);
    return f.sabido ? f.en : static_cast<SAOffset>(std::ftell(f.archivo));
  };
  g.FFlush = [](SAFile a) { return std::fflush(De(a).archivo); };
  g.FClose = [](SAFile a) {
    const int r = std::fclose(De(a).archivo);
    delete &De(a);
    return r;
  };
  return g;
}

}  // namespace

Tabla_DBF::Tabla_DBF(const QString& ruta) : ruta_(ruta) {
  SAHooks ganchos = Ganchos_DBF();
  tabla_ = DBFOpenLL(QFile::encodeName(ruta).constData(), "rb", &ganchos);
  if (!tabla_) return;
  hbat_ = DBFGetFieldIndex(Tabla(tabla_), "HBAT");
  nomb_ = DBFGetFieldIndex(Tabla(tabla_), "NOMB");
  rptr_ = DBFGetFieldIndex(Tabla(tabla_), "RPTR");
  fnac_ = DBFGetFieldIndex(Tabla(tabla_), "FNAC");
  fnacFecha_ = fnac_ >= 0 && DBFGetNativeFieldType(Tabla(tabla_), fnac_) == 'D';
  decodificar_ = Decodificador(DBFGetCodePage(Tabla(tabla_)), ascii_);
}

Tabla_DBF::~Tabla_DBF() {
  if (tabla_) DBFClose(Tabla(tabla_));
}

bool Tabla_DBF::Valida() const { return tabla_ && hbat_ >= 0 && nomb_ >= 0 && rptr_ >= 0 && fnac_ >= 0 && Completa(); }

bool Tabla_DBF::Completa() const {
  // A damaged header may claim up to 2^31 - 1 rows: the rows it claims must
  // be in the file.
  const DBFHandle t = Tabla(tabla_);
  const qint64 largo = static_cast<qint64>(t->nHeaderLength) +
                       static_cast<qint64>(t->nRecords) * static_cast<qint64>(t->nRecordLength);
  return t->nRecords >= 0 && largo <= QFileInfo(ruta_).size();
}

int Tabla_DBF::Filas() const { return tabla_ ? DBFGetRecordCount(Tabla(tabla_)) : 0; }

bool Tabla_DBF::Borrada(int fila) const { return DBFIsRecordDeleted(Tabla(tabla_), fila) != 0; }

QString Tabla_DBF::Texto(int fila, int campo) const {
  const char* bytes = Bytes(fila, campo);
  return decodificar_(bytes, static_cast<qsizetype>(std::strlen(bytes)));
}

const char* Tabla_DBF::Bytes(int fila, int campo) const {
  const char* texto = DBFReadStringAttribute(Tabla(tabla_), fila, campo);
  // shapelib answers nothing for a row it could not read.
  if (!texto) vb::Raise(vb::err::FileNotFoundDb, QString::fromUtf8(kMensaje_Problema));
  return texto;
}

QString Tabla_DBF::HBAT(int fila) const { return Texto(fila, hbat_); }

std::optional<qint32> Tabla_DBF::HBA(int fila) const {
  if (ascii_) {
    // Digits alone, read from their bytes: decoded, they are the same digits.
    const auto [bytes, largo] = Sin_Blancos(Bytes(fila, hbat_));
    if (const std::optional<qint32> numero = Numero_Digitos(bytes, largo)) return numero;
  }
  const QString hbat = HBAT(fila);
  std::optional<qint32> hba = Solo_Digitos(hbat);
  // A number beyond the stored range is skipped as a row without one.
  if (!hba && vb::IsNumeric(hbat)) {
    if (const vb::NumberReading<qint32> n = vb::ReadLong(hbat)) hba = n.value;
  }
  return hba;
}
QString Tabla_DBF::NOMB(int fila) const { return Texto(fila, nomb_); }
QString Tabla_DBF::RPTR(int fila) const { return Texto(fila, rptr_); }

QString Tabla_DBF::RP(int fila) const {
  if (!ascii_) return RPTR(fila).trimmed();
  // The ASCII blanks around it go before decoding, the rest after.
  const auto [bytes, largo] = Sin_Blancos(Bytes(fila, rptr_));
  return decodificar_(bytes, largo).trimmed();
}

QVariant Tabla_DBF::FNAC(int fila) const {
  if (fnacFecha_ && ascii_) {
    // The common field of eight digits, read from its bytes: decoded, they
    // are the same eight digits.
    const auto [bytes, largo] = Sin_Blancos(Bytes(fila, fnac_));
    if (largo == 8 && Numero_Digitos(bytes, 8)) {
      auto numero = [&](int desde, int largo) {
        int n = 0;
        for (int i = desde; i < desde + largo; ++i) n = n * 10 + (bytes[i] - '0');
        return n;
      };
      if (!QDate::isValid(numero(0, 4), numero(4, 2), numero(6, 2))) return {};
      const char dia[10] = {bytes[0], bytes[1], bytes[2], bytes[3], '-',
                            bytes[4], bytes[5], '-',      bytes[6], bytes[7]};
      return QString::fromLatin1(dia, 10);
    }
  }
  const QString texto = Texto(fila, fnac_).trimmed();
  if (fnacFecha_) {
    // "YYYYMMDD", stored as "YYYY-MM-DD".
    if (texto.size() != 8) return {};
    int partes[3] = {0, 0, 0};
    for (int i = 0; i < 8; ++i) {
      const QChar c = texto[i];
      if (c < u'0' || c > u'9') return {};
      int& parte = partes[i < 4 ? 0 : i < 6 ? 1 : 2];
      parte = parte * 10 + (c.unicode() - u'0');
    }
    if (!QDate::isValid(partes[0], partes[1], partes[2])) return {};
    return QString(texto.left(4) + u'-' + texto.mid(4, 2) + u'-' + texto.mid(6, 2));
  }
  return vb::IsDate(texto) ? QVariant::fromValue(vb::CDate(texto)) : QVariant();
}

bool Es_Archivo_Toros(const QString& ruta) { return Tabla_DBF(ruta).Valida(); }

int Total_Avance(int filas) {
  constexpr qint64 kMayor = std::numeric_limits<int>::max() / kPaso * kPaso;
  return static_cast<int>(std::min<qint64>((static_cast<qint64>(filas) / kPaso + 1) * kPaso, kMayor));
}

Resultado Importar(const QString& ruta, dao::Database& base, const std::function<void(int, int)>& avance,
                   const std::function<void()>& error_fila) {
  const Tabla_DBF tabla(ruta);
  if (!tabla.Valida()) vb::Raise(vb::err::FileNotFoundDb, QString::fromUtf8(kMensaje_Problema));
  const int filas = tabla.Filas();
  const int total = Total_Avance(filas);

  Resultado resultado;
  dao::RunInTransaction(base, [&] {
    // A bull already there keeps its birth date when the row has none.
    dao::PreparedStatement guardar = base.Prepare(QStringLiteral(
        "INSERT INTO Toros (HBA_Toro, Nombre_Toro, RP_Toro, Fec_Nac_Toro) VALUES (?, ?, ?, ?) "
        "ON CONFLICT (HBA_Toro) DO UPDATE SET Nombre_Toro = excluded.Nombre_Toro, RP_Toro = excluded.RP_Toro, "
        "Fec_Nac_Toro = COALESCE(excluded.Fec_Nac_Toro, Toros.Fec_Nac_Toro)"));
    QVariantList valores;  // one list for every row: its room is kept
    valores.reserve(4);
    for (int fila = 0; fila < filas; ++fila) {
      if (tabla.Borrada(fila)) continue;
      const int leidas = resultado.Filas++;
      const std::optional<qint32> hba = tabla.HBA(fila);
      if (!hba) {
        ++resultado.Errores;
        if (error_fila) error_fila();
        continue;
      }
      const QVariant nacimiento = tabla.FNAC(fila);
      valores.clear();
      valores << *hba << tabla.NOMB(fila) << tabla.RP(fila)
              << (nacimiento.isValid() ? nacimiento : vb::Null());
      guardar.Run(valores);
      ++resultado.Guardadas;
      if (avance && leidas % kPaso == 0) avance(leidas, total);
    }
  });
  return resultado;
}

}  // namespace Padron_Toros
