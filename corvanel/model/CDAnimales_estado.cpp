// The state of an animal as of the tree's date, derived from her events.
// What places her in the herd comes first, on its own (CalcularEstadoRodeo):
// a walk that finds calvings (lactation starts), dry-offs, discard and
// culling indication, then her dry-off in her current lactation and the
// previous lactation and dry period. The rest (CalcularEstadoAnimal) is
// worked out on it: a walk that follows reproduction since the last
// lactation start (services, heats, palpations, abortions) and the
// palpation conditions of the veterinarian's list; then repeat breeding and
// the intervals. And the animal's record in the farm's last control up to
// that date; and the farm's herd, counted from each animal's place in it.
//
// This is the tree's own state engine; the event cache of the entry windows
// keeps one of its own with rules of its own.

#include <QDate>
#include <optional>

#include "common/platform/vb_values.h"
#include "corvanel/model/CDAnimales.h"
#include "corvanel/model/CDObjeto.h"
#include "corvanel/model/CDProduccion.h"
#include "corvanel/model/CDTablas.h"
#include "corvanel/model/CDTambos.h"
#include "corvanel/model/CEventos.h"
#include "corvanel/model/codigos_evento.h"
#include "corvanel/model/guarda_arbol.h"

namespace {

// Added to the day number of the last service to get the expected calving: a service on day 45000
// confirmed by palpation code 4 gives 45280.
constexpr int kDiasGestacion = 280;

// Whole day number, rounded half to even, so a time of day after noon counts as the next day:
// 45000.75 becomes 45001. Filters such as `fecha > d` compare the full date instead.
int Dia(const vb::Date& fecha) { return static_cast<int>(vb::RoundHalfEven(fecha.serial)); }
int Dias(const vb::Date& hasta, const vb::Date& desde) { return Dia(hasta) - Dia(desde); }
bool Igual(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }
QString Corta(const vb::Date& fecha) { return arbol::FechaCorta(fecha); }

// One palpation condition of the row being computed.
struct Condicion {
  // The members are references into the state being built, so a copied Condicion still writes to
  // the same slot and must not outlive that state.
  bool& en;
  QString& texto;
  int& dia;
  // Replaces the day outright, even with an earlier one; SubirDia is for conditions with several
  // causes, where the latest day has to stay.
  void Poner(const QString& t, int d) {
    en = true;
    texto = t;
    dia = d;
  }
  void Quitar() {
    en = false;
    texto.clear();
    dia = 0;
  }
  void SubirDia(int d) { dia = std::max(dia, d); }
};

// The abbreviation recorded for a palpation that released the animal to
// service: that of code 1 of the palpation's own code table, or the
// result's own abbreviation when the table or the code is not there.
QString AbreviaturaLibrada(CDEventos& ev, CDObjeto* raiz) {
  // Read first because it is the fallback of each early return below. The lookups then build on
  // one another: the event type gives the table number, the table gives its codes, and code 1
  // gives the abbreviation.
  const QString propia = ev.AbreviaturaTipificacion1();
  if (!raiz) return propia;
  CEventos& tipos = Tipos_Evento();
  tipos.BuscarCodigo(Codigo_Evento::Tacto);
  const std::shared_ptr<CTabla> tabla = tipos.Tabla(1);
  if (!tabla) return propia;
  CDTablas& tablas = raiz->Tabla();
  if (!tablas.Buscar(tabla->Numero, false)) return propia;
  CDTipificaciones& codigos = tablas.Tipificacion();
  if (!codigos.Buscar(1, false)) return propia;
  return codigos.Abreviatura();
}

}  // namespace

