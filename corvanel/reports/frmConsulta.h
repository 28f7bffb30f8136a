#pragma once
// The window one query's walk over one farm runs behind. The query hands
// it its walk (its own dispatch by table), how far the walk is, and a flag
// that is up while the window runs it (the query yields to the message loop
// after each row while it is up). The action timer starts the walk; the
// progress timer feeds the bar; the positioning timer brings the window
// into view, centred, when the first reading of 2 % or more is still below
// 20 %; it closes as soon as the walk returns, whatever its progress then.

#include <functional>

#include "corvanel/reports/ventana_consulta.h"

class QTimer;

class frmConsulta : public Ventana_Consulta {
  Q_OBJECT

 public:
  explicit frmConsulta(QWidget* parent = nullptr);

  // Prepares the window for one walk over the farm under the cursors of
  // `raiz` (without a root the text stays "Realizando consulta..."): its
  // text, the bar at 0.
  void Inicializar(CDObjeto* raiz, std::function<void()> recorrido, std::function<int()> progreso);

  // Runs the walk behind a new window shown modally and returns when it
  // ended; `indicador`, when given, is up while the window runs the walk. An
  // error of the walk, or of reading its progress, is raised again here
  // after the window closed.
  static void Consultar(CDObjeto* raiz, std::function<void()> recorrido, std::function<int()> progreso,
                        bool* indicador = nullptr);

  // Up from the start of the walk until the window closes.
  bool Mostrando = false;

  QTimer* TimerPosicionamiento() const { return timerPosicionamiento_; }
  void Timer_Progreso_Timer() { Leer_Progreso(); }
  void TimerPosicionamiento_Timer();

 protected:
  void Mostrar_Progreso(int porcentaje) override;
  void showEvent(QShowEvent* event) override;

 private:
  QTimer* timerPosicionamiento_;
};
