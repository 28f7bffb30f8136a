/*
 * Builds the sheet of a farm's reproductive parameters as cells in memory. Construir reads values
 * by name from the data tree, and Hoja turns them into text and places them row by row, keeping
 * the last row used in fila. The sheet runs from counts and percentages through intervals and
 * rates to a key of abbreviations. The order of reading matters, because the later rates are taken
 * at other dates and after the farm's switch for entry dates has been touched; a guard puts that
 * switch back at the end.
 */
#include "corvanel/reports/fixed/parametros_reproductivos.h"

#include "common/platform/vb_values.h"
#include "corvanel/model/CDEntidades.h"
#include "corvanel/model/CDEstablecimientos.h"
#include "corvanel/model/CDObjeto.h"
#include "corvanel/model/CDProductores.h"
#include "corvanel/model/CDTambos.h"

namespace {

// Both units start with a space because they are appended directly to the number.
const QString kPorcentaje = QStringLiteral(" %");
const QString kDias = QStringLiteral(" días");

// Puts the farm's switch for counting animals before their date of entry
// back as it was, whatever way the sheet is left.
class Restaurar_Altas {
 public:
  // The switch is read from the row the cursor stands on, so that row is remembered with it.
  explicit Restaurar_Altas(CDTambos& tambos)
      : tambos_(tambos), fila_(tambos.Posición()), antes_(tambos.IgnorarFechasDeAltaDeAnimales()) {}
  // Goes back to the remembered row before touching the switch, then returns to the row found on
  // entry. If the guard began on row 2 and the cursor is now on 5, it moves to 2, restores and
  // moves back to 5. The switch is written only if it differs.
  ~Restaurar_Altas() {
    // An exception leaving a destructor would end the program, so whatever the tree raises stops
    // here.
    try {
      const int ahora = tambos_.Posición();
      if (ahora != fila_) tambos_.setPosición(fila_);
      if (tambos_.IgnorarFechasDeAltaDeAnimales() != antes_) tambos_.setIgnorarFechasDeAltaDeAnimales(antes_);
      if (ahora != fila_) tambos_.setPosición(ahora);
    } catch (...) {
      // The farm's lists are gone with an error already on its way up.
    }
  }
  // A copy would restore the switch a second time, so copying is ruled out.
  Restaurar_Altas(const Restaurar_Altas&) = delete;
  Restaurar_Altas& operator=(const Restaurar_Altas&) = delete;

 private:
  CDTambos& tambos_;
  int fila_;
  bool antes_;
};

// Writes the sheet from top to bottom. Titulos writes on the current row without moving, while
// Linea steps down first, so fila is the last row used after either. A new block therefore has to
// move fila itself before its titles.
class Hoja {
 public:
  explicit Hoja(CDObjeto& raiz) : raiz_(raiz) {
    // Only a starting size: Construir sets the final number of rows once the last line is placed.
    h.filas = 54;
    h.cols = 3;
    h.colsFijas = 0;
    h.lineas = 0;
    h.filasFijas = 1;
  }

  QVariant V(const char* nombre) { return raiz_.Valor(QString::fromUtf8(nombre)); }
  QString Entero(const char* nombre) { return vb::CStr(V(nombre)); }
  // Passing through single precision limits the digits shown; Entero converts the value as it
  // comes.
  QString Fraccion(const char* nombre) { return vb::CStr(vb::CSng(V(nombre))); }
  QString Porcentaje(const char* nombre) { return Fraccion(nombre) + kPorcentaje; }
  // A value that is -1 when it cannot be computed: "N/C"; else as written.
  QString O_NC(const char* nombre, const QString& unidad) {
    const float x = vb::CSng(V(nombre));
    // Zero is a real result and prints with its unit, such as "0 %". For -1 or less the unit is
    // dropped as well.
    return x > -1 ? vb::CStr(x) + unidad : QStringLiteral("N/C");
  }

  void Titulos(const QString& a, const QString& b, const QString& c) {
    h.Subrayada(fila, 0, a);
    h.Subrayada(fila, 1, b);
    h.Subrayada(fila, 2, c);
  }
  void Linea(const QString& etiqueta, const QString& valor) {
    ++fila;
    h.Poner(fila, 0, etiqueta);
    h.Poner(fila, 1, valor);
  }
  void Linea(const QString& etiqueta, const QString& valor, const QString& tercera) {
    // This call moves to the new row, so the third cell must be written after it.
    Linea(etiqueta, valor);
    h.Poner(fila, 2, tercera);
  }

