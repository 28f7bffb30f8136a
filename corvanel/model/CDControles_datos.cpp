// The figures of a milk-recording control: the herd at its date (the farm's
// indicators read at that date), the events of its window (after the
// previous control, up to its own date), the totals and means of its
// production, and the consistency check of what was entered.

#include <QStringList>
#include <algorithm>
#include <optional>
#include <tuple>

#include "common/platform/vb_error.h"
#include "common/platform/vb_values.h"
#include "common/util/cl_funciones.h"
#include "corvanel/model/CDControles.h"
#include "corvanel/model/CDObjeto.h"
#include "corvanel/model/CDProduccion.h"
#include "corvanel/model/CDTambos.h"
#include "corvanel/model/codigos_evento.h"
#include "corvanel/model/guarda_arbol.h"

namespace {

using Entrada = CDDatosParaInconsistenciasCC::Entrada;
// A value number is component * 3 + milking - 1: value 7 is protein (7 / 3 = 2) of the second
// milking (7 % 3 = 1). ValorProduccion, CalcularDatosControl and Textos take it apart the same
// way.
constexpr int kValores = CDDatosParaInconsistenciasCC::kValores;

// Whether value `v` (0 to 14, milk, fat, protein, lactose, cells, milkings 1
// to 3 each) is examined in the control: milk of milking 1 always, the
// others when some row of the control carries them.
bool Examinado(const CDControles& c, int v) { return v == 0 || c.HayCargada(v - 1); }

// The value `v` of the production row under the view's cursor, as Single.
float ValorProduccion(const CDProduccion& p, int v) {
  const int ordenie = v % 3 + 1;
  switch (v / 3) {
    case 0:
      return static_cast<float>(p.Leche(ordenie));
    case 1:
      return static_cast<float>(p.KilogramosGrasa(ordenie));
    case 2:
      return static_cast<float>(p.KilogramosProteínas(ordenie));
    case 3:
      return static_cast<float>(p.KilogramosLactosa(ordenie));
    default:
      return static_cast<float>(p.Celula(ordenie));
  }
}

// Adds in double but rounds back to Single at each step, so the last digits of a total depend on
// the order of the rows.
void Sumar(float& total, float valor) { total = static_cast<float>(static_cast<double>(total) + valor); }

}  // namespace

// Rounds to two decimals with halves going up: 3.125 gives Int(313) / 100 = 3.13, and -3.125 gives
// -3.12. RoundHalfEven, used elsewhere here, would treat halves differently.
float arbol::R2(double x) { return static_cast<float>(vb::Int(x * 100 + 0.5) / 100); }

// Creates the figures of the control under the cursor on first use. The reference belongs to that
// row, so callers must fetch it again after moving the cursor.
CDControles::Calculos& CDControles::calculos() {
  std::unique_ptr<Calculos>& c = calculos_[cursor_];
  if (!c) c = std::make_unique<Calculos>();
  return *c;
}

// --- The herd at the control's date -----------------------------------------------

template <class Leer>
auto CDControles::ALaFechaDelControl(bool conDescartados, Leer leer) {
  // The indicators are read from the farm list through the root's date, so a control list not
  // linked to both raises an error instead of giving zero.
  if (!parent_ || !raiz_) vb::Raise(vb::err::ObjectVariableNotSet);
  CDTambos& tambos = *parent_;
  const vb::Date fechaControl = FechaControl();
  // The guards end in reverse order of declaration: first the date, then the discarded setting,
  // then the farm cursor. `leer` must therefore return a finished value, not something read later
  // from the farm.
  arbol::CursorGuardado<CDTambos> cursorTambos(tambos);
  tambos.setPosición(filaTambo_);
  std::optional<arbol::DescartadosProvisorio> descartados;
  if (conDescartados) descartados.emplace(tambos, filaTambo_, true);
  arbol::FechaProvisoria fecha(raiz_, fechaControl);
  return leer(tambos);
}

