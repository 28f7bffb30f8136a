#include "corvanel/reports/fixed/celdas_listado.h"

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
  if (!valor.isValid() || valor.isNull()) return std::nullopt;
  if (valor.typeId() == QMetaType::QString && valor.toString().isEmpty()) return std::nullopt;
  const vb::Date fecha = vb::CDate(valor);
  if (fecha.IsZero()) return std::nullopt;
  return fecha;
}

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

void Escribir_Celda(controls::FlexGrid& grilla, int fila, int col, const QString& texto) {
  grilla.setRow(fila);
  grilla.setCol(col);
  grilla.setText(texto);
}

int Agregar_Fila(controls::FlexGrid& grilla, const QStringList& textos, int desde) {
  grilla.setRows(grilla.Rows() + 1);
  const int fila = grilla.Rows() - 1;
  for (int c = 0; c < textos.size(); ++c) Escribir_Celda(grilla, fila, desde + c, textos[c]);
  return fila;
}

Tabla_Columnas& Tabla_Columnas::Agregar(const QString& titulo, const QString& atributo, Celda tipo, bool condicion) {
  if (condicion) columnas_.push_back({titulo, atributo, tipo});
  return *this;
}

int Tabla_Columnas::Indice(const QString& titulo) const {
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
  grilla.setCols(1);
  grilla.setRows(1);
  for (size_t c = 0; c < columnas_.size(); ++c) {
    if (c > 0) grilla.setCols(grilla.Cols() + 1);
    Escribir_Celda(grilla, 0, static_cast<int>(c), columnas_[c].Titulo);
  }
}

int Tabla_Columnas::Agregar_Fila(controls::FlexGrid& grilla, CCConsulta& consulta) const {
  return Listados_Fijos::Agregar_Fila(grilla, Fila(consulta));
}

void Tabla_Columnas::Agregar_Filas(controls::FlexGrid& grilla, CCConsulta& consulta) const {
  Recorrer(consulta, [&](CCConsulta& q) { Agregar_Fila(grilla, q); });
}

}  // namespace Listados_Fijos
