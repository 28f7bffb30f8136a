#pragma once
// The animals of one farm, in ascending RP as the farm's load appends them;
// afterwards only read. Each row holds the animal's stored identity, its
// events (CDEventos) and the values derived from its events and production
// as of the tree's date, computed on first request per row and kept with the
// root's date number (CDObjeto::NFecha).
//
// The cursor's walk (MoveFirst, MoveNext, Cantidad) shows the animals in the
// herd at the as-of date: registered at birth and born by then, or entered
// by then (unless the farm ignores entry dates), and not sold or dead by
// then (unless the farm shows them). Every move of the cursor marks the
// count of the farm's production view by animal stale.

#include <QString>
#include <array>
#include <memory>

#include "common/platform/vb_date.h"
#include "corvanel/model/CDEventos.h"
#include "corvanel/model/CDTabla.h"

class CDProduccion;
class CDTambos;
struct Expresion;

namespace arbol {

// A value kept to two decimals: Int(x × 100 + 0.5) / 100.
float DosDecimales(float valor);

// What places an animal in the herd as of the tree's date, from her events up
// to that date: her sale or death, her calvings and lactation starts, her
// culling indication, her category, and the days of her current and
// previous lactation and dry period. The herd's counts (CDAnimales::Rodeo)
// need only this; the rest of her state (EstadoAnimal) is worked out on it.
struct EstadoRodeoAnimal {
  bool EsTernera = false;
  bool EsVaquillona = false;
  bool EsVaca = false;
  bool TieneEventoParto = false;
  int CantidadPartos = 0;
  vb::Date FechaÚltimoParto;
  vb::Date FechaPrimerParto;
  int DíasLactancia = -1;
  bool EstaEnLactancia = false;
  vb::Date FechaÚltimoSecado;
  int DíasSeca = -1;
  int DíasSecaAnterior = -1;
  int DíasLactanciaAnterior = -1;
  bool Descartada = false;
  vb::Date FechaDescarte;
  bool Muerta = false;
  bool Vendida = false;
  bool IndicadaRechazo = false;
  int FechaIndicaciónRechazo = 0;
  // Positions among her events (0: none): the last lactation start, the
  // last culling indication, and the latest calving among her last three
  // lactation starts and dry-offs (the one whose calf is told).
  int PosicionUltimoInicio = 0;
  int PosicionUltimoRechazo = 0;
  int PosicionPartoCria = 0;
  // The lactation start before the last one, when she has two.
  bool DosInicios = false;
  vb::Date InicioAnterior;
};

// The herd of a farm as of the tree's date as the walk of its animals with
// the discarded ones hidden shows it: the animals, those of each category,
// the cows in milk and dry, and the means of the days of lactation,
// previous lactation, dry period and previous dry period over the animals
// whose value is above 0 (with their number).
struct RodeoALaFecha {
  int CantidadAnimalesRodeo = 0;
  int CantidadTerneras = 0;
  int CantidadVaquillonas = 0;
  int CantidadVacas = 0;
  int CantidadVacasEnLactancia = 0;
  int CantidadVacasSecas = 0;
  std::array<int, 4> PromedioDías{};
  std::array<int, 4> CantidadPromedioDías{};
};

// The rest of an animal's state as of the tree's date (her reproductive
// state and palpation conditions), worked out on her EstadoRodeoAnimal. A
// default value is what an animal with nothing to derive it from gets.
struct EstadoAnimal {
  int CódigoTipoÚltimoParto = 0;
  QString SexoCríaÚltimoParto;
  int CantidadAbortos = 0;
  float IPP = -2;
  QString CausaRechazo;
  int CantidadServicios = 0;
  vb::Date FechaUltimoServicio;
  int DiasUltimoServicio = 0;
  int CantidadCelos = 0;
  vb::Date FechaÚltimoCelo;
  int HBAToroUltimoServicio = 0;
  QString NombreToroUltimoServicio;
  QString ApodoToroUltimoServicio;
  int CódigoÚltimoTactoÚtero = 0;
  QString EstadoReproductivo;
  vb::Date FechaÚltimoDiagnósticoDePreñez;
  QString ResultadoÚltimoDiagnósticoDePreñez;
  vb::Date FechaDiagnósticoPosterior;
  QString ResultadoDiagnósticoPosterior;
  vb::Date FechaProbablePróximoParto;
  int DíasGestación = 0;
  float IPPs = 0;
  float IPPc = 0;
  float IPC = 0;
  float IPPF = 0;
  bool EsRepetidora = false;
  bool LibradaAServicio = false;
  bool EnCondiciónDeServicio = false;
  // The palpation conditions of cows (1 to 6) and heifers (1 and 2): whether
  // each holds, its text and the day number that orders the combined text.
  std::array<bool, 6> EnCondiciónTacto{};
  std::array<QString, 6> DescripciónCondiciónTacto;
  std::array<int, 6> FechaCondiciónTacto{};
  std::array<bool, 2> EnCondiciónTactoVaquillonas{};
  std::array<QString, 2> DescripciónCondiciónTactoVaquillonas;
  std::array<int, 2> FechaCondiciónTactoVaquillonas{};
};

// The animal's record in the farm's last control up to the as-of date:
// milkings 1 to 3 and the day (index 3) of each group.
struct UltimoControlAnimal {
  std::array<float, 4> Leche{};
  std::array<float, 4> PorcentajeGrasa{};
  std::array<float, 4> KilosGrasa{};
  std::array<float, 4> PorcentajeProteínas{};
  std::array<float, 4> KilosProteínas{};
  std::array<float, 4> PorcentajeLactosa{};
  std::array<float, 4> KilosLactosa{};
  int RecuentoCelular = 0;
};

// The production totals of the current lactation.
struct TotalesLactancia {
  float LecheA305dias = 0, GrasaA305dias = 0, ProteinasA305dias = 0;
  float LecheA365dias = 0, GrasaA365dias = 0, ProteinasA365dias = 0;
  float LecheLactanciaCompleta = 0, GrasaLactanciaCompleta = 0, ProteinasLactanciaCompleta = 0;
};

}  // namespace arbol

