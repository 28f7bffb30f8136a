#pragma once
// One filter condition of the query engine. The data tree reads only the name
// of the table the condition refers to ("Entidad", "Productor",
// "Establecimiento", "Tambos", "Animales" …, compared without regard to
// case); the query engine gives the condition its fields, operator and values.

#include <QString>

struct Expresion {
  QString Nombre_Tabla;
};