// The head counts from here to CantidadAnimalesRodeo pass true, so they run with the discarded
// setting on; the load, the area and the averages after them pass false and leave it as it is.
int CDControles::CantidadVacasSecas() {
  return ALaFechaDelControl(true, [](CDTambos& t) { return t.CantidadVacasSecas(); });
}
int CDControles::CantidadVacasEnLactancia() {
  return ALaFechaDelControl(true, [](CDTambos& t) { return t.CantidadVacasEnLactancia(); });
}
int CDControles::CantidadTerneras() {
  return ALaFechaDelControl(true, [](CDTambos& t) { return t.CantidadTerneras(); });
}
int CDControles::CantidadVaquillonas() {
  return ALaFechaDelControl(true, [](CDTambos& t) { return t.CantidadVaquillonas(); });
}
int CDControles::CantidadVacas() {
  return ALaFechaDelControl(true, [](CDTambos& t) { return t.CantidadVacas(); });
}
int CDControles::CantidadAnimalesRodeo() {
  return ALaFechaDelControl(true, [](CDTambos& t) { return t.CantidadAnimalesRodeo(); });
}
float CDControles::CargaAnimal() {
  return ALaFechaDelControl(false, [](CDTambos& t) { return t.CargaAnimal(); });
}
// Whole hectares, with halves going to the even number: 12.5 gives 12 and 13.5 gives 14.
int CDControles::HectareasVacasLecheras() {
  return ALaFechaDelControl(false, [](CDTambos& t) {
    return static_cast<int>(vb::RoundHalfEven(static_cast<double>(t.HectareasVacasLecheras())));
  });
}
int CDControles::PromedioDíasLactancia() {
  return ALaFechaDelControl(false, [](CDTambos& t) { return t.PromedioDíasLactancia(); });
}
int CDControles::PromedioDíasLactanciaAnterior() {
  return ALaFechaDelControl(false, [](CDTambos& t) { return t.PromedioDíasLactanciaAnterior(); });
}
int CDControles::PromedioDíasSeca() {
  return ALaFechaDelControl(false, [](CDTambos& t) { return t.PromedioDíasSeca(); });
}
int CDControles::PromedioDíasSecaAnterior() {
  return ALaFechaDelControl(false, [](CDTambos& t) { return t.PromedioDíasSecaAnterior(); });
}

// --- Figures of the control ----------------------------------------------------------

float CDControles::TotalProducción(int componente, int ordenie) {
  // Component 0 is milk, 1 fat, 2 protein, 3 lactose; milking 4 is the sum of the three. Totals
  // are stored unrounded and rounded only when read here; an index out of range throws from at().
  return arbol::R2(Datos().TotalProducción.at(static_cast<std::size_t>(componente)).at(static_cast<std::size_t>(ordenie - 1)));
}

// Component 0 is fat here, not milk: the percentages are relative to milk, so their array starts
// one component later than that of TotalProducción. They are already rounded when stored.
float CDControles::PorcentajePromedio(int componente, int ordenie) {
  return Datos().PorcentajePromedio.at(static_cast<std::size_t>(componente)).at(static_cast<std::size_t>(ordenie - 1));
}

// Runs no calculation: it hands out the entries that CalcularDatosControl and
// VerificarCargaControl have gathered up to now.
const CDDatosParaInconsistenciasCC& CDControles::DatosInconsistencias() { return calculos().inconsistencias; }