class CDAnimales : public CDTabla {
 public:
  CDAnimales();
  ~CDAnimales() override;

  // The events of the animal under the cursor.
  CDEventos& Evento() const { return *evento_[cursor_]; }
  // The farm's production store in its view by animal: the rows of the
  // animal under the cursor.
  CDProduccion& ProducciónControles();

  // --- Stored columns ---------------------------------------------------------
  QString RP() const { return datos().RP; }
  void setRP(const QString& nValor) { datos().RP = nValor; }
  int RC() const { return datos().RC; }
  void setRC(int nValor) { datos().RC = nValor; }
  QString Nombre() const { return datos().Nombre; }
  void setNombre(const QString& nValor) { datos().Nombre = nValor; }
  vb::Date FechaNacimiento() const { return datos().FechaNacimiento; }
  void setFechaNacimiento(const vb::Date& nValor) { datos().FechaNacimiento = nValor; }
  vb::Date FechaIngreso() const { return datos().FechaIngreso; }
  void setFechaIngreso(const vb::Date& nValor) { datos().FechaIngreso = nValor; }
  bool FechaNacEsEstimada() const { return datos().FechaNacEsEstimada; }
  void setFechaNacEsEstimada(bool nValor) { datos().FechaNacEsEstimada = nValor; }
  int HBA() const { return datos().HBA; }
  void setHBA(int nValor) { datos().HBA = nValor; }
  int HBAPadre() const { return datos().HBAPadre; }
  void setHBAPadre(int nValor) { datos().HBAPadre = nValor; }
  int HBAMadre() const { return datos().HBAMadre; }
  void setHBAMadre(int nValor) { datos().HBAMadre = nValor; }
  QString RPPadre() const { return datos().RPPadre; }
  void setRPPadre(const QString& nValor) { datos().RPPadre = nValor; }
  QString RPMadre() const { return datos().RPMadre; }
  void setRPMadre(const QString& nValor) { datos().RPMadre = nValor; }
  int RCMadre() const { return datos().RCMadre; }
  void setRCMadre(int nValor) { datos().RCMadre = nValor; }
  int CodigoCategoria() const { return datos().CodigoCategoria; }
  void setCodigoCategoria(int nValor) { datos().CodigoCategoria = nValor; }
  int CodigoSeccion() const { return datos().CodigoSeccion; }
  void setCodigoSeccion(int nValor) { datos().CodigoSeccion = nValor; }
  int CodigoRaza() const { return datos().CodigoRaza; }
  void setCodigoRaza(int nValor) { datos().CodigoRaza = nValor; }
  QString Lote() const { return datos().Lote; }
  void setLote(const QString& nValor) { datos().Lote = nValor; }
  QString LoteAnterior() const { return datos().LoteAnterior; }
  void setLoteAnterior(const QString& nValor) { datos().LoteAnterior = nValor; }
  int Cod_Origen() const { return datos().Cod_Origen; }
  void setCod_Origen(int nValor) { datos().Cod_Origen = nValor; }
  QString NombreMadre() const { return datos().NombreMadre; }
  void setNombreMadre(const QString& nValor) { datos().NombreMadre = nValor; }
  QString NombrePadre() const { return datos().NombrePadre; }
  void setNombrePadre(const QString& nValor) { datos().NombrePadre = nValor; }
  vb::Date FechaAlta() const { return datos().FechaAlta; }
  void setFechaAlta(const vb::Date& nValor) { datos().FechaAlta = nValor; }
  vb::Date FechaAltaOIngreso() const { return datos().FechaAltaOIngreso; }
  void setFechaAltaOIngreso(const vb::Date& nValor) { datos().FechaAltaOIngreso = nValor; }
  bool AltaPorNacimiento() const { return datos().AltaPorNacimiento; }
  void setAltaPorNacimiento(bool nValor) { datos().AltaPorNacimiento = nValor; }

