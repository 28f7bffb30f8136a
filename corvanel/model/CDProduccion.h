#pragma once
// The production rows of one farm (per animal and control: milk, fat %,
// protein %, lactose % and somatic cells of up to three milkings; -1 for a
// value not recorded), in ascending control date and RP as the farm's load
// appends them. One store seen through two views, each with its own cursor,
// flags and count: by control (the rows of the farm's current control, the
// view CDControles::ProducciónAnimales selects) and by animal (the rows of
// the farm's current animal, letter case of the RP ignored, the view
// CDAnimales::ProducciónControles selects). Neither view shows rows dated
// after the as-of date. Each view walks an index of its own rows, so a walk
// visits only them.

#include <QString>
#include <array>
#include <map>
#include <unordered_map>
#include <vector>

#include "common/platform/vb_date.h"
#include "corvanel/model/CDTabla.h"

class CDTambos;

class CDProduccion : public CDTabla {
 public:
  CDProduccion();
  ~CDProduccion() override;

  // --- Stored columns (values given as Double, kept as Single) ---------------
  QString RP() const { return fila().RP; }
  void setRP(const QString& nValor);
  vb::Date FechaControl() const { return fila().FechaControl; }
  void setFechaControl(const vb::Date& nValor);
  // Milking `n` (1 to 3) of each measured value.
  double Leche(int n) const { return Valor(kLeche, n); }
  void setLeche(int n, double v) { setValor(kLeche, n, v); }
  double PorcentajeGrasa(int n) const { return Valor(kGrasa, n); }
  void setPorcentajeGrasa(int n, double v) { setValor(kGrasa, n, v); }
  double PorcentajeProteínas(int n) const { return Valor(kProteinas, n); }
  void setPorcentajeProteínas(int n, double v) { setValor(kProteinas, n, v); }
  double PorcentajeLactosa(int n) const { return Valor(kLactosa, n); }
  void setPorcentajeLactosa(int n, double v) { setValor(kLactosa, n, v); }
  double Celula(int n) const { return Valor(kCelulas, n); }
  void setCelula(int n, double v) { setValor(kCelulas, n, v); }
  double Leche1() const { return Leche(1); }
  double Leche2() const { return Leche(2); }
  double Leche3() const { return Leche(3); }

  // --- Values of the day and kilograms, from the row under the cursor ---------
  double LecheGral() const;
  double KilogramosGrasa(int n) const { return Kilogramos(kGrasa, n); }
  double KilogramosProteínas(int n) const { return Kilogramos(kProteinas, n); }
  double KilogramosLactosa(int n) const { return Kilogramos(kLactosa, n); }
  double KilogramosGrasaGral() const { return KilogramosGral(kGrasa); }
  double KilogramosProteínasGral() const { return KilogramosGral(kProteinas); }
  double KilogramosLactosaGral() const { return KilogramosGral(kLactosa); }
  double PorcentajeGrasaGral() const;
  double PorcentajeProteínasGral() const { return PorcentajeGral(kProteinas); }
  double PorcentajeLactosaGral() const { return PorcentajeGral(kLactosa); }

  // --- Cursor of the active view -------------------------------------------------
  void AddNew();
  // Internal to the load: room for `filas` more rows.
  void Reservar(int filas) { ReservarFilas(Filas() + filas); }
  void MoveFirst() override;
  void MoveNext() override;
  void MovePrevious();
  // Error 367 when the view's Cantidad is 0.
  void MoveLast();
  int Cantidad() override;
  bool Bof() const { return bof_; }
  // Internal to the tree: restore saved flags.
  void setEof(bool nValor) { eof_ = nValor; }
  void setBof(bool nValor) { bof_ = nValor; }

  // Internal to the tree: selects the view (True by control, False by
  // animal); each view keeps its own cursor, flags and count.
  void setRecorridoPorControl(bool nValor);
  bool RecorridoPorControl() const { return porControl_; }
  // Internal to the tree: the active view's count is counted again.
  void InvalidarCantidad() { cantidad_ = -1; }
  // Internal to the tree: the row of the current animal in the current
  // control, searched in the by-control view (BuscarAnimalActual) or in the
  // by-animal view (BuscarControlActual), from the cursor on and then from
  // the first row.
  bool BuscarAnimalActual() { return BuscarActual(); }
  bool BuscarControlActual() { return BuscarActual(); }

  CDTambos* Parent() const { return parent_; }
  // Internal to the tree: links the store to row `fila` of its farm list and
  // takes the root from it, or clears both.
  void setParent(CDTambos* nValor, int fila = 0);

 private:
  enum Medida { kLeche, kGrasa, kProteinas, kLactosa, kCelulas };
  struct Fila {
    QString RP;
    vb::Date FechaControl;
    std::array<std::array<float, 3>, 5> valores{};
  };
  struct EstadoVista {
    int cursor = 0;
    bool eof = false, bof = false;
    int cantidad = -1;
  };

  Fila& fila() { return filas_[cursor_]; }
  const Fila& fila() const { return filas_[cursor_]; }
  double Valor(Medida m, int n) const { return fila().valores[m].at(Ranura(n)); }
  void setValor(Medida m, int n, double v) { fila().valores[m].at(Ranura(n)) = static_cast<float>(v); }
  static std::size_t Ranura(int n);
  double Kilogramos(Medida m, int n) const;
  double KilogramosGral(Medida m) const;
  double PorcentajeGral(Medida m) const;

  // The rows of the active view's current animal or control (in row
  // order), whatever their date; none without a current one.
  const std::vector<int>& FilasDeVista();
  bool Visible(int fila) const;
  bool BuscarActual();

  CDTambos* parent_ = nullptr;
  int filaTambo_ = 0;
  bool porControl_ = false;
  bool bof_ = false;
  int cantidad_ = -1;
  EstadoVista otraVista_;  // the view that is not active
  arbol::Columna<Fila> filas_{*this};

  // The indexes, made again after rows were added or keys written: that by
  // animal at once, that by control date when the view by control first
  // needs it.
  void Indexar();
  const std::map<double, std::vector<int>>& PorFecha();
  bool indexado_ = false;
  bool fechasIndexadas_ = false;
  std::unordered_map<QString, std::vector<int>> porRP_;  // key: the RP case-folded
  std::map<double, std::vector<int>> porFecha_;
  // The rows of the view by animal last found, with the RP (as the animal
  // gave it) they were found for; none until then and after each Indexar.
  QString rpVista_;
  const std::vector<int>* filasVista_ = nullptr;
};
