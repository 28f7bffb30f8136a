#pragma once
// Stored codes turned into the texts that windows, reports and the data tree
// show, and the small look-ups around them:
//
// - fixed texts: breed, herd-book category and registration section (long
//   and short forms) and sample type of a milk analysis (from
//   corvanel/base/nombres_codigos.h), and the somatic-cell grade scale;
// - catalogue texts: a typification code, a comment code, and the one-line
//   description of an event (Tipos_Evento, Tablas_Codigos,
//   Tablas_Comentarios; every look-up moves the catalogues' cursors);
// - animal origins: the code of an origin text, added when new (the text of
//   a code is CL_Funciones::Descripcion_Origen, with the result sets);
// - the heading that names a farm in reports, and the producer's name;
// - the number of an animal identification (RP).
//
// A code that its table does not hold gives an empty text.

#include <QString>
#include <QVariant>
#include <QtGlobal>

#include "corvanel/base/nombres_codigos.h"

class CTablas;
namespace dao {
class Recordset;
}

namespace CL_Funciones {

// The somatic-cell scale, grades 3 to 35: the representative count of a
// grade (-1 outside the scale), and the grade of a count (-1 below 130000 or
// above 2300000).
qint32 Celulas_Por_Grado(qint32 grado);
qint16 Grado_Por_Celulas(qint32 celulas);

// The description (`Modo` 0) or abbreviation (any other) of a code of table
// `Tabla` of Tablas_Codigos; Empty for -1 in either, for a table or code the
// catalogue lacks, and whenever a step fails (it never raises). Code 0 means
// "no information" and reads as the event type's short name and " S/inf."
// (in abbreviation mode the first three letters of its full name), the type
// taken from the current row of Rs_Eventos_Animal when
// Texto_Evento_Desde_Animal, else of Rs_Eventos; unless `Forzar` or tables
// 11 and 25, where code 0 is looked up like any other.
QVariant Texto_Tipificacion(qint32 Tabla, qint32 Codigo, qint16 Modo, bool Forzar = false);
// The same, with `Eventos` read in place of Rs_Eventos (a result set of
// rows of the farm's events of its own, at the row described).
QVariant Texto_Tipificacion(qint32 Tabla, qint32 Codigo, qint16 Modo, bool Forzar, const dao::Recordset& Eventos);

// The description (`Modo` 0) or abbreviation (1) of a comment code of event
// type `Cod_Evento` (table Cod_Evento + 100 of Tablas_Comentarios); Empty for
// -1 in either, another Modo or a code the table lacks. 3451 when the
// catalogue lacks the table.
QVariant Texto_Comentario(qint16 Cod_Evento, qint16 Codigo, qint16 Modo);

// The text of code `codigo` of table `tabla` in `catalogo`: description
// (`modo` 0) or abbreviation; "" for a code the table lacks. 3451 when the
// catalogue lacks the table.
QString Texto_Codigo(CTablas& catalogo, qint32 tabla, qint32 codigo, qint16 modo);

// The one-line description of the event at the current row of Rs_Eventos
// (a calving with its calf sex or kind, a palpation with its diagnosis, a
// disease, medication, analysis or special indication by its code, any
// other event by its type's name). A type the catalogue lacks gives
// Evento_Desconocido (Tipo_Evento_Conocido, which reports it).
QString Descripcion_Evento();
// The same of the current row of `Eventos`, a result set of rows of the
// farm's events of its own, read in place of Rs_Eventos.
QString Descripcion_Evento(const dao::Recordset& Eventos);

// The code of the current producer's origin whose description is
// `Descripcion` trimmed (the caller's variable gets the trimmed text),
// compared without regard to case; a new text is added as a new origin and
// the producer's origins are read again. 0 for an empty text.
qint32 Codigo_Origen(QString& Descripcion);

// The name of producer `N_Productor` of entity `N_Entidad`; Empty when there
// is no such producer.
QVariant Nombre_Productor(qint32 N_Entidad, qint32 N_Productor);

// The heading that names a farm in reports, by the working mode: with
// several entities or one, the farm word, the numbers with their masks
// ("Tambo 001-0001-01 de " and the producer's name); with one producer, by
// how many farms the producer has and their names; with one farm, "". An
// argument not given (Empty) is the current entity, producer, farm or farm
// name.
QString Descripcion_Tambo(const QVariant& N_Entidad = {}, const QVariant& N_Productor = {},
                          const QVariant& N_Tambo = {}, const QVariant& Nombre_Est = {});

// The number of an RP: its first character is dropped unless it is a digit
// 1 to 9, then the number the rest begins with, rounded to a whole one ("A123"
// and "0123" give 123); 0 for an empty text.
qint32 Numero_RP(const QString& RP);

}  // namespace CL_Funciones
