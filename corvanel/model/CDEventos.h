#pragma once
// The reproductive and health events of one animal, in ascending date, as
// the farm's load appends them; afterwards only read. A table with a cursor,
// an end flag and a beginning flag: MoveFirst skips a first event dated
// after the as-of date, MoveNext has no date test, MovePrevious and MoveLast
// stop on events dated on or before it. The names behind an event's codes
// are looked up on first demand, once per row and name.

#include <QString>
#include <array>
#include <functional>
#include <memory>

#include "common/platform/vb_date.h"
#include "corvanel/model/CDTabla.h"

class CDAnimales;
struct Expresion;

class CDEventos : public CDTabla {
 public:
  CDEventos();
  ~CDEventos() override;

  // --- Stored columns -------------------------------------------------------
  QString RP() const { return fila().RP; }
  void setRP(const QString& nValor) { fila().RP = nValor; }
  // Kept as a whole day number: writing rounds to the nearest day (half to
  // even), reading gives that day at midnight.
  vb::Date FechaEvento() const { return vb::Date(fila().FechaEvento); }
  void setFechaEvento(const vb::Date& nValor);
  int CódigoEvento() const { return fila().CódigoEvento; }
  void setCódigoEvento(int nValor) { fila().CódigoEvento = nValor; }
  int HBAToro() const { return fila().HBAToro; }
  void setHBAToro(int nValor) { fila().HBAToro = nValor; }
  QString NombreToro() const { return Texto(&Textos::NombreToro); }
  void setNombreToro(const QString& nValor) { setTexto(&Textos::NombreToro, nValor); }
  QString ApodoToro() const { return Texto(&Textos::ApodoToro); }
  void setApodoToro(const QString& nValor) { setTexto(&Textos::ApodoToro, nValor); }
  // Typifications 1 to 5.
  int CódigoTipificacion(int n) const { return fila().Tipificaciones.at(Ranura(n)); }
  void setCódigoTipificacion(int n, int nValor) { fila().Tipificaciones.at(Ranura(n)) = nValor; }
  int CódigoTipificacion1() const { return CódigoTipificacion(1); }
  int CódigoTipificacion2() const { return CódigoTipificacion(2); }
  int CódigoTipificacion3() const { return CódigoTipificacion(3); }
  int CódigoTipificacion4() const { return CódigoTipificacion(4); }
  int CódigoTipificacion5() const { return CódigoTipificacion(5); }
  int CódigoComentario() const { return fila().CódigoComentario; }
  void setCódigoComentario(int nValor) { fila().CódigoComentario = nValor; }
  QString RPCría1() const { return Texto(&Textos::RPCría1); }
  void setRPCría1(const QString& nValor) { setTexto(&Textos::RPCría1, nValor); }
  QString RPCría2() const { return Texto(&Textos::RPCría2); }
  void setRPCría2(const QString& nValor) { setTexto(&Textos::RPCría2, nValor); }
  int N_Parto() const { return fila().N_Parto; }
  void setN_Parto(int nValor) { fila().N_Parto = nValor; }
  int NúmeroResponsable() const { return fila().NúmeroResponsable; }
  void setNúmeroResponsable(int nValor) { fila().NúmeroResponsable = nValor; }
  int NúmeroInseminador() const { return fila().NúmeroInseminador; }
  void setNúmeroInseminador(int nValor) { fila().NúmeroInseminador = nValor; }
  bool IniciaNuevaLactancia() const { return fila().IniciaNuevaLactancia; }
  void setIniciaNuevaLactancia(bool nValor) { fila().IniciaNuevaLactancia = nValor; }
  vb::Date FechaAlta() const { return fila().FechaAlta; }
  void setFechaAlta(const vb::Date& nValor) { fila().FechaAlta = nValor; }

