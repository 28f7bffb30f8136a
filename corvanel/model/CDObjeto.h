#pragma once
// The root of the in-memory, read-only data tree: the organisation (entities,
// producers, establishments, farms, tanks), the field staff, the circuits and
// the code tables as they stood when the root loaded them, with the as-of
// date at which the tree is read, the selection of a farm or a tank, the
// invalidation of a farm's or tank's loaded records, the reloads and the
// release of the tree.
//
// The root owns every list of the tree; the lists point back to it (Raiz) and
// to their owners (Parent) without owning them. LiberarReferencias clears
// those back-references before the root is dropped.

#include <QString>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

#include "common/dao/database.h"
#include "common/platform/vb_date.h"
#include "corvanel/model/CDCircuitos.h"
#include "corvanel/model/CDEntidades.h"
#include "corvanel/model/CDLaboratoristas.h"
#include "corvanel/model/CDPersonal.h"
#include "corvanel/model/CDProductores.h"
#include "corvanel/model/CDTablas.h"

struct CDCampo;
struct CDCategoriaCampos;
class frmCarga_Tambo;
class frmCarga_Termo;
struct Expresion;

class CDObjeto {
 public:
  // Where the tree reads from, given by whoever makes the root: the working
  // database and the bull register (paths of files opened read-only while a
  // load runs) and the reader of a producer's animal origins (none: a
  // producer has no origins).
  struct Fuentes {
    QString Base_Datos;
    QString Base_Toros;
    CDProductores::LectorOrigenes Lector_Origenes;
  };
  // Creates the lists, links them to the root and loads the whole tree but the
  // farms' and tanks' records (Cargar_Datos) from `fuentes`.
  explicit CDObjeto(Fuentes fuentes);
  // Creates the lists and links them to the root without loading anything;
  // the tree is then filled row by row (AddNew and the row setters).
  struct SinCargar {};
  // The reloads then read from `fuentes`.
  explicit CDObjeto(SinCargar, Fuentes fuentes = {});
  ~CDObjeto();
  CDObjeto(const CDObjeto&) = delete;
  CDObjeto& operator=(const CDObjeto&) = delete;

  // Where the tree reads from.
  const Fuentes& Origen_Datos() const { return fuentes_; }
  // The progress window of the farm loads, made at its first use and kept
  // for later loads.
  frmCarga_Tambo& frmCarga();
  // The progress window of the tank loads, made at its first use and kept.
  frmCarga_Termo& frmCargaTermo();
  // Whether the row under the cursor of `fila` (a list with fields by name)
  // meets the condition: its first field compared (Operador) with the
  // condition's right element, as the program compares values in text mode;
  // a text with "*" or "?" after "=" is a pattern; animal identifications
  // ("RP…" fields against a text) compare by their sort keys; a Null on
  // either side never holds. A list without fields raises 438, a name the
  // list does not know reads as its Valor reads it.
  QVariant ItemCumpleExpresión(const Expresion& nExpresión, CDTabla& fila);
  // The same as a plain answer (what the lists ask for each row).
  bool ItemCumple(const Expresion& nExpresión, CDTabla& fila);

  // --- The catalogue of reportable fields -----------------------------------
  // The categories of the animal fields: 0 "Datos generales", 1 "Datos
  // reproductivos", 2 "Producción" (only when some farm keeps milk
  // recording), 3 "Condiciones", 4 "De manejo interno". The catalogue of a
  // query table: "Animales" (136 fields, 127 outside Argentina without HBA)
  // or "Lotes" (3). Without a table, TablaActual's; any other table (letter
  // case ignored) raises 4368 "No está programada esa tabla". Each call makes
  // new descriptors, with the farm words and code tables of that moment.
  std::vector<CDCategoriaCampos> CategoriasCampos(const std::optional<QString>& tabla = std::nullopt);
  std::vector<CDCampo> Campos(const std::optional<QString>& tabla = std::nullopt);
  // The names of Campos(tabla) in the same order, without the rest of each
  // descriptor (nor the code tables its descriptions list).
  std::vector<QString> NombresCampos(const std::optional<QString>& tabla = std::nullopt);
  // Whether any farm of the organisation keeps milk recording
  // (LlevaProdReprod 2), as of today. Walked once and kept until
  // RecargarDatosGenerales; the cursors of the entity, producer,
  // establishment and farm lists and the as-of date are as before on every
  // exit, and an error leaves nothing kept.
  bool AlgunTamboLLevaProduccion();

  // The table Toros of the bull register, opened as a table-type result set
  // on the index "ÍndHBA" (the farm load seeks bulls in it by herd-book
  // number). Open from the construction until RecargarToros puts a new one
  // in its place or the root goes; it keeps the bull register open under it.
  dao::Recordset T_Aux_Toros;

  // The top-level lists. Each always holds a list.
  CDEntidades& Entidad();
  CDInspectores& Inspector();
  CDLaboratoristas& Laboratorista();
  CDTablas& Tabla();
  CDTablas& TablaComentarios();
  CDCircuitos& Circuito();

  // The as-of date of the whole tree; the zero date in a new root. A new date
  // marks every cached count of the organisation to be counted again.
  vb::Date Fecha() const { return fecha_; }
  void setFecha(const vb::Date& nValor);
  // Any value holding a date; one that is none raises 13 and changes nothing.
  void setFecha(const QVariant& nValor);
  // The number of the as-of date: 0 before any date was set; the first date
  // set is 2, each new date the next number, a date set again its old number.
  int NFecha() const { return nFecha_; }

