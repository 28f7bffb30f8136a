// The load of a farm's records into its row of the farm list: the animals,
// the natural-service bulls, the events (each given to its animal), the
// controls with what their production holds, the production, the
// responsible persons and the inseminators, read on a read-only connection
// of the load's own (on a server, the session's connection while it is
// idle), every value bound as a parameter. A Null takes its
// column's default. Controls and production are limited to the year before
// the as-of date when that still leaves at least 5 controls and some
// production.

#include <QHash>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <vector>

#include "common/controls/carga_con_progreso.h"
#include "common/dao/network_wait.h"
#include "common/platform/vb_datetime.h"
#include "common/platform/vb_values.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/model/CDObjeto.h"
#include "corvanel/model/CDTambos.h"
#include "corvanel/model/LecturaFilas.h"
#include "corvanel/model/codigos_evento.h"
#include "corvanel/model/frmCarga_Tambo.h"

using arbol::LecturaFilas;

namespace {

// The condition of each loading flag of a control, in the flags' order.
const char* const kIndicadores[CDControles::kCantidadIndicadores] = {
    "Leche2", "Leche3", "Grasa1", "Grasa2", "Grasa3", "Proteina1", "Proteina2",
    "Proteina3", "Lactosa1", "Lactosa2", "Lactosa3", "Cel_Som1", "Cel_Som2", "Cel_Som3"};

const QString kDelTambo = QStringLiteral(" WHERE N_Entidad = ? AND N_Productor = ? AND N_Tambo = ?");

// The fields of an event the load reads.
const QString kCamposEvento = QStringLiteral(
    "Codigo_Comentario, RP, RP_Cria, RP_Cria_2, Fecha_Evento, Cod_Evento, HBA_Toro, N_Inseminador, N_Partos, "
    "N_Responsable, Fecha_Alta, IniciaNuevaLactancia, Codigo1, Codigo2, Codigo3, Codigo4, Codigo5");
// Those the controls summary reads: the herd at a date and the calvings'
// calves. The others stay at their defaults in such a load.
const QString kCamposEventoResumen =
    QStringLiteral("RP, Fecha_Evento, Cod_Evento, N_Partos, IniciaNuevaLactancia, Codigo1, Codigo2, Codigo3");
// Those the cows' lists read: the herd at a date, the calvings and their
// calves, the services and their bulls, the palpations' results.
const QString kCamposEventoListado =
    QStringLiteral("RP, Fecha_Evento, Cod_Evento, HBA_Toro, N_Partos, IniciaNuevaLactancia, Codigo1");
// Those of the events the cows' lists read from each listed cow's last
// lactation start on: none of them is a lactation start or an entry, so
// their calvings and lactation flag stay at their defaults.
const QString kCamposEventoLactancia = QStringLiteral("RP, Fecha_Evento, Cod_Evento, HBA_Toro, Codigo1");
// Those of an animal the controls summary reads: her place in the herd at a
// date. The others stay at their defaults in such a load.
const QString kCamposAnimalResumen =
    QStringLiteral("RP, Fecha_Nacimiento, Fecha_Ingreso, Fecha_Alta, AltaPorNacimiento");
// Those the cows' lists read: her place in the herd, her name, lots and
// origin.
const QString kCamposAnimalListado = kCamposAnimalResumen + QStringLiteral(", Nombre_Animal, Lote_1, Lote_2, Cod_Origen");
// The fields of a production row the load reads.
const QString kCamposProduccion = QStringLiteral(
    "RP, Fecha_Control, Leche1, Leche2, Leche3, Grasa1, Grasa2, Grasa3, Proteina1, Proteina2, Proteina3, "
    "Lactosa1, Lactosa2, Lactosa3, Cel_Som1, Cel_Som2, Cel_Som3");
// What a server's production statement ends with, so that its rows come
// through the table's key, which holds them in the order asked for (by
// control date, then RP), instead of being sorted: a limit the planner
// cannot know before the statement runs (a Null, which limits nothing) has
// it plan for the first rows, which the key gives at once. For all of them
// it planned to read the rows in the table's order and sort them, every
// comparison of two RPs one of the nocase collation, which took most of the
// statement's time (a year of a large farm's production: tens of thousands
// of rows).
const QString kPorLaClave = QStringLiteral(" LIMIT (SELECT CAST(NULL AS BIGINT))");
// The order of an animal's events.
const QString kOrdenEventos = QStringLiteral(" ORDER BY RP, Fecha_Evento NULLS FIRST, N_Evento");

// The animals of a load by their RP as the events name it: the same text,
// or else the same without regard to case (the first such animal in the
// animals' order). Rows from 1; 0 for none.
class AnimalesPorRP {
 public:
  void Reservar(qsizetype animales) {
    exacto_.reserve(animales);
    guardado_.reserve(animales);
  }
  // An animal's RP, and the bytes it is stored with when they are at hand.
  void Agregar(const QString& rp, int fila, std::optional<QByteArrayView> bytes) {
    if (!exacto_.contains(rp)) {
      exacto_.insert(rp, fila);
      // The same bytes are the same text: its first animal.
      if (bytes) guardado_.insert(bytes->toByteArray(), {fila, rp});
    }
    filas_.emplace_back(rp, fila);
  }
  int Buscar(const QString& rp) {
    const auto exacto = exacto_.constFind(rp);
    if (exacto != exacto_.cend()) return *exacto;
    // The same without regard to case: made when first needed.
    if (plegado_.isEmpty()) {
      for (const auto& [texto, fila] : filas_) {
        const QString plegado = texto.toCaseFolded();
        if (!plegado_.contains(plegado)) plegado_.insert(plegado, fila);
      }
    }
    return plegado_.value(rp.toCaseFolded(), 0);
  }
  // The same for an RP as stored: its text in *rp, shared with the animal's
  // where it is hers.
  int Buscar(QByteArrayView bytes, QString* rp) {
    if (bytes.isEmpty()) {
      *rp = QString::fromUtf8(bytes);
      return 0;
    }
    const auto guardado = guardado_.constFind(QByteArray::fromRawData(bytes.data(), bytes.size()));
    if (guardado != guardado_.cend()) {
      *rp = guardado->second;
      return guardado->first;
    }
    *rp = QString::fromUtf8(bytes);
    return rp->isEmpty() ? 0 : Buscar(*rp);
  }
  // Each animal's RP and row, in the animals' order.
  const std::vector<std::pair<QString, int>>& Animales() const { return filas_; }
  // The text of an RP as stored: an animal's own (shared) where hers is
  // stored with the same bytes.
  QString Texto(QByteArrayView bytes) const {
    const auto guardado = guardado_.constFind(QByteArray::fromRawData(bytes.data(), bytes.size()));
    return guardado != guardado_.cend() ? guardado->second : QString::fromUtf8(bytes);
  }

 private:
  QHash<QString, int> exacto_, plegado_;
  QHash<QByteArray, std::pair<int, QString>> guardado_;  // by the bytes stored: the row and the text
  std::vector<std::pair<QString, int>> filas_;  // each animal's RP and row
};

// A date's place in the events' order. A file orders the values it holds
// as they are stored: Nulls, numbers by value, texts by their bytes, then
// bytes; the server orders dates, the Nulls first.
struct ClaveFecha {
  int clase = 0;  // 0 Null, 1 a number (or a server's date, as its day), 2 a text, 3 bytes
  double numero = 0;
  QByteArrayView bytes;  // a text's (held by the rows read) or bytes'
  QByteArray propios;    // the bytes of a value made to read them

  static ClaveFecha DeGuardado(const LecturaFilas& f, int campo) {
    ClaveFecha c;
    if (const std::optional<QByteArrayView> texto = f.Bytes(campo)) {
      c.clase = 2;
      c.bytes = *texto;
      return c;
    }
    const QVariant valor = f.Valor(campo);
    switch (valor.typeId()) {
      case QMetaType::Int:
      case QMetaType::LongLong:
      case QMetaType::Double:
        c.clase = 1;
        c.numero = valor.toDouble();
        break;
      case QMetaType::QString:
        c.clase = 2;
        c.propios = valor.toString().toUtf8();
        c.bytes = c.propios;
        break;
      case QMetaType::QByteArray:
        c.clase = 3;
        c.propios = valor.toByteArray();
        c.bytes = c.propios;
        break;
      default:
        break;
    }
    return c;
  }
  // That of the current row's event: its stored date (`guardada`) where the
  // rows hold it, else (a server's rows) the day of `fecha`.
  static ClaveFecha DeFila(const LecturaFilas& f, int guardada, int fecha) {
    if (guardada >= 0) return DeGuardado(f, guardada);
    ClaveFecha c;
    if (!f.Nulo(fecha)) {
      c.clase = 1;
      c.numero = f.Fecha(fecha).serial;
    }
    return c;
  }
};

bool operator<(const ClaveFecha& a, const ClaveFecha& b) {
  if (a.clase != b.clase) return a.clase < b.clase;
  if (a.clase == 1) return a.numero < b.numero;
  if (a.clase < 2) return false;
  const qsizetype n = std::min(a.bytes.size(), b.bytes.size());
  const int c = n == 0 ? 0 : std::memcmp(a.bytes.data(), b.bytes.data(), static_cast<size_t>(n));
  return c != 0 ? c < 0 : a.bytes.size() < b.bytes.size();
}

// An event's code as its field holds it (Codigo_Evento::Leido): a whole
// number of 16 bits, else (Null, a text, a fraction, a number beyond them:
// damage) Codigo_Evento::Danado, never the 0 of a calving. One typed read
// of each code; a 0 is told from a Null by a second look at its cell (a
// value the field's 16-bit type cannot hold, a text, bytes or a number
// beyond it, is damaged and reads as Null too).
int CodigoEvento(const LecturaFilas& f, int campo) {
  const double numero = f.Doble(campo);
  if (numero == 0) return f.Nulo(campo) ? Codigo_Evento::Danado : 0;
  if (!(numero >= -32768 && numero <= 32767)) return Codigo_Evento::Danado;
  const int codigo = static_cast<int>(numero);
  return codigo == numero ? codigo : Codigo_Evento::Danado;
}

// An event as read: its animal (a row from 1; 0 for none), N_Evento, the
// values the load keeps.
struct EventoLeido {
  QString rp, cria1, cria2;
  int animal = 0;
  qint64 numero = 0;
  vb::Date fecha, alta;
  int codigo = 0, toro = 0, inseminador = 0, partos = 0, responsable = 0, comentario = 0;
  std::array<int, 5> codigos{};
  bool inicia = false;
};

// An event's place in the load, kept for every event read in no order
// until they are put in order: its animal, its date as its file or server
// orders it, N_Evento, and where its row is (which of the load's readings,
// which row of it), to read the rest from there.
struct LugarEvento {
  int animal = 0;
  std::uint32_t fila = 0;
  std::uint8_t lectura = 0;
  qint64 numero = 0;
  ClaveFecha orden;

