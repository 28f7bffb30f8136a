// The production totals of an animal's current lactation: each test day's
// yield is the daily yield of that day, interpolated linearly between test
// days and held constant before the first and after the last one; the
// totals run up to day 305, up to day 365 and up to the as-of date.

#include "common/platform/vb_values.h"
#include "corvanel/model/CDAnimales.h"
#include "corvanel/model/CDObjeto.h"
#include "corvanel/model/CDProduccion.h"

namespace {

// Milk, fat and protein of one day or one span.
struct Valores {
  double leche = 0, grasa = 0, proteinas = 0;
};

// The day's values of the row under the view's cursor; a value not
// recorded counts as 0.
Valores DelDia(const CDProduccion& vista) {
  auto cero = [](double v) { return v < 0 ? 0.0 : v; };
  return {cero(vista.LecheGral()), cero(vista.KilogramosGrasaGral()), cero(vista.KilogramosProteínasGral())};
}

long long Dia(const vb::Date& fecha) { return static_cast<long long>(vb::RoundHalfEven(fecha.serial)); }

// Adds `v` × `dias` (or the span between two test days) to a total kept as
// single precision.
void Sumar(float& total, double valor) { total = static_cast<float>(static_cast<double>(total) + valor); }

}  // namespace

void CDAnimales::CalcularProduccionLactancia() {
  Derivados& d = derivados();
  if (d.nFechaLactancia == NFechaRaiz()) return;
  arbol::TotalesLactancia t;
  if (TieneEventoParto() && EstaEnLactancia() && parent_) {
    const int dl = DíasLactancia();
    const long long c = Dia(FechaÚltimoParto());
    const long long f = Dia(FechaRaiz());
    CDProduccion& v = ProducciónControles();
    bool hay = v.Cantidad() >= 1;
    if (hay) {
      v.MoveLast();
      while (Dia(v.FechaControl()) >= c && !v.Bof()) v.MovePrevious();
      if (v.Bof()) v.MoveFirst();
      if (Dia(v.FechaControl()) < c) {
        if (v.Cantidad() < 2) {
          hay = false;
        } else {
          v.MoveNext();
          hay = !v.Eof();
        }
      }
    }
    if (hay) {
      long long anterior = Dia(v.FechaControl());
      Valores va = DelDia(v);
      const double n = static_cast<double>(anterior - c + 1);
      const bool abierta305 = c + 305 >= anterior, abierta365 = c + 365 >= anterior;
      long long l305 = anterior, l365 = anterior;
      if (dl >= 305 && abierta305) {
        t.LecheA305dias = static_cast<float>(va.leche * n);
        t.GrasaA305dias = static_cast<float>(va.grasa * n);
        t.ProteinasA305dias = static_cast<float>(va.proteinas * n);
      }
      if (dl >= 365 && abierta365) {
        t.LecheA365dias = static_cast<float>(va.leche * n);
        t.GrasaA365dias = static_cast<float>(va.grasa * n);
        t.ProteinasA365dias = static_cast<float>(va.proteinas * n);
      }
      t.LecheLactanciaCompleta = static_cast<float>(va.leche * n);
      t.GrasaLactanciaCompleta = static_cast<float>(va.grasa * n);
      t.ProteinasLactanciaCompleta = static_cast<float>(va.proteinas * n);

      for (v.MoveNext(); !v.Eof(); v.MoveNext()) {
        const long long dia = Dia(v.FechaControl());
        const Valores vv = DelDia(v);
        const double g = static_cast<double>(dia - anterior);
        auto tramo = [g](double x, double xa) { return ((x + xa) * g + (x - xa)) / 2; };
        const double leche = tramo(vv.leche, va.leche), grasa = tramo(vv.grasa, va.grasa),
                     proteinas = tramo(vv.proteinas, va.proteinas);
        if (dl >= 305 && abierta305 && c + 305 >= dia) {
          Sumar(t.LecheA305dias, leche);
          Sumar(t.GrasaA305dias, grasa);
          Sumar(t.ProteinasA305dias, proteinas);
          l305 = dia;
        }
        if (dl >= 365 && abierta365 && c + 365 >= dia) {
          Sumar(t.LecheA365dias, leche);
          Sumar(t.GrasaA365dias, grasa);
          Sumar(t.ProteinasA365dias, proteinas);
          l365 = dia;
        }
        Sumar(t.LecheLactanciaCompleta, leche);
        Sumar(t.GrasaLactanciaCompleta, grasa);
        Sumar(t.ProteinasLactanciaCompleta, proteinas);
        anterior = dia;
        va = vv;
      }
      // Tails after the last counted test day, at the latest test day's yields.
      if (dl >= 305 && abierta305 && c + 305 > l305) {
        const double k = static_cast<double>(c + 305 - l305 - 1);
        Sumar(t.LecheA305dias, va.leche * k);
        Sumar(t.GrasaA305dias, va.grasa * k);
        Sumar(t.ProteinasA305dias, va.proteinas * k);
      }
      if (dl >= 365 && abierta365 && c + 365 > l365) {
        const double k = static_cast<double>(c + 365 - l365 - 1);
        Sumar(t.LecheA365dias, va.leche * k);
        Sumar(t.GrasaA365dias, va.grasa * k);
        Sumar(t.ProteinasA365dias, va.proteinas * k);
      }
      if (f > anterior) {
        const double k = static_cast<double>(f - anterior - 1);
        Sumar(t.LecheLactanciaCompleta, va.leche * k);
        Sumar(t.GrasaLactanciaCompleta, va.grasa * k);
        Sumar(t.ProteinasLactanciaCompleta, va.proteinas * k);
      }
    }
  }
  Derivados& fila = derivados();
  fila.lactancia = t;
  fila.nFechaLactancia = NFechaRaiz();
}
