#include "corvanel/herd/conjuntos_rodeo.h"

#include <QApplication>
#include <QStringList>
#include <algorithm>
#include <array>
#include <bit>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "common/dao/database.h"
#include "common/dao/network_wait.h"
#include "common/platform/vb_date.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_values.h"
#include "common/platform/vb_variant.h"
#include "common/util/cl_funciones.h"
#include "common/util/globales.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/herd/eventos_en_memoria.h"
#include "corvanel/herd/frmAviso_Carga.h"
#include "corvanel/herd/listado_animales.h"

namespace {

// From this many events on, the cache is loaded behind the load window.
constexpr qint64 kEventos_Con_Aviso = 400;
// From more event rows changed than this, or more animals whose events
// changed, the farm's events are read whole again.
constexpr size_t kCambios_Por_Animal = 1000;

// The order of the farm's events as the cache takes them: an animal's in
// date, then event code order (the row id settles a tie, so that a load of
// some animals orders theirs as a load of the farm does).
constexpr char kOrden_Eventos[] = " ORDER BY RP, Fecha_Evento NULLS FIRST, Cod_Evento NULLS FIRST, N_Evento";

// The database's change count when the animals, and the events, were last
// read into the cache (0: never, or a read that did not end).
quint64 Lectura_Animales = 0;
quint64 Lectura_Eventos = 0;

// Whether the current farm's rows of `tablas` stand as they were read at
// change count `lectura`: a rebuild asked for after a window closed would
// read what the cache holds. Another user's writes on another farm leave
// them as they were (on a server that names the farm of the rows written).
bool Sin_Cambios(quint64 lectura, std::initializer_list<const char*> tablas) {
  return lectura != 0 && conjuntos::Sin_Cambios(lectura, tablas, conjuntos::Grupo_Tambo());
}

// The digest of the farm's animals Firma_Animales last made, the farm and
// the change count when it was made (0: none), and the digest of each
// animal.
struct Firma_Hecha {
  QByteArray firma;
  QString tambo;
  quint64 lectura = 0;
  CL_Rutinas::Firmas_Animales animales;
};
Firma_Hecha Ultima_Firma;

// What the last Releer_Cambios_En_Memoria changed in the event cache: the
// cache's count of changes (Version_Memoria) it found and left, and the
// animals whose events it read again or which it added; `entera` when it
// read the farm whole (or did not end).
struct Releidos {
  quint64 desde = 0, hasta = 0;
  bool entera = true;
  std::set<QString> animales;
};
Releidos Ultimos_Releidos;

// The farm's animals and events are opened again only when a new opening
// could hold other rows: another farm, or rows of the table written since.
conjuntos::Apertura Apertura_Animales, Apertura_Eventos;

// The statement of Rs_Animales.
const QString& Sql_Animales() {
  static const QString sql = QStringLiteral(
      "SELECT * FROM Animales WHERE N_Entidad = ? AND N_Productor = ? AND N_Tambo = ? ORDER BY RP");
  return sql;
}

// Whether Rs_Animales is the opening the last digest read, having followed
// in place the changes of its rows since (those at `posiciones`).
struct Desde_La_Firma {
  bool misma_apertura = false;
  std::set<qint64> posiciones;
};
Desde_La_Firma Desde_Firma;

// The farm's animals as kept follow the changes of their rows `filas` in
// place when each is an animal they hold that is still of the farm and
// keeps its RP (so its place in the RP order), as the event cache, which
// holds the same animals in the same order, tells: those rows alone are
// read again. An animal added, deleted, moved to another farm or given
// another RP has the farm's animals opened again.
//
// A row deleted or added by another user whose notice has not come yet is
// held as it was, or missing, as the rows stand at the change count known:
// the next opening, which the notice names it to, opens them again. Until
// then what walks them does not look for others' changes (Firma_Animales,
// and the animal list, read under dao::Database::KnownChangesOnly), so that
// no row held is read again and found gone.
bool Seguir_Animales(dao::Recordset& animales, const std::vector<qint64>& filas, std::vector<qint64>& seguidas) {
  using CL_Rutinas::Campo_Long, CL_Rutinas::Campo_Texto;
  if (filas.size() > kCambios_Por_Animal ||
      CL_Rutinas::Tambo_Animales_En_Memoria != CL_Funciones::Codigo_Tambo_Actual(false) ||
      Lectura_Animales == 0 || animales.RecordCount() != Cantidad_Animales_En_Memoria)
    return false;
  std::vector<qint64> posiciones;
  if (!animales.ReadRowsAgain(filas, &posiciones)) return false;
  const QVariantList tambo = conjuntos::EPT();
  const char* claves[] = {"N_Entidad", "N_Productor", "N_Tambo"};
  for (const qint64 p : posiciones) {
    animales.SetAbsolutePosition(p);
    for (int i = 0; i < 3; ++i)
      if (Campo_Long(animales.Value(QString::fromLatin1(claves[i]))) != tambo[i].toInt()) return false;
    if (Campo_Texto(animales.Value(QStringLiteral("RP"))) != Animales_En_Memoria[static_cast<size_t>(p)].RP)
      return false;
  }
  seguidas = std::move(posiciones);
  return true;
}

}  // namespace

