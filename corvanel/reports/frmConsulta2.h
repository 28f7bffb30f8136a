#pragma once
// The window a report runs a queue of prepared queries behind, one after
// the other under a single bar of 100 per query. The report adds its
// queries to Cons under text keys ("M1", "M2" …), calls RealizarConsulta,
// reads the results back from Cons by key and finally calls
// LiberarReferencias.
//
// The action timer starts the queue (once per window: a later show never
// runs it again); each query runs without a window of its own and yields to
// the message loop after each row, so the progress timer can feed the bar
// (the queries before the running one count 100 each). The window waits
// off the screen and comes into view, centred, when the first value above 1
// is still below 30 % of the bar. It closes as soon as the last query
// returns. An error of a query, or of reading its progress, ends the queue
// there and is raised again by RealizarConsulta once the window closed.

#include <QString>
#include <any>
#include <functional>
#include <memory>
#include <vector>

#include "common/platform/vb_error.h"
#include "corvanel/reports/ventana_consulta.h"

// One query of the queue as the window reaches it: through the query's own
// members, taken by Cola_Consultas::Add.
struct Consulta_Encolada {
  QString clave;
  std::any objeto;  // the caller's std::shared_ptr to the query
  std::function<CDObjeto&()> ObjetoDato;
  // No window of its own (MostrarProgreso off), and yielding after each row
  // of its walk (SeMuestraProgresoGral on).
  std::function<void()> Preparar;
  std::function<void()> Consultar;
  std::function<int()> ProgresoConsulta;
  std::function<void()> LiberarReferencias;
};

// The collection Cons: queries in the order they were added, each under a
// text key (letter case ignored, as a collection's keys are).
class Cola_Consultas {
 public:
  // Adds a prepared query (root, table, scope, filter and attributes set)
  // under `clave`; a key already there raises 457.
  template <class Consulta>
  void Add(std::shared_ptr<Consulta> consulta, const QString& clave);
  // The query added under `clave`; 5 when there is none (or it is of
  // another class).
  template <class Consulta>
  std::shared_ptr<Consulta> Item(const QString& clave) const;

  // A queue entry made of functions (what Add makes of a query object).
  void Agregar(Consulta_Encolada entrada);

  int Count() const { return static_cast<int>(entradas_.size()); }
  // The entries in the order they were added (0-based).
  const Consulta_Encolada& Entrada(int indice) const { return entradas_.at(static_cast<size_t>(indice)); }
  void Clear() { entradas_.clear(); }

 private:
  const Consulta_Encolada& Buscar(const QString& clave) const;

  std::vector<Consulta_Encolada> entradas_;
};

namespace cola_consultas_detalle {
inline CDObjeto& Referencia(CDObjeto& raiz) { return raiz; }
inline CDObjeto& Referencia(CDObjeto* raiz) {
  if (!raiz) vb::Raise(91);
  return *raiz;
}
}  // namespace cola_consultas_detalle

template <class Consulta>
void Cola_Consultas::Add(std::shared_ptr<Consulta> consulta, const QString& clave) {
  Consulta* c = consulta.get();
  Consulta_Encolada e;
  e.clave = clave;
  e.objeto = consulta;
  e.ObjetoDato = [c]() -> CDObjeto& { return cola_consultas_detalle::Referencia(c->ObjetoDato()); };
  e.Preparar = [c] {
    c->setMostrarProgreso(false);
    c->setSeMuestraProgresoGral(true);
  };
  e.Consultar = [c] { c->Consultar(); };
  e.ProgresoConsulta = [c] { return static_cast<int>(c->ProgresoConsulta()); };
  e.LiberarReferencias = [c] { c->LiberarReferencias(); };
  Agregar(std::move(e));
}

template <class Consulta>
std::shared_ptr<Consulta> Cola_Consultas::Item(const QString& clave) const {
  const auto* p = std::any_cast<std::shared_ptr<Consulta>>(&Buscar(clave).objeto);
  if (!p) vb::Raise(5);
  return *p;
}

class frmConsulta2 : public Ventana_Consulta {
  Q_OBJECT

 public:
  explicit frmConsulta2(QWidget* parent = nullptr);

  Cola_Consultas Cons;

  // Runs every query of Cons once, behind the window shown modally, and
  // returns when the last one returned and the window closed. An empty
  // queue returns at once without showing anything.
  void RealizarConsulta();
  // Each query of Cons releases its references; the running query is
  // dropped and Cons starts again empty.
  void LiberarReferencias();

  // The 0-based position of the running query (-1 before the first).
  int Indice() const { return indice_; }
  // Whether the queue was started.
  bool Ejecutada() const { return ejecutada_; }

  void Timer_Progreso_Timer() { Leer_Progreso(); }

 protected:
  void Mostrar_Progreso(int valor) override;

 private:
  void Correr_Cola();
  int Avance() const;

  int indice_ = -1;
  int actual_ = -1;
  bool ejecutada_ = false;
};
