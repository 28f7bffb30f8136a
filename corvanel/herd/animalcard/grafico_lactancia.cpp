/*
 * Turns an animal's events and production controls into a lactation chart, held as drawing
 * commands, label lists and scroll values. Armar_Grafico directs the work: it resets the state,
 * merges both lists by date into interpolation series, picks the scale tops, draws the curves,
 * then sets scales, layout, scroll position and background. Horizontal positions are days from
 * Fecha_Origen_Grafico, which the first accepted event or control fixes. The steps pass results
 * through members such as Escala_Kilos, Factor_Y_Curva and Ancho_Contenedor_Grafico, so their
 * order matters. Controles_Grafico prepares the control list from the database.
 */
#include "corvanel/herd/animalcard/grafico_lactancia.h"

#include <QDate>
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "common/platform/vb_date.h"
#include "common/platform/vb_datetime.h"
#include "common/platform/vb_values.h"
#include "common/util/globales.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/model/codigos_evento.h"

namespace Grafico {

// The value is a constant for the day's band divided by the day: day 30 gives 510 / 30 = 17, day
// 60 gives 26, day 120 gives 20 and day 150 gives 15. Day 0 is answered first because it would
// divide by zero. Inside a band the value falls with the day, so the rising part of the curve
// comes from sampling at wide steps.
float Valor_Curva_Simulada(qint32 dia) {
  if (dia == 0) return 3;
  double constante = 2250;
  if (dia < 7) constante = 28;
  else if (dia <= 14) constante = 49;
  else if (dia <= 29) constante = 150;
  else if (dia <= 44) constante = 510;
  else if (dia <= 59) constante = 990;
  else if (dia <= 74) constante = 1560;
  else if (dia <= 89) constante = 2025;
  else if (dia <= 119) constante = 2340;
  else if (dia <= 149) constante = 2400;
  return static_cast<float>(constante / dia);
}

// The limits lie a little under the tops, so the highest point keeps some room: 25 gives 30, but
// 28 already gives 60. A result of 0 means there is nothing to scale, and the callers then draw
// neither curve nor scale.
float Escala_Kilos_Para(float m) {
  if (m == 0) return 0;
  if (m < 1.1f) return 1.2f;
  if (m < 2.8f) return 3;
  if (m < 5.5f) return 6;
  if (m < 11.0f) return 12;
  if (m < 28.0f) return 30;
  if (m < 56.0f) return 60;
  if (m < 110.0f) return 120;
  return 1200;
}

// Same scheme as the kilogram scale with whole tops: 3.6 gives 6, and 56 or more gives 100.
qint32 Escala_Porcentaje_Para(float m) {
  if (m == 0) return 0;
  if (m < 1.1f) return 1;
  if (m < 2.8f) return 3;
  if (m < 5.6f) return 6;
  if (m < 11.0f) return 12;
  if (m < 28.0f) return 30;
  if (m < 56.0f) return 60;
  return 100;
}

// A highest count of 250000 gives 300000; from 1100000 up the top stays at 3000000.
qint32 Escala_Celulas_Para(float m) {
  if (m == 0) return 0;
  if (m < 280000.0f) return 300000;
  if (m < 560000.0f) return 600000;
  if (m < 1100000.0f) return 1200000;
  return 3000000;
}

// Up to a year the picture keeps the fixed width, so a short history doesn't stretch. Beyond that
// it grows in proportion to the days, with a margin of 90.
double Ancho_Para_Dias(qint32 dias) { return dias <= kDias_Anio ? kAncho_Anio : kAncho_Anio / kDias_Anio * dias + 90; }

QString Texto_Simple(float valor) { return vb::CStr(valor); }

}  // namespace Grafico

using namespace Grafico;

// The position is the variable number used across the chart, so the order can't change without the
// number lists and switches. Entry 0 is blank with null member pointers and must not be used to
// read the settings. From 5 to 10 each odd number is a component's kilograms and the next one its
// percentage. The unit text also selects the scale in Dibujar_Curva.
const std::array<Variable_Grafico, 12> Variables_Grafico = {{
    {"", "", "", nullptr, nullptr, nullptr},
    {"LT", "Leche total", "Kg", &Ajustes_Grafico::GraficarKilosLecheTotal, &Ajustes_Grafico::ColorKilosLecheTotal,
     &Ajustes_Grafico::GraficarEtiquetasKilosLecheTotal},
    {"L1", "Leche 1º ordeñe", "Kg", &Ajustes_Grafico::GraficarLeche1Ord, &Ajustes_Grafico::ColorLeche1Ord,
     &Ajustes_Grafico::GraficarEtiquetasLeche1Ord},
    {"L2", "Leche 2º ordeñe", "Kg", &Ajustes_Grafico::GraficarLeche2Ord, &Ajustes_Grafico::ColorLeche2Ord,
     &Ajustes_Grafico::GraficarEtiquetasLeche2Ord},
    {"L3", "Leche 3º ordeñe", "Kg", &Ajustes_Grafico::GraficarLeche3Ord, &Ajustes_Grafico::ColorLeche3Ord,
     &Ajustes_Grafico::GraficarEtiquetasLeche3Ord},
    {"Kg.Gr.", "Grasa", "Kg", &Ajustes_Grafico::GraficarKilosGrasa, &Ajustes_Grafico::ColorKilosGrasa,
     &Ajustes_Grafico::GraficarEtiquetasKilosGrasa},
    {"%Gr.", "Porcentaje grasa", "%", &Ajustes_Grafico::GraficarPorcentajeGrasa,
     &Ajustes_Grafico::ColorPorcentajeGrasa, &Ajustes_Grafico::GraficarEtiquetasPorcentajeGrasa},
    {"Kg.Pr.", "Proteinas", "Kg", &Ajustes_Grafico::GraficarKilosProteinas, &Ajustes_Grafico::ColorKilosProteinas,
     &Ajustes_Grafico::GraficarEtiquetasKilosProteinas},
    {"%Pr.", "Porcentaje proteinas", "%", &Ajustes_Grafico::GraficarPorcentajeProteinas,
     &Ajustes_Grafico::ColorPorcentajeProteinas, &Ajustes_Grafico::GraficarEtiquetasPorcentajeProteinas},
    {"Kg.Lc.", "Lactosa", "Kg", &Ajustes_Grafico::GraficarKilosLactosa, &Ajustes_Grafico::ColorKilosLactosa,
     &Ajustes_Grafico::GraficarEtiquetasKilosLactosa},
    {"%Lc.", "Porcentaje Lactosa", "%", &Ajustes_Grafico::GraficarPorcentajeLactosa,
     &Ajustes_Grafico::ColorPorcentajeLactosa, &Ajustes_Grafico::GraficarEtiquetasPorcentajeLactosa},
    {"CS", "Recuento celular", "CS", &Ajustes_Grafico::GraficarCelulasSomaticas,
     &Ajustes_Grafico::ColorCelulasSomaticas, &Ajustes_Grafico::GraficarEtiquetasCelulasSomaticas},
}};