  bool operator<(const LugarEvento& o) const {
    if (animal != o.animal) return animal < o.animal;
    if (orden < o.orden) return true;
    if (o.orden < orden) return false;
    return numero < o.numero;
  }
};

// The fields of an event a reading has; -1 for one it lacks.
struct CamposEvento {
  int rp, fecha, codigo, partos, inicia, comentario, cria, cria2, hbaToro, inseminador, responsable, alta, numero,
      guardada;
  std::array<int, 5> codigos;

  explicit CamposEvento(const LecturaFilas& f)
      : rp(f.Campo(QStringLiteral("RP"))),
        fecha(f.Campo(QStringLiteral("Fecha_Evento"))),
        codigo(f.Campo(QStringLiteral("Cod_Evento"))),
        partos(f.CampoOpcional(QStringLiteral("N_Partos"))),
        inicia(f.CampoOpcional(QStringLiteral("IniciaNuevaLactancia"))),
        comentario(f.CampoOpcional(QStringLiteral("Codigo_Comentario"))),
        cria(f.CampoOpcional(QStringLiteral("RP_Cria"))),
        cria2(f.CampoOpcional(QStringLiteral("RP_Cria_2"))),
        hbaToro(f.CampoOpcional(QStringLiteral("HBA_Toro"))),
        inseminador(f.CampoOpcional(QStringLiteral("N_Inseminador"))),
        responsable(f.CampoOpcional(QStringLiteral("N_Responsable"))),
        alta(f.CampoOpcional(QStringLiteral("Fecha_Alta"))),
        numero(f.Campo(QStringLiteral("N_Evento"))),
        guardada(f.CampoOpcional(QStringLiteral("Fecha_Guardada"))) {
    for (int i = 0; i < 5; ++i) codigos[static_cast<size_t>(i)] = f.CampoOpcional(QStringLiteral("Codigo%1").arg(i + 1));
  }
};

// The animal of each event read, by its RP: the text made only for a new
// RP (the events of an animal come together as a rule).
class AnimalDelEvento {
 public:
  explicit AnimalDelEvento(AnimalesPorRP& porRP) : porRP_(porRP) {}
  // The animal (a row from 1; 0 for none) of the current row's RP, its
  // text in *rp (one text for a whole run of the same RP).
  int Leer(const LecturaFilas& f, int campo, QString* rp) {
    if (const std::optional<QByteArrayView> bytes = f.Bytes(campo)) {
      // As stored: the text made only for a new RP.
      if (!bytes_ || *bytes != *bytes_) {
        animal_ = porRP_.Buscar(*bytes, &rp_);
        bytes_ = bytes;
      }
      *rp = rp_;
    } else {
      bytes_.reset();
      *rp = f.Texto(campo);
      if (*rp != rp_ || rp->isEmpty()) {
        rp_ = *rp;
        animal_ = rp->isEmpty() ? 0 : porRP_.Buscar(*rp);
      } else {
        *rp = rp_;
      }
    }
    return animal_;
  }
  // Before the rows of another reading.
  void Olvidar() {
    bytes_.reset();
    rp_.clear();
  }

 private:
  AnimalesPorRP& porRP_;
  QString rp_;
  std::optional<QByteArrayView> bytes_;
  int animal_ = 0;
};

// --- The cows' lists' load --------------------------------------------------
// It reads the farm's events in two parts. First, of every animal, those
// that may place her in the herd (CondicionEventosDelRodeo); from them it
// knows which animals the lists may show and the last lactation start of
// each up to the as-of date. Then, of those animals alone, the rest of
// their events from that start on, each animal's sought by her RP in the
// events' index (CondicionEventosFueraDelRodeo). The others' events are
// left out of their lists (EstadoCarga::sinEventos). Heats that start no
// lactation are read in neither part: nothing the lists show depends on
// them (the reproductive state, the services and their bulls, the
// lactation and its production do not), and a herd has as many of them as
// services.

// The codes of the events that place no animal in the herd by themselves
// (only as a lactation start), the most frequent first.
constexpr qint16 kCodigosFueraDelRodeo[] = {Codigo_Evento::Servicio,   Codigo_Evento::Celo,
                                            Codigo_Evento::Tacto,      Codigo_Evento::Parto,
                                            Codigo_Evento::Enfermedad, Codigo_Evento::Medicacion,
                                            Codigo_Evento::Aborto,     Codigo_Evento::Analisis,
                                            Codigo_Evento::Indicacion_Especial};

// Those codes as a list of parameters, their values appended to `valores`;
// with `sinCelos`, all but the heat's.
QString CodigosFueraDelRodeo(QVariantList& valores, bool sinCelos = false) {
  QString lista;
  for (const qint16 codigo : kCodigosFueraDelRodeo) {
    if (sinCelos && codigo == Codigo_Evento::Celo) continue;
    lista += lista.isEmpty() ? QStringLiteral("(?") : QStringLiteral(", ?");
    valores << codigo;
  }
  return lista + u')';
}

// The same codes as a file decides them, each by one comparison (a list
// would seek each row's code in a table of its own): for them, the
// lactation flag compared with 0 by `comparacion`, read only for them;
// `otros` for every other value. Their values appended to `valores`.
QString PorCodigoFueraDelRodeo(QVariantList& valores, bool sinCelos, QLatin1StringView comparacion,
                               QLatin1StringView otros) {
  QString condicion = QStringLiteral("CASE Cod_Evento");
  for (const qint16 codigo : kCodigosFueraDelRodeo) {
    if (sinCelos && codigo == Codigo_Evento::Celo) continue;
    condicion += QStringLiteral(" WHEN ? THEN IniciaNuevaLactancia ") + comparacion + QStringLiteral(" 0");
    valores << codigo;
  }
  return condicion + QStringLiteral(" ELSE ") + otros + QStringLiteral(" END");
}

// The letters whose case folding is an ASCII one (the Kelvin sign, the
// long s): an event whose RP holds one names, as the load finds animals
// (AnimalesPorRP), an animal whose RP has a k or an s without being her RP
// but for the ASCII letters' case, as the engines' comparison without
// regard to case reads it.
const QString kLetrasPlegables[] = {QString(QChar(0x212A)), QString(QChar(0x017F))};

// Whether the events' RP holds one of those letters (`tiene`) or none; its
// values appended to `valores`.
QString ConLetrasPlegables(QVariantList& valores, bool archivo, bool tiene) {
  QString condicion;
  for (const QString& letra : kLetrasPlegables) {
    if (!condicion.isEmpty()) condicion += tiene ? QStringLiteral(" OR ") : QStringLiteral(" AND ");
    // A server finds no part of a text compared without regard to case.
    condicion += archivo ? QStringLiteral("instr(RP, ?)") : QStringLiteral("strpos(RP COLLATE ucs_basic, ?)");
    condicion += tiene ? QStringLiteral(" > 0") : QStringLiteral(" = 0");
    valores << letra;
  }
  return condicion;
}

// The condition on the events of every animal, its values appended to
// `valores`: those that place her in the herd (lactation starts, dry-offs,
// entries, sales, deaths, culling indications) and every event whose code
// is none of kCodigosFueraDelRodeo as stored (Null, a fraction, a text, a
// code no event type has), which the load reads as the whole load does;
// with `plegables`, also those whose RP holds one of kLetrasPlegables. A
// file decides each code by one comparison; a server is given the whole
// condition. Each event but a heat that starts no lactation meets either
// it or CondicionEventosFueraDelRodeo's.
QString CondicionEventosDelRodeo(QVariantList& valores, bool archivo, bool plegables) {
  QString condicion =
      archivo ? PorCodigoFueraDelRodeo(valores, false, QLatin1StringView("<>"), QLatin1StringView("TRUE"))
              : QStringLiteral("IniciaNuevaLactancia <> 0 OR Cod_Evento IS NULL OR Cod_Evento NOT IN ") +
                    CodigosFueraDelRodeo(valores);
  if (plegables) condicion += QStringLiteral(" OR ") + ConLetrasPlegables(valores, archivo, true);
  return u'(' + condicion + u')';
}

// The other events the lists read: not a lactation start, with one of
// kCodigosFueraDelRodeo but a heat's, with `plegables` their RP without any
// of kLetrasPlegables.
QString CondicionEventosFueraDelRodeo(QVariantList& valores, bool archivo, bool plegables) {
  QString condicion =
      archivo ? PorCodigoFueraDelRodeo(valores, true, QLatin1StringView("="), QLatin1StringView("FALSE"))
              : QStringLiteral("IniciaNuevaLactancia = 0 AND Cod_Evento IN ") + CodigosFueraDelRodeo(valores, true);
  if (plegables) condicion += QStringLiteral(" AND ") + ConLetrasPlegables(valores, archivo, false);
  return condicion;
}

// What the cows' lists read of an animal's events (rows from 1), as her
// events that place her in the herd tell: the calvings she counts and
// whether she left the herd (sold or dead) up to the as-of date, as her
// place in the herd reads them (CDAnimales::CalcularEstadoRodeo), and her
// last lactation start up to that date as the load keeps her events from
// it (its place in the order of her events).
struct AnimalDelListado {
  int partos = 0;
  bool descartada = false;
  bool conInicio = false;
  ClaveFecha inicio;
  qint64 numero = 0;
};

// Each row's animal goes to `animalDeFila`.
std::vector<AnimalDelListado> AnimalesDelListado(LecturaFilas& f, AnimalDelEvento& animalDe, qint64 animales,
                                                 const vb::Date& fecha, std::vector<int>& animalDeFila) {
  std::vector<AnimalDelListado> a(static_cast<size_t>(animales) + 1);
  const CamposEvento k(f);
  QString rp;
  animalDeFila.reserve(static_cast<size_t>(f.Cantidad()));
  for (; !f.Fin(); f.Siguiente()) {
    const int animal = animalDe.Leer(f, k.rp, &rp);
    animalDeFila.push_back(animal);
    if (animal == 0) continue;
    AnimalDelListado& x = a[static_cast<size_t>(animal)];
    const vb::Date dia = f.Fecha(k.fecha);
    const int codigo = CodigoEvento(f, k.codigo);
    const bool inicia = Codigo_Evento::Inicia_Lactancia(codigo, f.Logico(k.inicia));
    if (!(dia > fecha)) {
      if (codigo == Codigo_Evento::Venta || codigo == Codigo_Evento::Muerte) x.descartada = true;
      if (codigo == Codigo_Evento::Alta) x.partos += f.Entero(k.partos);
      if (inicia) ++x.partos;
    }
    if (inicia && !(vb::Date(vb::RoundHalfEven(dia.serial)) > fecha)) {
      ClaveFecha clave = ClaveFecha::DeFila(f, k.guardada, k.fecha);
      const qint64 numero = f.Entero64(k.numero);
      if (!x.conInicio || x.inicio < clave || (!(clave < x.inicio) && x.numero < numero)) {
        x.conInicio = true;
        x.inicio = std::move(clave);
        x.numero = numero;
      }
    }
  }
  f.Primera();
  animalDe.Olvidar();
  return a;
}

// An RP the engines compare with an event's as the load does: of printable
// ASCII characters alone.
bool RPLlano(const QString& rp) {
  return std::all_of(rp.cbegin(), rp.cend(), [](QChar ch) { return ch.unicode() >= 0x20 && ch.unicode() < 0x7F; });
}

// Where an animal's events from her last lactation start on begin as the
// engine compares the stored dates: the text a file stores (when it reads
// back as the same bytes), the day a server stores; nothing when that
// start's date is none of those (Null, damaged as a number or bytes): then
// all her events are read.
std::optional<QString> ComienzoLactancia(const ClaveFecha& inicio, bool archivo) {
  if (archivo) {
    if (inicio.clase != 2 || inicio.bytes.contains('\0')) return std::nullopt;
    QString texto = QString::fromUtf8(inicio.bytes);
    if (texto.toUtf8() != inicio.bytes) return std::nullopt;
    return texto;
  }
  if (inicio.clase != 1 || !std::isfinite(inicio.numero)) return std::nullopt;
  return vb::Date(std::floor(inicio.numero)).toIsoDate();
}

// Appends `texto` to `json` as a JSON string.
void TextoJson(QString& json, const QString& texto) {
  json += u'"';
  for (const QChar ch : texto) {
    const char16_t u = ch.unicode();
    if (u == u'"' || u == u'\\') {
      json += u'\\';
      json += ch;
    } else if (u < 0x20) {
      json += QStringLiteral("\\u%1").arg(static_cast<int>(u), 4, 16, QLatin1Char('0'));
    } else {
      json += ch;
    }
  }
  json += u'"';
}

}  // namespace