// Walks the farm's animals once, at the control's date, and gathers two things together: the event
// counts and production sums in `r`, and one entry per animal not discarded, which
// VerificarCargaControl needs later. The means are worked out from the sums after the walk.
void CDControles::CalcularDatosControl() {
  if (!parent_ || !raiz_) vb::Raise(vb::err::ObjectVariableNotSet);
  arbol::FechaProvisoria fecha(raiz_, FechaControl());
  Calculos& calc = calculos();
  // NFecha is compared while the control's date is in force, so the figures are kept as long as
  // the root gives the same number for that date.
  if (raiz_->NFecha() == calc.nFechaDatosControl) return;
  arbol::DatosControl r;
  const vb::Date anterior = FechaControlAnterior();
  CDAnimales& a = *parent_->ColeccionesDeFila(filaTambo_).Animal;
  bool hayAnimales = false;
  {
    arbol::DescartadosProvisorio descartados(*parent_, filaTambo_, true);
    // The walk moves the animal cursor and the event cursor of each animal that has events. Only
    // the event cursor of the animal current at the start is kept; without a current row there is
    // none to keep.
    arbol::CursorGuardado<CDAnimales> cursorAnimales(a);
    std::optional<arbol::CursorGuardado<CDEventos>> cursorEventos;
    if (a.HayFilaActual() && !a.Eof()) cursorEventos.emplace(a.Evento());
    hayAnimales = a.Cantidad() > 0;
    if (hayAnimales) {
      calc.inconsistencias.Entradas.reserve(calc.inconsistencias.Entradas.size() + static_cast<std::size_t>(a.Cantidad()));
      for (a.MoveFirst(); !a.Eof(); a.MoveNext()) {
        CDEventos& ev = a.Evento();
        // A discarded animal contributes its sale or death in the window and nothing else: it gets
        // no entry and its production stays out of the totals.
        if (a.Descartada()) {
          if (ev.Cantidad() > 0) {
            for (ev.MoveLast(); !ev.Bof() && ev.FechaEvento() > anterior; ev.MovePrevious()) {
              if (ev.CódigoEvento() == Codigo_Evento::Venta) ++r.CantidadVendidas;
              if (ev.CódigoEvento() == Codigo_Evento::Muerte) ++r.CantidadVacasMuertas;
            }
          }
          continue;
        }
        // The count is asked first because MoveLast raises an error on a list without events.
        if (ev.Cantidad() > 0) {
          // Goes back from the last event not after the control's date and stops at the first one
          // on or before the previous control. An event on the previous control's own day thus
          // belongs to that control. The early stop needs the events in date order.
          for (ev.MoveLast(); !ev.Bof() && ev.FechaEvento() > anterior; ev.MovePrevious()) {
            switch (ev.CódigoEvento()) {
              case Codigo_Evento::Parto: {
                // The number of calvings comes from the animal, not from this event: 1 makes it a
                // heifer's calving, more a cow's. With two calvings in the window and none before,
                // both count as a cow's.
                const int partos = a.CantidadPartos();
                if (partos > 1) ++r.CantidadVacasParidas;
                if (partos == 1) ++r.CantidadVaquillonasParidas;
                // Adds one dead calf per calving, also when the calving type below adds two
                // calves.
                if (ev.CódigoTipificacion3() == 1) ++r.CantidadCríasMuertas;
                // The type gives number and sex: 1 one male, 2 two females, 3 one of each, 4 two
                // males, 5 one female. Other types add no calf.
                switch (ev.CódigoTipificacion1()) {
                  case 1: ++r.CantidadCríasMachos; break;
                  case 2: r.CantidadCríasHembras += 2; break;
                  case 3: ++r.CantidadCríasMachos; ++r.CantidadCríasHembras; break;
                  case 4: r.CantidadCríasMachos += 2; break;
                  case 5: ++r.CantidadCríasHembras; break;
                  default: break;
                }
                break;
              }
              case Codigo_Evento::Secado: ++r.CantidadVacasSecadas; break;
              case Codigo_Evento::Aborto: ++r.CantidadAbortos; break;
              default: break;
            }
          }
        }
        if (a.FechaAlta() > anterior) ++r.CantidadVacasNuevas;
        // An entry is made even for an animal without a production row: that is how the check
        // finds cows in lactation missing from the control.
        Entrada entrada;
        entrada.RP = a.RP();
        entrada.EnLactancia = a.EstaEnLactancia();
        CDProduccion& v = ProducciónAnimales();
        if (v.BuscarAnimalActual()) {
          entrada.FiguraEnControl = true;
          for (int valor = 0; valor < kValores; ++valor) {
            if (!Examinado(*this, valor)) continue;
            const float x = ValorProduccion(v, valor);
            // -1 marks a value not entered, while 0 is a real entry: a cow with 0 kg of milk adds
            // nothing to the total but counts in the divisor of the mean.
            entrada.Cargada[static_cast<std::size_t>(valor)] = x > -1;
            if (x <= -1) continue;
            const auto ordenie = static_cast<std::size_t>(valor % 3);
            const int componente = valor / 3;
            if (componente == 4) {
              // Cells are added as whole numbers in 64 bits, not in Single as the kilograms are,
              // so large sums stay exact.
              r.SumaCelulas[ordenie] += static_cast<qint64>(vb::RoundHalfEven(x));
              ++r.CantidadAnimalesCelulas[ordenie];
            } else {
              Sumar(r.TotalProducción[static_cast<std::size_t>(componente)][ordenie], x);
              // Only milk needs this count, for its mean per cow; fat, protein and lactose are
              // expressed as a share of the milk.
              if (componente == 0) ++r.CantidadAnimalesRegistrados[ordenie];
            }
          }
        }
        calc.inconsistencias.Entradas.push_back(std::move(entrada));
      }
    }
  }
  // The cursors and the discarded setting are back in place here, but the control's date still
  // holds. Without animals the figures keep their initial values.
  if (hayAnimales) {
    auto& leche = r.TotalProducción[0];
    leche[3] = static_cast<float>(static_cast<double>(leche[0]) + leche[1] + leche[2]);
    for (std::size_t n = 0; n < 3; ++n) {
      if (r.CantidadAnimalesRegistrados[n] > 0) {
        r.PromedioLechePorVaca[n] = arbol::R2(static_cast<double>(leche[n]) / r.CantidadAnimalesRegistrados[n]);
      }
    }
    const int ordenes = CantidadOrdenes();
    if (ordenes > 0) {
      const auto& reg = r.CantidadAnimalesRegistrados;
      // The day's mean divides by the average number of cows per milking, itself rounded first:
      // 10, 10 and 8 cows in 3 milkings give 9.33, and 280 kg / 9.33 gives 30.01, not 30.
      const float m = arbol::R2(static_cast<double>(reg[0] + reg[1] + reg[2]) / ordenes);
      if (m > 0) r.PromedioLechePorVacaDía = arbol::R2(static_cast<double>(leche[3]) / m);
    }
    for (std::size_t c = 1; c <= 3; ++c) {
      auto& total = r.TotalProducción[c];
      auto& porcentaje = r.PorcentajePromedio[c - 1];
      for (std::size_t n = 0; n < 3; ++n) {
        // Kilograms of the component per 100 kg of milk of the same milking: 0.9 kg of fat in 25
        // kg gives 3.6. Without milk the initial value stays.
        if (leche[n] > 0) porcentaje[n] = arbol::R2(static_cast<double>(total[n]) / leche[n] * 100);
      }
      total[3] = static_cast<float>(static_cast<double>(total[0]) + total[1] + total[2]);
      // Worked out from the day's sums, not as the mean of the three percentages, so a milking
      // with more milk weighs more.
      if (leche[3] > 0) porcentaje[3] = arbol::R2(static_cast<double>(total[3]) / leche[3] * 100);
    }
    r.SumaCelulas[3] = r.SumaCelulas[0] + r.SumaCelulas[1] + r.SumaCelulas[2];
    if (ordenes > 0) {
      // Unlike milk, cells are averaged over the milkings that have some count, not over all those
      // of the control: 20 cows sampled in one of two milkings give an average of 20 cows, not 10.
      int conCelulas = 0, animales = 0;
      for (int cuenta : r.CantidadAnimalesCelulas) {
        if (cuenta >= 1) {
          ++conCelulas;
          animales += cuenta;
        }
      }
      if (conCelulas == 0) {
        // -1 tells that no cells were recorded, which a mean of 0 could not.
        r.PromedioCelulasSomaticasPorVacaDía = -1;
      } else {
        const float media = arbol::R2(static_cast<double>(animales) / conCelulas);
        if (media > 0) r.PromedioCelulasSomaticasPorVacaDía = arbol::R2(static_cast<double>(r.SumaCelulas[3]) / media);
      }
    }
  }
  // Figures and date number are stored last, so an error on the way leaves the former figures with
  // their former number.
  calc.datos = r;
  calc.nFechaDatosControl = raiz_->NFecha();
}

