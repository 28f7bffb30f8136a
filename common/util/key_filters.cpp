#include "common/util/key_filters.h"

#include "common/platform/vb_strings.h"
#include "common/util/globales.h"

namespace Funciones {
namespace {

constexpr int kBackspace = 8;
constexpr int kEnter = 13;
constexpr int kBlank = 32;
constexpr int kPoint = 46;

bool IsDigit(int key) {
  return key >= '0' && key <= '9';
}

const QString& EmptyDateMask() {
  static const QString mask = QStringLiteral("__/__/__");
  return mask;
}

// The character at `index` (from 0), or none past the end.
QChar At(const QString& text, int index) {
  return index >= 0 && index < text.size() ? text[index] : QChar();
}

}  // namespace

void Senal_Error() {}

bool Tecla_Alfanumerica(int tecla) {
  return tecla == kBlank || tecla == kBackspace ||
         (tecla >= 0 && tecla <= 255 && vb::IsAnsiLetterOrDigit(tecla));
}

bool Tecla_Numerica(qint16& tecla, const QString& texto) {
  if (tecla == kPoint) tecla = Separador_Decimal;
  const bool separator = tecla == Separador_Decimal;
  bool accepted = IsDigit(tecla) || separator || tecla == kEnter || tecla == kBackspace;
  if (accepted && separator)
    accepted = !texto.isEmpty() && !texto.contains(vb::AnsiToChar(Separador_Decimal));
  if (!accepted) Senal_Error();
  return accepted;
}

Resultado_Tecla_Fecha Tecla_Fecha(qint16 tecla, qint16 posicion, const QString& texto) {
  Resultado_Tecla_Fecha result{texto, tecla, posicion};
  if (tecla == kBackspace) return result;
  if (!IsDigit(tecla)) {
    Senal_Error();
    result.Tecla = 0;
    return result;
  }
  // The day and the month: a first digit too large to begin one is taken as
  // its second digit after a "0"; a second digit that makes no day or month
  // is refused.
  struct Field {
    int start;          // position of the first digit
    int completeAbove;  // a first digit above this gets a leading "0"
    QChar highTens;     // the first digit after which …
    int highMax;        // … the second may be at most this
  };
  static constexpr Field kFields[] = {{0, 3, QLatin1Char('3'), 1}, {3, 1, QLatin1Char('1'), 2}};
  const int digit = tecla - '0';
  for (const Field& f : kFields) {
    if (posicion == f.start && digit > f.completeAbove) {
      result.Texto = texto.left(f.start) + QLatin1Char('0') + texto.mid(f.start + 1);
      result.Posicion = static_cast<qint16>(f.start + 1);
    } else if (posicion == f.start + 1) {
      const QChar tens = At(texto, f.start);
      const bool noTens = tens == QLatin1Char('0') || tens == QLatin1Char('_');
      if ((tens == f.highTens && digit > f.highMax) || (noTens && digit == 0)) {
        Senal_Error();
        result.Tecla = 0;
      }
    }
  }
  return result;
}

QString Mascara_Fecha(int inicio, int largo) {
  if (largo <= 0 || inicio < 0) return {};
  return EmptyDateMask().mid(inicio, largo);
}

}  // namespace Funciones