// What a load holds while it runs: its connection, its open rows, the
// bulls' nicknames of the farm's tank, the controls' flags, its phase and
// counters.
struct CDTambos::EstadoCarga {
  dao::Database base;
  int fila = 0;
  QVariantList claves;  // entity, producer, farm
  std::optional<QVariant> desde;  // the one-year window, when it applies
  std::optional<LecturaFilas> animales, eventos, controles, produccion, responsables, inseminadores, toros;
  QHash<int, QString> apodos;
  bool eventosEnOrden = false;                  // the events are read in the lists' order
  // The cows' lists' load: each animal's events before her last lactation
  // start up to the as-of date `fecha` only where they place her in the herd.
  bool soloLactanciaActual = false;
  // Its other events, of the animals the lists may show (heats left out):
  // from their last lactation start on, and all of those without one (or
  // with one whose date the engine cannot compare).
  std::optional<LecturaFilas> lactancia, lactanciaEntera;
  // By animal (a row from 1): one the lists cannot show (no calving up to
  // the as-of date, or out of the herd with the farm hiding those that
  // left), whose events are left out of her list: without them she is no
  // cow, as the lists' conditions then read her (both ask for cows), and
  // nothing else the lists show reads them.
  std::vector<char> sinEventos;
  // Of its first reading of the events, each row's animal.
  std::vector<int> animalDeFila;
  vb::Date fecha;
  int fase = 0;
  qint64 cantidadAnimales = 0, cantidadEventos = 0, cantidadProduccion = 0;
  qint64 posAnimales = 0, posEventos = 0, posProduccion = 0;
};

CDTambos::CDTambos() : CDTablaCompleta(true) {}

CDTambos::~CDTambos() = default;

namespace {

// The connection a load of the database at `ruta` reads on. On a server
// whose database the session has open on the window thread, the session's
// own connection while it is idle (no transaction of its own, nothing
// waiting for its answer): the server's process behind it has read the
// farm's rows already (the session's start reads them), and reads them
// again far quicker than the new process a connection of the load's own
// would start cold. Outside a transaction each statement sees what others
// committed before it, as a connection of the load's own; the session's
// connection is made again by itself when the server lost it. Otherwise
// (a file, the session's connection busy or on another database, another
// thread), a read-only connection of the load's own.
dao::Database Base_Para_Cargar(const QString& ruta) {
  if (Base_Datos.IsServer() && Base_Datos.IsOpen() && dao::NetworkWait::OnWindowThread() &&
      Base_Datos.Name() == ruta && !Base_Datos.InTransaction() && !Base_Datos.Waiting())
    return Base_Datos;
  return dao::DefaultWorkspace().OpenDatabase(ruta, false, true);
}

}  // namespace

void CDTambos::Aux_Abrir_Base() {
  if (!raiz_) vb::Raise(vb::err::ObjectVariableNotSet);
  carga_ = std::make_unique<EstadoCarga>();
  carga_->base = Base_Para_Cargar(raiz_->Origen_Datos().Base_Datos);
}

namespace {

qint64 Contar(dao::Database& base, const QString& sql, const QVariantList& valores) {
  LecturaFilas filas(base, sql, valores);
  return filas.Fin() ? 0 : filas.Entero(0);
}

// The condition on the events the controls summary's load reads, its
// values appended to `valores`: those that change the herd or a lactation
// (calvings and other lactation starts, abortions, dry-offs, entries,
// sales, deaths) and, besides those codes as stored by the program, every
// code not stored as a whole number of its field (Null, a fraction, a
// text, a number beyond the field: damage, read as Codigo_Evento::Danado),
// read as the whole farm's load reads them. A file (`archivo`) tests it on every
// event of its table: each code the program stores is decided first, the
// most frequent first, by one comparison (and the lactation flag), and only
// the others by the whole condition. A server is given the whole condition
// alone: it reckons the rows of that form better (of the other, too few,
// which has it read the table in parallel, slower); where its column holds
// 16-bit whole numbers only (`codigoEntero`), as the program makes it,
// without the tests of codes that column cannot hold, which would cost it
// two more on most events.
QString CondicionEventosResumen(QVariantList& valores, bool archivo, bool codigoEntero = false) {
  using namespace Codigo_Evento;
  const QString codigos =
      QStringLiteral("(Cod_Evento IN (?, ?, ?, ?, ?, ?) OR IniciaNuevaLactancia <> 0 OR Cod_Evento IS NULL");
  const QString condicion =
      codigos +
      QStringLiteral(" OR Cod_Evento <> ROUND(Cod_Evento) OR NOT (Cod_Evento BETWEEN -32768 AND 32767))");
  const auto codigosCondicion = [&] { valores << Parto << Aborto << Secado << Alta << Venta << Muerte; };
  if (!archivo) {
    codigosCondicion();
    return codigoEntero ? codigos + u')' : condicion;
  }
  static constexpr qint16 kSinFlag[] = {Servicio, Celo, Tacto};
  static constexpr qint16 kCambian[] = {Parto, Secado, Alta, Venta, Aborto, Muerte};
  static constexpr qint16 kOtros[] = {Rechazo, Enfermedad, Medicacion, Analisis, Indicacion_Especial};
  QString cuando;
  const auto agregar = [&](const auto& codigos, const char* entonces) {
    for (const qint16 codigo : codigos) {
      cuando += QStringLiteral(" WHEN ? THEN ") + QLatin1String(entonces);
      valores << codigo;
    }
  };
  agregar(kSinFlag, "IniciaNuevaLactancia <> 0");
  agregar(kCambian, "TRUE");
  agregar(kOtros, "IniciaNuevaLactancia <> 0");
  codigosCondicion();
  return QStringLiteral("CASE Cod_Evento") + cuando + QStringLiteral(" ELSE ") + condicion + QStringLiteral(" END");
}

// The condition that every event of the table is the farm's: the first and
// the last in the order of the index that leads with the farm's numbers
// (those between sort as they do) both have them. Its values (the farm's
// numbers twice) are appended to `valores`.
QString SoloDelTambo(const QVariantList& claves, QVariantList& valores) {
  const QString extremo = QStringLiteral(
      "(SELECT N_Entidad = ? AND N_Productor = ? AND N_Tambo = ? FROM Eventos ORDER BY %1 LIMIT 1)");
  valores << claves << claves;
  return extremo.arg(QStringLiteral("N_Entidad, N_Productor, N_Tambo")) + QStringLiteral(" AND ") +
         extremo.arg(QStringLiteral("N_Entidad DESC, N_Productor DESC, N_Tambo DESC"));
}

// Whether every event of the database is the farm's.
bool SoloEventosDelTambo(dao::Database& base, const QVariantList& claves) {
  QVariantList valores;
  const QString solo = SoloDelTambo(claves, valores);
  return Contar(base, QStringLiteral("SELECT COUNT(*) WHERE ") + solo, valores) == 1;
}

// Whether the farm's first events in the index's order lie near each other
// in the file: three steps in four from a row to one at most 64 rows away.
bool EnOrdenDelIndice(dao::Database& base, const QVariantList& claves) {
  LecturaFilas f(base,
                 QStringLiteral("SELECT N_Evento FROM Eventos") + kDelTambo + kOrdenEventos +
                     QStringLiteral(" LIMIT 512"),
                 claves);
  qint64 anterior = 0;
  int pasos = 0, cerca = 0;
  for (bool primera = true; !f.Fin(); f.Siguiente(), primera = false) {
    const qint64 numero = f.Entero64(0);
    if (!primera) {
      ++pasos;
      if (std::abs(numero - anterior) <= 64) ++cerca;
    }
    anterior = numero;
  }
  return 4 * cerca >= 3 * pasos;
}

}  // namespace