  // The current table for Valor: "Entidades", "Productores",
  // "Establecimientos", "Tambos", "Animales", "Controles", "Eventos",
  // "Producciones" or "Lotes" (letter case ignored, kept as written); another
  // name raises 321 and changes nothing. The list is chosen from the cursors
  // of this moment and stays the current one until the next write.
  QString TablaActual() const { return tablaActual_; }
  void setTablaActual(const QString& nValor);
  // The named field of the current table's row. Error 91 when no list is
  // current (none chosen yet, or the organisation was reloaded since).
  QVariant Valor(const QString& nAtributo);
  // The list that TablaActual chose, or none.
  CDTabla* NodoTablaActual() const;

  // Sets the as-of date to today and discards the loaded records of that farm.
  void InvalidarTambo(int nNEntidad, int nNProductor, int nNTambo);
  // Discards the loaded stock of that tank.
  void InvalidarTermo(int nNEntidad, int nNProductor, int nNTermo);
  // Puts the cursors of the entity, producer, establishment and farm lists on
  // that farm; False (the cursors wherever the search left them) when the
  // entity, the producer or the farm is not there at the as-of date.
  bool SeleccionarTambo(int nNEntidad, int nNProductor, int nNTambo);
  // The same for a tank of the producer's establishments.
  bool SeleccionarTermo(int nNEntidad, int nNProductor, int nNTermo);

  // The full load; run by the construction.
  void Cargar_Datos();
  // Reopens the bull table after the bull register was imported anew.
  void RecargarToros();
  // Replaces the organisation (entities down to farms and tanks) with a new
  // load; the date, the staff, the circuits and the code tables stay.
  void RecargarDatosGenerales();
  void RecargarTablas();
  void RecargarPersonal();
  void RecargarCircuitos();

  // The root's own cursor; nothing walks the root.
  void MoveFirst() { cursor_ = 1; }
  void MoveNext() { ++cursor_; }
  bool Eof() const { return false; }

  // True while a farm list loads a farm's records.
  bool CargandoTambo() const { return cargandoTambo_; }
  // True once a farm list has loaded a farm's records.
  bool Hay_Tambos_Cargados() const { return hayTambosCargados_; }

  // Clears every back-reference of the tree (Raiz, Parent), so that nothing
  // refers up to an owner; called before the root is dropped.
  void LiberarReferencias();

  // Internal to the tree: the farm list's load sets these two flags.
  void setCargandoTambo(bool nValor) { cargandoTambo_ = nValor; }
  void setHay_Tambos_Cargados(bool nValor) { hayTambosCargados_ = nValor; }
  // Internal to the tree: the kept answer of AlgunTamboLLevaProduccion (0
  // not computed yet, 1 no, 2 yes); reset by the construction and by
  // RecargarDatosGenerales.
  int RespuestaProduccion() const { return respuestaProduccion_; }
  void setRespuestaProduccion(int nValor) { respuestaProduccion_ = nValor; }

 private:
  // Creates any list that is missing and links every list to the root.
  void Enlazar();
  template <class Lista, class Clave>
  bool Seleccionar(int nNEntidad, int nNProductor, Lista& (CDEstablecimientos::*lista)() const,
                   Clave clave, int buscado);

  // The loading steps (the tree's loading from the working database and the
  // bull register, on read-only connections of the root's own, held only
  // while a load runs). Each opens, reads or lets go what its name says; the
  // list-filling steps read through the working connection, which must be
  // open. A failure ends the step with the engine's or the conversion's
  // error; what was appended before it stays.
  void AbrirBaseDatos();
  void AbrirBaseToros();
  void AbrirTablaToros();
  void CargarDatosGenerales();
  void CargarTablas();
  void CargarPersonal();
  void CargarCircuitos();
  void SoltarBaseDatos();
  void SoltarBaseToros();
  // Lets both connections go when a load ends, also when it fails.
  class ConexionesDeCarga;

  Fuentes fuentes_;
  dao::Database baseDatos_;
  dao::Database baseToros_;

  std::unique_ptr<CDEntidades> entidad_;
  std::unique_ptr<CDInspectores> inspector_;
  std::unique_ptr<CDLaboratoristas> laboratorista_;
  std::unique_ptr<CDTablas> tabla_;
  std::unique_ptr<CDTablas> tablaComentarios_;
  std::unique_ptr<CDCircuitos> circuito_;

  int cursor_ = 0;
  vb::Date fecha_;
  int nFecha_ = 0;
  std::vector<vb::Date> fechas_;  // the dates numbered 2, 3, … in order of first use
  QString tablaActual_;
  CDTabla::Referencia nodoTablaActual_;
  std::unique_ptr<frmCarga_Tambo> frmCarga_;
  std::unique_ptr<frmCarga_Termo> frmCargaTermo_;
  bool cargandoTambo_ = false;
  bool hayTambosCargados_ = false;
  int respuestaProduccion_ = 0;
};

namespace arbol {

// The origins of one producer, in order of code, read from the
// working database at `rutaBaseDatos`, on a connection of their own.
std::vector<FilaOrigenAnimal> LeerOrigenes(const QString& rutaBaseDatos, int nEntidad, int nProductor);
// A reader of origins (CDObjeto::Fuentes::Lector_Origenes) over that database.
CDProductores::LectorOrigenes Lector_Origenes(const QString& rutaBaseDatos);

}  // namespace arbol
