#include "common/util/numeros_coma.h"

#include <cmath>

#include "common/platform/vb_error.h"
#include "common/platform/vb_strings.h"
#include "common/platform/vb_values.h"

namespace Funciones {

namespace {
// Beyond this a double no longer holds every whole number.
constexpr double kMayorEntero = 9007199254740992.0;  // 2^53
}  // namespace

qint64 Centesimas(double numero) {
  const double n = vb::RoundHalfEven(numero * 100.0);
  if (!std::isfinite(n) || std::fabs(n) >= kMayorEntero) vb::Raise(vb::err::Overflow);
  return static_cast<qint64>(n);
}

QString Numero_Con_Coma(double numero) {
  const qint64 n = Centesimas(numero);
  // Rounded down, so a negative number keeps positive hundredths (-0.05 → "-1,95").
  const qint64 entero = n >= 0 ? n / 100 : -((-n + 99) / 100);
  const qint64 centesimas = n - 100 * entero;
  return QStringLiteral("%1,%2").arg(entero).arg(centesimas, 2, 10, QLatin1Char('0'));
}

double Numero_De_Texto_Con_Coma(QString& texto) {
  texto = vb::Trim(texto);
  const qsizetype coma = texto.indexOf(u',');
  if (coma < 0) return vb::Val(texto);
  const QString despues = texto.mid(coma + 1);
  const double entero = vb::Val(texto.left(coma));
  const double fraccion = vb::Val(despues);
  const double escala = std::pow(10.0, static_cast<double>(despues.size()));
  // (entero × escala + fracción) / escala is the same number, but exact
  // while the digits fit a double: "1,13" gives 113 / 100, the nearest
  // double to 1.13, as a literal 1.13 is.
  const double junto = entero * escala + fraccion;
  if (std::isfinite(junto) && std::fabs(junto) < kMayorEntero) return junto / escala;
  return entero + fraccion / escala;
}

double Numero_De_Texto_Con_Coma(const QString& texto) {
  QString copia = texto;
  return Numero_De_Texto_Con_Coma(copia);
}

}  // namespace Funciones
