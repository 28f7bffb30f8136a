#include "corvanel/codetables/tipos_evento.h"

#include <QMultiHash>
#include <array>
#include <initializer_list>
#include <memory>

#include "common/util/globales.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/model/CEventos.h"
#include "corvanel/model/CTablas.h"

namespace CL_Rutinas {
namespace {

// --- The built-in vocabulary ------------------------------------------------------

struct TablaIncorporada {
  int numero;
  const char* nombre;
  bool fija;
};

// The code tables in catalogue order (the code-table window lists them so).
// Table 100 is the entry to the comment tables.
constexpr std::array<TablaIncorporada, 20> kTablas = {{
    {13, "Sexo de la Cría", true},
    {20, "Tipo de Parto", false},
    {4, "Estado de la Cría", true},
    {22, "Causa del Aborto", false},
    {1, "Diagnóstico de Útero", true},
    {24, "Enfermedad de Útero", false},
    {0, "Enfermedad de Ovario", false},
    {2, "Especific. de Venta", false},
    {3, "Especific. de Muerte", false},
    {6, "Medicación de Cuartos Mamarios", false},
    {7, "Medicación Genital", false},
    {8, "Medicamento", false},
    {21, "Vía de Aplicación", false},
    {17, "Tipo de Enfermedad", false},
    {9, "Causa de no Inseminar", false},
    {10, "Causa del Rechazo", false},
    {14, "Tipo de Análisis", false},
    {11, "Resultado del Análisis", false},
    {25, "Indicaciones Especiales", false},
    {100, "Comentarios", false},
}};

// A typification slot: its table and the captions set for it (none: the
// catalogue shows the table's name).
struct RanuraIncorporada {
  int tabla = -1;
  const char* texto = nullptr;
  const char* reducido = nullptr;
};

struct TipoIncorporado {
  int codigo;
  const char* nombre;
  const char* nombreCorto;
  std::array<RanuraIncorporada, CEventos::kRanuras> ranuras;
};

// The event types in catalogue order: windows list them so and index their
// controls by the place.
const std::array<TipoIncorporado, 13>& TiposIncorporados() {
  static const std::array<TipoIncorporado, 13> tipos = {{
      {0, "Parto", nullptr, {{{13, nullptr, "Sexo Cría"}, {20}, {4, nullptr, "Estado Cría"}}}},
      {15, "Aborto", nullptr, {{{22, "Causa", "Causa"}}}},
      {2, "Servicio", nullptr, {}},
      {3, "Celo", nullptr, {{{9, nullptr, "Causa"}, {7, nullptr, "Med. Genital"}, {21, nullptr, "Vía Aplic."}}}},
      {4, "Secado", nullptr, {{{6, "Med. Cuartos Mamarios", "Med. de C. Mam."}}}},
      {9, "Venta", nullptr, {{{2, "Especificación", "Especificación"}}}},
      {16, "Muerte", nullptr, {{{3, "Especificación", "Especificación"}}}},
      {5,
       "Tacto rectal",
       nullptr,
       {{{1, nullptr, "Diag. Útero"},
         {24, nullptr, "Enf. Útero"},
         {0, nullptr, "Diag. Ovario"},
         {7, nullptr, "Med. Genital"},
         {21, nullptr, "Vía Aplic."}}}},
      {11, "Enfermedad", nullptr, {{{17, nullptr, "Tipo"}, {8}, {21, nullptr, "Vía Aplic."}}}},
      {12, "Medicación", nullptr, {{{8}, {21, nullptr, "Vía Aplic."}}}},
      {10, "Rechazo", nullptr, {{{10, "Causa", "Causa"}}}},
      {13, "Análisis", nullptr, {{{14}, {11, "Resultado", "Resultado"}}}},
      {17, "Indicación especial", "Indic. Esp.", {{{25, "Indicación", "Indicación"}}}},
  }};
  return tipos;
}

constexpr int kDesplazamientoComentarios = 100;

// Set when a build has gone through to its end (a failed one is completed by
// the next call).
bool Tablas_Construidas = false;
bool Tipos_Construidos = false;

void Agregar_Tabla(CTablas& catalogo, int numero, const QString& nombre, bool fija) {
  auto tabla = std::make_shared<CTabla>();
  tabla->Fija = fija;
  tabla->Nombre = nombre;
  tabla->Numero = numero;
  catalogo.AddNew();
  catalogo.setTabla(std::move(tabla));
}

void Agregar_Tipos_Evento() {
  CEventos& tipos = Tipos_Evento();
  CTablas& tablas = Tablas_Codigos();
  for (const TipoIncorporado& tipo : TiposIncorporados()) {
    tipos.AddNew();
    tipos.setCod_Evento(tipo.codigo);
    tipos.setNombre(QString::fromUtf8(tipo.nombre));
    if (tipo.nombreCorto) tipos.setNombreCorto(QString::fromUtf8(tipo.nombreCorto));
    for (int ranura = 1; ranura <= CEventos::kRanuras; ++ranura) {
      const RanuraIncorporada& r = tipo.ranuras[ranura - 1];
      if (r.tabla < 0) continue;
      tipos.setTabla(ranura, tablas.TablaPorNumero(r.tabla));
      if (r.texto) tipos.setTextoTabla(ranura, QString::fromUtf8(r.texto));
      if (r.reducido) tipos.setTextoTablaReducido(ranura, QString::fromUtf8(r.reducido));
    }
  }
}

// Puts the cursor and the end flag of Tipos_Evento back when it goes.
class CursorDeTipos {
 public:
  CursorDeTipos() : posicion_(Tipos_Evento().Posición()), eof_(Tipos_Evento().Eof()) {}
  ~CursorDeTipos() {
    Tipos_Evento().setPosición(posicion_);
    Tipos_Evento().setEof(eof_);
  }
  CursorDeTipos(const CursorDeTipos&) = delete;
  CursorDeTipos& operator=(const CursorDeTipos&) = delete;