void CDTambos::Abrir_Datos_Tambo() {
  const int fila = cursor_;
  // Whatever happens, the load's connection and rows go when it ends.
  struct Soltar {
    std::unique_ptr<EstadoCarga>& carga;
    ~Soltar() { carga.reset(); }
  } soltar{carga_};
  try {
    Aux_Abrir_Base();
    EstadoCarga& c = *carga_;
    c.fila = fila;
    const AjustesTambo& a = ajustes_[fila];
    c.claves = {a.NEntidad, a.NProductor, numero_[fila]};
    dao::Database& base = c.base;

    // The one-year window: controls and production after the as-of date
    // less a year, when that leaves at least 5 controls and some production.
    const vb::Date fecha = FechaRaiz();
    const QVariant desde = QVariant::fromValue(
        vb::Date(vb::RoundHalfEven(vb::DateAdd(QStringLiteral("yyyy"), -1, fecha).serial)));
    QVariantList conDesde = c.claves;
    conDesde << desde;
    const qint64 controlesEnElAnio = Contar(
        base, QStringLiteral("SELECT COUNT(*) FROM Controles") + kDelTambo + QStringLiteral(" AND Fecha_Control > ?"),
        conDesde);
    // Of the production, whether there is any: its first row (a farm's
    // year holds tens of thousands).
    const bool produccionEnElAnio =
        Contar(base,
               QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM Produccion") + kDelTambo +
                   QStringLiteral(" AND Fecha_Control > ? LIMIT 1) AS primera"),
               conDesde) > 0;
    if (controlesEnElAnio >= 5 && produccionEnElAnio) c.desde = desde;
    const QString ventana = c.desde ? QStringLiteral(" AND Fecha_Control > ?") : QString();
    const QVariantList valores = c.desde ? conDesde : c.claves;

    // For the controls summary: the events that change the herd or a
    // lactation, and the production of its controls.
    const bool resumen = controlesResumen_ > 0 && filaResumen_ == fila;
    c.soloLactanciaActual = !resumen && filaListadoVacas_ == fila;
    c.fecha = fecha;
    if (resumen) cuentaResumen_ = Base_Datos.IsNothing() ? 0 : Base_Datos.ChangeCount();
    else SoltarApartado(fila);
    QString filtroProduccion = ventana;
    QVariantList valoresProduccion = valores;
    if (resumen) {
      // The last controls up to the as-of date, as the list shows them;
      // their production is dated from the whole day of the earliest of
      // them.
      QVariantList hastaLaFecha = valores;
      hastaLaFecha << QVariant::fromValue(fecha) << controlesResumen_;
      std::optional<vb::Date> primero;
      for (LecturaFilas f(base,
                          QStringLiteral("SELECT Fecha_Control FROM Controles") + kDelTambo + ventana +
                              QStringLiteral(" AND Fecha_Control <= ? ORDER BY Fecha_Control DESC LIMIT ?"),
                          hastaLaFecha);
           !f.Fin(); f.Siguiente())
        primero = f.Fecha(0);
      if (primero) {
        // One lower bound, so that the key reads only these controls' rows
        // (of two, the engine walks the key from one and tests the other on
        // each row): their day alone when it lies after the window's start,
        // as it implies the window.
        const vb::Date dia = primero->DatePart();
        if (c.desde && dia.serial > c.desde->value<vb::Date>().serial) {
          filtroProduccion.clear();
          valoresProduccion = c.claves;
        }
        filtroProduccion += QStringLiteral(" AND Fecha_Control >= ?");
        valoresProduccion << QVariant::fromValue(dia);
      }
    }

    const bool listado = c.soloLactanciaActual;
    c.animales.emplace(base,
                       QStringLiteral("SELECT ") +
                           (resumen ? kCamposAnimalResumen : listado ? kCamposAnimalListado : QStringLiteral("*")) +
                           QStringLiteral(" FROM Animales") + kDelTambo + QStringLiteral(" ORDER BY RP"),
                       c.claves);
    // The events of a file most of whose animals are this farm's are read
    // in the table's order, which reads its pages once (through the index
    // each row is sought in the table, even where the rows lie as the index
    // orders them), and their stored dates come also as they are: the load
    // puts them in the order of the tree's lists (by RP, Fecha_Evento with
    // the Nulls first, N_Evento) itself, ordering the dates as the file
    // orders them. So does it those of the server, which come in no order.
    // In a file of other farms too they are read through the index: in that
    // order when their rows lie as the index orders them (a farm's events
    // loaded animal by animal), else (events entered day by day for the
    // whole herd, whose rows the index would read from all over the file)
    // in no order, as the server's. The summary's and the cows' lists'
    // loads, which keep some kinds of event, read them in no order always.
    const bool archivo = !base.IsServer();
    const bool porTabla =
        archivo && Contar(base, QStringLiteral("SELECT COUNT(*) FROM Animales"), {}) <= 8 * c.animales->Cantidad();
    c.eventosEnOrden = archivo && !resumen && !listado && !porTabla && EnOrdenDelIndice(base, c.claves);
    // The cows' lists' load knows the animals by their RP before it reads
    // the events (as the fill will), and whether one has a k or an s in her
    // RP.
    AnimalesPorRP porRP;
    bool plegables = false;
    if (listado) {
      LecturaFilas& f = *c.animales;
      const int rp = f.Campo(QStringLiteral("RP"));
      porRP.Reservar(f.Cantidad());
      for (int animal = 1; !f.Fin(); f.Siguiente(), ++animal) {
        const QString texto = f.Texto(rp);
        porRP.Agregar(texto, animal, f.Bytes(rp));
        plegables = plegables || texto.contains(u'k', Qt::CaseInsensitive) || texto.contains(u's', Qt::CaseInsensitive);
      }
      f.Primera();
    }
    QString campos = (resumen ? kCamposEventoResumen : listado ? kCamposEventoListado : kCamposEvento) +
                     QStringLiteral(", N_Evento");
    if (archivo && !c.eventosEnOrden) campos += QStringLiteral(", +Fecha_Evento AS Fecha_Guardada");
    const QString noIndexado = porTabla ? QStringLiteral(" NOT INDEXED") : QString();
    const QString deEventos = QStringLiteral("SELECT ") + campos + QStringLiteral(" FROM Eventos") + noIndexado;
    QString filtroEventos = kDelTambo;
    QVariantList valoresEventos = c.claves;
    if (resumen || listado) {
      // Read from a table of this farm's events alone, they are told apart
      // by their codes alone.
      if (porTabla && SoloEventosDelTambo(base, c.claves)) {
        filtroEventos = QStringLiteral(" WHERE ");
        valoresEventos.clear();
      } else if (!archivo && SoloEventosDelTambo(base, c.claves)) {
        // A server reads the whole table all the same. The statement
        // tests once that the farm is still alone there, and the farm's
        // numbers on each row only when it is not (another farm's events
        // stored since).
        valoresEventos.clear();
        filtroEventos = QStringLiteral(" WHERE (") + SoloDelTambo(c.claves, valoresEventos) +
                        QStringLiteral(" OR N_Entidad = ? AND N_Productor = ? AND N_Tambo = ?) AND ");
        valoresEventos << c.claves;
      } else {
        filtroEventos += QStringLiteral(" AND ");
      }
    }
    const QString delTambo = filtroEventos;
    const QVariantList valoresDelTambo = valoresEventos;
    if (resumen) {
      // A server's 16-bit code holds only whole numbers in its range.
      bool codigoEntero = false;
      if (!archivo) {
        const dao::TableDef tabla = base.GetTableDef(QStringLiteral("Eventos"));
        const dao::FieldDef* codigo = tabla.Field(QStringLiteral("Cod_Evento"));
        codigoEntero = codigo && codigo->type == dao::DataType::Integer;
      }
      filtroEventos += CondicionEventosResumen(valoresEventos, archivo, codigoEntero);
    }
    if (listado) filtroEventos += CondicionEventosDelRodeo(valoresEventos, archivo, plegables);
    if (c.eventosEnOrden) {
      c.eventos.emplace(base, QStringLiteral("SELECT ") + campos + QStringLiteral(" FROM Eventos") + filtroEventos +
                                  kOrdenEventos,
                        valoresEventos);
    } else {
      c.eventos.emplace(base, deEventos + filtroEventos, valoresEventos);
    }
    if (listado) {
      AnimalDelEvento animalDe(porRP);
      const std::vector<AnimalDelListado> situacion =
          AnimalesDelListado(*c.eventos, animalDe, c.animales->Cantidad(), fecha, c.animalDeFila);
      // The animals the lists may show: the cows at the as-of date, in the
      // herd or with the farm showing those that left. Each by her RP as
      // the engine compares it without regard to case, with where her
      // events begin or (nothing) all of them. The events of an RP of other
      // characters are read for every animal.
      std::map<QString, std::optional<QString>> desde;
      bool todos = false;
      const bool conDescartados = mostrarDescartados_[fila];
      c.sinEventos.assign(situacion.size(), 0);
      for (size_t animal = 1; animal < situacion.size(); ++animal) {
        const AnimalDelListado& x = situacion[animal];
        c.sinEventos[animal] = x.partos < 1 || (x.descartada && !conDescartados);
      }
      for (const auto& [rp, animal] : porRP.Animales()) {
        if (c.sinEventos[static_cast<size_t>(animal)]) continue;
        const AnimalDelListado& x = situacion[static_cast<size_t>(animal)];
        if (!RPLlano(rp)) {
          todos = true;
          break;
        }
        const auto [lugar, nuevo] =
            desde.try_emplace(rp.toLower(), x.conInicio ? ComienzoLactancia(x.inicio, archivo) : std::nullopt);
        if (!nuevo) lugar->second.reset();
      }
      QVariantList valoresFuera;
      const QString fuera = CondicionEventosFueraDelRodeo(valoresFuera, archivo, plegables);
      const QString camposLactancia = kCamposEventoLactancia + QStringLiteral(", N_Evento") +
                                      (archivo ? QStringLiteral(", +Fecha_Evento AS Fecha_Guardada") : QString());
      if (todos) {
        c.lactancia.emplace(base,
                            QStringLiteral("SELECT ") + camposLactancia + QStringLiteral(" FROM Eventos") + noIndexado +
                                delTambo + fuera,
                            valoresDelTambo + valoresFuera);
      } else {
        // The animals as JSON text, written here: an object of those with
        // where their events begin, an array of the others.
        QString conComienzo, enteras;
        for (const auto& [rp, comienzo] : desde) {
          QString& lista = comienzo ? conComienzo : enteras;
          lista += lista.isEmpty() ? (comienzo ? u'{' : u'[') : u',';
          TextoJson(lista, rp);
          if (comienzo) {
            lista += u':';
            TextoJson(lista, *comienzo);
          }
        }
        // Each animal's events sought in the index by her RP (and date).
        const auto abrir = [&](std::optional<LecturaFilas>& lectura, const QString& lista, const char* origen,
                               const char* enLista) {
          QVariantList v{lista};
          v += c.claves;
          v += valoresFuera;
          lectura.emplace(base,
                          QStringLiteral("SELECT ") + camposLactancia + QStringLiteral(" FROM ") + QLatin1String(origen) +
                              QStringLiteral(" CROSS JOIN Eventos AS e WHERE e.N_Entidad = ? AND e.N_Productor = ? "
                                             "AND e.N_Tambo = ? AND ") +
                              QLatin1String(enLista) + QStringLiteral(" AND ") + fuera,
                          v);
        };
        if (!conComienzo.isEmpty())
          abrir(c.lactancia, conComienzo + u'}', archivo ? "json_each(?) AS b" : "jsonb_each_text(?::jsonb) AS b",
                "e.RP = b.key AND e.Fecha_Evento >= b.value");
        if (!enteras.isEmpty())
          abrir(c.lactanciaEntera, enteras + u']',
                archivo ? "json_each(?) AS b" : "jsonb_array_elements_text(?::jsonb) AS b(value)", "e.RP = b.value");
      }
    }
    c.controles.emplace(base,
                        QStringLiteral("SELECT * FROM Controles") + kDelTambo + ventana +
                            QStringLiteral(" ORDER BY Fecha_Control"),
                        valores);
    c.produccion.emplace(base,
                         QStringLiteral("SELECT ") + kCamposProduccion + QStringLiteral(" FROM Produccion") +
                             kDelTambo + filtroProduccion +
                             QStringLiteral(" ORDER BY Fecha_Control, RP") + (archivo ? QString() : kPorLaClave),
                         valoresProduccion);
    c.responsables.emplace(base,
                           QStringLiteral("SELECT * FROM Responsables") + kDelTambo +
                               QStringLiteral(" ORDER BY N_Responsable"),
                           c.claves);
    c.inseminadores.emplace(base,
                            QStringLiteral("SELECT * FROM Inseminadores") + kDelTambo +
                                QStringLiteral(" ORDER BY N_Inseminador"),
                            c.claves);
    c.toros.emplace(base, QStringLiteral("SELECT * FROM Toros_Servicio_Natural") + kDelTambo, c.claves);
    // The nicknames of the bulls of the farm's tank.
    LecturaFilas stock(base,
                       QStringLiteral("SELECT HBA_Toro, Apodo FROM Stock_Semen "
                                      "WHERE N_Entidad = ? AND N_Productor = ? AND N_Termo = ?"),
                       {a.NEntidad, a.NProductor, a.NTermo});
    for (; !stock.Fin(); stock.Siguiente()) {
      const int toro = stock.Entero(0);
      if (!stock.Nulo(1) && !c.apodos.contains(toro)) c.apodos.insert(toro, stock.Texto(1));
    }

    Renovar_Colecciones();
    if (a.RealizaLoteo) Cargar_Lotes();

    c.cantidadAnimales = c.animales->Cantidad();
    c.cantidadEventos = c.eventos->Cantidad() + (c.lactancia ? c.lactancia->Cantidad() : 0) +
                        (c.lactanciaEntera ? c.lactanciaEntera->Cantidad() : 0);
    c.cantidadProduccion = c.produccion->Cantidad();

    raiz_->setCargandoTambo(true);
    struct Bajar {
      CDObjeto* raiz;
      ~Bajar() { raiz->setCargandoTambo(false); }
    } bajar{raiz_};
    frmCarga_Tambo& ventanaCarga = raiz_->frmCarga();
    ventanaCarga.Setear(*this);
    ventanaCarga.Ejecutar();
    raiz_->setHay_Tambos_Cargados(true);
  } catch (...) {
    // The row stays unloaded: its next use loads it again.
    datosCargados_[fila] = false;
    cursor_ = fila;
    throw;
  }
}

