/*
 * Forwards window-opening calls through a table of function pointers held in ventanas_. Conectar
 * copies a whole table over the old one, so a pointer left null in the new table also switches off
 * a body set earlier. Each other function tests its pointer first and passes its arguments on
 * unchanged, so a call made before Conectar returns quietly without doing anything.
 */
#include "corvanel/shared/aperturas.h"

namespace Aperturas {

namespace {
// Constant-initialized, so the start-up may set it while the library loads.
Ventanas ventanas_;
}  // namespace

void Conectar(const Ventanas& ventanas) { ventanas_ = ventanas; }

void Editor_Tambo(frmTambos& lista) {
  if (ventanas_.Editor_Tambo) ventanas_.Editor_Tambo(lista);
}
void Animales(QWidget* duenio) {
  if (ventanas_.Animales) ventanas_.Animales(duenio);
}
void Loteo(QWidget* duenio) {
  if (ventanas_.Loteo) ventanas_.Loteo(duenio);
}
void Semen(QWidget* duenio, bool Trabajando_Con_Tambos) {
  if (ventanas_.Semen) ventanas_.Semen(duenio, Trabajando_Con_Tambos);
}
void Termos(QWidget* duenio) {
  if (ventanas_.Termos) ventanas_.Termos(duenio);
}
void Aviso_Conf_Tambo() {
  if (ventanas_.Aviso_Conf_Tambo) ventanas_.Aviso_Conf_Tambo();
}
void Configuracion_Tambo() {
  if (ventanas_.Configuracion_Tambo) ventanas_.Configuracion_Tambo();
}
void Abrir_Animales(bool reconstruir, bool forzar) {
  if (ventanas_.Abrir_Animales) ventanas_.Abrir_Animales(reconstruir, forzar);
}
void Abrir_Eventos(bool reconstruir, bool forzar) {
  if (ventanas_.Abrir_Eventos) ventanas_.Abrir_Eventos(reconstruir, forzar);
}

}  // namespace Aperturas
