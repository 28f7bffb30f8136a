#pragma once
// A grid saved as a BIFF2 spreadsheet file (.xls): the user picks the file
// (the folder last used is proposed), every cell goes in as text with its
// font (reduced to four), alignment and column width, under an optional
// title row. The file is written beside the chosen one and renamed over it
// only when complete: a failure leaves an existing file as it was.

#include <QString>
#include <functional>
#include <optional>

#include "corvanel/shared/Fuente.h"

namespace controls {
class FlexGrid;
}

namespace Funciones {

// Settings of the export: section and key of the folder last used.
inline constexpr char kSeccion_Excel[] = "General";
inline constexpr char kClave_Directorio_Excel[] = "Directorio_Archivo_Excel";
// Rows a worksheet holds; columns a grid may have to be saved.
inline constexpr int kFilas_Excel = 16384;
inline constexpr int kColumnas_Excel = 255;

// Asks for the file and saves the grid in it. With a title, its cleaned form
// (Limpiar_Espacios) replaces the caller's text and heads the sheet (row 1)
// and names the file; without one the file is "Datos - " and today's date.
// Returns the path written; empty when the user cancelled or nothing was
// written (the user was told why).
QString Exportar_Grilla_Excel(controls::FlexGrid& grilla, QString* titulo = nullptr);

// A report title as the proposed file's name: its path signs ("/" and
// "\\") become "-", so that the name stays in the proposed folder.
QString Nombre_Sin_Rutas(const QString& titulo);

// Today's date as the export's names and titles carry it, "DD-MM-YY".
QString Fecha_Guiones();

// Why a grid cannot be saved (empty when it can): too many columns, or more
// rows than the sheet holds below the title's two rows.
QString Grilla_No_Exportable(const controls::FlexGrid& grilla, bool conTitulo);

// The width of "Texto Prueba" in a font, in twips.
using Medir_Fuente = std::function<float(const Fuente&)>;

// Writes the grid into `ruta` (through a new file renamed over it); 0 on
// success, else the error number of the step that failed, with the file at
// `ruta` left as it was.
int Escribir_Grilla_Excel(const controls::FlexGrid& grilla, const QString& ruta, const QString& titulo,
                          const Medir_Fuente& medir);

}  // namespace Funciones