  // --- Values derived from the events (as of the tree's date) -----------------
  bool EsTernera() { return EstadoRodeo().EsTernera; }
  bool EsVaquillona() { return EstadoRodeo().EsVaquillona; }
  bool EsVaca() { return EstadoRodeo().EsVaca; }
  bool TieneEventoParto() { return EstadoRodeo().TieneEventoParto; }
  int CantidadPartos() { return EstadoRodeo().CantidadPartos; }
  vb::Date FechaÚltimoParto() { return EstadoRodeo().FechaÚltimoParto; }
  vb::Date FechaPrimerParto() { return EstadoRodeo().FechaPrimerParto; }
  int DíasLactancia() { return EstadoRodeo().DíasLactancia; }
  bool EstaEnLactancia() { return EstadoRodeo().EstaEnLactancia; }
  vb::Date FechaÚltimoSecado() { return EstadoRodeo().FechaÚltimoSecado; }
  int DíasSeca() { return EstadoRodeo().DíasSeca; }
  int DíasSecaAnterior() { return EstadoRodeo().DíasSecaAnterior; }
  int DíasLactanciaAnterior() { return EstadoRodeo().DíasLactanciaAnterior; }
  int CódigoTipoÚltimoParto() { return Estado().CódigoTipoÚltimoParto; }
  QString SexoCríaÚltimoParto() { return Estado().SexoCríaÚltimoParto; }
  int CantidadAbortos() { return Estado().CantidadAbortos; }
  float IPP() { return Estado().IPP; }
  // Whether a sale or death of hers is dated up to the root's date.
  bool Descartada() { return EstadoRodeo().Descartada; }
  vb::Date FechaDescarte() { return EstadoRodeo().FechaDescarte; }
  bool Muerta() { return EstadoRodeo().Muerta; }
  bool Vendida() { return EstadoRodeo().Vendida; }
  bool IndicadaRechazo() { return EstadoRodeo().IndicadaRechazo; }
  int FechaIndicaciónRechazo() { return EstadoRodeo().FechaIndicaciónRechazo; }
  QString CausaRechazo() { return Estado().CausaRechazo; }
  int CantidadServicios() { return Estado().CantidadServicios; }
  vb::Date FechaUltimoServicio() { return Estado().FechaUltimoServicio; }
  int DiasUltimoServicio() { return Estado().DiasUltimoServicio; }
  int CantidadCelos() { return Estado().CantidadCelos; }
  vb::Date FechaÚltimoCelo() { return Estado().FechaÚltimoCelo; }
  int HBAToroUltimoServicio() { return Estado().HBAToroUltimoServicio; }
  QString NombreToroUltimoServicio() { return Estado().NombreToroUltimoServicio; }
  QString ApodoToroUltimoServicio() { return Estado().ApodoToroUltimoServicio; }
  int CódigoÚltimoTactoÚtero() { return Estado().CódigoÚltimoTactoÚtero; }
  QString EstadoReproductivo() { return Estado().EstadoReproductivo; }
  vb::Date FechaÚltimoDiagnósticoDePreñez() { return Estado().FechaÚltimoDiagnósticoDePreñez; }
  QString ResultadoÚltimoDiagnósticoDePreñez() { return Estado().ResultadoÚltimoDiagnósticoDePreñez; }
  vb::Date FechaProbablePróximoParto() { return Estado().FechaProbablePróximoParto; }
  int DíasGestación() { return Estado().DíasGestación; }
  float IPPs() { return Estado().IPPs; }
  float IPPc() { return Estado().IPPc; }
  float IPC() { return Estado().IPC; }
  float IPPF() { return Estado().IPPF; }
  bool EsRepetidora() { return Estado().EsRepetidora; }
  bool LibradaAServicio() { return Estado().LibradaAServicio; }
  bool EnCondiciónDeServicio() { return Estado().EnCondiciónDeServicio; }
  bool EnCondiciónTacto1() { return Estado().EnCondiciónTacto[0]; }
  QString DescripciónCondiciónTacto1() { return Estado().DescripciónCondiciónTacto[0]; }
  bool EnCondiciónTacto2() { return Estado().EnCondiciónTacto[1]; }
  QString DescripciónCondiciónTacto2() { return Estado().DescripciónCondiciónTacto[1]; }
  bool EnCondiciónTacto3() { return Estado().EnCondiciónTacto[2]; }
  QString DescripciónCondiciónTacto3() { return Estado().DescripciónCondiciónTacto[2]; }
  bool EnCondiciónTacto4() { return Estado().EnCondiciónTacto[3]; }
  QString DescripciónCondiciónTacto4() { return Estado().DescripciónCondiciónTacto[3]; }
  bool EnCondiciónTacto5() { return Estado().EnCondiciónTacto[4]; }
  QString DescripciónCondiciónTacto5() { return Estado().DescripciónCondiciónTacto[4]; }
  bool EnCondiciónTacto6() { return Estado().EnCondiciónTacto[5]; }
  QString DescripciónCondiciónTacto6() { return Estado().DescripciónCondiciónTacto[5]; }
  bool EnCondiciónTactoVaquillonas1() { return Estado().EnCondiciónTactoVaquillonas[0]; }
  QString DescripciónCondiciónTactoVaquillonas1() { return Estado().DescripciónCondiciónTactoVaquillonas[0]; }
  bool EnCondiciónTactoVaquillonas2() { return Estado().EnCondiciónTactoVaquillonas[1]; }
  QString DescripciónCondiciónTactoVaquillonas2() { return Estado().DescripciónCondiciónTactoVaquillonas[1]; }
  // The latest pregnancy diagnosis counting events after the as-of date too.
  vb::Date FechaÚltimoDiagnósticoDePreñezAFuturo();
  QString ResultadoÚltimoDiagnósticoDePreñezAFuturo();

