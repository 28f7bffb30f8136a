/*
 * Handles desktop shortcuts as text: it packs and unpacks the stored value, reads what a target
 * points to, and finds places for icons. A stored value holds label, icon number, x and y, parted
 * by apostrophes. A target is either a farm code or a path of menu captions joined by the same
 * apostrophe, which is followed level by level through the live menus. Reading functions return an
 * empty result for text they cannot use, so callers must test it before going on. The last two
 * functions ask the database whether a target still exists.
 */
#include "corvanel/mainwindow/accesos_directos.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QWidget>
#include <cmath>
#include <limits>

#include "common/platform/safe_number.h"
#include "common/platform/vb_values.h"
#include "corvanel/base/bases.h"

namespace Accesos_Directos {
namespace {

constexpr QChar kSeparador = u'\'';
constexpr double kAlturaMinimaFilas = 2500;

std::optional<qint32> Numero_Entero(const QString& texto) {
  bool ok = false;
  const qint32 n = texto.toInt(&ok);
  // The first character must be a digit, which refuses the signs and leading blanks that toInt
  // would accept, such as "-5".
  if (!ok || texto.isEmpty() || !texto.front().isDigit()) return {};
  return n;
}

}  // namespace

// ---------------------------------------------------------------------------
// Stored value

std::optional<qint16> Leer_Numero(const QString& campo) {
  const vb::NumberReading<qint16> numero = vb::ReadInteger(campo);
  if (numero.status == vb::NumberStatus::OutOfRange) return {};
  return numero.value;  // 0 for a field that begins with no number
}

// "Vacas'3'120'450" gives label Vacas, icon 3, x 120 and y 450. Fewer than three separators, or a
// number too large for 16 bits, gives nothing; text after a fourth separator is ignored.
std::optional<Datos_Acceso> Leer_Datos_Acceso(const QString& valor) {
  const qsizetype primero = valor.indexOf(kSeparador);
  const qsizetype segundo = primero < 0 ? -1 : valor.indexOf(kSeparador, primero + 1);
  const qsizetype tercero = segundo < 0 ? -1 : valor.indexOf(kSeparador, segundo + 1);
  if (tercero < 0) return {};
  const auto campo = [&](qsizetype desde) {
    const qsizetype hasta = valor.indexOf(kSeparador, desde);
    return valor.mid(desde, hasta < 0 ? -1 : hasta - desde);
  };
  const std::optional<qint16> icono = Leer_Numero(campo(primero + 1));
  const std::optional<qint16> x = Leer_Numero(campo(segundo + 1));
  const std::optional<qint16> y = Leer_Numero(campo(tercero + 1));
  if (!icono || !x || !y) return {};
  return Datos_Acceso{valor.left(primero), *icono, *x, *y};
}

// The label must hold no apostrophe, or the later fields shift when the value is read back;
// Etiqueta_Guardable removes them.
QString Valor_Acceso(const QString& etiqueta, qint32 numeroIcono, const QString& x, const QString& y) {
  return etiqueta + kSeparador + QString::number(numeroIcono) + kSeparador + x + kSeparador + y;
}

QString Etiqueta_Guardable(const QString& etiqueta) {
  QString limpia = etiqueta;
  limpia.remove(kSeparador);
  return limpia;
}

// Only the text between the first two separators changes, so "Vacas'3'120'450" with icon 7 becomes
// "Vacas'7'120'450". A value with fewer than two separators comes back unchanged.
QString Con_Icono(const QString& valor, qint32 numeroIcono) {
  const qsizetype primero = valor.indexOf(kSeparador);
  const qsizetype segundo = primero < 0 ? -1 : valor.indexOf(kSeparador, primero + 1);
  if (segundo < 0) return valor;
  return valor.left(primero + 1) + QString::number(numeroIcono) + valor.mid(segundo);
}

// ---------------------------------------------------------------------------
// Farm targets

bool Es_Destino_Tambo(const QString& destino) { return destino.startsWith(u'E'); }

// Leer_Destino_Tambo reads this form back: 4, 12 and 3 make "E4P12T3".
QString Destino_De_Tambo(qint32 entidad, qint32 productor, qint32 tambo) {
  return QStringLiteral("E%1P%2T%3").arg(entidad).arg(productor).arg(tambo);
}

std::optional<Destino_Tambo> Leer_Destino_Tambo(const QString& destino) {
  if (!Es_Destino_Tambo(destino)) return {};
  const qsizetype p = destino.indexOf(u'P');
  const qsizetype t = destino.indexOf(u'T');
  // A missing T has position -1, so t < p refuses that case too. In "E4P12T3" p is 2 and t is 5,
  // which cuts out "4", "12" and "3".
  if (p < 0 || t < p) return {};
  const auto e = Numero_Entero(destino.mid(1, p - 1));
  const auto pr = Numero_Entero(destino.mid(p + 1, t - p - 1));
  const auto ta = Numero_Entero(destino.mid(t + 1));
  if (!e || !pr || !ta) return {};
  return Destino_Tambo{*e, *pr, *ta};
}

// The scope narrows from mode 1, any farm, to mode 3, the farms of one producer within one entity;
// an unknown mode admits none.
bool En_Alcance(const Destino_Tambo& destino, qint16 modo, qint32 entidad, qint32 productor) {
  switch (modo) {
    case 1:
      return true;
    case 2:
      return destino.N_Entidad == entidad;
    case 3:
      return destino.N_Entidad == entidad && destino.N_Productor == productor;
    default:
      return false;
  }
}

// ---------------------------------------------------------------------------
// Report targets

std::optional<QString> Nombre_Listado_Personal(const QString& destino) {
  static const QString prefijo = QStringLiteral("&Listados'&Personales'");
  if (!destino.startsWith(prefijo) || destino.right(7) == QStringLiteral("Dise&ño")) return {};
  // What follows the prefix is the report's name with its first ampersand, the menu's access key
  // mark, taken out: "Mi &lista" becomes "Mi lista".
  QString nombre = destino.mid(prefijo.size());
  const qsizetype ampersand = nombre.indexOf(u'&');
  if (ampersand >= 0) nombre.remove(ampersand, 1);
  return nombre;
}

bool Es_Destino_Listado(const QString& destino) {
  // "&Listados" has nine characters and the separator sits at index 9, so the next caption starts
  // at index 10, where the design entry is ruled out.
  QString inicio = destino.left(9);
  const qsizetype ampersand = inicio.indexOf(u'&');
  if (ampersand >= 0) inicio.remove(ampersand, 1);
  return inicio == QStringLiteral("Listados") && destino.mid(10, 7) != QStringLiteral("Dise&ño");
}

// ---------------------------------------------------------------------------
// Menus

QString Texto_Item(const QAction* accion) {
  const QKeySequence atajo = accion->shortcut();
  if (atajo.isEmpty()) return accion->text();
  // The shortcut is part of the text that targets are compared with. PortableText keeps it the
  // same whatever the language of the system.
  return accion->text() + u'\t' + atajo.toString(QKeySequence::PortableText);
}

QList<QAction*> Items_Visibles(const QWidget* menu) {
  QList<QAction*> items;
  if (!menu) return items;
  for (QAction* a : menu->actions()) {
    // Hidden entries do not count, so a target that leads through one is not found.
    if (a->isVisible() && !a->isSeparator()) items.append(a);
  }
  return items;
}

QAction* Buscar_Elemento_Menu(const QWidget* menu, const QString& texto) {
  for (QAction* a : Items_Visibles(menu)) {
    if (Texto_Item(a) == texto) return a;
  }
  return nullptr;
}

// At each level the longest caption that fits is taken, because a caption may itself contain the
// separator. With items "A" and "A'B", the rest "A'B'C" goes through "A'B" and leaves "C". The
// result is the whole chain of actions, or an empty list when some level has no match.
QList<QAction*> Ruta_Menu(const QWidget* barra, const QString& destino) {
  QList<QAction*> ruta;
  const QWidget* nivel = barra;
  QString resto = destino;
  while (nivel) {
    QAction* elegido = nullptr;
    qsizetype largo = -1;
    bool ultimo = false;
    for (QAction* a : Items_Visibles(nivel)) {
      const QString texto = Texto_Item(a);
      // Skipping equal lengths too makes the first of two identical captions win.
      if (texto.size() <= largo) continue;
      if (resto == texto) {
        elegido = a;
        largo = texto.size();
        ultimo = true;
      } else if (a->menu() && resto.startsWith(texto + kSeparador)) {
        elegido = a;
        largo = texto.size();
        ultimo = false;
      }
    }
    if (!elegido) return {};
    ruta.append(elegido);
    if (ultimo) return ruta;
    resto = resto.mid(largo + 1);
    nivel = elegido->menu();
  }
  return {};
}

// ---------------------------------------------------------------------------
// Grid and places

qint32 Centro_Celda(double posicion, qint32 paso) {
  return static_cast<qint32>(vb::RoundHalfEven(vb::Int(posicion / paso) * paso + paso / 2.0));
}

// Moves the position by a whole number only, so its fraction stays: with a step of 100, 230
// becomes 250 and 230.4 becomes 250.4.
double Ajustar_A_Grilla(double posicion, qint32 paso) {
  return posicion - vb::RoundHalfEven(posicion - paso / 2.0 - vb::Int(posicion / paso) * paso);
}

QPoint Lugar_Libre(qint32 pasoX, qint32 pasoY, double alto, const std::function<bool(qint32 x, qint32 y)>& ocupado) {
  // Each column offers at least one place and the icons are finitely many,
  // so a free place is always found.
  for (qint64 columna = 0;; ++columna) {
    // Columns use every second cell: a step of 100 gives 50, 250, 450 and so on.
    const double semillaX = vb::RoundHalfEven(pasoX / 2.0 + 2.0 * columna * pasoX);
    const qint32 x = Centro_Celda(semillaX, pasoX);
    for (qint64 fila = 0;; ++fila) {
      // Rows climb from the bottom three steps at a time. With alto 5000 and a step of 100 the
      // seeds are 4700, 4400 and on to 2600, eight rows, as 2300 is under the minimum. The first
      // row is exempt from that limit, so a low desktop still gets one place in each column.
      const double semillaY = vb::RoundHalfEven(alto - 3.0 * pasoY * (fila + 1));
      if (fila > 0 && semillaY < kAlturaMinimaFilas) break;
      const qint32 y = Centro_Celda(semillaY, pasoY);
      if (!ocupado(x, y)) return {x, y};
    }
  }
}

// ---------------------------------------------------------------------------
// Look-ups

bool Existe_Tambo(const Destino_Tambo& destino) {
  return Base_Datos
             .Scalar(QStringLiteral("SELECT COUNT(*) FROM Tambos WHERE N_Entidad = ? AND N_Productor = ? AND N_Tambo = ?"),
                     {destino.N_Entidad, destino.N_Productor, destino.N_Tambo})
             .toLongLong() > 0;
}

// The name is passed as a parameter, so an apostrophe in it needs no escaping.
bool Existe_Listado_Personal(const QString& nombre) {
  return Base_Datos.Scalar(QStringLiteral("SELECT COUNT(*) FROM ListadosPersonales WHERE Nombre = ? COLLATE ES"), {nombre})
             .toLongLong() > 0;
}

}  // namespace Accesos_Directos
