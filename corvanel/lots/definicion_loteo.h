#pragma once
// The lotting definition as the editor shows it, and the farm's stored
// definitions (tables Loteos and Lotes): storing the screen as the farm's
// current definition, telling whether it equals a stored one, loading a
// stored one back, and the definition and lot names the screen yields.

#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

#include "common/dao/database.h"
#include "corvanel/lots/CLoteo.h"

namespace loteo {

// One row of the editor in use. A bound is empty (no value) while its box
// is empty.
struct Fila_Lote {
  int Indice = 0;  // the editor's row index
  QString Id_Lote;
  bool Dias_Lactancia_SiNo = false;
  std::optional<int> Dias_Lactancia_Desde, Dias_Lactancia_Hasta;
  bool Produccion_SiNo = false;
  std::optional<float> Produccion_Desde, Produccion_Hasta;
  bool Cantidad_Partos_SiNo = false;
  std::optional<int> Cantidad_Partos_Desde, Cantidad_Partos_Hasta;
  bool Estado_Reproductivo_SiNo = false;
  QString Estado_Reproductivo;  // "P", "V" or empty while none is chosen
  QString Operador;             // "Y", "O" or empty while none is chosen

  int CantidadCondiciones() const;
  // "Y" with two or more criteria on and "Y" chosen, otherwise "O".
  QString Operador_Efectivo() const;
  // The quiet check: no criterion on, or a bound of one that is on empty.
  bool Falta_Dato() const;
};

// The definition on screen: the pre-calving switch with its name and days
// text, the rows in use in screen order, the remaining lot's name.
struct Pantalla_Loteo {
  bool Lote_Preparto_SiNo = false;
  QString Id_Lote_Preparto;
  QString Dias_Preparto;
  QString Id_Lote_Restante;
  std::vector<Fila_Lote> Filas;
};

// The quiet completeness answer: true when the screen lacks the days of
// the pre-calving lot, has neither that lot nor a row, or a row lacks
// something.
bool Falta_Ingresar_Datos(const Pantalla_Loteo& pantalla);
// The screen as a definition; nothing (after "Error, Datos loteo
// incompleto") when it is incomplete.
std::optional<CLoteo> Datos_Loteo(const Pantalla_Loteo& pantalla);
// The lots the definition yields: the pre-calving lot when on, the rows,
// the remaining lot; Id_Lote numbers them from 1 (456 outside).
int CantidadLotes(const Pantalla_Loteo& pantalla);
QString Id_Lote(const Pantalla_Loteo& pantalla, int indice);

// The days of the pre-calving lot as the box gives them: a whole number,
// or nothing.
std::optional<int> Dias_Enteros(const QString& texto);

// A stored definition as a CLoteo: nothing when `codLoteo` is Null or names
// no Loteos row. An empty Operador reads as "O".
std::optional<CLoteo> Leer_Loteo(dao::Database& base, const QVariant& codLoteo);

// One entry of the list of a farm's earlier definitions.
struct Definicion_Anterior {
  int Cod_Loteo = 0;
  QString Texto;
};
// The farm's definitions other than `codActual`, by date and Cod_Loteo:
// "Definición del loteo utilizada en de la fecha " and the date, with
// " (1)", " (2)"... when a day has more than one listed definition. Nothing
// is listed while `codActual` is Null.
std::vector<Definicion_Anterior> Definiciones_Anteriores(dao::Database& base, int nEntidad, int nProductor,
                                                         int nTambo, const QVariant& codActual);

// The stored definitions of one farm.
class Definiciones_Loteo {
 public:
  Definiciones_Loteo(dao::Database& base, int nEntidad, int nProductor, int nTambo);

  // The Cod_Loteo last loaded, found equal or stored; 0 before.
  int CodLoteo() const { return codLoteo_; }

  // Whether the screen differs from every stored definition of the farm;
  // when one equals it, CodLoteo takes its number.
  bool Loteo_Cambiado(const Pantalla_Loteo& pantalla);
  // Stores the screen (a new definition, or the equal one dated today) and
  // makes it the current definition of the farm at `tambo`'s current row,
  // all in one transaction. Days that are no whole number are refused
  // before anything is written.
  // False (after a message) when the days were refused.
  bool Guardar(const Pantalla_Loteo& pantalla, dao::Recordset& tambo);
  // The stored definition as the screen shows it (each row's Indice its
  // N_Lote); nothing when the farm has no such definition. CodLoteo takes
  // the number either way.
  std::optional<Pantalla_Loteo> CargarLoteo(int nCodLoteo);

 private:
  struct Guardado {
    int cod = 0;
    Pantalla_Loteo pantalla;
  };
  std::vector<Guardado> Leer_Definiciones() const;

  dao::Database base_;
  int entidad_, productor_, tambo_;
  int codLoteo_ = 0;
};

}  // namespace loteo
