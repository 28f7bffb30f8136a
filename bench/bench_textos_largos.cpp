// The header line of the animal windows ("<farm word>: <name>       <  e -
// p - t  >") fitted to a window's width, as frmAnimales and
// frmCarga_Animales fit it at every opening, with the farm's name
// shortened from its end to the longest beginning that fits:
//
// - BM_Encabezado/<characters>: a name of 60 characters (a long ordinary
//   name, just over the width) and one of 10,000 (written by another
//   program), each fitted to 300 pixels of the window's font;
// - BM_Razon: both in each round; "razon" is the long name's time over the
//   ordinary one's.
//
// Goal: the 10,000-character name within twice the ordinary one, in the
// same run (the fitting measures only beginnings up to about twice what
// fits, whatever the name's length).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFontMetrics>

#include "bench/support/ejecucion.h"
#include "corvanel/herd/carga_animales.h"

namespace {

constexpr int kAncho = 300;

QString Nombre(int largo) { return QStringLiteral("Establecimiento La Esperanza ").repeated(largo / 29 + 1).left(largo); }

QString Encabezado(const QString& nombre) {
  const QFontMetrics medidas(QApplication::font());
  return carga_animales::Encabezado(QStringLiteral("Tambo"), nombre, QStringLiteral("001 - 0001 - 01"),
                                    [&](const QString& t) { return medidas.horizontalAdvance(t) + 4 < kAncho; });
}

void BM_Encabezado(benchmark::State& state) {
  const QString nombre = Nombre(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(Encabezado(nombre));
}
BENCHMARK(BM_Encabezado)->Arg(60)->Arg(10'000)->Unit(benchmark::kMicrosecond);

void BM_Razon(benchmark::State& state) {
  const QString corto = Nombre(60), largo = Nombre(10'000);
  rebano_sintetico::Informar_Razon(state, [&] {
    const double l = rebano_sintetico::Segundos([&] { benchmark::DoNotOptimize(Encabezado(largo)); });
    const double c = rebano_sintetico::Segundos([&] { benchmark::DoNotOptimize(Encabezado(corto)); });
    return std::pair{l, c};
  });
}
BENCHMARK(BM_Razon)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return rebano_sintetico::Ejecutar_Con_Ventanas(argc, argv); }
