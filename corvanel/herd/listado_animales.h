#pragma once
// The animal list: the RPs of the cached animals (eventos_en_memoria.h) for
// one of three views, sorted by CL_Funciones::Clave_Orden_RP (by number,
// then the prefix, then the length, so 9 comes before 10). The animal list
// window and its event list, the animal card and production entry step
// through a farm's animals in this order.

#include <QString>
#include <QtGlobal>
#include <vector>

// The list as a table of two rows: row 0 an RP, row 1 its sort key; one
// column per cached animal. Only the view's first columns are in use, the
// others are empty. A row or column outside the table raises error 9.
class Tabla_Listado_Animales {
 public:
  static constexpr int kFila_RP = 0;
  static constexpr int kFila_Clave = 1;

  // Columns 0 to `columnas` less 1, all empty.
  void Recrear(qint32 columnas);
  qint32 Columnas() const { return static_cast<qint32>(rp_.size()); }
  const QString& operator()(int fila, qint32 columna) const;
  QString& operator()(int fila, qint32 columna);

  // Sorts the first `cantidad` columns by key; equal keys keep their order.
  void Ordenar(qint32 cantidad);

 private:
  std::vector<QString> rp_;
  std::vector<QString> clave_;
};

inline Tabla_Listado_Animales Listado_Animales;
// The view: 0 every cached animal, 1 those neither sold nor dead, 2 those
// in milk (or undetermined: no event and at least 450 days old). Any other
// value lists nothing.
inline qint16 Vista_Listado_Animales = 0;
// The animals listed in view 1 and in view 2; 0 after a build in any other view.
inline qint32 Cantidad_Listado_Sin_Bajas = 0;
inline qint32 Cantidad_Listado_En_Lactancia = 0;
// The column the last search found; -1 when it found none.
inline qint32 Indice_Listado_Animales = -1;

namespace CL_Rutinas {

// Rebuilds the list and its counts for Vista_Listado_Animales from the
// cached animals (in cache order), sorted by key; equal keys keep their
// order. Views 1 and 2 ask the state of each animal (estado_animal.h), as of
// today.
void Armar_Listado_Animales();

// Sets Indice_Listado_Animales to the first column whose RP equals `RP`
// exactly, -1 when none does.
void Buscar_Animal_En_Listado(const QString& RP);

}  // namespace CL_Rutinas
