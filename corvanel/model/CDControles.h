#pragma once
// The milk-recording controls (test days) of one farm, in ascending date as
// the farm's load appends them; afterwards only read. The cursor shows the
// controls dated on or before the tree's as-of date (a prefix of the rows).
// Every move of the cursor selects the farm's production store by control
// and marks that view's count stale.

#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "common/platform/vb_date.h"
#include "corvanel/model/CDTabla.h"

class CDProduccion;
struct CDCampo;
class CDTambos;
struct Expresion;

// What the figures of a control collect per animal for the consistency
// check of its production: one entry per animal in the herd at the
// control's date, then one per discarded animal with data.
struct CDDatosParaInconsistenciasCC {
  // The production values in the order milk, fat, protein, lactose and
  // somatic cells, milkings 1 to 3 each.
  static constexpr int kValores = 15;
  struct Entrada {
    QString RP;
    bool EnLactancia = false;
    bool FiguraEnControl = false;
    bool Descartada = false;
    std::array<bool, kValores> Cargada{};
    bool TieneCargadoAlgo = false;
  };
  std::vector<Entrada> Entradas;
};

namespace arbol {

// The figures of a control computed from its production and its window of
// events; index 0 to 2 the milkings, 3 the day.
struct DatosControl {
  // Milk, fat, protein, lactose.
  std::array<std::array<float, 4>, 4> TotalProducción{};
  // Fat, protein, lactose.
  std::array<std::array<float, 4>, 3> PorcentajePromedio{};
  std::array<qint64, 4> SumaCelulas{};
  std::array<int, 3> CantidadAnimalesCelulas{};
  std::array<int, 3> CantidadAnimalesRegistrados{};
  std::array<float, 3> PromedioLechePorVaca{};
  float PromedioLechePorVacaDía = 0;
  float PromedioCelulasSomaticasPorVacaDía = 0;
  int CantidadVacasParidas = 0;
  int CantidadVaquillonasParidas = 0;
  int CantidadVacasNuevas = 0;
  int CantidadVendidas = 0;
  int CantidadVacasSecadas = 0;
  int CantidadAbortos = 0;
  int CantidadCríasMachos = 0;
  int CantidadCríasHembras = 0;
  int CantidadCríasMuertas = 0;
  int CantidadVacasMuertas = 0;
};

// Int(x × 100 + 0.5) / 100, in double precision, kept as Single.
float R2(double x);

}  // namespace arbol

class CDControles : public CDTabla {
 public:
  // The fourteen flags of what the control's production holds: milk of
  // milkings 2 and 3, then fat, protein, lactose and somatic cells of
  // milkings 1 to 3.
  static constexpr int kCantidadIndicadores = 14;

  CDControles();
  ~CDControles() override;

  // The farm's production store in its view by control: the rows of the
  // control under the cursor.
  CDProduccion& ProducciónAnimales();