// The row is keyed by the root's date number alone: a second call for the same date returns at
// once, and this test by itself does not notice a change in the events.
void CDAnimales::CalcularEstadoRodeo() {
  EstadoRodeoFila& fila = rodeoFila_[cursor_];
  const int nFecha = NFechaRaiz();
  if (fila.nFecha == nFecha) return;
  arbol::EstadoRodeoAnimal e;
  const vb::Date d = FechaRaiz();
  CDEventos& ev = Evento();
  arbol::CursorGuardado<CDEventos> cursor(ev);

  // The calvings, discard and culling indication; the last three lactation
  // starts or dry-offs, the last first.
  std::array<int, 3> iniciosOSecados{};
  int cuantos = 0;
  const int cantidad = ev.Cantidad();
  for (int p = 1; p <= cantidad; ++p) {
    ev.setPosición(p);
    const vb::Date fecha = ev.FechaEvento();
    if (fecha > d) continue;
    const int codigo = ev.CódigoEvento();
    const bool inicia = ev.IniciaNuevaLactancia();
    if (inicia || codigo == Codigo_Evento::Secado) {
      // Pushes the position in at the front and drops the oldest: positions 4, 9, 12 and 15 in
      // turn leave {15, 12, 9}. `cuantos` stops at 3, so that unused slots are not read later.
      iniciosOSecados = {p, iniciosOSecados[0], iniciosOSecados[1]};
      cuantos = std::min(cuantos + 1, 3);
    }
    if (codigo == Codigo_Evento::Muerte || codigo == Codigo_Evento::Venta) {
      e.Descartada = true;
      e.FechaDescarte = fecha;
      (codigo == Codigo_Evento::Venta ? e.Vendida : e.Muerta) = true;
    }
    // The entry event brings in the calvings she already had. With 2 brought in, her next calving
    // makes 3 and FechaPrimerParto stays unset, because that calving is not her first.
    if (codigo == Codigo_Evento::Alta) e.CantidadPartos += ev.N_Parto();
    if (inicia) {
      e.TieneEventoParto = true;
      if (e.CantidadPartos == 0) e.FechaPrimerParto = fecha;
      ++e.CantidadPartos;
      // The former start has to be saved before FechaÚltimoParto is overwritten below; the calving
      // interval is taken from these two dates. An abortion that starts a lactation passes through
      // here too and counts in CantidadPartos.
      if (e.PosicionUltimoInicio != 0) {
        e.InicioAnterior = e.FechaÚltimoParto;
        e.DosInicios = true;
      }
      e.FechaÚltimoParto = fecha;
      e.PosicionUltimoInicio = p;
    }
    if (codigo == Codigo_Evento::Rechazo) {
      e.IndicadaRechazo = true;
      e.FechaIndicaciónRechazo = Dia(fecha);
      e.PosicionUltimoRechazo = p;
    }
  }

  // A dry-off since the last lactation start ends it.
  for (int p = e.PosicionUltimoInicio + 1; p <= cantidad; ++p) {
    ev.setPosición(p);
    if (ev.CódigoEvento() != Codigo_Evento::Secado) continue;
    const vb::Date fecha = ev.FechaEvento();
    if (fecha > d) continue;
    // -2 marks a lactation that has ended. The category step below reads it to tell dry cows from
    // milking ones, and it keeps the days in milk from being worked out.
    e.DíasLactancia = -2;
    e.FechaÚltimoSecado = fecha;
  }

  // The previous lactation and dry period.
  vb::Date fechaSiguiente;
  // Goes from the newest event back, measuring each older one up to the event after it. With
  // calvings on days 1000 and 1360 and a dry-off on 1300, the dry-off gives 60 days dry and the
  // first calving 300 days of lactation. Only the newest event is measured up to the tree's date,
  // and only if it is a dry-off.
  for (int k = 0; k < cuantos; ++k) {
    const int p = iniciosOSecados[static_cast<std::size_t>(k)];
    ev.setPosición(p);
    const vb::Date fecha = ev.FechaEvento();
    const int codigo = ev.CódigoEvento();
    const bool parto = codigo == Codigo_Evento::Parto || codigo == Codigo_Evento::Aborto;
    if (k == 0) {
      if (!parto) e.DíasSeca = Dias(d, fecha);
    } else if (parto) {
      e.DíasLactanciaAnterior = Dias(fechaSiguiente, fecha);
    } else {
      e.DíasSecaAnterior = Dias(fechaSiguiente, fecha);
    }
    // Keeps the newest real calving among these events. An abortion is passed over, so this
    // position can be older than the last lactation start.
    if (e.PosicionPartoCria == 0 && codigo == Codigo_Evento::Parto) e.PosicionPartoCria = p;
    fechaSiguiente = fecha;
  }

  // Category and lactation.
  if (e.CantidadPartos < 1) {
    (Dias(d, FechaNacimiento()) < 450 ? e.EsTernera : e.EsVaquillona) = true;
  } else {
    e.EsVaca = true;
  }
  if (e.EsVaca) e.EstaEnLactancia = e.DíasLactancia != -2;
  // Only a value still at -1 is filled in, so the -2 of a dry cow survives. A cow whose calvings
  // all come from her entry event has no start to count from and keeps -1, yet counts as milking
  // unless a dry-off was found.
  if (e.PosicionUltimoInicio != 0 && e.DíasLactancia == -1) e.DíasLactancia = Dias(d, e.FechaÚltimoParto);

  // The row is looked up again instead of using the reference taken at the top, which would dangle
  // if a call in between made the container grow.
  EstadoRodeoFila& actual = rodeoFila_[cursor_];
  actual.estado = e;
  actual.nFecha = nFecha;
}

