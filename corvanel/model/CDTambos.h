#pragma once
// The farms of one establishment: a node table of the full form whose rows
// registered after the root's as-of date are hidden. Each row holds the
// farm's settings as the general load of the tree wrote them and the farm's
// records: its animals (with their events), controls, production, registers
// and lots. The records are read from the working database the first time
// one of the row's lists is asked for, behind the root's progress window,
// on a read-only connection of the load's own; the tree never writes.

#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "common/platform/vb_date.h"
#include "corvanel/model/CDAnimales.h"
#include "corvanel/model/CDControles.h"
#include "corvanel/model/CDLotes.h"
#include "corvanel/model/CDProduccion.h"
#include "corvanel/model/CDTabla.h"
#include "corvanel/model/CDTorosServicioNatural.h"

class CDEstablecimientos;
class CDSemen;
struct CDCampo;
struct Expresion;

namespace arbol {

// The herd indicators of one farm as of the tree's date that need the
// animals' whole state, filled together by one walk over the farm's animals
// (CDTambos::CalcularIndicadoresTambo); the herd's counts are in
// RodeoALaFecha. A new or reset farm has them all 0 and the lists empty.
struct IndicadoresTambo {
  int CantidadPreñadasTotal = 0;
  int CantidadVacasPreñadas = 0;
  int CantidadVacasPreñadasEnLactancia = 0;
  int CantidadVacasPreñadasSecas = 0;
  int CantidadVaquillonasPreñadas = 0;
  int CantidadPreñadasPrimerServicio = 0;
  int CantidadVacasProblemaParto = 0;
  int CantidadVacasProblemaPuerperio = 0;
  int CantidadVacasRepetidoras = 0;
  int CantidadVacasDíasAbiertosExcesivos = 0;
  int CantidadConIndicaciónRechazo = 0;
  int CantidadAbortos = 0;
  int CantidadVacasConEventoParto = 0;
  int CantidadVacasLibradasAServicio = 0;
  int CantidadVacasEnCondiciónDeServicio = 0;
  int CantidadVacasServidasUltimos21Dias = 0;
  int CantidadVacasConCeloUltimos21Dias = 0;
  int CantidadVacasServidasUltimos21Dias_ConDiagnósticoDePreñez = 0;
  int CantidadVacasServidasUltimos21Dias_ConDiagnósticoDePreñez_Preñadas = 0;
  int ServiciosVacasPreñadas = 0;
  int ServiciosVaquillonasPreñadas = 0;
  // IPP, IPPs, IPPc, IPC: the unrounded mean over the cows whose value is
  // above 0, and their number.
  std::array<float, 4> Intervalo{};
  std::array<int, 4> CantidadIntervalo{};
  float NúmeroDeLactanciaPromedio = 0;
  QString PromedioDeEdadAlPrimerParto;
  vb::Date FechaÚltimoDiagnósticoDePreñez;
  // Day numbers, in walk order: the last service of every cow served since
  // her last calving; the latest pregnancy diagnosis of every cow with one,
  // and the last service of the same cows at the same places.
  std::vector<double> FechasUltimoServicio;
  std::vector<double> FechasDiagnósticoDePreñez;
  std::vector<double> FechasServicioConDiagnóstico;
};

// The reference dates of the twenty-one-day rates: by importance (0 to 2)
// and by date (3 to 5), each with its count of services; the zero date and
// 0 where none.
struct FechasTasas21Dias {
  std::array<vb::Date, 6> Fecha;
  std::array<int, 6> Cantidad{};
};

// The reference dates from the date lists of the indicator walk, the latest
// diagnosis date and the farm's days without return after a service.
FechasTasas21Dias CalcularFechasTasas21Dias(std::vector<double> ultimosServicios, std::vector<double> diagnosticos,
                                           std::vector<double> serviciosDiagnosticados,
                                           const vb::Date& ultimoDiagnostico, int diasNoRetorno);

// The three rates in percent from the indicator counts; -1 where a rate
// cannot be computed.
float TasaDeDetecciónDeCelos(int enCondicion, int conCelo);
float TasaDeConcepción(int diagnosticadas, int preñadas, int servidas);
float TasaDePreñez(float concepcion, float deteccion);

// "2 años y 3 meses" for an age in whole days; empty under a year.
QString TextoEdadEnDias(double dias);

}  // namespace arbol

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

