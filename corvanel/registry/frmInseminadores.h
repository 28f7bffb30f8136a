#pragma once
// The window that keeps the inseminators of the current farm
// (see lista_nombres.h).

#include "corvanel/registry/lista_nombres.h"

class frmInseminadores : public Registro::Lista_Nombres {
  Q_OBJECT

 public:
  explicit frmInseminadores(QWidget* parent = nullptr);
};

namespace Registro {

// Upkeep: shows the window modally over `duenio`; it stays open after
// each store and closes by its close button, Esc or its close box.
void Mostrar_frmInseminadores(QWidget* duenio);

// Picker: shows the window modally over `duenio` with the inseminator of
// number `numero` selected (none when no entry has it) and returns the
// number of the entry selected when the window hides (the one just stored,
// or the one the user left selected), or -1 when none is: then the opener
// keeps its previous choice. The opener refills its own list afterwards,
// since names may have changed.
qint32 Elegir_Inseminador(QWidget* duenio, qint32 numero);

}  // namespace Registro
