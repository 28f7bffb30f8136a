// The herd indicators of a farm as of the tree's date: one walk over the
// animals in the herd fills every count, mean and date list that needs the
// animals' whole state (the herd's own counts and mean days are the animal
// list's, CDAnimales::Rodeo); the percentages and rates are made from them
// on each read, and the reference dates of the twenty-one-day rates from
// the lists, once per as-of date.

#include <QDate>
#include <algorithm>
#include <numeric>

#include "common/platform/vb_values.h"
#include "corvanel/model/CDObjeto.h"
#include "corvanel/model/CDTambos.h"
#include "corvanel/model/guarda_arbol.h"

namespace {

// Turns a date into a whole day number, so the comparisons and differences below count days and
// not fractions of one. A serial ending in exactly .5 goes to the even day: 45000.5 gives 45000,
// 45001.5 gives 45002.
double Dia(const vb::Date& fecha) { return vb::RoundHalfEven(fecha.serial); }

bool EsPreñada(const QString& estado) { return estado.compare(QStringLiteral("P"), Qt::CaseInsensitive) == 0; }

// Int(x × 100) / 100.
float Truncar2(double x) { return static_cast<float>(vb::Int(x * 100) / 100); }

}  // namespace

// Counts years of 365 days and months of 30, not calendar ones. 800 days are 2 years with 70 days
// over, which gives "2 años y 2 meses". Under 365 days the text is empty, months included.
QString arbol::TextoEdadEnDias(double dias) {
  const int anios = static_cast<int>(vb::Int(dias / 365));
  if (anios <= 0) return {};
  QString texto = QString::number(anios) + (anios == 1 ? QStringLiteral(" año") : QStringLiteral(" años"));
  const int meses = static_cast<int>(vb::Int((dias - 365.0 * anios) / 30));
  if (meses > 0) {
    texto += QStringLiteral(" y ") + QString::number(meses) + (meses == 1 ? QStringLiteral(" mes") : QStringLiteral(" meses"));
  }
  return texto;
}

// Clears the row under the cursor. Zero is the date number for which nothing is worked out, so a
// stamp of 0 cannot match a real date and the next calculation walks the herd again.
void CDTambos::Inicializar_Indicadores() {
  indicadores_[cursor_] = arbol::IndicadoresTambo{};
  datosCargados_[cursor_] = false;
  SoltarApartado(cursor_);
  nFechaIndicadores_[cursor_] = 0;
}

// Works on the row passed in, not on the cursor's. The flag is set before the count is
// invalidated, so a later recount sees the new value; a row with no collection yet has nothing to
// invalidate.
void CDTambos::setMostrarAnimalesDescartadosDeFila(int fila, bool nValor) {
  mostrarDescartados_[fila] = nValor;
  if (colecciones_[fila]) colecciones_[fila]->Animal->InvalidarCantidad();
}