// The lists of one farm row. A load gives the row new ones; the old ones
// are unlinked from the tree and dropped.
struct ColeccionesTambo {
  std::unique_ptr<CDAnimales> Animal;
  std::unique_ptr<CDControles> Control;
  std::unique_ptr<CDResponsables> Responsable;
  std::unique_ptr<CDInseminadores> Inseminador;
  std::unique_ptr<CDTorosServicioNatural> ToroServicioNatural;
  std::unique_ptr<CDLotes> Lote;
  std::unique_ptr<CDProduccion> Producción;
};

class CDTambos : public CDTablaCompleta {
 public:
  CDTambos();
  ~CDTambos() override;

  int Número() const { return numero_[cursor_]; }
  void setNúmero(int nValor) { numero_[cursor_] = nValor; }
  // The settings of the row under the cursor, as a whole and one by one.
  const AjustesTambo& Ajustes() const { return ajustes_[cursor_]; }
  AjustesTambo& Ajustes() { return ajustes_[cursor_]; }
  int NEntidad() const { return Ajustes().NEntidad; }
  int NProductor() const { return Ajustes().NProductor; }
  QString NombreEst() const { return Ajustes().NombreEst; }
  QString PrefijoEst() const { return Ajustes().PrefijoEst; }
  QString Dirección() const { return Ajustes().Dirección; }
  QString Localidad() const { return Ajustes().Localidad; }
  QString Provincia() const { return Ajustes().Provincia; }
  QString Teléfono() const { return Ajustes().Teléfono; }
  QString CódigoPostal() const { return Ajustes().CódigoPostal; }
  int NTermo() const { return Ajustes().NTermo; }
  int CodCircuito() const { return Ajustes().CodCircuito; }
  int NúmeroInspector() const { return Ajustes().NúmeroInspector; }
  float HectareasTotal() const { return Ajustes().HectareasTotal; }
  float HectareasVacasLecheras() const { return Ajustes().HectareasVacasLecheras; }
  bool HaceServicioNatural() const { return Ajustes().HaceServicioNatural; }
  bool LLevaStockSemen() const { return Ajustes().LLevaStockSemen; }
  vb::Date FechaSuspensión() const { return Ajustes().FechaSuspensión; }
  vb::Date FinSuspensión() const { return Ajustes().FinSuspensión; }
  bool LlevaAnálisisGrasa() const { return Ajustes().LlevaAnálisisGrasa; }
  bool LlevaAnálisisProteínas() const { return Ajustes().LlevaAnálisisProteínas; }
  bool LlevaAnálisisLactosa() const { return Ajustes().LlevaAnálisisLactosa; }
  bool LlevaAnálisisCelulasSomaticas() const { return Ajustes().LlevaAnálisisCelulasSomaticas; }
  int TipoMuestraGrasa() const { return Ajustes().TipoMuestraGrasa; }
  int TipoMuestraProteínas() const { return Ajustes().TipoMuestraProteínas; }
  int TipoMuestraLactosa() const { return Ajustes().TipoMuestraLactosa; }
  int TipoMuestraCelulasSomaticas() const { return Ajustes().TipoMuestraCelulasSomaticas; }
  int CantidadOrdenes() const { return Ajustes().CantidadOrdenes; }
  vb::Date Hora1Ordeñe() const { return Ajustes().Hora1Ordeñe; }
  vb::Date Hora2Ordeñe() const { return Ajustes().Hora2Ordeñe; }
  vb::Date Hora3Ordeñe() const { return Ajustes().Hora3Ordeñe; }
  int DíasNoRetornoServicio() const { return Ajustes().DíasNoRetornoServicio; }
  int DíasLibradoServicio() const { return Ajustes().DíasLibradoServicio; }
  int DíasSecadoPreñez() const { return Ajustes().DíasSecadoPreñez; }
  float SecadoProducciónPreñada() const { return Ajustes().SecadoProducciónPreñada; }
  int DíasPeriodicidadVisita() const { return Ajustes().DíasPeriodicidadVisita; }
  int DíasCeloPosParto() const { return Ajustes().DíasCeloPosParto; }
  int DíasMínimoCicloEstral() const { return Ajustes().DíasMínimoCicloEstral; }
  int DíasMáximoCicloEstral() const { return Ajustes().DíasMáximoCicloEstral; }
  int DíasAvisoParto() const { return Ajustes().DíasAvisoParto; }
  float RecuentoCelularAlto() const { return Ajustes().RecuentoCelularAlto; }
  bool ExamenPuerp() const { return Ajustes().ExamenPuerp; }
  int DíasExamenPuerpVacas() const { return Ajustes().DíasExamenPuerpVacas; }
  bool ExamenPreservVaquillonas() const { return Ajustes().ExamenPreservVaquillonas; }
  int ExamenPreservVaquillonasEdad() const { return Ajustes().ExamenPreservVaquillonasEdad; }
  int DíasAbiertos() const { return Ajustes().DíasAbiertos; }
  int DiasNoCeloVN() const { return Ajustes().DiasNoCeloVN; }
  int VacaRepetidora() const { return Ajustes().VacaRepetidora; }
  int DíasSecadoVacias() const { return Ajustes().DíasSecadoVacias; }
  float SecadoVaciasProducción() const { return Ajustes().SecadoVaciasProducción; }
  int DíasMínimoGestación() const { return Ajustes().DíasMínimoGestación; }
  int DíasMáximoGestación() const { return Ajustes().DíasMáximoGestación; }
  int TipoOrdeñe() const { return Ajustes().TipoOrdeñe; }
  int TipoControl() const { return Ajustes().TipoControl; }
  int LlevaProdReprod() const { return Ajustes().LlevaProdReprod; }
  bool CargarComentario() const { return Ajustes().CargarComentario; }
  bool CargarResponsableDeAcción() const { return Ajustes().CargarResponsableDeAcción; }
  bool RealizaLoteo() const { return Ajustes().RealizaLoteo; }
  bool BorradorPorNombre() const { return Ajustes().BorradorPorNombre; }
  bool VacasSecasEnBorrador() const { return Ajustes().VacasSecasEnBorrador; }
  int LoteAnimalesActual() const { return Ajustes().LoteAnimalesActual; }
  int CodLoteoActual() const { return Ajustes().CodLoteoActual; }
  vb::Date FechaÚltimoLoteo() const { return Ajustes().FechaÚltimoLoteo; }
  vb::Date FechaAnteÚltimoLoteo() const { return Ajustes().FechaAnteÚltimoLoteo; }

