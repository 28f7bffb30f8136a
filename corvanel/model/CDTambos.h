#pragma once
// The farms of one establishment: a node table of the full form whose rows
// registered after the root's as-of date are hidden. This is the part that
// the organisation of the tree relies on (number, entry date, cursor, count,
// search, links) and the settings the loading writes. The farm's records
// (animals, controls, lots, production), its indicators and its fields by
// name belong to the farm list proper; the three members under "Farm
// records" are where they come in.

#include <QString>

#include "common/platform/vb_date.h"
#include "corvanel/model/CDTabla.h"

class CDEstablecimientos;
struct Expresion;

// The settings of one farm as the loading of the tree writes them from its
// row of Tambos; each is stored as given and means nothing more here. A new
// farm row has them all empty, 0, False or the zero date.
struct AjustesTambo {
  int NEntidad = 0;
  int NProductor = 0;
  QString NombreEst;
  QString PrefijoEst;
  QString Dirección;
  QString Localidad;
  QString Provincia;
  QString Teléfono;
  QString CódigoPostal;
  int NTermo = 0;
  int CodCircuito = 0;
  int NúmeroInspector = 0;
  float HectareasTotal = 0;
  float HectareasVacasLecheras = 0;
  bool HaceServicioNatural = false;
  bool LLevaStockSemen = false;
  vb::Date FechaSuspensión;
  vb::Date FinSuspensión;
  bool LlevaAnálisisGrasa = false;
  bool LlevaAnálisisProteínas = false;
  bool LlevaAnálisisLactosa = false;
  bool LlevaAnálisisCelulasSomaticas = false;
  int TipoMuestraGrasa = 0;
  int TipoMuestraProteínas = 0;
  int TipoMuestraLactosa = 0;
  int TipoMuestraCelulasSomaticas = 0;
  int CantidadOrdenes = 0;
  vb::Date Hora1Ordeñe;
  vb::Date Hora2Ordeñe;
  vb::Date Hora3Ordeñe;
  int DíasNoRetornoServicio = 0;
  int DíasLibradoServicio = 0;
  int DíasSecadoPreñez = 0;
  float SecadoProducciónPreñada = 0;
  int DíasPeriodicidadVisita = 0;
  int DíasCeloPosParto = 0;
  int DíasMínimoCicloEstral = 0;
  int DíasMáximoCicloEstral = 0;
  int DíasAvisoParto = 0;
  float RecuentoCelularAlto = 0;  // written as a whole number
  bool ExamenPuerp = false;
  int DíasExamenPuerpVacas = 0;
  bool ExamenPreservVaquillonas = false;
  int ExamenPreservVaquillonasEdad = 0;
  int DíasAbiertos = 0;
  int DiasNoCeloVN = 0;
  int VacaRepetidora = 0;
  int DíasSecadoVacias = 0;
  float SecadoVaciasProducción = 0;  // written as a whole number
  int DíasMínimoGestación = 0;
  int DíasMáximoGestación = 0;
  int TipoOrdeñe = 0;
  int TipoControl = 0;
  int LlevaProdReprod = 0;  // a mode: 2 keeps milk recording
  bool CargarComentario = false;
  bool CargarResponsableDeAcción = false;
  bool RealizaLoteo = false;
  bool BorradorPorNombre = false;
  bool VacasSecasEnBorrador = false;
  int LoteAnimalesActual = 0;  // which lot column of the animals holds the current lot (1 or 2)
  int CodLoteoActual = 0;
  vb::Date FechaÚltimoLoteo;
  vb::Date FechaAnteÚltimoLoteo;
};

class CDTambos : public CDTablaCompleta {
 public:
  CDTambos();
  ~CDTambos() override;

  int Número() const { return numero_[cursor_]; }
  void setNúmero(int nValor) { numero_[cursor_] = nValor; }
  // The settings of the row under the cursor.
  const AjustesTambo& Ajustes() const { return ajustes_[cursor_]; }
  AjustesTambo& Ajustes() { return ajustes_[cursor_]; }
  bool HaceServicioNatural() const { return Ajustes().HaceServicioNatural; }

  void AddNew();
  // The visible farm with that number (walking search). The message of a
  // failed search comes with the farm list proper.
  bool Buscar(int nNTambo);

  CDEstablecimientos* Parent() const { return parent_; }
  // Internal to the tree: links the table to its establishment list and that
  // list's root, or clears both.
  void setParent(CDEstablecimientos* nValor);

  // --- Farm records: filled in by the farm list proper. -------------------
  // Whether the farm under the cursor meets the condition (its own row for
  // "Tambos", its animals, controls or semen stock for the other tables).
  // Until the farm's records exist, no farm meets any condition.
  bool CumpleExpresión(const Expresion& nExpresión);
  // Discards the loaded records of the farm under the cursor (0) or of the
  // farm with that number, so that they load again at their next use.
  void Invalidar(int nNTambo);
  // The list of the farm under the cursor that the root's TablaActual
  // chooses for "Animales", "Controles", "Lotes" and "Producciones"; none
  // until the farm's records exist.
  CDTabla* ListaDeTabla(const QString& nombreTabla);

 private:
  CDEstablecimientos* parent_ = nullptr;
  arbol::Columna<int> numero_{*this};
  arbol::Columna<AjustesTambo> ajustes_{*this};
};