  // Writes one block of rates for the root's current date, which the title prints, so the caller
  // sets the date first. Moving down two rows leaves one blank row above the title. With completas
  // false the block ends after heat detection.
  void Tasas_Al(bool completas) {
    const QString titulo = completas ? QStringLiteral("Tasas calculadas al ") : QStringLiteral("Tasa calculada al ");
    fila += 2;
    Titulos(titulo + Texto_Fecha_dd_mm_yy(raiz_.Fecha()), QStringLiteral("Valor"), QStringLiteral("Cant. animales"));
    Linea(QStringLiteral("Tasa detección Celos"), O_NC("TasaDeDetecciónDeCelos", kPorcentaje),
          Entero("CantidadVacasEnCondiciónDeServicio") + QStringLiteral(" VCS / ") +
              Entero("CantidadVacasConCeloUltimos21Dias") + QStringLiteral(" CD"));
    if (!completas) return;
    Linea(QStringLiteral("Tasa de concepción"), O_NC("TasaDeConcepción", kPorcentaje),
          Entero("CantidadVacasServidasUltimos21Dias") + QStringLiteral(" VS / ") +
              Entero("CantidadVacasServidasUltimos21Dias_ConDiagnósticoDePreñez_Preñadas") + QStringLiteral(" VP"));
    Linea(QStringLiteral("Tasa de preñez"), O_NC("TasaDePreñez", kPorcentaje));
  }

  Hoja_Celdas h;
  // Row 1 takes the first titles; row 0 is left unwritten.
  int fila = 1;

 private:
  CDObjeto& raiz_;
};

}  // namespace