  // The farm's display number: entity, producer and farm numbers formatted
  // with their masks and joined by " - " (005 - 0012 - 03).
  QString NúmeroCompleto() const;
  // The name of the farm's inspector in the tree's inspector list ("" when
  // not there).
  QString NombreInspector();

  // --- The farm's records (loaded at the first use of any of them) ------------
  CDAnimales& Animal();
  CDControles& Control();
  CDResponsables& Responsable();
  CDInseminadores& Inseminador();
  CDTorosServicioNatural& ToroServicioNatural();
  CDLotes& Lote();
  // Internal to the tree: the production store of the row, never loading.
  CDProduccion& Producción() { return *ColeccionesDeFila(cursor_).Producción; }
  // Whether the row's records were asked for (and so loaded, or loading).
  bool DatosCargados() const { return datosCargados_[cursor_]; }
  // The events of the last load that named no animal of the farm (an empty
  // RP or an RP without animal) and were left out.
  int EventosSinAnimal() const { return eventosSinAnimal_[cursor_]; }

  // Whether walks over the farm's animals show the animals sold or dead by
  // the as-of date, and whether they disregard the animals' entry dates.
  // Writing either marks the animal count stale (loading the records).
  bool MostrarAnimalesDescartados() const { return mostrarDescartados_[cursor_]; }
  void setMostrarAnimalesDescartados(bool nValor);
  bool IgnorarFechasDeAltaDeAnimales() const { return ignorarFechasAlta_[cursor_]; }
  void setIgnorarFechasDeAltaDeAnimales(bool nValor);