namespace CL_Rutinas {

void Abrir_Animales(bool reconstruir, bool forzar) {
  const QString tambo = CL_Funciones::Codigo_Tambo_Actual(false);
  std::vector<qint64> seguidas;
  const bool guardado = Apertura_Animales.Abrir(
      Rs_Animales, "Animales", Sql_Animales(), conjuntos::EPT(), conjuntos::Grupo_Tambo(),
      [&seguidas](dao::Recordset& animales, const std::vector<qint64>& filas) {
        return Seguir_Animales(animales, filas, seguidas);
      });
  if (guardado)
    Desde_Firma.posiciones.insert(seguidas.begin(), seguidas.end());
  else
    Desde_Firma = {};
  if (Rs_Animales.RecordCount() == 0) {
    // A farm without animals: the cache holds none either, so that no
    // reader finds the animals of the farm before.
    Hay_Animales = false;
    Tambo_Animales_En_Memoria = tambo;
    Vaciar_Animales_En_Memoria();
    return;
  }
  Hay_Animales = true;
  if (!reconstruir) return;
  // The cache holds what a read would: nothing to compare, nothing to make.
  if (Tambo_Animales_En_Memoria == tambo && Sin_Cambios(Lectura_Animales, {"Animales"})) return;
  if (!forzar && !Animales_Cambiados()) return;
  // New animal records have no events: the events must be loaded again.
  Tambo_Eventos_En_Memoria.clear();
  Tambo_Animales_En_Memoria.clear();
  Lectura_Animales = 0;
  const quint64 lectura = Base_Datos.ChangeCount();
  Recrear_Animales_En_Memoria(Rs_Animales);
  Tambo_Animales_En_Memoria = tambo;
  Lectura_Animales = lectura;
  Rs_Animales.MoveFirst();
}

bool Animales_Cambiados() {
  if (Tambo_Animales_En_Memoria != CL_Funciones::Codigo_Tambo_Actual(false)) return true;
  if (!Hay_Animales || Rs_Animales.IsNothing()) return Cantidad_Animales_En_Memoria != 0;
  if (Rs_Animales.RecordCount() != Cantidad_Animales_En_Memoria) return true;
  bool distintos = false;
  size_t i = 0;
  for (Rs_Animales.MoveFirst(); !Rs_Animales.Eof() && !distintos; Rs_Animales.MoveNext(), ++i)
    distintos = i >= Animales_En_Memoria.size() ||
                Animales_En_Memoria[i].RP != Campo_Texto(Rs_Animales.Value(QStringLiteral("RP")));
  Rs_Animales.MoveFirst();
  return distintos;
}

QByteArray Firma_Animales() {
  if (!Hay_Animales || Rs_Animales.IsNothing()) return {};
  // The animals stand as they were when the last digest was made: the same
  // digest, without reading them again. The digest is of the rows as they
  // were opened: no look for others' changes come since, which would have
  // rows read again (one gone would be found deleted in the middle of it).
  const dao::Database::KnownChangesOnly sabidos;
  const QString tambo = CL_Funciones::Codigo_Tambo_Actual(false);
  if (Ultima_Firma.tambo == tambo && Sin_Cambios(Ultima_Firma.lectura, {"Animales"})) {
    Rs_Animales.MoveFirst();
    return Ultima_Firma.firma;
  }
  const Firmas_Animales previa = std::move(Ultima_Firma.animales);
  const QString tambo_previo = Ultima_Firma.tambo;
  Ultima_Firma = {};
  const quint64 lectura = Base_Datos.ChangeCount();
  const auto al_dia = [] {
    return Apertura_Animales.Al_Dia(Rs_Animales, "Animales", Sql_Animales(), conjuntos::EPT(),
                                    conjuntos::Grupo_Tambo());
  };
  // Each animal's two hashes: the first of its fields' hashes made from the
  // values as the result set holds them (a long text is not made a string
  // to be hashed), the second of the first's steps (each value read once).
  const int campos = Rs_Animales.FieldCount();
  const int campo_rp = Rs_Animales.FieldIndex(QStringLiteral("RP"));
  const auto firmar = [&](Firma_Animal& animal) {
    animal = {Campo_Texto(Rs_Animales.Value(campo_rp)), 0x2545f4914f6cdd1du, 0x9e3779b97f4a7c15u};
    for (int i = 0; i < campos; ++i) {
      animal.firma = Rs_Animales.ValueHash(i, animal.firma);
      animal.segunda = (std::rotl(animal.segunda, 23) ^ animal.firma) * 0xff51afd7ed558ccdu;
    }
  };
  auto animales = std::make_shared<Firmas_Por_Animal>();
  animales->tambo = tambo;
  // The opening the last digest read, which read again in place the rows
  // changed since: those rows alone are read.
  bool en_lugar = previa && tambo_previo == tambo && Desde_Firma.misma_apertura && al_dia() &&
                  static_cast<qint64>(previa->filas.size()) == Rs_Animales.RecordCount();
  if (en_lugar) {
    animales->filas = previa->filas;
    for (const qint64 p : Desde_Firma.posiciones) {
      Rs_Animales.SetAbsolutePosition(p);
      Firma_Animal& animal = animales->filas[static_cast<size_t>(p)];
      const QString rp = animal.RP;
      firmar(animal);
      en_lugar = animal.RP == rp;
      if (!en_lugar) break;
    }
  }
  if (!en_lugar) {
    animales->filas.clear();
    animales->filas.reserve(static_cast<size_t>(std::max<qint64>(Rs_Animales.RecordCount(), 0)));
    for (Rs_Animales.MoveFirst(); !Rs_Animales.Eof(); Rs_Animales.MoveNext()) firmar(animales->filas.emplace_back());
  }
  Rs_Animales.MoveFirst();
  // Two chains from two starts over the animals' hashes: 128 bits.
  std::array<size_t, 2> cadenas{0x5bd1e9955bd1e995u, 0x9e3779b97f4a7c15u};
  for (const Firma_Animal& animal : animales->filas) {
    cadenas[0] = (std::rotl(cadenas[0], 29) ^ animal.firma) * 0xc4ceb9fe1a85ec53u;
    cadenas[1] = (std::rotl(cadenas[1], 23) ^ animal.segunda) * 0xff51afd7ed558ccdu;
  }
  Ultima_Firma = {QByteArray(reinterpret_cast<const char*>(cadenas.data()), sizeof cadenas), tambo, lectura,
                  std::move(animales)};
  Desde_Firma = {al_dia(), {}};
  return Ultima_Firma.firma;
}

Firmas_Animales Firmas_De_Los_Animales() {
  if (Firma_Animales().isEmpty()) return nullptr;
  return Ultima_Firma.animales;
}

std::optional<std::set<QString>> Animales_Cambiados_Desde(quint64 version, const Firmas_Animales& firmas,
                                                          size_t limite) {
  // The animals whose events the cache changed since.
  if (!firmas || firmas->tambo != CL_Funciones::Codigo_Tambo_Actual(false) ||
      Tambo_Animales_En_Memoria != firmas->tambo || Tambo_Eventos_En_Memoria != firmas->tambo)
    return std::nullopt;
  std::set<QString> cambiados;
  if (version != Version_Memoria) {
    const Releidos& r = Ultimos_Releidos;
    if (r.entera || r.desde != version || r.hasta != Version_Memoria) return std::nullopt;
    cambiados = r.animales;
  }
  // Those added, removed, or whose stored fields changed since.
  const Firmas_Animales ahora = Firmas_De_Los_Animales();
  if (!ahora || ahora->tambo != firmas->tambo) return std::nullopt;
  const std::vector<Firma_Animal>& antes = firmas->filas;
  const std::vector<Firma_Animal>& hoy = ahora->filas;
  const bool mismos = antes.size() == hoy.size() &&
                      std::equal(antes.begin(), antes.end(), hoy.begin(),
                                 [](const Firma_Animal& a, const Firma_Animal& b) { return a.RP == b.RP; });
  if (mismos) {
    for (size_t i = 0; i < hoy.size() && cambiados.size() <= limite; ++i)
      if (antes[i].firma != hoy[i].firma || antes[i].segunda != hoy[i].segunda) cambiados.insert(hoy[i].RP);
  } else {
    std::map<QString, std::pair<size_t, size_t>> de_antes;
    for (const Firma_Animal& a : antes) de_antes.emplace(a.RP, std::pair{a.firma, a.segunda});
    for (const Firma_Animal& a : hoy) {
      const auto tenia = de_antes.find(a.RP);
      if (tenia == de_antes.end() || tenia->second != std::pair{a.firma, a.segunda}) cambiados.insert(a.RP);
      if (tenia != de_antes.end()) de_antes.erase(tenia);
      if (cambiados.size() > limite) break;
    }
    for (const auto& [rp, firma] : de_antes) cambiados.insert(rp);
  }
  if (cambiados.size() > limite) return std::nullopt;
  return cambiados;
}

namespace {
// `cuantas` bound values in a list: "?, ?, ?".
QString Marcas(size_t cuantas) {
  return QStringList(static_cast<qsizetype>(cuantas), QStringLiteral("?")).join(QStringLiteral(", "));
}

// The statement of Rs_Eventos: the current farm's events; with `animales`
// (a list of values or a query of RPs, bound after the farm's), those of
// those RPs alone, in the same order and with the same columns, found by
// the farm's index with each spelling of an RP the column's comparison
// takes for it.
QString Sql_Eventos_De(const QString& animales) {
  QString sql = QStringLiteral("SELECT * FROM Eventos WHERE N_Entidad = ? AND N_Productor = ? AND N_Tambo = ?");
  if (!animales.isEmpty()) sql += QStringLiteral(" AND RP IN (") + animales + u')';
  return sql + QLatin1String(kOrden_Eventos);
}
// The same of that many RPs given as values (none: the farm's events).
QString Sql_Eventos(size_t animales = 0) { return Sql_Eventos_De(animales > 0 ? Marcas(animales) : QString()); }

// The rows of a statement on the farm's events, read-only, read as the
// farm's events are (the columns the connection knows from them: no look at
// the table's definitions).
dao::Recordset Leer(const QString& sql, const QVariantList& valores) {
  return Base_Datos.OpenRecordset(sql, dao::RecordsetType::Dynaset, valores, dao::RecordsetOption::ReadOnly);
}
}  // namespace

dao::Recordset Eventos_Del_Animal(const QString& RP) {
  return Leer(Sql_Eventos(1), conjuntos::EPT() << RP);
}

bool Eventos_Al_Dia() {
  return Apertura_Eventos.Al_Dia(Rs_Eventos, "Eventos", Sql_Eventos(), conjuntos::EPT(), conjuntos::Grupo_Tambo());
}

void Abrir_Eventos(bool reconstruir, bool forzar) {
  const QString tambo = CL_Funciones::Codigo_Tambo_Actual(false);
  {
    // A farm's events may be very many (a hundred thousand and more): on
    // the working file they are read while the windows go on answering.
    const dao::LargeRead muchas;
    Apertura_Eventos.Abrir(Rs_Eventos, "Eventos", Sql_Eventos(), conjuntos::EPT(), conjuntos::Grupo_Tambo());
  }
  const qint64 eventos = Rs_Eventos.RecordCount();
  if (eventos == 0) {
    Hay_Eventos = false;
    Tambo_Eventos_En_Memoria = tambo;
    Armar_Listado_Animales();
    return;
  }
  Hay_Eventos = true;
  if (!reconstruir) return;
  if (Tambo_Eventos_En_Memoria == tambo && !forzar) return;
  if (Tambo_Eventos_En_Memoria == tambo && Sin_Cambios(Lectura_Eventos, {"Animales", "Eventos"})) {
    // The cache holds what a load would read; the list of animals is made
    // again, for the view it follows may have changed.
    Armar_Listado_Animales();
    RP_Animal_En_Memoria.clear();
    Rs_Eventos.MoveFirst();
    return;
  }
  // Recorded once the load went through, so that a failed load is tried
  // again by the next call.
  Tambo_Eventos_En_Memoria.clear();
  Lectura_Eventos = 0;
  const quint64 lectura = Base_Datos.ChangeCount();
  // The animals kept from before lose the events of the last load: an
  // animal whose rows all went has none.
  ++Version_Memoria;
  for (qint32 i = 0; i < Cantidad_Animales_En_Memoria; ++i) {
    Animal_En_Memoria& animal = Animales_En_Memoria[static_cast<size_t>(i)];
    animal.Eventos.clear();
    animal.Cantidad_Eventos = 0;
  }
  if (eventos >= kEventos_Con_Aviso) {
    Carga_Con_Aviso = true;
    {
      frmAviso_Carga aviso(QApplication::activeWindow());
      aviso.Ejecutar();
    }
    QCoreApplication::processEvents();
  } else {
    Carga_Con_Aviso = false;
    Cargar_Eventos_En_Memoria();
  }
  Tambo_Eventos_En_Memoria = tambo;
  Lectura_Eventos = lectura;
  Rs_Eventos.MoveFirst();
}

bool Memoria_Al_Dia() {
  const QString tambo = CL_Funciones::Codigo_Tambo_Actual(false);
  return Tambo_Animales_En_Memoria == tambo && Tambo_Eventos_En_Memoria == tambo &&
         Sin_Cambios(Lectura_Animales, {"Animales"}) && Sin_Cambios(Lectura_Eventos, {"Eventos"});
}

namespace {

// The animal records made again from Rs_Animales, each keeping the events
// the cache held for its RP; the RPs the cache did not hold go to `nuevas`.
void Recrear_Animales_Con_Sus_Eventos(std::set<QString>& nuevas) {
  ++Version_Memoria;
  std::map<QString, std::vector<Evento_En_Memoria>> eventos;
  for (qint32 i = 0; i < Cantidad_Animales_En_Memoria; ++i) {
    Animal_En_Memoria& animal = Animales_En_Memoria[static_cast<size_t>(i)];
    eventos[animal.RP] = std::move(animal.Eventos);
  }
  Recrear_Animales_En_Memoria(Rs_Animales);
  for (qint32 i = 0; i < Cantidad_Animales_En_Memoria; ++i) {
    Animal_En_Memoria& animal = Animales_En_Memoria[static_cast<size_t>(i)];
    const auto tenia = eventos.find(animal.RP);
    if (tenia == eventos.end()) {
      nuevas.insert(animal.RP);
      continue;
    }
    animal.Eventos = std::move(tenia->second);
    animal.Cantidad_Eventos = static_cast<qint32>(animal.Eventos.size());
  }
}

// The RPs of the rows of `rs` (its field RP) added to `rps`.
void Anotar_Animales(dao::Recordset& rs, std::set<QString>& rps) {
  const int rp = rs.FieldIndex(QStringLiteral("RP"));
  for (; !rs.Eof(); rs.MoveNext()) {
    try {
      rps.insert(Campo_Texto(rs.Value(rp)));
    } catch (const vb::RuntimeError& error) {
      // Deleted since: the change count names it to the next reading.
      if (error.Number() != vb::err::RecordDeleted) throw;
    }
  }
}

// Releer_Cambios_En_Memoria, once: the animals whose events it read again
// or which it added go to `releidas`; `entera` when it read the farm whole.
void Releer_Cambios(std::set<QString>& releidas, bool& entera);

}  // namespace

void Releer_Cambios_En_Memoria() {
  const quint64 desde = Version_Memoria;
  Ultimos_Releidos = {};
  std::set<QString> releidas;
  bool entera = false;
  try {
    Releer_Cambios(releidas, entera);
  } catch (const vb::RuntimeError& error) {
    // A row another user deleted while it was read (a notice that came in
    // meanwhile): read once more, from the farm as it is now.
    if (error.Number() != vb::err::RecordDeleted) throw;
    Releer_Cambios(releidas, entera);
  }
  Ultimos_Releidos = {desde, Version_Memoria, entera, std::move(releidas)};
}

namespace {

void Releer_Cambios(std::set<QString>& releidas, bool& entera) {
  const QString tambo = CL_Funciones::Codigo_Tambo_Actual(false);
  const quint64 lectura = Base_Datos.ChangeCount();
  // What the cache holds of the farm is read whole again when it holds
  // another farm, was never read whole, or when the changes of its events
  // cannot be told row by row or are many. (What changed is looked at
  // before the animals are opened: they are read right after, with no look
  // for others' changes in between that could make a row read gone.)
  std::vector<qint64> filas;
  const bool por_filas = Hay_Eventos && Tambo_Animales_En_Memoria == tambo &&
                         Tambo_Eventos_En_Memoria == tambo && Lectura_Animales != 0 && Lectura_Eventos != 0 &&
                         Base_Datos.ChangeCount() >= std::max(Lectura_Animales, Lectura_Eventos) &&
                         Base_Datos.ChangedRows(QStringLiteral("Eventos"), Lectura_Eventos, conjuntos::Grupo_Tambo(),
                                                &filas) &&
                         filas.size() <= kCambios_Por_Animal;
  const auto todo = [&entera] {
    entera = true;
    Tambo_Eventos_En_Memoria.clear();
    Abrir_Animales(true, true);
    Abrir_Eventos(true, false);
  };
  const bool animales = !Sin_Cambios(Lectura_Animales, {"Animales"});
  Abrir_Animales(false, false);
  if (!por_filas || !Hay_Animales) return todo();

  // The animals whose events are read again: those the cache gave a row
  // named (it may have gone, or gone to another animal), those new to it,
  // and those the rows named belong to now.
  std::set<QString> releer;
  // Others' changes of what the animal records do not take (a name, say)
  // leave them, and the list of animals made of them, as they are.
  bool recreados = false;
  if (animales) {
    Tambo_Animales_En_Memoria.clear();
    Lectura_Animales = 0;
    recreados = !Animales_En_Memoria_Como(Rs_Animales);
    if (recreados) Recrear_Animales_Con_Sus_Eventos(releer);
    Tambo_Animales_En_Memoria = tambo;
    Lectura_Animales = lectura;
    Rs_Animales.MoveFirst();
  }
  if (!filas.empty()) {
    // (Most of the farm's events lie outside the span of the rows named:
    // those are told apart without a search.)
    const qint64 primera = filas.front(), ultima = filas.back();
    for (qint32 i = 0; i < Cantidad_Animales_En_Memoria; ++i) {
      const Animal_En_Memoria& animal = Animales_En_Memoria[static_cast<size_t>(i)];
      for (const Evento_En_Memoria& e : animal.Eventos)
        if (e.N_Evento >= primera && e.N_Evento <= ultima &&
            std::binary_search(filas.begin(), filas.end(), static_cast<qint64>(e.N_Evento))) {
          releer.insert(animal.RP);
          break;
        }
    }
  }
  if (releer.size() > kCambios_Por_Animal) return todo();
  // With no animal of the cache to read again, the animals the rows named
  // belong to now are looked for alone first: as a rule, other users' rows
  // added and deleted since, none is left, and no animal's rows are read
  // (nor compared by RP: the first comparison of a session costs the server
  // more than the look).
  QVariantList nombradas = conjuntos::EPT();
  for (const qint64 fila : filas) nombradas << fila;
  const QString sql_nombradas = QStringLiteral("SELECT RP FROM Eventos WHERE N_Entidad = ? AND N_Productor = ? AND "
                                               "N_Tambo = ? AND N_Evento IN (") +
                                Marcas(filas.size()) + u')';
  if (releer.empty() && !filas.empty()) {
    dao::Recordset duenios = Leer(sql_nombradas, nombradas);
    Anotar_Animales(duenios, releer);
    filas.clear();
  }

  // The events of those animals, and of the animals the rows named belong
  // to now, in one statement: the animals' rows by the farm's index, each
  // spelling of an RP with them (as a load of the farm reads them).
  std::optional<dao::Recordset> eventos;
  if (!releer.empty()) {
    QVariantList valores = conjuntos::EPT();
    QString animales = Marcas(releer.size());
    if (!filas.empty()) {
      animales = sql_nombradas + QStringLiteral(" UNION ALL VALUES ") +
                 QStringList(static_cast<qsizetype>(releer.size()), QStringLiteral("(?)")).join(u", ");
      valores << nombradas;
    }
    for (const QString& rp : releer) valores << rp;
    eventos = Leer(Sql_Eventos_De(animales), valores);
    Anotar_Animales(*eventos, releer);
  }

  if (!releer.empty()) {
    // Recorded once the load went through: a load cut short leaves the
    // cache to be read whole by the next call.
    Tambo_Eventos_En_Memoria.clear();
    Lectura_Eventos = 0;
    ++Version_Memoria;
    for (const QString& rp : releer)
      if (Animal_En_Memoria* animal = Animal_Posicionado(rp)) {
        animal->Eventos.clear();
        animal->Cantidad_Eventos = 0;
      }
    Carga_Con_Aviso = false;
    Cargar_Eventos_En_Memoria(*eventos);
    Tambo_Eventos_En_Memoria = tambo;
  } else if (recreados) {
    Armar_Listado_Animales();
    RP_Animal_En_Memoria.clear();
  }
  Lectura_Eventos = lectura;
  releidas.insert(releer.begin(), releer.end());
}

}  // namespace

}  // namespace CL_Rutinas
