/*
 * Turns an animal's cached events into state variables shared by the whole process, and those into
 * the captions of a panel. A computation completes the RP, finds the animal in the cache, resets
 * the variables and then reads the events twice: backward to find the last lactation start,
 * forward from there for what happened since. The variables hold one animal at a time, so they
 * must be read before the next computation replaces them. The search for a sale or death reads the
 * cache directly and leaves them untouched.
 */
#include "corvanel/herd/estado_animal.h"

#include <algorithm>

#include "common/platform/vb_datetime.h"
#include "common/platform/vb_values.h"
#include "common/util/fechas_texto.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/model/codigos_evento.h"
#include "corvanel/herd/eventos_en_memoria.h"
#include "corvanel/herd/textos_codigos.h"
#include "corvanel/model/CTablas.h"

namespace {

// From this age in days an animal counts as grown (in milk unless dried off).
constexpr double kEdad_Adulta = 450;
// Days from a service to the probable calving.
constexpr double kDias_Gestacion_Probable = 280;

// The whole days from `desde` to `hasta`, rounded half to even, held to
// 16 bits: an event without its date (the zero date) is some 45,000 days
// old, and its animal is still shown.
qint16 Dias(const vb::Date& desde, const vb::Date& hasta) {
  // The clamp comes before the cast because converting a double outside the 16-bit range is
  // undefined. A difference of 45,000 days thus becomes 32,767.
  return static_cast<qint16>(std::clamp(vb::RoundHalfEven(hasta.serial - desde.serial), -32768.0, 32767.0));
}

// A 16-bit sum; 6 when it leaves 16 bits.
qint16 Sumar(qint16 a, qint16 b) {
  return vb::CInt(static_cast<double>(a) + b);
}

void Reiniciar_Estado() {
  Partos_Animal = 0;
  Vendida_O_Muerta_Animal = false;
  Hay_Ultimo_Parto_Animal = false;
  Fecha_Ultimo_Parto_Animal = vb::Date::Zero();
  En_Lactancia_Animal = -1;
  Dias_Lactancia_Animal = -1;
  Servicios_Animal = 0;
  Fecha_Ultimo_Servicio_Animal = vb::Date::Zero();
  Toro_Ultimo_Servicio_Animal = 0;
  Tacto_Animal = 0;
  Dias_Gestacion_Animal = -1;
  IPP_Animal = -1;
  IPPs_Animal = -1;
  IPPc_Animal = -1;
  IPC_Animal = -1;
}

bool Prenez(qint16 tacto) {
  return tacto == 4 || tacto == 5;
}

// The state of `animal` (nullptr: not cached) as of `hoy`.
void Calcular(const Animal_En_Memoria* animal, const vb::Date& hoy) {
  // The reset precedes the null test, so an animal that is not cached does not keep the values of
  // the one computed before it.
  Reiniciar_Estado();
  if (!animal) return;
  const bool joven = hoy.serial - animal->Fecha_Nacimiento.serial < kEdad_Adulta;
  // Set before the return for no events: a young animal without events reads 0, a grown one keeps
  // -1.
  if (joven) En_Lactancia_Animal = 0;
  // The smaller of the stored count and the vector's size keeps both passes within the vector.
  const qint32 cantidad =
      std::min<qint32>(animal->Cantidad_Eventos, static_cast<qint32>(animal->Eventos.size()));
  if (cantidad <= 0) return;
  const Evento_En_Memoria* eventos = animal->Eventos.data();

  // Backward: calvings, sale or death, and the last two lactation starts.
  qint32 marca = -1;
  bool hayAnterior = false;
  vb::Date inicioAnterior;
  for (qint32 i = cantidad - 1; i >= 0; --i) {
    const Evento_En_Memoria& e = eventos[i];
    if (e.Cod_Evento == Codigo_Evento::Venta || e.Cod_Evento == Codigo_Evento::Muerte)
      Vendida_O_Muerta_Animal = true;
    // The calvings an Alta carries add to those counted from lactation starts: an Alta with
    // N_Partos 2 followed by two starts gives 4.
    if (e.Cod_Evento == Codigo_Evento::Alta) Partos_Animal = Sumar(Partos_Animal, e.N_Partos);
    if (e.IniciaNuevaLactancia) {
      Partos_Animal = Sumar(Partos_Animal, 1);
      // Going backward, the first start met is the latest one and the second is the one before it;
      // older starts only add to the calvings.
      if (marca < 0) {
        marca = i;
        Fecha_Ultimo_Parto_Animal = e.Fecha_Evento;
        Hay_Ultimo_Parto_Animal = true;
      } else if (!hayAnterior) {
        hayAnterior = true;
        inicioAnterior = e.Fecha_Evento;
      }
    }
  }

  // Forward, from the last lactation start on.
  bool hayServicio = false;
  bool hayCeloOServicio = false;
  vb::Date primerServicio;
  vb::Date primerCeloOServicio;
  // The start event itself is left out: with 6 events and the start at index 3, only 4 and 5 are
  // read. Without a start, marca is -1 and the whole history is read.
  for (qint32 i = marca + 1; i < cantidad; ++i) {
    const Evento_En_Memoria& e = eventos[i];
    switch (e.Cod_Evento) {
      case Codigo_Evento::Aborto:
        // Only the diagnosis changes; the services already counted stay, and a later Tacto
        // replaces the -1.
        Tacto_Animal = -1;
        break;
      case Codigo_Evento::Secado:
        Dias_Lactancia_Animal = -2;
        break;
      case Codigo_Evento::Servicio:
        Servicios_Animal = Sumar(Servicios_Animal, 1);
        // Must run before the flag is set, since the flag is what keeps later services from
        // replacing the first.
        if (!hayServicio) primerServicio = e.Fecha_Evento;
        hayServicio = true;
        Fecha_Ultimo_Servicio_Animal = e.Fecha_Evento;
        Toro_Ultimo_Servicio_Animal = e.HBA_Toro;
        break;
      case Codigo_Evento::Tacto:
        // A code outside 1 to 5 leaves the earlier diagnosis standing.
        if (e.Codigo1 >= 1 && e.Codigo1 <= 5) Tacto_Animal = e.Codigo1;
        break;
      default:
        break;
    }
    // Kept apart from the switch because a service counts here as well as in its own case.
    if ((e.Cod_Evento == Codigo_Evento::Servicio || e.Cod_Evento == Codigo_Evento::Celo) &&
        !hayCeloOServicio) {
      hayCeloOServicio = true;
      primerCeloOServicio = e.Fecha_Evento;
    }
  }

  // Youth prevails over the events: below 450 days the result is 0 even after a lactation start.
  En_Lactancia_Animal = Dias_Lactancia_Animal == -2 || joven ? 0 : 1;

  if (Hay_Ultimo_Parto_Animal) {
    // The -2 of a dried-off animal must survive, so days are computed only while the value is
    // still -1.
    if (Dias_Lactancia_Animal == -1) Dias_Lactancia_Animal = Dias(Fecha_Ultimo_Parto_Animal, hoy);
    IPP_Animal = hayAnterior ? Dias(inicioAnterior, Fecha_Ultimo_Parto_Animal) : qint16(-2);
  }

  // A last start with the zero date gives no intervals, as they would be counted from that date.
  const bool conParto = !Fecha_Ultimo_Parto_Animal.IsZero() && Partos_Animal > 0;
  if (hayServicio) {
    if (conParto) IPPs_Animal = Dias(Fecha_Ultimo_Parto_Animal, primerServicio);
    // Conception is taken to be the last service. With a calving on day 0, services on days 60 and
    // 81 and diagnosis 4, day 120 gives IPPs 60, IPC 81 and 39 days of gestation.
    if (Prenez(Tacto_Animal)) {
      Dias_Gestacion_Animal = Dias(Fecha_Ultimo_Servicio_Animal, hoy);
      if (conParto) IPC_Animal = Dias(Fecha_Ultimo_Parto_Animal, Fecha_Ultimo_Servicio_Animal);
    }
  } else {
    IPPs_Animal = -2;
  }
  IPPc_Animal =
      conParto && hayCeloOServicio ? Dias(Fecha_Ultimo_Parto_Animal, primerCeloOServicio) : qint16(-2);
}

QString Con_Numero(const char* rotulo, qint32 numero) {
  return QString::fromUtf8(rotulo) + QString::number(numero);
}
QString Con_Fecha(const char* rotulo, const vb::Date& fecha) {
  return QString::fromUtf8(rotulo) + Funciones::Fecha_Corta(fecha);
}

}  // namespace

