/*
 * Walks an animal's events as they stood at the root's as-of date and puts them into words. Moving
 * backward passes over later events, while moving forward tests only the first row. Names of
 * people, comments and typifications are looked up when first asked for and kept with the row, one
 * part at a time; DescripciónEvento joins them with the event's own name. The look-ups reach the
 * farm through the animal list and the code tables through the root, so an unlinked list yields
 * empty names.
 */
#include "corvanel/model/CDEventos.h"

#include "common/platform/vb_error.h"
#include "common/platform/vb_values.h"
#include "common/platform/vb_variant.h"
#include "common/util/globales.h"
#include "corvanel/model/CDAnimales.h"
#include "corvanel/model/CDObjeto.h"
#include "corvanel/model/CDTambos.h"
#include "corvanel/model/CEventos.h"
#include "corvanel/model/CTablas.h"
#include "corvanel/model/codigos_evento.h"
#include "corvanel/model/guarda_arbol.h"

CDEventos::CDEventos() = default;
CDEventos::~CDEventos() = default;

// Turns typification number 1 to 5 into an array index; any other number raises the subscript
// error.
int CDEventos::Ranura(int n) {
  if (n < 1 || n > 5) vb::Raise(vb::err::SubscriptOutOfRange);
  return n - 1;
}

void CDEventos::setFechaEvento(const vb::Date& nValor) { fila().FechaEvento = vb::RoundHalfEven(nValor.serial); }

void CDEventos::setTexto(QString Textos::*texto, const QString& nValor) {
  Fila& f = fila();
  if (!f.textos) {
    // The text block is created only when there is something to hold: a null string on a row
    // without texts changes nothing, while an empty but not null one does create it.
    if (nValor.isNull()) return;
    f.textos = std::make_unique<Textos>();
  }
  f.textos.get()->*texto = nValor;
}

// --- Cursor --------------------------------------------------------------------

bool CDEventos::PosteriorALaFecha(int fila) const { return vb::Date(filas_[fila].FechaEvento) > FechaRaiz(); }

void CDEventos::MoveFirst() {
  cursor_ = 1;
  ActualizarEOFyBOF(bof_);
  if (!eof_ && PosteriorALaFecha(1)) MoveNext();
}

// No date test here, unlike MovePrevious: a forward walk goes on through events after the as-of
// date.
void CDEventos::MoveNext() {
  ++cursor_;
  ActualizarEOFyBOF(bof_);
}

void CDEventos::MovePrevious() {
  for (;;) {
    --cursor_;
    ActualizarEOFyBOF(bof_);
    if (bof_) return;
    // A cursor still beyond the last row stops here, before the date of a row that does not exist
    // is read.
    if (cursor_ > Filas() || !PosteriorALaFecha(cursor_)) return;
  }
}

void CDEventos::MoveLast() {
  if (Cantidad() == 0) vb::Raise(367, QStringLiteral("No hay eventos, debe preguntar por cantidad"));
  cursor_ = Filas();
  ActualizarEOFyBOF(bof_);
  while (PosteriorALaFecha(cursor_)) {
    // Two rows both after the date still give a count of 1, so the error above is not raised. The
    // walk then ends on row 1 with `bof_` set, and loops that go backward stop at once.
    if (cursor_ == 1) {
      bof_ = true;
      return;
    }
    --cursor_;
  }
}

// What the walk counts, without walking: MoveFirst skips the first row
// when it is after the as-of date and MoveNext steps on every row after it.
// A table whose cursor stands before its rows counts none, as every list's
// kept count.
int CDEventos::Cantidad() {
  // -1 means not counted yet; AddNew sets it again so that the new row is included.
  if (cantidad_ == -1) {
    const int filas = Filas();
    cantidad_ = cursor_ == 0 || filas == 0 ? 0 : filas - (PosteriorALaFecha(1) ? 1 : 0);
  }
  return cantidad_;
}

void CDEventos::AddNew() {
  AgregarFila();
  cantidad_ = -1;
}

bool CDEventos::CumpleExpresión(const Expresion& nExpresión) { return FilaCumpleExpresión(nExpresión); }

