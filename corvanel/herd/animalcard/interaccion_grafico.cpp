/*
 * Turns positions on the chart into dates, and dates into the words shown for them. Calcular_Barra
 * converts x to a day, walks the events once to gather the state on that day, then words the
 * lactation and reproductive states from what it gathered. Ubicar_Medicion uses the same
 * conversion for the two ends of a measured line and places three labels around it. The functions
 * keep no state between calls; code texts and label widths come from callbacks.
 */
#include "corvanel/herd/animalcard/interaccion_grafico.h"

#include <cmath>
#include <cstdlib>

#include "common/platform/vb_date.h"
#include "common/platform/vb_format.h"
#include "common/util/fechas_texto.h"
#include "corvanel/model/codigos_evento.h"

namespace Interaccion_Grafico {

namespace {

// An unset callback gives an empty text, where calling an empty std::function would throw.
QString Texto(const std::function<QString(int, int)>& f, int tabla, int codigo) {
  return f ? f(tabla, codigo) : QString();
}

}  // namespace

// 8500 twips span 364 days, about 23.35 twips a day: x = 100 gives 4.28, so 4 days after the
// origin.
qint32 Fecha_En_X(double x, qint32 fecha_origen) {
  return fecha_origen + static_cast<qint32>(std::lround(x * 364.0 / 8500.0));
}

double X_De_Fecha(qint32 fecha, qint32 fecha_origen) { return (fecha - fecha_origen) * 8500.0 / 364.0; }

// The events must come in date order, because the scan treats what follows the first later event
// as later too, and the last value written wins.
Estado_Barra Calcular_Barra(const std::vector<Evento_Barra>& eventos, double x, qint32 fecha_origen,
                            const std::vector<std::vector<float>>& tramos_leche, const Textos_Codigos& textos) {
  Estado_Barra r;
  const qint32 fecha = Fecha_En_X(x, fecha_origen);
  r.Textos[1] = vb::Format(vb::Date(fecha), QStringLiteral("dd/mm/yyyy"));
  // A situacion of 0 or more is the day the lactation began. Negative values are cases: -1 nothing
  // known, -2 dry, -3 dried off on this very day, -4 calving on this day, -5 another lactation
  // start on this day.
  qint32 situacion = -1, fecha_secado = 0, fecha_letra = 0;
  qint32 diagnostico = -1, utero = -1, ovario = -1;
  QString letra;
  bool paso = false;
  for (const Evento_Barra& e : eventos) {
    const qint32 f = e.Fecha;
    if (paso && (e.Cod_Evento == Codigo_Evento::Parto || e.Cod_Evento == Codigo_Evento::Aborto)) {
      letra = QStringLiteral("P");
      fecha_letra = f;
      diagnostico = 4;
      r.Fecha_Tacto = kSin_Fecha;
      utero = ovario = -1;
      break;
    }
    // Events past the date no longer change the lactation state or the service date, but a later
    // Tacto is still read, so its result can qualify the service already in force.
    if (f > fecha) paso = true;
    if (paso) {
      // A Tacto after the next service would speak of that service, not of the one in force on the
      // date.
      if (e.Cod_Evento == Codigo_Evento::Servicio) break;
    } else {
      if (e.IniciaNuevaLactancia) {
        situacion = f == fecha ? (e.Cod_Evento == Codigo_Evento::Parto ? -4 : -5) : f;
        r.Fecha_Servicio = -1;
      }
      if (e.Cod_Evento == Codigo_Evento::Secado) {
        fecha_secado = f;
        situacion = f == fecha ? -3 : -2;
      }
      if (e.Cod_Evento == Codigo_Evento::Servicio) r.Fecha_Servicio = f;
      if (e.Cod_Evento == Codigo_Evento::Aborto) {
        letra = QStringLiteral("V");
        fecha_letra = f;
        diagnostico = -1;
        r.Fecha_Tacto = kSin_Fecha;
        r.Fecha_Servicio = -1;
      }
    }
    if (e.Cod_Evento == Codigo_Evento::Tacto) {
      diagnostico = e.Codigo1;
      r.Fecha_Tacto = f;
      // Codes 1 to 3 share the letter V, while 4 and 5 take their abbreviation from table 1. Any
      // other code leaves the earlier letter and its date standing.
      if (e.Codigo1 >= 1 && e.Codigo1 <= 5) {
        letra = e.Codigo1 <= 3 ? QStringLiteral("V") : Texto(textos.Abreviatura, 1, e.Codigo1);
        fecha_letra = f;
      }
      utero = e.Codigo2;
      ovario = e.Codigo3;
    }
  }

  // Lactation state.
  QString& lactancia = r.Textos[2];
  switch (situacion) {
    case -5: lactancia = QStringLiteral("aborto"); break;
    case -4: lactancia = QStringLiteral("parto"); break;
    case -3: lactancia = QStringLiteral("secado"); break;
    case -2:
    case -1:
      lactancia = situacion == -2 ? Funciones::Texto_Dias(fecha - fecha_secado) + QStringLiteral(" de seca")
                                  : QStringLiteral("sin datos");
      // The milk curve can overrule the dry or unknown state. For a segment with points at days 10
      // to 100 and x = 1000 (about day 43), day 10 lies left of x and day 100 right of it, so the
      // text becomes "en lactancia". A segment that ended before x but after the drying-off gives
      // "sin datos".
      for (const std::vector<float>& tramo : tramos_leche) {
        for (float dia : tramo) {
          if (static_cast<float>(dia * 8500.0f / 364.0f) > x) continue;
          const float ultimo = tramo.back();
          if (static_cast<float>(ultimo * 8500.0f / 364.0f) > x)
            lactancia = QStringLiteral("en lactancia");
          else if (ultimo > static_cast<float>(fecha_secado - fecha_origen))
            lactancia = QStringLiteral("sin datos");
          // Leaves this segment only; a later segment with a point at or left of x can still
          // replace the text.
          break;
        }
      }
      break;
    default: lactancia = Funciones::Texto_Dias(fecha - situacion) + QStringLiteral(" de lactancia"); break;
  }

  // Reproductive state.
  QString& reproductivo = r.Textos[3];
  // A service in force takes precedence over palpation findings. The letter counts only if dated
  // after the service: service on day 60, a Tacto with code 1 on day 90 and the pointer on day 100
  // give 40 days from the service, with (V).
  if (r.Fecha_Servicio >= 0) {
    const qint32 n = fecha - r.Fecha_Servicio;
    const bool marca = !letra.isEmpty() && fecha_letra > r.Fecha_Servicio;
    if (n == 0)
      reproductivo = marca ? QStringLiteral("servicio (") + letra + QStringLiteral(")") : QStringLiteral("servicio");
    else if (marca && letra == QLatin1String("P"))
      reproductivo = Funciones::Texto_Dias(n) + QStringLiteral(" de gestación");
    else if (marca)
      reproductivo = Funciones::Texto_Dias(n) + QStringLiteral(" del servicio (") + letra + QStringLiteral(")");
    else
      reproductivo = Funciones::Texto_Dias(n) + QStringLiteral(" del servicio");
  } else if (diagnostico > 0 && diagnostico != 2 && (utero > 0 || ovario > 0)) {
    // A finding dated after the pointer's day is shown only for diagnosis 1; otherwise the text
    // stays empty.
    if (!(r.Fecha_Tacto > fecha && diagnostico != 1)) reproductivo = Texto(textos.Descripcion, 1, diagnostico);
  } else if (r.Fecha_Tacto > fecha) {
    if (diagnostico == 2) reproductivo = Texto(textos.Descripcion, 1, 2);
  } else {
    // One finding alone is written in full; when both are present, the two abbreviations are
    // joined by " y ".
    if (utero > 0)
      reproductivo = ovario >= 1 ? Texto(textos.Abreviatura, 24, utero) : Texto(textos.Descripcion, 24, utero);
    if (ovario >= 1)
      reproductivo = reproductivo.isEmpty() ? Texto(textos.Descripcion, 0, ovario)
                                            : reproductivo + QStringLiteral(" y ") + Texto(textos.Abreviatura, 0, ovario);
  }
  return r;
}

// Places the labels from the line's shape first, then moves all three together to bring them
// inside the picture.
Ubicacion_Medicion Ubicar_Medicion(double x1, double y1, double x2, double y2, qint32 fecha_origen,
                                   const std::function<double(const QString&)>& ancho, double ancho_pic) {
  Ubicacion_Medicion u;
  const double b = std::round(x1), d = std::round(x2), e = std::round(y1), f = std::round(y2);
  const qint32 fecha1 = Fecha_En_X(b, fecha_origen), fecha2 = Fecha_En_X(d, fecha_origen);
  u.Texto[0] = vb::ShortDateText(vb::Date(fecha1));
  u.Texto[1] = vb::ShortDateText(vb::Date(fecha2));
  u.Texto[2] = Funciones::Texto_Dias(std::abs(fecha2 - fecha1));
  std::array<double, 3> w{};
  for (int i = 0; i < 3; ++i) w[static_cast<size_t>(i)] = ancho(u.Texto[static_cast<size_t>(i)]);
  const double medio = (b + d) / 2;
  // With a first label 800 wide, 880 is compared with the gap. For ends at 2000 and 2600 the
  // labels go outside, at 1150 and 2650; with a wider gap each is centred on its end.
  if (w[0] * 1.1 >= std::abs(b - d)) {
    // Both dates outside the line, 50 twips from its ends.
    const bool primera_derecha = b > d;
    u.Left[0] = primera_derecha ? b + 50 : b - w[0] - 50;
    u.Left[1] = primera_derecha ? d - w[1] - 50 : d + 50;
  } else {
    u.Left[0] = b - w[0] / 2;
    u.Left[1] = d - w[1] / 2;
  }
  u.Left[2] = medio - w[2] / 2;
  // y grows downwards, so the end with the larger y is the lower one and takes its date below it;
  // the other takes it above.
  if (std::abs(e - f) >= 500) {
    const bool primera_abajo = e > f;
    u.Top[0] = primera_abajo ? e + 100 : e - 300;
    u.Top[1] = primera_abajo ? f - 300 : f + 100;
    u.Left[2] = medio + 60;
    const double izquierda_y = b < d ? e : (d < b ? f : std::max(e, f));
    // The day count stands right of the middle, on the side the line leaves free: below when the
    // line rises to the right or is vertical, above when it falls.
    const bool sube = b == d || izquierda_y == std::max(e, f);
    u.Top[2] = sube ? (e + f) / 2 + 100 : (e + f) / 2 - 300;
  } else {
    u.Top[0] = u.Top[1] = std::max(e, f) + 100;
    u.Top[2] = std::min(e, f) - 300;
  }
  for (int i = 0; i < 3; ++i)
    if (u.Left[static_cast<size_t>(i)] < 0) {
      // The shift is copied before the loop, which changes the very element it was taken from.
      const double corrimiento = -u.Left[static_cast<size_t>(i)];
      for (double& l : u.Left) l += corrimiento;
    }
  // Runs after the left-edge pass, so the right edge wins when both cannot be met. A label ending
  // at 5100 in a picture 5000 wide moves all three back by 130, to end at 4970.
  for (int i = 0; i < 3; ++i) {
    const double derecha = u.Left[static_cast<size_t>(i)] + w[static_cast<size_t>(i)];
    if (derecha > ancho_pic) {
      const double corrimiento = derecha - (ancho_pic - 30);
      for (double& l : u.Left) l -= corrimiento;
    }
  }
  return u;
}

}  // namespace Interaccion_Grafico
