#pragma once
// A query over the in-memory data tree: the rows of one table (TablaConsulta)
// inside one part of the tree (UltimoAgrupamiento) that meet a filter
// (Filtro), each with the fields asked for (AgregarAtributoConsulta, or "*"
// for the whole catalogue) copied by name and a highlight flag (the column
// "resaltado": the row meets Resalte), sorted by one field
// (CampoOrdenacion) and handed back row by row (MoveFirst, MoveNext, Eof,
// Valor). The query never writes to the tree, but it moves the tree's
// cursors while it walks and leaves the lists it walked past their last row.
//
// Calling order: ObjetoDato, TablaConsulta, UltimoAgrupamiento, optionally
// Filtro and Resalte, the attributes, CampoOrdenacion (TablaConsulta sets the
// table's default), optionally OrdenacionDescendente, MostrarProgreso and
// SeMuestraProgresoGral; Consultar; then the rows.
//
// Long farm-level walks and sorts of 51 rows or more run under the report
// viewer's progress windows, reached through two hooks the viewer fills;
// while none is set the work runs directly and nothing yields. The work
// yields to the message loop (Carga_Con_Progreso::Ceder) only while one of
// those windows shows or an outer window asked for it
// (SeMuestraProgresoGral).
//
// Errors: 345 "La tabla esta vacia" (TablaConsulta without ObjetoDato), 567
// "El atributo <name> no existe" (an attribute outside the catalogue), 365
// "Error" (a farm-level scope and a table it does not reach); the lists'
// errors reach the caller, the rows collected before them stay.

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "corvanel/model/CDCampo.h"
#include "corvanel/model/Expresion.h"

class CDObjeto;
class CDTabla;
class CDTambos;

class CCConsulta {
 public:
  CCConsulta();
  ~CCConsulta();
  CCConsulta(const CCConsulta&) = delete;
  CCConsulta& operator=(const CCConsulta&) = delete;

  // One of "Entidades", "Productores", "Establecimientos", "Tambos",
  // "Animales", "Eventos", "Controles", "Semen", "Compras Semen",
  // "Servicios", "Lotes" (letter case ignored). Setting it fixes the field
  // catalogue and the default sort field; 345 without ObjetoDato.
  QString TablaConsulta() const { return tablaConsulta_; }
  void setTablaConsulta(const QString& nValor);
  CDObjeto* ObjetoDato() const { return objetoDato_; }
  void setObjetoDato(CDObjeto* nValor) { objetoDato_ = nValor; }
  // The filters; an empty one is made when read while unset. The query may
  // exchange a filter's second and third conditions (see Preparar).
  CCFiltro& Filtro();
  void setFiltro(std::shared_ptr<CCFiltro> nValor) { filtro_ = std::move(nValor); }
  CCFiltro& Resalte();
  void setResalte(std::shared_ptr<CCFiltro> nValor) { resalte_ = std::move(nValor); }
  QString CampoOrdenacion() const { return campoOrdenacion_; }
  void setCampoOrdenacion(const QString& nValor) { campoOrdenacion_ = nValor; }
  bool OrdenacionDescendente() const { return descendente_; }
  void setOrdenacionDescendente(bool nValor) { descendente_ = nValor; }
  // The scope: "Todas las Entidades" (or "0"), "Entidades" ("1"),
  // "Productores" ("2"), "Establecimientos" ("3"), "Tambos" ("4"), "Animales"
  // ("5"), "Controles" ("6"), "Eventos" ("7"), "Semen" ("8"), "Compras
  // Semen" ("9"), "Servicios" ("10"), "Lotes" ("11"); the last five levels
  // below "Establecimientos" mean the whole current farm. Any other text:
  // nothing is walked.
  QString UltimoAgrupamiento() const { return ultimoAgrupamiento_; }
  void setUltimoAgrupamiento(const QString& nValor) { ultimoAgrupamiento_ = nValor; }
  bool MostrarProgreso() const { return mostrarProgreso_; }
  void setMostrarProgreso(bool nValor) { mostrarProgreso_ = nValor; }
  bool SeMuestraProgresoGral() const { return seMuestraProgresoGral_; }
  void setSeMuestraProgresoGral(bool nValor) { seMuestraProgresoGral_ = nValor; }

  // Adds a column; "*" asks for the whole catalogue. 567 for a name outside
  // the catalogue (letter case ignored); kept as written.
  void AgregarAtributoConsulta(const QString& nombre);
  // Runs the query: a new result (the catalogue, filters, scope, sort and
  // columns stay for another run).
  void Consultar();

  // --- The result ------------------------------------------------------------
  int Cantidad() const { return static_cast<int>(orden_.size()); }
  void MoveFirst();
  void MoveNext();
  bool Eof() const { return eof_; }
  QString Atributo() const { return atributo_; }
  void setAtributo(const QString& nValor) { atributo_ = nValor; }
  // The column Atributo (a name given becomes Atributo) of the row at the
  // cursor. A name that is no column shows "El Atributo <name> no existe"
  // (OK only) and reads an empty value; 9 with the cursor on no row.
  QVariant Valor(const std::optional<QString>& nombre = std::nullopt);
  // For a walk that reads the same columns of every row: the place of the
  // column `nombre` (letter case ignored) among the result's columns, -1
  // when it is no column; and the value at that place of the row at the
  // cursor (9 with the cursor on no row). Atributo stays as it was.
  int IndiceColumna(const QString& nombre) const;
  const QVariant& ValorEn(int columna) const;
  // The percentage of the current farm-level walk done (0 to 100): by the
  // position of the current farm's animal list (tables "Animales" and
  // "Eventos") or control list ("Controles"); 0 for other tables.
  int ProgresoConsulta();
  // Lets go of the tree.
  void LiberarReferencias();