// Runs from the bottom label to the top one: index 0 is the zero line and index 6 the scale's top.
// The span, 3360 - 360 = 3000, equals the height of the curve area.
const std::array<double, 7> Grafico_Lactancia::Tops_Escala = {3360, 2865, 2355, 1860, 1365, 855, 360};

namespace {

constexpr int kParto_Sin_Curva = 45;  // days from a calving or a control beyond which no point is added
constexpr quint32 kGris_Sombra = 0xE4E4E4;
constexpr quint32 kGris_Lineas = 0xE8E8E8;
constexpr quint32 kGris_Semanas = 0xF0F0F0;
constexpr quint32 kGris_Banda = 0xC0C0C0;
constexpr quint32 kGris_Sin_Banda = 0xE0E0E0;

double Redondear(double x) { return vb::RoundHalfEven(x); }
double X_De_Dia(double dia) { return dia * kAncho_Anio / kDias_Anio; }
qint32 Dia(const QDate& d) { return static_cast<qint32>(vb::Date::FromQDate(d).serial); }
QDate Fecha_De(qint32 dia) { return vb::Date(dia).toQDate(); }

// A tag of 0 (or Empty) marks a point that is not a measurement.
bool Tag_Es_Cero(const QVariant& tag) {
  if (!tag.isValid()) return true;
  // A date is recognised by its type before the numeric test, so it counts as a measurement
  // whatever its serial number.
  if (tag.userType() == qMetaTypeId<vb::Date>()) return false;
  bool ok = false;
  const double v = tag.toDouble(&ok);
  // Text that doesn't convert to a number leaves ok false and so counts as a measurement too.
  return ok && v == 0;
}

QString Texto_Tag(const QVariant& tag) {
  if (tag.userType() == qMetaTypeId<vb::Date>()) return vb::CStr(tag.value<vb::Date>());
  return tag.toString();
}

}  // namespace

// Element 0 is a placeholder, because stretches are numbered from 1.
Grafico_Lactancia::Grafico_Lactancia() { Series_Grafico.resize(1); }

// A variable takes part when its setting is on and the farm's data can supply it. With two
// milkings, variables 2 and 3 pass and 4 doesn't. The number must be from 1 to 11: the setting is
// read through a member pointer before the switch can reject anything.
bool Grafico_Lactancia::Participa(int v, qint32 ordenes) const {
  if (!(Ajustes.*(Variables_Grafico[static_cast<size_t>(v)].activa))) return false;
  switch (v) {
    case 1: return true;
    case 2:
    case 3: return ordenes > 1;
    case 4: return ordenes == 3;
    case 5:
    case 6: return Tambo.Analiza_Grasa;
    case 7:
    case 8: return Tambo.Analiza_Proteinas;
    case 9:
    case 10: return Tambo.Analiza_Lactosa;
    case 11: return Tambo.Analiza_Celulas;
    default: return false;
  }
}

// Separates the variables that are scaled down at points added for a calving or dry-off from
// percentages and cell counts, which are carried over unchanged.
bool Grafico_Lactancia::Es_Variable_Kilos(int v) { return v <= 5 || v == 7 || v == 9; }

// Gathers a control's readings under the chart's variable numbers. A reading of -1 or less counts
// as not recorded, while 0 is a real value.
Grafico_Lactancia::Valores_Control Grafico_Lactancia::Valores_En(const Valores_Produccion& p) {
  Valores_Control r;
  auto poner = [&r](int v, double valor) {
    r.valor[static_cast<size_t>(v)] = static_cast<float>(valor);
    r.registrado[static_cast<size_t>(v)] = r.valor[static_cast<size_t>(v)] > -1;
  };
  poner(1, p.Calcular_Leche_Total());
  for (int i = 0; i < 3; ++i) poner(2 + i, p.Leche[static_cast<size_t>(i)]);
  const Valores_Produccion::Componente componentes[] = {Valores_Produccion::Grasa, Valores_Produccion::Proteina,
                                                         Valores_Produccion::Lactosa};
  for (int c = 0; c < 3; ++c) {
    // Maps components 0, 1 and 2 to the pairs 5 and 6, 7 and 8, 9 and 10.
    const int kilos = 5 + 2 * c;
    poner(kilos, Produccion_Texto::Redondear_2(p.Calcular_Kilos_Total(componentes[c])));
    // A percentage point needs its kilograms and a percentage of its own.
    poner(kilos + 1, p.Calcular_Porcentaje(componentes[c]));
    r.registrado[static_cast<size_t>(kilos + 1)] =
        r.registrado[static_cast<size_t>(kilos)] && r.registrado[static_cast<size_t>(kilos + 1)];
  }
  poner(11, p.Calcular_Celulas_Somaticas());
  return r;
}

// Starts a new set of series, one per variable, with no line joining it to the set before. The
// interpolation mode is fixed here, so a changed setting shows only after the chart is built
// again. Element 0 stays null.
void Grafico_Lactancia::Abrir_Tramo() {
  std::array<std::unique_ptr<CInterpolacion>, 12> tramo;
  for (size_t v = 1; v < tramo.size(); ++v) {
    tramo[v] = std::make_unique<CInterpolacion>();
    tramo[v]->setModoInterpolacion(Ajustes.GraficarProduccionComoCurva ? 0 : 1);
  }
  Series_Grafico.push_back(std::move(tramo));
  secadoPendiente_ = false;
}

