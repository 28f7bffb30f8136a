#include "corvanel/reports/condiciones_listado.h"

#include <cmath>
#include <limits>

#include "common/platform/vb_values.h"

namespace Condiciones_Listado {

namespace {

// Trimmed, these are one character long, which is how Linea_Seleccionada tells them from a
// condition.
const QString kUnion_Y = QStringLiteral("                 Y");
const QString kUnion_O = QStringLiteral("                 O");

// Places count from 1 here and from 0 in the filter.
Expresion& Lugar(CCFiltro& f, int k) { return *f.ExpresionCompartida(k - 1); }

void Vaciar(Expresion& e) {
  e.Nombre_Tabla.clear();
  e.Nombre_Campo_1.clear();
  e.Condición_Con_Anterior.clear();
  e.Operador.clear();
  e.Texto.clear();
  e.Tipo_Elemento_2 = 0;
  e.Número = 0;
  e.Días = 0;
  e.Si_No = false;
}

// Copies field by field and keeps both objects in their places. A field added to Expresion must be
// added here and in Vaciar, or it stays behind. The two arguments must be different objects, since
// the source is emptied at the end.
void Mover(Expresion& desde, Expresion& hacia) {
  hacia.Nombre_Tabla = desde.Nombre_Tabla;
  hacia.Nombre_Campo_1 = desde.Nombre_Campo_1;
  hacia.Condición_Con_Anterior = desde.Condición_Con_Anterior;
  hacia.Operador = desde.Operador;
  hacia.Texto = desde.Texto;
  hacia.Tipo_Elemento_2 = desde.Tipo_Elemento_2;
  hacia.Número = desde.Número;
  hacia.Días = desde.Días;
  hacia.Si_No = desde.Si_No;
  Vaciar(desde);
}

QString Union(Expresion& e, bool y, bool o) {
  // "Y" wins when both are checked; with neither, the stored word is left as it was.
  if (y) {
    e.Condición_Con_Anterior = QStringLiteral("Y");
    return kUnion_Y;
  }
  if (o) {
    e.Condición_Con_Anterior = QStringLiteral("O");
    return kUnion_O;
  }
  return QStringLiteral(" ");
}

}  // namespace

QString Linea_Condicion(const Expresion& e, const QString& nombreUsuario) {
  QString segundo;
  switch (e.Tipo_Elemento_2) {
    case 1: segundo = e.Texto; break;
    case 2: segundo = vb::CStr(e.Número); break;
    case 3: segundo = e.Si_No ? QStringLiteral("Si") : QStringLiteral("No"); break;
    case 4:
      // The sign goes into the wording and the number is shown without it: -30 reads "Fecha actual
      // - 30 días".
      segundo = (e.Días > 0 ? QStringLiteral("Fecha actual + ") : QStringLiteral("Fecha actual - ")) +
                QString::number(std::abs(e.Días)) + QStringLiteral(" días");
      break;
    default: break;
  }
  return nombreUsuario + QStringLiteral("  ") + e.Operador + QStringLiteral("  ") + segundo;
}

QStringList Lineas(CCFiltro& filtro, bool y, bool o, const std::function<QString(const QString&)>& nombreUsuario) {
  const int n = filtro.CantidadExpresiones();
  if (n == 0) return {QString::fromUtf8(kSin_Filtro)};
  auto linea = [&](int k) { return Linea_Condicion(Lugar(filtro, k), nombreUsuario(Lugar(filtro, k).Nombre_Campo_1)); };
  QStringList l{linea(1)};
  // With fewer than three conditions the list ends in a blank line, so one, two or three
  // conditions give 2, 4 or 5 lines.
  if (n == 1) return l << QStringLiteral(" ");
  l << Union(filtro.Expresion2(), y, o) << linea(2);
  if (n == 2) return l << QStringLiteral(" ");
  l << Union(filtro.Expresion3(), y, o) << linea(3);
  return l;
}

void Borrar(CCFiltro& filtro, int linea) {
  // Taken before any place is emptied, so the moves below follow the count at the start.
  const int n = filtro.CantidadExpresiones();
  switch (linea) {
    case 0:
      Vaciar(filtro.Expresion1());
      // The second moves before the third, which would otherwise overwrite it.
      if (n > 1) Mover(filtro.Expresion2(), filtro.Expresion1());
      if (n == 3) Mover(filtro.Expresion3(), filtro.Expresion2());
      break;
    case 2:
      Vaciar(filtro.Expresion2());
      if (n == 3) Mover(filtro.Expresion3(), filtro.Expresion2());
      break;
    case 4:
      Vaciar(filtro.Expresion3());
      break;
    default:
      break;
  }
}

int Linea_Seleccionada(const QStringList& lineas, int linea) {
  if (linea < 0 || linea >= lineas.size()) return -1;
  const QString t = lineas.at(linea).trimmed();
  if (t.size() >= 2) return linea;
  // A single character is a joining word, so the selection drops to the condition under it.
  if (!t.isEmpty() && linea + 1 < lineas.size()) return linea + 1;
  // A blank line: the last condition, the last line long enough to be one.
  for (int i = lineas.size() - 1; i >= 0; --i)
    if (lineas.at(i).trimmed().size() >= 2) return i;
  return -1;
}

std::optional<float> Numero(const QString& texto) {
  const QString t = texto.trimmed();
  // A leading "&" marks hexadecimal and octal numbers in VB; such text is refused before parsing.
  if (t.isEmpty() || t.startsWith(QLatin1Char('&'))) return std::nullopt;
  const std::optional<double> v = vb::ParseNumber(t);
  // Checked before the cast, because converting a double outside float's range is undefined.
  if (!v || !std::isfinite(*v) || std::abs(*v) > std::numeric_limits<float>::max()) return std::nullopt;
  return static_cast<float>(*v);
}

std::optional<int> Dias(const QString& texto) {
  // At most five digits keeps toInt far from overflow; "00012" gives 12, but "000012" is refused.
  if (texto.isEmpty() || texto.size() > 5) return std::nullopt;
  for (const QChar c : texto)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
  const int v = texto.toInt();
  if (v > 32767) return std::nullopt;
  return v;
}

}  // namespace Condiciones_Listado