// --- The consistency check -------------------------------------------------------------

namespace {

// How the check names one production value.
struct TextosValor {
  QString nombre;     // "leche", "grasa", …
  QString ordenie;    // what follows the name for this milking
};

TextosValor Textos(int valor, bool segundoCargado) {
  static const char* const kNombres[] = {"leche", "grasa", "proteínas", "lactosa",
                                         "recuento de células somáticas"};
  const int componente = valor / 3, ordenie = valor % 3;
  const bool celulas = componente == 4;
  QString sufijo;
  // The first milking is named only when the second is loaded too; with a single milking the plain
  // name is enough.
  if (ordenie == 0 && segundoCargado) sufijo = QStringLiteral(" del primer ordeñe");
  if (ordenie == 1) sufijo = celulas ? QStringLiteral(" segundo ordeñe") : QStringLiteral(" del segundo ordeñe");
  if (ordenie == 2) sufijo = celulas ? QStringLiteral(" tercer ordeñe") : QStringLiteral(" del tercer ordeñe");
  return {QString::fromUtf8(kNombres[componente]), sufijo};
}

// The result of the check: the text and the number of RPs listed.
class Informe {
 public:
  // A list of RPs: one gives a sentence, several a paragraph in RP order.
  void Reportar(QStringList rps, const QString& cabeza, const QString& cola, const QString& introduccion) {
    // Counts RPs, not cows: one that appears in three lists adds three.
    cantidad_ += static_cast<int>(rps.size());
    if (rps.isEmpty()) return;
    if (rps.size() == 1) {
      texto_ += cabeza + rps.front() + cola + QStringLiteral("\r\n");
      return;
    }
    // Sorted by the RP key, not as plain text; the list is a copy, so the caller's order is
    // untouched.
    std::stable_sort(rps.begin(), rps.end(), [](const QString& x, const QString& y) {
      return CL_Funciones::Clave_Orden_RP(x) < CL_Funciones::Clave_Orden_RP(y);
    });
    texto_ += QStringLiteral("\r\n") + introduccion + rps.join(QStringLiteral(", ")) + QStringLiteral(".\r\n");
  }
  std::pair<QString, int> Final() const {
    QString texto = texto_;
    // Each paragraph opens with a line break to set it apart; at the very start of the text it
    // would leave an empty line.
    if (texto.startsWith(QStringLiteral("\r\n"))) texto.remove(0, 2);
    if (texto.isEmpty()) texto = QStringLiteral("No se encuentran inconsistencias en la carga de este control.");
    return {texto, cantidad_};
  }