  // --- For the report viewer's progress windows -------------------------------
  // The farm-level walk that the query progress window runs: by the table
  // (letter case ignored) the controls, the animals (tables "Animales" and
  // "Eventos") or the lots of the current farm; 365 "Error" for any other.
  void ConsultarTamboActual();
  // The sort of result rows `primera` to `ultima` (all by default), which the
  // sort progress window runs.
  void OrdenarConsulta(int primera = 1, std::optional<int> ultima = std::nullopt);
  // True while the query progress window shows and while the sort progress
  // window runs the sort; the windows raise and lower them.
  bool& ConsultaMostrando() { return consultaMostrando_; }
  bool& OrdenacionMostrada() { return ordenacionMostrada_; }
  // The two windows: each shows its window modally and runs the work above
  // under it (ConsultarTamboActual, OrdenarConsulta over all rows), raising
  // its flag while it does. Unset: the work runs directly.
  using Gancho_Progreso = std::function<void(CCConsulta&)>;
  static inline Gancho_Progreso Gancho_Consulta_Con_Progreso;
  static inline Gancho_Progreso Gancho_Ordenacion_Con_Progreso;

  // The results of fewer rows than this sort without the sort window.
  static constexpr int kFilasSinVentana = 50;

 private:
  // What one sort compares of a row: its value at the sort column, made
  // once per row and sort (animal identifications by their sort key, texts
  // by their collation key).
  struct ClaveOrden;

  CDTambos* TamboActual() const;
  CDTabla* ListaDeTabla() const;
  bool EsTabla(const char* nombre) const;
  void ConsultarLista();
  // How a filter's conditions join: none (every row), one, two or three
  // joined by "y" or by "o", or the first "o" the other two joined by "y"
  // ("y" followed by "o" is judged so after the second and third
  // conditions were exchanged). Preparar reads it, exchanging the filter's
  // second and third conditions where "y" is followed by "o", and keeps the
  // join and the three conditions for a walk; Cumple judges the row under
  // the list's cursor by them.
  enum class Union { Ninguna, Una, DosY, DosO, TresY, TresO, UnaOLasOtrasDos };
  struct FiltroPreparado {
    Union u = Union::Ninguna;
    std::shared_ptr<const Expresion> e[3];
  };
  static FiltroPreparado Preparar(CCFiltro& filtro);
  static bool Cumple(const FiltroPreparado& filtro, CDTabla& lista);
  void ConsultarTodasLasEntidades();
  void ConsultarEntidad();
  void ConsultarProductor();
  void ConsultarEstablecimiento();
  void ConsultarAnimales();
  void ConsultarControles();
  void ConsultarLotes();
  void ConsultarSemen();
  void ConsultarComprasSemen();
  void ConsultarServicios();
  // The farm-level walk of scopes "Tambos" … "Eventos".
  void ConsultarTambo(const QString& agrupamiento);
  void ConsultarConVentana();
  void Ceder() const;

  bool ExisteAtributo(const QString& nombre) const;
  static QString CampoOrdenacionPredeterminado(const QString& tabla);
  void CargarTodosLosAtributos();
  void OrdenarAtributos();
  bool BuscarColumna(const QString& nombre);
  std::optional<int> Columna(const QString& nombre) const;
  void ActualizarEOF() { eof_ = posicion_ > Cantidad() || posicion_ < 1; }

  QString tablaConsulta_;
  CDObjeto* objetoDato_ = nullptr;
  std::shared_ptr<CCFiltro> filtro_;
  std::shared_ptr<CCFiltro> resalte_;
  QString campoOrdenacion_;
  bool descendente_ = false;
  QString atributo_;
  QString ultimoAgrupamiento_;
  bool mostrarProgreso_ = true;
  bool seMuestraProgresoGral_ = false;

  // The names of the table's field catalogue.
  std::vector<QString> catalogo_;
  std::vector<QString> columnas_;
  // Per query: each column's number in the collected list's class.
  std::vector<int> indicesColumnas_;
  bool indicesResueltos_ = false;
  int columnaResaltado_ = 0;
  // The result: the values of the kept rows one after the other, a row
  // being one value per column in the order of the column list; and the
  // rows in their order (row numbers from 0, in the order kept until
  // sorted).
  std::vector<QVariant> valores_;
  std::vector<int> orden_;
  // The value of column `columna` of the row at place `fila` (from 1).
  const QVariant& Celda(int fila, int columna) const {
    return valores_[static_cast<std::size_t>(orden_[static_cast<std::size_t>(fila - 1)]) * ancho_ +
                    static_cast<std::size_t>(columna)];
  }
  // The number of columns of the result's rows.
  std::size_t ancho_ = 0;
  int posicion_ = 0;
  bool eof_ = false;
  int columnaActual_ = 0;
  bool columnasIniciadas_ = false;
  bool todosLosCampos_ = false;
  int cantidadInicial_ = 0;
  bool ceder_ = false;
  bool consultaMostrando_ = false;
  bool ordenacionMostrada_ = false;
};