CDTambos::CargaParaResumen::CargaParaResumen(CDTambos& tambos, int controles)
    : tambos_(tambos), fila_(tambos.cursor_), reducida_(controles > 0 && tambos.EnFila() && !tambos.DatosCargados()) {
  if (!reducida_) return;
  tambos_.filaResumen_ = fila_;
  tambos_.controlesResumen_ = controles;
  tambos_.RetomarResumen(fila_, controles);
}

CDTambos::CargaParaResumen::~CargaParaResumen() {
  if (!reducida_) return;
  const int controles = tambos_.controlesResumen_;
  tambos_.controlesResumen_ = 0;
  if (tambos_.datosCargados_[fila_]) tambos_.ApartarResumen(fila_, controles);
}

CDTambos::CargaParaListadoVacas::CargaParaListadoVacas(CDTambos& tambos)
    : tambos_(tambos), fila_(tambos.cursor_), reducida_(tambos.EnFila() && !tambos.DatosCargados()) {
  if (reducida_) tambos_.filaListadoVacas_ = fila_;
}

CDTambos::CargaParaListadoVacas::~CargaParaListadoVacas() {
  if (!reducida_) return;
  tambos_.filaListadoVacas_ = 0;
  if (tambos_.datosCargados_[fila_]) tambos_.DescartarDatos(fila_);
}

namespace {

// The tables the summary's load reads, those with the farm's numbers first.
constexpr std::initializer_list<const char*> kTablasResumenDelTambo = {
    "Animales", "Eventos", "Controles", "Produccion", "Responsables", "Inseminadores", "Toros_Servicio_Natural"};
constexpr std::initializer_list<const char*> kTablasResumenOtras = {"Stock_Semen", "Lotes", "Loteos", "Tambos"};

}  // namespace

