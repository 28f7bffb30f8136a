/*
 * Turns the values of a query into cell texts and puts them into the grid under a table of
 * columns. The table first asks the query for its attributes; after the query has run, it writes
 * the headings, which reset the grid, and then the rows. Texto_Celda is where a cell kind becomes
 * a text, for single cells and bulk fills alike. Single cells go in through the grid's current
 * cell, while a bulk fill gathers whole rows and hands them over together.
 */
#include "corvanel/reports/fixed/celdas_listado.h"

#include <QHash>
#include <bit>
#include <optional>

#include "common/controls/flex_grid.h"
#include "common/platform/vb_date.h"
#include "common/platform/vb_format.h"
#include "common/platform/vb_values.h"
#include "corvanel/base/configuracion.h"
#include "corvanel/model/CCConsulta.h"
#include "corvanel/reports/fixed/marco_listado.h"

namespace Listados_Fijos {

namespace {

// The date a value holds; none for Empty, Null, an empty text (what the
// tree gives for a farm without controls) and the zero date.
std::optional<vb::Date> Fecha_De(const QVariant& valor) {
  // Missing values and empty texts are turned away before the conversion; the zero date can only
  // be recognised after it.
  if (!valor.isValid() || valor.isNull()) return std::nullopt;
  if (valor.typeId() == QMetaType::QString && valor.toString().isEmpty()) return std::nullopt;
  const vb::Date fecha = vb::CDate(valor);
  if (fecha.IsZero()) return std::nullopt;
  return fecha;
}

// The texts of the cells of one fill of the grid: those of a date and of an
// amount made once per value, as the fill's settings (date pattern,
// decimal separator) stay the same throughout.
class Textos_Celdas {
 public:
  QString Texto(Celda tipo, const QVariant& valor) {
    // Reading the raw data as a vb::Date is valid only because the exact type was checked. Dates
    // held in another type take the plain path at the end.
    if (tipo == Celda::Fecha && valor.metaType() == QMetaType::fromType<vb::Date>()) {
      const double serial = static_cast<const vb::Date*>(valor.constData())->serial;
      return Recordado(fechas_, std::bit_cast<quint64>(serial), valor, tipo);
    }
    if (tipo == Celda::Importe && valor.typeId() == QMetaType::Float) {
      const float x = *static_cast<const float*>(valor.constData());
      return Recordado(importes_, std::bit_cast<quint32>(x), valor, tipo);
    }
    return Texto_Celda(tipo, valor);
  }

 private:
  // The text comes from Texto_Celda the first time a key is seen, so a remembered cell reads the
  // same as one made afresh.
  static QString Recordado(QHash<quint64, QString>& textos, quint64 clave, const QVariant& valor, Celda tipo) {
    auto hallado = textos.constFind(clave);
    if (hallado == textos.cend()) hallado = textos.insert(clave, Texto_Celda(tipo, valor));
    return *hallado;
  }