void CDAnimales::CalcularEstadoAnimal() {
  Derivados& fila = derivados();
  const int nFecha = NFechaRaiz();
  if (fila.nFechaEstado == nFecha) return;
  // The positions in this state index the same event collection that is walked below, so it has to
  // be worked out for the same date first.
  const arbol::EstadoRodeoAnimal b = EstadoRodeo();
  arbol::EstadoAnimal e;
  const vb::Date d = FechaRaiz();
  const int hoy = Dia(d);
  const AjustesTambo ajustes = parent_ ? parent_->AjustesDeFila(filaTambo_) : AjustesTambo{};
  // Slots as filled below: 0 calving awaiting examination, 1 service without return, 2 days open,
  // 3 findings to check again and repeat breeding, 4 no heat since a palpation, or a code 5
  // result, 5 heat or service after a positive or doubtful diagnosis.
  auto cond = [&e](int i) { return Condicion{e.EnCondiciónTacto[i], e.DescripciónCondiciónTacto[i], e.FechaCondiciónTacto[i]}; };
  // The heifers' own slots: 0 is a service without return, 1 the age for the pre-service
  // examination.
  auto condVaq = [&e](int i) {
    return Condicion{e.EnCondiciónTactoVaquillonas[i], e.DescripciónCondiciónTactoVaquillonas[i],
                     e.FechaCondiciónTactoVaquillonas[i]};
  };

  CDEventos& ev = Evento();
  arbol::CursorGuardado<CDEventos> cursor(ev);
  const int ultimoInicio = b.PosicionUltimoInicio;
  if (b.PosicionUltimoRechazo != 0) {
    ev.setPosición(b.PosicionUltimoRechazo);
    e.CausaRechazo = ev.Tipificacion1();
  }

  // The last lactation start and the puerperal examination.
  if (ultimoInicio != 0) {
    ev.setPosición(ultimoInicio);
    // The walk below begins after this position and would miss an abortion that started the
    // lactation, so it is counted here. -1 stands in place of a calving type.
    if (ev.CódigoEvento() == Codigo_Evento::Aborto) {
      e.CódigoTipoÚltimoParto = -1;
      e.CantidadAbortos = 1;
    } else {
      e.CódigoTipoÚltimoParto = ev.CódigoTipificacion2();
    }
    if (ajustes.ExamenPuerp && Dias(d, b.FechaÚltimoParto) >= ajustes.DíasExamenPuerpVacas) {
      QString texto = QStringLiteral("Parto ") + Corta(b.FechaÚltimoParto);
      if (ev.CódigoTipificacion2() > 1) texto += u' ' + ev.Tipificacion2();
      cond(0).Poner(texto, Dia(b.FechaÚltimoParto));
    }
  }

  // Second walk: reproduction since the last lactation start.
  bool servida = false, conCelo = false;
  vb::Date primerServicio, primerCelo, ultimoPositivo;
  int ultimoServicio = 0, ultimoDiagnostico = 0;
  QString textoDiagnostico;
  int cantidad = ev.Cantidad();
  // Without a lactation start the position is 0, so a heifer's events are walked from the first.
  for (int p = ultimoInicio + 1; p <= cantidad; ++p) {
    ev.setPosición(p);
    const vb::Date fecha = ev.FechaEvento();
    const int codigo = ev.CódigoEvento();
    // Events after the tree's date touch only the "posterior" fields, and the last one decides: a
    // palpation with code 4 followed by a heat ends as "V". A palpation counts only if a service
    // was already found; code 0 leaves the result as it was.
    if (fecha > d) {
      if (codigo == Codigo_Evento::Celo || codigo == Codigo_Evento::Servicio) {
        e.ResultadoDiagnósticoPosterior = QStringLiteral("V");
      } else if (codigo == Codigo_Evento::Tacto && e.CantidadServicios > 0) {
        const int r = ev.CódigoTipificacion1();
        if (r >= 1 && r <= 5) {
          e.FechaDiagnósticoPosterior = fecha;
          e.ResultadoDiagnósticoPosterior = r == 3 ? AbreviaturaLibrada(ev, raiz_) : ev.AbreviaturaTipificacion1();
        } else if (r != 0) {
          e.ResultadoDiagnósticoPosterior.clear();
        }
      }
      continue;
    }
    if (codigo == Codigo_Evento::Aborto) {
      ++e.CantidadAbortos;
      e.EstadoReproductivo = QStringLiteral("V");
      e.FechaProbablePróximoParto = vb::Date::Zero();
    }
    if (codigo == Codigo_Evento::Servicio) {
      ++e.CantidadServicios;
      if (!servida) {
        servida = true;
        primerServicio = fecha;
      }
      ultimoServicio = p;
      e.FechaUltimoServicio = fecha;
      e.DiasUltimoServicio = Dias(d, fecha);
      // A new service settles the pending examination and makes the earlier diagnosis void.
      // EstadoReproductivo is left alone on purpose for the block below, which needs it to see
      // that she was held to be pregnant.
      cond(0).Quitar();
      e.ResultadoÚltimoDiagnósticoDePreñez.clear();
    }
    // A service counts as a heat as well: one heat and two services give 3 heats and 2 services.
    if (codigo == Codigo_Evento::Celo || codigo == Codigo_Evento::Servicio) {
      ++e.CantidadCelos;
      if (!conCelo) {
        conCelo = true;
        primerCelo = fecha;
      }
      e.FechaÚltimoCelo = fecha;
      cond(3).Quitar();
      cond(4).Quitar();
      // A state that is neither empty nor "V" comes from a palpation with code 4 or 5, which also
      // set `ultimoPositivo` and `textoDiagnostico`, so both belong to the diagnosis being
      // contradicted.
      if (!e.EstadoReproductivo.isEmpty() && !Igual(e.EstadoReproductivo, "V")) {
        cond(5).Poner(textoDiagnostico + u' ' + Corta(ultimoPositivo) +
                          (codigo == Codigo_Evento::Celo ? QStringLiteral(" y con Celo ") : QStringLiteral(" y con Servicio ")) +
                          Corta(fecha),
                      Dia(ultimoPositivo));
      }
      e.ResultadoÚltimoDiagnósticoDePreñez.clear();
    }
    if (codigo == Codigo_Evento::Tacto) {
      const int r = ev.CódigoTipificacion1();
      e.CódigoÚltimoTactoÚtero = r;
      if (r >= 1 && r <= 5) {
        ultimoDiagnostico = p;
        if (r == 4 || r == 5) {
          // The state is the abbreviation from the code table, and later steps compare it with "P"
          // and "D"; changing those abbreviations in the table changes what they decide.
          e.EstadoReproductivo = ev.AbreviaturaTipificacion1();
          ultimoPositivo = fecha;
        } else {
          e.EstadoReproductivo = QStringLiteral("V");
        }
        textoDiagnostico = ev.Tipificacion1();
        // An expected calving needs a service in this lactation as well as code 4. Code 5 leaves
        // the date as it stands.
        if (servida && r == 4) {
          e.FechaProbablePróximoParto = vb::Date(Dia(e.FechaUltimoServicio) + kDiasGestacion);
        } else if (Igual(e.EstadoReproductivo, "V")) {
          e.FechaProbablePróximoParto = vb::Date::Zero();
        }
      }
      // Clearing must come before the findings are read further down, or the palpation would wipe
      // out its own. Codes 2, 5 and 8 leave earlier conditions pending.
      const bool limpia = r == 1 || r == 3 || r == 4 || r == 6 || r == 7;
      if (limpia) {
        cond(0).Quitar();
        cond(3).Quitar();
      }
      if (r == 1 || r == 3 || r == 6 || r == 7) {
        // With a setting of 30, a palpation 30 days old raises the condition and one 29 days old
        // removes it. A later heat or service takes it away again.
        if (Dias(d, fecha) >= ajustes.DiasNoCeloVN) {
          const QString hallazgo = r == 1 ? ev.Tipificacion1() : ev.AbreviaturaTipificacion1();
          cond(4).Poner(hallazgo + QStringLiteral(" sin celo desde ") + Corta(fecha), Dia(fecha));
        } else {
          cond(4).Quitar();
        }
      } else if (r == 5) {
        cond(4).Poner(ev.Tipificacion1() + QStringLiteral(" desde ") + Corta(fecha), Dia(fecha));
      }
      if (r == 3) e.LibradaAServicio = true;
      if (e.CantidadServicios > 0) {
        if (r >= 1 && r <= 5) {
          e.FechaÚltimoDiagnósticoDePreñez = fecha;
          e.ResultadoÚltimoDiagnósticoDePreñez = r == 3 ? AbreviaturaLibrada(ev, raiz_) : ev.AbreviaturaTipificacion1();
        } else if (r != 0) {
          e.ResultadoÚltimoDiagnósticoDePreñez.clear();
        }
      }
      // Findings to check again: the last one found on the palpation wins.
      Condicion hallazgos = cond(3);
      if (ev.CódigoTipificacion2() > 1) {
        hallazgos.texto = Corta(fecha) + u' ' + ev.Tipificacion2();
        hallazgos.en = true;
        hallazgos.SubirDia(Dia(fecha));
      }
      if (ev.CódigoTipificacion3() > 1) {
        hallazgos.texto = Corta(fecha) + u' ' + ev.Tipificacion3();
        hallazgos.en = true;
        hallazgos.SubirDia(Dia(fecha));
      }
      if (ev.CódigoTipificacion4() > 0) {
        hallazgos.texto = ev.Tipificacion4() + u' ' + Corta(fecha);
        hallazgos.en = true;
        hallazgos.SubirDia(Dia(fecha));
      }
      // `en` refers to the live slot, so code 8 adds its own text only if nothing is pending,
      // including findings carried over from an earlier palpation.
      if (!hallazgos.en && r == 8) {
        hallazgos.texto = Corta(fecha) + u' ' + ev.Tipificacion1();
        hallazgos.en = true;
        hallazgos.SubirDia(Dia(fecha));
      }
    }
  }

  // After the second walk.
  if (e.LibradaAServicio && Igual(e.ResultadoÚltimoDiagnósticoDePreñez, "P")) e.LibradaAServicio = false;
  // Slot 3 must be read here, while it holds only palpation findings. The repeat breeding step
  // sets the same slot later and would otherwise rule repeat breeders out of service.
  e.EnCondiciónDeServicio = !Igual(e.ResultadoÚltimoDiagnósticoDePreñez, "P") && !e.EnCondiciónTacto[3] &&
                            (e.CantidadServicios > 0 || Igual(e.EstadoReproductivo, "V") || e.LibradaAServicio ||
                             Dia(b.FechaÚltimoParto) + ajustes.DíasLibradoServicio <= hoy);
  if (servida) {
    ev.setPosición(ultimoServicio);
    e.HBAToroUltimoServicio = ev.HBAToro();
    e.ApodoToroUltimoServicio = ev.ApodoToro();
    e.NombreToroUltimoServicio = ev.NombreToro();
    // With a setting of 45, a service on day 45000 is listed from day 45045. Animals without
    // calvings go to the heifers' slot, the others to slot 1.
    if (Dia(e.FechaUltimoServicio) + ajustes.DíasNoRetornoServicio <= hoy) {
      const QString texto = QStringLiteral("Servicio ") + Corta(e.FechaUltimoServicio) + QStringLiteral(" (") +
                            QString::number(e.DiasUltimoServicio) + QStringLiteral(" días)");
      Condicion chequeo = b.CantidadPartos < 1 ? condVaq(0) : cond(1);
      chequeo.Poner(texto, Dia(e.FechaUltimoServicio));
      if (b.CantidadPartos >= 1 && ultimoServicio < ultimoDiagnostico && e.CódigoÚltimoTactoÚtero == 5) {
        chequeo.texto += QStringLiteral(" dudosa");
      }
      cantidad = ev.Cantidad();
      for (int p = ultimoServicio + 1; p <= cantidad; ++p) {
        ev.setPosición(p);
        if (ev.CódigoEvento() != Codigo_Evento::Tacto) continue;
        const int r = ev.CódigoTipificacion1();
        // Codes 1, 2 and 4 answer the question of whether the service took, so the check is
        // withdrawn; the other codes leave it open.
        if (r == 1 || r == 2 || r == 4) chequeo.Quitar();
      }
    }
  } else if (ultimoInicio != 0 && Dia(b.FechaÚltimoParto) + ajustes.DíasAbiertos <= hoy) {
    cond(2).Poner(QStringLiteral("Días abiertos: ") + QString::number(Dias(d, b.FechaÚltimoParto)) +
                      QStringLiteral(" días"),
                  Dia(b.FechaÚltimoParto) + 1);
  }

  // The calf of the latest calving.
  if (b.PosicionPartoCria != 0) {
    ev.setPosición(b.PosicionPartoCria);
    e.SexoCríaÚltimoParto = ev.AbreviaturaTipificacion1();
  }

  // The heifers' pre-service examination.
  if (b.EsVaquillona && !servida && ajustes.ExamenPreservVaquillonas) {
    // Counts calendar months and ignores the day: born on 31 January, she is 1 month old on 1
    // February.
    const QDate nacimiento = FechaNacimiento().toQDate(), fechaD = d.toQDate();
    const int meses = (fechaD.year() * 12 + fechaD.month()) - (nacimiento.year() * 12 + nacimiento.month());
    if (meses >= ajustes.ExamenPreservVaquillonasEdad) {
      condVaq(1).Poner(QStringLiteral("Edad: ") + QString::number(meses) + QStringLiteral(" meses"),
                       Dia(FechaNacimiento()));
    }
  }

  // Repeat breeding.
  e.EsRepetidora = !Igual(e.EstadoReproductivo, "P") && e.CantidadServicios >= ajustes.VacaRepetidora;
  if (e.EsRepetidora && Dia(e.FechaUltimoServicio) + ajustes.DíasNoRetornoServicio <= hoy) {
    Condicion repetidora = cond(3);
    repetidora.en = true;
    // Adds to a finding already in the slot rather than replacing it, since both reasons have to
    // be seen. The service date is left out when slot 1 already shows it.
    if (!repetidora.texto.isEmpty()) repetidora.texto += QStringLiteral(" y ");
    repetidora.texto += QStringLiteral("Repetidora de ") + QString::number(e.CantidadServicios) + QStringLiteral(" servicios");
    if (!e.EnCondiciónTacto[1]) {
      repetidora.texto += QStringLiteral(" (") + Corta(e.FechaUltimoServicio) + QStringLiteral(" - ") +
                          QString::number(e.DiasUltimoServicio) + QStringLiteral(" días)");
    }
    repetidora.SubirDia(Dia(e.FechaUltimoServicio));
  }

  // Calving interval.
  if (ultimoInicio != 0) {
    // Here and below, -2 stands for an interval that cannot be worked out.
    e.IPP = b.DosInicios ? static_cast<float>(Dias(b.FechaÚltimoParto, b.InicioAnterior)) : -2.0f;
  } else {
    e.IPP = -2;
  }

  // Service intervals and gestation. A doubtful pregnancy without an
  // expected calving keeps IPPF at 0.
  const vb::Date c = b.FechaÚltimoParto;
  if (servida) {
    // Calving on day 45000, services on 45060 and 45081 and a code 4 palpation give IPPs 60, IPC
    // 81 and, with the calving expected on 45361, IPPF 361.
    if (ultimoInicio != 0) e.IPPs = static_cast<float>(Dias(primerServicio, c));
    if (Igual(e.EstadoReproductivo, "D") || Igual(e.EstadoReproductivo, "P")) {
      e.DíasGestación = Dias(d, e.FechaUltimoServicio);
      if (ultimoInicio != 0) {
        e.IPC = static_cast<float>(Dias(e.FechaUltimoServicio, c));
        if (!(Igual(e.EstadoReproductivo, "D") && e.FechaProbablePróximoParto.IsZero())) e.IPPF = static_cast<float>(Dias(e.FechaProbablePróximoParto, c));
      }
    }
  } else {
    e.IPPs = -2;
  }
  if (b.CantidadPartos < 1 || !conCelo) {
    e.IPPc = -2;
  } else if (ultimoInicio != 0) {
    e.IPPc = static_cast<float>(Dias(primerCelo, c));
  }

  fila.estado = std::move(e);
  fila.nFechaEstado = nFecha;
}

