#pragma once
// The computations of the manual animal entry window (frmCarga_Animales)
// that need no window: the layout of the fields its settings ask for, the
// age from a birth date and back, the captions around the age boxes, the
// height of the production grid, the header line, the herd-book number
// check and the look-ups of the identification fields.
//
// Positions are twips. Dates with two-digit years are read in the window
// 1930–2029 (controls::MaskedDateBox).

#include <QString>
#include <QtGlobal>
#include <functional>
#include <map>
#include <optional>

#include "common/platform/vb_date.h"

class QLabel;

namespace carga_animales {

// The settings store's section of the entry settings (frmCCMA).
inline const QString kSeccion_Config = QStringLiteral("Config Carga Animales");

// ---- Layout.

// The value of a settings box by its name (0, 1 or 2).
using Valor_Caja = std::function<int(const QString& nombre)>;

// The controls the layout governs by their settings box: a text box, list or
// frame of that name, and its label "lbl" + name.
extern const char* const kCampos_Gobernados[14];
extern const char* const kEtiquetas_Gobernadas[13];

// What Distribuir_Campos works on: the current tops and heights of the
// window's controls by name (kept between runs: a top the layout does not
// set stays), and what it decides.
struct Disposicion {
  std::map<QString, double> Top;     // every placed control's top
  std::map<QString, double> Alto;    // heights it reads or sets (frames)
  std::map<QString, bool> Visible;   // what it shows or hides
  std::map<QString, QString> Tag;    // the parents' frames: "1" while shown
  int n = 0;                         // governed fields asked
  double Y = 0;                      // the running top, then the window height
  double Left_Frames = 3530;         // left of the calvings and production frames
};

// The first share of the layout: which fields show and where, up to the
// point where the calvings handlers run (when the calvings frame is asked).
void Distribuir(const Valor_Caja& caja, Disposicion& d);
// The last share, once the window's height is d.Y: the frames' left and
// the settings button's top.
void Terminar_Distribucion(const Valor_Caja& caja, Disposicion& d);

// The height the production grid needs for `partos` calvings of which
// `posteriores` came after registration.
int Altura_Grilla_Produccion(int partos, int posteriores);

// The key filter of the calvings box: whether key `tecla` (its character
// code; 8 is Backspace) is taken by a box holding `texto` with the caret at
// `cursor` and `seleccion` characters selected. From left to right it admits
// 0 to 15; a 1 typed before 2 to 5 gives 12 to 15.
bool Admite_Tecla_Partos(const QString& texto, int cursor, bool seleccion, int tecla);

// ---- Age.

struct Edad {
  int Anos = 0;
  int Meses = 0;  // 0 to 11: twelve months are carried into the years
};
// The age on `hoy` of an animal born on `nacimiento`; nothing when the birth
// date is after `hoy`.
std::optional<Edad> Calcular_Edad(const vb::Date& nacimiento, const vb::Date& hoy);
// The birth date of an animal `anos` years and `meses` months old on `hoy`
// (a day the month lacks becomes its last day).
vb::Date Fecha_Por_Edad(const vb::Date& hoy, int anos, int meses);

// The captions around the age boxes for `anos` and `meses` (the boxes'
// numeric values).
struct Etiquetas_Edad {
  bool Vaciar_Anos = false;   // the years box is emptied
  QString Edad2;              // lblEdad2
  bool Ver_Label_Anos = false;
  bool Vaciar_Meses = false;  // the months box is emptied
  QString Edad3;              // lblEdad3
  bool Ver_Label_Meses = false;
};
Etiquetas_Edad Etiquetas(int anos, int meses);

// ---- Header and identifiers.

// The header "<lugar>: <name>       <  e - p - t  >", whole where `cabe`
// accepts it (a width that grows with the text); else with the farm name
// shortened from its end to the longest beginning that, ended in "…", it
// accepts, or to nothing.
QString Encabezado(const QString& lugar, const QString& nombre, const QString& numeros,
                   const std::function<bool(const QString&)>& cabe);

// Shows that header in `etiqueta`, sized to it: whole, the window (and the
// panels holding the label) widened to it up to the screen's width, or in
// smaller letters; only what even that cannot hold is shortened, the whole
// header then in the label's tool tip. `reserva` pixels are kept free
// between the label and the window's right edge (a toolbar's place).
void Mostrar_Encabezado(QLabel& etiqueta, const QString& lugar, const QString& nombre, const QString& numeros,
                        int reserva = 0);

// Whether a herd-book (HBA) or RC number typed is acceptable: empty, or a
// numeric value (leading digits) of 20000 or more.
bool Numero_Registro_Valido(const QString& texto);

// The farm of another animal that bears the number (field "HBA_Animal" or
// "RC"), in the whole working database; the animal `propio` of the current
// farm (an edited animal's own row) does not count. Empty when none.
struct Tambo_Animal {
  qint32 N_Entidad = 0;
  qint32 N_Productor = 0;
  qint32 N_Tambo = 0;
};
std::optional<Tambo_Animal> Buscar_Numero_Repetido(const QString& campo, double numero, const QString& propio);

// Whether an animal of the current farm (Rs_Animales, reopened without
// rebuilding the cache) has an RP whose numeric value lies from `primero`
// to `ultimo`.
bool Hay_Animales_En_Intervalo(double primero, double ultimo);

}  // namespace carga_animales
