#pragma once
// Which grid of a window the grid commands use, and the titles and header
// lines they give it, told apart by the window's name (objectName). The
// windows' controls are found by their names: grids (controls::FlexGrid),
// labels and text boxes (their text, or a "Caption" property), tab widgets
// (the current tab and the tabs' captions), list views (QTreeWidget).

#include <QString>
#include <optional>

#include "corvanel/shared/Impresion.h"

class CImpresionGrilla;
class QWidget;

namespace controls {
class FlexGrid;
}

namespace Ventanas_Grilla {

// --- Reading a window's controls by name.
QString Caption(const QWidget& ventana);
// The text a label, text box or button shows; empty when there is none.
QString Texto(const QWidget& ventana, const char* control);
// The current tab of a tab widget; -1 when there is none.
int Pestania(const QWidget& ventana, const char* control);
// The caption of tab `indice`.
QString Titulo_Pestania(const QWidget& ventana, const char* control, int indice);
controls::FlexGrid* Grilla_Llamada(const QWidget& ventana, const char* nombre);
// True as soon as the window holds a list view.
bool Hay_Lista(const QWidget& ventana);

enum class Comando { Buscar, Copiar, Exportar, Imprimir };
// The grid a command works on; none for a window it does not know.
controls::FlexGrid* Grilla(const QWidget& ventana, Comando comando);

// The grid an export saves, its title, and whether the window raises its
// `uExportandoGrilla` while the export reads the grid.
struct Exportacion {
  controls::FlexGrid* grilla = nullptr;
  QString titulo;
  bool bandera = false;
};
std::optional<Exportacion> Exportacion_De(const QWidget& ventana);

// Fills a print job with the window's title, header lines and grid; false
// for a window without a grid to print.
bool Preparar_Impresion(QWidget& ventana, CImpresionGrilla& trabajo);

// Fills the print job of a report viewer (frmListado_Fijo) with its title and
// header lines; set by the start-up to the viewer's own
// (reports/impresion_listado.h). Unset, the job takes the window's title.
inline void (*Gancho_Preparar_Impresion_Listado)(QWidget& ventana, CImpresionGrilla& trabajo) = nullptr;

// The list and title of a list window's print; none for another window.
std::optional<Impresion::Datos_Impresion_Lista> Lista_De(QWidget& ventana);

}  // namespace Ventanas_Grilla
