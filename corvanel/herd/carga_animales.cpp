/*
 * Works out the layout of the animal entry form from its configuration boxes, and holds the form's
 * rules for ages, keys, heading and registry numbers. Distribuir fills a Disposicion, keyed by
 * control name, while a running Y moves down the form; Terminar_Distribucion then needs the Y,
 * field count and tops it left. The age, key and grid functions depend on their arguments alone.
 * The last two functions query the stored animals, one through its own snapshot and the other
 * through the shared Rs_Animales.
 */
#include "corvanel/herd/carga_animales.h"

#include <QDate>
#include <QLabel>
#include <QScreen>
#include <cmath>
#include <limits>

#include "common/controls/clipped_texts.h"
#include "common/dao/database.h"
#include "common/platform/safe_number.h"
#include "common/platform/vb_datetime.h"
#include "common/platform/vb_values.h"
#include "common/util/globales.h"
#include "common/util/textos.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/herd/conjuntos_rodeo.h"

namespace carga_animales {

// Each name is both the control's and its box's. Fecha_Nacimiento is absent, so asking for it does
// not raise the count `n` that the layout decisions use.
const char* const kCampos_Gobernados[14] = {"RP",       "Nombre",    "Raza",     "Categoria", "RC",
                                            "HBA",      "RC_Madre",  "HBA_Madre", "RP_Madre", "HBA_Padre",
                                            "RP_Padre", "Origen",    "Cantidad_Partos", "Produccion"};
// After the "lbl" each name must equal a box's name, because Distribuir cuts the first three
// letters to find the box.
const char* const kEtiquetas_Gobernadas[13] = {"lblRP",       "lblFecha_Nacimiento", "lblNombre",   "lblRaza",
                                               "lblCategoria", "lblRC",               "lblHBA",      "lblRC_Madre",
                                               "lblHBA_Madre", "lblRP_Madre",         "lblHBA_Padre", "lblRP_Padre",
                                               "lblOrigen"};

namespace {

QString S(const char* texto) { return QString::fromLatin1(texto); }

// Places a field of a parents' frame and its label (label 60 lower).
void Ubicar_En_Marco(Disposicion& d, const QString& campo, double top) {
  // `top` is measured from the frame's own top, so Y plays no part here.
  d.Top[campo] = top;
  d.Top[QStringLiteral("lbl") + campo] = top + 60;
}

// A parents' frame, `salto` below the last field when any of its fields is
// asked: the herd-book field `numero` (empty when none is asked) above the
// RP, each 705 high.
void Marco_Padres(Disposicion& d, const QString& marco, const QString& numero, const QString& rp, bool rpPedido,
                  double salto) {
  // A hidden frame takes no room and leaves Y alone. Its empty Tag tells the later steps to use
  // the wider gap that belongs below plain fields.
  if (numero.isEmpty() && !rpPedido) {
    d.Tag[marco].clear();
    d.Visible[marco] = false;
    return;
  }
  d.Visible[marco] = true;
  d.Tag[marco] = QStringLiteral("1");
  // With Y at 2000, a gap of 420 and both fields asked, the frame's top is 2420, its height 1125,
  // and Y moves on to 3545.
  d.Y += salto;
  d.Top[marco] = d.Y;
  if (!numero.isEmpty()) {
    Ubicar_En_Marco(d, numero, 240);
    d.Alto[marco] = 705;
    if (rpPedido) {
      Ubicar_En_Marco(d, rp, 660);
      d.Alto[marco] = 1125;
    }
  } else {
    Ubicar_En_Marco(d, rp, 240);
    d.Alto[marco] = 705;
  }
  d.Y += d.Alto[marco];
}

double Top_De(const Disposicion& d, const QString& nombre) {
  // A control not placed yet counts as 0 and is not added to the map.
  const auto it = d.Top.find(nombre);
  return it == d.Top.end() ? 0 : it->second;
}

}  // namespace

void Distribuir(const Valor_Caja& caja, Disposicion& d) {
  // Showing a field needs a box value above 0, but giving it a row in the stack needs exactly 1.
  const auto uno = [&](const char* nombre) { return caja(S(nombre)) == 1; };
  // Every governed field and label shows when its box asks for it.
  d.n = 0;
  for (const char* campo : kCampos_Gobernados) {
    const bool pedido = caja(S(campo)) > 0;
    d.Visible[S(campo)] = pedido;
    if (pedido) ++d.n;
  }
  for (const char* etiqueta : kEtiquetas_Gobernadas) d.Visible[S(etiqueta)] = caja(S(etiqueta).mid(3)) > 0;
  // RC Modi with its box; the section with the category.
  const bool rcModi = caja(QStringLiteral("RC_Modi")) > 0;
  for (const char* c : {"RC_Modi_SiNo", "RC_Modi_Si", "RC_Modi_No"}) d.Visible[S(c)] = rcModi;
  // Seccion has no box of its own and shares Categoria's row.
  d.Visible[QStringLiteral("Seccion")] = d.Visible[QStringLiteral("lblSeccion")] = uno("Categoria");

  // The fields stacked from the top.
  double& Y = d.Y;
  // More than ten fields start 180 higher to gain room; the label tops two lines below keep the
  // usual 60 under the field.
  Y = d.n > 10 ? 420 : 600;
  d.Top[QStringLiteral("RP")] = Y;
  d.Top[QStringLiteral("lblRP")] = d.Top[QStringLiteral("lblFecha_Alta")] = d.n > 10 ? 480 : 660;
  if (caja(QStringLiteral("Fecha_Nacimiento")) > 0) {
    // The step is 680 rather than 480 because two small labels are later placed 300 above this
    // field.
    Y += 680;
    d.Top[QStringLiteral("Fecha_Nacimiento")] = Y;
  }
  if (uno("Raza")) {
    Y += 480;
    d.Top[QStringLiteral("Raza")] = Y;
  }
  if (uno("Categoria")) {
    Y += 480;
    d.Top[QStringLiteral("Categoria")] = d.Top[QStringLiteral("Seccion")] = Y;
  } else {
    d.Visible[QStringLiteral("Seccion")] = false;
  }
  if (uno("RC")) {
    Y += 480;
    d.Top[QStringLiteral("RC")] = Y;
    for (const char* c : {"RC_Modi_SiNo", "RC_Modi_Si", "RC_Modi_No"}) d.Top[S(c)] = Y + 60;
  }
  if (uno("HBA")) {
    Y += 480;
    d.Top[QStringLiteral("HBA")] = Y;
  }
  if (uno("Nombre")) {
    Y += 480;
    d.Top[QStringLiteral("Nombre")] = Y;
  }

  // The parents' frames.
  const QString madre = QStringLiteral("Frame_Madre");
  const QString padre = QStringLiteral("Frame_Padre");
  // The dam's frame has one slot for a herd-book number, and RC_Madre takes it before HBA_Madre.
  const QString numeroMadre = uno("RC_Madre") ? QStringLiteral("RC_Madre")
                              : uno("HBA_Madre") ? QStringLiteral("HBA_Madre")
                                                 : QString();
  Marco_Padres(d, madre, numeroMadre, QStringLiteral("RP_Madre"), uno("RP_Madre"), 420);
  // Directly under the dam's frame a gap of 15 is enough; without that frame, the sire's stands
  // 600 below the last field.
  Marco_Padres(d, padre, uno("HBA_Padre") ? QStringLiteral("HBA_Padre") : QString(), QStringLiteral("RP_Padre"),
               uno("RP_Padre"), d.Tag[madre] == QStringLiteral("1") ? 15 : 600);

  // The origin.
  if (uno("Origen")) {
    Y += (d.Tag[madre] == QStringLiteral("1") || d.Tag[padre] == QStringLiteral("1")) ? 200 : 470;
    d.Top[QStringLiteral("Origen")] = Y;
    d.Visible[QStringLiteral("Origen")] = true;
  } else {
    d.Visible[QStringLiteral("Origen")] = false;
  }

  // Companions follow their fields.
  const double fecha = Top_De(d, QStringLiteral("Fecha_Nacimiento"));
  // These controls are positioned even when the birth date is not asked; they then use whatever
  // top the map holds for it, or 0.
  d.Top[QStringLiteral("Edad_Anos")] = d.Top[QStringLiteral("Edad_Meses")] = fecha;
  for (const char* c : {"lblEdad1", "lblEdad2", "lblEdad3", "Fecha_Estimada_SiNo", "Fecha_Estimada_Si",
                        "Fecha_Estimada_No", "lblFecha_Nacimiento"})
    d.Top[S(c)] = fecha + 60;
  d.Top[QStringLiteral("lbl_Label_Anos")] = d.Top[QStringLiteral("lbl_Label_Meses")] = fecha - 300;
  // Must follow the stacking above, as the labels copy the tops settled there.
  for (const char* c : {"RC", "HBA", "Nombre", "Raza", "Categoria", "Seccion", "Origen"})
    d.Top[QStringLiteral("lbl") + S(c)] = Top_De(d, S(c)) + 60;

  // Room below, and the calvings and production frames on the right.
  Y += 2000;
  if (Y < 3700 && uno("Cantidad_Partos")) Y = 3700;
  if (Y < 5500 && uno("Produccion")) Y = 5000;
  // The calvings frame goes 480 below the lowest companion on the right: the RC Modi controls if
  // asked, else the section, else the estimated-date controls. With only RP and birth date above
  // it, those tops are 600 and 1280, the estimated-date controls stand at 1340 and T is 1820.
  if (uno("Cantidad_Partos")) {
    double T;
    if (caja(QStringLiteral("RC_Modi")) == 1)
      T = Top_De(d, QStringLiteral("RC_Modi_SiNo")) + 480;
    else if (uno("Categoria"))
      T = Top_De(d, QStringLiteral("Seccion")) + 480;
    else
      T = Top_De(d, QStringLiteral("Fecha_Estimada_SiNo")) + 480;
    d.Top[QStringLiteral("Cantidad_Partos")] = T;
    // Distribuir never sets this height, so the caller must have put it in `d.Alto` beforehand.
    const double bajo = T + d.Alto[QStringLiteral("Cantidad_Partos")] + 1300;
    if (bajo > Y) Y = bajo;
    const double produccion = Top_De(d, QStringLiteral("Produccion"));
    if (uno("Produccion") && produccion + 720 + 1300 > Y) Y = produccion + 2020;
    d.Top[QStringLiteral("Produccion")] = T + 690;
  } else {
    // Overrides the box: production is not shown without the number of calvings, though it has
    // been counted in `n`.
    d.Visible[QStringLiteral("Produccion")] = false;
  }
}

void Terminar_Distribucion(const Valor_Caja& caja, Disposicion& d) {
  const bool produccion = caja(QStringLiteral("Produccion")) == 1;
  // Production is itself one of the counted fields, so with it a count of three still means only
  // two others.
  d.Left_Frames = (d.n == 2 || (d.n == 3 && produccion)) ? 500 : 3530;
  double top = d.Y / 2 - 400;
  const double partos = Top_De(d, QStringLiteral("Cantidad_Partos"));
  // If the calvings frame would begin less than 600 below the button, the button moves to 1200
  // above that frame.
  if (caja(QStringLiteral("Cantidad_Partos")) == 1 && partos - 600 < top) top = partos - 1200;
  // The button then climbs in steps of 100 until it is more than 500 from the estimated-date
  // controls. Starting at 1450 with those at 1340, it passes over them and stops at 750.
  const double estimada = Top_De(d, QStringLiteral("Fecha_Estimada_SiNo"));
  while (std::abs(top - estimada) <= 500) top -= 100;
  d.Top[QStringLiteral("cmdConfiguracion")] = top;
}

// The height follows the calvings left after subtracting `posteriores`, with at least one row and
// at most fifteen: 3 calvings give 120 + 720 + 600 = 1440, and 15 or more give 5760.
int Altura_Grilla_Produccion(int partos, int posteriores) {
  constexpr int kFilas = 15;
  const int p = partos - posteriores;
  if (p <= 0) return 720;
  const int fila = p >= kFilas ? kFilas - 1 : p - 1;
  return 120 + 360 * fila + 600;
}

// Judges a key before it enters the text, so that typing normally cannot pass 15 calvings.
// Backspace is the one key accepted besides digits.
bool Admite_Tecla_Partos(const QString& texto, int cursor, bool seleccion, int tecla) {
  constexpr int kBorrar = 8;
  const auto digito = [](QChar c) { return c.isDigit() ? c.digitValue() : 0; };
  const bool es_digito = tecla >= '0' && tecla <= '9';
  const int primero = texto.isEmpty() ? 0 : digito(texto.at(0));
  const bool uno = !texto.isEmpty() && texto.at(0) == QLatin1Char('1');
  // After a leading 1 the second digit may be 0 to 5: "1" takes a 5 but refuses a 6.
  if (uno && cursor == 1 && tecla != kBorrar && es_digito && tecla - '0' > 5) return false;
  // A number starting with 2 to 9 takes no further digit unless a selection is being replaced. The
  // exception is a 1 typed in front of a lone 2 to 5, which turns "3" into "13".
  if (primero > 1 && !seleccion && tecla != kBorrar &&
      !(texto.size() == 1 && primero < 6 && cursor == 0 && tecla == '1'))
    return false;
  return tecla == kBorrar || es_digito;
}

// Counts whole years, then the whole months since the last birthday; a birth after `hoy` has no
// age. Born on 20 October, with today 5 March three calendar years on, the 3 years drop to 2, and
// the months are 12 + 3 - 10 = 5, dropping to 4 because day 20 is not reached.
std::optional<Edad> Calcular_Edad(const vb::Date& nacimiento, const vb::Date& hoy) {
  const QDate b = nacimiento.toQDate();
  const QDate t = hoy.toQDate();
  if (b > t) return std::nullopt;
  Edad e;
  e.Anos = t.year() - b.year();
  if (b.month() > t.month() || (b.month() == t.month() && b.day() > t.day())) --e.Anos;
  // DateAdd moves 29 February to the 28th in a common year. For such a birth, seen on 28 February
  // two years later, this yields 1 year and 12 months, which the carry below turns into 2 years
  // and 0 months.
  const QDate l = vb::DateAdd(QStringLiteral("yyyy"), e.Anos, nacimiento).toQDate();
  e.Meses = 12 * (t.year() - l.year()) + t.month() - l.month();
  if (l.day() > t.day()) --e.Meses;
  // A last birthday moved to 28 February can leave twelve whole months.
  e.Anos += e.Meses / 12;
  e.Meses %= 12;
  return e;
}

// Years go first and the order matters, since DateAdd shortens days that a month lacks. One year
// and one month before 29 February gives 28 January; taking the months first would give the 29th.
vb::Date Fecha_Por_Edad(const vb::Date& hoy, int anos, int meses) {
  const vb::Date sin_anos = vb::DateAdd(QStringLiteral("yyyy"), -anos, hoy);
  return vb::DateAdd(QStringLiteral("m"), -meses, sin_anos);
}

// Chooses the words beside the two age boxes and which box is emptied in favour of its own label.
// Ages of 2 and 3 read "años &y" and "meses"; 2 and 0 read "años" alone, with the months emptied;
// 0 years empties the years and keeps a months word even at 0 months.
Etiquetas_Edad Etiquetas(int anos, int meses) {
  Etiquetas_Edad e;
  if (anos == 0) {
    e.Vaciar_Anos = true;
    e.Ver_Label_Anos = true;
  } else {
    e.Edad2 = anos == 1 ? QStringLiteral("año &y") : QStringLiteral("años &y");
  }
  if (meses != 0) {
    e.Edad3 = meses == 1 ? QStringLiteral("mes") : QStringLiteral("meses");
  } else if (anos == 0) {
    e.Edad3 = QStringLiteral("meses");
  } else {
    // Replaces the text set above, dropping the joining "y" because no months follow.
    e.Edad2 = anos == 1 ? QStringLiteral("año") : QStringLiteral("años");
    e.Vaciar_Meses = true;
    e.Ver_Label_Meses = true;
  }
  return e;
}

// Only the name is ever shortened; place and numbers stay whole even if the result still does not
// fit. `cabe` is asked about the complete heading, never the name alone.
QString Encabezado(const QString& lugar, const QString& nombre, const QString& numeros,
                   const std::function<bool(const QString&)>& cabe) {
  const auto texto = [&](const QString& n) {
    return lugar + QStringLiteral(": ") + n + QStringLiteral("       <  ") + numeros + QStringLiteral("  >");
  };
  if (nombre.isEmpty() || cabe(texto(nombre))) return texto(nombre);
  // A name shortened shows so: it ends in "…".
  const auto corto = [](const QString& n) { return n.isEmpty() ? n : n + QStringLiteral("…"); };
  // The search starts one character short because the full name has already failed, and each trial
  // includes the "…" so that the mark's own width is counted.
  return texto(corto(nombre.left(
      Funciones::Largo_Que_Cabe(nombre.chopped(1), [&](const QString& n) { return cabe(texto(corto(n))); }))));
}

// Widens the window for the whole heading first and cuts the name only if that is not enough.
// Fitting is measured on the real label, so each trial text is actually set on it.
void Mostrar_Encabezado(QLabel& etiqueta, const QString& lugar, const QString& nombre, const QString& numeros,
                        int reserva) {
  const auto poner = [&](const QString& texto) {
    etiqueta.setText(texto);
    etiqueta.adjustSize();
  };
  const QString entero = Encabezado(lugar, nombre, numeros, [](const QString&) { return true; });
  poner(entero);
  QWidget& ventana = *etiqueta.window();
  controls::FitClippedTexts(ventana);
  // The extra 1 matches the strict comparison in the fitting test below: a window of exactly this
  // width lets the whole text pass.
  const int derecha = etiqueta.mapTo(&ventana, QPoint(etiqueta.width(), 0)).x() + reserva + 1;
  if (derecha > ventana.width()) {
    const QScreen* pantalla = ventana.screen();
    // The window never shrinks here and does not grow beyond the screen's available width.
    ventana.resize(pantalla ? std::max(ventana.width(), std::min(derecha, pantalla->availableGeometry().width())) : derecha,
                   ventana.height());
  }
  // Where even that window cannot hold it, within the panels that hold it.
  const QString texto = Encabezado(lugar, nombre, numeros, [&](const QString& t) {
    poner(t);
    int borde = ventana.width() - reserva;
    // Each panel between the label and the window can cut the text earlier, so the nearest right
    // edge decides.
    for (const QWidget* p = etiqueta.parentWidget(); p && p != &ventana; p = p->parentWidget())
      borde = std::min(borde, p->mapTo(&ventana, QPoint(p->width(), 0)).x());
    return etiqueta.mapTo(&ventana, QPoint(etiqueta.width(), 0)).x() < borde;
  });
  // The trials leave the last text tried on the label, so the chosen one has to be set again.
  poner(texto);
  etiqueta.setToolTip(texto == entero ? QString() : entero);
}

bool Numero_Registro_Valido(const QString& texto) {
  // A number too large to be stored is no registry number.
  const vb::NumberReading<double> numero = vb::ReadDouble(texto, 20000, std::numeric_limits<qint32>::max());
  // Blank text is accepted, as the number may be left out.
  return texto.trimmed().isEmpty() || numero.ok();
}

// Searches all farms, not just the current one, and answers with a farm where the number is in
// use. For a stored animal `propio` is its RP in the current farm, which keeps it from being
// reported as its own duplicate; a new animal passes it empty.
std::optional<Tambo_Animal> Buscar_Numero_Repetido(const QString& campo, double numero, const QString& propio) {
  // The column is one of two known names; the values are bound.
  const QString columna = campo == QStringLiteral("RC") ? QStringLiteral("RC") : QStringLiteral("HBA_Animal");
  QString sql = QStringLiteral("SELECT N_Entidad, N_Productor, N_Tambo FROM Animales WHERE \"%1\" = ?").arg(columna);
  QVariantList valores{numero};
  if (!propio.isEmpty()) {
    sql += QStringLiteral(" AND NOT (N_Entidad = ? AND N_Productor = ? AND N_Tambo = ? AND RP = ?)");
    valores << N_Entidad_Corriente << N_Productor_Corriente << N_Tambo_Corriente << propio;
  }
  dao::Recordset rs = Base_Datos.OpenRecordset(sql + QStringLiteral(" LIMIT 1"), dao::RecordsetType::Snapshot, valores);
  if (rs.Eof()) return std::nullopt;
  Tambo_Animal t{CL_Rutinas::Campo_Long(rs.Value(0)), CL_Rutinas::Campo_Long(rs.Value(1)),
                 CL_Rutinas::Campo_Long(rs.Value(2))};
  rs.Close();
  return t;
}

// Tells whether an RP, read as a number, lies between the two limits, both included. It moves the
// shared Rs_Animales: a hit leaves it on the animal found, otherwise it ends past the last row, so
// callers cannot count on their earlier position.
bool Hay_Animales_En_Intervalo(double primero, double ultimo) {
  CL_Rutinas::Abrir_Animales(false, false);
  // Checked before MoveFirst, which needs at least one row.
  if (!Hay_Animales) return false;
  for (Rs_Animales.MoveFirst(); !Rs_Animales.Eof(); Rs_Animales.MoveNext()) {
    const double valor = vb::ReadVal(CL_Rutinas::Campo_Texto(Rs_Animales.Value(QStringLiteral("RP")))).value;
    if (valor >= primero && valor <= ultimo) return true;
  }
  return false;
}

}  // namespace carga_animales