  // --- Herd indicators as of the tree's date. The herd's counts and mean
  // days come from the animals' place in the herd alone (CDAnimales::Rodeo);
  // the rest from one walk over the animals' whole state. Each is kept per
  // as-of date and switch for entry dates until the farm is invalidated -----
  int CantidadAnimalesRodeo() { return Animal().Rodeo().CantidadAnimalesRodeo; }
  int CantidadTerneras() { return Animal().Rodeo().CantidadTerneras; }
  int CantidadVaquillonas() { return Animal().Rodeo().CantidadVaquillonas; }
  int CantidadVacas() { return Animal().Rodeo().CantidadVacas; }
  int CantidadVacasEnLactancia() { return Animal().Rodeo().CantidadVacasEnLactancia; }
  int CantidadVacasSecas() { return Animal().Rodeo().CantidadVacasSecas; }
  int CantidadPreñadasTotal() { return Indicadores().CantidadPreñadasTotal; }
  int CantidadVacasPreñadas() { return Indicadores().CantidadVacasPreñadas; }
  int CantidadVacasPreñadasEnLactancia() { return Indicadores().CantidadVacasPreñadasEnLactancia; }
  int CantidadVacasPreñadasSecas() { return Indicadores().CantidadVacasPreñadasSecas; }
  int CantidadVaquillonasPreñadas() { return Indicadores().CantidadVaquillonasPreñadas; }
  int CantidadPreñadasPrimerServicio() { return Indicadores().CantidadPreñadasPrimerServicio; }
  int CantidadVacasProblemaParto() { return Indicadores().CantidadVacasProblemaParto; }
  int CantidadVacasProblemaPuerperio() { return Indicadores().CantidadVacasProblemaPuerperio; }
  int CantidadVacasRepetidoras() { return Indicadores().CantidadVacasRepetidoras; }
  int CantidadVacasDíasAbiertosExcesivos() { return Indicadores().CantidadVacasDíasAbiertosExcesivos; }
  int CantidadConIndicaciónRechazo() { return Indicadores().CantidadConIndicaciónRechazo; }
  int CantidadAbortos() { return Indicadores().CantidadAbortos; }
  int CantidadVacasConEventoParto() { return Indicadores().CantidadVacasConEventoParto; }
  int CantidadVacasLibradasAServicio() { return Indicadores().CantidadVacasLibradasAServicio; }
  int CantidadVacasEnCondiciónDeServicio() { return Indicadores().CantidadVacasEnCondiciónDeServicio; }
  int CantidadVacasServidasUltimos21Dias() { return Indicadores().CantidadVacasServidasUltimos21Dias; }
  int CantidadVacasConCeloUltimos21Dias() { return Indicadores().CantidadVacasConCeloUltimos21Dias; }
  int CantidadVacasServidasUltimos21Dias_ConDiagnósticoDePreñez() {
    return Indicadores().CantidadVacasServidasUltimos21Dias_ConDiagnósticoDePreñez;
  }
  int CantidadVacasServidasUltimos21Dias_ConDiagnósticoDePreñez_Preñadas() {
    return Indicadores().CantidadVacasServidasUltimos21Dias_ConDiagnósticoDePreñez_Preñadas;
  }
  int CantidadAnimalesConsiderados_IPP() { return Indicadores().CantidadIntervalo[0]; }
  int CantidadAnimalesConsiderados_IPPs() { return Indicadores().CantidadIntervalo[1]; }
  int CantidadAnimalesConsiderados_IPPc() { return Indicadores().CantidadIntervalo[2]; }
  int CantidadAnimalesConsiderados_IPC() { return Indicadores().CantidadIntervalo[3]; }
  int CantidadAnimalesConsiderados_IPPF() { return CantidadAnimalesConsiderados_IPC(); }
  int PromedioDíasLactancia() { return Animal().Rodeo().PromedioDías[0]; }
  int PromedioDíasLactanciaAnterior() { return Animal().Rodeo().PromedioDías[1]; }
  int PromedioDíasSeca() { return Animal().Rodeo().PromedioDías[2]; }
  int PromedioDíasSecaAnterior() { return Animal().Rodeo().PromedioDías[3]; }
  int CantAnimPromDíasLact() { return Animal().Rodeo().CantidadPromedioDías[0]; }
  int CantAnimPromDíasLactAnt() { return Animal().Rodeo().CantidadPromedioDías[1]; }
  int CantAnimPromDíasSeca() { return Animal().Rodeo().CantidadPromedioDías[2]; }
  int CantAnimPromDíasSecaAnt() { return Animal().Rodeo().CantidadPromedioDías[3]; }
  // The interval means, made whole: Int(mean + 0.5). IPPF is IPC + 282.
  float IPP() { return MediaEntera(0); }
  float IPPs() { return MediaEntera(1); }
  float IPPc() { return MediaEntera(2); }
  float IPC() { return MediaEntera(3); }
  float IPPF() { return IPC() + 282; }
  float NúmeroDeLactanciaPromedio() { return Indicadores().NúmeroDeLactanciaPromedio; }
  QString PromedioDeEdadAlPrimerParto() { return Indicadores().PromedioDeEdadAlPrimerParto; }
  // The herd's animals per hectare for milk production, to two decimals;
  // 0 without hectares.
  float CargaAnimal();
  vb::Date FechaÚltimoDiagnósticoDePreñez() { return Indicadores().FechaÚltimoDiagnósticoDePreñez; }
  // Services per pregnancy (Int(x × 100) / 100); -1 without pregnant ones.
  float ServiciosPorPreñezVacas();
  float ServiciosPorPreñezVaquillonas();
  float PromedioPartosGral() const { return 0; }
  float PromedioPartosVacas() const { return 0; }
  float IG() const { return 0; }
  float II() const { return 0; }
  // Percentages of one count over another, Int(100 / base × count × 100 +
  // 0.5) / 100; 0 when the base is 0.
  float PorcentajeVacasEnLactancia();
  float PorcentajeVacasSecas();
  float PorcentajeVacasPreñadas();
  float PorcentajeVacasProblemaParto();
  float PorcentajeVacasProblemaPuerperio();
  float PorcentajeVacasEnLactanciaPreñadas();
  float PorcentajeVacasSecasPreñadas();
  float PorcentajePreñadasPrimerServicio();
  float PorcentajeVacasDíasAbiertosExcesivos();
  float PorcentajeConIndicaciónRechazo();
  float PorcentajeAbortos();
  float PorcentajeVacasRepetidoras();

