#pragma once
// The milk-recording controls (test days) of one farm, in ascending date as
// the farm's load appends them; afterwards only read. The cursor shows the
// controls dated on or before the tree's as-of date (a prefix of the rows).
// Every move of the cursor selects the farm's production store by control
// and marks that view's count stale.

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

#include "common/platform/vb_date.h"
#include "corvanel/model/CDTabla.h"

class CDProduccion;
class CDTambos;
struct Expresion;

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
  void MoveFirst();
  void MoveNext();
  void MovePrevious();
  // The last control dated on or before the as-of date; error 367 when
  // Cantidad is 0.
  void MoveLast();
  int Cantidad();
  void AddNew();
  bool Bof() const { return bof_; }
  // Internal to the tree: restore saved flags.
  void setEof(bool nValor) { eof_ = nValor; }
  void setBof(bool nValor) { bof_ = nValor; }
  // The shown control with that number; not found: the cursor past the last
  // row and, with `Mensaje`, a message naming the number and the as-of date.
  bool Buscar(int nNControl, bool Mensaje = false);
  bool CumpleExpresión(const Expresion& nExpresión);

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

  CDTambos* parent_ = nullptr;
  int filaTambo_ = 0;
  bool bof_ = false;
  bool busquedaAnimales_ = false;
  int cantidad_ = -1;
  arbol::Columna<Fila> filas_{*this};
};
