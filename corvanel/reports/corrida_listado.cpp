/*
 * Holds the windows and the query of one report run and ends the run once, however the report
 * finishes. Ejecutar_Listado builds a Corrida_Listado on the stack and hands it to the body, which
 * asks it for windows as needed. Terminar does all the releasing, and the destructor calls it
 * again as a safeguard.
 */
#include "corvanel/reports/corrida_listado.h"

#include <QWidget>

#include "common/controls/screen_pointer.h"
#include "common/platform/vb_error.h"
#include "common/util/rutinas.h"
#include "corvanel/base/informar_error.h"
#include "corvanel/base/informar_error_listado.h"
#include "corvanel/model/CCConsulta.h"
#include "corvanel/reports/frmConsulta2.h"
#include "corvanel/reports/frmGrafico_Fijo.h"
#include "corvanel/reports/frmListado_Fijo.h"
#include "corvanel/reports/frmML_Abrir_Listado.h"

Corrida_Listado::Corrida_Listado(QWidget* principal) : principal_(principal) {
  controls::SetScreenPointer(Qt::WaitCursor);
  if (principal_) principal_->setEnabled(false);
}

// Defined here, where the window classes are complete, as the unique_ptr members need in order to
// delete them.
Corrida_Listado::~Corrida_Listado() { Terminar(); }

frmML_Abrir_Listado& Corrida_Listado::Dialogo() {
  if (!dialogo_) dialogo_ = std::make_unique<frmML_Abrir_Listado>();
  return *dialogo_;
}

frmListado_Fijo& Corrida_Listado::Visor() {
  if (!visor_) visor_ = std::make_unique<frmListado_Fijo>();
  return *visor_;
}

frmGrafico_Fijo& Corrida_Listado::Grafico() {
  if (!grafico_) grafico_ = std::make_unique<frmGrafico_Fijo>();
  return *grafico_;
}

frmConsulta2& Corrida_Listado::Cola() {
  if (!cola_) cola_ = std::make_unique<frmConsulta2>();
  return *cola_;
}

std::shared_ptr<CCConsulta> Corrida_Listado::Nueva_Consulta() {
  consulta_ = std::make_shared<CCConsulta>();
  return consulta_;
}

namespace {

// Each step of the end runs even when one before it failed; a step that
// fails is passed over.
template <class Paso>
void Paso_Final(Paso&& paso) noexcept {
  // Nothing may escape, since Terminar also runs from the destructor, possibly while another
  // exception is unwinding.
  try {
    paso();
  } catch (...) {
  }
}

template <class Ventana>
void Descargar(std::unique_ptr<Ventana>& ventana) {
  if (!ventana) return;
  Paso_Final([&] { Rutinas::Descargar_Formulario(ventana.get()); });
  ventana.reset();
}

}  // namespace

void Corrida_Listado::Terminar() {
  if (terminada_) return;
  // Set before the steps, so a call arriving while they run returns at once. References obtained
  // from Dialogo, Visor, Grafico or Cola are no longer valid afterwards.
  terminada_ = true;
  if (consulta_) Paso_Final([&] { consulta_->LiberarReferencias(); });
  if (principal_) Paso_Final([&] { principal_->setEnabled(true); });
  Descargar(dialogo_);
  Descargar(visor_);
  Descargar(grafico_);
  if (cola_) Paso_Final([&] { cola_->LiberarReferencias(); });
  Descargar(cola_);
  consulta_.reset();
  controls::SetScreenPointer(Qt::ArrowCursor);
}

bool Ejecutar_Listado(QWidget* principal, const std::function<void(Corrida_Listado&)>& cuerpo) {
  Corrida_Listado corrida(principal);
  try {
    cuerpo(corrida);
  } catch (const vb::RuntimeError& error) {
    // The run ends before the error is shown, so the main window is already enabled by then.
    // Exceptions of other types are not caught here; they reach the caller after the destructor
    // has ended the run.
    corrida.Terminar();
    Funciones::Informar_Error_Listado(error);
    return false;
  }
  corrida.Terminar();
  return true;
}
