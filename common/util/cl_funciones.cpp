#include "common/util/cl_funciones.h"

#include <QStringList>
#include <algorithm>
#include <initializer_list>
#include <utility>

#include "common/platform/vb_error.h"
#include "common/platform/safe_number.h"
#include "common/platform/vb_format.h"
#include "common/platform/vb_strings.h"
#include "common/platform/vb_values.h"
#include "common/util/globales.h"
#include "common/util/key_filters.h"
#include "common/util/textos.h"

namespace CL_Funciones {
namespace {

constexpr long kArgentina = 54;
constexpr int kBackspace = 8;

bool IsDigit(QChar c) {
  return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool IsAccentedCapital(QChar c) {
  static const QString accented = QStringLiteral("ÁÉÍÓÚÄËÏÖÜ");
  return accented.contains(c);
}

// Letters, digits, blanks, "-" and "_": an identifier outside Argentina.
bool IsIdentifierChar(QChar c) {
  return c == QLatin1Char('-') || c == QLatin1Char('_') || Funciones::Texto_Alfanumerico(QString(c));
}

bool AllDigits(const QString& text) {
  return std::all_of(text.begin(), text.end(), IsDigit);
}

bool AllIdentifierChars(const QString& text) {
  return std::all_of(text.begin(), text.end(), IsIdentifierChar);
}

// The value of the RP's number: the whole RP when it starts with a digit,
// else the RP without its first character. An identifier whose number is too
// large for any value ("5E999") counts as 0.
double RpNumber(const QString& rp) {
  try {
    return vb::Val(!rp.isEmpty() && IsDigit(rp[0]) ? rp : rp.mid(1));
  } catch (const vb::RuntimeError&) {
    return 0;
  }
}

// The code text of the given numbers, each with its mask.
QString Code(std::initializer_list<std::pair<int, const QString&>> parts, bool plain) {
  QStringList texts;
  for (const auto& [number, mask] : parts) texts << vb::Format(static_cast<double>(number), mask);
  const QString code = texts.join(QStringLiteral(" - "));
  return plain ? code : QStringLiteral("< ") + code + QStringLiteral(" >");
}

}  // namespace

QString Codigo_Tambo_Actual(bool plano) {
  return Codigo_Tambo(N_Entidad_Corriente, N_Productor_Corriente, N_Tambo_Corriente, plano);
}

QString Codigo_Tambo(int N_Entidad, int N_Productor, int N_Tambo, bool plano) {
  return Code({{N_Entidad, Formato_Entidad}, {N_Productor, Formato_Productor}, {N_Tambo, Formato_Tambo}}, plano);
}

QString Codigo_Productor_Actual(bool plano) {
  return Code({{N_Entidad_Corriente, Formato_Entidad}, {N_Productor_Corriente, Formato_Productor}}, plano);
}

bool Tecla_RP(qint16& tecla, const QString& texto, qint16 posicion) {
  const QChar key = tecla >= 0 && tecla <= 255 ? vb::AnsiToChar(tecla) : QChar();
  if (Codigo_Pais != kArgentina) return tecla == kBackspace || (!key.isNull() && IsIdentifierChar(key));

  if (posicion > 0) {
    if (IsDigit(key)) return true;
    Funciones::Senal_Error();
    return false;
  }
  if (!texto.isEmpty() && !IsDigit(texto[0])) return false;  // a prefix is already there
  if (key.isNull() || !vb::IsAnsiLetterOrDigit(key)) return false;
  const int upper = vb::CharToAnsi(key.toUpper());
  if (upper >= 0) tecla = static_cast<qint16>(upper);
  return !IsAccentedCapital(vb::AnsiToChar(tecla));
}

bool RP_Valido(const QString& rp) {
  if (Codigo_Pais != kArgentina) return !rp.isEmpty() && AllIdentifierChars(rp);
  return !rp.isEmpty() && vb::IsAnsiLetterOrDigit(rp[0]) && AllDigits(rp.mid(1)) && RpNumber(rp) > 0 &&
         !IsAccentedCapital(rp[0].toUpper());
}

bool RP_Toro_Valido(const QString& rp) {
  if (Codigo_Pais != kArgentina) return AllIdentifierChars(rp);
  if (rp.isEmpty() || !vb::IsAnsiLetterOrDigit(rp[0]) || IsAccentedCapital(rp[0].toUpper())) return false;
  const auto firstDigit = std::find_if(rp.begin(), rp.end(), IsDigit);
  return firstDigit != rp.end() && AllDigits(rp.mid(firstDigit - rp.begin()));
}

bool Numero_RP_Legible(const QString& rp) {
  return vb::ReadVal(!rp.isEmpty() && IsDigit(rp[0]) ? rp : rp.mid(1)).status != vb::NumberStatus::OutOfRange;
}

QString Clave_Orden_RP(const QString& rp) {
  const bool plain = !rp.isEmpty() && IsDigit(rp[0]);
  // A number of plain digits, as most are, is written as it stands: at most
  // fifteen digits, which the mask writes exactly, without leading zeros and
  // filled to five. Anything else goes through the mask.
  const QStringView number = plain ? QStringView(rp) : QStringView(rp).mid(rp.isEmpty() ? 0 : 1);
  QString key;
  if (number.size() > 15 || !std::all_of(number.begin(), number.end(), IsDigit)) {
    key = vb::Format(RpNumber(rp), QStringLiteral("00000"));
  } else {
    const QStringView digits = number.mid(std::find_if(number.begin(), number.end(), [](QChar c) {
                                            return c != u'0';
                                          }) - number.begin());
    key.reserve(std::max<qsizetype>(digits.size(), 5) + 2);
    for (qsizetype i = digits.size(); i < 5; ++i) key += u'0';
    key += digits;
  }
  if (plain) key += u'/';
  else if (!rp.isEmpty()) key += rp[0];
  key += QChar(static_cast<char16_t>(rp.size() + 40));
  return key;
}

}  // namespace CL_Funciones
