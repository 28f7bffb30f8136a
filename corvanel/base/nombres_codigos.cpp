/*
 * Turns stored numeric codes into display text through constant tables. Each public function hands
 * De_Lista its table, the code and its own fallback, and De_Lista does the range check for all of
 * them. The fallback is what tells similar functions apart: kCategorias serves both
 * Nombre_Categoria, which answers "<error>" for an unknown code, and Texto_Categoria, which
 * answers with an empty text.
 */
#include "corvanel/base/nombres_codigos.h"

#include <array>

namespace {

// The text of `codigo` in a table given by number, from a list of texts
// that starts at code -1 ("").
template <size_t N>
QString De_Lista(const std::array<const char*, N>& textos, qint32 codigo, const char* otro) {
  // Widened before adding 1, so the largest qint32 cannot overflow. In kRazas, code -1 gives index
  // 0, code 13 gives 14, the last of 15 entries, and codes -2 and 14 fall outside and take `otro`.
  const qint64 i = static_cast<qint64>(codigo) + 1;
  return QString::fromUtf8(i >= 0 && i < static_cast<qint64>(N) ? textos[static_cast<size_t>(i)] : otro);
}

// An entry's position is its code plus 1, so new breeds go at the end; inserting one in the middle
// would rename every stored code after it.
constexpr std::array<const char*, 15> kRazas{"",
                                             "Holando Argentino",
                                             "Yersey",
                                             "Cruza",
                                             "Shorthorn",
                                             "Pardo Suiza",
                                             "Otra",
                                             "Holstein Negro",
                                             "Holstein Rojo",
                                             "Guernsey",
                                             "Pardo Suiza Americana",
                                             "Charolais",
                                             "Limousin",
                                             "Fleckvieh - Simmental",
                                             "Ayrshire"};
constexpr std::array<const char*, 5> kCategorias{"", "PB", "CI", "CL", "CLT"};
constexpr std::array<const char*, 5> kSecciones{"", "1", "2", "3", "definiitivo"};
constexpr std::array<const char*, 5> kSecciones_Cortas{"", "1", "2", "3", "Def."};
constexpr std::array<const char*, 5> kTipos_Muestra{"", "Muestra Compuesta", "Muestra Proporcional",
                                                    "Doble Análisis", "Muestra Simple"};

}  // namespace

namespace CL_Funciones {

QString Nombre_Raza(qint32 codigo) {
  return De_Lista(kRazas, codigo, "desconocida");
}
QString Nombre_Categoria(qint32 codigo) {
  return De_Lista(kCategorias, codigo, "<error>");
}
QString Nombre_Seccion(qint32 codigo) {
  return De_Lista(kSecciones, codigo, "<error>");
}
QString Texto_Categoria(qint32 codigo) {
  return De_Lista(kCategorias, codigo, "");
}
QString Texto_Seccion(qint32 codigo) {
  return De_Lista(kSecciones_Cortas, codigo, "");
}
QString Nombre_Tipo_Muestra(qint16 codigo) {
  return De_Lista(kTipos_Muestra, codigo, "");
}

}  // namespace CL_Funciones
