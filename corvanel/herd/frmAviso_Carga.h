#pragma once
// The load window of the event cache: CL_Rutinas::Abrir_Eventos shows it
// modally for a farm of 400 events or more. Its action timer runs
// CL_Rutinas::Cargar_Eventos_En_Memoria, its progress timer shows how far
// the load got (" % completado") and its positioning timer brings it into
// view, centred, when an early check finds the load between 2 % and 19 %
// done; until then it waits off the screen, so a short load is never seen.

#include "common/controls/carga_con_progreso.h"

class QLabel;
class QTimer;

class frmAviso_Carga : public controls::Carga_Con_Progreso {
  Q_OBJECT

 public:
  explicit frmAviso_Carga(QWidget* parent = nullptr);

  // The text of lblProgreso for a percentage: "37 % completado".
  static QString Texto_Progreso(int porcentaje);

  // The rows of Rs_Eventos when the load started.
  qint64 Total_Eventos() const { return totalEventos_; }

  QLabel* lbl() const { return lbl_; }
  QLabel* lblProgreso() const { return lblProgreso_; }
  QTimer* TimerPosicionamiento() const { return timerPosicionamiento_; }

  // One tick of the progress timer and one of the positioning timer.
  void Timer_Progreso_Timer() { Leer_Progreso(); }
  void TimerPosicionamiento_Timer();

 protected:
  void Mostrar_Progreso(int porcentaje) override;
  void showEvent(QShowEvent* event) override;

 private:
  int Avance() const;

  QLabel* lbl_;
  QLabel* lblProgreso_;
  QTimer* timerPosicionamiento_;
  qint64 totalEventos_ = 0;
};