void CDEventos::setParent(CDAnimales* nValor) {
  parent_ = nValor;
  TomarRaizDe(nValor);
}

// --- Names -------------------------------------------------------------------------

const CDEventos::Nombres& CDEventos::NombresDeFila(unsigned parte) {
  std::unique_ptr<Nombres>& nombres = fila().nombres;
  if (!nombres) nombres = std::make_unique<Nombres>();
  // One bit per part, so asking for a comment does not look up the people. The bit is set after
  // loading: if the load raises an error, the next request tries again.
  if (!(nombres->hechas & (1u << parte))) {
    CargarNombres(*nombres, parte);
    nombres->hechas |= 1u << parte;
  }
  return *nombres;
}

QString CDEventos::NombreResponsable() { return NombresDeFila(kPersonas).Responsable; }
QString CDEventos::NombreInseminador() { return NombresDeFila(kPersonas).Inseminador; }
QString CDEventos::Comentario() { return NombresDeFila(kComentario).Comentario; }
QString CDEventos::AbreviaturaComentario() { return NombresDeFila(kComentario).AbreviaturaComentario; }
QString CDEventos::Tipificacion(int n) {
  const int i = Ranura(n);
  return NombresDeFila(kTipificacion + i).Tipificaciones[i];
}
QString CDEventos::AbreviaturaTipificacion(int n) {
  const int i = Ranura(n);
  return NombresDeFila(kTipificacion + i).Abreviaturas[i];
}

namespace {

// The description and abbreviation of code `codigo` of the tree's table
// `tabla` in `tablas`; nothing changes when the table or the code is absent.
void BuscarCodigo(CDTablas& tablas, int tabla, int codigo, QString& descripcion, QString& abreviatura) {
  if (!tablas.Buscar(tabla, false)) return;
  CDTipificaciones& codigos = tablas.Tipificacion();
  if (!codigos.Buscar(codigo, false)) return;
  descripcion = codigos.Descripción();
  abreviatura = codigos.Abreviatura();
}

}  // namespace

// One part of the names of the row under the cursor. The look-ups run
// without messages; a name not found stays empty. An event code missing
// from the catalogue raises its error and the part stays without names;
// one stored as no code (Codigo_Evento::Danado) has none.
void CDEventos::CargarNombres(Nombres& nombres, unsigned parte) {
  const Fila& f = fila();
  if (f.CódigoEvento >= Codigo_Evento::Alta || f.CódigoEvento == Codigo_Evento::Danado) return;
  if (parte == kPersonas) {
    QString responsable, inseminador;
    // The farm is reached through the animal list and its row number, without moving the farm
    // cursor.
    CDTambos* tambo = parent_ ? parent_->Parent() : nullptr;
    const int filaTambo = parent_ ? parent_->FilaTambo() : 0;
    if (f.NúmeroResponsable > 0 && tambo) {
      CDResponsables& responsables = *tambo->ColeccionesDeFila(filaTambo).Responsable;
      if (responsables.Buscar(f.NúmeroResponsable, false)) responsable = responsables.NombreResponsable();
    }
    if (f.CódigoEvento == Codigo_Evento::Servicio && f.NúmeroInseminador > 0 && tambo) {
      CDInseminadores& inseminadores = *tambo->ColeccionesDeFila(filaTambo).Inseminador;
      if (inseminadores.Buscar(f.NúmeroInseminador, false)) inseminador = inseminadores.NombreInseminador();
    }
    // Comes before the names are stored, so an event code missing from the catalogue raises its
    // error with both names still empty.
    Tipos_Evento().BuscarCodigo(f.CódigoEvento);
    nombres.Responsable = std::move(responsable);
    nombres.Inseminador = std::move(inseminador);
    return;
  }
  CEventos& tipos = Tipos_Evento();
  tipos.BuscarCodigo(f.CódigoEvento);
  if (!raiz_) return;
  if (parte == kComentario) {
    if (f.CódigoComentario > 0) {
      // Each event code has its own comment table, numbered 100 higher: code 3 would read table
      // 103.
      BuscarCodigo(raiz_->TablaComentarios(), f.CódigoEvento + 100, f.CódigoComentario, nombres.Comentario,
                   nombres.AbreviaturaComentario);
    }
    return;
  }
  const unsigned i = parte - kTipificacion;
  // The catalogue, placed on the event code just above, tells which table typification `i` uses,
  // counting from 1. Without a table the names stay empty.
  const std::shared_ptr<CTabla> tabla = tipos.Tabla(static_cast<int>(i) + 1);
  if (tabla) BuscarCodigo(raiz_->Tabla(), tabla->Numero, f.Tipificaciones[i], nombres.Tipificaciones[i], nombres.Abreviaturas[i]);
}

