/*
 * Checks, saves and deletes one event of an animal, and carries its consequences over to the rows
 * of its calves, their sires, the lactation mark of later abortions, the semen stock, the calvings
 * count and the entry date. The work has two phases on the same object: Verificar or
 * Verificar_Eliminar asks the questions and keeps the answers in members, then Escribir or
 * Eliminar applies them in one transaction. The writes therefore need a check that has passed just
 * before them. Both phases share the result sets Rs_Animales, Rs_Eventos and Rs_Eventos_Animal and
 * depend on their current rows, so routines that move Rs_Animales during the writes put it back on
 * the working animal. Ejecutar runs the transaction with retries, and Despues refreshes the shared
 * sets once it is committed.
 */
#include "corvanel/herd/guardar_evento.h"

#include <cmath>

#include "common/dao/network_wait.h"
#include "common/dao/transaction.h"
#include "common/platform/safe_number.h"
#include "common/platform/dialogs.h"
#include "common/platform/vb_datetime.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_values.h"
#include "common/platform/vb_variant.h"
#include "common/util/cl_funciones.h"
#include "common/util/globales.h"
#include "common/util/key_filters.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/fila_mostrada.h"
#include "corvanel/base/informar_error.h"
#include "corvanel/base/mlenguaje.h"
#include "corvanel/base/opciones_tambo.h"
#include "corvanel/datafolder/contadores_backup.h"
#include "corvanel/herd/conjuntos_rodeo.h"
#include "corvanel/herd/fecha_ingreso.h"
#include "corvanel/herd/listado_animales.h"
#include "corvanel/herd/reglas_lactancia.h"
#include "corvanel/model/CDObjeto.h"
#include "corvanel/model/codigos_evento.h"
#include "corvanel/model/objeto_datos.h"
#include "corvanel/semen/stock_semen.h"