  // --- Names behind the codes (looked up once per row and name) --------------
  QString NombreResponsable();
  QString NombreInseminador();
  QString Comentario();
  QString AbreviaturaComentario();
  QString Tipificacion(int n);
  QString AbreviaturaTipificacion(int n);
  QString Tipificacion1() { return Tipificacion(1); }
  QString Tipificacion2() { return Tipificacion(2); }
  QString Tipificacion3() { return Tipificacion(3); }
  QString Tipificacion4() { return Tipificacion(4); }
  QString Tipificacion5() { return Tipificacion(5); }
  QString AbreviaturaTipificacion1() { return AbreviaturaTipificacion(1); }
  QString AbreviaturaTipificacion2() { return AbreviaturaTipificacion(2); }
  QString AbreviaturaTipificacion3() { return AbreviaturaTipificacion(3); }
  QString AbreviaturaTipificacion4() { return AbreviaturaTipificacion(4); }
  QString AbreviaturaTipificacion5() { return AbreviaturaTipificacion(5); }
  // The one-line text of the event under the cursor.
  QString DescripciónEvento();

  // --- Cursor ------------------------------------------------------------------
  void MoveFirst() override;
  void MoveNext() override;
  void MovePrevious();
  // Error 367 when Cantidad is 0.
  void MoveLast();
  int Cantidad() override;
  void AddNew();
  // Internal to the load: room for `filas` more rows.
  void Reservar(int filas) { ReservarFilas(Filas() + filas); }
  bool Bof() const { return bof_; }
  // Internal to the tree: restore saved flags.
  void setEof(bool nValor) { eof_ = nValor; }
  void setBof(bool nValor) { bof_ = nValor; }

  // Whether the event under the cursor meets the condition (a Null answer
  // counts as False).
  bool CumpleExpresión(const Expresion& nExpresión) override;

  CDAnimales* Parent() const { return parent_; }
  // Internal to the tree: links the table to its animal list and that
  // list's root, or clears both.
  void setParent(CDAnimales* nValor);
  // Internal to the tree: the count is counted again at its next use.
  void InvalidarCantidad() { cantidad_ = -1; }

  // How many calves of a calving get an RP of their own, from its calf-sex
  // and calf-state codes; set by the session to the herd rules. Unset, a
  // calving names no calf.
  static inline std::function<int(int sexo, int estado)> Cantidad_Crias_A_Registrar;

 private:
  // The texts few events have (a service's bull, a calving's calves), made
  // when one is first written.
  struct Textos {
    QString NombreToro, ApodoToro, RPCría1, RPCría2;
  };
  // The names of a row, each part made when first asked for.
  struct Nombres {
    QString Responsable, Inseminador, Comentario, AbreviaturaComentario;
    std::array<QString, 5> Tipificaciones, Abreviaturas;
    unsigned hechas = 0;  // the parts looked up, one bit each (Parte)
  };
  // A row: what the walks of a state read first, so that an animal's events
  // lie close together.
  struct Fila {
    double FechaEvento = 0;
    int CódigoEvento = 0;
    bool IniciaNuevaLactancia = false;
    std::array<int, 5> Tipificaciones{};
    int N_Parto = 0;
    int HBAToro = 0;
    int CódigoComentario = 0;
    int NúmeroResponsable = 0;
    int NúmeroInseminador = 0;
    vb::Date FechaAlta;
    QString RP;
    std::unique_ptr<Textos> textos;
    std::unique_ptr<Nombres> nombres;
  };
  // The parts of a row's names: the persons, the comment, typification n
  // (kTipificacion + n - 1).
  enum Parte : unsigned { kPersonas, kComentario, kTipificacion };

  static int Ranura(int n);
  Fila& fila() { return filas_[cursor_]; }
  const Fila& fila() const { return filas_[cursor_]; }
  QString Texto(QString Textos::*texto) const {
    const Fila& f = fila();
    return f.textos ? f.textos.get()->*texto : QString();
  }
  void setTexto(QString Textos::*texto, const QString& nValor);
  const Nombres& NombresDeFila(unsigned parte);
  void CargarNombres(Nombres& nombres, unsigned parte);
  bool PosteriorALaFecha(int fila) const;

  CDAnimales* parent_ = nullptr;
  bool bof_ = false;
  int cantidad_ = -1;
  arbol::Columna<Fila> filas_{*this};
};