QString CDEventos::DescripciónEvento() {
  const Fila& f = fila();
  // A code stored as none (damage another program left) reads as unknown;
  // an event code missing from the catalogue raises its error.
  if (f.CódigoEvento == Codigo_Evento::Danado && !Tipo_Evento_Conocido(f.CódigoEvento))
    return Evento_Desconocido();
  if (f.CódigoEvento < Codigo_Evento::Alta) Tipos_Evento().BuscarCodigo(f.CódigoEvento);
  QString t = Tipos_Evento().NombrePorCod_Evento(f.CódigoEvento, false);
  if (f.CódigoEvento == Codigo_Evento::Indicacion_Especial) t += u':';
  if (f.Tipificaciones[0] > 0) {
    const QString tip1 = Tipificacion(1);
    // When the typification already begins with the event's name, it replaces the name: "Parto"
    // with "Parto normal" gives "Parto normal", not "Parto Parto normal".
    if (tip1.left(t.size()).compare(t, Qt::CaseInsensitive) == 0) t = tip1;
    else t += u' ' + tip1;
  }
  // The second typification goes in abbreviated, the others in full.
  if (f.Tipificaciones[1] > 0) t += u' ' + AbreviaturaTipificacion(2);
  for (int i = 3; i <= 5; ++i) {
    if (f.Tipificaciones[i - 1] > 0) t += u' ' + Tipificacion(i);
  }
  const QString numeroToro = QString::number(f.HBAToro);
  switch (f.CódigoEvento) {
    case Codigo_Evento::Servicio: {
      if (f.HBAToro == -1 || f.HBAToro == 0) return t + QStringLiteral(" sin/inf. toro");
      const CDTambos* tambo = parent_ ? parent_->Parent() : nullptr;
      // Without a farm the default settings apply, which decide below how the bull is named.
      const AjustesTambo ajustes = tambo ? tambo->AjustesDeFila(parent_->FilaTambo()) : AjustesTambo{};
      if (ajustes.LLevaStockSemen) {
        // The nickname is preferred; the bull's number stands in when there is none.
        return t + QStringLiteral(" toro: ") + (ApodoToro().isEmpty() ? numeroToro : ApodoToro());
      }
      if (ajustes.HaceServicioNatural) return t + QStringLiteral(" toro: ") + NombreToro();
      return t + (Usar_HBA ? QStringLiteral(" HBA toro: ") : QStringLiteral(" toro: ")) + numeroToro;
    }
    case Codigo_Evento::Alta:
      return t + QStringLiteral(": ") + QString::number(f.N_Parto);
    case Codigo_Evento::Parto: {
      // The function that gives the number of calves may be unset; then the count is 0 and the
      // text ends without calf RPs.
      const int crias =
          Cantidad_Crias_A_Registrar ? Cantidad_Crias_A_Registrar(f.Tipificaciones[0], f.Tipificaciones[2]) : 0;
      // An RP that begins with "?" is a placeholder for a calf without a number yet, and is shown
      // as pending.
      auto pendiente = [](const QString& rp, const QString& texto) { return rp.startsWith(u'?') ? texto : rp; };
      if (crias == 1) return t + QStringLiteral(" RP cría: ") + pendiente(RPCría1(), QStringLiteral("Pendiente"));
      if (crias == 2) {
        return t + QStringLiteral(" RP crías: ") + pendiente(RPCría1(), QStringLiteral("RP cría 1 pendiente")) +
               QStringLiteral(" y ") + pendiente(RPCría2(), QStringLiteral("RP cria 2 pendiente"));
      }
      return t;
    }
    default:
      return t;
  }
}