 private:
  int posicion_;
  bool eof_;
};

// The codes hidden on the current farm, by table number. This is where the
// program's shared result set of the current farm's hidden codes comes in.
QMultiHash<int, int> Leer_Tipificaciones_Ocultas() {
  CL_Rutinas::Abrir_Tipificaciones_Ocultas();
  dao::Recordset& filas = Rs_Tipificaciones_Ocultas;
  QMultiHash<int, int> ocultas;
  if (filas.RecordCount() == 0) return ocultas;
  for (filas.MoveFirst(); !filas.Eof(); filas.MoveNext()) {
    ocultas.insert(filas["Tabla"].Value().toInt(), filas["Codigo"].Value().toInt());
  }
  return ocultas;
}

}  // namespace

void Cargar_Tipos_Evento() {
  if (Tipos_Construidos) {
    Cargar_Tablas();
    Cargar_Tablas_Comentarios(true);
    return;
  }
  Cargar_Tablas();
  if (Tipos_Evento().Cantidad() == 0) Agregar_Tipos_Evento();
  // After a build that failed while loading comment codes, the comment tables
  // are there and only their codes are loaded again.
  Cargar_Tablas_Comentarios(Tablas_Comentarios().Cantidad() > 0);
  Tipos_Construidos = true;
}

void Cargar_Tablas() {
  if (Tablas_Construidas) {
    Cargar_Tipificaciones(true);
    return;
  }
  CTablas& catalogo = Tablas_Codigos();
  const bool completar = catalogo.Cantidad() > 0;
  if (!completar) {
    for (const TablaIncorporada& t : kTablas) Agregar_Tabla(catalogo, t.numero, QString::fromUtf8(t.nombre), t.fija);
  }
  Cargar_Tipificaciones(completar);
  Tablas_Construidas = true;
}

void Cargar_Tipificaciones(bool Recargar) {
  CTablas& catalogo = Tablas_Codigos();
  if (Recargar) catalogo.Borrar_Tipificaciones();
  const arbol::CodigosDeTablas codigos(Base_Datos);
  for (catalogo.MoveFirst(); !catalogo.Eof(); catalogo.MoveNext()) {
    codigos.Llenar(catalogo.Tabla()->Numero, *catalogo.Tipificacion());
  }
}

void Cargar_Tablas_Comentarios(bool Recargar) {
  const CursorDeTipos cursor;
  CEventos& tipos = Tipos_Evento();
  CTablas& comentarios = Tablas_Comentarios();
  // Every table is in place before any code is read.
  if (Recargar) {
    comentarios.Borrar_Tipificaciones();
  } else {
    for (tipos.MoveFirst(); !tipos.Eof(); tipos.MoveNext()) {
      Agregar_Tabla(comentarios, tipos.Cod_Evento() + kDesplazamientoComentarios,
                    QStringLiteral("Comentarios evento ") + tipos.Nombre(), false);
    }
  }
  const arbol::CodigosDeTablas codigos(Base_Datos);
  for (tipos.MoveFirst(); !tipos.Eof(); tipos.MoveNext()) {
    const int numero = tipos.Cod_Evento() + kDesplazamientoComentarios;
    comentarios.BuscarTablaPorNumero(numero);
    codigos.Llenar(numero, *comentarios.Tipificacion());
  }
}

void Vaciar_Tipos_Evento() {
  // Each catalogue is made anew in its place, so that its users keep reaching
  // it; what was handed out of the old one reads nothing any more.
  const auto nuevo = [](auto& catalogo) {
    std::destroy_at(&catalogo);
    std::construct_at(&catalogo);
  };
  nuevo(Tipos_Evento());
  nuevo(Tablas_Codigos());
  nuevo(Tablas_Comentarios());
  Tipos_Construidos = false;
  Tablas_Construidas = false;
}

void Marcar_Tipificaciones_Ocultas() {
  const QMultiHash<int, int> ocultas = Leer_Tipificaciones_Ocultas();
  for (CTablas* catalogo : {&Tablas_Codigos(), &Tablas_Comentarios()}) {
    for (catalogo->MoveFirst(); !catalogo->Eof(); catalogo->MoveNext()) {
      CTipificaciones& codigos = *catalogo->Tipificacion();
      if (codigos.Cantidad() > 0) {
        for (codigos.MoveFirst(); !codigos.Eof(); codigos.MoveNext()) codigos.setOculta(false);
      }
      // A hidden code that is not, or no longer, in its table is passed over.
      for (const int codigo : ocultas.values(catalogo->Tabla()->Numero)) {
        if (codigos.Buscar(codigo, false)) codigos.setOculta(true);
      }
    }
  }
}

}  // namespace CL_Rutinas