// Fills the indicators of the cursor's row, unless they were already made for the same date number
// and the same ignore setting. Results gather in a local and are stored with their stamps at the
// end, so a walk that fails halfway leaves the earlier ones in place.
void CDTambos::CalcularIndicadoresTambo() {
  const int nFecha = raiz_ ? raiz_->NFecha() : 0;
  const bool ignorarAltas = ignorarFechasAlta_[cursor_];
  // Before the root has a date (number 0) nothing is worked out.
  if (nFecha == 0 || (nFechaIndicadores_[cursor_] == nFecha && ignorarAltasIndicadores_[cursor_] == ignorarAltas)) return;
  const int fila = cursor_;
  const vb::Date fecha = FechaRaiz();
  // The first day of the window, itself included: for day 45000 it is 44979, and a service on
  // 44979 still counts.
  const double desde21 = Dia(fecha) - 21;
  arbol::IndicadoresTambo r;
  double sumaEdad = 0, sumaPartos = 0;
  int cuentaEdad = 0, cuentaPartos = 0;
  std::array<float, 4> sumaIntervalo{};

  CDAnimales& a = Animal();
  {
    // The walk moves the animal list's own cursor, so it runs under a guard. Both guards last just
    // for this block and are released in reverse order, before the means are made.
    arbol::CursorGuardado<CDAnimales> cursor(a);
    arbol::DescartadosProvisorio descartados(*this, fila, false);
    for (a.MoveFirst(); !a.Eof(); a.MoveNext()) {
      const bool preñada = EsPreñada(a.EstadoReproductivo());
      const int servicios = a.CantidadServicios();
      if (a.EsVaquillona() && preñada) {
        ++r.CantidadVaquillonasPreñadas;
        // A pregnancy with no recorded service counts as one service. Three pregnant heifers with
        // 0, 1 and 3 services add 5, and the ratio becomes 1.66.
        r.ServiciosVaquillonasPreñadas += servicios == 0 ? 1 : servicios;
      }
      if (a.EsVaca()) {
        // Cows without a first calving date stay out of both the sum and the count, so they do not
        // pull the mean age down.
        if (a.FechaPrimerParto().serial > 0) {
          sumaEdad += Dia(a.FechaPrimerParto()) - Dia(a.FechaNacimiento());
          ++cuentaEdad;
        }
        if (a.EstaEnLactancia()) {
          if (preñada) ++r.CantidadVacasPreñadasEnLactancia;
          if (a.CódigoTipoÚltimoParto() > 1) ++r.CantidadVacasProblemaParto;
          if (a.CódigoÚltimoTactoÚtero() > 4) ++r.CantidadVacasProblemaPuerperio;
          sumaPartos += a.CantidadPartos();
          // Counts the cows in lactation, so dry cows have no part in the mean lactation number.
          ++cuentaPartos;
        } else if (preñada) {
          ++r.CantidadVacasPreñadasSecas;
        }
        if (a.EnCondiciónTacto3()) ++r.CantidadVacasDíasAbiertosExcesivos;
        if (preñada) {
          ++r.CantidadVacasPreñadas;
          r.ServiciosVacasPreñadas += servicios == 0 ? 1 : servicios;
        }
        if (a.EsRepetidora()) ++r.CantidadVacasRepetidoras;
        const double ultimoServicio = Dia(a.FechaUltimoServicio());
        if (servicios > 0) {
          if (ultimoServicio >= desde21) ++r.CantidadVacasServidasUltimos21Dias;
          // Takes the last service of every served cow, however old, because the reference dates
          // look further back than 21 days.
          r.FechasUltimoServicio.push_back(ultimoServicio);
        }
        if (a.CantidadCelos() > 0 && Dia(a.FechaÚltimoCelo()) >= desde21) ++r.CantidadVacasConCeloUltimos21Dias;
        if (a.LibradaAServicio()) ++r.CantidadVacasLibradasAServicio;
        if (a.EnCondiciónDeServicio()) ++r.CantidadVacasEnCondiciónDeServicio;
        const QString resultado = a.ResultadoÚltimoDiagnósticoDePreñezAFuturo();
        const vb::Date diagnostico = a.FechaÚltimoDiagnósticoDePreñezAFuturo();
        // A diagnosis needs both a result and a date to enter the counts and lists.
        if (!resultado.isEmpty() && diagnostico.serial != 0) {
          if (diagnostico > r.FechaÚltimoDiagnósticoDePreñez) r.FechaÚltimoDiagnósticoDePreñez = diagnostico;
          r.FechasDiagnósticoDePreñez.push_back(Dia(diagnostico));
          // Pushed together with the diagnosis date, so the two lists have equal length and the
          // same index means the same cow.
          r.FechasServicioConDiagnóstico.push_back(ultimoServicio);
          if (ultimoServicio >= desde21) {
            ++r.CantidadVacasServidasUltimos21Dias_ConDiagnósticoDePreñez;
            if (EsPreñada(resultado)) ++r.CantidadVacasServidasUltimos21Dias_ConDiagnósticoDePreñez_Preñadas;
          }
        }
        // The order here fixes the index of each mean in Intervalo, which MediaEntera takes as its
        // argument; reordering would silently swap the indicators.
        const std::array<float, 4> intervalos = {a.IPP(), a.IPPs(), a.IPPc(), a.IPC()};
        for (std::size_t i = 0; i < intervalos.size(); ++i) {
          if (intervalos[i] > 0) {
            sumaIntervalo[i] += intervalos[i];
            // Each interval has its own count, as a cow may have one and lack another; values of
            // zero or less are left out.
            ++r.CantidadIntervalo[i];
          }
        }
      }
      // Outside the cow branch, so pregnant heifers count here too.
      if (preñada) {
        ++r.CantidadPreñadasTotal;
        if (servicios == 1) ++r.CantidadPreñadasPrimerServicio;
      }
      if (a.IndicadaRechazo()) ++r.CantidadConIndicaciónRechazo;
      // Adds up abortions, not animals: two in one animal count as two.
      r.CantidadAbortos += a.CantidadAbortos();
      if (a.TieneEventoParto()) ++r.CantidadVacasConEventoParto;
    }
  }
  // With no cow counted the text keeps its initial value, and the division by zero is avoided.
  // Ages of 780 and 821 days average 800.5, which rounds to 800.
  if (cuentaEdad > 0) r.PromedioDeEdadAlPrimerParto = arbol::TextoEdadEnDias(vb::RoundHalfEven(sumaEdad / cuentaEdad));
  if (cuentaPartos > 0) r.NúmeroDeLactanciaPromedio = Truncar2(sumaPartos / cuentaPartos);
  for (std::size_t i = 0; i < sumaIntervalo.size(); ++i) {
    if (r.CantidadIntervalo[i] > 0) r.Intervalo[i] = sumaIntervalo[i] / static_cast<float>(r.CantidadIntervalo[i]);
  }
  indicadores_[fila] = std::move(r);
  nFechaIndicadores_[fila] = nFecha;
  ignorarAltasIndicadores_[fila] = ignorarAltas;
}