void CDTambos::RetomarResumen(int fila, int controles) {
  if (!apartado_) return;
  std::unique_ptr<ResumenApartado> apartado = std::move(apartado_);
  const AjustesTambo& a = ajustes_[fila];
  const QString grupo = QStringLiteral("%1/%2/%3").arg(a.NEntidad).arg(a.NProductor).arg(numero_[fila]);
  const bool vigente =
      apartado->fila == fila && apartado->entidad == a.NEntidad && apartado->productor == a.NProductor &&
      apartado->numero == numero_[fila] && apartado->controles == controles && apartado->fecha == FechaRaiz() &&
      apartado->mostrarDescartados == mostrarDescartados_[fila] &&
      apartado->ignorarFechasAlta == ignorarFechasAlta_[fila] && !Base_Datos.IsNothing() &&
      apartado->base == Base_Datos.Name() && conjuntos::Sin_Cambios(apartado->cuenta, kTablasResumenDelTambo, grupo) &&
      conjuntos::Sin_Cambios(apartado->cuenta, kTablasResumenOtras);
  if (!vigente) {
    SoltarColecciones(*apartado->colecciones);
    return;
  }
  if (colecciones_[fila]) SoltarColecciones(*colecciones_[fila]);
  colecciones_[fila] = std::move(apartado->colecciones);
  datosCargados_[fila] = true;
  cuentaResumen_ = apartado->cuenta;
}

void CDTambos::ApartarResumen(int fila, int controles) {
  SoltarApartado();
  // Only a root over the working database knows when what it read changed.
  const bool aparte = raiz_ && !Base_Datos.IsNothing() && raiz_->Origen_Datos().Base_Datos == Base_Datos.Name();
  if (!aparte || !colecciones_[fila]) return DescartarDatos(fila);
  auto apartado = std::make_unique<ResumenApartado>();
  const AjustesTambo& a = ajustes_[fila];
  apartado->fila = fila;
  apartado->entidad = a.NEntidad;
  apartado->productor = a.NProductor;
  apartado->numero = numero_[fila];
  apartado->controles = controles;
  apartado->fecha = FechaRaiz();
  apartado->mostrarDescartados = mostrarDescartados_[fila];
  apartado->ignorarFechasAlta = ignorarFechasAlta_[fila];
  apartado->base = Base_Datos.Name();
  apartado->cuenta = cuentaResumen_;
  apartado->colecciones = std::move(colecciones_[fila]);
  apartado_ = std::move(apartado);
  // The row's next use makes it new empty lists.
  DescartarDatos(fila);
}

void CDTambos::SoltarApartado(int fila) {
  if (!apartado_ || (fila > 0 && apartado_->fila != fila)) return;
  SoltarColecciones(*apartado_->colecciones);
  apartado_.reset();
}

void CDTambos::DescartarDatos(int fila) {
  datosCargados_[fila] = false;
  indicadores_[fila] = arbol::IndicadoresTambo{};
  nFechaIndicadores_[fila] = 0;
  nFechaTasas21Dias_[fila] = -1;
  if (colecciones_[fila]) {
    SoltarColecciones(*colecciones_[fila]);
    EnlazarColecciones(fila);
  }
}

int CDTambos::PorcentajeCarga() const {
  if (!carga_) return 0;
  const EstadoCarga& c = *carga_;
  const double total = static_cast<double>(c.cantidadAnimales + c.cantidadEventos + c.cantidadProduccion);
  double x = 0;
  switch (c.fase) {
    case 0:
      if (total <= 0) return 0;
      x = 100.0 / total * static_cast<double>(c.posAnimales);
      break;
    case 1:
      if (total <= 0) return 0;
      x = 100.0 / total * static_cast<double>(c.cantidadAnimales + c.posEventos);
      break;
    case 2:
      if (total <= 0) return 100;
      x = 100.0 / total * static_cast<double>(c.cantidadEventos + c.cantidadAnimales + c.posProduccion);
      break;
    default:
      return 0;
  }
  return static_cast<int>(std::abs(std::floor(x)));
}

namespace {

void Ceder() {
  if (CDTambos::Ceder_Carga) CDTambos::Ceder_Carga();
  else controls::Carga_Con_Progreso::Ceder();
}

}  // namespace

