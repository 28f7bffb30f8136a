#pragma once
// One run of a report, from the moment the main window is locked to the
// moment it is unlocked again. The run owns the windows a report uses (the
// report-opening dialog, the viewer, the chart window and the queue
// window, each made at its first request) and the current query, and its
// end (Terminar) does the same on every way out: the current query lets go
// of its progress windows, the main window is enabled, the dialog, the
// viewer, the chart window and the queue window are unloaded and released
// in that order, and the pointer returns to the default.
//
// Ejecutar_Listado wraps a report's body in a run: a run-time error raised
// by the body (the query engine's 345, 357, 567, the tree's …) first ends
// the run as above and is then shown and logged as the central reporter
// shows and logs an unexpected error; the report ends there and the
// program carries on (a report writes nothing, so there is nothing to undo).

#include <QString>
#include <functional>
#include <memory>

class QWidget;
class CCConsulta;
class frmConsulta2;
class frmGrafico_Fijo;
class frmListado_Fijo;
class frmML_Abrir_Listado;

class Corrida_Listado {
 public:
  // Locks `principal` (may be none) and shows the hourglass.
  explicit Corrida_Listado(QWidget* principal);
  // Terminar, when it has not run yet.
  ~Corrida_Listado();
  Corrida_Listado(const Corrida_Listado&) = delete;
  Corrida_Listado& operator=(const Corrida_Listado&) = delete;

  QWidget* Principal() const { return principal_; }

  // The run's windows, each new at its first request.
  frmML_Abrir_Listado& Dialogo();
  frmListado_Fijo& Visor();
  frmGrafico_Fijo& Grafico();
  frmConsulta2& Cola();
  bool Hay_Visor() const { return visor_ != nullptr; }
  bool Hay_Cola() const { return cola_ != nullptr; }

  // The current query: a new one replaces it; the end of the run lets the
  // last one go of its progress windows.
  std::shared_ptr<CCConsulta> Nueva_Consulta();
  void setConsulta(std::shared_ptr<CCConsulta> consulta) { consulta_ = std::move(consulta); }
  std::shared_ptr<CCConsulta> Consulta() const { return consulta_; }

  // The end of the run; only its first call does anything.
  void Terminar();
  bool Terminada() const { return terminada_; }

 private:
  QWidget* principal_;
  std::unique_ptr<frmML_Abrir_Listado> dialogo_;
  std::unique_ptr<frmListado_Fijo> visor_;
  std::unique_ptr<frmGrafico_Fijo> grafico_;
  std::unique_ptr<frmConsulta2> cola_;
  std::shared_ptr<CCConsulta> consulta_;
  bool terminada_ = false;
};

// Runs `cuerpo` as one report run (see above). Returns false when a
// run-time error ended it.
bool Ejecutar_Listado(QWidget* principal, const std::function<void(Corrida_Listado&)>& cuerpo);
