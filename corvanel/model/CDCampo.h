#pragma once
// The descriptors of the reportable fields: one field (CDCampo) and one
// category of fields (CDCategoriaCampos). Plain data; the catalogues of the
// data tree (CDObjeto::Campos, CDTambos::Campos, CDControles::Campos) make
// new ones on every call, and the report designer stores them, so their
// texts and numbers are a stored format.

#include <QString>
#include <vector>

struct CDCampo {
  // The field's key: the name the lists' Valor and Atributo take.
  QString Nombre;
  // The name shown in the designer's lists and the printed catalogue.
  QString NombreParaUsuario;
  QString Descripción;
  // The category's Numero; -1 an internal field, never offered but
  // answered by name.
  int Categoría = 0;
  // 1 number, 2 text, 3 date, 4 yes/no.
  int Tipo = 0;
  // The default column heading.
  QString EtiquetaColumna;
  // The farm conditions under which the field means something (bits: 1
  // lots, 2 fat, 4 protein, 8 lactose, 16 somatic cells, 32 semen stock, 64
  // natural service, 128 none, 256 two milkings, 512 three milkings).
  int TipoOpciones = 0;
  // Free for the holder of the descriptor; the catalogues leave it empty.
  QString Tag;
  // "0P": a number 0 is a real value and is printed; anything else: 0 or
  // less prints as an empty cell.
  QString ValorNulo;
};

struct CDCategoriaCampos {
  int Numero = 0;
  QString Descripcion;
};

// The names of a catalogue's fields, in its order.
inline std::vector<QString> NombresDeCampos(std::vector<CDCampo> campos) {
  std::vector<QString> nombres;
  nombres.reserve(campos.size());
  for (CDCampo& campo : campos) nombres.push_back(std::move(campo.Nombre));
  return nombres;
}