  // --- Twenty-one-day reproduction rates ----------------------------------
  float TasaDeDetecciónDeCelos();
  float TasaDeConcepción();
  float TasaDePreñez();
  // The reference dates for the rates, kept per as-of date and switch for
  // entry dates.
  vb::Date FechaUltimoServicioParaCalculoDeTasasA21Dias_Fecha1_PorOrdenDeImportancia() { return FechaTasa(0); }
  int FechaUltimoServicioParaCalculoDeTasasA21Dias_CantidadToros1_PorOrdenDeImportancia() { return CantidadTasa(0); }
  vb::Date FechaUltimoServicioParaCalculoDeTasasA21Dias_Fecha2_PorOrdenDeImportancia() { return FechaTasa(1); }
  int FechaUltimoServicioParaCalculoDeTasasA21Dias_CantidadToros2_PorOrdenDeImportancia() { return CantidadTasa(1); }
  vb::Date FechaUltimoServicioParaCalculoDeTasasA21Dias_Fecha3_PorOrdenDeImportancia() { return FechaTasa(2); }
  int FechaUltimoServicioParaCalculoDeTasasA21Dias_CantidadToros3_PorOrdenDeImportancia() { return CantidadTasa(2); }
  vb::Date FechaUltimoServicioParaCalculoDeTasasA21Dias_Fecha1_PorOrdenDeFecha() { return FechaTasa(3); }
  int FechaUltimoServicioParaCalculoDeTasasA21Dias_CantidadToros1_PorOrdenDeFecha() { return CantidadTasa(3); }
  vb::Date FechaUltimoServicioParaCalculoDeTasasA21Dias_Fecha2_PorOrdenDeFecha() { return FechaTasa(4); }
  int FechaUltimoServicioParaCalculoDeTasasA21Dias_CantidadToros2_PorOrdenDeFecha() { return CantidadTasa(4); }
  vb::Date FechaUltimoServicioParaCalculoDeTasasA21Dias_Fecha3_PorOrdenDeFecha() { return FechaTasa(5); }
  int FechaUltimoServicioParaCalculoDeTasasA21Dias_CantidadToros3_PorOrdenDeFecha() { return CantidadTasa(5); }