 private:
  QString texto_;
  int cantidad_ = 0;
};

// Marks the entries that have data, then compares them in lists. The number returned is the count
// of RPs listed, or -2 when nothing is loaded and -1 when too little is loaded for the lists to be
// useful.
std::pair<QString, int> Verificar(CDDatosParaInconsistenciasCC& registro, const CDControles& control) {
  int enLactancia = 0, conDatos = 0;
  std::array<int, kValores> cuentas{};
  for (Entrada& e : registro.Entradas) {
    // Counts only cows that have a row in the control, so a cow in lactation without one does not
    // weigh in the 70 % test below.
    if (!e.FiguraEnControl) continue;
    if (e.EnLactancia) ++enLactancia;
    bool algo = false;
    for (int v = 0; v < kValores; ++v) {
      if (Examinado(control, v) && e.Cargada[static_cast<std::size_t>(v)]) {
        ++cuentas[static_cast<std::size_t>(v)];
        algo = true;
      }
    }
    // The mark is only ever set, never cleared: discarded entries arrive with it already set and
    // no value flagged, so they keep it without counting in `conDatos`.
    if (algo) {
      e.TieneCargadoAlgo = true;
      ++conDatos;
    }
  }
  if (conDatos == 0) return {QStringLiteral("No hay nada cargado"), -2};
  // Data but no cow in lactation at the control's date: the lists follow.
  if (enLactancia > 0 && static_cast<double>(conDatos) / enLactancia < 0.7) {
    return {QStringLiteral("Faltan cargar datos de muchas vacas todavía"), -1};
  }

  Informe informe;
  QStringList noIngresadas, secasIngresadas, sinDatos, descartadas;
  for (const Entrada& e : registro.Entradas) {
    if (e.Descartada) {
      if (e.TieneCargadoAlgo) descartadas << e.RP;
    } else if (e.EnLactancia) {
      if (!e.FiguraEnControl) noIngresadas << e.RP;
      else if (!e.TieneCargadoAlgo) sinDatos << e.RP;
    } else if (e.FiguraEnControl && e.TieneCargadoAlgo) {
      secasIngresadas << e.RP;
    }
  }
  const QString vaca = QStringLiteral("La vaca RP: ");
  informe.Reportar(noIngresadas, vaca,
                   QStringLiteral(" está en lactancia (a la fecha del control) pero no figura cargada, probablemente "
                                  "no se anotó el secado."),
                   QStringLiteral("Las siguientes vacas están en lactancia (a la fecha del control) pero no figuran "
                                  "cargadas, probablemente no se les anotaron los secados. Los RP son: "));
  informe.Reportar(secasIngresadas, vaca,
                   QStringLiteral(" NO está en lactancia (a la fecha del control) pero SÍ está ingresada."),
                   QStringLiteral("Las siguientes vacas NO están en lactancia (a la fecha del control) pero fueron "
                                  "ingresadas. Los RP son: "));
  informe.Reportar(sinDatos, QStringLiteral("Falta ingresar datos de la vaca RP: "), QString(),
                   QStringLiteral("Falta ingresar datos de las siguientes vacas. Los RP son: "));
  informe.Reportar(descartadas, vaca,
                   QStringLiteral(" está descartada a la fecha del control, sin embargo tiene datos cargados."),
                   QStringLiteral("Las siguientes vacas están descartadas a la fecha del control pero tienen datos "
                                  "cargados. Los RP son: "));

  // Milk, fat, lactose, protein, cells; milkings 1 to 3 each.
  static constexpr int kOrden[] = {0, 1, 2, 3, 4, 5, 9, 10, 11, 6, 7, 8, 12, 13, 14};
  for (int v : kOrden) {
    // When every cow with data has this value there is nothing to list: with 50 cows with data and
    // 48 with fat, only then are the two missing ones sought.
    if (!Examinado(control, v) || cuentas[static_cast<std::size_t>(v)] >= conDatos) continue;
    QStringList faltan;
    for (const Entrada& e : registro.Entradas) {
      // Discarded entries carry no value flags, so without this test they would be listed as
      // lacking everything.
      if (!e.Descartada && e.TieneCargadoAlgo && !e.Cargada[static_cast<std::size_t>(v)]) faltan << e.RP;
    }
    const TextosValor t = Textos(v, v % 3 == 0 && Examinado(control, v + 1));
    const QString cantidad = QStringLiteral("cargar la cantidad de ") + t.nombre + t.ordenie;
    informe.Reportar(faltan, QStringLiteral("A la vaca RP: "), QStringLiteral(" le falta ") + cantidad + u'.',
                     QStringLiteral("A las siguientes vacas les falta ") + cantidad + QStringLiteral(". Los RP son: "));
  }
  return informe.Final();
}

}  // namespace

