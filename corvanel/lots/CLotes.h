/*
 * Holds lot definitions as rows but hands them out one field at a time. Each accessor takes a
 * position, goes through fila, which checks it, and reads or writes one member of that row.
 * setCantidad has to come first, because a new object has no rows and every position raises until
 * then. The class stores what it is given: it does not check that a lower bound stays under the
 * upper one or that a criterion's values go with its SiNo flag.
 */
#pragma once
// The lots of a lotting definition, column by column: position `Lote` runs
// from 1 to Cantidad. Writing Cantidad empties every position; a position
// outside 1..Cantidad raises 9.

#include <QString>
#include <vector>

class CLotes {
 public:
  int Cantidad() const { return cantidad_; }
  // Discards all rows, also when nValor equals the present count, so call it before filling the
  // fields. A negative count raises before anything changes.
  void setCantidad(int nValor);

  int N_Lote(int Lote) const { return fila(Lote).nLote; }
  void setN_Lote(int Lote, int nValor) { fila(Lote).nLote = nValor; }
  // Returned by value, so changing the result does not alter the row.
  QString Id_Lote(int Lote) const { return fila(Lote).idLote; }
  void setId_Lote(int Lote, const QString& nValor) { fila(Lote).idLote = nValor; }
  bool Dias_Lactancia_SiNo(int Lote) const { return fila(Lote).diasSiNo; }
  void setDias_Lactancia_SiNo(int Lote, bool nValor) { fila(Lote).diasSiNo = nValor; }
  int Dias_Lactancia_Desde(int Lote) const { return fila(Lote).diasDesde; }
  void setDias_Lactancia_Desde(int Lote, int nValor) { fila(Lote).diasDesde = nValor; }
  int Dias_Lactancia_Hasta(int Lote) const { return fila(Lote).diasHasta; }
  void setDias_Lactancia_Hasta(int Lote, int nValor) { fila(Lote).diasHasta = nValor; }
  bool Produccion_SiNo(int Lote) const { return fila(Lote).produccionSiNo; }
  void setProduccion_SiNo(int Lote, bool nValor) { fila(Lote).produccionSiNo = nValor; }
  float Produccion_Desde(int Lote) const { return fila(Lote).produccionDesde; }
  void setProduccion_Desde(int Lote, float nValor) { fila(Lote).produccionDesde = nValor; }
  float Produccion_Hasta(int Lote) const { return fila(Lote).produccionHasta; }
  void setProduccion_Hasta(int Lote, float nValor) { fila(Lote).produccionHasta = nValor; }
  bool Cantidad_Partos_SiNo(int Lote) const { return fila(Lote).partosSiNo; }
  void setCantidad_Partos_SiNo(int Lote, bool nValor) { fila(Lote).partosSiNo = nValor; }
  int Cantidad_Partos_Desde(int Lote) const { return fila(Lote).partosDesde; }
  void setCantidad_Partos_Desde(int Lote, int nValor) { fila(Lote).partosDesde = nValor; }
  int Cantidad_Partos_Hasta(int Lote) const { return fila(Lote).partosHasta; }
  void setCantidad_Partos_Hasta(int Lote, int nValor) { fila(Lote).partosHasta = nValor; }
  bool Estado_Reproductivo_SiNo(int Lote) const { return fila(Lote).estadoSiNo; }
  void setEstado_Reproductivo_SiNo(int Lote, bool nValor) { fila(Lote).estadoSiNo = nValor; }
  QString Estado_Reproductivo(int Lote) const { return fila(Lote).estado; }
  void setEstado_Reproductivo(int Lote, const QString& nValor) { fila(Lote).estado = nValor; }
  QString Operador(int Lote) const { return fila(Lote).operador; }
  void setOperador(int Lote, const QString& nValor) { fila(Lote).operador = nValor; }

 private:
  // A fresh row has its criteria off, its numbers at 0 and its texts empty.
  struct Fila {
    int nLote = 0;
    QString idLote;
    bool diasSiNo = false;
    int diasDesde = 0, diasHasta = 0;
    bool produccionSiNo = false;
    float produccionDesde = 0, produccionHasta = 0;
    bool partosSiNo = false;
    int partosDesde = 0, partosHasta = 0;
    bool estadoSiNo = false;
    QString estado;
    QString operador;
  };
  // The writable version reuses the range check of the const one.
  Fila& fila(int Lote);
  const Fila& fila(int Lote) const;

  // Equals filas_.size(); setCantidad is the only writer of both and keeps them in step.
  int cantidad_ = 0;
  std::vector<Fila> filas_;
};