  int NControl() const { return fila().NControl; }
  void setNControl(int nValor) { fila().NControl = nValor; }
  vb::Date FechaControl() const { return fila().FechaControl; }
  void setFechaControl(const vb::Date& nValor) { fila().FechaControl = nValor; }
  void setNúmeroInspector(int nValor) { fila().NúmeroInspector = nValor; }
  int NúmeroLaboratorista() const { return fila().NúmeroLaboratorista; }
  void setNúmeroLaboratorista(int nValor) { fila().NúmeroLaboratorista = nValor; }
  // Kept as a whole day number (rounded half to even).
  vb::Date FechaEntragaLaboratorista() const { return vb::Date(fila().FechaEntrega); }
  void setFechaEntragaLaboratorista(const vb::Date& nValor);
  vb::Date FechaAlta() const { return fila().FechaAlta; }
  void setFechaAlta(const vb::Date& nValor) { fila().FechaAlta = nValor; }
  int CantidadOrdenes() const { return fila().CantidadOrdenes; }
  void setCantidadOrdenes(int nValor) { fila().CantidadOrdenes = nValor; }
  // The milking times: written as the text stored; read as "HH:MM" with a
  // leading "0" shown as a blank, five blanks when none was written.
  QString HoraInicio1Ordeñe() const { return Hora(0); }
  void setHoraInicio1Ordeñe(const QString& nValor) { setHora(0, nValor); }
  QString HoraInicio2Ordeñe() const { return Hora(1); }
  void setHoraInicio2Ordeñe(const QString& nValor) { setHora(1, nValor); }
  QString HoraInicio3Ordeñe() const { return Hora(2); }
  void setHoraInicio3Ordeñe(const QString& nValor) { setHora(2, nValor); }
  QString HoraFin1Ordeñe() const { return Hora(3); }
  void setHoraFin1Ordeñe(const QString& nValor) { setHora(3, nValor); }
  QString HoraFin2Ordeñe() const { return Hora(4); }
  void setHoraFin2Ordeñe(const QString& nValor) { setHora(4, nValor); }
  QString HoraFin3Ordeñe() const { return Hora(5); }
  void setHoraFin3Ordeñe(const QString& nValor) { setHora(5, nValor); }
  bool HayCargadaLeche2Ord() const { return HayCargada(0); }
  void setHayCargadaLeche2Ord(bool nValor) { setHayCargada(0, nValor); }
  bool HayCargadaLeche3Ord() const { return HayCargada(1); }
  void setHayCargadaLeche3Ord(bool nValor) { setHayCargada(1, nValor); }
  bool HayCargadaGrasa1Ord() const { return HayCargada(2); }
  void setHayCargadaGrasa1Ord(bool nValor) { setHayCargada(2, nValor); }
  bool HayCargadaGrasa2Ord() const { return HayCargada(3); }
  void setHayCargadaGrasa2Ord(bool nValor) { setHayCargada(3, nValor); }
  bool HayCargadaGrasa3Ord() const { return HayCargada(4); }
  void setHayCargadaGrasa3Ord(bool nValor) { setHayCargada(4, nValor); }
  bool HayCargadaProteina1Ord() const { return HayCargada(5); }
  void setHayCargadaProteina1Ord(bool nValor) { setHayCargada(5, nValor); }
  bool HayCargadaProteina2Ord() const { return HayCargada(6); }
  void setHayCargadaProteina2Ord(bool nValor) { setHayCargada(6, nValor); }
  bool HayCargadaProteina3Ord() const { return HayCargada(7); }
  void setHayCargadaProteina3Ord(bool nValor) { setHayCargada(7, nValor); }
  bool HayCargadaLactosa1Ord() const { return HayCargada(8); }
  void setHayCargadaLactosa1Ord(bool nValor) { setHayCargada(8, nValor); }
  bool HayCargadaLactosa2Ord() const { return HayCargada(9); }
  void setHayCargadaLactosa2Ord(bool nValor) { setHayCargada(9, nValor); }
  bool HayCargadaLactosa3Ord() const { return HayCargada(10); }
  void setHayCargadaLactosa3Ord(bool nValor) { setHayCargada(10, nValor); }
  bool HayCargadaCelSom1Ord() const { return HayCargada(11); }
  void setHayCargadaCelSom1Ord(bool nValor) { setHayCargada(11, nValor); }
  bool HayCargadaCelSom2Ord() const { return HayCargada(12); }
  void setHayCargadaCelSom2Ord(bool nValor) { setHayCargada(12, nValor); }
  bool HayCargadaCelSom3Ord() const { return HayCargada(13); }
  void setHayCargadaCelSom3Ord(bool nValor) { setHayCargada(13, nValor); }
  // Time `i` in the order above (0 to 5).
  QString Hora(int i) const;
  void setHora(int i, const QString& nValor) { fila().horas.at(static_cast<std::size_t>(i)) = nValor; }
  bool HayCargada(int indicador) const;
  void setHayCargada(int indicador, bool nValor);

  bool BúsquedaAnimales() const { return busquedaAnimales_; }
  void setBúsquedaAnimales(bool nValor) { busquedaAnimales_ = nValor; }
  // The date of the row before the cursor's (whether shown or not); the
  // zero date on the first row.
  vb::Date FechaControlAnterior() const;
  // The names of the control's inspector and laboratory technician in the
  // tree's staff lists ("" when not there).
  QString NombreInspector();
  QString NombreLaboratorista();

  // --- Cursor ------------------------------------------------------------------------
  void MoveFirst() override;
  void MoveNext() override;
  void MovePrevious();
  // The last control dated on or before the as-of date; error 367 when
  // Cantidad is 0.
  void MoveLast();
  int Cantidad() override;
  void AddNew();
  bool Bof() const { return bof_; }
  // Internal to the tree: restore saved flags.
  void setEof(bool nValor) { eof_ = nValor; }
  void setBof(bool nValor) { bof_ = nValor; }
  // The shown control with that number; not found: the cursor past the last
  // row and, with `Mensaje`, a message naming the number and the as-of date.
  bool Buscar(int nNControl, bool Mensaje = false);
  bool CumpleExpresión(const Expresion& nExpresión) override;