// Both lists must come in ascending date order, because the merge compares only their next
// entries. Returns false when no event or control was accepted, leaving a message in the picture.
bool Grafico_Lactancia::Armar_Grafico(const std::vector<Evento_Grafico>& eventos,
                                      const std::vector<Control_Grafico>& controles, qint32 hoy) {
  // 1. Preparation.
  Alto_Banda_Eventos = Ajustes.GraficarEventos ? 1100 : 0;
  Contenedor_Visible = false;
  // Limpiar_Grafico lays out the picture from the event band's height, so that height has to be
  // set before this call.
  Limpiar_Grafico();
  Series_Grafico.clear();
  Series_Grafico.resize(1);
  Marcas_Lactancia.assign(1, Marca_Lactancia{});
  Fecha_Desde_Grafico = 0;
  // The loop runs to the end so that the last lactation start wins. Without one the limit stays 0
  // and nothing is filtered out.
  if (Ajustes.GraficarSoloAPartirUltimoParto)
    for (const Evento_Grafico& e : eventos)
      if (e.IniciaNuevaLactancia) Fecha_Desde_Grafico = e.Fecha;
  const bool produccion = !controles.empty() && Tambo.Lleva_Produccion;
  const bool tomarControles = produccion && Ajustes.GraficarProduccion;
  Fecha_Origen_Grafico = Fecha_Fin_Grafico = Fecha_Ultimo_Inicio_Lactancia = fechaUltimoControl_ = 0;
  origenFijado_ = secadoPendiente_ = false;

  // 2. Events and controls merged by date; a control before an event of its day.
  size_t ie = 0, ic = 0;
  // With 0 here the controls are never read and the merge goes through the events alone.
  const size_t nc = tomarControles ? controles.size() : 0;
  bool terminar = false;
  while (!terminar && (ie < eventos.size() || ic < nc)) {
    // A list that has run out reports kSin_Fecha, which must be later than any real date for the
    // other list to be taken.
    const qint32 proximoEvento = ie < eventos.size() ? eventos[ie].Fecha : kSin_Fecha;
    const qint32 proximoControl = ic < nc ? controles[ic].Fecha : kSin_Fecha;
    // On equal dates the control goes first: one made on the dry-off day still joins the stretch
    // being closed, and one made on the day of a sale is charted before the merge stops.
    if (proximoEvento < proximoControl) {
      Tomar_Evento(eventos[ie++], terminar);
    } else {
      Tomar_Control(controles[ic++]);
    }
  }

  // 3. End of the axis.
  if (Fecha_Fin_Grafico == 0) Fecha_Fin_Grafico = hoy;
  // 4. Simulated curve.
  if (!Tambo.Lleva_Produccion && Ajustes.GraficarSimulacionCurvaProduccion) Curva_Simulada();

  // 5. Nothing to chart.
  if (!origenFijado_) {
    // The picture stays disabled, as Limpiar_Grafico left it, but the container is shown so that
    // the message can be read.
    Dibujo.CurrentX = 100;
    Dibujo.CurrentY = 100;
    Dibujo.Imprimir(QStringLiteral("No registra eventos"), ForeColor());
    Contenedor_Visible = true;
    return false;
  }

  // 7. Time axis (the maxima of 6 go with the curves of 8).
  Dias_Grafico = Fecha_Fin_Grafico - Fecha_Origen_Grafico;
  Ancho_Pic = Ancho_Para_Dias(Dias_Grafico);
  // Alto_Pic comes from the layout done in Limpiar_Grafico, as band plus 3000, so the curve area
  // is 3000 high with or without a band.
  Alto_Area_Curvas = static_cast<qint32>(Redondear(Alto_Pic - Alto_Banda_Eventos));
  Ancho_Grafico = static_cast<qint32>(Redondear(Ancho_Pic));
  Escala_Kilos = 0;
  Escala_Porcentaje = Escala_Celulas = 0;
  // 6 and 8. Scale tops and curves.
  if (Cantidad_Lactancias() > 0) Maximos_Y_Curvas();
  // 9. Scales and layout.
  Mostrar_Escalas();
  // Has to follow Mostrar_Escalas, which narrows the container for the right-hand scale, and
  // precede Posicion_Y_Sombra, which needs the scroll bar's maximum.
  Ubicar_Grafico();
  // 10 to 12.
  Posicion_Y_Sombra();
  Lineas_De_Fondo();
  if (Ajustes.GraficarEventos) Banda_Eventos();
  // 13. Finish.
  Pic_Habilitado = true;
  Contenedor_Visible = true;
  return true;
}

// Takes one event into the chart's state: lactation marks, the axis origin, a closing point at
// dry-off and the end of the axis.
void Grafico_Lactancia::Tomar_Evento(const Evento_Grafico& e, bool& terminar) {
  // Skipped events must not reach the code below, or they would fix the origin too early.
  if (e.Fecha < Fecha_Desde_Grafico || e.Cod_Evento == Codigo_Evento::Alta) return;
  if (e.IniciaNuevaLactancia) {
    Marcas_Lactancia.push_back({e.Fecha, 1});
    Fecha_Ultimo_Inicio_Lactancia = e.Fecha;
  }
  if (!origenFijado_) {
    Fecha_Origen_Grafico = e.Fecha;
    origenFijado_ = true;
  }
  // A dry-off counts only when a stretch is open, since otherwise there is no curve to close.
  if (e.Cod_Evento == Codigo_Evento::Secado && Cantidad_Lactancias() > 0) {
    Marcas_Lactancia.push_back({e.Fecha, 2});
    // The next control will open a new stretch, so no line crosses the dry period.
    secadoPendiente_ = true;
    const qint32 dias = e.Fecha - fechaUltimoControl_;
    // The closing point is added from 1 to 44 days after the last control. On the control's own
    // day the curve already ends there.
    if (Ajustes.GraficarCurvaHastaElSecado && fechaUltimoControl_ > 0 && dias > 0 && dias < kParto_Sin_Curva) {
      const auto x = static_cast<float>(e.Fecha - Fecha_Origen_Grafico);
      for (int v = 1; v <= 11; ++v) {
        CInterpolacion& serie = Serie(v, Cantidad_Lactancias());
        if (!Participa(v, Ordenes_Control) || serie.Cantidad() == 0) continue;
        // Kilograms drop to 70 per cent of the series' current value, so 20 kg becomes 14 kg,
        // while a fat percentage of 3.6 stays 3.6.
        const float y = Es_Variable_Kilos(v) ? serie.Y() * 0.7f : serie.Y();
        // Tag 0 marks the point as calculated, so Colocar_Valores_Curva gives it neither mark nor
        // label.
        serie.AgregarPunto(x, y, 0);
      }
    }
  }
  if (e.Cod_Evento == Codigo_Evento::Venta || e.Cod_Evento == Codigo_Evento::Muerte) {
    // The animal's history ends here: the axis stops at this date and the merge leaves the
    // remaining entries unread.
    Fecha_Fin_Grafico = e.Fecha;
    terminar = true;
  }
}