const arbol::RodeoALaFecha& CDAnimales::Rodeo() {
  const int nFecha = NFechaRaiz();
  // Part of the cache key along with the date, so switching the setting forces a new count.
  const bool ignorarAltas = parent_ && parent_->IgnorarFechasDeAltaDeAnimalesDeFila(filaTambo_);
  // Before the root has a date (number 0) nothing is worked out, as for
  // every derived value.
  if (nFecha == 0 || (nFechaRodeo_ == nFecha && ignorarAltasRodeo_ == ignorarAltas)) return rodeo_;
  arbol::RodeoALaFecha r;
  std::array<double, 4> sumaDias{};
  {
    arbol::CursorGuardado<CDAnimales> cursor(*this);
    std::optional<arbol::DescartadosProvisorio> descartados;
    // Declared after the cursor guard and therefore destroyed before it; both last only for the
    // walk.
    if (parent_) descartados.emplace(*parent_, filaTambo_, false);
    for (MoveFirst(); !Eof(); MoveNext()) {
      // Uses only the herd state, which spares the full reproduction walk for each animal counted.
      const arbol::EstadoRodeoAnimal& e = EstadoRodeo();
      ++r.CantidadAnimalesRodeo;
      if (e.EsTernera) ++r.CantidadTerneras;
      if (e.EsVaquillona) ++r.CantidadVaquillonas;
      if (e.EsVaca) {
        ++r.CantidadVacas;
        ++(e.EstaEnLactancia ? r.CantidadVacasEnLactancia : r.CantidadVacasSecas);
      }
      const std::array<int, 4> dias = {e.DíasLactancia, e.DíasLactanciaAnterior, e.DíasSeca, e.DíasSecaAnterior};
      for (std::size_t i = 0; i < dias.size(); ++i) {
        // Leaves out the negative markers and also 0, so a cow that calved on the tree's date does
        // not lower the average.
        if (dias[i] > 0) {
          sumaDias[i] += dias[i];
          ++r.CantidadPromedioDías[i];
        }
      }
    }
  }
  for (std::size_t i = 0; i < sumaDias.size(); ++i) {
    if (r.CantidadPromedioDías[i] > 0) {
      // Rounds to two decimals first and then half to even, which can differ from rounding once:
      // 151.497 becomes 151.5 and then 152.
      const double media = vb::Int(sumaDias[i] / r.CantidadPromedioDías[i] * 100 + 0.5) / 100;
      r.PromedioDías[i] = static_cast<int>(vb::RoundHalfEven(media));
    }
  }
  rodeo_ = r;
  nFechaRodeo_ = nFecha;
  ignorarAltasRodeo_ = ignorarAltas;
  return rodeo_;
}

