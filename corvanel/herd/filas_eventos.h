#pragma once
// The contents and measures of an animal's event history, apart from its
// window (frmEventos): the header of the animal at the current row of
// Rs_Animales, the texts of one event row from the current row of
// Rs_Eventos_Animal (date, event, five title/value pairs, the calf, the
// bull, the comment, the responsible person), and the arithmetic of the
// rows area in twips: where a row lies, how many rows fit, the scroll
// bar's minimum and where the rows container goes while scrolling.

#include <QString>
#include <QtGlobal>
#include <array>

namespace filas_eventos {

// The row template: rows 495 twips high, 30 apart, the first at 30 in the
// container; the container at 130 in the frame when everything fits.
inline constexpr int kAlto_Fila = 495;
inline constexpr int kSeparacion = 30;
inline constexpr int kTop_Primera_Fila = 30;
inline constexpr int kTop_Contenedor = 130;
// What the scroll steps move the container by.
inline constexpr int kPaso_Desplazamiento = 30;

// The top of row r (0-based) in the container.
int Top_Fila(int r);
// Rows that fit in a frame that high (a real number).
double Filas_Que_Entran(int altoFrame, int altoFila = kAlto_Fila);
// The scroll bar's minimum for that frame: the rows that fit less 2,
// rounded to the nearest whole number, halves to the even one.
int Minimo_Desplazamiento(int altoFrame, int altoFila = kAlto_Fila);
// The scroll bar shows when the container is taller than the frame less 60.
bool Necesita_Desplazamiento(int altoFrame, int altoContenedor);
// The container's top that puts its row ending at `abajoUltima` at the
// bottom of the frame.
int Top_Para_Ultima(int altoFrame, int abajoUltima);
// Where the container's top goes when the scroll bar moves from `anterior`
// to `valor` with minimum `minimo`: in steps of 30, upwards until row
// `valor` shows whole at the bottom (moving to newer rows), else downwards
// until row `valor` - `minimo` shows at the top.
int Top_Al_Desplazar(int top, int altoFrame, int anterior, int valor, int minimo, int altoFila = kAlto_Fila);

// The header of the animal at the current row of Rs_Animales; the
// registration row (event 100) is looked for in Rs_Eventos_Animal.
struct Encabezado {
  bool Hay_Partos_Inicio = false;
  QString Partos_Inicio;
  QString Nombre;
  QString Fecha_Nacimiento;
  QString RC_HBA;
  QString Madre;
  QString HBA_Padre;
};
Encabezado Leer_Encabezado();

// One event row of the history.
struct Fila {
  qint32 N_Evento = 0;
  qint32 Cod_Evento = 0;
  bool Parto = false;  // a calving: it starts a lactation and gets the red line
  QString Fecha;
  QString Evento;
  std::array<QString, 5> Titulos;
  std::array<QString, 5> Valores;
  QString Ayuda;        // the row's tooltip: its number, and the comment when it has no column
  QString Responsable;  // the responsible person's name, empty when none
  QString Datos_Toro;   // the bull's details of a service (tooltip of its value)
};

// The row numbered `numero` (1 for the first shown) from the current row of
// Rs_Eventos_Animal. The responsible person is looked for in Rs_Responsables
// (a missing one gets the message "No se encontró el Responsable"); the bull
// of a service among the farm's natural-service bulls (opened when not
// open), in Rs_Stock_Semen and in the bull register Rs_Toros (opened by the
// caller with CL_Rutinas::Abrir_Toros).
Fila Leer_Fila(int numero);

}  // namespace filas_eventos