namespace guardar_evento {

namespace {

// What the wait window says while a save or a delete waits on the server.
const QString kGuardando = QStringLiteral("Guardando en el servidor de datos...");

QString L(const char* texto) {
  return QString::fromUtf8(texto);
}

// Whole day of a date, the unit of the day comparisons and searches here. Serial 45000.4 gives
// 45000, and the tie 45001.5 goes to the even day 45002. Comparing raw serials would let the time
// of day decide.
double Dia(const vb::Date& fecha) {
  return vb::RoundHalfEven(fecha.serial);
}
// The day as a bound value for the date criteria, so that a search and the arithmetic of Dias
// round a date in the same way.
QVariant Como_Fecha(const vb::Date& fecha) {
  return QVariant::fromValue(vb::Date(Dia(fecha)));
}

qint32 Campo(const dao::Recordset& rs, const char* nombre) {
  return CL_Rutinas::Campo_Long(rs.Value(QString::fromLatin1(nombre)));
}
vb::Date Fecha_De(const dao::Recordset& rs) {
  return CL_Rutinas::Campo_Fecha(rs.Value(QStringLiteral("Fecha_Evento")));
}

qint32 Minimo_Gestacion() {
  return Campo(Rs_Tambos, "Minimo_Gestacion");
}
qint32 Maximo_Gestacion() {
  return Campo(Rs_Tambos, "Maximo_Gestacion");
}
// Whether a gap in days between a service and a calving fits a gestation. Both farm limits are
// included: with limits 260 and 300, gaps of 260 and 300 pass and 259 does not. Callers give the
// service date first, because a negative gap fits no positive limits.
bool En_Gestacion(double dias) {
  return dias >= Minimo_Gestacion() && dias <= Maximo_Gestacion();
}

// The errors these routines raise themselves: their text is shown and the
// operation abandoned, never retried.
bool Error_Propio(int numero) {
  return numero == 385 || numero == 386 || numero == 387 || numero == 3157;
}

// The bull number of the box as the event stores it; 0 when it is no number
// (a number too large is refused before the save).
qint32 Numero_Toro_De(const QString& texto) { return vb::ReadLong(texto).value; }

void Advertir(const QString& texto) {
  vb::MsgBox(texto, vb::vbExclamation);
}

// A calf row of the current farm by RP.
struct Fila_Cria {
  qint32 HBA_Padre = 0;
  // The N_Evento of the calving that registered this animal. The sire checks compare it with the
  // calving at hand, so an animal that merely bears the RP written in the calving is left alone.
  qint32 N_Evento_Alta = 0;
};
std::optional<Fila_Cria> Buscar_Cria(const QString& rp) {
  // The placeholders are filled in order: entity, producer and farm from EPT, then the RP. Its own
  // snapshot leaves the current row of Rs_Animales where it was.
  dao::Recordset rs = Base_Datos.OpenRecordset(
      QStringLiteral("SELECT HBA_Padre, N_Evento_Alta FROM Animales WHERE N_Entidad = ? AND N_Productor = ? AND "
                     "N_Tambo = ? AND RP = ?"),
      dao::RecordsetType::Snapshot, conjuntos::EPT() << rp);
  std::optional<Fila_Cria> fila;
  if (!rs.Eof()) fila = Fila_Cria{CL_Rutinas::Campo_Long(rs.Value(0)), CL_Rutinas::Campo_Long(rs.Value(1))};
  rs.Close();
  return fila;
}

// The RP of the animal of the current farm whose RP is `rp`; empty when
// there is none.
QString RP_Del_Tambo(const QString& rp) {
  dao::Recordset rs = Base_Datos.OpenRecordset(
      QStringLiteral("SELECT RP FROM Animales WHERE N_Entidad = ? AND N_Productor = ? AND N_Tambo = ? AND RP = ?"),
      dao::RecordsetType::Snapshot, conjuntos::EPT() << rp);
  // Returns the RP as the table holds it, which the caller passes on to look for a death or a
  // sale.
  QString encontrado = rs.Eof() ? QString() : CL_Rutinas::Campo_Texto(rs.Value(0));
  rs.Close();
  return encontrado;
}

void Terminar_Si_Corresponde(qint16 respuesta) {
  if (respuesta >= Funciones::kRespuesta_Terminar) Funciones::Terminar_Programa(1);
}

// An error met by the checks: the routines' own show their text, the
// database's go to the central reporter.
void Informar(const vb::RuntimeError& error) {
  if (Error_Propio(error.Number())) Advertir(error.Description());
  else Terminar_Si_Corresponde(Funciones::Informar_Error(error));
}

const QString kCancelado = QStringLiteral("Se canceló la operación, no se realizó nada");

}  // namespace

bool Es_RP_Cria(const QString& texto) {
  return !texto.isEmpty() && texto != QLatin1String("0") && texto != QLatin1String("?") &&
         texto != QLatin1String("??");
}

// Compared without regard to case because the save stores the calf's RP in capitals: a stored
// "A12" and a typed "a12" are the same calf. A null field means no calf was stored and matches
// nothing.
bool Es_Cria_Guardada(const QVariant& guardado, const QString& texto) {
  return !vb::IsNull(guardado) && CL_Rutinas::Campo_Texto(guardado).compare(texto, Qt::CaseInsensitive) == 0;
}

// Signed whole days from the first date to the second: 45000 to 45280 gives 280, and the reverse
// gives -280.
double Dias(const vb::Date& desde, const vb::Date& hasta) {
  return Dia(hasta) - Dia(desde);
}

// Copies the current row of Rs_Eventos, which must already be on the event to modify or delete.
// The calf fields stay variants because the writes distinguish null, no calf stored, from a text.
Evento_Guardado Leer_Evento_Guardado() {
  Evento_Guardado g;
  g.N_Evento = Campo(Rs_Eventos, "N_Evento");
  g.Cod_Evento = Codigo_Evento::Leido(Rs_Eventos.Value(QStringLiteral("Cod_Evento")));
  g.Fecha = Fecha_De(Rs_Eventos);
  g.Codigo1 = Campo(Rs_Eventos, "Codigo1");
  g.Codigo3 = Campo(Rs_Eventos, "Codigo3");
  g.RP_Cria = Rs_Eventos.Value(QStringLiteral("RP_Cria"));
  g.RP_Cria_2 = Rs_Eventos.Value(QStringLiteral("RP_Cria_2"));
  g.HBA_Toro = Campo(Rs_Eventos, "HBA_Toro");
  return g;
}

namespace {
// The fields of Eventos the window shows when it modifies an event.
const QStringList kCampos_Mostrados = {
    L("RP"),      L("Fecha_Evento"), L("Cod_Evento"),    L("Codigo1"),           L("Codigo2"),
    L("Codigo3"), L("Codigo4"),      L("Codigo5"),       L("Codigo_Comentario"), L("N_Responsable"),
    L("N_Inseminador"), L("HBA_Toro"), L("RP_Cria"),     L("RP_Cria_2")};
}  // namespace

fila_mostrada::Fila Leer_Mostrado(const dao::Recordset& rs) { return fila_mostrada::Fila(rs, kCampos_Mostrados); }

Operacion_Evento::Operacion_Evento(Pantalla_Evento pantalla) : e_(std::move(pantalla)) {}

// ============================================================ the save: checks

std::optional<Parada> Operacion_Evento::Verificar(const std::function<bool()>& Aviso_Rechazo) {
  try {
    // The stored event is read before the steps, since they compare the new values with it to find
    // out what the change undoes.
    if (e_.Modificando) g_ = Leer_Evento_Guardado();
    return Verificar_Pasos(Aviso_Rechazo);
  } catch (const vb::RuntimeError& error) {
    Informar(error);
    // An error stops the save like a failed check, but with no box to focus. Returning nothing
    // here would tell the window that the save may go on.
    return Parada{};
  }
}

// The checks in the order they depend on each other: the boxes first, then the codes, from which
// the number of calves follows, then the calves, the sires and the lactation mark, which the
// abortion check needs as input. A returned Parada stops the save; nothing returned means that the
// answers are complete and Escribir may run.
std::optional<Parada> Operacion_Evento::Verificar_Pasos(const std::function<bool()>& Aviso_Rechazo) {
  using namespace Codigo_Evento;
  if (e_.RP.isEmpty()) {
    Funciones::Senal_Error();
    Advertir(QStringLiteral("Debe ingresar el RP"));
    return Parada{QStringLiteral("RP")};
  }
  if (!e_.Fecha) {
    Funciones::Senal_Error();
    Advertir(QStringLiteral("Debe ingresar la fecha del evento"));
    return Parada{QStringLiteral("txtFecha_Evento")};
  }
  const vb::Date fecha = *e_.Fecha;
  // The event goes to the animal of the box, never to the row a failed
  // search left current.
  if (!Rs_Animales.IsNothing() && Hay_Animales) Rs_Animales.FindFirst(QStringLiteral("[RP] = ?"), {e_.RP});
  // The short circuit matters: NoMatch is asked just when the set is open and has animals, which
  // is when the search above has run.
  if (Rs_Animales.IsNothing() || !Hay_Animales || Rs_Animales.NoMatch()) {
    Funciones::Senal_Error();
    Advertir(QStringLiteral("Ese animal no existe en este ") + MLenguaje::Tambo_Minuscula());
    return Parada{QStringLiteral("RP")};
  }
  if (e_.Cod_Evento == Rechazo && e_.Mostrar_Mensaje_Rechazo) {
    // A missing callback counts as a refusal. Once accepted, the flag is cleared, so another
    // attempt with this object does not repeat the warning.
    if (!Aviso_Rechazo || !Aviso_Rechazo()) {
      vb::MsgBox(L("Se canceló el ingreso del evento"), vb::vbInformation);
      return Parada{QStringLiteral("lstEvento")};
    }
    e_.Mostrar_Mensaje_Rechazo = false;
  }
  const QVariant nacimiento = Rs_Animales.Value(QStringLiteral("Fecha_Nacimiento"));
  // An event on the day of birth is accepted, and an animal without a birth date skips the check.
  if (!vb::IsNull(nacimiento) && Dia(CL_Rutinas::Campo_Fecha(nacimiento)) > Dia(fecha)) {
    Funciones::Senal_Error();
    Advertir(QStringLiteral("La fecha del evento no puede ser anterior a la fecha de nacimiento"));
    return Parada{QStringLiteral("txtFecha_Evento")};
  }

  // A bull number must fit the stored number; a larger one is refused.
  if (e_.Cod_Evento == Servicio && vb::ReadLong(e_.HBA_Toro).status == vb::NumberStatus::OutOfRange) {
    Funciones::Senal_Error();
    Advertir(Usar_HBA ? QStringLiteral("El HBA ingresado no es válido")
                      : QStringLiteral("El ID del toro ingresado no es válido"));
    return Parada{QStringLiteral("HBA_Toro")};
  }

  // Required typifications.
  auto Falta = [&](const char* texto, int lista) -> std::optional<Parada> {
    Funciones::Senal_Error();
    Advertir(L(texto));
    return Parada{QStringLiteral("cmbTabla(%1)").arg(lista)};
  };
  // Two conditions: some list has a choice, and some choice has a code other than 0. Choices of 0
  // and 0 pass the first test and fail the second; 0 and 3 pass both.
  if (e_.Cod_Evento == Tacto) {
    bool alguna = false, informativa = false;
    for (const Lista_Tabla& t : e_.Tablas) {
      if (!t.Codigo) continue;
      alguna = true;
      if (*t.Codigo != 0) informativa = true;
    }
    if (!alguna) return Falta("Debe seleccionar el resultado del tacto", 0);
    if (!informativa) return Falta("Debe especificar alguna información del resultado del tacto", 0);
  } else if (e_.Cod_Evento == Analisis) {
    if (!e_.Tablas[0].Codigo) return Falta("Debe especificar un análisis", 0);
    if (!e_.Tablas[1].Codigo) return Falta("Debe especificar el resultado del análisis", 1);
  } else if (e_.Cod_Evento == Indicacion_Especial) {
    if (!e_.Tablas[0].Codigo) return Falta("Debe especificar alguna indicación", 0);
  }

  // Codes 1 to 5: a visible list left without a choice takes its code 0.
  for (size_t i = 0; i < 5; ++i) {
    Lista_Tabla& t = e_.Tablas[i];
    if (t.Visible && !t.Codigo && t.Tiene_Cero) t.Codigo = 0;
    // Codigos is what the row receives, and Verificar_Crias reads it too. A list with a choice
    // gives its code, a visible one without a choice gives 0, and a hidden one without a choice
    // gives -1.
    Codigos[i] = t.Codigo ? *t.Codigo : (t.Visible ? 0 : -1);
  }
  // Bull and inseminator belong to a service. They are emptied before Verificar_Padres turns the
  // bull's text into a number, so values left in the boxes cannot count for another kind of event.
  if (e_.Cod_Evento != Servicio) {
    e_.HBA_Toro.clear();
    e_.Inseminador = -1;
  }

  if (auto parada = Verificar_Crias()) return parada;
  if (!Verificar_Padres()) return Parada{};
  // When modifying, the event's own stored row is left out, or its old version would influence the
  // answer about the new one. The result is written with the row and is also handed to
  // Verificar_Abortos.
  Lactancia = CL_Funciones::Inicia_Nueva_Lactancia(e_.RP, e_.Cod_Evento, fecha, e_.Modificando ? g_.N_Evento : 0, -1,
                                                   vb::Date(), false);
  if ((e_.Cod_Evento == Parto || e_.Cod_Evento == Servicio || e_.Cod_Evento == Aborto) && !Verificar_Abortos())
    return Parada{};
  return std::nullopt;
}

// Settles which calf boxes count and checks them. The number of calves comes from codes 1 and 3,
// so Codigos must be filled beforehand. Boxes beyond that number are emptied: both for another
// kind of event or no calves, the second one for a single calf.
std::optional<Parada> Operacion_Evento::Verificar_Crias() {
  if (e_.Cod_Evento != Codigo_Evento::Parto) {
    e_.RP_Cria = {QString(), QString()};
    return std::nullopt;
  }
  const qint32 n = CL_Funciones::Cantidad_Crias_A_Registrar(Codigos[0], Codigos[2]);
  if (n < 1) {
    e_.RP_Cria = {QString(), QString()};
    return std::nullopt;
  }
  auto Rechazo = [&](int caja) -> std::optional<Parada> {
    const QString& texto = e_.RP_Cria[static_cast<size_t>(caja)];
    Parada p{QStringLiteral("RP_Cria(%1)").arg(caja), true};
    // Only a valid RP becomes a calf's RP; the pending marks stay allowed.
    if (Es_RP_Cria(texto) && !CL_Funciones::RP_Valido(texto)) {
      Funciones::Senal_Error();
      Advertir(L("No ingresó un RP válido"));
      return p;
    }
    // A pending mark names no animal, so there is nothing to look up in the farm.
    if (!Es_RP_Cria(texto)) return std::nullopt;
    QString encontrado = RP_Del_Tambo(texto);
    if (encontrado.isEmpty()) return std::nullopt;
    // The calf that this same calving registered earlier is already in the farm. With "123"
    // stored, leaving "123" in the box passes, while changing it to the "124" of another animal is
    // refused.
    if (e_.Modificando) {
      const QVariant& guardado = caja == 0 ? g_.RP_Cria : g_.RP_Cria_2;
      if (Es_Cria_Guardada(guardado, texto)) return std::nullopt;
    }
    qint32 tipo = 0;
    // An animal that died or was sold still occupies its RP. The box is refused in both cases, and
    // just the wording of the message changes.
    const bool salio = CL_Funciones::Tiene_Muerte_O_Venta(encontrado, tipo);
    Advertir(QStringLiteral("El RP ") + texto + (salio ? L(" ya existió en este ") : L(" ya existe en este ")) +
             MLenguaje::Tambo_Minuscula());
    return p;
  };
  if (auto p = Rechazo(0)) return p;
  if (n == 2) {
    if (auto p = Rechazo(1)) return p;
  } else {
    e_.RP_Cria[1].clear();
  }
  return std::nullopt;
}

// Works out which calves change sire, from the kind of the stored event against the new one, and
// leaves the changes in the queue. The queue starts afresh so that a second attempt does not carry
// over entries from the first. False means that the user cancelled.
bool Operacion_Evento::Verificar_Padres() {
  using namespace Codigo_Evento;
  Reiniciar_Cola();
  Numero_Toro = Numero_Toro_De(e_.HBA_Toro);
  const vb::Date fecha = *e_.Fecha;
  bool sigue = true;
  if (e_.Modificando && g_.Cod_Evento == Servicio) {
    if (e_.Cod_Evento == Servicio) {
      sigue = Verificar_Servicio_Modificado(Numero_Toro, fecha, g_.HBA_Toro, g_.Fecha);
    } else {
      sigue = Verificar_Servicio_Quitado(g_.N_Evento, g_.HBA_Toro, g_.Fecha);
      // The service being turned into a calving is still stored as a service when the calves are
      // registered. Its number is kept so that Registrar_Cria can leave it out of the search for
      // the sire. With limits 260 and 300, a service on 45000 turned into a calving on 45280
      // qualifies.
      if (e_.Cod_Evento == Parto && En_Gestacion(Dias(g_.Fecha, fecha))) Servicio_A_Parto = g_.N_Evento;
    }
  } else if (e_.Modificando && g_.Cod_Evento == Parto && e_.Cod_Evento == Servicio &&
             En_Gestacion(Dias(fecha, g_.Fecha))) {
    // The stored calving is passed as ignored: its row remains in the table during the checks but
    // will no longer be a calving.
    sigue = Verificar_Servicio_Agregado(Numero_Toro, fecha, -2, g_.N_Evento, 0);
  } else if (e_.Cod_Evento == Servicio) {
    sigue = Verificar_Servicio_Agregado(Numero_Toro, fecha, -2, 0, 0);
  }
  if (!sigue) return false;
  if (e_.Modificando && g_.Cod_Evento == Parto && !Verificar_Parto_Quitado(false)) return false;
  if (e_.Cod_Evento == Parto && !Verificar_Parto_Agregado()) return false;
  return true;
}

// Finds the abortions whose lactation mark depends on this event: the one following its new date
// and, when modifying, the one following its old date. For a calving moved from March to September
// with an abortion in May, the first search misses the abortion and the second finds it. If both
// searches give the same abortion, it is decided once.
bool Operacion_Evento::Verificar_Abortos() {
  const vb::Date fecha = *e_.Fecha;
  const qint32 propio = e_.Modificando ? g_.N_Evento : 0;
  bool rechazado = false;
  const qint32 a1 = Verificar_Abortos_Posteriores(fecha, rechazado, propio);
  if (rechazado) return false;
  // The new version is not stored yet, so its code, date and mark are passed as a pending event
  // while its stored row is ignored.
  if (a1 >= 1 && !Decidir_Aborto(a1, propio, e_.Cod_Evento, fecha, Lactancia, Aborto1)) return false;
  if (!e_.Modificando) return true;
  const qint32 a2 = Verificar_Abortos_Posteriores(g_.Fecha, rechazado, propio);
  if (rechazado) return false;
  // Around the old date the event simply disappears, hence code -1, for no pending event.
  if (a2 != a1 && a2 >= 1 && !Decidir_Aborto(a2, propio, -1, vb::Date(), false, Aborto2)) return false;
  return true;
}

// The abortion N as it will stand: its stored mark against the one the rule
// gives now; a change is asked about and, accepted, kept in `decision`.
bool Operacion_Evento::Decidir_Aborto(qint32 N, qint32 Ignorado, qint32 Cod_Pendiente,
                                      const vb::Date& Fecha_Pendiente, bool Lactancia_Pendiente,
                                      std::optional<Decision>& decision) {
  // Needs Rs_Eventos_Animal open on this animal, as Verificar_Abortos_Posteriores leaves it.
  Rs_Eventos_Animal.FindFirst(QStringLiteral("N_Evento = ?"), {N});
  if (Rs_Eventos_Animal.NoMatch()) vb::Raise(3157, L("No se encontró el registro"));
  const bool guardada = CL_Rutinas::Campo_Booleano(Rs_Eventos_Animal.Value(QStringLiteral("IniciaNuevaLactancia")));
  const vb::Date fecha = Fecha_De(Rs_Eventos_Animal);
  const bool nueva = CL_Funciones::Inicia_Nueva_Lactancia(e_.RP, Codigo_Evento::Aborto, fecha, Ignorado, Cod_Pendiente,
                                                          Fecha_Pendiente, Lactancia_Pendiente);
  // An unchanged mark needs neither a question nor a write, so no decision is recorded.
  if (nueva == guardada) return true;
  const QString texto = L("Esta acción causará que el evento aborto del ") + vb::CStr(fecha) +
                        (nueva ? L(" inicie lactancia") : L(" no inicie lactancia"));
  if (vb::MsgBox(texto, vb::vbOKCancel | vb::vbInformation) == vb::vbCancel) return false;
  decision = Decision{N, nueva};
  return true;
}

// Looks at the calvings and abortions after D, leaving out event G. If the first one found is an
// abortion, its N_Evento is returned; if it is a calving or there is none, 0. Abortions are
// counted up to the next calving: abortion, calving counts 1 and is accepted, while abortion,
// abortion, calving counts 2 and sets rechazado. Callers must test rechazado first, since a number
// is returned in that case too.
qint32 Operacion_Evento::Verificar_Abortos_Posteriores(const vb::Date& D, bool& rechazado, qint32 G) {
  rechazado = false;
  CL_Rutinas::Abrir_Eventos_Animal(e_.RP);
  const QString criterio =
      QStringLiteral("(Cod_Evento = 0 or Cod_Evento = 15) and Fecha_Evento > ? AND N_Evento <> ?");
  const QVariantList valores{Como_Fecha(D), G};
  Rs_Eventos_Animal.FindFirst(criterio, valores);
  if (Rs_Eventos_Animal.NoMatch() || Campo(Rs_Eventos_Animal, "Cod_Evento") != Codigo_Evento::Aborto) return 0;
  const qint32 aborto = Campo(Rs_Eventos_Animal, "N_Evento");
  int cuenta = 0;
  while (!Rs_Eventos_Animal.NoMatch() && Campo(Rs_Eventos_Animal, "Cod_Evento") == Codigo_Evento::Aborto) {
    ++cuenta;
    Rs_Eventos_Animal.FindNext(criterio, valores);
  }
  if (cuenta >= 2) {
    rechazado = true;
    vb::MsgBox(L("Esta operación no se puede realizar porque existen ") + QString::number(cuenta) +
                   L(" abortos posteriores"),
               vb::vbOKOnly | vb::vbExclamation);
  }
  return aborto;
}

// ============================================================ sires

void Operacion_Evento::Reiniciar_Cola() {
  // Position 0 of both lists is a filler and the real entries start at 1, where
  // Actualizar_Padres_Crias begins to read.
  RP_Cambio_Padre = QStringList{QString()};
  HBA_Cambio_Padre = {0};
}

// The lists run in parallel: the RP and the bull of one change share an index, so both must grow
// together.
void Operacion_Evento::Poner_En_Cola(const QString& rp, qint32 hba) {
  RP_Cambio_Padre << rp;
  HBA_Cambio_Padre.push_back(hba);
}

// Finds the calving that a service on day D would account for: the first one after D, with no
// other service between, with calves to register and within the gestation limits. Otherwise
// N_Evento says why not: -1 no later calving, -2 another service between, -4 no calves, -3 gap
// outside the limits. Callers treat any value up to 0 as nothing to change. For a service on 45000
// and a calving on 45280, another service on 45040 gives -2.
Operacion_Evento::Parto_Decidido Operacion_Evento::Buscar_Parto_Del_Servicio(const vb::Date& D, qint32 Parto_Ignorado,
                                                                      qint32 Servicio_Ignorado) {
  Parto_Decidido p;
  CL_Rutinas::Abrir_Eventos_Animal(e_.RP);
  if (Parto_Ignorado > 0)
    Rs_Eventos_Animal.FindFirst(QStringLiteral("Cod_Evento = 0 AND Fecha_Evento > ? AND N_Evento <> ?"),
                                {Como_Fecha(D), Parto_Ignorado});
  else
    Rs_Eventos_Animal.FindFirst(QStringLiteral("Cod_Evento = 0 AND Fecha_Evento > ?"), {Como_Fecha(D)});
  if (Rs_Eventos_Animal.NoMatch()) {
    p.N_Evento = -1;
    return p;
  }
  // The search for a service between moves the current row, so the calving is marked here and
  // restored before its fields are read.
  const dao::Bookmark parto = Rs_Eventos_Animal.GetBookmark();
  p.Fecha = Fecha_De(Rs_Eventos_Animal);
  Rs_Eventos_Animal.FindFirst(QStringLiteral("Cod_Evento = 2 AND Fecha_Evento > ? AND Fecha_Evento < ? AND N_Evento <> ?"),
                              {Como_Fecha(D), Como_Fecha(p.Fecha), Servicio_Ignorado});
  if (!Rs_Eventos_Animal.NoMatch()) {
    p.N_Evento = -2;
    return p;
  }
  Rs_Eventos_Animal.SetBookmark(parto);
  p.Crias = CL_Funciones::Cantidad_Crias_A_Registrar(Campo(Rs_Eventos_Animal, "Codigo1"),
                                                     Campo(Rs_Eventos_Animal, "Codigo3"));
  if (p.Crias <= 0) {
    p.N_Evento = -4;
    return p;
  }
  if (!En_Gestacion(Dias(D, p.Fecha))) {
    p.N_Evento = -3;
    return p;
  }
  p.N_Evento = Campo(Rs_Eventos_Animal, "N_Evento");
  p.RP_Cria = CL_Rutinas::Campo_Texto(Rs_Eventos_Animal.Value(QStringLiteral("RP_Cria")));
  p.RP_Cria_2 = p.Crias == 2 ? CL_Rutinas::Campo_Texto(Rs_Eventos_Animal.Value(QStringLiteral("RP_Cria_2"))) : QString();
  return p;
}

// Checks what happens to the calves when service S, of bull B on day D, stops counting. No
// matching calving means nothing to do.
bool Operacion_Evento::Verificar_Servicio_Quitado(qint32 S, qint32 B, const vb::Date& D) {
  const Parto_Decidido c = Buscar_Parto_Del_Servicio(D, 0, 0);
  if (c.N_Evento <= 0 || (c.Crias != 1 && c.Crias != 2)) return true;
  cancelado_asignando_ = false;
  if (Quitar_Padre_Crias(S, B, c)) return true;
  // A refusal inside Verificar_Servicio_Agregado has already shown this message, and the flag
  // prevents a second one.
  if (!cancelado_asignando_) vb::MsgBox(kCancelado, vb::vbInformation);
  return false;
}

bool Operacion_Evento::Quitar_Padre_Crias(qint32 S, qint32 B, const Parto_Decidido& C) {
  // A calf is affected when its sire is bull B and this very calving registered it. A sire changed
  // by hand to another bull is left alone.
  auto Marcada = [&](const QString& rp) {
    if (rp.isEmpty()) return false;
    const auto fila = Buscar_Cria(rp);
    return fila && fila->HBA_Padre == B && fila->N_Evento_Alta == C.N_Evento;
  };
  const bool m1 = Marcada(C.RP_Cria);
  const bool m2 = Marcada(C.RP_Cria_2);
  vb::Date DX;
  qint32 V = 0;
  // Looks for another service that explains the calving, with S left out. X is its bull, DX its
  // date and V its number. With no such bull the affected calves lose their sire, after a
  // question; with one, that bull is assigned instead.
  const qint32 X = CL_Funciones::Buscar_Servicio_Del_Parto(e_.RP, C.Fecha, DX, S, 0, V);
  if (X <= 0) {
    QString pregunta;
    if (m1 && m2)
      pregunta = L("Esta acción eliminará el HBA del padre de los animales ") + C.RP_Cria + L(" y ") + C.RP_Cria_2 +
                 L("( Esto es porque está asignado como padre en el parto del ") + vb::CStr(C.Fecha) +
                 L(") ¿proseguir?");
    else if (m1 || m2)
      pregunta = L("Esta acción eliminará el HBA del padre del animal ") + (m1 ? C.RP_Cria : C.RP_Cria_2) +
                 L(" (Esto es porque está asignado como padre en el parto del ") + vb::CStr(C.Fecha) +
                 L(") ¿proseguir?");
    if (!pregunta.isEmpty() && vb::MsgBox(pregunta, vb::vbOKCancel | vb::vbQuestion) == vb::vbCancel) return false;
    // Bull 0 stands for no sire. If no calf was affected, no question was asked and nothing is
    // queued.
    if (m1) Poner_En_Cola(C.RP_Cria, 0);
    if (m2) Poner_En_Cola(C.RP_Cria_2, 0);
    return true;
  }
  if (!Verificar_Servicio_Agregado(X, DX, -2, 0, g_.N_Evento)) {
    cancelado_asignando_ = true;
    return false;
  }
  return true;
}

// Checks what happens to the calves when a service of bull P on day D starts to count. O is the
// bull it replaces. Callers pass -2 for none, a value distinct from the -1 of a service without a
// bull and the 0 of other events.
bool Operacion_Evento::Verificar_Servicio_Agregado(qint32 P, const vb::Date& D, qint32 O, qint32 Parto_Ignorado,
                                                   qint32 Servicio_Ignorado) {
  // Releases Rs_Eventos_Animal on whichever way out is taken, an exception included. Code that
  // uses the set after this call must open it again.
  struct Cerrar {
    ~Cerrar() { Rs_Eventos_Animal = dao::Recordset(); }
  } cerrar;
  const Parto_Decidido c = Buscar_Parto_Del_Servicio(D, Parto_Ignorado, Servicio_Ignorado);
  if (c.N_Evento <= 0 || (c.Crias != 1 && c.Crias != 2)) return true;
  if (Asignar_Padre_Crias(P, c, O)) return true;
  vb::MsgBox(kCancelado, vb::vbInformation);
  return false;
}

// Queues bull P as sire of the calves of calving C. Calves that carry the replaced bull O or
// already have P follow without a question; others are asked about. With O 7 and P 9, a calf of 7
// passes to 9 silently and a calf of 12 prompts a question. With P 0, the calf of 12 is not
// touched.
bool Operacion_Evento::Asignar_Padre_Crias(qint32 P, const Parto_Decidido& C, qint32 O) {
  if (P == O) return true;
  struct Cria {
    QString RP;
    bool Marcada = false;
    qint32 Padre = 0;
  };
  std::array<Cria, 2> crias{Cria{C.RP_Cria}, Cria{C.RP_Cria_2}};
  for (Cria& c : crias) {
    if (c.RP.isEmpty()) continue;
    const auto fila = Buscar_Cria(c.RP);
    if (!fila || fila->N_Evento_Alta != C.N_Evento) continue;
    c.Padre = fila->HBA_Padre;
    // A sire set by hand to another bull is not cleared by a service
    // without a bull.
    c.Marcada = !(c.Padre != O && c.Padre != 0 && P == 0);
  }
  QString pregunta;
  const QString fecha = vb::CStr(C.Fecha);
  if (crias[0].Marcada && crias[1].Marcada) {
    const bool iguales = (crias[0].Padre == P && crias[1].Padre == P) || (crias[0].Padre == O && crias[1].Padre == O);
    if (!iguales)
      pregunta = L("Esta acción actualizará el HBA del padre de los animales ") + crias[0].RP + L(" y ") +
                 crias[1].RP + L(" (Esto es porque corresponde como padre en el parto del ") + fecha + L(") ¿Hacerlo?");
  } else if (crias[0].Marcada || crias[1].Marcada) {
    const Cria& c = crias[0].Marcada ? crias[0] : crias[1];
    if (c.Padre != O && c.Padre != P) {
      if (c.Padre >= 1)
        pregunta = L("El animal ") + c.RP + L(" tiene asignado como padre el HBA ") + QString::number(c.Padre) +
                   L(", el cual no corresponde ahora con el cambio realizado, ahora le correspondería ser el padre "
                     "al toro ") +
                   QString::number(P) + L(". Esto es porque se asigna como padre en el parto del ") + fecha +
                   L(" ¿Actualizarlo?");
      else
        pregunta = L("Esta acción actualizará el HBA del padre del animal ") + c.RP +
                   L(" (Esto es porque se asigna como padre en el parto del ") + fecha + L(") ¿Hacerlo?");
    }
  }
  if (!pregunta.isEmpty()) {
    const int r = vb::MsgBox(pregunta, vb::vbYesNoCancel | vb::vbQuestion);
    // Cancel abandons the whole save. No goes on with it and leaves the sires as they are, so
    // nothing is queued.
    if (r == vb::vbCancel) return false;
    if (r == vb::vbNo) return true;
  }
  for (const Cria& c : crias)
    if (c.Marcada) Poner_En_Cola(c.RP, P);
  return true;
}

// Settles a service whose bull goes from O to P and whose date goes from S to N. On the same day
// just the bull matters. Otherwise the calving reached from the new date is compared with the one
// reached from the old date, and the sires are removed, assigned or both.
bool Operacion_Evento::Verificar_Servicio_Modificado(qint32 P, const vb::Date& N, qint32 O, const vb::Date& S) {
  if (Dia(N) == Dia(S)) return P == O || Verificar_Servicio_Agregado(P, N, O, 0, 0);
  const qint32 E = g_.N_Evento;
  // The stored row must not count as a service in between. Moving a service from 45010 back to
  // 45000, with a calving on 45280, would otherwise find the old row on 45010 and give -2.
  const qint32 c = Buscar_Parto_Del_Servicio(N, 0, g_.Cod_Evento == Codigo_Evento::Servicio ? E : 0).N_Evento;
  const qint32 d = Buscar_Parto_Del_Servicio(S, 0, 0).N_Evento;
  Rs_Eventos_Animal = dao::Recordset();
  if (c <= 0 && d <= 0) return true;
  if (c <= 0) return Verificar_Servicio_Quitado(E, O, S);
  if (d <= 0) return Verificar_Servicio_Agregado(P, N, -2, 0, E);
  // Both dates lead to the same calving, so O is passed as the replaced bull and calves that carry
  // it change without a question.
  if (d == c) return Verificar_Servicio_Agregado(P, N, O, 0, E);
  if (!Verificar_Servicio_Quitado(E, O, S)) return false;
  return Verificar_Servicio_Agregado(P, N, -2, 0, 0);
}

// Once a calving is removed or moved, a service before it may become the one that explains the
// next calving. That service is looked for with the calving left out, and its bull is then
// proposed for the calves of the next one.
bool Operacion_Evento::Verificar_Parto_Quitado(bool eliminando) {
  const qint32 K = g_.N_Evento;
  CL_Rutinas::Abrir_Eventos_Animal(e_.RP);
  Rs_Eventos_Animal.FindFirst(QStringLiteral("Cod_Evento = 0 AND Fecha_Evento > ?"), {Como_Fecha(g_.Fecha)});
  if (Rs_Eventos_Animal.NoMatch()) return true;
  const vb::Date siguiente = Fecha_De(Rs_Eventos_Animal);
  vb::Date DX;
  qint32 V = 0;
  const qint32 X = CL_Funciones::Buscar_Servicio_Del_Parto(e_.RP, siguiente, DX, 0, K, V);
  if (!eliminando && e_.Cod_Evento == Codigo_Evento::Parto) {
    vb::Date propia;
    qint32 v = 0;
    if (CL_Funciones::Buscar_Servicio_Del_Parto(e_.RP, *e_.Fecha, propia, 0, K, v) == X) return true;
    // The moved calving still falls after the service and before it could reach term, so it keeps
    // separating that service from the next calving. With the service on 45000 and a minimum of
    // 260, this covers new dates from 45001 to 45259.
    if (Dia(*e_.Fecha) > Dia(DX) && Dia(*e_.Fecha) < Dia(DX) + Minimo_Gestacion()) return true;
  }
  // Just a service earlier than the removed calving changes hands; a later one already belonged to
  // the next calving.
  if (X <= 0 || !(Dia(DX) < Dia(g_.Fecha))) return true;
  return Verificar_Servicio_Agregado(X, DX, -2, K, 0);
}

// A calving placed between a service and the next calving takes that service away from the latter.
// With a service on 45000 and the next calving on 45290, a calving added on 45100 makes the calves
// of 45290 lose that sire or get the bull of another service.
bool Operacion_Evento::Verificar_Parto_Agregado() {
  // The stored calving of a modification is its own old version; a new
  // calving leaves out no calving at all.
  const qint32 propio = e_.Modificando && g_.Cod_Evento == Codigo_Evento::Parto ? g_.N_Evento : 0;
  CL_Rutinas::Abrir_Eventos_Animal(e_.RP);
  Rs_Eventos_Animal.FindFirst(QStringLiteral("Cod_Evento = 0 AND Fecha_Evento > ? AND N_Evento <> ?"),
                              {Como_Fecha(*e_.Fecha), propio});
  if (Rs_Eventos_Animal.NoMatch()) return true;
  const vb::Date siguiente = Fecha_De(Rs_Eventos_Animal);
  vb::Date DX;
  qint32 V = 0;
  const qint32 X = CL_Funciones::Buscar_Servicio_Del_Parto(e_.RP, siguiente, DX, 0, propio, V);
  if (X > 0 && Dia(*e_.Fecha) > Dia(DX)) return Verificar_Servicio_Quitado(V, X, DX);
  return true;
}

// ============================================================ the save: writes

Efectos Operacion_Evento::Ejecutar(const std::function<void()>& escribir) {
  Funciones::Reintentos reintentos;
  std::optional<vb::RuntimeError> propio;
  // Each attempt starts from this copy and from empty effects, so a retry does not add to what a
  // rolled back attempt had gathered.
  const Pantalla_Evento pantalla = e_;
  const bool pasado = reintentos.Ejecutar([&] {
    ef_ = Efectos{};
    e_ = pantalla;
    propio.reset();
    try {
      // On a server the transaction's statements are one wait: the windows
      // keep answering between them too, and once it lasts the wait window
      // says so.
      const dao::NetworkWait espera(kGuardando);
      dao::RunInTransaction(Base_Datos, escribir);
    } catch (const vb::RuntimeError& error) {
      // Done before the error goes on, so that the next attempt finds the sets on stored rows and
      // on the working animal.
      Reabrir();
      // Database errors go up to the retry helper. The routines' own errors are kept aside
      // instead, so the helper sees a finished attempt and does not repeat it; propio then marks
      // the failure.
      if (!Error_Propio(error.Number())) throw;
      propio = error;
    }
  });
  if (propio) Advertir(propio->Description());
  if (!pasado || propio) {
    // The effects of an undone attempt are dropped. Leer_De_Nuevo is set just when the retries
    // ended because the record had been changed.
    Efectos nada;
    nada.Leer_De_Nuevo = !pasado && reintentos.Respuesta() == Funciones::kRespuesta_Registro_Cambiado;
    return nada;
  }
  ef_.Hecho = true;
  return ef_;
}

// After a rollback: the shared result sets hold the undone rows no longer;
// they are opened again on the working animal and the stored event.
void Operacion_Evento::Reabrir() {
  try {
    CL_Rutinas::Abrir_Animales(false, false);
    if (Hay_Animales) Rs_Animales.FindFirst(QStringLiteral("[RP] = ?"), {e_.RP_Actual});
    CL_Rutinas::Abrir_Eventos(false, false);
    if (Hay_Eventos && g_.N_Evento > 0) Rs_Eventos.FindFirst(QStringLiteral("N_Evento = ?"), {g_.N_Evento});
    Rs_Eventos_Animal = dao::Recordset();
  } catch (const vb::RuntimeError&) {
    // The window opens them again when it closes.
  }
}

// Needs a Verificar that returned nothing, as it applies the codes, the mark, the sire queue and
// the decisions left by it. The refresh runs only after a commit.
Efectos Operacion_Evento::Escribir() {
  Efectos ef = Ejecutar([this] { Escribir_Filas(); });
  if (ef.Hecho) Despues(ef);
  return ef;
}

// After a commit: the animals at once when the window serves the animal's
// event list, the events without the cache, the backup count and the data
// tree.
void Operacion_Evento::Despues(Efectos& ef) {
  // These retries are separate from those of the transaction: the event is already stored, and a
  // failure here does not undo it.
  Funciones::Reintentos despues;
  despues.Ejecutar([&] {
    const dao::NetworkWait espera(kGuardando);
    if (e_.Desde_frmEventos && ef.Actualizar_Animales) {
      CL_Rutinas::Abrir_Animales(true, true);
      // The animals have just been opened again here, so the caller is no longer asked to do it.
      ef.Actualizar_Animales = false;
      CL_Rutinas::Armar_Listado_Animales();
    }
    CL_Rutinas::Abrir_Eventos(false, false);
    // Opening the sets again may lose the current row, and the window goes on working with this
    // animal.
    if (Hay_Animales) Rs_Animales.FindFirst(QStringLiteral("[RP] = ?"), {e_.RP_Actual});
  });
  CL_Rutinas::Contar_Operacion_Backup(2);
  if (ObjetoDatoGlobal) ObjetoDatoGlobal->InvalidarTambo(N_Entidad_Corriente, N_Productor_Corriente, N_Tambo_Corriente);
}

// Moves straws by the difference between the stored bull and the new one. Changing bull 7 to 9
// takes one straw of 9 and returns one of 7; turning the service into another event just returns
// one. The same bull moves nothing, and bulls of 0 or below are skipped. It runs inside the
// transaction, so a rollback also undoes the stock.
void Operacion_Evento::Mover_Pajuelas() {
  using Codigo_Evento::Servicio;
  if (!Tambo_Stock_Semen) return;
  const bool era_servicio = e_.Modificando && g_.Cod_Evento == Servicio;
  if (e_.Cod_Evento != Servicio && !era_servicio) return;
  const qint16 termo = static_cast<qint16>(Campo(Rs_Tambos, "N_Termo"));
  const qint32 nuevo = e_.Cod_Evento == Servicio ? Numero_Toro_De(e_.HBA_Toro) : 0;
  const qint32 anterior = era_servicio ? g_.HBA_Toro : 0;
  if (e_.Modificando && nuevo == anterior) return;
  if (nuevo > 0) CL_Funciones::Descontar_Stock_Semen(termo, nuevo, 1);
  if (anterior > 0) CL_Rutinas::Agregar_Stock_Semen(termo, anterior, 1);
}

// Corrects the calvings count kept in the animal's registration event. A calving recorded with a
// date before the registration is taken out of that count, and one that ceases to be there is put
// back. A count of 0 is not lowered, and without a registration row nothing happens.
void Operacion_Evento::Ajustar_Partos(int cambio) {
  dao::Recordset alta = conjuntos::Abrir(
      QStringLiteral("SELECT * FROM Eventos WHERE N_Entidad = ? AND N_Productor = ? AND N_Tambo = ? AND RP = ? "
                     "AND Cod_Evento = 100"),
      conjuntos::EPT() << e_.RP_Actual);
  if (!alta.Eof()) {
    const qint32 partos = Campo(alta, "N_Partos");
    if (cambio > 0 || partos > 0) {
      alta.Edit();
      alta.SetValue(QStringLiteral("N_Partos"), partos + cambio);
      alta.Update();
    }
  }
  alta.Close();
}

// The writes of a save, in dependent order. The stored event is compared first, before anything
// changes. The event must then exist before its calves, which carry its N_Evento, and the calves
// must be settled before the row is completed, because it stores their RPs.
void Operacion_Evento::Escribir_Filas() {
  using namespace Codigo_Evento;
  const vb::Date fecha = *e_.Fecha;
  const qint32 cod = e_.Cod_Evento;
  if (e_.Modificando) e_.Mostrado.Comprobar();
  Mover_Pajuelas();
  Actualizar_Padres_Crias();
  if (Aborto1) Actualizar_Inicio_Lactancia(Aborto1->N_Evento, Aborto1->Marca);
  if (Aborto2) Actualizar_Inicio_Lactancia(Aborto2->N_Evento, Aborto2->Marca);
  // Rs_Animales must still be on the animal that Verificar found. The new row, the calf routines
  // and the final search all start from it.
  const QString rp = CL_Rutinas::Campo_Texto(Rs_Animales.Value(QStringLiteral("RP")));
  ef_.Animales_Modificados << rp;

  const double alta = Dia(CL_Rutinas::Campo_Fecha(Rs_Animales.Value(QStringLiteral("Fecha_Alta"))));
  const double D = Dia(fecha);
  qint32 n_evento = 0;
  if (e_.Modificando) {
    n_evento = g_.N_Evento;
    if (cod == Parto || cod == Servicio || g_.Cod_Evento == Parto || g_.Cod_Evento == Servicio ||
        (g_.Cod_Evento == Venta && cod != Venta)) {
      ef_.Actualizar_Animales = true;
      if (!e_.Desde_frmEventos) ef_.Actualizar_Picker = true;
    }
    const double S = Dia(g_.Fecha);
    // S is the old day, D the new one and alta the registration day. A calving that crosses the
    // registration changes the count: with alta 45000, moving it from 44900 to 45100 adds 1 and
    // the opposite move subtracts 1. A calving turned into another event gives its 1 back if it
    // was before the registration, and an event turned into a calving there takes 1.
    if (g_.Cod_Evento == Parto && cod != Parto) {
      if (S < alta) Ajustar_Partos(+1);
    } else if (g_.Cod_Evento == Parto) {
      if (S < alta && alta < D) Ajustar_Partos(+1);
      else if (S > alta && alta > D) Ajustar_Partos(-1);
    } else if (cod == Parto && D < alta) {
      Ajustar_Partos(-1);
    }
  } else {
    // The row goes in first so that its calves get its N_Evento.
    Rs_Eventos.AddNew();
    Rs_Eventos.SetValue(QStringLiteral("N_Entidad"), Rs_Animales.Value(QStringLiteral("N_Entidad")));
    Rs_Eventos.SetValue(QStringLiteral("N_Productor"), Rs_Animales.Value(QStringLiteral("N_Productor")));
    Rs_Eventos.SetValue(QStringLiteral("N_Tambo"), Rs_Animales.Value(QStringLiteral("N_Tambo")));
    Rs_Eventos.SetValue(QStringLiteral("RP"), rp);
    Rs_Eventos.SetValue(QStringLiteral("Fecha_Alta"), QVariant::fromValue(vb::Date(std::floor(vb::Today().serial))));
    Rs_Eventos.SetValue(QStringLiteral("Fecha_Evento"), QVariant::fromValue(fecha));
    Rs_Eventos.SetValue(QStringLiteral("Cod_Evento"), cod);
    Rs_Eventos.SetValue(QStringLiteral("RP_Cria"), QString());
    Rs_Eventos.Update();
    // After Update the current row is not the new one. The set is moved to it to read the N_Evento
    // the row was given.
    Rs_Eventos.SetBookmark(Rs_Eventos.LastModified());
    n_evento = Campo(Rs_Eventos, "N_Evento");
    if (cod == Venta || cod == Parto) {
      ef_.Actualizar_Animales = true;
      ef_.Actualizar_Picker = true;
      if (cod == Parto && D < alta) Ajustar_Partos(-1);
    } else if (cod == Servicio) {
      ef_.Actualizar_Animales = true;
    }
  }

  // The calves.
  const QString T1 = e_.RP_Cria[0].toUpper();
  const QString T2 = e_.RP_Cria[1].toUpper();
  const bool parto_guardado = e_.Modificando && g_.Cod_Evento == Parto;
  // A stored empty text also counts as present. Eliminar_Cria then finds no calf under it and
  // deletes nothing.
  const bool cria1 = e_.Modificando && !vb::IsNull(g_.RP_Cria);
  const bool cria2 = e_.Modificando && !vb::IsNull(g_.RP_Cria_2);
  const QString guardada1 = CL_Rutinas::Campo_Texto(g_.RP_Cria);
  const QString guardada2 = CL_Rutinas::Campo_Texto(g_.RP_Cria_2);
  QString rp_cria, rp_cria_2;
  auto Borrar_Guardadas = [&] {
    if (cria1) Eliminar_Cria(guardada1, n_evento);
    if (cria2) Eliminar_Cria(guardada2, n_evento);
  };
  if (cod != Parto) {
    if (e_.Modificando) Borrar_Guardadas();
  } else if (Codigos[0] == 5 || Codigos[0] == 2) {
    // In this branch a first code of 5 registers one calf and 2 registers two.
    if (Es_RP_Cria(T1)) {
      // If the stored calving already had a calf in this place, its RP is passed so that the same
      // row is edited instead of a second one being added. Otherwise the calf is new, and a
      // service turned into this calving is left out when its sire is looked for.
      if (parto_guardado && (g_.Codigo1 == 2 || g_.Codigo1 == 5) && cria1)
        Registrar_Cria(T1, guardada1, 0, n_evento);
      else
        Registrar_Cria(T1, QString(), Servicio_A_Parto, n_evento);
      rp_cria = T1;
    } else {
      // The calf went back to pending: the animal registered before is removed and the event keeps
      // the mark.
      if (cria1) Eliminar_Cria(guardada1, n_evento);
      rp_cria = QStringLiteral("??");
    }
    if (Codigos[0] == 2) {
      if (Es_RP_Cria(T2)) {
        if (parto_guardado && g_.Codigo1 == 2 && cria2) Registrar_Cria(T2, guardada2, 0, n_evento);
        else Registrar_Cria(T2, QString(), 0, n_evento);
        rp_cria_2 = T2;
      } else {
        if (cria2) Eliminar_Cria(guardada2, n_evento);
        rp_cria_2 = QStringLiteral("??");
      }
    } else if (cria2) {
      // A calving that went from two calves to one loses the animal of the second.
      Eliminar_Cria(guardada2, n_evento);
    }
  } else if (e_.Modificando) {
    Borrar_Guardadas();
  }

  // The row completed.
  Rs_Eventos.FindFirst(QStringLiteral("N_Evento = ?"), {n_evento});
  if (Rs_Eventos.NoMatch()) vb::Raise(3157, L("No se encontró el registro"));
  Rs_Eventos.Edit();
  Rs_Eventos.SetValue(QStringLiteral("Fecha_Evento"), QVariant::fromValue(fecha));
  Rs_Eventos.SetValue(QStringLiteral("RP_Cria"), rp_cria);
  // Without a second calf the field is null, while the first calf's field holds an empty text.
  Rs_Eventos.SetValue(QStringLiteral("RP_Cria_2"), rp_cria_2.isEmpty() ? vb::Null() : QVariant(rp_cria_2));
  Rs_Eventos.SetValue(QStringLiteral("Cod_Evento"), cod);
  Rs_Eventos.SetValue(QStringLiteral("Codigo_Comentario"), e_.Comentario);
  // With Responsable_Guardado set, a modification does not write the field, and the stored value
  // stays. The inseminator below follows the same rule with its own flag.
  if (!(e_.Modificando && e_.Responsable_Guardado)) Rs_Eventos.SetValue(QStringLiteral("N_Responsable"), e_.Responsable);
  const char* campos[] = {"Codigo1", "Codigo2", "Codigo3", "Codigo4", "Codigo5"};
  for (size_t i = 0; i < 5; ++i) Rs_Eventos.SetValue(QString::fromLatin1(campos[i]), Codigos[i]);
  qint32 toro = 0;
  qint32 inseminador = -1;
  if (cod == Servicio) {
    const QString t = e_.HBA_Toro;
    // A service without a known bull stores -1, which sets it apart from the 0 of the other
    // events.
    toro = (t.isEmpty() || t == QLatin1String("?") || t == QLatin1String("??"))
               ? -1
               : Numero_Toro_De(t);
    inseminador = e_.Inseminador;
  }
  Rs_Eventos.SetValue(QStringLiteral("HBA_Toro"), toro);
  if (!(e_.Modificando && e_.Inseminador_Guardado)) Rs_Eventos.SetValue(QStringLiteral("N_Inseminador"), inseminador);
  Rs_Eventos.SetValue(QStringLiteral("IniciaNuevaLactancia"), Lactancia);
  Rs_Eventos.Update();

  // The animal's entry date.
  Rs_Animales.FindFirst(QStringLiteral("[RP] = ?"), {rp});
  if (Rs_Animales.NoMatch()) vb::Raise(385, L("Error de programa, no se encontró el animal de trabajo"));
  if (!e_.Modificando) {
    CL_Rutinas::Adelantar_Fecha_Ingreso(fecha);
  } else {
    const QVariant ingreso = Rs_Animales.Value(QStringLiteral("Fecha_Ingreso"));
    if (!vb::IsNull(ingreso)) {
      // An entry date before the event's day may have come from the event's old version, so it is
      // worked out again; from that day on it can just be brought forward. An animal without an
      // entry date is left without one.
      if (Dia(CL_Rutinas::Campo_Fecha(ingreso)) < D) CL_Rutinas::Recalcular_Fecha_Ingreso(fecha);
      else CL_Rutinas::Adelantar_Fecha_Ingreso(fecha);
    }
  }
}

// Applies the queued sires in the order they were queued, so the last entry for a calf wins: 0
// from a removed service followed by 9 from another one ends as 9. An RP is reported as modified
// just when a row was updated.
void Operacion_Evento::Actualizar_Padres_Crias() {
  for (int i = 1; i < RP_Cambio_Padre.size(); ++i) {
    Base_Datos.Execute(QStringLiteral("UPDATE Animales SET HBA_Padre = ? WHERE N_Entidad = ? AND N_Productor = ? AND "
                                      "N_Tambo = ? AND RP = ?"),
                       QVariantList{HBA_Cambio_Padre[static_cast<size_t>(i)]} + conjuntos::EPT() << RP_Cambio_Padre[i]);
    if (Base_Datos.RecordsAffected() > 0) ef_.Animales_Modificados << RP_Cambio_Padre[i];
  }
}

void Operacion_Evento::Actualizar_Inicio_Lactancia(qint32 N, bool F) {
  // The set is opened again because the sire checks may have released it. A missing abortion
  // raises an error that rolls back the whole save.
  CL_Rutinas::Abrir_Eventos_Animal(e_.RP);
  Rs_Eventos_Animal.FindFirst(QStringLiteral("N_Evento = ?"), {N});
  if (Rs_Eventos_Animal.NoMatch()) vb::Raise(3157, L("No se encontró el registro"));
  Rs_Eventos_Animal.Edit();
  Rs_Eventos_Animal.SetValue(QStringLiteral("IniciaNuevaLactancia"), F);
  Rs_Eventos_Animal.Update();
}

void Operacion_Evento::Refrescar_Crias(const QStringList& rps) {
  ef_.Actualizar_Animales = true;
  ef_.Actualizar_Picker = true;
  // When the window serves the animal's event list, Despues opens the animals again itself, so the
  // calves are not listed one by one.
  if (!e_.Desde_frmEventos) ef_.Animales_Modificados << rps;
}

// Writes the animal born in calving N_Parto under RP C. A is the RP stored before, empty for a new
// calf, and S a service to leave out when the sire is looked for. Rs_Animales must be on the
// mother at the start and is on her again at the end.
void Operacion_Evento::Registrar_Cria(const QString& C, const QString& A, qint32 S, qint32 N_Parto) {
  // Breed, RC and RP of the mother are read first, since the searches below leave her row.
  const qint32 raza = Campo(Rs_Animales, "Raza");
  const qint32 rc = Campo(Rs_Animales, "RC");
  const QString madre = CL_Rutinas::Campo_Texto(Rs_Animales.Value(QStringLiteral("RP")));
  Rs_Animales.FindFirst(QStringLiteral("RP = ?"), {C});
  const bool existe = !Rs_Animales.NoMatch();
  const qint32 alta_existente = existe ? Campo(Rs_Animales, "N_Evento_Alta") : 0;
  auto Nueva = [&] {
    Rs_Animales.AddNew();
    Rs_Animales.SetValue(QStringLiteral("N_Entidad"), N_Entidad_Corriente);
    Rs_Animales.SetValue(QStringLiteral("N_Productor"), N_Productor_Corriente);
    Rs_Animales.SetValue(QStringLiteral("N_Tambo"), N_Tambo_Corriente);
    Rs_Animales.SetValue(QStringLiteral("Fecha_Alta"), QVariant::fromValue(vb::Date(std::floor(vb::Today().serial))));
  };
  if (e_.Modificando) {
    Rs_Animales.FindFirst(QStringLiteral("N_Evento_Alta = ? AND RP = ?"), {N_Parto, A});
    if (Rs_Animales.NoMatch()) {
      if (existe) vb::Raise(386, L("Error de programa, ese RP ya está dado de alta"));
      Nueva();
    } else {
      const qint32 alta_fila = Campo(Rs_Animales, "N_Evento_Alta");
      // Changing calf 120 to 121 edits the row of 120. If 121 already exists and another event
      // registered it, the save is abandoned, because two animals would share the RP.
      if (existe && alta_existente != alta_fila && alta_fila != 0)
        vb::Raise(386, L("Error de programa, ese RP ya está dado de alta pero con otro N_Evento"));
      Rs_Animales.Edit();
    }
  } else {
    Rs_Animales.FindFirst(QStringLiteral("N_Evento_Alta = ? AND RP = ?"), {N_Parto, C});
    if (!Rs_Animales.NoMatch()) vb::Raise(387, L("Error de programa, ese animal ya existe"));
    if (existe) vb::Raise(386, L("Error de programa, ese RP ya está dado de alta"));
    Nueva();
  }
  const QVariant fecha = QVariant::fromValue(*e_.Fecha);
  Rs_Animales.SetValue(QStringLiteral("RP"), C.toUpper());
  Rs_Animales.SetValue(QStringLiteral("Fecha_Nacimiento"), fecha);
  Rs_Animales.SetValue(QStringLiteral("Fecha_Estimada_SiNo"), false);
  Rs_Animales.SetValue(QStringLiteral("Fecha_Ingreso"), fecha);
  Rs_Animales.SetValue(QStringLiteral("RP_Madre"), e_.RP);
  Rs_Animales.SetValue(QStringLiteral("Categoria"), 0);
  Rs_Animales.SetValue(QStringLiteral("Seccion"), -1);
  Rs_Animales.SetValue(QStringLiteral("Raza"), raza);
  Rs_Animales.SetValue(QStringLiteral("AltaPorNacimiento"), true);
  Rs_Animales.SetValue(QStringLiteral("Nombre_Animal"), QString());
  Rs_Animales.SetValue(QStringLiteral("RP_Padre"), QString());
  Rs_Animales.SetValue(QStringLiteral("N_Evento_Alta"), N_Parto);
  Rs_Animales.SetValue(QStringLiteral("RC_Madre"), rc);
  // When a stored calving stays a calving, its own row is left out of the search, or its old
  // version could hide the service that explains it.
  const bool mismo_parto = e_.Modificando && e_.Cod_Evento == Codigo_Evento::Parto &&
                           g_.Cod_Evento == Codigo_Evento::Parto;
  vb::Date servicio;
  qint32 n_servicio = 0;
  const qint32 padre = CL_Funciones::Buscar_Servicio_Del_Parto(e_.RP, *e_.Fecha, servicio, S,
                                                               mismo_parto ? N_Parto : 0, n_servicio);
  Rs_Animales.SetValue(QStringLiteral("HBA_Padre"), padre);
  Rs_Animales.Update();
  Refrescar_Crias({C.toUpper(), A});
  // Back to the mother: the second calf takes its breed and RC from the current row.
  Rs_Animales.FindFirst(QStringLiteral("RP = ?"), {madre});
  if (Rs_Animales.NoMatch()) vb::Raise(385, L("Error de programa, no se encontró el animal de trabajo"));
}

void Operacion_Evento::Eliminar_Cria(const QString& C, qint32 N_Parto) {
  const QString trabajo = CL_Rutinas::Campo_Texto(Rs_Animales.Value(QStringLiteral("RP")));
  // The registering event must match as well as the RP, so an animal entered in another way under
  // the same RP is not deleted. If none matches, nothing is removed.
  Rs_Animales.FindFirst(QStringLiteral("N_Evento_Alta = ? AND RP = ?"), {N_Parto, C});
  if (!Rs_Animales.NoMatch()) {
    Rs_Animales.Delete();
    Refrescar_Crias({C});
  }
  Rs_Animales.FindFirst(QStringLiteral("RP = ?"), {trabajo});
  if (Rs_Animales.NoMatch()) vb::Raise(385, L("Error de programa, no se encontró el animal de trabajo"));
}

// ============================================================ the delete

bool Operacion_Evento::Verificar_Eliminar() {
  using namespace Codigo_Evento;
  try {
    g_ = Leer_Evento_Guardado();
    e_.Modificando = true;
    Eliminar_Aborto_ = 0;
    // Drops the decision of an earlier check, which Eliminar_Filas would otherwise write.
    Aborto1.reset();
    if (g_.Cod_Evento == Parto || g_.Cod_Evento == Servicio || g_.Cod_Evento == Aborto) {
      bool rechazado = false;
      const qint32 a = Verificar_Abortos_Posteriores(g_.Fecha, rechazado, g_.N_Evento);
      if (rechazado) return false;
      // The event will disappear, so the later abortion is judged without it and with no pending
      // event.
      if (a > 0 && !Decidir_Aborto(a, g_.N_Evento, -1, vb::Date(), false, Aborto1)) return false;
    }
    if (g_.Cod_Evento == Parto) {
      // The queue is prepared for calvings and services, the two kinds for which Eliminar_Filas
      // reads it.
      Reiniciar_Cola();
      if (!Verificar_Parto_Quitado(true)) return false;
    } else if (g_.Cod_Evento == Servicio) {
      Reiniciar_Cola();
      if (!Verificar_Servicio_Quitado(g_.N_Evento, g_.HBA_Toro, g_.Fecha)) return false;
    }
    return true;
  } catch (const vb::RuntimeError& error) {
    Informar(error);
    return false;
  }
}

Efectos Operacion_Evento::Eliminar() {
  Efectos ef = Ejecutar([this] { Eliminar_Filas(); });
  if (ef.Hecho) Despues(ef);
  return ef;
}

// Applies the decisions of Verificar_Eliminar and then removes the row. The calves go while the
// calving still exists, and just those that it registered.
void Operacion_Evento::Eliminar_Filas() {
  using namespace Codigo_Evento;
  if (g_.Cod_Evento == Parto) {
    Actualizar_Padres_Crias();
    if (g_.Codigo1 == 5 || g_.Codigo1 == 2) {
      if (!vb::IsNull(g_.RP_Cria)) Eliminar_Cria(CL_Rutinas::Campo_Texto(g_.RP_Cria), g_.N_Evento);
      if (g_.Codigo1 == 2 && !vb::IsNull(g_.RP_Cria_2))
        Eliminar_Cria(CL_Rutinas::Campo_Texto(g_.RP_Cria_2), g_.N_Evento);
    }
  } else if (g_.Cod_Evento == Servicio) {
    Actualizar_Padres_Crias();
    // The straw goes back even when the last one took the bull's row away.
    if (Tambo_Stock_Semen && g_.HBA_Toro > 0)
      CL_Rutinas::Agregar_Stock_Semen(static_cast<qint16>(Campo(Rs_Tambos, "N_Termo")), g_.HBA_Toro, 1);
  }
  if (Aborto1) Actualizar_Inicio_Lactancia(Aborto1->N_Evento, Aborto1->Marca);
  if (g_.Cod_Evento == Venta || g_.Cod_Evento == Parto || g_.Cod_Evento == Servicio) {
    if (e_.Desde_frmEventos) ef_.Actualizar_Animales = true;
    else ef_.Actualizar_Picker = true;
  }
  // The counterpart of the save: deleting a calving dated before the animal's registration puts it
  // back into the registration count.
  if (g_.Cod_Evento == Parto &&
      Dia(g_.Fecha) < Dia(CL_Rutinas::Campo_Fecha(Rs_Animales.Value(QStringLiteral("Fecha_Alta")))))
    Ajustar_Partos(+1);
  Rs_Eventos.FindFirst(QStringLiteral("N_Evento = ?"), {g_.N_Evento});
  // Unlike the errors raised by the calf routines, this number is not in Error_Propio, so it goes
  // to the retry helper and its report.
  if (Rs_Eventos.NoMatch()) vb::Raise(3167);
  Rs_Eventos.Delete();
  // Runs after the row is deleted, so that this event no longer counts towards the entry date.
  CL_Rutinas::Recalcular_Fecha_Ingreso();
}

}  // namespace guardar_evento