// Animals per hectare, rounded half up to two decimals: 150 animals on 80 hectares are 1.875,
// returned as 1.88. Without a positive area the result is 0.
float CDTambos::CargaAnimal() {
  const double hectareas = Ajustes().HectareasVacasLecheras;
  if (hectareas <= 0) return 0;
  return static_cast<float>(vb::Int(CantidadAnimalesRodeo() / hectareas * 100 + 0.5) / 100);
}

// Rounds half up to a whole number, so 84.5 gives 85. An index out of range throws; a negative one
// turns into a huge unsigned value and throws as well.
float CDTambos::MediaEntera(int i) {
  return static_cast<float>(vb::Int(static_cast<double>(Indicadores().Intervalo.at(static_cast<std::size_t>(i))) + 0.5));
}

// Rounds to two decimals, unlike Truncar2: 2 of 3 gives 66.67. An empty base gives 0, not the -1
// that the ratios and rates use for no data.
float CDTambos::Porcentaje(int cuenta, int base) {
  if (base <= 0) return 0;
  return static_cast<float>(vb::Int(100.0 / base * cuenta * 100 + 0.5) / 100);
}

// Returns -1 when there is no pregnancy to divide by, so callers must test for it before showing
// or averaging the value.
float CDTambos::ServiciosPorPreñezVacas() {
  const arbol::IndicadoresTambo& r = Indicadores();
  if (r.ServiciosVacasPreñadas <= 0 || r.CantidadVacasPreñadas <= 0) return -1;
  return Truncar2(static_cast<double>(r.ServiciosVacasPreñadas) / r.CantidadVacasPreñadas);
}