// Adds one control to the current stretch, opening one if needed, and puts a calculated point at
// the calving before the stretch's first readings.
void Grafico_Lactancia::Tomar_Control(const Control_Grafico& c) {
  if (c.Fecha < Fecha_Desde_Grafico) return;
  // Date and milking count are kept even if the control turns out to have no values to chart.
  fechaUltimoControl_ = c.Fecha;
  Ordenes_Control = c.Ordenes;
  const Valores_Control valores = Valores_En(c.Valores);
  // Percentages need no test here, because Valores_En records them only along with their
  // kilograms.
  if (!valores.registrado[1] && !valores.registrado[5] && !valores.registrado[7] && !valores.registrado[9] &&
      !valores.registrado[11])
    return;
  if (!origenFijado_) {
    Fecha_Origen_Grafico = c.Fecha;
    origenFijado_ = true;
  }
  // Must come before any use of the series: the first control of all, and the first one after a
  // dry-off, have no stretch to join yet.
  if (Cantidad_Lactancias() == 0 || secadoPendiente_) Abrir_Tramo();
  const qint32 tramo = Cantidad_Lactancias();
  const qint32 diasParto = c.Fecha - Fecha_Ultimo_Inicio_Lactancia;
  if (Fecha_Ultimo_Inicio_Lactancia > 0 && Ajustes.GraficarCurvaAPartirDelParto && diasParto > 0 &&
      diasParto < kParto_Sin_Curva) {
    const auto x0 = static_cast<float>(Fecha_Ultimo_Inicio_Lactancia - Fecha_Origen_Grafico);
    // The sooner the control after calving, the nearer the starting value lies to it: 20 kg at 8
    // days starts from 10 kg, and at 20 days from 4 kg.
    const float factor = diasParto <= 10 ? 0.5f : 0.2f;
    for (int v = 1; v <= 11; ++v) {
      CInterpolacion& serie = Serie(v, tramo);
      // Only a variable still without points gets a calving point, so later controls of the
      // stretch don't add another.
      if (!Participa(v, Ordenes_Control) || !valores.registrado[static_cast<size_t>(v)] || serie.Cantidad() != 0)
        continue;
      const float valor = valores.valor[static_cast<size_t>(v)];
      // Cuts to two decimals instead of rounding: 12.35 halved is 6.175 and becomes 6.17.
      const float y = Es_Variable_Kilos(v) ? std::floor(valor * factor * 100.0f) / 100.0f : valor;
      serie.AgregarPunto(x0, y, 0);
    }
  }
  // The points added next carry the control's date as their tag, which identifies them as
  // measurements and ends up in the value marks.
  const auto x = static_cast<float>(c.Fecha - Fecha_Origen_Grafico);
  for (int v = 1; v <= 11; ++v)
    if (Participa(v, Ordenes_Control) && valores.registrado[static_cast<size_t>(v)])
      Serie(v, tramo).AgregarPunto(x, valores.valor[static_cast<size_t>(v)], c.Fecha_Control);
}

// Builds a total milk series for each lactation start, as a stretch of its own. It needs the end
// of the axis, so it runs after the merge.
void Grafico_Lactancia::Curva_Simulada() {
  const size_t marcas = Marcas_Lactancia.size();
  for (size_t i = 1; i < marcas; ++i) {
    if (Marcas_Lactancia[i].Tipo_Marca != 1) continue;
    const qint32 inicio = Marcas_Lactancia[i].Fecha_Marca;
    const qint32 x0 = inicio - Fecha_Origen_Grafico;
    Abrir_Tramo();
    CInterpolacion& serie = Serie(1, Cantidad_Lactancias());
    // The curve runs to the next mark of whatever type, or to the end of the axis for the last
    // one.
    const qint32 fin = i + 1 < marcas ? Marcas_Lactancia[i + 1].Fecha_Marca : Fecha_Fin_Grafico;
    // The loop stops short of the end, which then gets its own point. A lactation of 100 days has
    // points at 0, 30, 60, 90 and 100, with values 3, 17, 26, 26 and 23.4.
    for (qint32 d = 0; inicio + d < fin; d += 30)
      serie.AgregarPunto(static_cast<float>(x0 + d), Valor_Curva_Simulada(d), 0);
    const qint32 d = fin - inicio;
    serie.AgregarPunto(static_cast<float>(x0 + d), Valor_Curva_Simulada(d), 0);
  }
}

