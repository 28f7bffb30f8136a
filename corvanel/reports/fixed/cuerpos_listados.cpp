/*
 * Fills a grid with an event history, with the events entered in a range of days, or with cell
 * counts by control. Each body walks the query with its cursor, takes the RP of the row and moves
 * the farm's animals to that RP, so what is read next belongs to that animal. The two event bodies
 * share the headings, the optional last columns and an error for an RP not found. The cell list
 * also moves the farm's cursor of controls, first to collect their dates and then again for each
 * cow.
 */
#include "corvanel/reports/fixed/cuerpos_listados.h"

#include <vector>

#include "common/controls/flex_grid.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_format.h"
#include "common/platform/vb_values.h"
#include "corvanel/model/CCConsulta.h"
#include "corvanel/model/CDAnimales.h"
#include "corvanel/model/CDControles.h"
#include "corvanel/model/CDEventos.h"
#include "corvanel/model/CDProduccion.h"
#include "corvanel/model/CDTambos.h"
#include "corvanel/reports/fixed/calculos_listados.h"
#include "corvanel/reports/fixed/celdas_listado.h"

namespace Cuerpos_Listados {

namespace {

// Adds a column titled `titulo` in row 0, aligned to the left.
void Agregar_Columna(controls::FlexGrid& g, const QString& titulo) {
  const int c = g.Cols();
  g.setCols(c + 1);
  Listados_Fijos::Escribir_Celda(g, 0, c, titulo);
  g.setColAlignment(c, 1);
}

// The responsible and comment columns of an event row, where the farm has
// them, from column `c` on.
void Escribir_Responsable_Y_Comentario(controls::FlexGrid& g, int fila, int c, CDEventos& e,
                                       const Columnas_Eventos& columnas) {
  // Advancing `c` only when the responsible is written keeps these cells under the headings of
  // Iniciar_Grilla. From column 2, the comment falls in 3 with a responsible and in 2 without. The
  // inseminator's name is read only where the text will use it.
  if (columnas.responsable) {
    Listados_Fijos::Escribir_Celda(g, fila, c++,
             Calculos_Listados::Texto_Responsable(columnas.servicioNatural, e.NombreResponsable(),
                                                  e.NúmeroInseminador(),
                                                  e.NúmeroInseminador() > 0 && !columnas.servicioNatural
                                                      ? e.NombreInseminador()
                                                      : QString()));
  }
  if (columnas.comentario) Listados_Fijos::Escribir_Celda(g, fila, c, e.Comentario());
}

// A grid of one heading row and no fixed column, `titulo` its first
// heading and `columnas` the others (aligned to the left), then the
// farm's responsible and comment columns where it keeps them.
void Iniciar_Grilla(controls::FlexGrid& g, const QString& titulo, const QStringList& columnas,
                    const Columnas_Eventos& eventos) {
  // The order keeps the fixed part smaller than the grid: no fixed column before the grid narrows
  // to one, and two rows before one of them is fixed.
  g.setFixedCols(0);
  g.setCols(1);
  g.setRows(2);
  g.setFixedRows(1);
  Listados_Fijos::Escribir_Celda(g, 0, 0, titulo);
  for (const QString& c : columnas) Agregar_Columna(g, c);
  if (eventos.responsable) Agregar_Columna(g, QStringLiteral("Responsable"));
  if (eventos.comentario) Agregar_Columna(g, QStringLiteral("Comentario"));
}

void Buscar_Animal(CDAnimales& animales, const QString& rp) {
  // The search also makes the animal the current one for the reads that follow. A failed search
  // ends the report with an error, leaving the rows already written in the grid.
  if (!animales.Buscar(rp, false, false))
    vb::Raise(kErrorAnimalNoEncontrado, QStringLiteral("No se encontró el animal"));
}

// The grid grows ten rows at a time before row `fila` is written.
void Crecer(controls::FlexGrid& g, int fila) {
  // One step of ten is enough because callers move at most three rows between calls. With 2 rows,
  // asking for row 2 gives 12, and the next growth comes at row 12. Rows left over stay blank at
  // the bottom.
  if (fila >= g.Rows()) g.setRows(g.Rows() + 10);
}

}  // namespace

Columnas_Eventos Leer_Columnas_Eventos(CDTambos& tambo) {
  Columnas_Eventos c;
  c.servicioNatural = tambo.HaceServicioNatural();
  c.comentario = tambo.CargarComentario();
  c.responsable = tambo.CargarResponsableDeAcción();
  return c;
}

void Eventos_Animales(controls::FlexGrid& g, CCConsulta& consulta, CDAnimales& animales,
                      const Columnas_Eventos& columnas) {
  Iniciar_Grilla(g, QStringLiteral("Fecha"), {QString::fromUtf8("Descripción")}, columnas);
  g.setRowHeight(1, 30);

  // Counts the last row used and is raised before each write, so row 1 stays empty and the first
  // animal goes in row 2.
  int r = 1;
  if (consulta.Cantidad() == 0) return;
  for (consulta.MoveFirst(); !consulta.Eof(); consulta.MoveNext()) {
    Buscar_Animal(animales, vb::CStr(consulta.Valor(QStringLiteral("RP"))));
    ++r;
    Crecer(g, r);
    // Font and colour act on the current cell, so they must follow the write of their own cell and
    // precede the next.
    Listados_Fijos::Escribir_Celda(g, r, 0, QStringLiteral("RP: ") + animales.RP());
    g.setCellFontSize(12);
    g.setCellFontBold(true);
    g.setCellBackColor(g.BackColorFixed());
    Listados_Fijos::Escribir_Celda(g, r, 1, animales.Nombre());
    g.setCellFontName(QStringLiteral("Arial"));
    g.setCellFontSize(12);
    g.setCellFontUnderline(true);
    g.setCellBackColor(g.BackColorFixed());
    CDEventos& e = animales.Evento();
    if (e.Cantidad() < 1) {
      ++r;
      Crecer(g, r);
      Listados_Fijos::Escribir_Celda(g, r, 1, QStringLiteral("Sin eventos registrados"));
    } else {
      for (e.MoveFirst(); !e.Eof(); e.MoveNext()) {
        ++r;
        Crecer(g, r);
        Listados_Fijos::Escribir_Celda(g, r, 0, vb::ShortDateText(e.FechaEvento()));
        Listados_Fijos::Escribir_Celda(g, r, 1, e.DescripciónEvento());
        Escribir_Responsable_Y_Comentario(g, r, 2, e, columnas);
      }
    }
    // An animal in row 2 with three events fills rows 3 to 5; this takes the counter to 7, so the
    // next animal goes in row 8.
    r += 2;
  }
}

void Eventos_Cargados(controls::FlexGrid& g, CCConsulta& consulta, CDAnimales& animales,
                      const Columnas_Eventos& columnas, const vb::Date& desde, const vb::Date& hasta) {
  Iniciar_Grilla(g, QStringLiteral("RP"),
                 {QStringLiteral("Fecha de carga"), QStringLiteral("Fecha evento"), QString::fromUtf8("Descripción")},
                 columnas);
  g.setRow(1);
  g.setCol(0);

  int i = 0;
  for (consulta.MoveFirst(); !consulta.Eof(); consulta.MoveNext()) {
    Buscar_Animal(animales, vb::CStr(consulta.Valor(QStringLiteral("RP"))));
    CDEventos& e = animales.Evento();
    if (e.Cantidad() < 1) continue;
    for (e.MoveFirst(); !e.Eof(); e.MoveNext()) {
      if (!Calculos_Listados::Evento_Cargado(e.FechaAlta(), e.CódigoEvento(), desde, hasta)) continue;
      // Counted only for listed events, so those passed over leave no gaps.
      ++i;
      // Keeps the grid ending at the row about to be written: the first event uses the blank row
      // 1, the second makes it 3 rows.
      if (i >= g.Rows() - 1) g.setRows(i + 1);
      Listados_Fijos::Escribir_Celda(g, i, 0, animales.RP());
      Listados_Fijos::Escribir_Celda(g, i, 1, vb::ShortDateText(e.FechaAlta()));
      Listados_Fijos::Escribir_Celda(g, i, 2, vb::ShortDateText(e.FechaEvento()));
      Listados_Fijos::Escribir_Celda(g, i, 3, e.DescripciónEvento());
      Escribir_Responsable_Y_Comentario(g, i, 4, e, columnas);
    }
  }
}

bool Celulas_Ultimos_Controles(controls::FlexGrid& g, CCConsulta& consulta, CDTambos& tambo, const vb::Date& hoy) {
  const vb::Date inicio = Calculos_Listados::Inicio_Doce_Meses(hoy);
  CDControles& controles = tambo.Control();
  if (controles.Cantidad() < 1) return false;
  std::vector<vb::Date> fechas;
  // The date of position p is kept at index p - 1, and the same p later moves the cursor of
  // controls. Both uses need the walk to follow the order of positions.
  for (controles.MoveFirst(); !controles.Eof(); controles.MoveNext()) fechas.push_back(controles.FechaControl());
  const auto ventana = Calculos_Listados::Controles_A_Listar(fechas, inicio);
  if (!ventana) return false;
  const int n = ventana->Cantidad();
  const bool conLote = tambo.RealizaLoteo();

  g.setRows(consulta.Cantidad() + 2);
  g.setCols(1);
  g.setFixedRows(2);
  g.setTextMatrix(1, 0, QStringLiteral("RP"));
  auto agregar = [&g](const QString& titulo) {
    g.setCols(g.Cols() + 1);
    g.setTextMatrix(1, g.Cols() - 1, titulo);
  };
  if (conLote) agregar(QStringLiteral("Lote"));
  agregar(QStringLiteral("Nombre"));
  // First control column: 3 with Lote, 2 without. The controls fill `f` to `f + n - 1` and the
  // average goes in `f + n`.
  const int f = g.Cols();
  g.setCols(f + n);
  // The repeated text lets the merging row show one heading over all the controls.
  for (int c = f + n - 1; c >= f; --c) g.setTextMatrix(0, c, QStringLiteral("Control"));
  g.setMergeRow(0, true);
  // Newest first: with a window from 10 to 12, column `f` takes control 12, at index 11 of the
  // dates, and `f + 2` takes control 10.
  for (int k = 0; k < n; ++k)
    g.setTextMatrix(1, f + k, Calculos_Listados::Titulo_Control(fechas[static_cast<std::size_t>(ventana->mas_nuevo - k - 1)]));
  agregar(QStringLiteral("Promedio"));

  CDAnimales& animales = tambo.Animal();
  int r = 2;
  if (consulta.Cantidad() <= 0) return true;
  for (consulta.MoveFirst(); !consulta.Eof(); consulta.MoveNext(), ++r) {
    const vb::Date parto = vb::CDate(consulta.Valor(QString::fromUtf8("FechaÚltimoParto")));
    const vb::Date secado = vb::CDate(consulta.Valor(QString::fromUtf8("FechaÚltimoSecado")));
    const QString rp = vb::CStr(consulta.Valor(QStringLiteral("RP")));
    int c = 0;
    g.setTextMatrix(r, c++, rp);
    if (conLote) g.setTextMatrix(r, c++, vb::CStr(consulta.Valor(QStringLiteral("Lote"))));
    g.setTextMatrix(r, c, vb::CStr(consulta.Valor(QStringLiteral("Nombre"))));
    // The cow is found once for her whole row.
    if (!animales.Buscar(rp, false, false)) continue;
    long long suma = 0;
    int cuenta = 0;
    for (int k = 0; k < n; ++k) {
      const int p = ventana->mas_nuevo - k;
      // The control must be current before its date is read and before the production search,
      // which is given no control of its own.
      controles.setPosición(p);
      if (!Calculos_Listados::En_Lactancia_Actual(controles.FechaControl(), parto, secado)) continue;
      CDProduccion& produccion = animales.ProducciónControles();
      if (!produccion.BuscarControlActual()) continue;
      const auto valor =
          Calculos_Listados::Celulas_Del_Control({produccion.Celula(1), produccion.Celula(2), produccion.Celula(3)});
      // Controls skipped here or above leave a blank cell and stay out of both the sum and the
      // count.
      if (!valor) continue;
      g.setTextMatrix(r, f + k, QString::number(*valor));
      suma += *valor;
      ++cuenta;
    }
    // Averages the whole values shown in the row: 200000 and 250001 give 225000. With none, the
    // cell stays blank.
    if (const auto promedio = Calculos_Listados::Promedio_Fila(suma, cuenta))
      g.setTextMatrix(r, f + n, QString::number(*promedio));
  }
  return true;
}

}  // namespace Cuerpos_Listados
