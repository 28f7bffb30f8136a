#pragma once
// The window every long load of the program runs behind (the farm load, the
// tank load, the event cache, the queries): a modal dialog that starts the
// load from its action timer, reads the load's percentage on its progress
// timer and shows it, and closes itself when the load has ended.
//
// The load runs on the user-interface thread. To let the window's timers run
// while it works, the load calls Carga_Con_Progreso::Ceder() now and then
// (after each row, say); Ceder processes pending events at most every few
// milliseconds, so calling it often costs little.
//
// Whatever the load does, normally or by raising an error, the window stops
// its timers, lowers the flags it was given, puts the mouse pointer back and
// closes; Ejecutar then returns, or raises the load's error again. An error
// raised while the percentage is read stops the progress timer and is
// raised again by Ejecutar in the same way once the load has returned (a
// load of several steps asks Fallo_Avance between them and stops early).
//
// A window of its own derives from this class, lays out its controls and
// shows the percentage in Mostrar_Progreso; or it uses the class as it is
// and listens to the Progreso signal.

#include <QDialog>
#include <QElapsedTimer>
#include <exception>
#include <functional>
#include <vector>

class QTimer;

namespace controls {

class Carga_Con_Progreso : public QDialog {
  Q_OBJECT

 public:
  explicit Carga_Con_Progreso(QWidget* parent = nullptr);
  ~Carga_Con_Progreso() override;

  // What the load runs, once, at the first tick of the action timer.
  void Fijar_Carga(std::function<void()> carga);
  // How far the load is, as a whole percentage, read at each tick of the
  // progress timer (not before the load started).
  void Fijar_Avance(std::function<int()> avance);
  // A flag that is true while the load runs and false once it ended, also
  // when it failed. It is raised when the window starts the load.
  void Agregar_Indicador(bool* indicador);
  // The intervals of the action and progress timers, in milliseconds
  // (1 and 300 unless set).
  void Fijar_Intervalos(int accionMs, int progresoMs);
  // Whether the mouse pointer is the hourglass while the window is up
  // (true unless set); the pointer it had before comes back at the end.
  void Fijar_Puntero_Ocupado(bool ocupado);

  // Shows the window modally and returns once the load has ended and the
  // window has closed. An error the load raised is raised again here.
  void Ejecutar();

  // The last percentage read (0 before the first progress tick).
  int Porcentaje() const { return porcentaje_; }
  bool Cargando() const { return cargando_; }
  // Whether reading the percentage raised an error during this load.
  bool Fallo_Avance() const { return falloAvance_; }
  // Whether the window was brought into view by Posicionar_Si_Temprano.
  bool Posicionada() const { return posicionada_; }

  QTimer* Timer_Accion() const { return timerAccion_; }
  QTimer* Timer_Progreso() const { return timerProgreso_; }

  // Lets pending events run (timers, painting) when the last time was at
  // least Intervalo_Ceder_Ms ago. Loads call it as often as they like.
  static void Ceder();
  static inline int Intervalo_Ceder_Ms = 10;

  // Esc does nothing while the load runs: the window closes itself.
  void reject() override;

 signals:
  void Progreso(int porcentaje);

 protected:
  // Shows a percentage read by the progress timer; nothing here.
  virtual void Mostrar_Progreso(int porcentaje);
  // Runs one progress tick: reads the percentage and shows it.
  void Leer_Progreso();
  // Places the window off the screen to the left (its left edge at minus
  // its width minus 100 twips), where it waits until positioned.
  void Esperar_Fuera_De_Pantalla();
  // A window that waits off the screen while quick work runs: the first
  // time `valor` is above 1, the window comes into view, centred in the
  // middle of the screen, when `valor` is still below `limite` of `maximo`;
  // either way the question is then settled. True once settled.
  bool Posicionar_Si_Temprano(double valor, double maximo, double limite);
  // Reads the percentage without showing it (0 without a reader). An error
  // it raises is kept for Ejecutar, stops the progress timer and gives -1.
  int Leer_Avance();

  void closeEvent(QCloseEvent* event) override;

 private:
  void Accion();
  void Terminar();

  std::function<void()> carga_;
  std::function<int()> avance_;
  std::vector<bool*> indicadores_;
  QTimer* timerAccion_;
  QTimer* timerProgreso_;
  bool punteroOcupado_ = true;
  bool punteroPuesto_ = false;
  bool cargando_ = false;
  bool terminada_ = false;
  bool falloAvance_ = false;
  bool posicionada_ = false;
  int porcentaje_ = 0;
  std::exception_ptr error_;
};

}  // namespace controls
