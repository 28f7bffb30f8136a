#pragma once
// What the animal card leaves to the chart's later work: each is one named
// call, empty (or giving the built-in value) until that work fills it
// (frmFichaAnimal_pendiente.cpp).

#include <QtGlobal>

class frmFichaAnimal;
struct Ajustes_Grafico;

namespace Ficha_Pendiente {

// The 46 chart settings from the store ("Config Ficha Animales"); until
// then the card keeps the built-in defaults.
void Cargar_Ajustes_Grafico(Ajustes_Grafico& ajustes);
// The page shown last (key "frmFicha.sst1.tab", 0 when none), and storing
// it when the card unloads.
qint16 Leer_Pagina_Guardada();
void Guardar_Pagina(qint16 pagina);
// The event marks in the chart's event band.
void Dibujar_Eventos_Grafico(frmFichaAnimal& ficha);
// Removing the measuring tool from the chart.
void Ocultar_Medicion(frmFichaAnimal& ficha);
// The card commands by index: 0 print, 1 copy, 2 settings, 3 legend,
// 4 spreadsheet.
void mnuAux_Click(frmFichaAnimal& ficha, int indice);

}  // namespace Ficha_Pendiente
