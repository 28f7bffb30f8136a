#pragma once
// The semen tanks of one establishment: a node table of the full form. Its
// rows are not read from Termos: a farm's semen stock (CDTambos::Semen)
// adds the farm's tank when the list lacks it, so the list holds the tanks
// whose stock was asked for. No row is hidden (nothing writes their entry
// dates).
//
// The first access to a row's Semen loads the tank behind the root's
// progress window (frmCarga_Termo), on a read-only connection of the load's
// own: the stock rows of the tank by bull, each with its bull's purchases in
// the tank, and the services of the farms of the establishment that draw
// from the tank (Tambos.N_Termo), each kept with its bull's stock row and
// given the result of the palpation that followed it. Walking those farms
// loads each one not loaded yet, behind its own window. The tree never
// writes.

#include <QString>
#include <memory>

#include "corvanel/model/CDSemen.h"
#include "corvanel/model/CDTabla.h"

class CDEstablecimientos;
struct Expresion;

class CDTermos : public CDTablaCompleta {
 public:
  CDTermos();
  ~CDTermos() override;

  int NTermo() const { return nTermo_[cursor_]; }
  void setNTermo(int nValor) { nTermo_[cursor_] = nValor; }
  QString NombreTermo() const { return nombreTermo_[cursor_]; }
  void setNombreTermo(const QString& nValor) { nombreTermo_[cursor_] = nValor; }
  // The stock list of the tank under the cursor, loaded first when it was
  // not. The row is marked loaded before its load starts, so a use during
  // the load starts no other; a load that fails leaves the row unloaded and
  // empty, and its error reaches the caller.
  CDSemen& Semen();
  // Whether the row's stock was asked for (and so loaded, or loading).
  bool SemenCargado() const { return cargado_[cursor_]; }

  // Appends a tank that is not loaded, with an empty stock list.
  void AddNew();
  // Puts the cursor on the tank with that number, hidden rows too (from the
  // cursor to the end, then from the start). False when no row is visible,
  // or the tank is not there (the cursor stays then).
  bool Buscar(int nNTermo);
  // Discards the loaded stock of the tank under the cursor (0 or less) or of
  // the tank with that number (nothing when it is not there), so that it
  // loads again at its next use.
  void Invalidar(int nNTermo);

  CDEstablecimientos* Parent() const { return parent_; }
  // Internal to the tree: links the table to its establishment list and that
  // list's root, or clears both.
  void setParent(CDEstablecimientos* nValor);

  // --- The load (internal to the tree) -------------------------------------
  // Opens the load's own read-only connection to the working database.
  void Aux_Abrir_Base();
  // How far the services pass has got, 0 to 100; 100 when the farms that
  // draw from the tank hold no animal.
  int PorcentajeCarga() const;
  // Fills the stock list of the row being loaded from the load's open rows
  // and the establishment's farms; run by the progress window.
  void Cargar_Datos_Termo();

 protected:
  void InvalidarHijos(int fila) override;
  void LiberarHijos(int fila) override;

 private:
  struct EstadoCarga;
  void Abrir_Datos_Termo();
  // Gives row `fila` a new empty stock list, marked not loaded.
  void Vaciar(int fila);

  CDEstablecimientos* parent_ = nullptr;
  arbol::Columna<int> nTermo_{*this};
  arbol::Columna<QString> nombreTermo_{*this};
  arbol::Columna<std::unique_ptr<CDSemen>> semen_{*this};
  arbol::Columna<bool> cargado_{*this};
  std::unique_ptr<EstadoCarga> carga_;
};