  // --- The last control ----------------------------------------------------------
  float ÚltimoControlLeche1Ord() { return arbol::DosDecimales(UltimoControl().Leche[0]); }
  float ÚltimoControlLeche2Ord() { return arbol::DosDecimales(UltimoControl().Leche[1]); }
  float ÚltimoControlLeche3Ord() { return arbol::DosDecimales(UltimoControl().Leche[2]); }
  float ÚltimoControlLecheGral() { return arbol::DosDecimales(UltimoControl().Leche[3]); }
  float ÚltimoControlPorcentajeGrasa1Ord() { return UltimoControl().PorcentajeGrasa[0]; }
  float ÚltimoControlPorcentajeGrasa2Ord() { return UltimoControl().PorcentajeGrasa[1]; }
  float ÚltimoControlPorcentajeGrasa3Ord() { return UltimoControl().PorcentajeGrasa[2]; }
  float ÚltimoControlPorcentajeGrasaGral() { return UltimoControl().PorcentajeGrasa[3]; }
  float ÚltimoControlKilosGrasa1Ord() { return arbol::DosDecimales(UltimoControl().KilosGrasa[0]); }
  float ÚltimoControlKilosGrasa2Ord() { return arbol::DosDecimales(UltimoControl().KilosGrasa[1]); }
  float ÚltimoControlKilosGrasa3Ord() { return arbol::DosDecimales(UltimoControl().KilosGrasa[2]); }
  float ÚltimoControlKilosGrasaGral() { return arbol::DosDecimales(UltimoControl().KilosGrasa[3]); }
  float ÚltimoControlPorcentajeProteínas1Ord() { return UltimoControl().PorcentajeProteínas[0]; }
  float ÚltimoControlPorcentajeProteínas2Ord() { return UltimoControl().PorcentajeProteínas[1]; }
  float ÚltimoControlPorcentajeProteínas3Ord() { return UltimoControl().PorcentajeProteínas[2]; }
  float ÚltimoControlPorcentajeProteínasGral() { return UltimoControl().PorcentajeProteínas[3]; }
  float ÚltimoControlKilosProteínas1Ord() { return arbol::DosDecimales(UltimoControl().KilosProteínas[0]); }
  float ÚltimoControlKilosProteínas2Ord() { return arbol::DosDecimales(UltimoControl().KilosProteínas[1]); }
  float ÚltimoControlKilosProteínas3Ord() { return arbol::DosDecimales(UltimoControl().KilosProteínas[2]); }
  float ÚltimoControlKilosProteínasGral() { return arbol::DosDecimales(UltimoControl().KilosProteínas[3]); }
  float ÚltimoControlPorcentajeLactosa1Ord() { return UltimoControl().PorcentajeLactosa[0]; }
  float ÚltimoControlPorcentajeLactosa2Ord() { return UltimoControl().PorcentajeLactosa[1]; }
  float ÚltimoControlPorcentajeLactosa3Ord() { return UltimoControl().PorcentajeLactosa[2]; }
  float ÚltimoControlPorcentajeLactosaGral() { return UltimoControl().PorcentajeLactosa[3]; }
  float ÚltimoControlKilosLactosa1Ord() { return arbol::DosDecimales(UltimoControl().KilosLactosa[0]); }
  float ÚltimoControlKilosLactosa2Ord() { return arbol::DosDecimales(UltimoControl().KilosLactosa[1]); }
  float ÚltimoControlKilosLactosa3Ord() { return arbol::DosDecimales(UltimoControl().KilosLactosa[2]); }
  float ÚltimoControlKilosLactosaGral() { return arbol::DosDecimales(UltimoControl().KilosLactosa[3]); }
  float ÚltimoControlRecuentoCelular() { return static_cast<float>(UltimoControl().RecuentoCelular); }

