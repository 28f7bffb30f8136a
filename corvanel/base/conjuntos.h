#pragma once
// The shared result sets of the current entity, producer and farm: one
// process-wide handle per table, each filled by its own opener. The entry,
// list and registry windows call an opener whenever they need fresh rows and
// then read, move in, add, edit and delete rows through the shared handle.
//
// Every opener runs a SELECT on the working database (Base_Datos; the bull
// register for Abrir_Toros) whose values are bound parameters; names are
// sorted the Spanish way without regard to case. Opening assigns a new
// result set to the handle: the previous one is released, with its current
// row and bookmarks. Where a flag goes with a result set, it tells whether
// the set held a row right after it was opened; rows added or deleted
// through it later do not change it.
//
// The openers of the organisation levels also correct the current context
// when its row is missing, following the working mode (Usar_Programa_Para):
// they are opened in the order entities, producers, farms, because each one
// uses the numbers the one before may have corrected.
//
// The animals and events openers also rebuild the per-farm event cache
// (corvanel/herd/eventos_en_memoria.h) when the farm changed or a rebuild is
// forced: callers run Abrir_Animales first and Abrir_Eventos after it.
//
// No opener handles errors: an error of the engine goes to the caller.

#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <functional>
#include <initializer_list>
#include <vector>

#include "common/dao/recordset.h"
#include "common/platform/vb_date.h"

// The name of the current farm, set by CL_Rutinas::Abrir_Tambos.
inline QString Nombre_Tambo_Corriente;

// Set while the session ends (its windows unload one after the other, and
// the result sets are released after them): a window's unload does not open
// the shared result sets again for the windows left
// (CL_Rutinas::Reabrir_Para_Las_Ventanas), nor does a window activated
// meanwhile read its rows again; no one reads them any more (with other
// computers writing, each would read the farm again for nothing).
inline bool Fin_De_Sesion = false;

// Result sets (see the openers below for their rows).
inline dao::Recordset Rs_Entidades;
inline dao::Recordset Rs_Productores;
inline dao::Recordset Rs_Tambos;
inline dao::Recordset Rs_Establecimientos;
inline dao::Recordset Rs_Origenes_Animales;
inline dao::Recordset Rs_Termos;
inline dao::Recordset Rs_Stock_Semen;
inline dao::Recordset Rs_Compras_Semen;
inline dao::Recordset Rs_Tipificaciones_Ocultas;
inline dao::Recordset Rs_Responsables;
inline dao::Recordset Rs_Inseminadores;
inline dao::Recordset Rs_Toros_Servicio_Natural;
inline dao::Recordset Rs_Animales;
inline dao::Recordset Rs_Eventos;
inline dao::Recordset Rs_Eventos_Animal;
inline dao::Recordset Rs_Controles;
inline dao::Recordset Rs_Produccion_Control;
inline dao::Recordset Rs_Produccion_Animal;
inline dao::Recordset Rs_Centros_Inseminacion;
inline dao::Recordset Rs_Circuitos;
inline dao::Recordset Rs_Laboratoristas;
inline dao::Recordset Rs_Inspectores;
inline dao::Recordset Rs_Provincias;
inline dao::Recordset Rs_Localidades;
inline dao::Recordset Rs_Tablas;
inline dao::Recordset Rs_Toros;
inline dao::Recordset Rs_Listados_Personales;
inline dao::Recordset Rs_Campos_Listado_Personal;
inline dao::Recordset Rs_Expresiones_Listado_Personal;

// Flags: the result set held a row right after its opener ran.
inline bool Hay_Entidades = false;
inline bool Hay_Productores = false;
inline bool Hay_Tambos = false;
inline bool Hay_Termos = false;
inline bool Hay_Stock_Semen = false;
inline bool Hay_Compras_Semen = false;
inline bool Hay_Responsables = false;
inline bool Hay_Inseminadores = false;
inline bool Hay_Toros_Servicio_Natural = false;
inline bool Hay_Animales = false;
inline bool Hay_Eventos = false;
inline bool Hay_Eventos_Animal = false;
inline bool Hay_Controles = false;
inline bool Hay_Produccion_Control = false;
inline bool Hay_Circuitos = false;
inline bool Hay_Laboratoristas = false;
inline bool Hay_Inspectores = false;
inline bool Hay_Toros = false;

// Event texts take the event's code from the current row of
// Rs_Eventos_Animal when set, else of Rs_Eventos (the event entry window and
// the main window set it).
inline bool Texto_Evento_Desde_Animal = false;

