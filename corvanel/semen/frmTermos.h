#pragma once
// The window that keeps the current producer's semen tanks: the list of
// the tanks by name, the editor line of a name (at most 20 letters and
// digits) and the commands Agregar, Modificar and Eliminar
// (see corvanel/registry/lista_nombres.h). Opened for upkeep from the
// producers' list, and as a picker from the farm editor.

#include <QtGlobal>
#include <optional>

#include "corvanel/registry/lista_nombres.h"

class frmTermos : public Registro::Lista_Nombres {
  Q_OBJECT

 public:
  explicit frmTermos(QWidget* parent = nullptr);

  // The keys a tank's name takes: the accented letters, letters and digits,
  // the blank and backspace.
  static bool Admite_Tecla_Termo(int tecla);
};

namespace Termos_Productor {

// Upkeep: the window modally over `duenio`.
void Mostrar_frmTermos(QWidget* duenio);

// Picker: the window modally over `duenio` with the tank numbered `actual`
// selected; the number of the tank selected when it hides (the one just
// stored, or the one the user left selected), none when none is. A
// producer without tanks starts with the editor of a new one.
std::optional<qint32> Elegir_Termo(QWidget* duenio, std::optional<qint32> actual);

}  // namespace Termos_Productor