// The tree's cursors must already stand on the wanted farm. On return the switch is as it was, but
// the root's date stays at the last date used in the loop and its current table at "Tambos".
Hoja_Celdas Parametros_Reproductivos::Construir(CDObjeto& raiz, const std::function<void()>& ocupado) {
  CDTambos& tambos = raiz.Entidad().Productor().Establecimiento().Tambo();
  // Created before the switch can change, so that it remembers the original state and restores it
  // on an exception as well.
  Restaurar_Altas restaurar(tambos);
  raiz.setTablaActual(QStringLiteral("Tambos"));
  Hoja s(raiz);

  s.Titulos(QStringLiteral("Parámetro"), QStringLiteral("Cantidad"), QStringLiteral("Porcentaje"));
  const QString vacio;
  s.Linea(QStringLiteral("Vacas en ordeño"), s.Entero("CantidadVacasEnLactancia"),
          s.Porcentaje("PorcentajeVacasEnLactancia"));
  s.Linea(QStringLiteral("Vacas secas"), s.Entero("CantidadVacasSecas"), s.Porcentaje("PorcentajeVacasSecas"));
  s.Linea(QStringLiteral("Vaquillonas"), s.Entero("CantidadVaquillonas"));
  s.Linea(QStringLiteral("Preñez vacas en ordeño + vacas secas"), s.Entero("CantidadVacasPreñadas"),
          s.Porcentaje("PorcentajeVacasPreñadas"));
  s.Linea(QStringLiteral("Preñez vacas en ordeño"), s.Entero("CantidadVacasPreñadasEnLactancia"),
          s.Porcentaje("PorcentajeVacasEnLactanciaPreñadas"));
  s.Linea(QStringLiteral("Preñez vacas secas"), s.Entero("CantidadVacasPreñadasSecas"),
          s.Porcentaje("PorcentajeVacasSecasPreñadas"));
  s.Linea(QStringLiteral("Preñez vaquillonas"), s.Entero("CantidadVaquillonasPreñadas"));
  s.Linea(QStringLiteral("Preñez a primer servicio"), s.Entero("CantidadPreñadasPrimerServicio"),
          s.Porcentaje("PorcentajePreñadasPrimerServicio"));
  s.Linea(QStringLiteral("Servicios por preñez vacas"), s.O_NC("ServiciosPorPreñezVacas", vacio), vacio);
  s.Linea(QStringLiteral("Servicios por preñez vaquillonas"), s.O_NC("ServiciosPorPreñezVaquillonas", vacio), vacio);
  s.Linea(QStringLiteral("Vacas c/problemas de parto"), s.Entero("CantidadVacasProblemaParto"),
          s.Porcentaje("PorcentajeVacasProblemaParto"));
  s.Linea(QStringLiteral("Vacas c/problemas de puerperio"), s.Entero("CantidadVacasProblemaPuerperio"),
          s.Porcentaje("PorcentajeVacasProblemaPuerperio"));
  // The limit in the label is the one read from the tree: with 120 it reads "Vacas c/días abiertos
  // más de 120 días". The label for repeat breeders is built the same way.
  s.Linea(QStringLiteral("Vacas c/días abiertos más de ") + s.Entero("DíasAbiertos") + kDias,
          s.Entero("CantidadVacasDíasAbiertosExcesivos"), s.Porcentaje("PorcentajeVacasDíasAbiertosExcesivos"));
  s.Linea(QStringLiteral("Con indicación de rechazo"), s.Entero("CantidadConIndicaciónRechazo"),
          s.Porcentaje("PorcentajeConIndicaciónRechazo"));
  s.Linea(QStringLiteral("Abortos"), s.Entero("CantidadAbortos"), s.Porcentaje("PorcentajeAbortos"));
  s.Linea(QStringLiteral("Vacas repetidoras (de ") + s.Entero("VacaRepetidora") + QStringLiteral(" servicios o más)"),
          s.Entero("CantidadVacasRepetidoras"), s.Porcentaje("PorcentajeVacasRepetidoras"));
  s.Linea(QStringLiteral("Promedio de edad al primer parto"), vb::CStr(s.V("PromedioDeEdadAlPrimerParto")), vacio);
  s.Linea(QStringLiteral("Número de lactancia promedio"), s.Fraccion("NúmeroDeLactanciaPromedio"), vacio);

  // Eighteen lines have brought fila from 1 to 19, so row 20 stays blank and the titles go on row
  // 21.
  s.fila += 2;
  s.Titulos(QStringLiteral("Intervalos"), QStringLiteral("Valor"), QStringLiteral("Cant. Animales"));
  struct Intervalo {
    const char* etiqueta;
    const char* valor;
    const char* animales;
  };
  // The order counts: entries 0 to 6 are printed every time, while 7 and 8 are reached by index
  // under a condition. An entry inserted before them means changing those indices.
  static const Intervalo intervalos[] = {
      {"Intervalo Parto - Primer Celo", "IPPc", "CantidadAnimalesConsiderados_IPPc"},
      {"Intervalo Parto - Parto Futuro", "IPPF", "CantidadAnimalesConsiderados_IPPF"},
      {"Intervalo Parto - Primer Servicio", "IPPs", "CantidadAnimalesConsiderados_IPPs"},
      {"Intevalo Parto - Concepción", "IPC", "CantidadAnimalesConsiderados_IPC"},
      {"Intervalo Parto - Parto", "IPP", "CantidadAnimalesConsiderados_IPP"},
      {"Días de lactancia promedio", "PromedioDíasLactancia", "CantAnimPromDíasLact"},
      {"Días de seca promedio", "PromedioDíasSeca", "CantAnimPromDíasSeca"},
      {"Días de lactancia anterior promedio", "PromedioDíasLactanciaAnterior", "CantAnimPromDíasLactAnt"},
      {"Días de seca anterior promedio", "PromedioDíasSecaAnterior", "CantAnimPromDíasSecaAnt"},
  };
  const auto intervalo = [&s](const Intervalo& i) {
    s.Linea(QString::fromUtf8(i.etiqueta), s.Fraccion(i.valor) + kDias, s.Entero(i.animales));
  };
  for (int i = 0; i < 7; ++i) intervalo(intervalos[i]);
  // The two averages for the previous lactation appear only when there is a positive one to show.
  if (vb::CDbl(s.V("PromedioDíasLactanciaAnterior")) > 0) {
    s.h.filas += 2;
    intervalo(intervalos[7]);
    intervalo(intervalos[8]);
  }

  // Comes before the loop so that this single rate is taken at the date the caller left in the
  // root.
  s.Tasas_Al(false);
  // All three dates are read into the array before the loop starts changing the root's date.
  const vb::Date fechas[] = {
      vb::CDate(s.V("FechaUltimoServicioParaCalculoDeTasasA21Dias_Fecha1_PorOrdenDeFecha")),
      vb::CDate(s.V("FechaUltimoServicioParaCalculoDeTasasA21Dias_Fecha2_PorOrdenDeFecha")),
      vb::CDate(s.V("FechaUltimoServicioParaCalculoDeTasasA21Dias_Fecha3_PorOrdenDeFecha")),
  };
  // Read for its effect, with the result dropped. It must stay below the figures above, which are
  // read with the farm's switch untouched.
  s.V("SetearValor_IgnorarFechasDeAltaDeAnimales");
  // Calling an empty std::function would throw, so the callback is optional.
  if (ocupado) ocupado();
  for (const vb::Date& fecha : fechas) {
    // A date that is zero gives no block and takes no rows.
    if (fecha.IsZero()) continue;
    raiz.setFecha(fecha);
    s.Tasas_Al(true);
  }

  s.fila += 2;
  Celda_Hoja& abreviaturas = s.h.Subrayada(s.fila, 0, QStringLiteral("Abreviaturas:"));
  abreviaturas.alineacion = 4;
  for (const char* linea : {"VCS: Vacas en condición de servicio", "CD: Celos detectados",
                            "VS: Vacas servidas en los últimos 21 días", "VP: Vacas preñadas",
                            "N/C: No calculado por falta de datos"}) {
    ++s.fila;
    s.h.Poner(s.fila, 0, QString::fromUtf8(linea)).alineacion = 1;
  }
  // Rows count from 0, so fila + 1 would just hold the last line, and one more leaves a blank row
  // below it. With three dates and no previous-lactation lines, fila ends at 53 and the sheet has
  // 55 rows.
  s.h.filas = s.fila + 2;
  // The sheet is a member of s, not a local variable, so without the move it would be copied.
  return std::move(s.h);
}