  // --- Totals of the current lactation ------------------------------------------
  float LecheA305dias() { return arbol::DosDecimales(Lactancia().LecheA305dias); }
  float GrasaA305dias() { return arbol::DosDecimales(Lactancia().GrasaA305dias); }
  float ProteinasA305dias() { return arbol::DosDecimales(Lactancia().ProteinasA305dias); }
  float LecheA365dias() { return arbol::DosDecimales(Lactancia().LecheA365dias); }
  float GrasaA365dias() { return arbol::DosDecimales(Lactancia().GrasaA365dias); }
  float ProteinasA365dias() { return arbol::DosDecimales(Lactancia().ProteinasA365dias); }
  float LecheLactanciaCompleta() { return arbol::DosDecimales(Lactancia().LecheLactanciaCompleta); }
  float GrasaLactanciaCompleta() { return arbol::DosDecimales(Lactancia().GrasaLactanciaCompleta); }
  float ProteinasLactanciaCompleta() { return arbol::DosDecimales(Lactancia().ProteinasLactanciaCompleta); }

  // --- Computed on every read from the values above ------------------------------
  // "2 años y 2 meses"; empty without a first calving or under a year.
  QString EdadAlPrimerParto();
  QString EstadoEnLactanciaOSeca();
  int MesFechaÚltimoParto();
  int AñoFechaÚltimoParto();
  int MesFechaProbablePróximoParto();
  int AñoFechaProbablePróximoParto();
  vb::Date ProximaFechaSecadoPorPreñez();
  int MesProximaFechaSecadoPorPreñez();
  int AñoProximaFechaSecadoPorPreñez();
  bool EnCondiciónTactoVacaGral();
  QString DescripciónCondiciónTactoVacaGral();
  bool EnCondiciónTactoVaquillonaGral();
  QString DescripciónCondiciónTactoVaquillonaGral();
  // The description of the animal's origin among its producer's origins,
  // looked up once per row ("" when the code is not there).
  QString Origen();
  // The names of the breed, herd-book category and section codes.
  QString Raza() const;
  QString Categoria() const;
  QString Seccion() const;