void CDTambos::Cargar_Datos_Tambo() {
  EstadoCarga& c = *carga_;
  cursor_ = c.fila;
  ColeccionesTambo& lista = ColeccionesDeFila(c.fila);
  const AjustesTambo& ajustes = ajustes_[c.fila];

  // Animals.
  c.fase = 0;
  AnimalesPorRP porRP;
  {
    LecturaFilas& f = *c.animales;
    // A field the statement does not read (the summary's load) leaves the
    // animal's value at its default.
    const auto campo = [&f](const char* nombre) { return f.CampoOpcional(QString::fromLatin1(nombre)); };
    const int rp = f.Campo(QStringLiteral("RP")), nombre = campo("Nombre_Animal"), rc = campo("RC"),
              nacimiento = campo("Fecha_Nacimiento"), ingreso = campo("Fecha_Ingreso"),
              estimada = campo("Fecha_Estimada_SiNo"), hba = campo("HBA_Animal"), hbaMadre = campo("HBA_Madre"),
              hbaPadre = campo("HBA_Padre"), rcMadre = campo("RC_Madre"), rpMadre = campo("RP_Madre"),
              rpPadre = campo("RP_Padre"), categoria = campo("Categoria"), seccion = campo("Seccion"),
              raza = campo("Raza"), alta = campo("Fecha_Alta"), porNacimiento = campo("AltaPorNacimiento"),
              lote1 = campo("Lote_1"), lote2 = campo("Lote_2"), origen = campo("Cod_Origen");
    const bool loteDos = ajustes.LoteAnimalesActual == 2;
    CDAnimales& animales = *lista.Animal;
    animales.Reservar(static_cast<int>(c.cantidadAnimales));
    porRP.Reservar(c.cantidadAnimales);
    for (; !f.Fin(); f.Siguiente()) {
      animales.AddNew();
      animales.setNombre(f.Texto(nombre));
      animales.setRP(f.Texto(rp));
      porRP.Agregar(animales.RP(), animales.Posición(), f.Bytes(rp));
      animales.setRC(f.Entero(rc));
      animales.setFechaNacimiento(f.Fecha(nacimiento));
      animales.setFechaIngreso(f.Fecha(ingreso));
      animales.setFechaNacEsEstimada(f.Logico(estimada));
      animales.setHBA(f.Entero(hba));
      animales.setHBAMadre(f.Entero(hbaMadre));
      animales.setHBAPadre(f.Entero(hbaPadre));
      animales.setRCMadre(f.Entero(rcMadre));
      animales.setRPMadre(f.Texto(rpMadre));
      animales.setRPPadre(f.Texto(rpPadre));
      animales.setCodigoCategoria(f.Entero(categoria));
      animales.setCodigoSeccion(f.Entero(seccion));
      animales.setCodigoRaza(f.Entero(raza));
      animales.setFechaAlta(f.Fecha(alta));
      const vb::Date fechaAlta = animales.FechaAlta(), fechaIngreso = animales.FechaIngreso();
      animales.setFechaAltaOIngreso(fechaAlta < fechaIngreso ? fechaAlta : fechaIngreso);
      animales.setAltaPorNacimiento(f.Logico(porNacimiento));
      animales.setLote(f.Texto(loteDos ? lote2 : lote1));
      animales.setLoteAnterior(f.Texto(loteDos ? lote1 : lote2));
      animales.setCod_Origen(f.Entero(origen));
      ++c.posAnimales;
      Ceder();
    }
  }

  // Natural-service bulls.
  {
    LecturaFilas& f = *c.toros;
    const int numero = f.Campo(QStringLiteral("N_Toro")), nombre = f.Campo(QStringLiteral("Nombre")),
              rp = f.Campo(QStringLiteral("RP")), nacimiento = f.Campo(QStringLiteral("Fecha_Nacimiento")),
              alta = f.Campo(QStringLiteral("Fecha_Alta")), baja = f.Campo(QStringLiteral("Fecha_Muerte_O_Venta"));
    auto dia = [&](int campo) { return vb::CLng(f.Fecha(campo).serial); };
    CDTorosServicioNatural& toros = *lista.ToroServicioNatural;
    for (; !f.Fin(); f.Siguiente()) {
      toros.AddNew();
      toros.setNúmero(QString::number(f.Entero(numero)));
      toros.setNombre(f.Texto(nombre));
      toros.setRP(f.Texto(rp));
      toros.setFechaNacimiento(dia(nacimiento));
      toros.setFechaAlta(dia(alta));
      toros.setFechaMuerteOVenta(dia(baja));
    }
  }

  // Events, each to the animal with its RP; one that names no animal of the
  // farm is counted and left out (of the cows' lists' load, of those it
  // read).
  c.fase = 1;
  {
    LecturaFilas& f = *c.eventos;
    const CamposEvento k(f);
    const int cria = k.cria, cria2 = k.cria2, hbaToro = k.hbaToro, alta = k.alta;
    CDAnimales& animales = *lista.Animal;
    CDTorosServicioNatural& toros = *lista.ToroServicioNatural;
    dao::Recordset& registro = raiz_->T_Aux_Toros;
    QHash<int, QString> nombresToros;
    AnimalDelEvento animalDe(porRP);
    // The event of the current row of `filas`, whose fields are `campos`.
    const auto leer = [&](const LecturaFilas& filas, const CamposEvento& campos, EventoLeido& e) {
      e.animal = animalDe.Leer(filas, campos.rp, &e.rp);
      e.numero = filas.Entero64(campos.numero);
      if (e.animal == 0) return;
      e.comentario = filas.Entero(campos.comentario);
      if (campos.cria >= 0) e.cria1 = filas.Texto(campos.cria);
      if (campos.cria2 >= 0) e.cria2 = filas.Texto(campos.cria2);
      e.fecha = filas.Fecha(campos.fecha);
      e.codigo = CodigoEvento(filas, campos.codigo);
      e.toro = filas.Entero(campos.hbaToro);
      if (e.codigo == Codigo_Evento::Servicio && campos.hbaToro >= 0) e.inseminador = filas.Entero(campos.inseminador);
      e.partos = filas.Entero(campos.partos);
      e.responsable = filas.Entero(campos.responsable);
      for (size_t i = 0; i < 5; ++i) e.codigos[i] = filas.Entero(campos.codigos[i]);
      if (campos.alta >= 0) e.alta = filas.Fecha(campos.alta);
      e.inicia = Codigo_Evento::Inicia_Lactancia(e.codigo, filas.Logico(campos.inicia));
    };
    // Appends an event to the list of its animal, put under the cursor.
    const auto agregar = [&](const EventoLeido& e) {
      CDEventos& eventos = animales.Evento();
      eventos.AddNew();
      eventos.setCódigoComentario(e.comentario);
      eventos.setRP(e.rp);
      if (cria >= 0) eventos.setRPCría1(e.cria1);
      if (cria2 >= 0) eventos.setRPCría2(e.cria2);
      eventos.setFechaEvento(e.fecha);
      eventos.setCódigoEvento(e.codigo);
      const int toro = e.toro;
      eventos.setHBAToro(toro);
      if (e.codigo == Codigo_Evento::Servicio && hbaToro >= 0) {
        if (toro < -1) {
          if (toros.Buscar(toro, false)) eventos.setNombreToro(toros.Nombre());
        } else {
          // Each bull is sought in the register once per load.
          auto nombre = nombresToros.find(toro);
          if (nombre == nombresToros.end()) {
            QString hallado;
            if (!registro.IsNothing()) {
              registro.Seek(QStringLiteral("="), {toro});
              if (!registro.NoMatch())
                hallado = registro.TextValue(registro.FieldIndex(QStringLiteral("Nombre_Toro")));
            }
            nombre = nombresToros.insert(toro, hallado);
          }
          eventos.setNombreToro(*nombre);
          if (ajustes.LLevaStockSemen) eventos.setApodoToro(c.apodos.value(toro));
        }
        eventos.setNúmeroInseminador(e.inseminador);
      }
      eventos.setN_Parto(e.partos);
      eventos.setNúmeroResponsable(e.responsable);
      for (int i = 0; i < 5; ++i) eventos.setCódigoTipificacion(i + 1, e.codigos[static_cast<size_t>(i)]);
      if (alta >= 0) eventos.setFechaAlta(e.alta);
      eventos.setIniciaNuevaLactancia(e.inicia);
    };
    // Whether an event places its animal in the herd: what the herd's walk
    // reads of the events before her last lactation start.
    const auto enRodeo = [](const EventoLeido& e) {
      return e.inicia || e.codigo == Codigo_Evento::Secado || e.codigo == Codigo_Evento::Alta ||
             e.codigo == Codigo_Evento::Venta || e.codigo == Codigo_Evento::Muerte ||
             e.codigo == Codigo_Evento::Rechazo;
    };
    // The events of one animal, in their order, to her list with room
    // made for all of them at once. For the cows' lists, those before her
    // last lactation start up to the as-of date (the day as her list keeps
    // it) only where they place her in the herd.
    const auto agregarTanda = [&](const std::vector<EventoLeido>& tanda) {
      if (tanda.empty()) return;
      animales.setPosición(tanda.front().animal);
      auto desde = tanda.cbegin();
      int cantidad = static_cast<int>(tanda.size());
      if (c.soloLactanciaActual) {
        for (auto i = tanda.cbegin(); i != tanda.cend(); ++i) {
          if (i->inicia && !(vb::Date(vb::RoundHalfEven(i->fecha.serial)) > c.fecha)) desde = i;
        }
        for (auto i = tanda.cbegin(); i != desde; ++i) cantidad -= enRodeo(*i) ? 0 : 1;
      }
      animales.Evento().Reservar(cantidad);
      for (auto i = tanda.cbegin(); i != tanda.cend(); ++i) {
        if (i < desde && !enRodeo(*i)) continue;
        agregar(*i);
      }
    };
    int sinAnimal = 0;
    // One animal's events, in their order.
    std::vector<EventoLeido> tanda;
    if (c.eventosEnOrden) {
      // Each animal's events come together: gathered, then added.
      EventoLeido e;
      for (; !f.Fin(); f.Siguiente()) {
        leer(f, k, e);
        if (e.animal > 0) {
          if (!tanda.empty() && tanda.front().animal != e.animal) {
            agregarTanda(tanda);
            tanda.clear();
          }
          tanda.push_back(e);
        } else {
          ++sinAnimal;
        }
        ++c.posEventos;
        Ceder();
      }
      agregarTanda(tanda);
    } else {
      // All are read, with their place in that order, then put in it, each
      // animal's read again from their rows (which stay) as she gets them:
      // what is kept of all of them at once is their place alone (memory
      // never used before is slow to come by). The cows' lists' load keeps
      // none of an animal whose events it leaves out.
      std::vector<LugarEvento> leidos;
      leidos.reserve(static_cast<size_t>(c.cantidadEventos));
      const std::array<std::optional<LecturaFilas>*, 3> lecturas{&c.eventos, &c.lactancia, &c.lactanciaEntera};
      std::array<std::optional<CamposEvento>, 3> camposDe;
      QString rp;
      for (size_t l = 0; l < lecturas.size(); ++l) {
        if (!*lecturas[l]) continue;
        LecturaFilas& filas = **lecturas[l];
        const CamposEvento& campos = camposDe[l].emplace(filas);
        animalDe.Olvidar();
        for (std::uint32_t fila = 0; !filas.Fin(); filas.Siguiente(), ++fila) {
          const int animal = l == 0 && !c.animalDeFila.empty() ? c.animalDeFila[fila]
                                                               : animalDe.Leer(filas, campos.rp, &rp);
          ++c.posEventos;
          Ceder();
          if (animal > 0 && !c.sinEventos.empty() && c.sinEventos[static_cast<size_t>(animal)]) continue;
          LugarEvento& lugar = leidos.emplace_back();
          lugar.animal = animal;
          lugar.fila = fila;
          lugar.lectura = static_cast<std::uint8_t>(l);
          lugar.numero = filas.Entero64(campos.numero);
          lugar.orden = ClaveFecha::DeFila(filas, campos.guardada, campos.fecha);
        }
      }
      // Grouped by animal, each animal's then sorted.
      int ultimo = 0;
      for (const LugarEvento& l : leidos) ultimo = std::max(ultimo, l.animal);
      std::vector<std::uint32_t> inicio(static_cast<size_t>(ultimo) + 2, 0);
      for (const LugarEvento& l : leidos) ++inicio[static_cast<size_t>(l.animal) + 1];
      for (size_t a = 1; a < inicio.size(); ++a) inicio[a] += inicio[a - 1];
      std::vector<std::uint32_t> orden(leidos.size());
      {
        std::vector<std::uint32_t> lugar(inicio.begin(), inicio.end() - 1);
        for (std::uint32_t i = 0; i < leidos.size(); ++i) orden[lugar[static_cast<size_t>(leidos[i].animal)]++] = i;
      }
      sinAnimal = static_cast<int>(inicio[1]);
      animalDe.Olvidar();
      for (size_t a = 1; a + 1 < inicio.size(); ++a) {
        const auto primero = orden.begin() + inicio[a], fin = orden.begin() + inicio[a + 1];
        std::sort(primero, fin, [&leidos](std::uint32_t x, std::uint32_t y) { return leidos[x] < leidos[y]; });
        // Her events read again from their rows, into the same places each
        // time (what agregar reads of them, leer sets).
        tanda.resize(static_cast<size_t>(fin - primero));
        for (auto i = primero; i != fin; ++i) {
          const LugarEvento& lugar = leidos[*i];
          LecturaFilas& filas = **lecturas[lugar.lectura];
          filas.Ir(lugar.fila);
          leer(filas, *camposDe[lugar.lectura], tanda[static_cast<size_t>(i - primero)]);
        }
        agregarTanda(tanda);
      }
    }
    eventosSinAnimal_[c.fila] = sinAnimal;
  }

  // Controls; what their production holds is set once it is read. Each
  // control's row and date.
  std::vector<std::pair<int, double>> filasControles;
  {
    LecturaFilas& f = *c.controles;
    const int fecha = f.Campo(QStringLiteral("Fecha_Control")), inspector = f.Campo(QStringLiteral("N_Inspector")),
              laboratorista = f.Campo(QStringLiteral("N_Laboratorista")),
              entrega = f.Campo(QStringLiteral("Fecha_Entrega_Lab")), alta = f.Campo(QStringLiteral("Fecha_Alta")),
              ordenes = f.Campo(QStringLiteral("CantidadOrdenes"));
    const char* const kHoras[] = {"Hora_Inicio_1Ordene", "Hora_Inicio_2Ordene", "Hora_Inicio_3Ordene",
                                  "Hora_Fin_1Ordene",    "Hora_Fin_2Ordene",    "Hora_Fin_3Ordene"};
    int horas[6];
    for (int i = 0; i < 6; ++i) horas[i] = f.Campo(QString::fromLatin1(kHoras[i]));
    CDControles& controles = *lista.Control;
    for (; !f.Fin(); f.Siguiente()) {
      controles.AddNew();
      const vb::Date dia = f.Fecha(fecha);
      controles.setFechaControl(dia);
      filasControles.emplace_back(controles.Posición(), dia.serial);
      controles.setNúmeroInspector(f.Entero(inspector));
      controles.setNúmeroLaboratorista(f.Entero(laboratorista));
      if (!f.Nulo(entrega)) controles.setFechaEntragaLaboratorista(f.Fecha(entrega));
      controles.setFechaAlta(f.Fecha(alta));
      controles.setCantidadOrdenes(f.Nulo(ordenes) ? ajustes.CantidadOrdenes : f.Entero(ordenes));
      for (int i = 0; i < 6; ++i) {
        if (!f.Nulo(horas[i])) controles.setHora(i, f.Texto(horas[i]));
      }
    }
  }

  // Production.
  c.fase = 2;
  {
    LecturaFilas& f = *c.produccion;
    const int rp = f.Campo(QStringLiteral("RP")), fecha = f.Campo(QStringLiteral("Fecha_Control"));
    const char* const kGrupos[] = {"Leche", "Grasa", "Proteina", "Lactosa", "Cel_Som"};
    int campos[5][3];
    for (int g = 0; g < 5; ++g) {
      for (int n = 0; n < 3; ++n) campos[g][n] = f.Campo(QStringLiteral("%1%2").arg(QLatin1String(kGrupos[g])).arg(n + 1));
    }
    CDProduccion& produccion = *lista.Producción;
    // Each value field of the row, read once: its value, where a value
    // another program damaged is one not recorded (-1), as the animal card
    // reads it (the row's other values stand); and whether it holds a value
    // for the control's loading flags below: one other than -1 as stored (a
    // damaged one too).
    double valores[5][3];
    bool conValor[5][3];
    const auto leerValores = [&] {
      for (int g = 0; g < 5; ++g) {
        for (int n = 0; n < 3; ++n) {
          const int campo = campos[g][n];
          // A damaged value reads as 0.
          double v = f.Doble(campo);
          bool hay = v != -1.0;
          if (v == 0) {
            if (f.Danado(campo)) v = -1.0;
            else hay = !f.Nulo(campo);
          }
          valores[g][n] = v;
          conValor[g][n] = hay;
        }
      }
    };
    // What each control's production holds (its loading flags): a flag is
    // set when a row of the control's date has a value in the flag's field.
    // Each flag's field among the value fields.
    std::array<const bool*, CDControles::kCantidadIndicadores> indicadores{};
    for (int i = 0; i < CDControles::kCantidadIndicadores; ++i) {
      const int campo = f.Campo(QString::fromLatin1(kIndicadores[i]));
      for (int g = 0; g < 5; ++g) {
        for (int n = 0; n < 3; ++n) {
          if (campos[g][n] == campo) indicadores[static_cast<size_t>(i)] = &conValor[g][n];
        }
      }
    }
    constexpr std::uint16_t kTodos = (1u << CDControles::kCantidadIndicadores) - 1;
    std::map<double, std::uint16_t> hay;  // by control date
    std::uint16_t* bits = nullptr;
    double diaBits = 0;
    produccion.Reservar(static_cast<int>(c.cantidadProduccion));
    for (; !f.Fin(); f.Siguiente()) {
      produccion.AddNew();
      const std::optional<QByteArrayView> bytes = f.Bytes(rp);
      produccion.setRP(bytes ? porRP.Texto(*bytes) : f.Texto(rp));
      const vb::Date dia = f.Fecha(fecha);
      produccion.setFechaControl(dia);
      // The rows come by date: one control's together as a rule.
      if (!bits || dia.serial != diaBits) {
        bits = &hay[dia.serial];
        diaBits = dia.serial;
      }
      leerValores();
      if (*bits != kTodos) {
        for (int i = 0; i < CDControles::kCantidadIndicadores; ++i) {
          if (*indicadores[static_cast<size_t>(i)]) *bits = static_cast<std::uint16_t>(*bits | (1u << i));
        }
      }
      for (int n = 1; n <= 3; ++n) {
        produccion.setLeche(n, valores[0][n - 1]);
        produccion.setPorcentajeGrasa(n, valores[1][n - 1]);
        produccion.setPorcentajeProteínas(n, valores[2][n - 1]);
        produccion.setPorcentajeLactosa(n, valores[3][n - 1]);
        produccion.setCelula(n, valores[4][n - 1]);
      }
      ++c.posProduccion;
      Ceder();
    }
    CDControles& controles = *lista.Control;
    const int posicion = controles.Posición();
    for (const auto& [fila, dia] : filasControles) {
      controles.setPosición(fila);
      const auto b = hay.find(dia);
      for (int i = 0; i < CDControles::kCantidadIndicadores; ++i)
        controles.setHayCargada(i, b != hay.end() && ((b->second >> i) & 1u));
    }
    controles.setPosición(posicion);
  }

  // Responsible persons and inseminators.
  {
    LecturaFilas& f = *c.responsables;
    const int numero = f.Campo(QStringLiteral("N_Responsable")), nombre = f.Campo(QStringLiteral("Nombre_Responsable"));
    for (; !f.Fin(); f.Siguiente()) {
      lista.Responsable->AddNew();
      lista.Responsable->setNúmero(QString::number(f.Entero(numero)));
      lista.Responsable->setNombreResponsable(f.Texto(nombre));
    }
  }
  {
    LecturaFilas& f = *c.inseminadores;
    const int numero = f.Campo(QStringLiteral("N_Inseminador")), nombre = f.Campo(QStringLiteral("Nombre_Inseminador"));
    for (; !f.Fin(); f.Siguiente()) {
      lista.Inseminador->AddNew();
      lista.Inseminador->setNúmero(QString::number(f.Entero(numero)));
      lista.Inseminador->setNombreInseminador(f.Texto(nombre));
    }
  }
}