  // Values of the farm's last control up to the as-of date ("00:00:00" as
  // the times, "" and 0 without controls); the control list's cursor and
  // flags are put back afterwards.
  QString HoraInicio1OrdeñeUltControl();
  QString HoraInicio2OrdeñeUltControl();
  QString HoraInicio3OrdeñeUltControl();
  QString HoraFin1OrdeñeUltControl();
  QString HoraFin2OrdeñeUltControl();
  QString HoraFin3OrdeñeUltControl();
  QString NombreInspectorUltimoControl();
  int CantidadOrdenesUltimoControl();

  void AddNew();
  // The visible farm with that number (walking search). Not found: with
  // `Mensaje`, "El tambo 12 no existía a la fecha " and the as-of date.
  bool Buscar(int nNTambo, bool Mensaje = false);

  CDEstablecimientos* Parent() const { return parent_; }
  // Internal to the tree: links the table to its establishment list and that
  // list's root, or clears both.
  void setParent(CDEstablecimientos* nValor);

  // Whether the farm under the cursor meets the condition: its own row for
  // "Tambos", one of its animals for "Animales" and "Eventos", one of its
  // controls for "Controles", its tank's stock for "Semen", "Compras Semen"
  // and "Servicios"; no other table.
  bool CumpleExpresión(const Expresion& nExpresión) override;
  // --- Fields by name (Valor) and their catalogue ----------------------------
  // The farm's 140 catalogued fields (letter case ignored, accents as
  // written), ExamenPuerp, CantidadAnimalesConsiderados_IPPF and the command
  // "SetearValor_IgnorarFechasDeAltaDeAnimales" (which sets that switch of
  // the farm and reads an empty value); any other name raises 357 "El
  // atributo <name> no existe". A name that begins with "ÚltimoControl" (or
  // "UltimoControl", any case) and goes on reads that control field of the
  // farm's last control up to the as-of date ("" without controls), the
  // control list's cursor put back. The catalogue: the farm's fields, then
  // the control fields under that prefix; it needs no farm loaded.
  std::vector<CDCampo> Campos() override;
  int IndiceCampo(const QString& nombre) override;
  QVariant ValorCampo(int indice) override;
  // Discards the loaded records of the farm under the cursor (0) or of the
  // farm with that number, so that they load again at their next use; the
  // farm's tank too when it keeps semen stock.
  void Invalidar(int nNTambo);
  // The stock of the farm's tank; a tank row is added to the
  // establishment's tank list when none has the farm's tank number.
  CDSemen& Semen();
  // The list of the farm under the cursor that the root's TablaActual
  // chooses for "Animales", "Controles", "Lotes" and "Producciones" (the
  // records load first, but for "Producciones").
  CDTabla* ListaDeTabla(const QString& nombreTabla);

