#pragma once
// The event-type catalogue: the process-wide list of the kinds of event that
// can be recorded for an animal, each with its code, its long and short name,
// the up to five code tables that type its details (typifications 1 to 5)
// and the captions under which those tables are shown, long and short. The
// loader of the event types fills it once; windows, reports and the data tree
// walk it, search it by code or place, turn a code into a name and find the
// types that use a code table.
//
// A typification slot holds the very CTabla of the code-table catalogue, or
// the blank CTabla (number -1, empty name) that AddNew put there. Slots are
// numbered 1 to 5; another number raises 9. The place of a row counted from
// 0 (Situacion) is the cursor minus 1.

#include <QString>
#include <QVariantList>
#include <array>
#include <memory>

#include "corvanel/model/CDTabla.h"
#include "corvanel/model/CTablas.h"

class CEventos : public CDTablaSimple {
 public:
  static constexpr int kRanuras = 5;

  // Writing the end flag sets it and nothing else; writing the cursor stores
  // the value as it is (a row read outside the rows raises 9).
  void setEof(bool nValor) { eof_ = nValor; }
  void setPosición(int nValor) { cursor_ = nValor; }

  // Appends a row (code 0, empty names and captions, five new blank tables)
  // and puts the cursor on it; the end flag stays as it was.
  void AddNew();
  int Situacion() const { return cursor_ - 1; }

  int Cod_Evento() const { return codigo_[cursor_]; }
  // Also raises the highest code (UltimoCod_Evento) when the code is above it.
  void setCod_Evento(int nValor);
  QString Nombre() const { return nombre_[cursor_]; }
  void setNombre(const QString& nValor) { nombre_[cursor_] = nValor; }
  // The short name, or Nombre while it is empty.
  QString NombreCorto() const;
  void setNombreCorto(const QString& nValor) { nombreCorto_[cursor_] = nValor; }

  // The table of typification `nRanura` (1 to 5); writing stores the object
  // given, not a copy (Nothing raises 91).
  std::shared_ptr<CTabla> Tabla(int nRanura) const { return Ranura(nRanura).tabla; }
  void setTabla(int nRanura, std::shared_ptr<CTabla> nValor);
  // The caption of typification `nRanura`, or the Nombre of its table while
  // the caption is empty (so "" for a blank slot).
  QString TextoTabla(int nRanura) const;
  void setTextoTabla(int nRanura, const QString& nValor) { Ranura(nRanura).texto = nValor; }
  // The short caption, or the Nombre of the slot's table (not the long
  // caption) while it is empty.
  QString TextoTablaReducido(int nRanura) const;
  void setTextoTablaReducido(int nRanura, const QString& nValor) { Ranura(nRanura).reducido = nValor; }

  // The cursor on the row at that place (0 to Cantidad - 1), the end flag
  // cleared; another place raises 1842 "Situacion fuera del intervalo" and
  // changes nothing.
  void BuscarSituacion(int nSituacion);
  // The cursor on the type with that code: the current row first, then the
  // rows after it, then every row from the first. None: error 6578 "No hay
  // un evento con ese código", the cursor past the last row, the end flag set.
  void BuscarCodigo(int nCodigo);
  // Walk from row 1 to the row at that place, or with that code: True with
  // the cursor on it; False with the cursor past the last row and the end
  // flag set.
  bool BuscarPorSituacion(int nSituacion);
  bool BuscarPorCod_Evento(int nCod_Evento);

  // The highest code ever written through Cod_Evento (0 while none above 0).
  int UltimoCod_Evento() const { return ultimoCodigo_; }

  // These look-ups put the cursor and the end flag back as they were. None
  // found: error 3451 "No se encontró el evento", the cursor past the last
  // row and the end flag set.
  int Cod_EventoPorSituacion(int nSituacion);
  int SituacionPorCod_Evento(int nCod_Evento);
  // Code 100 (the animal's registration) has no row and names of its own:
  // "Partos Inicio" short, "Partos al Inicio" long.
  QString NombrePorCod_Evento(int nCod_Evento, bool nCorto);

  // The codes of the types that use table `nTabla` in any slot, in catalogue
  // order, at elements 1 onwards; element 0 is always Empty. The cursor and
  // the end flag are put back.
  QVariantList EventosQueUsanTabla(int nTabla);

 private:
  struct RanuraTabla {
    std::shared_ptr<CTabla> tabla;
    QString texto;
    QString reducido;
  };
  using Ranuras = std::array<RanuraTabla, kRanuras>;

  RanuraTabla& Ranura(int nRanura);
  const RanuraTabla& Ranura(int nRanura) const;
  // Runs `busqueda` and gives its result with the cursor and the end flag put
  // back; when it finds nothing, raises 3451 with the cursor where the
  // search left it.
  template <class Busqueda>
  auto ConCursorGuardado(Busqueda busqueda);

  arbol::Columna<int> codigo_{*this};
  arbol::Columna<QString> nombre_{*this};
  arbol::Columna<QString> nombreCorto_{*this};
  arbol::Columna<Ranuras> ranuras_{*this};
  int ultimoCodigo_ = 0;
};

// The process-wide catalogue, created empty at its first use.
CEventos& Tipos_Evento();

// Whether an event type of Tipos_Evento has the code `codigo`, the
// catalogue's cursor then on it (100, the registration, has none). A code
// none has is damage another program left (999, -5): false, and reported
// as a damaged Eventos.Cod_Evento (once a session:
// Funciones::Informar_Dato_Danado).
bool Tipo_Evento_Conocido(int codigo);
// What an event of such a code shows in place of its type's name.
QString Evento_Desconocido();