namespace CL_Rutinas {

void Calcular_Estado_Animal_En_Memoria(QString& RP) { Calcular_Estado_Animal_En_Memoria(RP, vb::Today()); }

void Calcular_Estado_Animal_En_Memoria(QString& RP, const vb::Date& hoy) {
  // Completes the RP before the lookup, which would otherwise search for an empty one.
  CL_Funciones::Completar_RP(RP);
  Calcular(Animal_Posicionado(RP), hoy);
}

}  // namespace CL_Rutinas

namespace CL_Funciones {

void Completar_RP(QString& RP) {
  if (RP.isEmpty()) RP = CL_Rutinas::Campo_Texto(Rs_Animales.Value(QStringLiteral("RP")));
}

Textos_Estado_Animal Resumen_Estado_Animal() {
  Textos_Estado_Animal t;
  // Left empty so that the computation fills it with the current row's RP, which the lookup below
  // then reuses.
  QString RP;
  CL_Rutinas::Calcular_Estado_Animal_En_Memoria(RP);
  const Animal_En_Memoria* animal = CL_Rutinas::Animal_Posicionado(RP);

  if (Partos_Animal > 0) t.Partos = Con_Numero("Partos: ", Partos_Animal);
  if (Vendida_O_Muerta_Animal) t.Descartado = QStringLiteral("Descartado");
  // Calvings and the discarded mark are already set; the other captions stay empty. The null test
  // also protects the lambda below, which dereferences the animal.
  if (!animal || animal->Cantidad_Eventos <= 0 || Vendida_O_Muerta_Animal) return t;

  // What has no value reads "Sin inf." unless the animal was born on the farm.
  const auto sin_dato = [animal](const char* texto) {
    return animal->Alta_Por_Parto ? QString() : QString::fromUtf8(texto);
  };
  if (En_Lactancia_Animal == 1) t.En_Lactancia = QStringLiteral("En Lactancia");
  if (En_Lactancia_Animal == 0) t.En_Lactancia = QStringLiteral("Seca");
  if (En_Lactancia_Animal == 1) {
    // A grown animal with events but no lactation start is in milk with its days still at -1.
    t.Dias_Lactancia = Dias_Lactancia_Animal == -1 ? QString::fromUtf8("Días Lact.: Desc.")
                                                   : Con_Numero("Días Lact.: ", Dias_Lactancia_Animal);
  } else {
    t.Dias_Lactancia = QStringLiteral("Seca");
  }
  t.Ultimo_Parto = Hay_Ultimo_Parto_Animal ? Con_Fecha("Último parto: ", Fecha_Ultimo_Parto_Animal)
                                           : sin_dato("Último parto: Sin inf.");
  t.Servicios = Con_Numero("Servicios: ", Servicios_Animal);
  t.Ultimo_Servicio = Servicios_Animal > 0 ? Con_Fecha("Último Serv.: ", Fecha_Ultimo_Servicio_Animal)
                                           : sin_dato("Último Serv.: Sin inf.");
  if (Tacto_Animal >= 1 && Tacto_Animal <= 5) t.Tacto = Texto_Codigo(Tablas_Codigos(), 1, Tacto_Animal, 0);
  t.Dias_Gestacion = Dias_Gestacion_Animal >= 0 ? Con_Numero("Días Gest.: ", Dias_Gestacion_Animal)
                                                : QString::fromUtf8("Días Gest.: No calc.");
  // A pregnancy diagnosis without a service since the last lactation start
  // has neither a probable calving nor a bull.
  const bool prenada = Prenez(Tacto_Animal) && Servicios_Animal > 0;
  // A last service on 1 March gives 6 December, 280 days later.
  t.Parto_Probable = prenada
                         ? Con_Fecha("Parto prob.: ",
                                     vb::Date(Fecha_Ultimo_Servicio_Animal.serial + kDias_Gestacion_Probable))
                         : sin_dato("Parto prob.: Sin inf.");
  if (prenada) t.Toro = Con_Numero("Toro: ", Toro_Ultimo_Servicio_Animal);
  // Intervals of 0 or 1 day also read as not calculated here, whereas the other three show them.
  t.IPP = IPP_Animal >= 2 ? Con_Numero("IPP: ", IPP_Animal) : QStringLiteral("IPP: No calc.");
  t.IPPs = IPPs_Animal >= 0 ? Con_Numero("IPPs: ", IPPs_Animal) : QStringLiteral("IPPs: No calc.");
  t.IPPc = IPPc_Animal >= 0 ? Con_Numero("IPPc: ", IPPc_Animal) : QStringLiteral("IPPc: No calc.");
  t.IPC = IPC_Animal >= 0 ? Con_Numero("IPC: ", IPC_Animal) : QStringLiteral("IPC: No calc.");
  return t;
}

bool Tiene_Muerte_O_Venta_En_Memoria(QString& RP, qint32& Tipo) {
  Completar_RP(RP);
  Tipo = 0;
  const Animal_En_Memoria* animal = CL_Rutinas::Animal_Posicionado(RP);
  if (!animal) return false;
  const qint32 cantidad =
      std::min<qint32>(animal->Cantidad_Eventos, static_cast<qint32>(animal->Eventos.size()));
  // Stops at the first match, so a sale stored ahead of a death gives 1.
  for (qint32 i = 0; i < cantidad; ++i) {
    const qint16 codigo = animal->Eventos[static_cast<size_t>(i)].Cod_Evento;
    if (codigo == Codigo_Evento::Venta || codigo == Codigo_Evento::Muerte) {
      Tipo = codigo == Codigo_Evento::Venta ? 1 : 2;
      return true;
    }
  }
  return false;
}

}  // namespace CL_Funciones
