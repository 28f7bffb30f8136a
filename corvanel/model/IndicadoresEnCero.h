/*
 * Answers a full set of herd indicators with constants, so it keeps no state and its methods can
 * be called in any order. None of them is virtual: a derived class that declares the same name
 * hides the one here, and a call through a reference to this class still gives zero.
 */
#pragma once
// The herd indicators that a farm computes, as the producer and establishment
// tables answer them under the same names: 0, whatever the cursor.

class IndicadoresEnCero {
 public:
  // The counts are whole numbers, so a caller that divides by one of them must test for zero
  // first.
  int CantidadVaquillonas() const { return 0; }
  int CantidadVacas() const { return 0; }
  int CantidadSecas() const { return 0; }
  int CantidadEnLactancia() const { return 0; }
  int CantidadVacasRepetidoras() const { return 0; }
  float PromedioPartosTodas() const { return 0.0f; }
  float PromedioPartosVacas() const { return 0.0f; }
  float IPP() const { return 0.0f; }
  float IPPs() const { return 0.0f; }
  float IPPc() const { return 0.0f; }
  float IPPF() const { return 0.0f; }
  float IPC() const { return 0.0f; }
  float TotalProducciónLecheUltMes() const { return 0.0f; }
  float TotalProducciónGrasaUltMes() const { return 0.0f; }
  float TotalProducciónLactosaUltMes() const { return 0.0f; }
  float TotalProducciónProteinaUltMes() const { return 0.0f; }
  float PromedioProducciónGrasaUltMes() const { return 0.0f; }
  float PromedioProducciónProteinaUltMes() const { return 0.0f; }
  float PorcentajeGrasaUltMes() const { return 0.0f; }
  float PorcentajeProteinaUltMes() const { return 0.0f; }
  float PorcentajeLactosaUltMes() const { return 0.0f; }
  int RecuentoCelularUltMes() const { return 0; }
  float ProducciónCicloLeche() const { return 0.0f; }
  float ProducciónCicloGrasa() const { return 0.0f; }
  float ProducciónCicloProteina() const { return 0.0f; }
};
