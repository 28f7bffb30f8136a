#pragma once
// One filter condition of the query engine and the filter of up to three of
// them (CCFiltro). A condition compares one field of a row with a second
// field of the same row, a text, a number, a yes/no value or today's date
// moved by some days; the data tree's lists decide on which row it is judged
// by the table it names (Nombre_Tabla: "Tambos", "Animales", "Eventos",
// "Controles" …, compared without regard to case), and the root judges it
// on that row (CDObjeto::ItemCumpleExpresión).

#include <QString>
#include <memory>
#include <typeinfo>

#include "common/platform/vb_strings.h"

struct Expresion {
  // "y" (and) or "o" (or), letter case ignored: how the condition joins the
  // one before it; not read on the first condition.
  QString Condición_Con_Anterior;
  // The table the condition is about; empty: the place holds no condition.
  QString Nombre_Tabla;
  int Categoría_Campo_1 = 0;  // for the report designer only
  QString Nombre_Campo_1;
  // ">=" "=>" "<=" "=<" "=" ">" "<" "<>"; any other never holds.
  QString Operador;
  // The right element: 0 another field, 1 Texto, 2 Número, 3 Si_No, 4 today
  // plus Días; any other kind is an empty value.
  int Tipo_Elemento_2 = 0;
  int Categoría_Campo_2 = 0;  // for the report designer only
  QString Nombre_Campo_2;
  QString Texto;
  float Número = 0;
  bool Si_No = false;
  int Días = 0;

  // Internal to the root's judgement: the field names and the operator
  // resolved for one list class, kept while they and the class stay the
  // same.
  struct Resueltos {
    const std::type_info* clase = nullptr;
    QString campo1, campo2;
    int indice1 = 0, indice2 = 0;
    // What the first field gives (arbol::ClaseCampo), and whether it is an
    // animal identification (its name begins with "rp").
    int clase1 = 0;
    bool esRP1 = false;
    // The operator read, and the sort key of the text last read.
    QString operador;
    int operacion = -1;
    QString texto;
    QString claveTexto;
    // The text last read names an animal whose number cannot be read (too
    // large): no animal meets the condition.
    bool rpFueraDeRango = false;
    // Whether the text last read holds "*" or "?" (-1 not read yet).
    QString textoPatron;
    int esPatron = -1;
    // The last pattern read, ready to match many texts.
    QString patron;
    std::shared_ptr<vb::LikePattern> like;
    // The table names last compared by arbol::NombraTabla (the condition's
    // and the list's), and whether they are the same name.
    QString tabla, tablaLista;
    bool nombraTabla = false;
  };
  mutable Resueltos resueltos;
};

class CCFiltro {
 public:
  // The three places; reading an unset place makes an empty condition there
  // and keeps it.
  Expresion& Expresion1() { return Lugar(0); }
  Expresion& Expresion2() { return Lugar(1); }
  Expresion& Expresion3() { return Lugar(2); }
  void setExpresion1(std::shared_ptr<Expresion> nValor) { lugares_[0] = std::move(nValor); }
  void setExpresion2(std::shared_ptr<Expresion> nValor) { lugares_[1] = std::move(nValor); }
  void setExpresion3(std::shared_ptr<Expresion> nValor) { lugares_[2] = std::move(nValor); }
  // The condition object of a place (made empty when unset), to be shared.
  std::shared_ptr<Expresion> ExpresionCompartida(int lugar) {
    Lugar(lugar);
    return lugares_[static_cast<std::size_t>(lugar)];
  }
  // 3 when the third place names a table, else 2 when the second does, else
  // 1 when the first does, else 0.
  int CantidadExpresiones() {
    for (int lugar = 2; lugar >= 0; --lugar) {
      if (!Lugar(lugar).Nombre_Tabla.isEmpty()) return lugar + 1;
    }
    return 0;
  }
  // Exchanges the second and third conditions (the query does so before
  // judging "y" followed by "o").
  void IntercambiarSegundaYTercera() { std::swap(lugares_[1], lugares_[2]); }

 private:
  Expresion& Lugar(int lugar) {
    std::shared_ptr<Expresion>& e = lugares_[static_cast<std::size_t>(lugar)];
    if (!e) e = std::make_shared<Expresion>();
    return *e;
  }
  std::shared_ptr<Expresion> lugares_[3];
};
