#pragma once
// The chain of fixed reports. A report command of the main window passes
// its report key to the first link; each link builds the reports of its own
// keys and passes any other key on to the next one, and the last one drops
// it. The keys are compared exactly (case, accents and spaces count).
//
// Every link takes the key and the run (Corrida_Listado, which locked the
// main window, Principal(), and owns the run's windows and current query).
// The first link's entry makes that run: the busy pointer, the main window
// disabled, the configured printer made current; and on every way out,
// also after a run-time error, the windows of the run unloaded, the main
// window enabled and the default pointer back (see corrida_listado.h).

#include <QString>

class QWidget;
class Corrida_Listado;

namespace Listados_Fijos {

// Entry of the chain: runs the key through the links inside a new run that
// locks `principal`.
void Generar_Listado_Fijo(const QString& clave, QWidget* principal);

// The links. First: "ProducciónExtendido", "BorradorTambo",
// "ListadoVacasSecarPreñez", "VacasAParir", "VacasTacto".
void Generar_Listado_Fijo(const QString& clave, Corrida_Listado& corrida);
void Generar_Listado_Fijo_2(const QString& clave, Corrida_Listado& corrida);
void Generar_Listado_Fijo_3(const QString& clave, Corrida_Listado& corrida);
void Generar_Listado_Fijo_4(const QString& clave, Corrida_Listado& corrida);

}  // namespace Listados_Fijos
