#pragma once
// What the desktop shortcuts compute without a window: the stored value of
// a shortcut and its reading, the two kinds of target, the walk of the main
// window's menus that a menu target names, the grid the icons snap to and
// the search of a free place for a new icon.
//
// Shortcuts live in the settings section Accesos_Directos, one value per
// shortcut: its name is the target, its data "caption'picture'X'Y" with X
// and Y in twips of a 9600 x 7200-twip screen (the position divided by
// Escala_Pantalla).
//
// A farm target is "E" entity "P" producer "T" farm (E1P12T3); any other
// target names menu items from the menu bar down, joined by "'", each as
// Texto_Item gives it.

#include <QList>
#include <QPoint>
#include <QString>
#include <functional>
#include <optional>

class QAction;
class QWidget;

namespace Accesos_Directos {

inline constexpr char kSeccion[] = "Accesos_Directos";
// What a value read on its own gives when it is missing.
inline constexpr char kNo_Encontrado[] = "No_Encontrado";

// ---- The stored value.
struct Datos_Acceso {
  QString Etiqueta;
  qint16 Numero_Icono = 0;
  qint16 Pos_X = 0;
  qint16 Pos_Y = 0;
};

// The number a field of the value begins with: the longest leading decimal
// number with "." as the only decimal point (so "1234,7" reads 1234),
// rounded to the nearest whole number with halves to even; nothing when it
// does not fit 16 bits.
std::optional<qint16> Leer_Numero(const QString& campo);
// The value's four fields; nothing when it lacks its three "'" or a number
// does not fit 16 bits.
std::optional<Datos_Acceso> Leer_Datos_Acceso(const QString& valor);
// The stored value of a caption, a picture and a position whose X and Y are
// already written as text.
QString Valor_Acceso(const QString& etiqueta, qint32 numeroIcono, const QString& x, const QString& y);
// The value with another caption: "'" cannot be part of one and is dropped.
QString Etiqueta_Guardable(const QString& etiqueta);
// The value with another picture number, caption and position as stored.
QString Con_Icono(const QString& valor, qint32 numeroIcono);

// ---- Farm targets.
struct Destino_Tambo {
  qint32 N_Entidad = 0;
  qint32 N_Productor = 0;
  qint32 N_Tambo = 0;
};
bool Es_Destino_Tambo(const QString& destino);
QString Destino_De_Tambo(qint32 entidad, qint32 productor, qint32 tambo);
// The three numbers, split at the first "P" and the first "T"; nothing when
// they are not whole numbers.
std::optional<Destino_Tambo> Leer_Destino_Tambo(const QString& destino);
// Whether the working mode shows a shortcut to that farm: mode 1 any farm,
// 2 those of the current entity, 3 those of the current producer, 4 none.
bool En_Alcance(const Destino_Tambo& destino, qint16 modo, qint32 entidad, qint32 productor);

// ---- Report targets.
// The name of the user-defined report a menu target stands for: the target
// lies under "&Listados'&Personales" and is not its design command
// ("Dise&ño"); the rest, without its first "&", is the report's name.
// Nothing for any other target.
std::optional<QString> Nombre_Listado_Personal(const QString& destino);
// Whether a target under "&Listados" is a report (the properties window's
// kind): not ending on the design command's last level.
bool Es_Destino_Listado(const QString& destino);

// ---- The main window's menus.
// An item's text as its target holds it: the caption with its "&", and a
// tab and the shortcut's name when it has one.
QString Texto_Item(const QAction* accion);
// The items a menu level shows: visible, not separators (disabled ones
// count).
QList<QAction*> Items_Visibles(const QWidget* menu);
// The item of one level whose text is exactly `texto`; nullptr when none.
QAction* Buscar_Elemento_Menu(const QWidget* menu, const QString& texto);
// The items a menu target names, from the bar down; empty when the target
// names no item the menus show. Each level takes the longest of its texts
// that the rest of the target begins with, so that a caption holding "'"
// is still found.
QList<QAction*> Ruta_Menu(const QWidget* barra, const QString& destino);

// ---- Grid and places, in twips.
// The centre of the grid cell under `posicion`.
qint32 Centro_Celda(double posicion, qint32 paso);
// A dropped icon's edge snapped to its cell's centre, up to rounding.
double Ajustar_A_Grilla(double posicion, qint32 paso);
// The first free place of the grid for a new icon on a desktop `alto`
// twips high: columns from the left, every second grid column, rows from
// the bottom up every third grid row while above 2500 twips (the first
// row of a column always). `ocupado` tells whether a shown icon covers a
// place (from its picture's left to its right, and from its picture's top
// to its caption's bottom).
QPoint Lugar_Libre(qint32 pasoX, qint32 pasoY, double alto, const std::function<bool(qint32 x, qint32 y)>& ocupado);

// ---- Look-ups in the working database (bound values).
bool Existe_Tambo(const Destino_Tambo& destino);
bool Existe_Listado_Personal(const QString& nombre);

}  // namespace Accesos_Directos
