// The pickers of selectores_carga_eventos.h.

#include "corvanel/herd/selectores_carga_eventos.h"

#include <memory>

#include "corvanel/herd/frmSeleccionar_Animal.h"
#include "corvanel/semen/frmSeleccionar_Toro.h"

namespace Selectores_Carga_Eventos {

namespace {
// The bull picker keeps its list, text and criterion between showings until
// event entry unloads.
std::unique_ptr<frmSeleccionar_Toro> picker_toros;
}  // namespace

QString Seleccionar_Animal(QWidget*, const QString& RP_Busqueda) {
  frmSeleccionar_Animal& picker = frmSeleccionar_Animal::Instancia();
  picker.RP_Búsqueda = RP_Busqueda;
  picker.exec();
  return picker.Animal_Seleccionado;
}

// Termo and No_Stock take effect only when the picker is created; while it is kept, later calls
// change just the search text.
QString Seleccionar_Toro(QWidget* duenio, qint16 Termo, bool No_Stock, const QString& HBA_Busqueda) {
  if (!picker_toros) {
    picker_toros = std::make_unique<frmSeleccionar_Toro>(duenio);
    picker_toros->Termo_Trabajo = Termo;
    picker_toros->No_Stock = No_Stock;
    picker_toros->Buscar_En_Padrón = No_Stock;
  }
  picker_toros->HBA_Búsqueda = HBA_Busqueda;
  picker_toros->Mostrar();
  // Copied out first, because the reset below destroys the picker that holds it.
  QString elegido = picker_toros->Toro_Seleccionado;
  if (picker_toros->Descargado()) picker_toros.reset();
  return elegido;
}

// Dropping the kept bull picker makes the next Seleccionar_Toro build a new one with its own Termo
// and No_Stock.
void Descargar_Ventanas() {
  picker_toros.reset();
  if (frmSeleccionar_Animal::Cargado()) frmSeleccionar_Animal::Descargar();
}

}  // namespace Selectores_Carga_Eventos