// One animal origin of the current producer.
struct Origen_Animal {
  qint32 Cod_Origen = 0;
  QString Descripcion;
};
// The current producer's origins as Abrir_Origenes_Animales last read them:
// entries 1 to n in the order of Rs_Origenes_Animales (by description);
// entry 0 stays empty, so the vector always has it.
inline std::vector<Origen_Animal> Vector_Origenes(1);

namespace CL_Rutinas {

// The farm codes (CL_Funciones::Codigo_Tambo_Actual, bracketed) for which the
// animal part and the event part of the event cache were last built; empty
// at start. The cache is valid for the farm whose code both hold.
inline QString Tambo_Animales_En_Memoria;
inline QString Tambo_Eventos_En_Memoria;

// Lets every shared result set above go (a change of working database),
// and those the openers keep for their next opening.
void Soltar_Conjuntos();

// Runs `abrir`, the openings a window's unload makes so that the windows
// left show fresh rows, unless the session is ending (Fin_De_Sesion).
void Reabrir_Para_Las_Ventanas(const std::function<void()>& abrir);

// Entities: every one by name in working mode 1, else the current one. A
// missing current entity is replaced by the first by name. Current row: the
// current entity.
void Abrir_Entidades();
// Producers: the current entity's by name in modes 1 and 2, else the
// current producer. In modes 3 and 4 a missing current producer is replaced
// by the first producer by name of any entity, whose entity becomes
// current too; in modes 1 and 2 by the entity's first producer. Current
// row: the current producer.
void Abrir_Productores();
// Farms: the current producer's by name in modes 1 to 3, else the current
// farm. In mode 4 a missing current farm is replaced by the first farm by
// name of any producer, whose entity and producer become current too; in
// modes 1 to 3 by the producer's first farm. Current row: the current farm,
// whose name goes to Nombre_Tambo_Corriente.
void Abrir_Tambos();

// The current producer's establishments, by name.
void Abrir_Establecimientos();
// The current producer's animal origins by description; fills Vector_Origenes
// and leaves the result set past its last row.
void Abrir_Origenes_Animales();
void Abrir_Termos();                       // the current producer's tanks; Hay_Termos
void Abrir_Stock_Semen(qint16 N_Termo);    // the stock of one tank, by bull; Hay_Stock_Semen
void Abrir_Compras_Semen(qint16 N_Termo);  // the purchases of one tank; Hay_Compras_Semen
void Abrir_Tipificaciones_Ocultas();       // codes hidden on the current farm
// The current farm's persons responsible; the first one is current.
void Abrir_Responsables();
void Abrir_Inseminadores();  // the current farm's inseminators; Hay_Inseminadores
// The current farm's natural-service bulls by name; those dead or sold only
// when `incluirMuertosOVendidos`.
void Abrir_Toros_Servicio_Natural(bool incluirMuertosOVendidos);
// Abrir_Animales and Abrir_Eventos, which also build the event cache, are
// the herd's (corvanel/herd/conjuntos_rodeo.h).
// One animal's events by date and event code; Hay_Eventos_Animal.
void Abrir_Eventos_Animal(const QString& RP);
// The same for an animal of any farm.
void Abrir_Eventos_Animal(const QString& RP, qint32 N_Entidad, qint32 N_Productor, qint32 N_Tambo);
void Abrir_Controles();  // the current farm's test days by date; Hay_Controles
// The production of the test day at the current row of Rs_Controles, by
// row; Hay_Produccion_Control. 3021 without a current test day.
void Abrir_Produccion_Control();
void Abrir_Produccion_Animal(const QString& RP);   // one animal's production by date
void Abrir_Centros_Inseminacion();                 // every centre, by name
void Abrir_Circuitos();                            // every circuit by code; Hay_Circuitos
void Abrir_Laboratoristas();                       // those not hidden; Hay_Laboratoristas
void Abrir_Inspectores();                          // those not hidden; Hay_Inspectores
void Abrir_Provincias();                           // every province, by name
void Abrir_Localidades(const QString& provincia);  // one province's localities, by name
// One code table (table 3 by code, the others by description), and again
// the codes hidden on the current farm.
void Abrir_Tabla(qint16 Tabla);
// Table TOROS of the bull register; when it has rows, Hay_Toros and the
// index "ÍndHBA" for Seek.
void Abrir_Toros();
void Abrir_Listados_Personales();                           // every user report, by name
void Abrir_Campos_Listado_Personal(qint32 N_Listado);       // its columns by position
void Abrir_Expresiones_Listado_Personal(qint32 N_Listado);  // its conditions by place

// A field's value with the column's default for Null (and Empty): 0, "",
// the zero date, False. A stored value that does not become the kind read
// (a number beyond 16 bits for Campo_Integer, a text that is no number)
// reads as that default too, and is reported as damaged
// (dao::ReportLastValueDamaged).
qint32 Campo_Long(const QVariant& valor);
qint16 Campo_Integer(const QVariant& valor);
QString Campo_Texto(const QVariant& valor);
vb::Date Campo_Fecha(const QVariant& valor);
bool Campo_Booleano(const QVariant& valor);

}  // namespace CL_Rutinas