float CDTambos::ServiciosPorPreñezVaquillonas() {
  const arbol::IndicadoresTambo& r = Indicadores();
  if (r.ServiciosVaquillonasPreñadas <= 0 || r.CantidadVaquillonasPreñadas <= 0) return -1;
  return Truncar2(static_cast<double>(r.ServiciosVaquillonasPreñadas) / r.CantidadVaquillonasPreñadas);
}

float CDTambos::PorcentajeVacasEnLactancia() { return Porcentaje(CantidadVacasEnLactancia(), CantidadVacas()); }
float CDTambos::PorcentajeVacasSecas() { return Porcentaje(CantidadVacasSecas(), CantidadVacas()); }
float CDTambos::PorcentajeVacasPreñadas() { return Porcentaje(CantidadVacasPreñadas(), CantidadVacas()); }
float CDTambos::PorcentajeVacasProblemaParto() {
  return Porcentaje(CantidadVacasProblemaParto(), CantidadVacasEnLactancia());
}
float CDTambos::PorcentajeVacasProblemaPuerperio() {
  return Porcentaje(CantidadVacasProblemaPuerperio(), CantidadVacasEnLactancia());
}
float CDTambos::PorcentajeVacasEnLactanciaPreñadas() {
  return Porcentaje(CantidadVacasPreñadasEnLactancia(), CantidadVacasEnLactancia());
}
// The base is the dry cows, not the whole herd, just as the lactating pregnant ones are measured
// against those in lactation.
float CDTambos::PorcentajeVacasSecasPreñadas() { return Porcentaje(CantidadVacasPreñadasSecas(), CantidadVacasSecas()); }
float CDTambos::PorcentajePreñadasPrimerServicio() {
  return Porcentaje(CantidadPreñadasPrimerServicio(), CantidadPreñadasTotal());
}
float CDTambos::PorcentajeVacasDíasAbiertosExcesivos() {
  return Porcentaje(CantidadVacasDíasAbiertosExcesivos(), CantidadVacasEnLactancia());
}
float CDTambos::PorcentajeConIndicaciónRechazo() {
  return Porcentaje(CantidadConIndicaciónRechazo(), CantidadVacasEnLactancia());
}
// Abortions are events and the base is animals with a calving event, so the result can pass 100.
float CDTambos::PorcentajeAbortos() { return Porcentaje(CantidadAbortos(), CantidadVacasConEventoParto()); }
float CDTambos::PorcentajeVacasRepetidoras() {
  return Porcentaje(CantidadVacasRepetidoras(), CantidadVacasEnLactancia());
}

// --- Twenty-one-day rates ----------------------------------------------------------

float arbol::TasaDeDetecciónDeCelos(int enCondicion, int conCelo) {
  if (enCondicion == 0 || conCelo == 0) return -1;
  return static_cast<float>(vb::Fix(static_cast<double>(conCelo) / enCondicion * 10000) / 100);
}

// The diagnosed count just decides whether there is a rate; the division is by the cows served. 10
// pregnant of 30 served gives 33.33.
float arbol::TasaDeConcepción(int diagnosticadas, int preñadas, int servidas) {
  if (preñadas <= 0 || diagnosticadas <= 0) return -1;
  return static_cast<float>(vb::Fix(static_cast<double>(preñadas) / servidas * 10000) / 100);
}

float arbol::TasaDePreñez(float concepcion, float deteccion) {
  // Tested before multiplying, since two missing rates would otherwise give a positive product.
  // The exact comparison works because -1 is returned as a literal.
  if (concepcion == -1 || deteccion == -1) return -1;
  // The product of two percentages over 100 is again a percentage, and cutting it first leaves two
  // decimals: 33.33 × 50 is 1666.5, cut to 1666, so 16.66.
  return static_cast<float>(vb::Fix(static_cast<double>(concepcion) * static_cast<double>(deteccion)) / 100);
}

float CDTambos::TasaDeDetecciónDeCelos() {
  return arbol::TasaDeDetecciónDeCelos(CantidadVacasEnCondiciónDeServicio(), CantidadVacasConCeloUltimos21Dias());
}

