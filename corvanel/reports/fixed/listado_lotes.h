#pragma once
// The lot-by-lot lists of a farm's current lotting, computed without any
// window: the lotting list (every animal of each lot) and the lot changes
// (the animals that the last lotting run moved into each lot, with the lot
// each came from). Both share the layout: a bold heading per lot broken
// over rows of at most 80 characters, a spacer, the column headings, the
// animal rows, the lot's total, two spacers between lots and a closing
// line.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

#include "common/platform/vb_date.h"
#include "corvanel/reports/fixed/hoja_celdas.h"

class CCConsulta;
class CDObjeto;

namespace Listado_Lotes {

enum class Tipo { Loteo, Cambios };

// One animal of a lot, its values as the query gives them.
struct Animal {
  QVariant RP, Nombre, Lote, LoteAnterior, EstaEnLactancia, DíasLactancia, ÚltimoControlLecheGral, CantidadPartos,
      EstadoReproductivo, FechaProbablePróximoParto;
};

struct Lote {
  QString Id_Lote;
  QString Descripción;
  std::vector<Animal> animales;
};

// The attributes each lot's animal query asks for, in order.
QStringList Atributos(Tipo tipo);

// The text that an "=" condition of the query compares with so that it
// holds exactly for the animals whose lot is `id` without regard to case: a
// name with "*" or "?", which the query reads as a pattern, has every
// character that a pattern treats specially written as a one-character
// list, so that no other lot's animals match it.
QString Texto_Condicion_Lote(const QString& id);

// The query of the animals of lot `id` of the farm at the cursors of
// `raiz`, ready to run: the lotting list asks for the animals whose lot is
// `id`, the lot changes also for a previous lot that differs from it (an
// empty one included); text comparisons ignore case.
std::unique_ptr<CCConsulta> Consulta_Animales(Tipo tipo, CDObjeto& raiz, const QString& id);
// The rows of a query that has run, in its order.
std::vector<Animal> Leer_Animales(Tipo tipo, CCConsulta& consulta);

// A lot heading broken into rows: a text of more than 80 characters gives
// the characters before the last blank within its first 70 (the blank is
// dropped) and goes on with the rest; a piece of more than 80 characters
// with no blank within its first 70 is cut at 70.
QStringList Partir_Encabezado(const QString& texto);

struct Resultado {
  Hoja_Celdas hoja;
  int listados = 0;  // the animals listed, over all lots
};

// The sheet of the lots in their order. `ultimoLoteo` and `anteUltimoLoteo`
// are the farm's two lotting dates (0 when there was no such run).
Resultado Construir(Tipo tipo, const std::vector<Lote>& lotes, const vb::Date& ultimoLoteo,
                    const vb::Date& anteUltimoLoteo);

}  // namespace Listado_Lotes
