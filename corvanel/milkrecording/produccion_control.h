#pragma once
// The production of one test day between its sheet (hoja_produccion.h) and
// the table Produccion of the working database, without the window: the
// rows the sheet starts with, the check of a typed RP, the store of one row
// as the user leaves it, the store of the whole sheet at closing and the
// reading back of a stored test day.
//
// The test day is the current row of Rs_Controles; its stored rows are read
// and written through Rs_Produccion_Control, the farm's animals through
// Rs_Animales (corvanel/base/conjuntos.h). Every store runs in one
// transaction: a row with the entry date of its animal, the closing store
// with every row. A store that fails is rolled back, reported in Spanish and
// leaves the sheet as it was; nothing is lost from it.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtGlobal>
#include <vector>

#include "common/platform/vb_date.h"
#include "corvanel/milkrecording/hoja_produccion.h"

namespace vb {
class RuntimeError;
}

class Produccion_Control {
 public:
  explicit Produccion_Control(Hoja_Produccion& hoja) : hoja_(hoja) {}

  // An existing test day is edited (frmAM_Control::Editando).
  bool Editando = false;
  // How somatic cells are typed: 1 as grades 3 to 35, 0 as counts.
  qint16 Modo_Carga_Cel_Som = 1;
  // A row has been stored or removed since the sheet was opened.
  bool Hubo_Cambios = false;

  // ---- Opening.
  // Fills the sheet from the first source that has rows: the stored rows of
  // an edited test day (each RP at its Fila), the farm's last printed draft
  // (Borradores_Tambo, each RP at its Fila) or the farm's animals in milk
  // today, in the order of the animal list (Vista_Listado_Animales 2). The
  // filled rows are fixed, a blank open row follows them. Gives the number
  // of rows filled (Cantidad_Filas_Iniciales); 0 leaves the sheet empty.
  // Error 401 "No se encontró el animal" for a listed animal that
  // Rs_Animales lacks.
  qint32 Llenar_Hoja();
  // Puts the stored values of the test day into the rows holding their RPs;
  // a stored RP that no row holds goes into the blank last row, and a new
  // blank row follows. Rows from `filasIniciales` on become open.
  void Cargar_Produccion_Control(qint32 filasIniciales);
  // The values of the current row of Rs_Produccion_Control into row `fila`
  // (a stored -1 or Null gives an empty cell).
  void Cargar_Valores_Fila(int fila);

  // ---- The RP check, when an open row's RP box is left.
  enum class Revision {
    Aceptado,   // a known animal (or a discarded one already in this test day)
    Vacio,      // no RP: the row stays without one
    Rechazado,  // the message has been shown; the caller puts back the RP
                // the row is stored under (empty for a row not stored)
  };
  // An RP emptied in a row stored under another asks first whether that
  // row is to be removed: No refuses the empty RP.
  Revision Revisar_RP(int fila, const QString& rp);

  // ---- Storing.
  // Stores row `fila` when it has an RP and, for a new test day, a value;
  // moves or removes what the row stored before under another RP. A stored
  // row gets only the cells the user changed; one without a changed cell
  // is not written. False
  // when it failed: the message has been shown and nothing changed.
  bool Grabar_Fila(int fila);
  // The same for several rows at once, all in one transaction: either every
  // row is stored or none is.
  bool Grabar_Filas(const std::vector<int>& filas);

  enum class Cierre {
    Guardado,   // every row with an RP whose animal exists is stored
    Eliminado,  // the whole test day was deleted
    Cancelado,  // nothing stored; the window stays open
  };
  // The store at closing: every row with an RP, numbered 0, 1, 2… in sheet
  // order. A stored row gets only the cells the user changed, and its new
  // number when it differs from the stored one: a sheet closed as it was
  // read writes nothing but the numbers that close a gap. A row whose RP
  // changed since it was stored is written whole. Rows whose animal does
  // not exist are left out and named in one message (a row retyped with
  // such an RP leaves the row of its former RP as stored). Without any
  // value, a new test day is deleted and an edited one asks first. A failure is reported and gives
  // Cancelado. Once stored, the test day's recordset is let go
  // (Rs_Produccion_Control nothing, Hay_Produccion_Control false): the
  // window closes.
  Cierre Grabar_Control();

  // After the test day's date changed to `nueva`: the entry date of every
  // animal with stored production in it follows the new date. Error 345
  // "No se encontró el animal" is reported when an animal is missing.
  void Seguir_Fecha_Control(const vb::Date& nueva);

  // The test day's date, from Rs_Controles, as a whole day.
  static vb::Date Fecha_Control();

  // The number a value cell stores when the user changed it: -1 for an
  // empty cell; a somatic-cell cell (`valor` 12 to 14) in grade mode the
  // representative count of its grade (-1 outside 3 to 35). A cell the user
  // did not change is not written: its stored value stays as it is (a
  // count shown as a grade, a double shown as a single, a damaged value
  // shown empty).
  double Numero_Celda(int fila, int valor) const;

  // Texts of the messages.
  static QString Texto_Faltantes(const QStringList& rps);

 private:
  // Whether a sheet row's RP has a stored row in this test day (then the
  // current row of Rs_Produccion_Control).
  bool Buscar_Guardada(int fila);
  void Guardar_Registro(int fila, bool en_cursor = false);
  // Writes the cells of row `fila` the user changed (`todas`: every cell,
  // for a row being added) into the current record and updates it.
  void Grabar_Valores_Fila(int fila, bool todas);
  // After row `fila` was written: its changed cells are what it stores now.
  void Marcar_Guardada(int fila);
  QVariant Valor_Campo(int fila, int valor) const;
  // `guardadas`: the rows stored once done; `escritas`: those written.
  void Guardar_Hoja(QStringList& faltantes, std::vector<int>& guardadas, std::vector<int>& escritas);
  // Whether the row was stored under an RP it no longer holds.
  bool RP_Cambiado(int fila) const;
  bool Quitar_Anterior(int fila);
  void Informar(const vb::RuntimeError& error, const QString& rp);

  Hoja_Produccion& hoja_;
};