// Works in two passes, because one scale serves all stretches and has to be known before the first
// curve is drawn.
void Grafico_Lactancia::Maximos_Y_Curvas() {
  // Variables are chosen here by the farm's number of milkings, while the merge used the number of
  // each control.
  const qint32 ordenes = Tambo.Cantidad_Ordenes;
  float kilos = 0, porcentaje = 0, celulas = 0;
  auto maximo = [this](float& m, int v) {
    for (qint32 s = 1; s <= Cantidad_Lactancias(); ++s) m = std::max(m, Serie(v, s).ValormasAltoY());
  };
  // When total milk is charted its highest value alone sets the kilogram scale, and the other
  // kilogram curves are drawn against it.
  if (Ajustes.GraficarKilosLecheTotal) {
    maximo(kilos, 1);
  } else {
    for (int v : {2, 3, 4, 5, 7, 9})
      if (Participa(v, ordenes)) maximo(kilos, v);
  }
  for (int v : {6, 8, 10})
    if (Participa(v, ordenes)) maximo(porcentaje, v);
  if (Participa(11, ordenes)) maximo(celulas, 11);
  Escala_Kilos = Escala_Kilos_Para(kilos);
  Escala_Porcentaje = Escala_Porcentaje_Para(porcentaje);
  Escala_Celulas = Escala_Celulas_Para(celulas);

  for (int v = 1; v <= 11; ++v) {
    if (!Participa(v, ordenes)) continue;
    const Variable_Grafico& var = Variables_Grafico[static_cast<size_t>(v)];
    const auto color = static_cast<quint32>(Ajustes.*(var.color));
    const bool etiquetas = Ajustes.*(var.etiquetas);
    for (qint32 s = 1; s <= Cantidad_Lactancias(); ++s) {
      // Set afresh for each stretch because Dibujar_Curva can change it.
      bool rellenar = v == 1;
      // The curve goes first: it sorts the series and sets Factor_Y_Curva, which
      // Colocar_Valores_Curva uses to place the marks on it.
      Dibujar_Curva(Serie(v, s), color, QString::fromUtf8(var.corto), QString::fromUtf8(var.unidad), etiquetas,
                    rellenar);
      Colocar_Valores_Curva(Serie(v, s), etiquetas, QString::fromUtf8(var.largo), QString::fromUtf8(var.unidad),
                            color);
    }
  }
}

// Scrolls to the latest lactation and, when the setting is on, shades what lies before it.
void Grafico_Lactancia::Posicion_Y_Sombra() {
  if (Fecha_Ultimo_Inicio_Lactancia > 0 && Fecha_Ultimo_Inicio_Lactancia > Fecha_Origen_Grafico) {
    // The scroll position is in weeks and leaves about a week visible before the start: 100 days
    // give 14.28 - 1, rounded down to 13.
    const qint32 dias = Fecha_Ultimo_Inicio_Lactancia - Fecha_Origen_Grafico;
    // A lactation start in the first week gives week -1: the scroll bar starts at 0.
    const auto semanas = std::max<qint32>(0, static_cast<qint32>(std::floor(dias / 7.0 - 1)));
    // An unchanged value still needs the handler, since the picture's width may have changed and
    // its left edge depends on it.
    if (HScroll1_Value == semanas) {
      HScroll1_Change();
    } else if (Ancho_Pic > kAncho_Pic) {
      if (semanas > HScroll1_Max) {
        if (HScroll1_Value == HScroll1_Max) HScroll1_Change();
        else setHScroll1_Value(HScroll1_Max);
      } else {
        setHScroll1_Value(semanas);
      }
    }
    const double hasta = dias * kTwips_Por_Dia_Sombra;
    if (Ajustes.GraficarSombraEnLactanciasAnteriores) {
      Dibujo.Modo = Lista_Dibujo::kEnmascarar;
      Dibujo.Caja_Llena(0, 0, hasta, Alto_Area_Curvas, kGris_Sombra);
    }
    const QString leyenda = QStringLiteral("<-- Lactancias anteriores");
    // Right-aligns the caption so that it ends 100 before the lactation start.
    const double x = Redondear(hasta - Lista_Dibujo::Ancho_Texto(leyenda) - 100);
    // When the caption does not fit left of the lactation start it starts at the picture's edge.
    Dibujo.CurrentX = x > 0 ? x : 0;
    Dibujo.CurrentY = 200;
    Dibujo.Modo = Lista_Dibujo::kCopiar;
    Dibujo.Imprimir(leyenda, ForeColor());
  } else if (HScroll1_Value != 0) {
    setHScroll1_Value(0);
  } else {
    // Already at week 0, but the picture's left edge still has to be worked out for the new width.
    HScroll1_Change();
  }
}

void Grafico_Lactancia::Lineas_De_Fondo() {
  Dibujo.Modo = Lista_Dibujo::kEnmascarar;
  if (Ajustes.GraficarLineasProduccion && Ajustes.GraficarProduccion && Tambo.Lleva_Produccion)
    for (int k = 1; k <= 5; ++k) Dibujo.Linea(0, Alto_Area_Curvas - 500 * k, Ancho_Grafico, Alto_Area_Curvas - 500 * k, kGris_Lineas);
  if (Ajustes.GraficarLineasSemanas) {
    Dibujo.Punteado = true;
    // Turns the weekday into 1 for Monday to 7 for Sunday. The first line falls on a Monday: an
    // origin on Thursday has w = 4 and adds 8 - 4 = 4 days.
    qint32 w = vb::Weekday(vb::Date(Fecha_Origen_Grafico)) - 1;
    if (w == 0) w = 7;
    for (qint32 d = w == 1 ? Fecha_Origen_Grafico : Fecha_Origen_Grafico + 8 - w; d <= Fecha_Fin_Grafico; d += 7) {
      const double x = Redondear(X_De_Dia(d - Fecha_Origen_Grafico));
      Dibujo.Linea(x, 0, x, Alto_Area_Curvas, kGris_Semanas);
    }
  }
  // Restores solid lines, which the month lines and later drawing rely on.
  Dibujo.Punteado = false;
  if (Ajustes.GraficarLineasMeses) {
    const QDate origen = Fecha_De(Fecha_Origen_Grafico);
    QDate linea(origen.year(), origen.month(), 1);
    // An origin on the 1st gets a line at the left edge; one on 15 March gets its first line on 1
    // April.
    if (origen.day() > 1) linea = linea.addMonths(1);
    for (qint32 d = Dia(linea); d <= Fecha_Fin_Grafico; linea = linea.addMonths(1), d = Dia(linea)) {
      const double x = Redondear(X_De_Dia(d - Fecha_Origen_Grafico));
      Dibujo.Linea(x, 0, x, Alto_Area_Curvas, kGris_Lineas);
    }
  }
}

