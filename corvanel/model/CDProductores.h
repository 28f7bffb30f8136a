#pragma once
// The producers of one entity: a node table of the full form whose rows
// registered after the root's as-of date are hidden. Each row owns its
// establishment list and the list of the animal origins it uses, which is
// read from the working database at its first use.

#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

#include "corvanel/model/CDEstablecimientos.h"
#include "corvanel/model/CDOrigenesAnimales.h"
#include "corvanel/model/CDTabla.h"
#include "corvanel/model/IndicadoresEnCero.h"

class CDEntidades;
struct Expresion;

// One row of the table Origenes_Animales as the origin reading receives it.
struct FilaOrigenAnimal {
  QVariant Cod_Origen;
  QVariant Descripcion;
};

class CDProductores : public arbol::ConNumeroYDomicilio<CDTablaConMeses>, public IndicadoresEnCero {
 public:
  CDProductores();
  ~CDProductores() override;

  // The establishment list of the row under the cursor.
  CDEstablecimientos& Establecimiento() const { return *establecimiento_[cursor_]; }
  // The origin list of the row under the cursor, read at its first use. It
  // is replaced when the origins are invalidated: what was handed out before
  // then raises 91.
  arbol::Vigilada<CDOrigenesAnimales> OrigenAnimales();

  void AddNew();
  // The visible producer with that number (walking search). Not found: with
  // `Mensaje` a message names the producer and the as-of date.
  bool Buscar(int nNProductor, bool Mensaje = false);
  // True when one of the row's establishments meets the condition. A
  // condition on the producer itself is met by no row: producers have no
  // fields by name.
  bool CumpleExpresión(const Expresion& nExpresión) override;
  // Drops the origins of the producer under the cursor (0) or of the producer
  // with that number, so that the next use reads them again.
  void InvalidarOrigenesAnimales(int nNProductor = 0);

  CDEntidades* Parent() const { return parent_; }

  // Internal to the tree: links the table to its entity list and that list's
  // root, or clears both.
  void setParent(CDEntidades* nValor);

  // How the origins of a producer are read from the working database: the
  // rows of Origenes_Animales of that entity and producer, in the order the
  // database gives them. Installed by the loading of the tree; without one a
  // producer has no origins.
  using LectorOrigenes = std::function<std::vector<FilaOrigenAnimal>(int nEntidad, int nProductor)>;
  static void setLectorOrigenes(LectorOrigenes lector);

 protected:
  void InvalidarHijos(int fila) override;
  void LiberarHijos(int fila) override;

 private:
  void LeerOrigenes(int fila);

  CDEntidades* parent_ = nullptr;
  arbol::Columna<std::unique_ptr<CDEstablecimientos>> establecimiento_{*this};
  arbol::Columna<std::unique_ptr<CDOrigenesAnimales>> origenAnimales_{*this};
  arbol::Columna<bool> origenesLeidos_{*this};
};