  // --- Fields by name (Valor) and their catalogue: the 74 fields of a
  // control, in catalogue order; a name not among them reads an empty value.
  // The catalogue needs no control loaded (CatalogoControles) ---------------
  static std::vector<CDCampo> CatalogoControles();
  // The place of a field name among the control's fields (-1: none).
  static int IndiceDeCampo(const QString& nombre);
  std::vector<CDCampo> Campos() override;
  int IndiceCampo(const QString& nombre) override;
  QVariant ValorCampo(int indice) override;
  arbol::ClaseCampo ClaseDeCampo(int indice) override;
  double NumeroCampo(int indice) override;
  QString TextoCampo(int indice) override;

  // --- The herd at the control's date: the farm's indicator read with the
  // tree's date moved to the control's (and, for the counts, the discarded
  // animals shown); the date and the switch are put back afterwards, also
  // when the reading fails ----------------------------------------------------
  int CantidadVacasSecas();
  int CantidadVacasEnLactancia();
  int CantidadTerneras();
  int CantidadVaquillonas();
  int CantidadVacas();
  int CantidadAnimalesRodeo();
  float CargaAnimal();
  // The farm's dairy hectares made whole (half to even).
  int HectareasVacasLecheras();
  int PromedioDíasLactancia();
  int PromedioDíasLactanciaAnterior();
  int PromedioDíasSeca();
  int PromedioDíasSecaAnterior();

  // --- Figures of the control (computed once per control) --------------------
  int CantidadVacasParidas() { return Datos().CantidadVacasParidas; }
  int CantidadVaquillonasParidas() { return Datos().CantidadVaquillonasParidas; }
  int CantidadVacasNuevas() { return Datos().CantidadVacasNuevas; }
  int CantidadVendidas() { return Datos().CantidadVendidas; }
  int CantidadVacasSecadas() { return Datos().CantidadVacasSecadas; }
  int CantidadAbortos() { return Datos().CantidadAbortos; }
  int CantidadCríasHembras() { return Datos().CantidadCríasHembras; }
  int CantidadCríasMachos() { return Datos().CantidadCríasMachos; }
  int CantidadCríasMuertas() { return Datos().CantidadCríasMuertas; }
  int CantidadVacasMuertas() { return Datos().CantidadVacasMuertas; }
  // Component 0 milk, 1 fat, 2 protein, 3 lactose; milking 1 to 3, 4 the day.
  float TotalProducción(int componente, int ordeñe);
  float TotalProducciónLeche1Ord() { return TotalProducción(0, 1); }
  float TotalProducciónLeche2Ord() { return TotalProducción(0, 2); }
  float TotalProducciónLeche3Ord() { return TotalProducción(0, 3); }
  float TotalProducciónLecheGral() { return TotalProducción(0, 4); }
  float TotalProducciónGrasa1Ord() { return TotalProducción(1, 1); }
  float TotalProducciónGrasa2Ord() { return TotalProducción(1, 2); }
  float TotalProducciónGrasa3Ord() { return TotalProducción(1, 3); }
  float TotalProducciónGrasaGral() { return TotalProducción(1, 4); }
  float TotalProducciónProteínas1Ord() { return TotalProducción(2, 1); }
  float TotalProducciónProteínas2Ord() { return TotalProducción(2, 2); }
  float TotalProducciónProteínas3Ord() { return TotalProducción(2, 3); }
  float TotalProducciónProteínasGral() { return TotalProducción(2, 4); }
  float TotalProducciónLactosa1Ord() { return TotalProducción(3, 1); }
  float TotalProducciónLactosa2Ord() { return TotalProducción(3, 2); }
  float TotalProducciónLactosa3Ord() { return TotalProducción(3, 3); }
  float TotalProducciónLactosaGral() { return TotalProducción(3, 4); }
  // Component 0 fat, 1 protein, 2 lactose; milking 1 to 3, 4 the day.
  float PorcentajePromedio(int componente, int ordeñe);
  float PorcentajePromedioGrasa1Ord() { return PorcentajePromedio(0, 1); }
  float PorcentajePromedioGrasa2Ord() { return PorcentajePromedio(0, 2); }
  float PorcentajePromedioGrasa3Ord() { return PorcentajePromedio(0, 3); }
  float PorcentajePromedioGrasaGral() { return PorcentajePromedio(0, 4); }
  float PorcentajePromedioProteínas1Ord() { return PorcentajePromedio(1, 1); }
  float PorcentajePromedioProteínas2Ord() { return PorcentajePromedio(1, 2); }
  float PorcentajePromedioProteínas3Ord() { return PorcentajePromedio(1, 3); }
  float PorcentajePromedioProteínasGral() { return PorcentajePromedio(1, 4); }
  float PorcentajePromedioLactosa1Ord() { return PorcentajePromedio(2, 1); }
  float PorcentajePromedioLactosa2Ord() { return PorcentajePromedio(2, 2); }
  float PorcentajePromedioLactosa3Ord() { return PorcentajePromedio(2, 3); }
  float PorcentajePromedioLactosaGral() { return PorcentajePromedio(2, 4); }
  int CantidadAnimalesRegistrados1Ord() { return Datos().CantidadAnimalesRegistrados[0]; }
  int CantidadAnimalesRegistrados2Ord() { return Datos().CantidadAnimalesRegistrados[1]; }
  int CantidadAnimalesRegistrados3Ord() { return Datos().CantidadAnimalesRegistrados[2]; }
  float PromedioLechePorVaca1Ord() { return Datos().PromedioLechePorVaca[0]; }
  float PromedioLechePorVaca2Ord() { return Datos().PromedioLechePorVaca[1]; }
  float PromedioLechePorVaca3Ord() { return Datos().PromedioLechePorVaca[2]; }
  float PromedioLechePorVacaDía() { return Datos().PromedioLechePorVacaDía; }
  float PromedioCelulasSomaticasPorVacaDía() { return Datos().PromedioCelulasSomaticasPorVacaDía; }
  // The per-animal record of the check (filled by the figures and the check).
  const CDDatosParaInconsistenciasCC& DatosInconsistencias();

