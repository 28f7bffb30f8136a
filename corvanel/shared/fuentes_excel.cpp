/*
 * Builds a list of distinct fonts and maps it onto at most four numbered ones. Indices start at 1
 * throughout, leaving 0 to mean none. Reducir_Fuentes takes a list laid out as Indice_Fuente
 * builds it, with use counts and widths under the same indices, chooses four fonts by use and then
 * by Distancia_Fuentes, and numbers them from 1; Atributo_Fuente_Excel turns such a number into
 * cell bits.
 */
#include "corvanel/shared/fuentes_excel.h"

#include <algorithm>

#include "common/platform/vb_error.h"

namespace Funciones {

namespace {

constexpr int kNinguna = 0;

bool Iguales(const Fuente& a, const Fuente& b) {
  return a.Cursiva == b.Cursiva && a.Negrita == b.Negrita && a.Subrayado == b.Subrayado && a.Tamaño == b.Tamaño &&
         a.Nombre_Fuente == b.Nombre_Fuente;
}

}  // namespace

qint32 Indice_Fuente(const Fuente& fuente, std::vector<Fuente>& lista) {
  if (lista.empty()) lista.resize(1);
  for (size_t i = 1; i < lista.size(); ++i)
    if (Iguales(lista[i], fuente)) return static_cast<qint32>(i);
  Fuente copia;
  copia.Nombre_Fuente = fuente.Nombre_Fuente;
  copia.Tamaño = fuente.Tamaño;
  copia.Cursiva = fuente.Cursiva;
  copia.Negrita = fuente.Negrita;
  copia.Subrayado = fuente.Subrayado;
  lista.push_back(copia);
  return static_cast<qint32>(lista.size() - 1);
}

float Distancia_Fuentes(const Fuente& a, float anchoA, const Fuente& b, float anchoB) {
  const float mayor = std::max(anchoA, anchoB);
  const float menor = std::min(anchoA, anchoB);
  // A zero width leaves the ratio at 1. Widths 120 and 100 with different names and only one bold
  // give 1.2 * (1.15 + 0.15) = 1.56.
  const float razon = menor > 0 ? mayor / menor : 1.0f;
  float factor = a.Nombre_Fuente != b.Nombre_Fuente ? 1.15f : 1.0f;
  if (a.Cursiva != b.Cursiva) factor += 0.15f;
  if (a.Negrita != b.Negrita) factor += 0.15f;
  if (a.Subrayado != b.Subrayado) factor += 0.15f;
  return razon * factor;
}

qint32 Atributo_Fuente_Excel(qint32 numero) {
  if (numero < 1 || numero > 4) throw vb::RuntimeError(2362, QStringLiteral("valor de fuente Excel inválido"));
  return (numero - 1) * 64;
}

Fuentes_Excel Reducir_Fuentes(const std::vector<Fuente>& lista, const std::vector<qint32>& cuentas,
                              const std::vector<float>& anchos) {
  // Entry 0 is not a font. An empty list gives -1 and returns through the short branch with
  // nothing in the result.
  const int n = static_cast<int>(lista.size()) - 1;
  Fuentes_Excel r;
  r.numero.assign(lista.size(), 0);
  if (n <= 4) {
    for (int j = 1; j <= n; ++j) {
      r.numero[static_cast<size_t>(j)] = j;
      r.finales.push_back(lista[static_cast<size_t>(j)]);
    }
    return r;
  }
  // Fonts past the end of `cuentas` count as unused. `anchos` has no such check: with more than
  // four fonts it must cover every index of `lista`.
  const auto cuenta = [&](int j) {
    return j == kNinguna || static_cast<size_t>(j) >= cuentas.size() ? 0 : cuentas[static_cast<size_t>(j)];
  };
  const auto distancia = [&](int a, int b) {
    return Distancia_Fuentes(lista[static_cast<size_t>(a)], anchos[static_cast<size_t>(a)],
                             lista[static_cast<size_t>(b)], anchos[static_cast<size_t>(b)]);
  };

  // The most used font and the next most used, in one pass.
  int primera = kNinguna, segunda = kNinguna;
  // A font tied with the first is passed over as second while a less used one exists: counts 5, 5,
  // 3, 1, 1 choose fonts 1 and 3.
  for (int j = 1; j <= n; ++j) {
    const qint32 c = cuenta(j);
    if (segunda == kNinguna && c < cuenta(primera)) segunda = j;
    if (c > cuenta(segunda) && c < cuenta(primera)) segunda = j;
    if (c > cuenta(primera)) {
      segunda = primera;
      primera = j;
    }
  }
  // When every font is as used as the first (the pass sets no second),
  // the next most used, the lowest index among equals.
  const auto mas_usada_salvo = [&](int excluida) {
    int mejor = kNinguna;
    for (int j = 1; j <= n; ++j)
      if (j != excluida && (mejor == kNinguna || cuenta(j) > cuenta(mejor))) mejor = j;
    return mejor;
  };
  if (primera == kNinguna) primera = mas_usada_salvo(kNinguna);
  if (segunda == kNinguna || segunda == primera) segunda = mas_usada_salvo(primera);

  // The next two: the fonts farthest from those already chosen.
  std::vector<int> elegidas{primera, segunda};
  while (elegidas.size() < 4) {
    int mejor = kNinguna;
    float mejor_valor = 0;
    for (int j = 1; j <= n; ++j) {
      if (std::find(elegidas.begin(), elegidas.end(), j) != elegidas.end()) continue;
      // A candidate is judged by its distance to the nearest chosen font, and the greatest such
      // distance wins, so a font close to one already chosen loses. The strict test below keeps
      // the lowest index on ties.
      float menor = distancia(j, elegidas.front());
      for (const int e : elegidas) menor = std::min(menor, distancia(j, e));
      if (menor > mejor_valor) {
        mejor_valor = menor;
        mejor = j;
      }
    }
    elegidas.push_back(mejor);
  }

  // Each font is written in the chosen font nearest to it.
  std::vector<int> representante(lista.size(), kNinguna);
  for (int j = 1; j <= n; ++j) {
    if (std::find(elegidas.begin(), elegidas.end(), j) != elegidas.end()) {
      representante[static_cast<size_t>(j)] = j;
      continue;
    }
    int mejor = kNinguna;
    for (const int e : elegidas) {
      if (mejor == kNinguna || distancia(e, j) < distancia(mejor, j) ||
          (distancia(e, j) == distancia(mejor, j) && e < mejor))
        mejor = e;
    }
    representante[static_cast<size_t>(j)] = mejor;
  }
  std::vector<qint32> numero_de(lista.size(), 0);
  // Numbers follow first appearance in the list, not the order of choice: representatives 5, 2, 3,
  // 2, 5, 6 become 1, 2, 3, 2, 1, 4.
  for (int j = 1; j <= n; ++j) {
    const int rep = representante[static_cast<size_t>(j)];
    if (numero_de[static_cast<size_t>(rep)] == 0) {
      r.finales.push_back(lista[static_cast<size_t>(rep)]);
      numero_de[static_cast<size_t>(rep)] = static_cast<qint32>(r.finales.size());
    }
    r.numero[static_cast<size_t>(j)] = numero_de[static_cast<size_t>(rep)];
  }
  return r;
}

}  // namespace Funciones