  // --- Fields by name (Valor): every field of the animal catalogue, the
  // two pregnancy-diagnosis fields "AFuturo" and the three blank columns
  // (40 spaces); a name not among them reads an empty value ---------------------
  int IndiceCampo(const QString& nombre) override;
  QVariant ValorCampo(int indice) override;
  arbol::ClaseCampo ClaseDeCampo(int indice) override;
  double NumeroCampo(int indice) override;
  QString TextoCampo(int indice) override;

  // The farm's herd as of the root's date (the walk with the discarded
  // animals hidden, whatever the farm's switch), worked out once per as-of
  // date and switch for entry dates; the cursor stays.
  const arbol::RodeoALaFecha& Rodeo();

  // --- Cursor ------------------------------------------------------------------------
  void MoveFirst() override;
  void MoveNext() override;
  int Cantidad() override;
  void AddNew();
  // Internal to the load: room for `filas` more rows.
  void Reservar(int filas) { ReservarFilas(Filas() + filas); }
  // Puts the cursor on a row without looking at dates (0 to rows + 1; 352
  // otherwise).
  void setPosición(int nValor);
  // Internal to the tree: restores a saved end flag.
  void setEof(bool nValor) { eof_ = nValor; }

  // The animal with that RP (letter case ignored). With `EnTodos`, among all
  // rows from the cursor's row on and then from row 1 (371 "Ese animal no
  // existe" when the table has no row); otherwise among the animals the walk
  // shows, from the cursor on and then from the first. Not found: with
  // `Mensaje` a message names the RP and the as-of date.
  bool Buscar(const QString& RP, bool Mensaje = false, bool EnTodos = false);
  // Whether the animal under the cursor meets the condition: a condition on
  // "Animales" is tested on the animal, any other on its events.
  bool CumpleExpresión(const Expresion& nExpresión) override;