void Grafico_Lactancia::Banda_Eventos() {
  Dibujo.Modo = Lista_Dibujo::kCopiar;
  Dibujo.Linea(0, Alto_Area_Curvas - 10, Ancho_Grafico, Alto_Area_Curvas - 10, ForeColor());
  Dibujo.Modo = Lista_Dibujo::kEnmascarar;
  Dibujo.Caja_Llena(0, Alto_Area_Curvas, Ancho_Grafico, Alto_Pic, kGris_Banda);
  Dibujo.Modo = Lista_Dibujo::kCopiar;
  // The callback is optional. It runs after the band is filled, so its marks aren't painted over.
  if (Dibujar_Eventos_Grafico) Dibujar_Eventos_Grafico();
}

// Returns picture, labels and scales to their empty state before a new chart is built.
void Grafico_Lactancia::Limpiar_Grafico() {
  // The base width makes Ubicar_Grafico take its branch without a scroll bar.
  Ancho_Pic = kAncho_Pic;
  Ubicar_Grafico();
  Dibujo.Borrar();
  Dibujo.Modo = Lista_Dibujo::kCopiar;
  Dibujo.Punteado = false;
  Pic_Habilitado = false;
  Marcas_Valor.clear();
  Etiquetas_Valor.clear();
  Etiquetas_Variable.clear();
  // These labels are hidden and their counter restarted, while the value and variable labels are
  // discarded.
  for (Etiqueta_Texto_Barra& e : Etiquetas_Texto_Barra) e.Visible = false;
  Contador_Etiquetas_Texto_Barra = 0;
  for (Etiqueta_Escala& e : Escalas) {
    e.Visible = false;
    // Hiding isn't enough: Mostrar_Escalas appends cell counts to a caption that isn't empty, so
    // old text would be carried into the new scale.
    e.Caption.clear();
  }
  Ancho_Contenedor_Grafico = kAncho_Contenedor;
  if (Alto_Banda_Eventos <= 10)
    Dibujo.Linea(0, Alto_Area_Curvas - 10, Ancho_Grafico, Alto_Area_Curvas - 10, kGris_Sin_Banda);
  Left_Pic = 0;
}

// Only writes the text; clearing the picture and showing the container are left to the caller.
void Grafico_Lactancia::Mensaje_En_Grafico(const QString& texto) {
  Dibujo.CurrentX = 100;
  Dibujo.CurrentY = 100;
  Dibujo.Imprimir(texto, ForeColor());
}

// Derives heights and the scroll bar from the band's height, the picture's width and the
// container's width, so it has to run again when one of them changes.
void Grafico_Lactancia::Ubicar_Grafico() {
  HScroll1_Width = Ancho_Contenedor_Grafico - 90;
  Alto_Pic = Alto_Banda_Eventos + 3000;
  HScroll1_Top = Alto_Banda_Eventos + 3000;
  if (Ancho_Pic <= kAncho_Pic) {
    HScroll1_Visible = false;
    Alto_Contenedor = Alto_Banda_Eventos + 3045;
  } else {
    HScroll1_Visible = true;
    Alto_Contenedor = Alto_Banda_Eventos + 3285;
    const double w = Ancho_Contenedor_Grafico;
    // The range is the number of weeks that don't fit, adjusted to the container's width. If the
    // container is as wide as a year, 70 days beyond a year give 10.
    HScroll1_Max = static_cast<qint32>(Redondear(((Dias_Grafico - kDias_Anio / kAncho_Anio * w) / 7) * kAncho_Anio / w));
    if (HScroll1_Max < 0) HScroll1_Max = 0;
    // Only the value is lowered here; the picture moves when HScroll1_Change runs next.
    if (HScroll1_Value > HScroll1_Max) HScroll1_Value = HScroll1_Max;
  }
}

// Limits the value to the scroll range and moves the picture even if the value didn't change.
void Grafico_Lactancia::setHScroll1_Value(qint32 valor) {
  HScroll1_Value = std::clamp<qint32>(valor, 0, HScroll1_Max);
  HScroll1_Change();
}

void Grafico_Lactancia::HScroll1_Change() {
  const double w = Ancho_Contenedor_Grafico;
  // One unit moves the picture by a 52nd of the container: with a width of 8320, value 13 gives
  // -2080. At the maximum the right edges are aligned instead, so the last days show in full
  // whatever the rounding.
  Left_Pic = HScroll1_Value < HScroll1_Max ? -HScroll1_Value * w / 52 : w - Ancho_Pic;
}

// Counts by the milkings of the last control taken. Dibujar_Curva uses it to find out whether a
// curve stands alone.
qint32 Grafico_Lactancia::Cantidad_Variables_Graficadas() const {
  qint32 cuenta = 0;
  for (int v = 1; v <= 11; ++v)
    if (Participa(v, Ordenes_Control)) ++cuenta;
  return cuenta;
}

