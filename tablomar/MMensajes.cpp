/*
 * Supplies the updater's texts in Spanish or English and keeps the state its parts share during a
 * run: the language offset, the progress window, the status listener and the saved error. Texts
 * are looked up by number plus offset, so one call changes the language of every later lookup.
 * Status strings go first to the listener and then to the window, where a few special forms drive
 * the progress bar instead of the label. A failed run leaves its error here, and it is thrown
 * again once the window has been released.
 */
#include "tablomar/MMensajes.h"

#include <QCoreApplication>
#include <QHash>
#include <QLabel>
#include <QProgressBar>
#include <cmath>
#include <memory>

#include "common/controls/screen_pointer.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_values.h"
#include "tablomar/frmMensajeActualizacionBase.h"

namespace MMensajes {
namespace {

// One text in both languages. Ids must stay unique and below 1000, because the lookup table stores
// the English text under id + 1000.
struct Par {
  long id;
  const char* espanol;
  const char* ingles;
};

// The table of texts; texts are used as they stand, blanks included.
constexpr Par kTextos[] = {
    {1, "Actualizando la estructura de la base de datos... Por favor espere",
     "Updating database structure... Please wait"},
    {2, "Leyendo información...", "Reading information..."},
    {3, "Cerrando base de datos...", "Closing database..."},
    {4, "Terminando actualización...", "Finishing update..."},
    {5, "Compactando base de datos...", "Compacting database..."},
    {6, "Estructura de base de datos actualizada.", "Database structure updated."},
    {7, "Verificando relaciones anteriores...", "Verifying previous relations..."},
    {8, "Verificando tablas anteriores... ", "Verifying previous tables... "},
    {9, "Verificando campos tablas anteriores... Paso ", "Verifying previous tables fields... Pass "},
    {10, "Verificando campos de tablas anteriores...", "Verifying previous tables fields..."},
    {11, "Verificando tabla ", "Verifying table "},
    {12, "Verificando relaciones... Paso ", "Verifying relations... Pass "},
    {13, "Verificando relaciones...", "Verifying relations..."},
    {14, "Verificando índices... Paso ", "Verifying indexes... Pass "},
    {15, "Verificando índices...", "Verifying indexes..."},
    {16, "La tabla ya debería estar", "The table should be already"},
    {17, "El objeto debe ser Tabledef, Relation o Index", "The object must be Tabledef, Relation or Index"},
    {18, "El objeto debe ser Field o Index", "The object must be Field or Index"},
    {19, "Archivo no encontrado", "File not found"},
    {20, "Archivo DBRef ", "File DBRef "},
    {21, "Archivo DBToUpdate ", "File DBToUpdate "},
    {22, " no encontrado", " not found"},
    {23, "El valor es incorrecto", "Wrong value"},
    {24, "Camb&iar", "C&hange"},
    {25, "Cam&biar", "Chan&ge"},
    {26,
     "Existen valores nulos en campos que ahora pertenecen a la clave principal en registros de la tabla ",
     "There are null values in fields that belong to a new primary key in records in the table "},
    {27,
     ". Es necesario eliminar estos registros que contienen valores nulos para poder crear esta clave. "
     "¿Hacerlo?",
     ". It is necessary to delete these records containing null values in order to create the new primary "
     "key. "
     "Delete the records?"},
    {28, "Existen registros en la tabla ", "There are records in the table "},
    {29,
     " que infringen la nuevas reglas de integridad referencial. Es necesario borrar estos registros para "
     "poder crear "
     "la relación ",
     " that breaks the new referential integrity rules. It is necessary to delete this records in order to "
     "create the "
     "relation "},
    {30, " ¿Hacerlo?", " ¿Delete the records?"},
    {31, "Los registros no fueron eliminados y la clave primario no fue creada",
     "The records where not deleted and the primary key was not created"},
    {32, "Los registros no fueron eliminados y la relación no fue creada",
     "The records where not deleted and the relation was not created"},
    {33,
     "Se terminó prematuramente la actualización de estructura de la base de datos. La actualización está "
     "incompleta",
     "The structure update of database was aborted. Update is incomplete "},
    {34, "No se creó la clave primaria de la tabla ", "The primary key of table "},
    {35, " debido a que contiene valores nulos en los campos de los registros",
     " was not created because of null values in the fields of the registers"},
    {36, " debido a que hay valores nulos en los campos de los registros de la tabla ",
     " because of null values in the fields of the registers of the table "},
    {37, "La relación ", "The relation "},
    {38, " no fue creada debido a que la tabla ", " was not created because the table "},
    {39,
     " contiene registros que tienen valores que infringirían las nuevas reglas de integridad referencial.",
     " has records that have values breaking the new referential integrity rules."},
    {40, " debido a que no se pudo crear la relación ", " because the relation "},
    {41, " porque la tabla ", " could not be created because the table "},
    {42, " minutos", " minutes"},
    {43, " horas ", " hours "},
    {44, "Relaciones eliminadas: ", "Deleted relations: "},
    {45, "Tablas eliminadas: ", "Deleted tables: "},
    {46, "Índices eliminados: ", "Deleted indexes: "},
    {47, "Campos eliminados: ", "Deleted fields: "},
    {48, "Campos agregados: ", "Added fields: "},
    {49, "Tablas agregadas: ", "Added tables: "},
    {50, "Campos de claves principales agregados: ", "Added primary key fields: "},
    {51, "Claves principales agregadas: ", "Added primary keys: "},
    {52, "Registros borrados por valores nulos en nueva clave principal: ",
     "Deleted records for null values in new primary key: "},
    {53, "Campos relaciones agregados: ", "Added relation fields: "},
    {54, "Relaciones agregadas: ", "Added relations: "},
    {55, "Registros borrados por infringir nuevas reglas de integridad referencial: ",
     "Deleted records for breaking new referential integrity rules: "},
    {56, "Campos de índices agregados: ", "Added index fields: "},
    {57, "Índices agregados: ", "Added indexes: "},
    {58, "Cantidad de pasadas por tablas y relaciones anteriores: ",
     "Number of passes on previous tables and relations: "},
    {59,
     "Cantidad de pasadas por campos tablas anteriores: ", "Number of passes on previous tables fields: "},
    {60, "Cantidad de pasadas por relaciones e indices: ", "Number of passes on relations and indexes: "},
    {61, "Tiempo transcurrido: ", "Elapsed time: "},
    {62, "El archivo DBRef y DBToUpdate deben ser diferentes",
     "The files DBToUpdate and DBRef must be different"},
    {63, " segundos", " seconds"},
    {64, "Tablomar 3.0", "Tablomar 3.0"},
    {65, "Ub&icar", "L&ocate"},
    {66, "U&bicar", "Loca&te"},
    {69, "Página de internet:", "Homepage:"},
    {70, "&Aceptar", "&OK"},
    {71, "Operación terminada.", "Operation finished."},
    {72, "© 2026. Todos los derechos reservados.", "© 2026. All rights reserved."},
    {73, "Campos actualizados: ", "Updated fields: "},
    {74, "Cambiando tipo de datos a campos de tabla ", "Changing fields data type of table "},
    {75, "cantidad de pasadas por tablas: ", "Number of passes on tables: "},
    {76, " paso ", " pass "},
    {77, "Preparando...", "Preparing..."},
    {78, "Bases de datos de la versión ", "Databases version "},
    {79, " no están soportadas.", " not supported."},
    {80,
     "La estructura de la base de datos no quedó totalmente actualizada. ¿Quiere mantener o descartar los "
     "cambios "
     "hechos?",
     "The database structure is not totally updated. Do you want to keep or discard the changes?"},
    {81, "&Mantener", "&Keep"},
    {82, "&Descartar", "&Discard"},
    {83, "Convirtiendo la versión de base de datos ", "Converting database version "},
    {84, "no especificado", "not set"},
};

// Builds the lookup table on the first call and keeps it unchanged afterwards, so iterators into
// it stay valid. Each entry goes in twice: text 42 is " minutos" under 42 and " minutes" under
// 1042.
const QHash<long, QString>& Tabla() {
  static const QHash<long, QString> tabla = [] {
    QHash<long, QString> t;
    for (const Par& p : kTextos) {
      t.insert(p.id, QString::fromUtf8(p.espanol));
      t.insert(p.id + 1000, QString::fromUtf8(p.ingles));
    }
    return t;
  }();
  return tabla;
}

// Added to each text id: 0 selects Spanish, 1000 English.
long desplazamiento = 0;
// The label's text before the last plain status replaced it; "@" brings it back.
QString estadoAnterior;
std::function<void(const QString&)> oyenteEstado;
Error errorGuardado;
// Owns the single progress window; null while there is none.
std::unique_ptr<frmMensajeActualizaciónBase> ventana;

}  // namespace

long Desplazamiento_Idioma() {
  return desplazamiento;
}
// Takes the offset itself, not the language number. With 1 instead of 1000, Texto(1) would look up
// id 2 and return the Spanish "Leyendo información...".
void Fijar_Idioma(long nuevo) {
  desplazamiento = nuevo;
}

// Returns the text in the language current at the time of the call; labels already filled keep
// their old language until they are set again.
QString Texto(long id) {
  const auto it = Tabla().constFind(id + desplazamiento);
  // Ids missing from the table, such as 67 and 68, raise an error instead of giving an empty text.
  if (it == Tabla().constEnd()) vb::Raise(vb::err::InvalidProcedureCall);
  return *it;
}

QString Estado_Anterior() {
  return estadoAnterior;
}

// Creates the window on first use but does not show it; the caller must call show(). The reference
// is valid only until Liberar_Ventana_Progreso, so fetch it again after a release.
frmMensajeActualizaciónBase& Ventana_Progreso() {
  if (!ventana) ventana = std::make_unique<frmMensajeActualizaciónBase>();
  return *ventana;
}

// Tests for the window without creating it, which Ventana_Progreso would do.
bool Hay_Ventana_Progreso() {
  return ventana != nullptr;
}

// Does nothing when there is no window, so a discarded run can release it in RunUpdate and
// Ejecutar can release it again.
void Liberar_Ventana_Progreso() {
  if (!ventana) return;
  ventana->hide();
  ventana.reset();
}

void Fijar_Oyente_Estado(std::function<void(const QString& estado)> oyente) { oyenteEstado = std::move(oyente); }

// Handles one status string. A leading "|" addresses the progress bar, "@" restores the previous
// text, "#" leaves the text alone, and anything else becomes the new text.
void Mostrar_Estado(const QString& estado) {
  // The listener gets the raw string, control forms included, and before a bar position can be
  // refused below.
  if (oyenteEstado) oyenteEstado(estado);
  frmMensajeActualizaciónBase& v = Ventana_Progreso();
  if (estado.startsWith(u'|')) {
    const double leido = vb::Val(estado.mid(1));
    // Values beyond 32 bits become 0, since converting an out-of-range double to an integer is
    // undefined. So "|3000000000" counts as position 0.
    const long valor =
        leido > 2147483647.0 || leido < -2147483648.0 ? 0 : static_cast<long>(std::nearbyint(leido));
    // -1 and -2 are commands to show and hide the bar, so they must be tested before the general
    // negative case.
    if (valor == -1) {
      v.pgb1->setVisible(true);
    } else if (valor == -2) {
      v.pgb1->setVisible(false);
    } else if (valor < -2) {
      // A value below -2 carries the bar's maximum with its sign turned: "|-500" sets 500. It has
      // to arrive before positions that need that range, and a maximum of 1 or 2 cannot be sent
      // this way.
      v.pgb1->setMaximum(static_cast<int>(-valor));
    } else {
      // A position the bar cannot take is refused, as the bar itself did.
      if (valor < v.pgb1->minimum() || valor > v.pgb1->maximum()) vb::Raise(vb::err::InvalidPropertyValue);
      v.pgb1->setValue(static_cast<int>(valor));
    }
  } else {
    if (estado == u"@") {
      v.lblMensaje->setText(estadoAnterior);
    } else if (estado != u"#") {
      // Saves what the label shows now, including text set on it directly, as RunUpdate does with
      // text 2. Only one level is kept: after "A" and "B", "@" shows "A", and a second "@" shows
      // "A" again.
      estadoAnterior = v.lblMensaje->text();
      v.lblMensaje->setText(estado);
    }
    // Runs for "@" and "#" too, so "#" changes the icon while the text stays.
    v.CambiarIcono();
  }
  v.raise();
  // The run occupies the thread that serves the window, so pending events are handled here to let
  // it repaint. Other handlers may also run inside this call.
  QCoreApplication::processEvents();
}

// Gives write access to the saved error. Ejecutar clears it before a run and RunUpdate fills it on
// failure; Numero 0 means no error, so a caught error numbered 0 is stored under another number.
Error& Error_Guardado() {
  return errorGuardado;
}

// Throws the saved error to the caller of the update. Call it only when Numero is not 0 and after
// the window is released.
void Relanzar_Error() {
  // The failure path of RunUpdate does not restore the pointer, so the wait cursor set by Ejecutar
  // is ended here.
  controls::SetScreenPointer(Qt::ArrowCursor);
  throw vb::RuntimeError(errorGuardado.Numero, errorGuardado.Descripcion, errorGuardado.Origen);
}

}  // namespace MMensajes