// --- Lots ----------------------------------------------------------------------------

namespace {

// A number or text of the lot tables in its plain text form; a Null adds
// nothing.
QString Texto(const LecturaFilas& f, int campo) { return f.Nulo(campo) ? QString() : vb::CStr(f.Valor(campo)); }

}  // namespace

void CDTambos::Cargar_Lotes() {
  dao::Database& base = carga_->base;
  const QVariantList codigo{ajustes_[cursor_].CodLoteoActual};
  LecturaFilas loteo(base, QStringLiteral("SELECT * FROM Loteos WHERE Cod_Loteo = ?"), codigo);
  if (loteo.Fin()) return;
  CDLotes& lotes = *ColeccionesDeFila(cursor_).Lote;
  int contador = 0;
  if (loteo.Logico(loteo.Campo(QStringLiteral("Lote_Preparto_SiNo")))) {
    lotes.AddNew();
    lotes.setN_Lote(1);
    lotes.setId_Lote(loteo.Texto(loteo.Campo(QStringLiteral("Id_Lote_Preparto"))));
    lotes.setDescripción(QStringLiteral("Vacas o vaquillonas con ") +
                         Texto(loteo, loteo.Campo(QStringLiteral("Dias_Preparto"))) +
                         QStringLiteral(" días o menos para el parto"));
    contador = 1;
  }
  LecturaFilas f(base, QStringLiteral("SELECT * FROM Lotes WHERE Cod_Loteo = ? ORDER BY N_Lote"), codigo);
  auto campo = [&](const char* nombre) { return f.Campo(QString::fromLatin1(nombre)); };
  const int id = campo("Id_Lote"), conDias = campo("Dias_Lactancia_SiNo"), diasDesde = campo("Dias_Lactancia_Desde"),
            diasHasta = campo("Dias_Lactancia_Hasta"), conProduccion = campo("Produccion_SiNo"),
            prodDesde = campo("Produccion_Desde"), prodHasta = campo("Produccion_Hasta"),
            conPartos = campo("Cantidad_Partos_SiNo"), partosDesde = campo("Cantidad_Partos_Desde"),
            partosHasta = campo("Cantidad_Partos_Hasta"), conEstado = campo("Estado_Reproductivo_SiNo"),
            estado = campo("Estado_Reproductivo"), operador = campo("Operador");
  for (; !f.Fin(); f.Siguiente()) {
    const QString op = f.Texto(operador).toLower() + u' ';
    QString t;
    bool junto = false;
    if (f.Logico(conDias)) {
      t = QStringLiteral("Vacas entre ") + Texto(f, diasDesde) + QStringLiteral(" y ") + Texto(f, diasHasta) +
          QStringLiteral(" días de lactancia ");
      junto = true;
    } else {
      t = QStringLiteral("Vacas ");
    }
    if (f.Logico(conProduccion)) {
      if (junto) t += op;
      junto = true;
      t += QStringLiteral("con producción de ") + Texto(f, prodDesde) + QStringLiteral(" a ") + Texto(f, prodHasta) +
           QStringLiteral(" litros ");
    }
    if (f.Logico(conPartos)) {
      if (junto) t += op;
      junto = true;
      const QString desde = Texto(f, partosDesde), hasta = Texto(f, partosHasta);
      if (f.Entero(partosHasta) != f.Entero(partosDesde)) {
        t += QStringLiteral("de ") + desde + QStringLiteral(" a ") + hasta + QStringLiteral(" partos ");
      } else if (f.Entero(partosDesde) > 1) {
        t += QStringLiteral("de ") + desde + QStringLiteral(" partos ");
      } else {
        t += QStringLiteral("de 1 parto ");
      }
    }
    if (f.Logico(conEstado)) {
      if (junto) t += op;
      t += f.Texto(estado).compare(QStringLiteral("P"), Qt::CaseInsensitive) == 0 ? QStringLiteral("preñadas")
                                                                                  : QStringLiteral("vacías");
    }
    lotes.AddNew();
    lotes.setN_Lote(++contador);
    lotes.setId_Lote(f.Texto(id));
    lotes.setDescripción(t);
  }
  lotes.AddNew();
  lotes.setN_Lote(contador + 1);
  lotes.setId_Lote(loteo.Texto(loteo.Campo(QStringLiteral("Id_Lote_Restante"))));
  lotes.setDescripción(QStringLiteral("Lote restante"));
}
