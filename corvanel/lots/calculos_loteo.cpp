/*
 * Works out the places, texts, counts and choices of the lot windows from plain values, with no
 * widget involved. The free functions keep no state and hand back their whole answer; for the
 * lotting choice, the result of Dias_Desde is the input of Decidir_Loteo. Two classes do hold
 * state: Distribucion finds the animals of a lot by comparing lot names, and Escala_Barras scales
 * its bars by a maximum gathered as the values are set. Both have to be given their size before
 * entries are written, because an index outside it raises an error.
 */
#include "corvanel/lots/calculos_loteo.h"

#include <cmath>

#include "common/platform/safe_number.h"
#include "common/platform/vb_datetime.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_values.h"
#include "common/platform/vb_variant.h"
#include "common/util/cl_funciones.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/lots/lote_animal.h"
#include "corvanel/model/CDTabla.h"

namespace loteo {

namespace {

constexpr int kErrorTipoMuestra = 457;
constexpr int kSeparacion = 60;
// Indexed by criterion in the same order as `encendidos`, so the two arrays must be reordered
// together.
constexpr std::array<int, 4> kAnchoPanel = {1275, 1275, 1275, 1300};
constexpr int kAnchoCondicion = 675;
constexpr int kAnchoEtiqueta = 150;
// The distance from the top of one row to the top of the next; half of it is also the step of the
// vertical scroll bar.
constexpr int kAltoFila = 1410;
constexpr int kAltoTira = 345;

// The value of a name as a number; nothing for an empty or non-numeric one.
std::optional<double> Numero(const QString& nombre) {
  bool ok = false;
  const double v = nombre.trimmed().toDouble(&ok);
  if (!ok) return std::nullopt;
  return v;
}

}  // namespace

QString Valor_Demasiado_Alto(const QString& texto, double limite, QChar separador) {
  QString normal = texto;
  // With a decimal mark other than the point, points are taken as thousands marks and dropped
  // before the mark becomes a point: with a comma, "1.234,5" turns into "1234.5". The order
  // matters, since dropping the points last would lose the decimal mark too.
  if (separador != QLatin1Char('.')) {
    normal.remove(QLatin1Char('.'));
    normal.replace(separador, QLatin1Char('.'));
  }
  const vb::NumberReading<double> valor = vb::ReadVal(normal);
  // A number too large to be read has no usable value to compare, so its status alone counts as
  // too high.
  return valor.status == vb::NumberStatus::OutOfRange || valor.value > limite
             ? QStringLiteral("El valor es demasiado alto")
             : QString();
}

// Walks from left to right with `x` as the right edge of what is already placed. With all four on,
// the panels land at 420, 2490, 4035 and 5580, the choice at 1755 and the labels at 3825 and 5370.
Ubicacion_Condiciones Acomodar_Condiciones(const std::array<bool, 4>& encendidos) {
  Ubicacion_Condiciones u;
  int x = 420;
  for (int c = 0; c < 4; ++c) {
    if (!encendidos[static_cast<std::size_t>(c)]) continue;
    if (u.Cantidad > 0) {
      const int izquierda = x + kSeparacion;
      // The O/Y choice stands only between the first and second criteria placed; later gaps repeat
      // the operator in a label, so the third criterion uses Etiqueta[0] and the fourth
      // Etiqueta[1].
      if (u.Cantidad == 1) {
        u.Condicion = izquierda;
        x = izquierda + kAnchoCondicion;
      } else {
        u.Etiqueta[static_cast<std::size_t>(u.Cantidad - 2)] = izquierda;
        x = izquierda + kAnchoEtiqueta;
      }
    }
    const int izquierda = u.Cantidad == 0 ? x : x + kSeparacion;
    u.Panel[static_cast<std::size_t>(c)] = izquierda;
    x = izquierda + kAnchoPanel[static_cast<std::size_t>(c)];
    ++u.Cantidad;
  }
  return u;
}

// Looks for the lowest free number from 1. With rows "1" and "2" and the remaining lot "3", the
// search passes 3, finds 4 free, and returns "3" for the new row and "4" for the remaining lot,
// which so stays numbered after it. Names that are not numbers take up no number.
Nombre_Nuevo Nombrar_Lote(const QString& preparto, const QStringList& usados, const QString& restante) {
  const std::optional<double> numRestante = Numero(restante);
  std::vector<double> ocupados;
  QStringList nombres = usados;
  nombres << preparto;
  for (const QString& n : nombres) {
    if (const auto v = Numero(n)) ocupados.push_back(*v);
  }
  bool delRestante = false;
  for (int n = 1;; ++n) {
    // This test comes before the one for occupied numbers, because the remaining lot's number is
    // not skipped for good: it is handed to the new row once a free one is found for the remaining
    // lot.
    if (numRestante && *numRestante == n) {
      delRestante = true;
      continue;
    }
    if (std::find(ocupados.begin(), ocupados.end(), double(n)) != ocupados.end()) continue;
    if (delRestante) return {restante, QString::number(n)};
    return {QString::number(n), std::nullopt};
  }
}

// Two rows give tops 810 and 2220, the add button at 3180, the remaining strip at 3630 and an
// inner height of 4095. Without rows the strip moves up to 810 and the button has no place.
Disposicion_Lotes Acomodar_Lotes(int filasEnUso) {
  Disposicion_Lotes d;
  int arriba = 810;
  for (int i = 0; i < filasEnUso; ++i) {
    d.Filas.push_back(arriba);
    arriba += kAltoFila;
  }
  if (filasEnUso > 0) d.Agregar = d.Filas.back() + 510 + 450;
  d.Restante = arriba;
  d.Alto_Interior = kAltoTira + arriba + 120;
  return d;
}

Barra_Vertical Ajustar_Barra(int altoInterior, int altoExterior) {
  if (altoInterior <= altoExterior) return {};
  // The greatest scroll value is just the part that does not fit, so at the end of the bar the
  // bottoms of both panels meet.
  return {true, altoInterior - altoExterior, kAltoFila / 2};
}

std::optional<int> Hacer_Visible(int arriba, int alto, int desplazamiento, int altoVisible) {
  // A band that starts above the view wins over one that ends below it, so a band taller than the
  // view shows its top first. A band at 810 with the view scrolled to 1000 gives 780, leaving 30
  // above it.
  if (desplazamiento > arriba) return std::max(0, arriba - 30);
  if (arriba + alto + 120 > altoVisible + desplazamiento) return arriba + alto + 120 - altoVisible;
  return std::nullopt;
}

std::optional<std::size_t> Primer_Repetido(const QStringList& nombres) {
  for (std::size_t i = 0; i < static_cast<std::size_t>(nombres.size()); ++i) {
    const QString mayus = nombres[static_cast<qsizetype>(i)].toUpper();
    // The count includes the name itself, hence the 2 below. Empty names are compared like the
    // others, so two of them are a repetition.
    int cuenta = 0;
    for (const QString& n : nombres) cuenta += n.toUpper() == mayus ? 1 : 0;
    if (cuenta >= 2) return i;
  }
  return std::nullopt;
}

std::optional<std::size_t> Primer_Reservado(const QStringList& nombres) {
  for (std::size_t i = 0; i < static_cast<std::size_t>(nombres.size()); ++i) {
    const QString& n = nombres[static_cast<qsizetype>(i)];
    for (const QString& r : {kVaquillonas, kTerneras, kSecas}) {
      if (n.compare(r, Qt::CaseInsensitive) == 0) return i;
    }
  }
  return std::nullopt;
}

int Dias_Desde(const QVariant& fecha, const vb::Date& hoy) {
  // 1000 is beyond the 6 days up to which Decidir_Loteo asks, so a farm without a stored date gets
  // a new lotting unasked.
  if (vb::IsNull(fecha) || !fecha.isValid()) return 1000;
  const vb::Date f = CL_Rutinas::Campo_Fecha(fecha);
  // Both times of day are cut off first: from 23:00 yesterday to 01:00 today counts as 1 day, not
  // 0.
  return static_cast<int>(std::floor(hoy.serial) - std::floor(f.serial));
}

Decision_Loteo Decidir_Loteo(int dias) {
  if (dias < 0) return Decision_Loteo::Preguntar_Fecha;
  if (dias == 0) return Decision_Loteo::Rehacer;
  if (dias <= 6) return Decision_Loteo::Preguntar_Reloteo;
  return Decision_Loteo::Nuevo;
}

QString Mensaje_Reloteo(int dias, const QString& fecha) {
  return (dias == 1 ? QStringLiteral("Ha pasado solo ") : QStringLiteral("Han pasado solo ")) + QString::number(dias) +
         (dias == 1 ? QStringLiteral(" día ") : QStringLiteral(" días ")) +
         QStringLiteral("desde que se realizó el último loteo, si quiere remplazar el loteo hecho el ") + fecha +
         QStringLiteral(" presione 'Rehacer loteo', si verdaderamente quiere hacer un nuevo loteo presione 'Nuevo'. "
                        "Si hace un loteo nuevo y los animales físicamente no fueron cambiados de lote, puede ser que el "
                        "listado de cambios de lote sea incorrecto.");
}

void Distribucion::Dimensionar_Animales(int n) { animales_.assign(static_cast<std::size_t>(std::max(0, n)), {}); }

Animal_Distribucion& Distribucion::Animal(int i) {
  // The bounds check lives only in the const overload. Casting the const away is valid here
  // because this overload runs on a non-const object.
  return const_cast<Animal_Distribucion&>(static_cast<const Distribucion&>(*this).Animal(i));
}

const Animal_Distribucion& Distribucion::Animal(int i) const {
  if (i < 1 || i > Cantidad_Animales()) vb::Raise(vb::err::SubscriptOutOfRange);
  return animales_[static_cast<std::size_t>(i - 1)];
}

// Discards the names given before. The definition's lots stay unnamed until setNombre, while the
// three fixed lots follow at n + 1, n + 2 and n + 3.
void Distribucion::Dimensionar_Lotes(int n) {
  cantidadLotes_ = std::max(0, n);
  nombres_.clear();
  for (int a = 0; a < cantidadLotes_; ++a) nombres_ << QString();
  nombres_ << kSecas << kVaquillonas << kTerneras;
}

QString Distribucion::Nombre(int a) const {
  if (a < 1 || a > nombres_.size()) vb::Raise(vb::err::SubscriptOutOfRange);
  return nombres_[a - 1];
}

void Distribucion::setNombre(int a, const QString& nombre) {
  if (a < 1 || a > nombres_.size()) vb::Raise(vb::err::SubscriptOutOfRange);
  nombres_[a - 1] = nombre;
}

std::vector<int> Distribucion::En_Lote(int a) const {
  const QString nombre = Nombre(a);
  std::vector<int> indices;
  for (int j = 1; j <= Cantidad_Animales(); ++j) {
    const Animal_Distribucion& x = animales_[static_cast<std::size_t>(j - 1)];
    // An animal without a lot is skipped explicitly, or it would match a lot that has not been
    // named yet.
    if (!x.Lote.isEmpty() && x.Lote == nombre) indices.push_back(j);
  }
  return indices;
}

std::vector<int> Distribucion::Cambios_Hacia(int a, bool noCambiaron) const {
  std::vector<int> indices;
  for (int j : En_Lote(a)) {
    const Animal_Distribucion& x = animales_[static_cast<std::size_t>(j - 1)];
    if ((noCambiaron ? x.Lote_Anterior : x.Lote_Actual) != x.Lote) indices.push_back(j);
  }
  return indices;
}

QString Texto_Cantidad(int n) {
  return n == 1 ? QStringLiteral("1 animal") : QString::number(n) + QStringLiteral("  animales");
}

QString Texto_Cambio(int n, bool pasado) {
  if (pasado) return n == 1 ? QStringLiteral("pasó al lote") : QStringLiteral("pasaron al lote");
  return n == 1 ? QStringLiteral("pasaría al lote") : QStringLiteral("pasarían al lote");
}

// For 4 lots with a pre-calving one, bars 0 to 6 give kinds 1, 2, 2, 3, 4, 5, 6. When there is a
// single lot and no pre-calving one, bar 0 is kind 2 rather than 3.
int Tipo_Muestra_Barra(int k, int cantidadLotes, bool hayLotePreparto) {
  if (k == 0 && hayLotePreparto) return 1;
  if (k == cantidadLotes - 1) return k == 0 ? 2 : 3;
  if (k < cantidadLotes - 1) return 2;
  if (k == cantidadLotes) return 4;
  if (k == cantidadLotes + 1) return 5;
  return 6;
}

int Ancho_Grafico(int cantidadValores, int anchoPantalla) {
  int w = cantidadValores * kPasoBarra;
  if (anchoPantalla < w + 630) {
    const int resto = anchoPantalla - 630;
    // Cuts to whole bars: 10 bars need 15500, and on a screen of 15360 the 14730 left give 13950,
    // which is 9 bars.
    w = resto - resto % kPasoBarra;
  }
  return w;
}

quint32 Color_Barra(int i) {
  static constexpr quint32 kColores[6] = {0x000040C0, 0x0000C000, 0x00C00000, 0x00800080, 0x00808000, 0x00008080};
  // Bar 0 has a colour of its own; the others cycle every six, so bar 6 takes the first entry of
  // the table and bar 7 the same as bar 1.
  return i == 0 ? 0x000000C0 : kColores[i % 6];
}

void Escala_Barras::setCantidad(int n) {
  valores_.resize(static_cast<std::size_t>(std::max(0, n)), 0.0f);
  // The maximum starts over, so a kept value counts towards the scale again only once it is set
  // again.
  maximo_ = 0;
}

void Escala_Barras::setValor(int i, float v) {
  if (i < 0 || i >= Cantidad()) vb::Raise(vb::err::SubscriptOutOfRange);
  valores_[static_cast<std::size_t>(i)] = v;
  // The maximum only grows: lowering the tallest bar's value leaves the scale as it was until
  // setCantidad.
  if (v > maximo_) maximo_ = v;
}

float Escala_Barras::Valor(int i) const {
  if (i < 0 || i >= Cantidad()) vb::Raise(vb::err::SubscriptOutOfRange);
  return valores_[static_cast<std::size_t>(i)];
}

double Escala_Barras::Alto(int i) const {
  // With a maximum of 40, a value of 10 is 375 high. The test keeps a chart of zeros from dividing
  // by 0.
  return maximo_ > 0 ? double(kAltoMaximoBarra) / maximo_ * Valor(i) : 0.0;
}

Barra_Horizontal Ajustar_Barra_Desplazamiento(int anchoInterior, int anchoControl) {
  Barra_Horizontal b;
  if (anchoInterior - 15 > anchoControl) {
    b.Visible = true;
    b.Max = anchoInterior - anchoControl + 60;
    b.Paso_Chico = 1610;
    b.Paso_Grande = std::max(1, anchoControl - kPasoBarra + 60);
    b.Alto_Control = 2630;
  }
  return b;
}

std::vector<Columna_Detalle> Columnas_Detalle(int tipoMuestra, bool muestraLoteoActual, bool sinTodosLosDetalles) {
  const QString lote = muestraLoteoActual ? QStringLiteral("Lote anterior") : QStringLiteral("Lote actual");
  std::vector<Columna_Detalle> c;
  std::vector<Columna_Detalle> mas;
  const std::vector<Columna_Detalle> figuras = {{QStringLiteral("Días de lactancia"), 1400},
                                                {QStringLiteral("Producción"), 1100},
                                                {QStringLiteral("Cantidad partos"), 1300},
                                                {QStringLiteral("P/V"), 500}};
  switch (tipoMuestra) {
    case 1:
      c = {{QStringLiteral("RP"), 0}, {lote, 1100}};
      mas = {{QStringLiteral("Fecha probable de parto"), 2300}};
      break;
    case 2:
    case 3:
      c = {{QStringLiteral("RP"), 700}, {lote, 1100}};
      mas = figuras;
      if (tipoMuestra == 3) mas.push_back({QStringLiteral("Fecha probable de parto"), 2000});
      break;
    case 4:
      c = {{QStringLiteral("RP"), 0}, {lote, 1100}};
      mas = {{QStringLiteral("Fecha secado"), 1300}};
      break;
    case 5:
      c = {{QStringLiteral("RP"), 0}};
      mas = {{QStringLiteral("Fecha nacimiento"), 1400}, {QStringLiteral("Último servicio"), 1100}};
      break;
    case 6:
      c = {{QStringLiteral("RP"), 0}};
      mas = {{QStringLiteral("Fecha nacimiento"), 1400}, {QStringLiteral("RP de la madre"), 1500}};
      break;
    case 7:
      c = {{QStringLiteral("RP"), 700},
           muestraLoteoActual ? Columna_Detalle{QStringLiteral("Lote origen (pasado)"), 1800}
                              : Columna_Detalle{QStringLiteral("Lote actual"), 1100}};
      mas = figuras;
      mas.push_back({QStringLiteral("Fecha probable de parto"), 2000});
      break;
    default: vb::Raise(kErrorTipoMuestra, QStringLiteral("Error, TipoMuestra inválido"));
  }
  // `mas` is kept apart up to here so that the short form of each kind drops the same trailing
  // columns.
  if (!sinTodosLosDetalles) c.insert(c.end(), mas.begin(), mas.end());
  return c;
}

QString Texto_Fecha(const vb::Date& fecha) {
  return std::floor(fecha.serial) == 0 ? QString() : arbol::FechaCorta(fecha.DatePart());
}

bool Es_Fecha(const QString& texto) { return !texto.isEmpty() && vb::IsDate(QVariant(texto)); }

int Comparar_Celdas(const QString& primera, const QString& segunda, bool comoFechas, bool descendente) {
  int r = 0;
  if (comoFechas) {
    // Text that does not read as a date counts as 0 too, so such cells compare equal to each
    // other.
    const auto fecha = [](const QString& t) { return Es_Fecha(t) ? vb::CDate(QVariant(t)).serial : 0.0; };
    const double a = fecha(primera), b = fecha(segunda);
    r = a < b ? -1 : (a == b ? 0 : 1);
  } else {
    const QString a = CL_Funciones::Clave_Orden_RP(primera), b = CL_Funciones::Clave_Orden_RP(segunda);
    r = a < b ? -1 : (a == b ? 0 : 1);
  }
  // Only the sign is turned, so equal cells stay equal in both directions.
  return descendente ? -r : r;
}

// With left edges 0, 700 and 1800, an `x` of 700 falls in column 1, as an edge belongs to the
// column it opens. A negative `x` gives column 0, and so does an empty list.
int Columna_En(int x, const std::vector<int>& izquierdas) {
  for (std::size_t i = 0; i + 1 < izquierdas.size(); ++i) {
    if (izquierdas[i + 1] > x) return static_cast<int>(i);
  }
  return izquierdas.empty() ? 0 : static_cast<int>(izquierdas.size()) - 1;
}

}  // namespace loteo
