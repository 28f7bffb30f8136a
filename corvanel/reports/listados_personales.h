#pragma once
// The user-defined reports without a window: their stored definitions (the
// report row in ListadosPersonales, its columns in ListadosPersonalesCampos
// and its three condition places in ListadosPersonalesExpresionesFiltro,
// tied by N_listado), the access key of a report's menu item, the texts the
// runner writes into its cells and the heading lines it prints.
//
// A definition is written and removed as a whole, in one transaction, and
// the report viewer's saved settings of the report (kept under its name
// followed by "_LP") move, reset or go with it.

#include <QColor>
#include <QString>
#include <QVariant>
#include <array>
#include <functional>
#include <vector>

#include "corvanel/model/CDCampo.h"
#include "corvanel/model/Expresion.h"
#include "corvanel/shared/Fuente.h"

namespace controls {
class FlexGrid;
}
namespace Impresion {
class Impresora;
}

namespace Listados_Personales {

// Errors raised here.
inline constexpr int kNo_Encontrado = 1345;      // "No se encontró el listado"
inline constexpr int kSin_Campos = 4365;         // "No hay campos en el listado"
QString Texto_No_Encontrado();                   // "No se encontró el listado"

// The look of the whole report or of one column, as stored: the size keeps
// its fraction (8.25), colours their stored values (0xBBGGRR, the top bit a
// system colour; 0 in a column: none of its own).
struct Aspecto {
  QString Nombre_Fuente;
  double Tamano = 0;
  qint32 Color = 0;
  bool Negrita = false;
  bool Cursiva = false;
  bool Subrayado = false;
  bool Tachado = false;
  qint32 ColorFondo = 0;
};
// The look as a Fuente (size rounded to whole points, halves to even) and
// back.
Fuente A_Fuente(const Aspecto& a);
Aspecto De_Fuente(const Fuente& f);
// The colour to paint for a stored colour value.
QColor Color_Pintado(qint32 colorGuardado);
// Gives the whole grid the look `a` (an empty font name or a size 0 leaves
// the grid's).
void Dar_Aspecto_Grilla(controls::FlexGrid& g, const Aspecto& a);
// Gives the grid's current cell the look `a` (a colour 0: none of its own).
void Dar_Aspecto_Celda(controls::FlexGrid& g, const Aspecto& a);
// Prints what `imprimir` puts on the printer under the hourglass and ends
// the document; a printer that fails is said, and nothing else happens.
void Imprimir(const std::function<void(Impresion::Impresora&)>& imprimir);
// The text that describes a look: the font name, two blanks, the size, one
// blank, then " negrita", " cursiva", " subrayado", " tachado" as they hold.
QString Texto_Fuente(const QString& nombre, double tamano, bool negrita, bool cursiva, bool subrayado, bool tachado);

struct Columna {
  qint32 Id = 0;        // given by the database
  CDCampo Campo;        // Nombre, EtiquetaColumna and the descriptor copies
  bool Personalizada = false;
  Aspecto Propio;       // only when Personalizada
};

struct Definicion {
  qint32 N_listado = 0;  // 0: not stored yet
  QString Nombre;
  QString Titulo;
  bool IdentificarTambo = false;
  bool ColocarFecha = false;
  qint16 Lugar_Tecla_Acceso = 0;
  Aspecto General;
  std::vector<Columna> Columnas;        // in Posicion order
  std::array<Expresion, 3> Condiciones;  // places 1 to 3
};

// ---- Access keys and the menu.
// The access-key position (from 1) of `nombre` when the characters in
// `usados` (upper case) are taken: the first letter or digit that is none
// of "ÁÉÍÓÚÑ" and not in use; 0 when there is none.
qint16 Lugar_Tecla(const QString& nombre, const QString& usados);
// The access-key characters of the stored reports but `noBuscar`, upper
// case; a position 0 stands for the first character.
QString Teclas_En_Uso(qint32 noBuscar);
// The caption of a report's menu item: "&" before the character at
// `lugar` (the first with 0, or one beyond the name's end).
QString Titulo_Menu(const QString& nombre, qint16 lugar);

// ---- Stored definitions.
// The definition of report `n`; error 1345 when it is not stored. A Null
// text reads empty, a Null yes/no false.
Definicion Leer(qint32 n);
// Stores `d` in one transaction: a new report when d.N_listado is 0 (its
// number is returned and set), otherwise that report's row is rewritten and
// its columns and conditions replaced (error 1345, nothing written, when it
// is gone). The access key is chosen anew from the other reports. For a
// report that had the name `nombreOriginal`: when the name changed the
// viewer's settings rows of the old name move to the new one; else when
// `camposModificados` its saved sort column is reset. On failure nothing
// of it is written and the error goes on.
qint32 Guardar(Definicion& d, const QString& nombreOriginal = {}, bool camposModificados = false);
// Removes report `n` with its columns, conditions and the viewer's settings
// rows of `nombre` + "_LP", in one transaction; false when it was not
// stored.
bool Eliminar(qint32 n, const QString& nombre);
// Whether another report than `noContar` has that name (letter case
// ignored).
bool Nombre_En_Uso(const QString& nombre, qint32 noContar);

// ---- What the runner writes.
// The text of a cell of a column of type `tipo` (1 number, 2 text, 3 date,
// 4 yes/no) for the value `v`: a number only when it exceeds 0 (-1 with
// valorNulo "0P"), a date only after the zero date.
QString Texto_Celda(int tipo, const QVariant& v, const QString& valorNulo);
// The farm features the option bits of a column can ask for.
struct Opciones_Tambo {
  bool RealizaLoteo = false;
  bool LlevaAnalisisGrasa = false;
  bool LlevaAnalisisProteinas = false;
  bool LlevaAnalisisLactosa = false;
  bool LlevaAnalisisCelulas = false;
  bool LLevaStockSemen = false;
  bool HaceServicioNatural = false;
  int CantidadOrdenes = 1;
};
// Whether a column with those option bits is shown for that farm.
bool Columna_Mostrada(int tipoOpciones, const Opciones_Tambo& t);

// One heading line of the printout.
struct Linea_Encabezado {
  QString Texto;
  qint32 X = -1;
  qint32 Y = -1;
  qint32 FontSize = 12;
  bool Subrayado = false;
};
struct Datos_Tambo {
  QString Palabra;        // the farm word, capitalised
  QString Tambo;          // the farm's full number
  QString Establecimiento;
  QString Productor;
  QString Ultimo_Control;  // the last control's date as text
  QString Hoy;             // today in the short-date form
  qint32 X_Titulo = -1;    // the title's X; -1 without a printer
};
std::vector<Linea_Encabezado> Encabezado(const Definicion& d, bool borrador, const Datos_Tambo& t);

}  // namespace Listados_Personales
