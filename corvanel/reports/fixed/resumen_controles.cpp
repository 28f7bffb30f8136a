/*
 * Lays out a farm's latest controls as label and value columns by walking the control list
 * backwards from its last entry. The farm's analysis settings are read once and passed to every
 * column pair, so the optional rows fall at the same height in each pair. Each pair reports the
 * last row it used, and that row gives the sheet its final height. The walk moves the cursor of
 * the farm's own control list.
 */
#include "corvanel/reports/fixed/resumen_controles.h"

#include "common/platform/vb_values.h"
#include "corvanel/reports/fixed/celdas_listado.h"
#include "corvanel/model/CDControles.h"
#include "corvanel/model/CDTambos.h"

namespace {

// The controls summarised, the last first.
constexpr int kControles = 3;

QString Entero(int x) { return vb::CStr(x); }
QString Fraccion(float x) { return vb::CStr(x); }

struct Analisis {
  bool grasa, proteinas, lactosa, celulas;
};

// Fills the pair of columns c, c + 1 with the control at the cursor; the
// row of "Carga Animal".
int Llenar_Par(Hoja_Celdas& h, CDControles& k, const Analisis& a, int c) {
  const auto par = [&](int fila, const char* etiqueta, const QString& valor) {
    h.Poner(fila, c, QString::fromUtf8(etiqueta));
    h.Poner(fila, c + 1, valor);
  };
  const auto titulo = [&](int fila, const char* etiqueta) { h.Subrayada(fila, c, QString::fromUtf8(etiqueta)); };
  h.Poner(0, c, Listados_Fijos::Celda_Fecha(QVariant::fromValue(k.FechaControl())));
  par(1, "Vacas ordeño", Entero(k.CantidadVacasEnLactancia()));
  par(2, "Vacas secas", Entero(k.CantidadVacasSecas()));
  h.Poner(3, c, QString());
  par(4, "Vaquillonas", Entero(k.CantidadVaquillonas()));
  par(5, "Terneras", Entero(k.CantidadTerneras()));
  h.Poner(6, c, QString());
  par(7, "Total del rodeo", Entero(k.CantidadAnimalesRodeo()));
  h.Poner(8, c, QString());
  par(9, "Vacas paridas", Entero(k.CantidadVacasParidas()));
  par(10, "Vaquillonas paridas", Entero(k.CantidadVaquillonasParidas()));
  par(11, "Muertas", Entero(k.CantidadVacasMuertas()));
  par(12, "Vendidas", Entero(k.CantidadVendidas()));
  par(13, "Vacas secadas", Entero(k.CantidadVacasSecadas()));
  par(14, "Abortos", Entero(k.CantidadAbortos()));
  h.Poner(15, c, QString());
  titulo(16, "Crías");
  par(17, "Hembras", Entero(k.CantidadCríasHembras()));
  par(18, "Machos", Entero(k.CantidadCríasMachos()));
  par(19, "Muertas", Entero(k.CantidadCríasMuertas()));
  h.Poner(20, c, QString());
  titulo(21, "Producción");
  titulo(22, "(Totales)");
  par(23, "Leche", Fraccion(k.TotalProducciónLecheGral()));
  // Rows float from here on, as an analysis the farm lacks leaves no gap. With grasa and proteinas
  // alone, their totals take rows 24 and 25, "(Promedios)" row 27 and "Carga Animal" row 34, the
  // value returned.
  int r = 24;
  if (a.grasa) par(r++, "Grasa", Fraccion(k.TotalProducciónGrasaGral()));
  if (a.proteinas) par(r++, "proteínas", Fraccion(k.TotalProducciónProteínasGral()));
  if (a.lactosa) par(r++, "Lactosa", Fraccion(k.TotalProducciónLactosaGral()));
  h.Poner(r++, c, QString());
  titulo(r++, "(Promedios)");
  par(r++, "Leche por vaca", Fraccion(k.PromedioLechePorVacaDía()));
  const QString pc = QStringLiteral(" %");
  if (a.grasa) par(r++, "Grasa", Fraccion(k.PorcentajePromedioGrasaGral()) + pc);
  if (a.proteinas) par(r++, "Proteína", Fraccion(k.PorcentajePromedioProteínasGral()) + pc);
  if (a.lactosa) par(r++, "Lactosa", Fraccion(k.PorcentajePromedioLactosaGral()) + pc);
  if (a.celulas) {
    // The sign is tested after rounding, so -0.4 prints as 0 while -1 prints as "--".
    const double celulas = vb::RoundHalfEven(k.PromedioCelulasSomaticasPorVacaDía());
    par(r++, "Células somáticas", celulas < 0 ? QStringLiteral("--") : vb::CStr(static_cast<long long>(celulas)));
  }
  par(r++, "Días de Lactancia", Entero(k.PromedioDíasLactancia()));
  par(r++, "Días de Seca", Entero(k.PromedioDíasSeca()));
  par(r++, "Hectareas para producción", Entero(k.HectareasVacasLecheras()));
  const float carga = k.CargaAnimal();
  par(r, "Carga Animal", carga > 0 ? Fraccion(carga) : QStringLiteral("--"));
  return r;
}

}  // namespace

std::optional<Hoja_Celdas> Resumen_Controles::Construir(CDTambos& tambos, const std::function<void()>& ocupado) {
  Hoja_Celdas h;
  const Analisis a{tambos.LlevaAnálisisGrasa(), tambos.LlevaAnálisisProteínas(), tambos.LlevaAnálisisLactosa(),
                   tambos.LlevaAnálisisCelulasSomaticas()};
  h.filas = 32 + 2 * (int(a.grasa) + int(a.proteinas) + int(a.lactosa));
  h.cols = 6;
  h.colsFijas = 0;
  h.lineas = 0;
  // A farm not loaded yet is read for these controls alone.
  const CDTambos::CargaParaResumen carga(tambos, kControles);
  // Taken after carga is built; carga stays in scope until the return, past the last reading of a
  // control.
  CDControles& controles = tambos.Control();
  if (controles.Cantidad() == 0) return std::nullopt;
  controles.MoveLast();
  if (ocupado) ocupado();
  int c = 0, k = 0, r = 0;
  while (!controles.Bof()) {
    // k counts the controls visited, c the columns filled. An undated control uses up one of the
    // three visits without taking columns: if the newest has no date, the next two fill columns 0
    // to 3, and 4 and 5 stay unfilled.
    ++k;
    if (!controles.FechaControl().IsZero()) {
      r = Llenar_Par(h, controles, a, c);
      c += 2;
    }
    if (k == kControles) break;
    controles.MovePrevious();
  }
  // r is the index of the last row filled, so the height is one row more than the rows used: r =
  // 34 gives 36. It replaces the figure set before the controls were read.
  h.filas = r + 2;
  return h;
}
