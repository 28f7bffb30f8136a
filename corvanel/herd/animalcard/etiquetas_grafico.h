#pragma once
// The lactation chart's movable labels without a window: placing a text
// label from the pop-up menu (one of the status bar's texts in a box, tied
// by a line to a dot at the point it describes), the companions that follow
// a dragged label, deleting a label, and which items the chart's pop-up menu
// shows. In twips of the chart picture.

#include <QString>
#include <QtGlobal>
#include <array>
#include <cstddef>

#include "corvanel/herd/animalcard/grafico_lactancia.h"

namespace Etiquetas_Grafico {

// The kinds of movable label that can be deleted.
enum Tipo : int {
  kValor = 1,          // lblEtiqueta, a point's value
  kTexto_Barra = 2,    // lblEtiquetaTextoBarra, placed from the menu
  kTramo_Variable = 3  // lblEtiquetaTramoVariable, a curve's name
};

// The texts that can be placed: 0 the date, 1 the lactation state, 2 the
// reproductive state (the status bar's texts 1 to 3).
inline constexpr int kEstado_Reproductivo = 2;

// How far a label placed at x moves sideways to stay inside a chart
// `ancho_grafico` wide (its dot stays at x).
double Desplazamiento(double x, double ancho_grafico);

// The point where the label's line starts: the clicked point, except for the
// reproductive state when no service is known (`fecha_servicio` < 0), which
// then comes from a palpation and is tied to the palpation's date.
double Anclaje(int indice, double x, qint32 fecha_servicio, qint32 fecha_tacto, qint32 fecha_origen);

// Places the text `texto_barra` (one of the status bar's texts, `indice` as
// above) where the menu was opened, (x, y), and returns its index in
// g.Etiquetas_Texto_Barra.
size_t Colocar_Etiqueta(Grafico_Lactancia& g, int indice, const QString& texto_barra, double x, double y,
                        qint32 fecha_servicio, qint32 fecha_tacto);

// Moves a label to (left, top); the box and the line's end of a value
// label or a placed text follow (a curve's name has none).
void Mover_Etiqueta(Etiqueta_Valor& e, double left, double top);
void Mover_Etiqueta(Etiqueta_Texto_Barra& e, double left, double top);
void Mover_Etiqueta(Etiqueta_Variable& e, double left, double top);

// Hides a label with its companions; nothing is removed and the count of
// placed labels stays.
void Borrar_Etiqueta(Grafico_Lactancia& g, int tipo, size_t indice);

// Which items of the chart's pop-up menu show: the pop-up opened on the
// picture (`colocar`) offers the texts that are not empty; the one opened on
// a label of kinds 1 to 3 (`borrar`) offers deleting it.
struct Items_Menu {
  std::array<bool, 3> Colocar{};  // mnuColocarEtiqueta(0..2)
  bool Guion1 = false;
  bool Fijar = false;  // and Quitar
  bool Guion2 = false;
  bool Borrar = false;  // and Guion3
};
Items_Menu Items(bool colocar, bool borrar, const std::array<QString, 4>& textos_barra, bool medicion_mostrada);

}  // namespace Etiquetas_Grafico