float CDTambos::TasaDeConcepción() {
  return arbol::TasaDeConcepción(CantidadVacasServidasUltimos21Dias_ConDiagnósticoDePreñez(),
                                 CantidadVacasServidasUltimos21Dias_ConDiagnósticoDePreñez_Preñadas(),
                                 CantidadVacasServidasUltimos21Dias());
}

float CDTambos::TasaDePreñez() { return arbol::TasaDePreñez(TasaDeConcepción(), TasaDeDetecciónDeCelos()); }

// Picks up to three reference dates in three steps: find how far back the recent diagnoses reach,
// lay thirteen candidate dates around that point, and rank them by the services they cover. The
// lists come by value, so sorting them leaves the caller's untouched. Too little data gives an
// empty result.
arbol::FechasTasas21Dias arbol::CalcularFechasTasas21Dias(std::vector<double> servicios,
                                                         std::vector<double> diagnosticos,
                                                         std::vector<double> serviciosDiagnosticados,
                                                         const vb::Date& ultimoDiagnostico, int diasNoRetorno) {
  FechasTasas21Dias r;
  if (diagnosticos.size() < 2 || servicios.size() < 3) return r;
  // Sorted ascending; the services of the diagnosed cows follow their
  // diagnoses until they are sorted on their own.
  std::vector<std::size_t> orden(diagnosticos.size());
  std::iota(orden.begin(), orden.end(), 0);
  std::stable_sort(orden.begin(), orden.end(), [&](std::size_t x, std::size_t y) { return diagnosticos[x] < diagnosticos[y]; });
  std::vector<double> diag(orden.size());
  for (std::size_t i = 0; i < orden.size(); ++i) diag[i] = diagnosticos[orden[i]];
  std::sort(servicios.begin(), servicios.end());
  std::sort(serviciosDiagnosticados.begin(), serviciosDiagnosticados.end());

  // Positions below count from 1, as the lists' own; position 0 is before the first.
  auto en = [](const std::vector<double>& v, int p) { return v[static_cast<std::size_t>(p - 1)]; };
  const double w = Dia(ultimoDiagnostico);
  const double l = w - diasNoRetorno;
  int p = static_cast<int>(servicios.size());
  while (p >= 1 && en(servicios, p) >= l) --p;
  // One more than the services before day l. With l = 955 and services on 900, 950 and 955, p
  // stops at 2 and n is 3. It is a double so that the thirds and twentieths below keep their
  // fractions.
  const double n = p + 1;

  p = static_cast<int>(diag.size());
  int j = 0, ultimo = 5;
  // Widens the period ten days at a time back from the last diagnosis, j adding up, until it holds
  // a third of n or the list runs out. With n = 30, 6 diagnoses in the first ten days and 4 in the
  // next reach 10 and stop at i = 2.
  for (int i = 1; i <= 5; ++i) {
    while (p > 0 && en(diag, p) >= w - 10.0 * i) {
      --p;
      ++j;
    }
    if (p == 0 || !(n / 3 > j)) {
      ultimo = i;
      break;
    }
  }
  int q = p, k = 0;
  while (p > 0 && en(diag, p) >= w - 10.0 * (ultimo + 1)) {
    --p;
    ++k;
  }
  // A further ten days join the period if they hold at least a twentieth of n; for n = 30 that is
  // 1.5, so two diagnoses. Otherwise q stays where the period ended.
  if (k >= n / 20) {
    j += k;
    q = p;
  }
  if (j < n / 20) return r;
  // All diagnoses fell inside the period, so the earliest one stands in for the one before it.
  if (q == 0) q = 1;
  const double d0 = en(diag, q) - diasNoRetorno;

  std::array<double, 13> candidata{};
  std::array<int, 13> cuenta{};
  std::array<float, 13> peso{};
  for (int c = 0; c < 13; ++c) {
    // Candidates run from 30 days before d0 to 90 after: for d0 = 1000, from 970 to 1090.
    candidata[c] = d0 - 30 + 10.0 * c;
    for (double s : serviciosDiagnosticados) {
      // Both ends count, and the windows overlap because they are ten days apart, so one service
      // can add to several candidates.
      if (s >= candidata[c] - 21 && s <= candidata[c]) ++cuenta[c];
    }
    // The divisor falls from 13 to 1, favouring later dates: 26 services at the first candidate
    // weigh the same as 2 at the last.
    peso[c] = static_cast<float>(cuenta[c]) / static_cast<float>(13 - c);
  }
  std::array<int, 3> importancia = {-1, -1, -1};
  for (int pos = 0; pos < 3; ++pos) {
    for (int c = 0; c < 13; ++c) {
      if (peso[c] <= 0 || std::find(importancia.begin(), importancia.end(), c) != importancia.end()) continue;
      // The strict comparison leaves a tie with the earlier candidate. Positions with no positive
      // weight left stay at -1.
      if (importancia[pos] == -1 || peso[c] > peso[importancia[pos]]) importancia[pos] = c;
    }
  }
  for (int pos = 0; pos < 3; ++pos) {
    if (importancia[pos] == -1) continue;
    r.Fecha[pos] = vb::Date(candidata[importancia[pos]]);
    r.Cantidad[pos] = cuenta[importancia[pos]];
  }
  if (importancia[0] != -1) {
    std::array<int, 3> porFecha = importancia;
    // A higher index is a later date, so this puts the latest first: 4, 9, 2 becomes 9, 4, 2.
    // Slots 3 to 5 thus repeat the dates of slots 0 to 2 in date order.
    std::sort(porFecha.begin(), porFecha.end(), [](int x, int y) { return x > y; });  // -1 goes last
    for (int pos = 0; pos < 3; ++pos) {
      if (porFecha[pos] == -1) continue;
      r.Fecha[3 + pos] = vb::Date(candidata[porFecha[pos]]);
      r.Cantidad[3 + pos] = cuenta[porFecha[pos]];
    }
  }
  return r;
}

