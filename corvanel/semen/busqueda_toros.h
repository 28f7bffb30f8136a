#pragma once
// The bull picker's lists without the window: the search of the bull
// register by a text (HBA, RP and name), and the rows of a tank's stock.
//
// A search runs up to three bound queries on Base_Toros: the bulls whose
// HBA lies in [v, v + 500] (or equals v) when the text is a number v of
// 20000 or more, those whose RP matches the pattern and those whose name
// matches it (the engine's Like: "*" any run, "?" one character, case
// ignored). Each set is counted with COUNT; the rows are listed set after
// set, a bull already listed by an earlier set being dropped.

#include <QHash>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>
#include <vector>

namespace Busqueda_Toros {

enum class Criterio { Contenga, Comience, Igual };

// The eight columns of a listed bull: HBA, RP, name, nickname, birth date
// (short date), and the hidden sort keys: the HBA as "00000000", the number
// in the RP as "00000", the birth date as yyyyMMdd.
inline constexpr int kColumnas = 8;
struct Fila {
  qint32 HBA = 0;
  QString Columnas[kColumnas];
};

// The row of a bull from its register values (Null values read "").
Fila Fila_Toro(qint32 hba, const QString& rp, const QString& nombre, const QString& apodo, const QVariant& nacimiento);

// Whether the text may be searched with the criterion: not blank, and at
// least 2 characters other than "*" and "?" to contain, 1 to begin (and not
// "*" followed by a single one), 1 to equal.
bool Texto_Buscable(const QString& texto, Criterio criterio);
// "CT", "CM" or "IG".
QString Codigo(Criterio criterio);
// "*text*", "text*" or "text".
QString Patron(const QString& texto, Criterio criterio);

struct Resultado {
  std::vector<Fila> Filas;
  bool Hubo_Por_HBA = false;  // the HBA set had rows
  qint64 Total = 0;           // the rows of the three sets, repeats included
};

// Searches the register. `apodos` gives the nickname of a bull in the
// tank's stock; `progreso` (optional) is told the number of listed rows at
// every multiple of 13, with the progress total (the total rounded down to
// a multiple of 13, plus 13).
Resultado Buscar(const QString& texto, Criterio criterio, const QHash<qint32, QString>& apodos,
                 const std::function<void(int filas, qint64 totalProgreso)>& progreso = {});

// The status text of a search: "" when the HBA set had rows, else
// "1 coincidencia" or "<n> coincidencias".
QString Estado_Busqueda(const Resultado& resultado);

}  // namespace Busqueda_Toros
