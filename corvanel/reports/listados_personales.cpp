/*
 * Loads, stores and deletes the reports that users compose, and turns looks, cell values and
 * headings into what the screen and the paper show. Leer fills a Definicion from three tables;
 * Guardar writes the whole of it back, after picking a menu access key that the other reports
 * leave free. Guardar and Eliminar each run their statements in one transaction on the shared
 * Base_Datos and carry along the viewer's settings, which are tied to a report by its name and not
 * by its number. Beside these, small functions apply looks to a grid, run a print job and build
 * texts.
 */
#include "corvanel/reports/listados_personales.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <limits>

#include "common/controls/control_support.h"
#include "common/controls/flex_grid.h"
#include "common/dao/transaction.h"
#include "common/platform/safe_number.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_format.h"
#include "common/platform/vb_values.h"
#include "common/platform/vb_variant.h"
#include "common/util/textos.h"
#include "common/platform/dialogs.h"
#include "corvanel/base/bases.h"
#include "corvanel/shared/impresora.h"

namespace Listados_Personales {

namespace {

// Has to stay equal to the ending that Listado_Fijo::Sin_LP takes off, and to the one in the
// stored Nombre_Listado values.
const QString kSufijo = QStringLiteral("_LP");
// The viewer's tables of saved settings, in the order they are written.
const char* const kTablas_Visor[] = {"ListadoFijoColumnasOrigen", "ListadosFijosOrigen", "ListadoFijoColumnas"};

QString Texto(const dao::Recordset& rs, const char* campo) {
  const QVariant v = rs.Value(QLatin1String(campo));
  return vb::IsNull(v) || !v.isValid() ? QString() : v.toString();
}
bool SiNo(const dao::Recordset& rs, const char* campo) {
  const QVariant v = rs.Value(QLatin1String(campo));
  return !vb::IsNull(v) && v.isValid() && vb::CBool(v);
}
// A stored Single; 0 for Null and for a value that is no number in a Single's range.
float Numero(const dao::Recordset& rs, const char* campo) {
  constexpr double kMayor = std::numeric_limits<float>::max();
  return static_cast<float>(vb::ReadDouble(rs.Value(QLatin1String(campo)), -kMayor, kMayor).value);
}
qint32 Entero(const dao::Recordset& rs, const char* campo) { return vb::ReadLong(rs.Value(QLatin1String(campo))).value; }

// The largest font size a look takes, in points.
constexpr qint16 kTamano_Maximo = 1638;

// Serves both the report row and the column rows, because the two tables name their Atrib_ columns
// alike.
Aspecto Leer_Aspecto(const dao::Recordset& rs) {
  Aspecto a;
  a.Nombre_Fuente = Texto(rs, "Atrib_Nombre_Fuente");
  // A size beyond any font's is read as none, as Null is: the grid keeps its own.
  a.Tamano = vb::ReadDouble(rs.Value(QLatin1String("Atrib_Tamano")), 0, kTamano_Maximo).value;
  a.Color = Entero(rs, "Atrib_Color");
  a.Negrita = SiNo(rs, "Atrib_Negrita");
  a.Cursiva = SiNo(rs, "Atrib_Cursiva");
  a.Subrayado = SiNo(rs, "Atrib_Subrayado");
  a.Tachado = SiNo(rs, "Atrib_Tachado");
  a.ColorFondo = Entero(rs, "Atrib_ColorFondo");
  return a;
}

// The order is a contract: these eight values fill positional "?" marks in the column insert and
// in the report's UPDATE and INSERT, so a change here must be made in all three statements.
QVariantList Valores_Aspecto(const Aspecto& a) {
  return {a.Nombre_Fuente, a.Tamano, a.Color, a.Negrita, a.Cursiva, a.Subrayado, a.Tachado, a.ColorFondo};
}

// Numbers the rows by their place in the vector, 1 for the first, and does not write Columna::Id,
// so the rows that Guardar replaces lose their old Ids. For a column without its own look the
// Atrib_ look fields are left out of the insert; only the flag 0 is stored.
void Escribir_Columnas(qint32 n, const Definicion& d) {
  dao::PreparedStatement sencilla = Base_Datos.Prepare(QStringLiteral(
      "INSERT INTO ListadosPersonalesCampos (N_listado, Posicion, NombreCampo, EtiquetaColumna, NombreParaUsuario, "
      "Descripcion, Categoria, Tipo, TipoOpciones, ValorNulo, Atrib_ColumnaPersonalizada) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"));
  dao::PreparedStatement propia = Base_Datos.Prepare(QStringLiteral(
      "INSERT INTO ListadosPersonalesCampos (N_listado, Posicion, NombreCampo, EtiquetaColumna, NombreParaUsuario, "
      "Descripcion, Categoria, Tipo, TipoOpciones, ValorNulo, Atrib_ColumnaPersonalizada, Atrib_Nombre_Fuente, "
      "Atrib_Tamano, Atrib_Color, Atrib_Negrita, Atrib_Cursiva, Atrib_Subrayado, Atrib_Tachado, Atrib_ColorFondo) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?)"));
  for (std::size_t i = 0; i < d.Columnas.size(); ++i) {
    const Columna& c = d.Columnas[i];
    QVariantList v{n,
                   static_cast<qint32>(i + 1),
                   c.Campo.Nombre,
                   c.Campo.EtiquetaColumna,
                   c.Campo.NombreParaUsuario,
                   c.Campo.Descripción,
                   c.Campo.Categoría,
                   c.Campo.Tipo,
                   c.Campo.TipoOpciones,
                   c.Campo.ValorNulo};
    // The ten values in v fit the first statement as they are; the second takes the same ten and
    // then the eight of the look. The flag itself is a literal in each statement.
    if (!c.Personalizada) {
      sencilla.Run(v);
      continue;
    }
    const QVariantList a = Valores_Aspecto(c.Propio);
    propia.Run(v + a);
  }
}

void Escribir_Condiciones(qint32 n, const Definicion& d) {
  dao::PreparedStatement st = Base_Datos.Prepare(QStringLiteral(
      "INSERT INTO ListadosPersonalesExpresionesFiltro (N_listado, Situacion, Condicion_Con_Anterior, Nombre_Tabla, "
      "Categoria_Campo_1, Nombre_Campo_1, Operador, Tipo_Elemento_2, Categoria_Campo_2, Nombre_Campo_2, Texto, "
      "Numero, Si_No, Dias) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
  // Writes a row for each of the three places, also for a condition left blank, with Situacion 1
  // to 3 for the array's 0 to 2.
  for (int k = 0; k < 3; ++k) {
    const Expresion& e = d.Condiciones[static_cast<std::size_t>(k)];
    st.Run({n, k + 1, e.Condición_Con_Anterior, e.Nombre_Tabla, e.Categoría_Campo_1, e.Nombre_Campo_1, e.Operador,
            e.Tipo_Elemento_2, e.Categoría_Campo_2, e.Nombre_Campo_2, e.Texto, static_cast<double>(e.Número),
            e.Si_No, e.Días});
  }
}

bool Existe(qint32 n) {
  return vb::CLng(Base_Datos.Scalar(QStringLiteral("SELECT COUNT(*) FROM ListadosPersonales WHERE N_listado = ?"), {n})) > 0;
}

}  // namespace

QString Texto_No_Encontrado() { return QStringLiteral("No se encontró el listado"); }

// Going through a Fuente and back with De_Fuente loses the fraction of the size: 8.25 becomes 8.
Fuente A_Fuente(const Aspecto& a) {
  Fuente f;
  f.Nombre_Fuente = a.Nombre_Fuente;
  f.Tamaño = vb::ReadInteger(QVariant(a.Tamano), 0, kTamano_Maximo).value;
  f.Color = a.Color;
  f.ColorFondo = a.ColorFondo;
  f.Negrita = a.Negrita;
  f.Cursiva = a.Cursiva;
  f.Subrayado = a.Subrayado;
  f.Tachado = a.Tachado;
  return f;
}

Aspecto De_Fuente(const Fuente& f) {
  // Filled by position, so it depends on the order of the fields in Aspecto; swapping two of the
  // flags there would still compile and mix them up.
  return {f.Nombre_Fuente, static_cast<double>(f.Tamaño), f.Color, f.Negrita, f.Cursiva, f.Subrayado, f.Tachado,
          f.ColorFondo};
}

QColor Color_Pintado(qint32 colorGuardado) { return controls::ToQColor(static_cast<controls::OleColor>(colorGuardado)); }

// Only the name and the size are skipped when absent. The colours and the four flags are set as
// they stand, 0 and false included, so they replace what the grid had.
void Dar_Aspecto_Grilla(controls::FlexGrid& g, const Aspecto& a) {
  if (!a.Nombre_Fuente.isEmpty()) g.setFontName(a.Nombre_Fuente);
  if (a.Tamano > 0) g.setFontSize(static_cast<float>(a.Tamano));
  g.setForeColor(static_cast<controls::OleColor>(a.Color));
  g.setFontBold(a.Negrita);
  g.setFontItalic(a.Cursiva);
  g.setFontUnderline(a.Subrayado);
  g.setFontStrikethru(a.Tachado);
  g.setBackColor(static_cast<controls::OleColor>(a.ColorFondo));
}

// Works on whichever cell is current, so the caller has to move the grid there first.
void Dar_Aspecto_Celda(controls::FlexGrid& g, const Aspecto& a) {
  g.setCellForeColor(static_cast<controls::OleColor>(a.Color));
  g.setCellBackColor(static_cast<controls::OleColor>(a.ColorFondo));
  g.setCellFontItalic(a.Cursiva);
  g.setCellFontBold(a.Negrita);
  if (!a.Nombre_Fuente.isEmpty()) g.setCellFontName(a.Nombre_Fuente);
  g.setCellFontUnderline(a.Subrayado);
  g.setCellFontStrikeThrough(a.Tachado);
  if (a.Tamano > 0) g.setCellFontSize(static_cast<float>(a.Tamano));
}

void Imprimir(const std::function<void(Impresion::Impresora&)>& imprimir) {
  // Qt stacks override cursors, so this call needs its own restore on the normal path and on the
  // error path.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    Impresion::Impresora& p = Impresion::Printer();
    imprimir(p);
    // Reached only when the callback returns; if it raises a RuntimeError the document is not
    // ended here.
    p.EndDoc();
  } catch (const vb::RuntimeError& e) {
    // Restored before the message box, so that the user does not answer it under the hourglass.
    QApplication::restoreOverrideCursor();
    vb::MsgBox(e.Description(), vb::vbExclamation);
    return;
  }
  QApplication::restoreOverrideCursor();
}

QString Texto_Fuente(const QString& nombre, double tamano, bool negrita, bool cursiva, bool subrayado, bool tachado) {
  // A face this system does not have (the Windows faces of older reports)
  // shows as the one that stands in for it.
  const QString cara = QFontDatabase::hasFamily(nombre) ? nombre : QFontInfo(QFont(nombre)).family();
  // The blank after the size is always there and each attribute brings its own, so an installed
  // Arial of 10 points in bold reads "Arial  10  negrita", and a plain one ends in a blank.
  QString t = cara + QStringLiteral("  ") + vb::CStr(static_cast<float>(tamano)) + QStringLiteral(" ");
  if (negrita) t += QStringLiteral(" negrita");
  if (cursiva) t += QStringLiteral(" cursiva");
  if (subrayado) t += QStringLiteral(" subrayado");
  if (tachado) t += QStringLiteral(" tachado");
  return t;
}

// ---------------------------------------------------------------- access keys

qint16 Lugar_Tecla(const QString& nombre, const QString& usados) {
  // Held in upper case, as is the text in `usados`, so each character is raised before it is
  // compared. The blank at the end keeps the gaps between words from becoming keys.
  static const QString rechazadas = QStringLiteral("ÁÉÍÓÚÑ ");
  for (int i = 0; i < nombre.size(); ++i) {
    const QString ch = nombre.mid(i, 1).toUpper();
    // For "Vacas secas" with "VA" in use, V and A are passed over and C is taken, which returns 3.
    if (!Funciones::Texto_Alfanumerico(ch) || rechazadas.contains(ch) || usados.contains(ch)) continue;
    return static_cast<qint16>(i + 1);
  }
  return 0;
}

QString Teclas_En_Uso(qint32 noBuscar) {
  QString usados;
  dao::Recordset rs =
      Base_Datos.OpenRecordset(QStringLiteral("SELECT N_listado, Nombre, Lugar_Tecla_Acceso FROM ListadosPersonales"), {});
  for (; !rs.Eof(); rs.MoveNext()) {
    // A report being changed must not find its own present key taken. For a new report the number
    // is 0, which leaves none out.
    if (Entero(rs, "N_listado") == noBuscar) continue;
    const QString nombre = Texto(rs, "Nombre");
    const int lugar = Entero(rs, "Lugar_Tecla_Acceso");
    // Turns the stored position, counted from 1, into an index; 0 falls on the first character,
    // where Titulo_Menu also puts the mark.
    const int i = lugar > 0 ? lugar - 1 : 0;
    // Leaves out an empty name and a position beyond the name's end.
    if (i < nombre.size()) usados += nombre.mid(i, 1);
  }
  return usados.toUpper();
}

QString Titulo_Menu(const QString& nombre, qint16 lugar) {
  if (lugar <= 0 || lugar > nombre.size() + 1) return QStringLiteral("&") + nombre;
  // "Vacas secas" with position 3 becomes "Va&cas secas".
  return nombre.left(lugar - 1) + QStringLiteral("&") + nombre.mid(lugar - 1);
}

// ---------------------------------------------------------------- definitions

Definicion Leer(qint32 n) {
  Definicion d;
  {
    dao::Recordset rs =
        Base_Datos.OpenRecordset(QStringLiteral("SELECT * FROM ListadosPersonales WHERE N_listado = ?"), {n});
    // Raised before anything is filled in, so the caller gets an error and not an empty
    // definition.
    if (rs.Eof()) vb::Raise(kNo_Encontrado, Texto_No_Encontrado());
    d.N_listado = n;
    d.Nombre = Texto(rs, "Nombre");
    d.Titulo = Texto(rs, "Titulo");
    d.IdentificarTambo = SiNo(rs, "IdentificarTambo");
    d.ColocarFecha = SiNo(rs, "ColocarFecha");
    d.Lugar_Tecla_Acceso = static_cast<qint16>(Entero(rs, "Lugar_Tecla_Acceso"));
    d.General = Leer_Aspecto(rs);
  }
  // The vector keeps this order and Escribir_Columnas numbers by it, so gaps close on the next
  // save: columns stored at 1, 3 and 4 are written back at 1, 2 and 3.
  dao::Recordset rs = Base_Datos.OpenRecordset(
      QStringLiteral(
          "SELECT * FROM ListadosPersonalesCampos WHERE N_listado = ? ORDER BY Posicion NULLS FIRST"),
      {n});
  for (; !rs.Eof(); rs.MoveNext()) {
    Columna c;
    c.Id = Entero(rs, "Id");
    c.Campo.Nombre = Texto(rs, "NombreCampo");
    c.Campo.EtiquetaColumna = Texto(rs, "EtiquetaColumna");
    c.Campo.NombreParaUsuario = Texto(rs, "NombreParaUsuario");
    c.Campo.Descripción = Texto(rs, "Descripcion");
    c.Campo.Categoría = Entero(rs, "Categoria");
    c.Campo.Tipo = Entero(rs, "Tipo");
    c.Campo.TipoOpciones = Entero(rs, "TipoOpciones");
    c.Campo.ValorNulo = Texto(rs, "ValorNulo");
    c.Personalizada = SiNo(rs, "Atrib_ColumnaPersonalizada");
    // Without the flag Propio keeps its defaults, whatever the row holds in its look fields.
    if (c.Personalizada) c.Propio = Leer_Aspecto(rs);
    d.Columnas.push_back(c);
  }
  rs = Base_Datos.OpenRecordset(QStringLiteral("SELECT * FROM ListadosPersonalesExpresionesFiltro WHERE "
                                               "N_listado = ? ORDER BY Situacion NULLS FIRST"),
                                {n});
  for (; !rs.Eof(); rs.MoveNext()) {
    const int k = Entero(rs, "Situacion");
    // The array has just three places, so a row outside them is passed over. A place with no row
    // keeps its default Expresion, and if two rows share a place the later one read wins.
    if (k < 1 || k > 3) continue;
    Expresion& e = d.Condiciones[static_cast<std::size_t>(k - 1)];
    e.Condición_Con_Anterior = Texto(rs, "Condicion_Con_Anterior");
    e.Nombre_Tabla = Texto(rs, "Nombre_Tabla");
    e.Categoría_Campo_1 = Entero(rs, "Categoria_Campo_1");
    e.Nombre_Campo_1 = Texto(rs, "Nombre_Campo_1");
    e.Operador = Texto(rs, "Operador");
    e.Tipo_Elemento_2 = Entero(rs, "Tipo_Elemento_2");
    e.Categoría_Campo_2 = Entero(rs, "Categoria_Campo_2");
    e.Nombre_Campo_2 = Texto(rs, "Nombre_Campo_2");
    e.Texto = Texto(rs, "Texto");
    e.Número = Numero(rs, "Numero");
    e.Si_No = SiNo(rs, "Si_No");
    e.Días = Entero(rs, "Dias");
  }
  return d;
}

qint32 Guardar(Definicion& d, const QString& nombreOriginal, bool camposModificados) {
  const bool modificando = d.N_listado > 0;
  // The number and the key are worked out in locals and reach `d` only after the transaction, so a
  // failed save leaves the caller's definition as it was.
  qint32 n = d.N_listado;
  qint16 lugar = 0;
  dao::RunInTransaction(Base_Datos, [&] {
    // Without this test an UPDATE of a deleted report would change no row and raise nothing, and
    // the inserts that follow would write columns for a report that is gone.
    if (modificando && !Existe(n)) vb::Raise(kNo_Encontrado, Texto_No_Encontrado());
    // The report's own row is left out when modifying, so it can keep its key if the name still
    // yields it.
    lugar = Lugar_Tecla(d.Nombre, Teclas_En_Uso(modificando ? n : 0));
    // Five values and the eight of the look make the thirteen that both statements expect in this
    // order; the UPDATE adds the number for its WHERE.
    const QVariantList fila =
        QVariantList{d.Nombre, d.Titulo, d.IdentificarTambo, d.ColocarFecha, lugar} + Valores_Aspecto(d.General);
    if (modificando) {
      Base_Datos.Execute(QStringLiteral("UPDATE ListadosPersonales SET Nombre = ?, Titulo = ?, IdentificarTambo = ?, "
                                        "ColocarFecha = ?, Lugar_Tecla_Acceso = ?, Atrib_Nombre_Fuente = ?, "
                                        "Atrib_Tamano = ?, Atrib_Color = ?, Atrib_Negrita = ?, Atrib_Cursiva = ?, "
                                        "Atrib_Subrayado = ?, Atrib_Tachado = ?, Atrib_ColorFondo = ? "
                                        "WHERE N_listado = ?"),
                         fila + QVariantList{n});
      // Old columns and conditions are cleared first because the writers below only insert;
      // otherwise they would stand beside the new ones.
      Base_Datos.Execute(QStringLiteral("DELETE FROM ListadosPersonalesCampos WHERE N_listado = ?"), {n});
      Base_Datos.Execute(QStringLiteral("DELETE FROM ListadosPersonalesExpresionesFiltro WHERE N_listado = ?"), {n});
    } else {
      Base_Datos.Execute(QStringLiteral("INSERT INTO ListadosPersonales (Nombre, Titulo, IdentificarTambo, "
                                        "ColocarFecha, Lugar_Tecla_Acceso, Atrib_Nombre_Fuente, Atrib_Tamano, "
                                        "Atrib_Color, Atrib_Negrita, Atrib_Cursiva, Atrib_Subrayado, Atrib_Tachado, "
                                        "Atrib_ColorFondo) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                         fila);
      // Has to be read before the columns and conditions are inserted, since those inserts would
      // replace the last id.
      n = static_cast<qint32>(Base_Datos.LastInsertId());
    }
    Escribir_Columnas(n, d);
    Escribir_Condiciones(n, d);
    // Leaves only the lambda. A new report has no earlier name whose settings could move.
    if (!modificando) return;
    // The comparison is exact, so a mere change of letter case counts as a new name. When
    // modifying, the caller has to pass the stored name: with the empty default this branch is
    // taken and looks for settings under "_LP" alone.
    if (d.Nombre != nombreOriginal) {
      // A table name cannot be a bound parameter, so it is put into the text, from the fixed list;
      // the report names are bound.
      for (const char* tabla : kTablas_Visor)
        Base_Datos.Execute(
            QStringLiteral("UPDATE %1 SET Nombre_Listado = ? WHERE Nombre_Listado = ?").arg(QLatin1String(tabla)),
            {d.Nombre + kSufijo, nombreOriginal + kSufijo});
    } else if (camposModificados) {
      // 999 is the code that Listado_Fijo::Leer_Orden reads as no order. A saved order is a column
      // number, which could point to another column once the fields have changed.
      Base_Datos.Execute(QStringLiteral("UPDATE ListadosFijosOrigen SET ColumnaOrdenacion = 999 WHERE Nombre_Listado = ?"),
                         {d.Nombre + kSufijo});
    }
  });
  d.N_listado = n;
  d.Lugar_Tecla_Acceso = lugar;
  return n;
}

bool Eliminar(qint32 n, const QString& nombre) {
  bool habia = false;
  dao::RunInTransaction(Base_Datos, [&] {
    habia = Existe(n);
    // Ends the lambda before any delete, so the viewer's settings under `nombre` stay when the
    // report is not there.
    if (!habia) return;
    // The columns and conditions go with the report row (the schema's
    // cascade); they are named too, so that no row outlives its report.
    Base_Datos.Execute(QStringLiteral("DELETE FROM ListadosPersonalesCampos WHERE N_listado = ?"), {n});
    Base_Datos.Execute(QStringLiteral("DELETE FROM ListadosPersonalesExpresionesFiltro WHERE N_listado = ?"), {n});
    Base_Datos.Execute(QStringLiteral("DELETE FROM ListadosPersonales WHERE N_listado = ?"), {n});
    // These rows are found by the name passed in, which is not checked against the report's row,
    // so it has to be the stored name.
    for (const char* tabla : kTablas_Visor)
      Base_Datos.Execute(QStringLiteral("DELETE FROM %1 WHERE Nombre_Listado = ?").arg(QLatin1String(tabla)),
                         {nombre + kSufijo});
  });
  return habia;
}

// Passing 0 for a report not yet stored leaves none out of the count; passing a report's own
// number lets it keep its name.
bool Nombre_En_Uso(const QString& nombre, qint32 noContar) {
  return vb::CLng(Base_Datos.Scalar(
             QStringLiteral("SELECT COUNT(*) FROM ListadosPersonales WHERE Nombre = ? COLLATE ES AND N_listado <> ?"),
             {nombre, noContar})) > 0;
}

// ---------------------------------------------------------------- the runner's texts

QString Texto_Celda(int tipo, const QVariant& v, const QString& valorNulo) {
  // Worked out once for all types, and tested before a value is converted.
  const bool vacio = !v.isValid() || vb::IsNull(v);
  switch (tipo) {
    case 1: {
      // A value that is no finite number shows nothing.
      const vb::NumberReading<double> numero = vb::ReadDouble(v);
      if (vacio || !vb::IsNumeric(v) || !numero) return {};
      // With "0P" a 0 is shown, as it lies above -1; otherwise 0 stays blank. The text is made
      // from the value itself and not from the number read.
      const double limite = valorNulo == QLatin1String("0P") ? -1 : 0;
      return numero.value > limite ? vb::CStr(v) : QString();
    }
    case 2:
      return vacio ? QString() : vb::CStr(v);
    case 3: {
      if (vacio || !(vb::IsDate(v) || vb::IsNumeric(v))) return {};
      // A number beyond the dates' range shows nothing, as no date does.
      const double serial = vb::IsDate(v) ? vb::CDate(v).serial : vb::ReadDouble(v).value;
      // A time of day is rounded and not cut: 2.25 and 2.5 give day 2, 2.75 gives day 3. The range
      // is tested after this, because rounding can move a value across a bound.
      const double dia = vb::RoundHalfEven(serial);
      if (dia <= 0 || !vb::Date::InRange(dia)) return {};
      return vb::ShortDateText(vb::Date(dia));
    }
    case 4:
      // Unlike the other types, an empty value here still gives a text, "No".
      return !vacio && vb::CBool(v) ? QStringLiteral("Si") : QStringLiteral("No");
    default:
      return {};
  }
}

// Each bit is a separate demand and the first one not met hides the column: 5 (1 + 4) needs both
// RealizaLoteo and LlevaAnalisisProteinas. 0 is shown for every farm, and a bit not tested here,
// such as 128, hides nothing.
bool Columna_Mostrada(int o, const Opciones_Tambo& t) {
  if ((o & 1) && !t.RealizaLoteo) return false;
  if ((o & 2) && !t.LlevaAnalisisGrasa) return false;
  if ((o & 4) && !t.LlevaAnalisisProteinas) return false;
  if ((o & 8) && !t.LlevaAnalisisLactosa) return false;
  if ((o & 16) && !t.LlevaAnalisisCelulas) return false;
  if ((o & 32) && !t.LLevaStockSemen) return false;
  if ((o & 64) && !t.HaceServicioNatural) return false;
  // The two tests on CantidadOrdenes differ: with 2, a column with bit 256 is shown and one with
  // bit 512 is not, as that needs 3 or more.
  if ((o & 256) && t.CantidadOrdenes == 1) return false;
  if ((o & 512) && t.CantidadOrdenes < 3) return false;
  return true;
}

std::vector<Linea_Encabezado> Encabezado(const Definicion& d, bool borrador, const Datos_Tambo& t) {
  std::vector<Linea_Encabezado> l;
  const QString tambo = t.Palabra + QStringLiteral(": ") + t.Tambo;
  const QString est = QStringLiteral("Establecimiento: ") + t.Establecimiento;
  const QString prod = QStringLiteral("Productor: ") + t.Productor;
  // The draft is a fixed form with dotted blanks to fill in by hand. It returns early, so the
  // title and the two switches of `d` have no effect on it.
  if (borrador) {
    l.push_back({QStringLiteral("Borrador de ") + t.Palabra, t.X_Titulo, 400, 14, true});
    // Lines given with three values take size 12 and no underline from the defaults of
    // Linea_Encabezado.
    l.push_back({tambo, 0, 1200});
    l.push_back({est, 0, 1600});
    l.push_back({prod, 0, 2000});
    l.push_back({QStringLiteral("Fecha del control:  ......../......../..........."), 0, 2400});
    l.push_back({QStringLiteral("Hora:  ................................................."), 0, 2800});
    l.push_back({QStringLiteral("Inspector:  .........................................."), 0, 3200});
    // Starts a second column at X 5500, on the same heights as the left one from 1200 to 2800.
    l.push_back({QStringLiteral("Último control: ") + t.Ultimo_Control, 5500, 1200});
    l.push_back({QStringLiteral("Total de vacas en ordeño:  ....................."), 5500, 1600});
    l.push_back({QStringLiteral("Producción:  ................  litros"), 5500, 2000});
    l.push_back({QStringLiteral("% Grasa:  ................"), 5500, 2400});
    l.push_back({QStringLiteral("Células somáticas:  .....................  cel/ml"), 5500, 2800});
    return l;
  }
  // Room for the title: the farm's lines start at 800 without one and at 1200 with one.
  const int T = d.Titulo.size() > 0 ? 400 : 0;
  if (T > 0) l.push_back({d.Titulo, t.X_Titulo, 400, 14, true});
  if (d.IdentificarTambo) {
    l.push_back({tambo, 0, T + 800});
    l.push_back({est, 0, T + 1200});
    l.push_back({prod, 0, T + 1600});
  }
  // Its height does not move with the title: at 1200 it stands level with the farm's line when
  // there is a title and with the establishment's when there is none.
  if (d.ColocarFecha) l.push_back({QStringLiteral("Fecha de emision: ") + t.Hoy, 6500, 1200});
  return l;
}

}  // namespace Listados_Personales