void CDAnimales::CalcularUltimoControl() {
  Derivados& fila = derivados();
  const int nFecha = NFechaRaiz();
  if (fila.nFechaUltimoControl == nFecha) return;
  arbol::UltimoControlAnimal u;
  if (parent_) {
    CDControles& controles = *parent_->ColeccionesDeFila(filaTambo_).Control;
    if (controles.Cantidad() > 0) {
      // BuscarControlActual takes no argument and relies on the current control, so the farm's
      // controls must be on the last one first.
      controles.MoveLast();
      CDProduccion& v = ProducciónControles();
      if (v.Cantidad() > 0 && v.BuscarControlActual()) {
        // A value above -1 is kept; the milk and the kilograms of a milking
        // also go to the total of the day.
        auto tomar = [](std::array<float, 4>& destino, int n, double valor, bool sumar) {
          // Milk of 12, -1 and 9 fills the first and third places and adds 21 to the fourth.
          // Percentages are not summed; their fourth place comes from the general value.
          if (valor <= -1) return;
          destino[static_cast<std::size_t>(n - 1)] = static_cast<float>(valor);
          if (sumar) destino[3] += static_cast<float>(valor);
        };
        for (int n = 1; n <= 3; ++n) tomar(u.Leche, n, v.Leche(n), true);
        for (int n = 1; n <= 3; ++n) tomar(u.PorcentajeGrasa, n, v.PorcentajeGrasa(n), false);
        tomar(u.PorcentajeGrasa, 4, v.PorcentajeGrasaGral(), false);
        for (int n = 1; n <= 3; ++n) tomar(u.KilosGrasa, n, v.KilogramosGrasa(n), true);
        for (int n = 1; n <= 3; ++n) tomar(u.PorcentajeProteínas, n, v.PorcentajeProteínas(n), false);
        tomar(u.PorcentajeProteínas, 4, v.PorcentajeProteínasGral(), false);
        for (int n = 1; n <= 3; ++n) tomar(u.KilosProteínas, n, v.KilogramosProteínas(n), true);
        for (int n = 1; n <= 3; ++n) tomar(u.PorcentajeLactosa, n, v.PorcentajeLactosa(n), false);
        tomar(u.PorcentajeLactosa, 4, v.PorcentajeLactosaGral(), false);
        for (int n = 1; n <= 3; ++n) tomar(u.KilosLactosa, n, v.KilogramosLactosa(n), true);
        double suma = 0;
        int registradas = 0;
        for (int n = 1; n <= 3; ++n) {
          const double celulas = vb::RoundHalfEven(v.Celula(n));
          // Averages only the milkings with a count: 200, -1 and 301 give 250.5, stored as 250.
          if (celulas >= 0) {
            suma += celulas;
            ++registradas;
          }
        }
        if (registradas > 0) u.RecuentoCelular = static_cast<int>(vb::RoundHalfEven(suma / registradas));
      }
    }
  }
  // Stored even when no record was found, so that the search is not repeated for the same date.
  Derivados& actual = derivados();
  actual.ultimoControl = u;
  actual.nFechaUltimoControl = nFecha;
}