  // Two tables, because the same bits may stand for a date in one and an amount in the other.
  QHash<quint64, QString> fechas_, importes_;
};

}  // namespace

QString Celda_Fecha(const QVariant& valor) {
  const auto fecha = Fecha_De(valor);
  return fecha ? vb::Format(*fecha, Formato_Fecha_Corta) : QString();
}

QString Fecha_Sistema(const QVariant& valor) {
  const auto fecha = Fecha_De(valor);
  return fecha ? vb::ShortDateText(*fecha) : QString();
}

QString Celda_Entero(const QVariant& valor) {
  if (!valor.isValid() || valor.isNull()) return {};
  // The number is made whole before the test, so 0.4 becomes 0 and leaves the cell empty.
  const qint32 n = vb::CLng(valor);
  return n > 0 ? QString::number(n) : QString();
}

QString Celda_Importe(const QVariant& valor) {
  if (!valor.isValid() || valor.isNull()) return {};
  const float x = vb::CSng(valor);
  return x > 0 ? vb::CStr(x) : QString();
}

QString Texto_Celda(Celda tipo, const QVariant& valor) {
  switch (tipo) {
    case Celda::Fecha: return Celda_Fecha(valor);
    case Celda::Entero: return Celda_Entero(valor);
    case Celda::Importe: return Celda_Importe(valor);
    case Celda::Texto: break;
  }
  return vb::CStr(valor);
}

// The cell written stays the current one, and callers rely on this to set its font and colour
// right after.
void Escribir_Celda(controls::FlexGrid& grilla, int fila, int col, const QString& texto) {
  grilla.setRow(fila);
  grilla.setCol(col);
  grilla.setText(texto);
}

// Only rows are added; the columns from `desde` on must already exist.
int Agregar_Fila(controls::FlexGrid& grilla, const QStringList& textos, int desde) {
  grilla.setRows(grilla.Rows() + 1);
  const int fila = grilla.Rows() - 1;
  for (int c = 0; c < textos.size(); ++c) Escribir_Celda(grilla, fila, desde + c, textos[c]);
  return fila;
}

Tabla_Columnas& Tabla_Columnas::Agregar(const QString& titulo, const QString& atributo, Celda tipo, bool condicion) {
  // A column left out shifts the later ones to the left, so grid positions depend on the
  // conditions.
  if (condicion) columnas_.push_back({titulo, atributo, tipo});
  return *this;
}

int Tabla_Columnas::Indice(const QString& titulo) const {
  // Headings compare with upper and lower case distinct, and may repeat; the first one wins.
  for (size_t c = 0; c < columnas_.size(); ++c)
    if (columnas_[c].Titulo == titulo) return static_cast<int>(c);
  return -1;
}

QStringList Tabla_Columnas::Titulos() const {
  QStringList t;
  for (const auto& c : columnas_) t << c.Titulo;
  return t;
}

void Tabla_Columnas::Pedir_Atributos(CCConsulta& consulta) const {
  QStringList pedidos;
  for (const auto& c : columnas_) {
    // Several columns may show one attribute, and names differing only in case count as the same.
    if (c.Atributo.isEmpty() || pedidos.contains(c.Atributo, Qt::CaseInsensitive)) continue;
    pedidos << c.Atributo;
    consulta.AgregarAtributoConsulta(c.Atributo);
  }
}

QStringList Tabla_Columnas::Fila(CCConsulta& consulta) const {
  QStringList textos;
  for (const auto& c : columnas_) textos << (c.Atributo.isEmpty() ? QString() : Texto_Celda(c.Tipo, consulta.Valor(c.Atributo)));
  return textos;
}

void Tabla_Columnas::Escribir_Titulos(controls::FlexGrid& grilla) const {
  // Shrinking to one cell first drops the columns and rows of an earlier fill. That cell serves
  // the first heading, so widening starts with the second.
  grilla.setCols(1);
  grilla.setRows(1);
  for (size_t c = 0; c < columnas_.size(); ++c) {
    if (c > 0) grilla.setCols(grilla.Cols() + 1);
    Escribir_Celda(grilla, 0, static_cast<int>(c), columnas_[c].Titulo);
  }
}

int Tabla_Columnas::Agregar_Fila(controls::FlexGrid& grilla, CCConsulta& consulta) const {
  // The namespace is needed because the member of the same name hides the free function.
  return Listados_Fijos::Agregar_Fila(grilla, Fila(consulta));
}

void Tabla_Columnas::Agregar_Filas(controls::FlexGrid& grilla, CCConsulta& consulta) const {
  // Each column's place among the query's, found once; a name the query
  // does not have is read by Valor at each row, which says so.
  std::vector<int> lugares;
  lugares.reserve(columnas_.size());
  // A column without attribute and a name the query lacks both get -1; the loop tells them apart
  // by testing the attribute first.
  for (const auto& c : columnas_) lugares.push_back(c.Atributo.isEmpty() ? -1 : consulta.IndiceColumna(c.Atributo));
  Textos_Celdas textos;
  std::vector<QStringList> filas;
  filas.reserve(static_cast<std::size_t>(consulta.Cantidad()));
  try {
    Recorrer(consulta, [&](CCConsulta& q) {
      QStringList fila;
      fila.reserve(static_cast<qsizetype>(columnas_.size()));
      for (std::size_t i = 0; i < columnas_.size(); ++i) {
        const Columna_Listado& c = columnas_[i];
        if (c.Atributo.isEmpty()) {
          fila << QString();
        } else if (lugares[i] < 0) {
          fila << Texto_Celda(c.Tipo, q.Valor(c.Atributo));
        } else {
          fila << textos.Texto(c.Tipo, q.ValorEn(lugares[i]));
        }
      }
      // A row joins the list only once complete, so a failure halfway through it leaves none of
      // its cells in the grid.
      filas.push_back(std::move(fila));
    });
  } catch (...) {
    // The rows made before the failure are in the grid, as when each row
    // is written as it is made.
    grilla.AppendRows(filas);
    throw;
  }
  grilla.AppendRows(filas);
}

}  // namespace Listados_Fijos
