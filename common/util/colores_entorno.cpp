/*
 * Splits colours into byte components and recombines them, and answers registry reads from the
 * program's settings store. Color_Medio and Nivel_Gris both start from Componentes_Color and round
 * halves to even. Existe_Valor_Registro goes through Leer_Valor_Registro, whose checks on root and
 * key decide what reaches vb::GetSetting.
 */
#include "common/util/colores_entorno.h"

#include "common/platform/settings_store.h"
#include "common/platform/vb_values.h"

namespace Funciones {
namespace {

// The longest value text the registry read takes (its buffer holds 255
// characters with the terminating null).
constexpr int kLongestValue = 254;

qint32 Rgb(qint32 red, qint32 green, qint32 blue) {
  return red + 256 * green + 65536 * blue;
}

qint32 WholeMean(qint32 a, qint32 b) {
  // The divisor 2.0 keeps the half for the rounding: 10 and 13 give 11.5, hence 12.
  return static_cast<qint32>(vb::RoundHalfEven((a + b) / 2.0));
}

}  // namespace

// Division truncates toward zero where a shift would not: -1 gives 255, 0, 0.
Componentes_RGB Componentes_Color(qint32 color) {
  return {color & 0xFF, (color / 256) & 0xFF, (color / 65536) & 0xFF};
}

qint32 Color_Medio(qint32 color1, qint32 color2) {
  const Componentes_RGB a = Componentes_Color(color1);
  const Componentes_RGB b = Componentes_Color(color2);
  return Rgb(WholeMean(a.Rojo, b.Rojo), WholeMean(a.Verde, b.Verde), WholeMean(a.Azul, b.Azul));
}

qint32 Nivel_Gris(qint32 color) {
  if (color < 0) return 0;
  const Componentes_RGB c = Componentes_Color(color);
  return static_cast<qint32>(vb::RoundHalfEven((c.Rojo + c.Verde + c.Azul) / 3.0));
}

QString Leer_Valor_Registro(Raiz_Registro raiz, const QString& subclave, const QString& nombre) {
  if (raiz != HKEY_CURRENT_USER) return {};
  // The closing backslash keeps a longer program name with the same beginning from matching.
  const QString ownKey = QStringLiteral("Software\\VB and VBA Program Settings\\%1\\").arg(vb::kProgramTitle);
  if (!subclave.startsWith(ownKey, Qt::CaseInsensitive)) return {};
  const QString section = subclave.mid(ownKey.size());
  // The rest must be a single section name; a deeper path reads as missing.
  if (section.isEmpty() || section.contains(QLatin1Char('\\')) || nombre.isEmpty()) return {};
  const QString value = vb::GetSetting(section, nombre);
  return value.size() > kLongestValue ? QString() : value;
}

bool Existe_Valor_Registro(const QString& subclave, const QString& nombre) {
  return !Leer_Valor_Registro(HKEY_CLASSES_ROOT, subclave, nombre).isEmpty();
}

bool InIDE() {
  return false;
}

}  // namespace Funciones
