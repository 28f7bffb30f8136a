/*
 * Computes keys, order codes, widths, fitting factors and captions for a printed grid report, in
 * functions that keep no state between calls. Rows and columns are hidden by a string in which "0"
 * hides the place counted from 1. A row order is packed into one number by Valor_Orden and
 * unpacked by Leer_Orden.
 */
#include "corvanel/reports/listado_fijo_calculos.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/controls/flex_grid.h"
#include "common/platform/safe_number.h"
#include "common/platform/vb_values.h"

namespace Listado_Fijo {

QString Sin_LP(const QString& nombre) {
  return nombre.endsWith(QStringLiteral("_LP")) ? nombre.left(nombre.size() - 3) : nombre;
}

QString Clave_Columna(const controls::FlexGrid& grilla, int columna, bool porNumero) {
  if (porNumero) return QString::number(columna);
  if (grilla.FixedRows() == 1) return grilla.TextMatrix(0, columna);
  return grilla.TextMatrix(0, columna) + grilla.TextMatrix(1, columna);
}

QString Titulo_Columna(const controls::FlexGrid& grilla, int columna) {
  if (grilla.FixedRows() == 1) return grilla.TextMatrix(0, columna);
  return grilla.TextMatrix(0, columna) + QStringLiteral(" ") + grilla.TextMatrix(1, columna);
}

namespace {

bool Caracter_Cero(const QString& visibilidad, int posicion) {
  // A place past the end hides nothing, so an empty string leaves all visible.
  return posicion >= 1 && posicion <= visibilidad.size() && visibilidad.at(posicion - 1) == QLatin1Char('0');
}

}  // namespace

bool Columna_Oculta(const QString& visibilidad, int columna, bool columnasVariables) {
  // "101" hides column 1 in this mode and column 2 in the other, where column 0 always shows.
  if (columnasVariables) return Caracter_Cero(visibilidad, columna + 1);
  return columna >= 1 && Caracter_Cero(visibilidad, columna);
}

bool Fila_Oculta(const QString& visibilidad, int fila) { return Caracter_Cero(visibilidad, fila); }

std::optional<Orden> Leer_Orden(const QVariant& valor) {
  // Null, and a value that is no order in range, are no order.
  const vb::NumberReading<qint32> leido = vb::ReadLong(valor, -std::numeric_limits<qint32>::max());
  // The lower bound shuts out the one qint32 whose absolute value overflows std::abs.
  if (!leido) return std::nullopt;
  const int v = leido.value;
  if (v == kSin_Orden) return std::nullopt;
  // Has to come before the general rule, which would read -1000 as column 1000; -7 is column 7
  // descending.
  if (v == kDescendente_Columna_0) return Orden{0, true};
  return Orden{std::abs(v), v < 0};
}

int Valor_Orden(int columna, bool descendente) {
  if (!descendente) return columna;
  // Minus zero would lose the direction, so column 0 has its own code.
  return columna == 0 ? kDescendente_Columna_0 : -columna;
}

float Centimetros(double twips) {
  return static_cast<float>(vb::Int(static_cast<float>(twips / kTwips_Por_Cm) * 100.0) / 100.0);
}

float Ancho_Impreso(double twips, float factor) {
  const float cm = static_cast<float>(twips / kTwips_Por_Cm);
  // Scaled before it is cut: 1000 twips are 1.7639 cm, printed 2.0012, so 2.00; cutting to 1.76
  // first would give 1.99.
  return static_cast<float>(vb::Int(static_cast<double>(factor * cm) * 100.0) / 100.0);
}

double Factor_Ajuste(float anchoImprimible, double cmImpresos) {
  // 19 cm of paper and 23.5 cm of columns give 18.8 / 23.5 = 0.8.
  if (anchoImprimible > 0 && cmImpresos > 0) return (anchoImprimible - 0.2) / cmImpresos;
  return 1;
}

bool Ajuste_Inicial(float anchoListado, float anchoImprimible) {
  return 0.7 * anchoListado < anchoImprimible && anchoImprimible < anchoListado;
}

bool Reducir_Fuente(float& tamano, QString& nombre) {
  if (tamano <= 1) return false;
  float s = tamano;
  // From 10 points the step gives 9 in the same face; from 9 it would give 8, so the face changes
  // and the size becomes 7.9.
  if (s - 1 < 8.25f) {
    nombre = QString::fromLatin1(kFuente_Chica);
    s -= 0.1f;
  }
  tamano = s - 1;
  return true;
}

int Ancho_Ultima_Columna_Borrador(bool hayImpresora, double cmImprimible, double cmOtras) {
  if (!hayImpresora) return 2400;
  // The other columns are scaled to paper and the remainder back to the screen: 19 cm with 12 cm
  // of others gives 2533 twips.
  const double ancho = (cmImprimible - 1.12337 * cmOtras - 0.5) * kTwips_Por_Cm / 1.12337;
  return std::max(2000, static_cast<int>(vb::CLng(ancho)));
}

bool Es_Borrador(const QString& nombre, const QString& tamboMayuscula) {
  const QString n = nombre.toLower();
  for (const QString& marca : {QStringLiteral("Borrador de ") + tamboMayuscula, QStringLiteral("Borrador de tambo"),
                               QStringLiteral("Borrador de hato")})
    if (n.contains(marca.toLower())) return true;
  return false;
}

bool Es_Borrador_Fijo(const QString& nombre, qint32 nListadoPersonal) {
  return nListadoPersonal == 0 && nombre.left(8).toUpper() == QStringLiteral("BORRADOR");
}

QString Titulo_Ventana(const QString& nombre, const QString& origenCompleto, qint32 nListadoPersonal) {
  const QString m = Sin_LP(nombre);
  const bool personal = nListadoPersonal >= 1;
  if (!origenCompleto.isEmpty())
    return (personal ? QStringLiteral("Listado personal: ") : QString()) + m + QStringLiteral(" - ") + origenCompleto;
  return personal ? QStringLiteral("Liatado personal: ") + m : m;
}

int Cantidad_Tapas(int columnas, int n) {
  if (n <= 0) return 0;
  // 12 columns in blocks of 4 give 2; 10 give 1.5 and 14 give 2.5, and both round to 2.
  return vb::CLng(static_cast<double>(columnas) / n - 1);
}

QString Cadena_Marcas(const std::vector<bool>& marcas) {
  QString s;
  s.reserve(static_cast<int>(marcas.size()));
  for (bool m : marcas) s += m ? QLatin1Char('1') : QLatin1Char('0');
  return s;
}

int Alineacion_Resalte(int codigo, const QString& texto) {
  if (codigo >= 0 && codigo <= 2) return 0;
  if (codigo >= 3 && codigo <= 5) return 1;
  if (codigo >= 6 && codigo <= 8) return 2;
  // Codes outside 0 to 8 go by the text: numbers right, the rest left.
  return vb::IsNumeric(texto) && !texto.isEmpty() ? 2 : 0;
}

}  // namespace Listado_Fijo