// Samples the series at short steps and joins the samples with line segments, filling the area
// beneath when asked. Days and values are multiplied by 500 to step in whole numbers, and the two
// factors turn them into picture units.
void Grafico_Lactancia::Dibujar_Curva(CInterpolacion& serie, quint32 color, const QString& identificacion,
                                      const QString& unidad, bool etiquetas, bool& rellenar) {
  serie.Ordenar();
  serie.MoveFirst();
  const float primera = serie.X();
  serie.MoveLast();
  const float ultima = serie.X();
  // Total milk arrives with filling on and keeps white. Another variable charted alone gets a pale
  // tint of its own colour: 0x0000FF becomes 0xD8D8FF.
  quint32 relleno = 0xFFFFFF;
  if (!rellenar && Cantidad_Variables_Graficadas() == 1) {
    rellenar = true;
    relleno = color | 0xD8D8D8u;
  }
  Factor_X_Curva = 17.0f / 364.0f;
  const float tope = unidad == QLatin1String("%") ? static_cast<float>(Escala_Porcentaje)
                     : unidad == QLatin1String("CS") ? static_cast<float>(Escala_Celulas)
                                                     : Escala_Kilos;
  // Without a scale there is nothing to draw, and the next line would divide by zero.
  if (tope == 0) return;
  // Together with the 500 this puts the scale's top at 3000: with a top of 30, a value of 20 lies
  // at 20 * 500 * 0.2 = 2000.
  Factor_Y_Curva = 6.0f / tope;
  // The larger factor sets the step, so steep scales are sampled more finely: a top of 30 gives
  // 400, or 0.8 days, and a top of 1.2 gives 16. The limits keep it between 1 and 400.
  const qint32 paso = std::max<qint32>(
      1, std::min<qint32>(400, vb::CLng(80.0 / std::max(Factor_X_Curva, Factor_Y_Curva))));
  Dibujo.Modo = Lista_Dibujo::kCopiar;
  const double fx = Factor_X_Curva, fy = Factor_Y_Curva, base = Alto_Area_Curvas;
  double previo = 0;
  const qint32 hasta = vb::CLng(static_cast<double>(ultima) * 500);
  for (qint32 v = vb::CLng(static_cast<double>(primera) * 500); v <= hasta; v += paso) {
    // Rounding to whole steps can fall just outside the series, so the day is held between its
    // first and last points.
    const float x = std::clamp(static_cast<float>(v / 500.0), primera, ultima);
    double h = 500.0 * serie.PuntoY(x);
    // A previous height of 0 means there is no point to draw from, as at the first sample. Heights
    // under 30, or values under 0.06, are stored as 0 and interrupt the line.
    if (previo != 0) {
      if (h < 0) h = 0;
      // The fill goes first and starts 30 lower, so the curve's line stays visible on top of it.
      if (rellenar) Dibujo.Caja_Llena(v * fx, base, (v - paso) * fx, base - previo * fy + 30, relleno);
      Dibujo.Linea(v * fx, base - h * fy, (v - paso) * fx, base - previo * fy, color);
    }
    previo = h >= 30 ? h : 0;
  }
  // The short name goes at the highest point; a series with a single day gets none.
  if (Ajustes.GraficarColocarEtiquetasIdentificacionVariables && primera != ultima) {
    const double alto = serie.ValormasAltoY() * 500.0 * fy;
    Etiqueta_Variable e;
    e.Caption = identificacion;
    e.Left = serie.PuntoX_ValormasAltoY() / kDias_Anio * kAncho_Anio - Lista_Dibujo::Ancho_Texto(identificacion) / 2;
    // With value labels on, the name goes below the peak, because those labels take the space
    // above it.
    e.Top = etiquetas ? base - alto + 60 : base - alto - Lista_Dibujo::Alto_Texto(identificacion) + 45;
    e.ForeColor = color;
    Etiquetas_Variable.push_back(e);
  }
  if (!Tambo.Lleva_Produccion && Ajustes.GraficarSimulacionCurvaProduccion) {
    serie.MoveFirst();
    Dibujo.CurrentX = serie.X() / kDias_Anio * kAncho_Anio + 800;
    Dibujo.CurrentY = 50;
    Dibujo.Imprimir(QStringLiteral("Curva de lactancia simulada"), ForeColor());
  }
}

// Places a small mark on each measured point and, if asked, a value label with a frame and a
// connecting line. It relies on the vertical factor left by Dibujar_Curva for the same series.
void Grafico_Lactancia::Colocar_Valores_Curva(CInterpolacion& serie, bool etiquetas, const QString& nombre,
                                              const QString& unidad, quint32 color) {
  const quint32 borde = ForeColor();
  const double base = Alto_Area_Curvas;
  const double fy = Factor_Y_Curva;
  for (serie.MoveFirst(); !serie.EOF_(); serie.MoveNext()) {
    const QVariant tag = serie.Tag();
    // Skips the calculated points at calving and dry-off, and the whole of a simulated curve.
    if (Tag_Es_Cero(tag)) continue;
    const double x = serie.X() / kDias_Anio * kAncho_Anio;
    const float y = serie.Y();
    const double alto = base - y * fy * 500;
    Marca_Valor m;
    m.Left = x - 15;
    m.Top = alto - 15;
    // Inverts the two lower colour bytes and clears the third: 0x0000FF gives 0x00FF00.
    m.BackColor = ~(color | 0xFFFF0000u);
    if (!nombre.isEmpty()) {
      m.ToolTipText = nombre + QStringLiteral(": ") + Texto_Simple(y);
      // A percentage sign follows the number directly, kilograms follow a space, and cell counts
      // stand without a unit.
      if (unidad == QLatin1String("%")) m.ToolTipText += unidad;
      else if (unidad != QLatin1String("CS")) m.ToolTipText += QStringLiteral(" ") + unidad;
    }
    // A value of -1 means not recorded, so its mark stays in the list but isn't shown.
    m.Visible = y != -1;
    m.Tag = Texto_Tag(tag);
    Marcas_Valor.push_back(m);
    if (!etiquetas) continue;
    Etiqueta_Valor e;
    e.ForeColor = color;
    e.Caption = Texto_Simple(y) + (unidad == QLatin1String("%") ? unidad : QString()) + QStringLiteral(" ");
    e.Width = Lista_Dibujo::Ancho_Texto(e.Caption);
    e.Height = Lista_Dibujo::Alto_Texto(e.Caption);
    e.Left = vb::CLng(x - e.Width / 2 + 40);
    // A label near the start of the axis would run off the left edge, so it is moved inside.
    if (e.Left < 0) e.Left = 15;
    e.Top = alto - 300;
    // The connecting line runs from the top of the mark to the middle of the label, ending 30
    // above the label's lower edge.
    e.X1 = x + 10;
    e.Y1 = alto - 15;
    e.X2 = e.Left + e.Width / 2;
    e.Y2 = e.Top + e.Height - 30;
    e.BorderColor = borde;
    e.Marco_Left = e.Left - 15;
    e.Marco_Top = e.Top;
    e.Marco_Width = e.Width + 15;
    e.Marco_Height = e.Height;
    Etiquetas_Valor.push_back(e);
  }
}