  // --- The load for the controls summary -------------------------------------
  // While one lives, a load of the farm row under the cursor of `tambos`,
  // when its records were not loaded yet, reads only what the herd at a
  // date and the figures of the last `controles` controls up to the as-of
  // date need: the animals, the events that change the herd or a lactation
  // (calvings and other lactation starts, dry-offs, entries, abortions,
  // sales, deaths) with only the fields the summary reads, the controls,
  // and the production of those controls. At
  // its end such a row's records count as not loaded again: their next use
  // loads them whole. A row loaded already is left as it is. The reduced
  // records are set aside at the end, and the next summary of the row at
  // the same as-of date takes them back while no row of the tables the load
  // read was written since, by this program or another user (the working
  // database's change count); a load of the row whole, its invalidation or
  // a release of the tree drops them.
  class CargaParaResumen {
   public:
    CargaParaResumen(CDTambos& tambos, int controles);
    ~CargaParaResumen();
    CargaParaResumen(const CargaParaResumen&) = delete;
    CargaParaResumen& operator=(const CargaParaResumen&) = delete;

   private:
    CDTambos& tambos_;
    int fila_;
    bool reducida_;
  };

  // --- The load for the cows' lists ------------------------------------------
  // While one lives, a load of the farm row under the cursor of `tambos`,
  // when its records were not loaded yet, keeps of each animal's events
  // those from her last lactation start up to the as-of date on, and of the
  // earlier ones only those that place her in the herd (lactation starts,
  // dry-offs, entries, sales, deaths, culling indications), each with only
  // the fields the lists read (date, code, lactation mark, calvings, first
  // code, bull; the others stay at their defaults): what her place in the
  // herd, her calvings, services, reproductive status and lactation read
  // comes out as the whole load gives it, at the as-of date of the load,
  // which the lists read under it do not change. Of an animal the lists
  // cannot show at that date (no cow, or one that left the herd while the
  // row hides those), only the events that place her in the herd are kept,
  // and the count of events without an animal is of those read. At its end
  // such a row's records count as not loaded again: their next use loads
  // them whole. A row loaded already is left as it is.
  class CargaParaListadoVacas {
   public:
    explicit CargaParaListadoVacas(CDTambos& tambos);
    ~CargaParaListadoVacas();
    CargaParaListadoVacas(const CargaParaListadoVacas&) = delete;
    CargaParaListadoVacas& operator=(const CargaParaListadoVacas&) = delete;

   private:
    CDTambos& tambos_;
    int fila_;
    bool reducida_;
  };

  // --- The load (internal to the tree) -------------------------------------
  // Opens the load's own read-only connection to the working database.
  void Aux_Abrir_Base();
  // Loads the records of the row under the cursor behind the root's
  // progress window. A failure closes the window, leaves the row unloaded
  // (the next use loads again) and reaches the caller.
  void Abrir_Datos_Tambo();
  // Fills the row being loaded from the load's open rows; run by the
  // progress window.
  void Cargar_Datos_Tambo();
  // How far the fill has got, 0 to 100.
  int PorcentajeCarga() const;
  // Gives the row under the cursor new empty lists.
  void Renovar_Colecciones();
  // Fills the row's lots from the farm's current lotting.
  void Cargar_Lotes();
  // Clears the row's herd indicators and marks its records unloaded.
  void Inicializar_Indicadores();
  // What the fill calls after each animal, event and production row to let
  // the progress window run; unset, Carga_Con_Progreso::Ceder.
  static inline std::function<void()> Ceder_Carga;