  // --- The consistency check of the control's production (once per control)
  // The text that lists what is missing or does not agree with the herd at
  // the control's date, and its number: the RPs listed; -1 too few animals
  // with data yet, -2 nothing entered.
  QString InconsistenciasEnCarga();
  int CantidadInconsistenciasEnCarga();

  CDTambos* Parent() const { return parent_; }
  // Internal to the tree: links the table to row `fila` of its farm list and
  // takes the root from it, or clears both.
  void setParent(CDTambos* nValor, int fila = 0);
  // Internal to the tree: the count is counted again at its next use.
  void InvalidarCantidad() { cantidad_ = -1; }

 private:
  struct Fila {
    int NControl = 0;
    vb::Date FechaControl;
    int NúmeroInspector = 0;
    int NúmeroLaboratorista = 0;
    double FechaEntrega = 0;
    int CantidadOrdenes = 0;
    std::array<std::optional<QString>, 6> horas;
    std::uint16_t indicadores = 0;
    vb::Date FechaAlta;
  };
  Fila& fila() { return filas_[cursor_]; }
  const Fila& fila() const { return filas_[cursor_]; }
  bool Posterior(int f) const { return filas_[f].FechaControl > FechaRaiz(); }
  void ActualizarEOFyBOF();
  void InvalidarVistaProduccion();

  // What the row keeps of its computations, with the date numbers (at the
  // control's date) they were made at.
  struct Calculos {
    int nFechaDatosControl = 0;
    int nFechaVerificacion = 0;
    arbol::DatosControl datos;
    CDDatosParaInconsistenciasCC inconsistencias;
    QString texto;
    int cantidad = 0;
  };
  Calculos& calculos();
  const arbol::DatosControl& Datos() {
    CalcularDatosControl();
    return calculos().datos;
  }
  void CalcularDatosControl();
  void VerificarCargaControl();
  // A farm value read as of the control's date.
  template <class Leer>
  auto ALaFechaDelControl(bool conDescartados, Leer leer);

  CDTambos* parent_ = nullptr;
  int filaTambo_ = 0;
  bool bof_ = false;
  bool busquedaAnimales_ = false;
  int cantidad_ = -1;
  arbol::Columna<Fila> filas_{*this};
  arbol::Columna<std::unique_ptr<Calculos>> calculos_{*this};
};

namespace arbol {

// The consistency report of the farm's control dated `fechaControl`, as the
// control list shows it: the cursor is left on that control; none when the
// farm has no control of that date at the as-of date.
std::optional<std::pair<QString, int>> InconsistenciasDelControl(CDControles& controles, const vb::Date& fechaControl);

}  // namespace arbol
