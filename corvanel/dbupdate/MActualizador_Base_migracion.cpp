// The migration of databases older than 1.13: the settings of the older
// editions, the fixed gestation settings, the recoding of events and code
// tables, the merge of user code rows into the built-in ones and the
// lactation starts of abortions.

#include <QCoreApplication>
#include <QPointer>
#include <memory>

#include "common/platform/settings_store.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_values.h"
#include "common/platform/vb_variant.h"
#include "corvanel/base/conjuntos.h"
#include "common/util/textos.h"
#include "corvanel/base/bases.h"
#include "corvanel/codetables/tablas_predeterminadas.h"
#include "corvanel/codetables/tipos_evento.h"
#include "corvanel/dbupdate/MActualizador_Base.h"
#include "corvanel/dbupdate/MActualizador_Base_recodificacion.h"
#include "corvanel/dbupdate/frmMensaje_Actualizacion_Datos_Base.h"
#include "corvanel/herd/reglas_lactancia.h"
#include "corvanel/model/CEventos.h"
#include "corvanel/model/CTablas.h"
#include "corvanel/model/codigos_evento.h"

namespace MActualizador_Base {
namespace {

// A guarded pointer that does not own the window: it turns null by itself when
// Migrar_Datos_Anteriores destroys the window, at its end or while an error unwinds, so a later
// Refrescar_Mensaje does nothing.
QPointer<frmMensaje_Actualizacion_Datos_Base> Ventana_Progreso;

void Procesar_Eventos() { QCoreApplication::processEvents(); }

struct Aplicacion_Anterior {
  const char* nombre;
  // Only the sections listed are carried over; whatever else the application keeps is lost when it
  // is deleted.
  std::initializer_list<const char*> secciones;
};

// The order counts: "General" is in both lists, and a key found in both ends with the value of the
// later entry, which is saved last.
const Aplicacion_Anterior kAplicacionesAnteriores[] = {
    {"Diruvar Erezido",
     {"Inicio", "Accesos_Directos", "Config Carga Produccion", "General", "Config Carga Animales",
      "Config Carga Eventos", "Posiciones Pantallas"}},
    {"Llanura Serena", {"Internacional", "General"}},
};

// Overwrites the limits of every row of Tambos, whatever the user had set, and writes the same 268
// and 298 as text in the configuration. The two places must be changed together.
void Fijar_Gestacion() {
  Base_A_Actualizar.Execute(
      QStringLiteral("UPDATE Tambos SET Vacas_Secas_En_Borrador_SiNo = 1, Minimo_Gestacion = ?, Maximo_Gestacion = ?"),
      {268, 298});
  Fijar_Valor_Configuracion(QStringLiteral("Mínimo Gestación"), QStringLiteral("268"));
  Fijar_Valor_Configuracion(QStringLiteral("Máximo Gestación"), QStringLiteral("298"));
  Refrescar_Mensaje();
}

struct Fila_Codigo {
  qint32 codigo;
  QVariant descripcion;
};

// Reads the whole list before returning, so the caller may update and delete rows of Tablas while
// it walks the result. The ordering decides which built-in row Fila_Predeterminada meets first;
// Codigo settles equal descriptions.
std::vector<Fila_Codigo> Filas_Tabla(int tabla, bool fija) {
  std::vector<Fila_Codigo> filas;
  dao::Recordset rs = Base_A_Actualizar.OpenRecordset(
      QStringLiteral("SELECT Codigo, Descripcion FROM Tablas WHERE Tabla = ? AND Fija = ? "
                     "ORDER BY Descripcion COLLATE ES NULLS FIRST, Codigo"),
      {tabla, fija ? 1 : 0});
  for (; !rs.Eof(); rs.MoveNext()) {
    // Null is kept apart from an empty text because Fila_Predeterminada skips only the Null rows.
    filas.push_back({rs.IntValue(0), rs.IsNullValue(1) ? vb::Null() : QVariant(rs.TextValue(1))});
  }
  return filas;
}

// The built-in row whose text holds the user row's (its final full stop
// left out), accents aside and letter case counting; -1 for none. A user
// row without a description (Null) is never merged.
int Fila_Predeterminada(const Fila_Codigo& usuario, const std::vector<Fila_Codigo>& predeterminadas) {
  if (vb::IsNull(usuario.descripcion)) return -1;
  QString d = usuario.descripcion.toString();
  // One full stop at most is dropped: "Cólico." is searched as "Colico" and is found in "Cólico
  // agudo", but not in "cólico agudo".
  if (d.endsWith(u'.')) d.chop(1);
  const QString buscado = Funciones::Quitar_Acentos(d);
  for (size_t i = 0; i < predeterminadas.size(); ++i) {
    const QString texto = Funciones::Quitar_Acentos(predeterminadas[i].descripcion.toString());
    if (!texto.isEmpty() && texto.contains(buscado)) return static_cast<int>(i);
  }
  return -1;
}

// The slot (1 to 5) in which the current event type of the catalogue keeps
// codes of table `tabla`.
int Ranura_De_Tabla(CEventos& tipos, int tabla) {
  for (int k = 1; k <= 5; ++k) {
    const std::shared_ptr<CTabla> t = tipos.Tabla(k);
    if (t && t->Numero == tabla) return k;
  }
  // Ends the whole migration: the error climbs to Actualizar_Base, which undoes the changes to the
  // database.
  vb::Raise(7590, QStringLiteral("No está la tabla"));
}

// Suppose user row 23 of table 24 matches built-in row 5, and an event type keeps that table in
// slot 2: its events with Codigo2 = 23 get 5, then row 23 is deleted.
void Fusionar_Tabla(int tabla) {
  const std::vector<Fila_Codigo> usuario = Filas_Tabla(tabla, false);
  const std::vector<Fila_Codigo> predeterminadas = Filas_Tabla(tabla, true);
  if (usuario.empty() || predeterminadas.empty()) return;
  Refrescar_Mensaje();
  CEventos& tipos = Tipos_Evento();
  for (const Fila_Codigo& fila : usuario) {
    const int destino = Fila_Predeterminada(fila, predeterminadas);
    if (destino < 0) continue;
    const QVariantList eventos = tipos.EventosQueUsanTabla(tabla);
    // Starts at 1, so entry 0 of the list is never taken for an event code.
    for (qsizetype i = 1; i < eventos.size(); ++i) {
      const int evento = eventos[i].toInt();
      // Besides checking that the type exists, this makes it the current one, which
      // Ranura_De_Tabla reads below.
      if (!tipos.BuscarPorCod_Evento(evento)) vb::Raise(7869, QStringLiteral("No se encontró el evento"));
      const QString campo = QStringLiteral("Codigo%1").arg(Ranura_De_Tabla(tipos, tabla));
      // A column name cannot be a bound value, so it is put into the text; it can only be Codigo1
      // to Codigo5.
      Base_A_Actualizar.Execute(
          QStringLiteral("UPDATE Eventos SET \"%1\" = ? WHERE Cod_Evento = ? AND \"%1\" = ?").arg(campo),
          {predeterminadas[static_cast<size_t>(destino)].codigo, evento, fila.codigo});
    }
    // Comes after the events are recoded, so none is left pointing at a missing row. It also runs
    // when no event type uses the table.
    Base_A_Actualizar.Execute(QStringLiteral("DELETE FROM Tablas WHERE Tabla = ? AND Codigo = ?"),
                              {tabla, fila.codigo});
  }
}

// Abortions by date, then event number, so that the verdict on a later
// abortion sees the flag of an earlier one of the same animal.
void Marcar_Abortos() {
  struct Aborto {
    qint32 numero, entidad, productor, tambo;
    QString rp;
    vb::Date fecha;
  };
  // The list is read in full and the recordset closed by the inner block before the first flag is
  // written to the same table.
  std::vector<Aborto> abortos;
  {
    dao::Recordset rs = Base_A_Actualizar.OpenRecordset(
        QStringLiteral("SELECT N_Evento, N_Entidad, N_Productor, N_Tambo, RP, Fecha_Evento FROM Eventos "
                       "WHERE Cod_Evento = ? ORDER BY Fecha_Evento NULLS FIRST, N_Evento"),
        {Codigo_Evento::Aborto});
    for (; !rs.Eof(); rs.MoveNext()) {
      abortos.push_back({rs.IntValue(0), rs.IntValue(1), rs.IntValue(2), rs.IntValue(3), rs.TextValue(4),
                         rs.DateValue(5)});
    }
  }
  for (const Aborto& a : abortos) {
    if (CL_Funciones::Inicia_Nueva_Lactancia(a.entidad, a.productor, a.tambo, a.rp, Codigo_Evento::Aborto, a.fecha,
                                             0, -1, vb::Date::Zero(), false)) {
      Base_A_Actualizar.Execute(QStringLiteral("UPDATE Eventos SET IniciaNuevaLactancia = 1 WHERE N_Evento = ?"),
                                {a.numero});
    }
  }
  // Lets go of the shared recordset, which could otherwise still hold events read before their
  // flags were set.
  Rs_Eventos_Animal = dao::Recordset();
}

}  // namespace

void Fusionar_Codigos_Y_Marcar_Abortos() {
  CL_Rutinas::Abrir_Bases();
  // Must precede the merge: Fusionar_Tabla leaves a table alone when it has no built-in rows.
  CL_Rutinas::Sincronizar_Tablas_Predeterminadas();
  Refrescar_Mensaje();
  // Fusionar_Tabla asks this catalogue which event types use a table, and in which slot.
  CL_Rutinas::Cargar_Tipos_Evento();
  // Table 24, where the recoding puts the user's uterus diseases, is within the range; the comment
  // tables it moved (22 + 78 = 100 and up) are not.
  for (int tabla = 0; tabla <= 25; ++tabla) Fusionar_Tabla(tabla);
  Refrescar_Mensaje();
  Marcar_Abortos();
}

void Refrescar_Mensaje() {
  if (!Ventana_Progreso) return;
  Ventana_Progreso->CambiarIcono();
  Ventana_Progreso->raise();
  // The migration runs on the window's own thread, so the new picture is painted only if events
  // are run here.
  Procesar_Eventos();
}

// Copies everything and flushes it before deleting anything, so a failure while copying leaves the
// older settings in place. Reponer_Copia restores only the database file and does not undo this
// step.
void Migrar_Registro_Anterior() {
  Refrescar_Mensaje();
  for (const Aplicacion_Anterior& app : kAplicacionesAnteriores) {
    for (const char* seccion : app.secciones) {
      const QString nombre = QString::fromLatin1(seccion);
      for (const auto& [clave, valor] : vb::GetAllSettingsOf(QString::fromLatin1(app.nombre), nombre)) {
        vb::SaveSetting(nombre, clave, valor);
      }
    }
  }
  vb::FlushSettings();
  for (const Aplicacion_Anterior& app : kAplicacionesAnteriores) vb::DeleteApplicationSettings(QString::fromLatin1(app.nombre));
  Refrescar_Mensaje();
}

void Migrar_Datos_Anteriores() {
  const std::unique_ptr<frmMensaje_Actualizacion_Datos_Base> ventana =
      std::make_unique<frmMensaje_Actualizacion_Datos_Base>();
  Ventana_Progreso = ventana.get();
  ventana->show();
  Procesar_Eventos();
  Migrar_Registro_Anterior();
  Fijar_Gestacion();
  // Goes before the merge, which compares and rewrites codes in the new numbering.
  Recodificar_Eventos_Y_Tablas();
  Fusionar_Codigos_Y_Marcar_Abortos();
  ventana->hide();
  Procesar_Eventos();
}

}  // namespace MActualizador_Base