// What the openers of every folder share.
namespace conjuntos {
// A dynaset of the working database.
dao::Recordset Abrir(const QString& sql, const QVariantList& valores = {});
// The values of the current entity, producer and farm, in that order.
QVariantList EPT();
// The current farm as the change feed names the group of its rows
// ("entity/producer/farm").
QString Grupo_Tambo();
// Whether no row of `tablas` (of group `grupo` alone when one is given) may
// have been written in the working database since its change count was
// `lectura`, by this program or another user; false when the count is below
// `lectura` now (another database).
bool Sin_Cambios(quint64 lectura, std::initializer_list<const char*> tablas, const QString& grupo = {});

// What a kept read was read with: its statement and values, the working
// database, the change count just before the read and how many times the
// shared result sets had been let go. A new read gives the same rows while
// all of these stand and no row of its tables was written since.
class Lectura {
 public:
  // The mark of a read of `sql` with `valores` about to be made now.
  static Lectura Antes_De_Leer(const QString& sql, const QVariantList& valores);
  // Whether a read of `sql` with `valores` now would give what the marked
  // read gave (rows of `tablas` of group `grupo` alone count as written when
  // a group is given). False for a mark never taken.
  bool Vigente(const QString& sql, const QVariantList& valores, std::initializer_list<const char*> tablas,
               const QString& grupo = {}) const;
  // Whether it marks a read of `sql` with `valores` on the working database
  // as it is, whatever was written since; and the change count it was taken
  // at.
  bool Misma(const QString& sql, const QVariantList& valores) const;
  quint64 Cuenta() const { return cuenta_; }
  // The read stands as of change count `cuenta` (what was written before
  // was read again).
  void Al_Dia(quint64 cuenta) { cuenta_ = cuenta; }

 private:
  bool tomada_ = false;
  quint64 cuenta_ = 0;
  quint64 soltados_ = 0;
  QString base_, sql_;
  QVariantList valores_;
};

// One opener's result set, kept for its next opening: a new opening would
// hold the same rows while it is of the same statement and values on the
// same working database and no row of its table was written since. A window
// that lets the shared handle go finds the rows again at its next opening
// without reading them.
class Apertura {
 public:
  Apertura();
  ~Apertura();
  Apertura(const Apertura&) = delete;
  Apertura& operator=(const Apertura&) = delete;

  // `rs` becomes the dynaset of `sql` with `valores`, on its first row: the
  // one kept, when it would be the same (rows of `tabla` of group `grupo`
  // alone count as written when a group is given), else a new opening.
  // With `seguir`, a kept one whose table's rows were written since (of
  // group `grupo` when one is given), when the change count names them, is
  // given to `seguir` with their row ids (ascending): it stays, as of now,
  // when `seguir` answers that it follows them (having read them again).
  // True when `rs` is the one kept.
  using Seguir = std::function<bool(dao::Recordset& rs, const std::vector<qint64>& filas)>;
  bool Abrir(dao::Recordset& rs, const char* tabla, const QString& sql, const QVariantList& valores,
             const QString& grupo = {}, const Seguir& seguir = {});
  // Whether `rs` is the kept result set, of `sql` with `valores`, and no
  // row of `tabla` (of group `grupo` when one is given) was written since
  // it was read.
  bool Al_Dia(const dao::Recordset& rs, const char* tabla, const QString& sql, const QVariantList& valores,
              const QString& grupo = {}) const;
  // Lets the kept result set go.
  void Soltar();

 private:
  Lectura lectura_;
  dao::Recordset abierto_;
};
// Lets every kept result set go (CL_Rutinas::Soltar_Conjuntos).
void Soltar_Aperturas();
}  // namespace conjuntos

namespace CL_Funciones {

// The description of an origin code among Vector_Origenes: "" for 0; when no
// entry has the code, the warning "No se encontró el origen del animal" and "".
QString Descripcion_Origen(qint32 Cod_Origen);

}  // namespace CL_Funciones