// Needs the entries of CalcularDatosControl, so that runs first. It then adds the discarded
// animals found in the control's production and writes the text and the count.
void CDControles::VerificarCargaControl() {
  CalcularDatosControl();
  Calculos& calc = calculos();
  {
    arbol::FechaProvisoria fecha(raiz_, FechaControl());
    // Already checked for this date: text and count stay, and the discarded entries are not added
    // a second time.
    if (raiz_->NFecha() == calc.nFechaVerificacion) return;
    {
      CDAnimales& a = *parent_->ColeccionesDeFila(filaTambo_).Animal;
      arbol::DescartadosProvisorio descartados(*parent_, filaTambo_, true);
      arbol::CursorGuardado<CDAnimales> cursorAnimales(a);
      std::optional<arbol::CursorGuardado<CDEventos>> cursorEventos;
      if (a.HayFilaActual() && !a.Eof()) cursorEventos.emplace(a.Evento());
      // Every search of an animal moves the animal cursor, which selects the
      // view by animal: the view by control is selected again for each step.
      if (ProducciónAnimales().Cantidad() > 0) {
        for (ProducciónAnimales().MoveFirst(); !ProducciónAnimales().Eof(); ProducciónAnimales().MoveNext()) {
          CDProduccion& v = ProducciónAnimales();
          // The milk of the first milking alone decides whether a discarded animal counts as
          // having data.
          if (v.Leche1() <= -1) continue;
          const QString rp = v.RP();
          if (a.Buscar(rp, false, false) && a.Descartada()) {
            Entrada entrada;
            entrada.RP = a.RP();
            // Set by hand because Verificar derives the mark from the value flags, which are not
            // filled for these entries.
            entrada.FiguraEnControl = entrada.Descartada = entrada.TieneCargadoAlgo = true;
            calc.inconsistencias.Entradas.push_back(std::move(entrada));
          }
        }
      }
    }
    calc.nFechaVerificacion = raiz_->NFecha();
  }
  // Runs once the date and the cursors are restored, as it works on the gathered entries and on
  // which values the control carries.
  std::tie(calc.texto, calc.cantidad) = Verificar(calc.inconsistencias, *this);
}

QString CDControles::InconsistenciasEnCarga() {
  VerificarCargaControl();
  return calculos().texto;
}

int CDControles::CantidadInconsistenciasEnCarga() {
  VerificarCargaControl();
  return calculos().cantidad;
}

std::optional<std::pair<QString, int>> arbol::InconsistenciasDelControl(CDControles& controles,
                                                                       const vb::Date& fechaControl) {
  if (controles.Cantidad() <= 0) return std::nullopt;
  for (controles.MoveFirst(); !controles.Eof(); controles.MoveNext()) {
    // The first control of that date wins and the cursor stays on it; when none matches, the
    // cursor ends past the last row.
    if (controles.FechaControl() == fechaControl) {
      QString texto = controles.InconsistenciasEnCarga();
      // The second call finds the check done and only reads the count.
      return std::pair{std::move(texto), controles.CantidadInconsistenciasEnCarga()};
    }
  }
  return std::nullopt;
}