// Fills the scale labels, with elements 0 to 6 on the left and from 7 on the right, and reserves
// the width the right-hand ones need.
void Grafico_Lactancia::Mostrar_Escalas() {
  if (!Ajustes.GraficarProduccion) return;
  double desplazamiento = 0;
  // Gives the value at i sixths of the scale, cut to two decimals: a top of 1 has 0.16 at its
  // first step.
  auto corte = [](double tope, int i) { return vb::Int(tope * i / 6 * 100) / 100; };
  auto texto = [](double v) { return vb::CStr(v); };
  bool kilos = false;
  for (int v : {1, 2, 3, 4, 5, 7, 9}) kilos = kilos || Participa(v, Ordenes_Control);
  const bool hayKilos = kilos && Escala_Kilos > 0;
  if (hayKilos) {
    for (int i = 0; i <= 6; ++i) {
      Etiqueta_Escala& e = Escalas[static_cast<size_t>(i)];
      e.Caption = texto(corte(Escala_Kilos, i));
      // The unit is added only to captions of up to three characters, so 25 becomes "25 kg" and
      // 1000 stays bare.
      if (e.Caption.size() <= 3) e.Caption += QStringLiteral(" kg");
      e.Left = kLeft_Escala;
      e.Top = Tops_Escala[static_cast<size_t>(i)];
      e.Visible = true;
    }
  }
  bool porcentajes = false;
  for (int v : {6, 8, 10}) porcentajes = porcentajes || Participa(v, Ordenes_Control);
  if (porcentajes && Escala_Porcentaje > 0) {
    // Percentages use the left-hand labels when no kilogram scale occupies them, and otherwise go
    // to the right.
    const int primera = hayKilos ? 7 : 0;
    if (hayKilos) desplazamiento = 430;
    for (int i = 0; i <= 6; ++i) {
      Etiqueta_Escala& e = Escalas[static_cast<size_t>(primera + i)];
      e.Caption = texto(corte(Escala_Porcentaje, i)) + QStringLiteral("%");
      e.Left = hayKilos ? Ancho_Pestanas - desplazamiento - 60 : kLeft_Escala;
      e.Top = Tops_Escala[static_cast<size_t>(i)];
      e.Visible = true;
    }
  }
  if (Ajustes.GraficarCelulasSomaticas && Tambo.Analiza_Celulas && Escala_Celulas > 0) {
    // Cell counts take 700 on their own and 1000 when they share the right side with percentages.
    desplazamiento = desplazamiento != 0 ? 1000 : 700;
    for (int i = 0; i <= 6; ++i) {
      Etiqueta_Escala& e = Escalas[static_cast<size_t>(7 + i)];
      const QString valor = texto(corte(Escala_Celulas, i));
      // A label already holding a percentage gets the count appended, as in "3% - 150000cs".
      e.Caption = e.Caption.isEmpty() ? valor + QStringLiteral(" cs") : e.Caption + QStringLiteral(" - ") + valor + QStringLiteral("cs");
      e.Left = Ancho_Pestanas - desplazamiento - 60;
      e.Top = Tops_Escala[static_cast<size_t>(i)];
      e.Visible = true;
    }
  }
  // The right-hand scale moves left as far as its widest caption needs.
  if (desplazamiento > 0) {
    double ancho = 0;
    for (size_t i = 7; i < Escalas.size(); ++i)
      if (Escalas[i].Visible) ancho = std::max(ancho, Ancho_Escala(Escalas[i].Caption));
    // The widest caption is rounded up to a multiple of 15 and given a margin of 60: 950 becomes
    // 960 + 60 = 1020, which replaces a reserved 1000.
    desplazamiento = std::max(desplazamiento, std::ceil(ancho / 15) * 15 + 60);
    for (size_t i = 7; i < Escalas.size(); ++i)
      if (Escalas[i].Visible) Escalas[i].Left = Ancho_Pestanas - desplazamiento - 60;
  }
  Ancho_Contenedor_Grafico = kAncho_Contenedor - desplazamiento;
}

// Builds one entry per production row, in the recordset's own order, which must be by date for
// Armar_Grafico. The recordset is left at its end. `ordenes` stands in for days without a recorded
// number of milkings.
std::vector<Control_Grafico> Controles_Grafico(dao::Recordset& produccion, qint32 ordenes) {
  std::vector<Control_Grafico> resultado;
  if (produccion.RecordCount() == 0) return resultado;
  // Dropping the time of day lets a production row and a test day match on the date alone.
  const auto dia = [](const QVariant& fecha) {
    return static_cast<qint32>(std::floor(CL_Rutinas::Campo_Fecha(fecha).serial));
  };
  // The milkings of every test day of the farm, read at once rather than
  // searched for in the test days for each production row.
  std::unordered_map<qint32, qint32> ordenes_dia;
  dao::Recordset controles = Base_Datos.OpenRecordset(
      QStringLiteral("SELECT Fecha_Control, CantidadOrdenes FROM Controles WHERE N_Entidad = ? AND N_Productor = ? AND "
                     "N_Tambo = ? AND CantidadOrdenes IS NOT NULL ORDER BY Fecha_Control"),
      dao::RecordsetType::Snapshot, {N_Entidad_Corriente, N_Productor_Corriente, N_Tambo_Corriente});
  // If a day appears twice, emplace keeps the first row's number of milkings.
  for (; !controles.Eof(); controles.MoveNext())
    ordenes_dia.emplace(dia(controles.Value(QStringLiteral("Fecha_Control"))),
                        CL_Rutinas::Campo_Long(controles.Value(QStringLiteral("CantidadOrdenes"))));
  for (produccion.MoveFirst(); !produccion.Eof(); produccion.MoveNext()) {
    Control_Grafico c;
    // The stored date is kept whole to become the point's tag, while Fecha holds just the day for
    // merging and positions.
    c.Fecha_Control = produccion.Value(QStringLiteral("Fecha_Control"));
    c.Fecha = dia(c.Fecha_Control);
    const auto n = ordenes_dia.find(c.Fecha);
    c.Ordenes = n == ordenes_dia.end() ? ordenes : n->second;
    c.Valores = Valores_Produccion::Leer(produccion);
    resultado.push_back(c);
  }
  return resultado;
}