  // Internal to the tree: the lists, settings and flags of a row whatever
  // the cursor.
  ColeccionesTambo& ColeccionesDeFila(int fila);
  const AjustesTambo& AjustesDeFila(int fila) const { return ajustes_[fila]; }
  bool MostrarAnimalesDescartadosDeFila(int fila) const { return mostrarDescartados_[fila]; }
  bool IgnorarFechasDeAltaDeAnimalesDeFila(int fila) const { return ignorarFechasAlta_[fila]; }
  // Writes row `fila`'s switch for discarded animals and marks its animal
  // count stale, without loading anything.
  void setMostrarAnimalesDescartadosDeFila(int fila, bool nValor);

 protected:
  void InvalidarHijos(int fila) override;
  void LiberarHijos(int fila) override;

 private:
  struct EstadoCarga;
  // The lists of the row under the cursor, loading the records first when
  // they were not asked for yet.
  ColeccionesTambo& Cargadas();
  void SoltarColecciones(ColeccionesTambo& colecciones);
  void EnlazarColecciones(int fila);
  // A last-control value read with the control list's cursor put back.
  template <class Leer>
  auto UltimoControl(Leer leer, decltype(leer(std::declval<CDControles&>())) sinControles);
  // The indicators of the row under the cursor, computed first when they
  // are not of the root's current date number.
  const arbol::IndicadoresTambo& Indicadores() {
    CalcularIndicadoresTambo();
    return indicadores_[cursor_];
  }
  void CalcularIndicadoresTambo();
  float MediaEntera(int i);
  float Porcentaje(int cuenta, int base);
  void CalcularFechasTasas21Dias();
  vb::Date FechaTasa(int i);
  int CantidadTasa(int i);

  CDEstablecimientos* parent_ = nullptr;
  arbol::Columna<int> numero_{*this};
  arbol::Columna<AjustesTambo> ajustes_{*this};
  arbol::Columna<std::unique_ptr<ColeccionesTambo>> colecciones_{*this};
  arbol::Columna<bool> datosCargados_{*this};
  arbol::Columna<bool> mostrarDescartados_{*this};
  arbol::Columna<bool> ignorarFechasAlta_{*this};
  arbol::Columna<int> eventosSinAnimal_{*this};
  arbol::Columna<int> nFechaIndicadores_{*this};
  arbol::Columna<arbol::IndicadoresTambo> indicadores_{*this};
  // The date number of the reference dates (-1: never computed).
  arbol::Columna<int> nFechaTasas21Dias_{*this, -1};
  arbol::Columna<arbol::FechasTasas21Dias> tasas21Dias_{*this};
  // The switch for entry dates the indicators and the reference dates were
  // worked out under, along with their date numbers.
  arbol::Columna<bool> ignorarAltasIndicadores_{*this};
  arbol::Columna<bool> ignorarAltasTasas21Dias_{*this};
  std::unique_ptr<EstadoCarga> carga_;
  // The row whose load reads for the controls summary, and the number of
  // last controls whose production it reads (0: none such); the working
  // database's change count as that load began.
  int filaResumen_ = 0;
  int controlesResumen_ = 0;
  // The row whose load reads for the cows' lists (0: none such).
  int filaListadoVacas_ = 0;
  quint64 cuentaResumen_ = 0;
  // A summary's reduced records set aside, with what they were read for.
  struct ResumenApartado {
    std::unique_ptr<ColeccionesTambo> colecciones;
    int fila = 0, entidad = 0, productor = 0, numero = 0, controles = 0;
    vb::Date fecha;
    bool mostrarDescartados = false, ignorarFechasAlta = false;
    QString base;
    quint64 cuenta = 0;
  };
  std::unique_ptr<ResumenApartado> apartado_;
  // Puts back the reduced records of row `fila` read for `controles`
  // controls, when they were set aside for that and nothing they were read
  // from changed since; drops them otherwise.
  void RetomarResumen(int fila, int controles);
  // Sets the reduced records of row `fila` aside (when its root reads the
  // working database) or drops them; the row counts as not loaded.
  void ApartarResumen(int fila, int controles);
  // Drops the records set aside (those of row `fila` alone, when given).
  void SoltarApartado(int fila = 0);
  // Drops the records of row `fila`: they count as not loaded.
  void DescartarDatos(int fila);
};