void CDTambos::CalcularFechasTasas21Dias() {
  const int nFecha = raiz_ ? raiz_->NFecha() : 0;
  const bool ignorarAltas = ignorarFechasAlta_[cursor_];
  if (nFechaTasas21Dias_[cursor_] == nFecha && ignorarAltasTasas21Dias_[cursor_] == ignorarAltas) return;
  tasas21Dias_[cursor_] = arbol::FechasTasas21Dias{};
  // Until the new dates are stored the stamp matches no normal date number, so a failure below
  // does not leave the cleared result passing as current.
  nFechaTasas21Dias_[cursor_] = -1;
  const arbol::IndicadoresTambo& r = Indicadores();
  tasas21Dias_[cursor_] =
      arbol::CalcularFechasTasas21Dias(r.FechasUltimoServicio, r.FechasDiagnósticoDePreñez,
                                       r.FechasServicioConDiagnóstico, r.FechaÚltimoDiagnósticoDePreñez,
                                       Ajustes().DíasNoRetornoServicio);
  nFechaTasas21Dias_[cursor_] = nFecha;
  ignorarAltasTasas21Dias_[cursor_] = ignorarAltas;
}

// Index 0 to 2 is by weight and 3 to 5 by date, latest first; the same index in CantidadTasa gives
// the services behind that date. Anything outside throws.
vb::Date CDTambos::FechaTasa(int i) {
  CalcularFechasTasas21Dias();
  return tasas21Dias_[cursor_].Fecha.at(static_cast<std::size_t>(i));
}

int CDTambos::CantidadTasa(int i) {
  CalcularFechasTasas21Dias();
  return tasas21Dias_[cursor_].Cantidad.at(static_cast<std::size_t>(i));
}