  CDTambos* Parent() const { return parent_; }
  // The row of the farm list that owns this table.
  int FilaTambo() const { return filaTambo_; }
  // Internal to the tree: links the table to row `fila` of its farm list and
  // takes the root from it, or clears both.
  void setParent(CDTambos* nValor, int fila = 0);
  // Internal to the tree: the count and every animal's event count are
  // counted again at their next use; the cursor stays.
  void InvalidarCantidad();
  // Internal to the tree: unlinks every animal's events.
  void LiberarReferencias();

 private:
  struct Datos {
    QString RP, Nombre, RPPadre, RPMadre, Lote, LoteAnterior, NombreMadre, NombrePadre;
    int RC = 0, HBA = 0, HBAPadre = 0, HBAMadre = 0, RCMadre = 0;
    int CodigoCategoria = 0, CodigoSeccion = 0, CodigoRaza = 0, Cod_Origen = 0;
    vb::Date FechaNacimiento, FechaIngreso, FechaAlta, FechaAltaOIngreso;
    bool FechaNacEsEstimada = false, AltaPorNacimiento = false;
  };
  // The values kept per as-of date, with the date number they were computed
  // at (0: never).
  struct Derivados {
    int nFechaEstado = 0, nFechaUltimoControl = 0, nFechaLactancia = 0;
    arbol::EstadoAnimal estado;
    arbol::UltimoControlAnimal ultimoControl;
    arbol::TotalesLactancia lactancia;
  };

  Datos& datos() { return datos_[cursor_]; }
  const Datos& datos() const { return datos_[cursor_]; }
  Derivados& derivados();
  // What places the row in the herd, kept per row with its date number.
  struct EstadoRodeoFila {
    int nFecha = 0;
    arbol::EstadoRodeoAnimal estado;
  };
  const arbol::EstadoRodeoAnimal& EstadoRodeo() {
    CalcularEstadoRodeo();
    return rodeoFila_[cursor_].estado;
  }
  const arbol::EstadoAnimal& Estado() {
    CalcularEstadoAnimal();
    return derivados().estado;
  }
  const arbol::UltimoControlAnimal& UltimoControl() {
    CalcularUltimoControl();
    return derivados().ultimoControl;
  }
  const arbol::TotalesLactancia& Lactancia() {
    CalcularProduccionLactancia();
    return derivados().lactancia;
  }
  int NFechaRaiz() const;

  // The computations of the derived values of the row under the cursor;
  // each returns at once when its values are of the root's current date
  // number.
  void CalcularEstadoRodeo();
  void CalcularEstadoAnimal();
  void CalcularUltimoControl();
  void CalcularProduccionLactancia();
  void CargarOrigen();

  bool Visible();
  void AvanzarHastaVisible();
  void InvalidarVistaProduccion();

  CDTambos* parent_ = nullptr;
  int filaTambo_ = 0;
  int cantidad_ = -1;
  arbol::Columna<std::unique_ptr<CDEventos>> evento_{*this};
  arbol::Columna<Datos> datos_{*this};
  // Made at the first derived value a row is asked for.
  arbol::Columna<std::unique_ptr<Derivados>> derivados_{*this};
  arbol::Columna<EstadoRodeoFila> rodeoFila_{*this};
  // The herd of Rodeo, with the date number and the entry-date switch it
  // was worked out at (0: never).
  arbol::RodeoALaFecha rodeo_;
  int nFechaRodeo_ = 0;
  bool ignorarAltasRodeo_ = false;
  arbol::Columna<QString> origen_{*this};
  arbol::Columna<bool> origenCargado_{*this};
};
