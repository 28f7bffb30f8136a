/*
 * Converts a farm's parameters between stored text, control contents and numbers, and checks them
 * before a save. Two tables drive the work: kParametros pairs each stored name with its control,
 * form and default, and kCampos_Numericos gives each number box its rule. Leer_Pagina reads one
 * page of settings, replacing inadmissible values with defaults. On the way back, Verificar runs
 * required, range and order checks and returns the first refusal, Valores_A_Guardar builds one
 * text per row of kParametros, and Guardar writes them by index in one transaction. The order of
 * rows therefore matters in both tables.
 */
#include "corvanel/farm/parametros_tambo.h"

#include <QLocale>
#include <QVariant>
#include <cmath>

#include "common/dao/transaction.h"
#include "common/platform/safe_number.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_values.h"
#include "common/util/globales.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/configuracion.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/informar_error.h"
#include "corvanel/base/mlenguaje.h"
#include "corvanel/base/operaciones.h"

namespace parametros_tambo {
namespace {

QChar Separador() { return QChar(static_cast<char16_t>(Separador_Decimal)); }

}  // namespace

// ---------------------------------------------------------------------------
// Valor as text

QString Escribir_Valor(double valor) {
  // The size test comes before the cast, so the value fits in a qint64; casting a double outside
  // that range is undefined. Non-finite values fail isfinite and go to the general form below,
  // whose text Leer_Valor refuses when it is read back.
  if (std::isfinite(valor) && valor == std::floor(valor) && std::fabs(valor) < 1e15)
    return QString::number(static_cast<qint64>(valor));
  // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 is written "0.3".
  return QString::number(valor, 'g', 15);
}

// Reads the stored form, which uses a dot whatever the user's decimal separator is. Empty text,
// trailing letters, infinities and NaN all give nullopt, so callers choose their own fallback.
std::optional<double> Leer_Valor(const QString& texto) {
  QLocale c = QLocale::c();
  // Without this option the C locale would take a comma as a thousands separator and read "2,500"
  // as 2500 instead of refusing it.
  c.setNumberOptions(QLocale::RejectGroupSeparator);
  bool ok = false;
  const double v = c.toDouble(texto.trimmed(), &ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

// The counterpart of Escribir_Valor for display: with a comma as separator, 2.5 is shown as "2,5".
// Such text must come back through Numero_Local, since Leer_Valor accepts only the dot.
QString Texto_Campo(double valor) {
  QString texto = Escribir_Valor(valor);
  texto.replace(QLatin1Char('.'), Separador());
  return texto;
}

// Strict reading of typed text: digits and at most one local separator, with no sign, exponent or
// spaces. With a comma, ",5" gives 0.5, "3," gives 3, and a lone "," gives 0. A second separator
// stays in `decimales` and is refused by the digit test.
std::optional<double> Numero_Local(const QString& texto) {
  if (texto.isEmpty()) return std::nullopt;
  const QChar sep = Separador();
  const qsizetype p = texto.indexOf(sep);
  const QString entera = p < 0 ? texto : texto.left(p);
  const QString decimales = p < 0 ? QString() : texto.mid(p + 1);
  // isDigit also accepts digits of other scripts, so the comparison with '9' narrows the test to
  // ASCII.
  for (const QString& parte : {entera, decimales})
    for (QChar ch : parte)
      if (!ch.isDigit() || ch.unicode() > '9') return std::nullopt;
  // The number is rebuilt with a dot and with "0" for an absent half, which lets Leer_Valor parse
  // it independently of the separator in use.
  return Leer_Valor((entera.isEmpty() ? QStringLiteral("0") : entera) + QLatin1Char('.') +
                    (decimales.isEmpty() ? QStringLiteral("0") : decimales));
}

// Returns a bare number with no sign of failure, so callers that must tell an empty box from a
// zero test the text first, as Verificar_Requeridos and Recorrer_Rangos do.
double Valor_Numerico(const QString& texto) { return vb::ReadVal(texto).value; }

// ---------------------------------------------------------------------------
// The named settings

const std::array<Parametro, 33> kParametros{{
    {"Análisis Grasa Si/No", "Analisis_Grasa_SiNo", 0, Forma::Casilla, 1, 0},
    {"Análisis Proteínas Si/No", "Analisis_Proteinas_SiNo", 0, Forma::Casilla, 0, 0},
    {"Análisis Lactosa Si/No", "Analisis_Lactosa_SiNo", 0, Forma::Casilla, 0, 0},
    {"Análisis Células Somáticas Si/No", "Analisis_Cel_Som_SiNo", 0, Forma::Casilla, 0, 0},
    {"Tipo Muestra Grasa", "Tipo_Muestra_Grasa", 0, Forma::Posicion, 1, 4},
    {"Tipo Muestra Proteínas", "Tipo_Muestra_Proteinas", 0, Forma::Posicion, 1, 4},
    {"Tipo Muestra Lactosa", "Tipo_Muestra_Lactosa", 0, Forma::Posicion, 1, 4},
    {"Tipo Muestra Células Somáticas", "Tipo_Muestra_Cel_Som", 0, Forma::Posicion, 1, 4},
    {"Recuento Alto", "Recuento_Alto", 0, Forma::Texto_Tag, 300000, 0},
    {"No Retorno Servicio", "No_Retorno_Servicio", 1, Forma::Texto, 50, 0},
    {"Librado Servicio", "Librado_Servicio", 1, Forma::Texto, 45, 0},
    {"Celo Posparto", "Celo_Posparto", 1, Forma::Texto, 35, 0},
    {"Mínimo Ciclo Estral", "Minimo_Ciclo_Estral", 1, Forma::Texto, 17, 0},
    {"Máximo Ciclo Estral", "Maximo_Ciclo_Estral", 1, Forma::Texto, 24, 0},
    {"Examen Puerperio Si/No", "Exa_Puerp_SiNo", 1, Forma::Casilla, 0, 0},
    {"Examen Puerperio Vacas Problema", "Exa_Puerp_Vacas", 1, Forma::Texto_Tag_No_Cero, 20, 0},
    {"Examen Preservicio Vaquillonas Si/No", "Exa_Preserv_Vaq_SiNo", 1, Forma::Casilla, 0, 0},
    {"Examen Preservicio Vaquillonas Edad", "Exa_Preserv_Vaq_Edad", 1, Forma::Texto_Tag_No_Cero, 15, 0},
    {"Examen vacas días abiertos", "txtDiasAbiertos", 1, Forma::Texto, 150, 0},
    {"Examen vacías normales sin celo", "txtDiasNoCeloVN", 1, Forma::Texto, 30, 0},
    {"Vaca Repetidora", "Vaca_Repetidora", 1, Forma::Texto, 3, 0},
    {"Aviso Parto", "Aviso_Parto", 2, Forma::Texto, 30, 0},
    {"Secado Preñez", "Secado_Prenez", 2, Forma::Texto, 60, 0},
    {"Secado Producción Preñada", "Secado_Produccion_Prenada", 2, Forma::Texto, 10, 0},
    {"Secado Vacías Días Si/No", "Secado_Vacias_Dias_SiNo", 2, Forma::Casilla, 0, 0},
    {"Secado Vacías Días", "Secado_Vacias_Dias", 2, Forma::Texto_Tag_No_Cero, 600, 0},
    {"Secado Vacías Producción", "Secado_Vacias_Prod", 2, Forma::Texto, 10, 0},
    {"Mínimo Gestación", "Minimo_Gestacion", 2, Forma::Texto, 268, 0},
    {"Máximo Gestación", "Maximo_Gestacion", 2, Forma::Texto, 298, 0},
    {"Tipo Ordeñe", "Tipo_Ordene", 3, Forma::Posicion, 3, 4},
    {"Tipo Control", "Tipo_Control", 3, Forma::Posicion, 0, 2},
    {"Número Ordeñes", "N_Ordenes", 3, Forma::Ordenes, 1, 0},
    {"Periodicidad Visita", "Periodicidad_Visita", 3, Forma::Texto, 30, 0},
}};

// Searches by control name, not by the stored, accented name. The pointer refers to the constant
// table, so it stays valid and must not be freed; an unknown name gives null.
const Parametro* Buscar_Parametro(const QString& campo) {
  for (const Parametro& p : kParametros)
    if (campo == QLatin1String(p.campo)) return &p;
  return nullptr;
}

// The position in the list is what gets stored, so reordering entries changes the meaning of saved
// values. The number of entries must match `posiciones` in kParametros (4), or Valor_Admitido
// would turn a valid choice into the default.
QStringList Tipos_Muestra() {
  return {QStringLiteral("Muestra Compuesta"), QStringLiteral("Muestra Proporcional"),
          QStringLiteral("Doble Análisis"), QStringLiteral("Muestra Simple")};
}
// Stored by position like the sample types; the default 3 in kParametros selects the last entry.
QStringList Tipos_Ordene() {
  return {QStringLiteral("Manual con Ternero"), QStringLiteral("Manual sin Ternero"),
          QStringLiteral("Mecánico con Ternero"), QStringLiteral("Mecánico sin Ternero")};
}
QStringList Tipos_Control() { return {QStringLiteral("Mensual Completo"), QStringLiteral("Alternado")}; }

// Looks through all entries for n first and only then for 2, so the fallback cannot win over an
// exact match. With entries "1", "2", "3" and n = 5, the first pass finds nothing and the second
// returns index 1. The result is -1 when neither number is listed, as with an empty list.
int Indice_Ordenes(const QStringList& entradas, long n) {
  for (long buscado : {n, 2L})
    for (int i = 0; i < entradas.size(); ++i)
      if (vb::ReadVal(entradas[i]).value == static_cast<double>(buscado)) return i;
  return -1;
}

// ---------------------------------------------------------------------------
// Range rules

QString Mensaje_Regla(const Regla& regla, double v) {
  // An empty string means the value is accepted. Limits are inclusive: with a range of 10 to 35,
  // both 10 and 35 pass, 9 is too low and 36 too large.
  switch (regla.tipo) {
    case Regla::Mayor_A_Cero: return v == 0 ? kMayorACero : QString();
    case Regla::Solo_Maximo: return v > regla.maximo ? kDemasiadoGrande : QString();
    case Regla::Minimo_Maximo:
      if (v < regla.minimo) return kDemasiadoBajo;
      return v > regla.maximo ? kDemasiadoGrande : QString();
    // Zero is tested apart from the maximum so that it gets its own message; with a maximum of
    // 200, 0 and 201 are refused with different texts.
    case Regla::Cero_Maximo:
      if (v == 0) return kNoPuedeSerCero;
      return v > regla.maximo ? kDemasiadoGrande : QString();
    // The visit rule is not judged here because it depends on whether the farm is official, which
    // this function is not told; Mensaje_Campo_Tambo and Verificar handle it before calling.
    case Regla::Ninguna:
    case Regla::Visita_Oficial: break;
  }
  return {};
}

// Both ends are accepted: 25 and 45 are inside, 24 and 46 outside. The row of Periodicidad_Visita
// repeats these numbers but is not consulted here, so a change must be made in both places.
bool Fuera_De_Visita(double v) { return v < 25 || v > 45; }

// A visit period of 50 is refused for an official farm and accepted for any other; the remaining
// rules ignore `oficial`.
QString Mensaje_Campo_Tambo(const Campo_Numerico& campo, double v, bool oficial) {
  if (campo.regla.tipo == Regla::Visita_Oficial) return oficial && Fuera_De_Visita(v) ? kVisitaOficial : QString();
  return Mensaje_Regla(campo.regla, v);
}

namespace {
// These helpers must stay above the table that uses them. Cero names the value that is refused,
// not one that is allowed.
constexpr Regla Cero{Regla::Mayor_A_Cero, 0, 0};
constexpr Regla Rango(double minimo, double maximo) { return {Regla::Minimo_Maximo, minimo, maximo}; }
// The name describes what is refused: zero, or anything above `maximo`.
constexpr Regla Cero_O_Mas_De(double maximo) { return {Regla::Cero_Maximo, 0, maximo}; }
}  // namespace

// Recorrer_Rangos follows this order, so it decides which of several bad boxes is reported first.
// Each name must also match a row of kParametros, because Valores_A_Guardar looks up here whether
// a box takes decimals. The gestation ranges, 268 to 282 and 284 to 298, do not overlap, so a pair
// that passes them is also in order.
const std::array<Campo_Numerico, 19> kCampos_Numericos{{
    {"Recuento_Alto", 0, 8, true, Cero},
    {"Exa_Puerp_Vacas", 1, 2, false, Cero},
    {"Exa_Preserv_Vaq_Edad", 1, 4, true, {Regla::Solo_Maximo, 0, 40}},
    {"txtDiasNoCeloVN", 1, 3, false, Rango(14, 999)},
    {"txtDiasAbiertos", 1, 3, false, Rango(30, 999)},
    {"No_Retorno_Servicio", 1, 3, false, Cero},
    {"Minimo_Ciclo_Estral", 1, 2, false, Rango(10, 35)},
    {"Maximo_Ciclo_Estral", 1, 2, false, Rango(10, 35)},
    {"Celo_Posparto", 1, 2, false, Cero},
    {"Librado_Servicio", 1, 3, false, Cero},
    {"Vaca_Repetidora", 1, 2, false, Rango(2, 19)},
    {"Secado_Prenez", 2, 3, false, Cero_O_Mas_De(200)},
    {"Secado_Produccion_Prenada", 2, 4, true, Cero_O_Mas_De(100)},
    {"Secado_Vacias_Prod", 2, 4, true, Cero_O_Mas_De(100)},
    {"Secado_Vacias_Dias", 2, 3, false, {}},
    {"Minimo_Gestacion", 2, 3, false, Rango(268, 282)},
    {"Maximo_Gestacion", 2, 3, false, Rango(284, 298)},
    {"Aviso_Parto", 2, 2, false, Cero_O_Mas_De(120)},
    {"Periodicidad_Visita", 3, 2, false, {Regla::Visita_Oficial, 25, 45}},
}};

// Exact, case-sensitive match on the control name; null when the control is not a number box, so
// callers must test the result.
const Campo_Numerico* Buscar_Campo(const QString& campo) {
  for (const Campo_Numerico& c : kCampos_Numericos)
    if (campo == QLatin1String(c.campo)) return &c;
  return nullptr;
}

// ---------------------------------------------------------------------------
// Reading and save

namespace {

// Leaves the recordset on the row with that name. A missing row raises an error instead of letting
// the caller read or edit whichever row happens to be current.
void Buscar_Fila(dao::Recordset& rs, const QString& nombre) {
  rs.FindFirst(QStringLiteral("Nombre_Valor = ?"), {nombre});
  if (rs.NoMatch()) vb::Raise(vb::err::RecordDeleted);
}

// Makes stored text fit for its control. A sample type has 4 positions, so "2" is kept, while "4",
// "-1" and "1.5" become the default 1. Number boxes keep any readable number, even one outside
// their range rule; that is judged only by the checks.
double Valor_Admitido(const Parametro& p, const QString& texto) {
  const std::optional<double> v = Leer_Valor(texto);
  if (!v) return p.predeterminado;
  if (p.forma == Forma::Posicion && (*v != std::floor(*v) || *v < 0 || *v >= p.posiciones)) return p.predeterminado;
  // Switches and milkings are held to the size of a signed 16-bit integer. The absolute value is
  // compared, so -32768 is refused as well.
  if ((p.forma == Forma::Casilla || p.forma == Forma::Ordenes) && std::fabs(*v) > 32767) return p.predeterminado;
  return *v;
}

}  // namespace

// Takes the stored name, not the control name, and applies none of the limits of Valor_Admitido.
// Unreadable text gives the default, whereas nullopt means that the reading itself did not
// succeed.
std::optional<double> Leer_Nombrado(const QString& nombre, double predeterminado) {
  double valor = predeterminado;
  const bool leido = configuracion_general::Con_Reintentos([&] {
    dao::Recordset rs = Base_Datos.OpenRecordset(QStringLiteral("SELECT * from Valores_Configuracion"));
    Buscar_Fila(rs, nombre);
    valor = Leer_Valor(CL_Rutinas::Campo_Texto(rs.Value(QStringLiteral("Valor")))).value_or(predeterminado);
    rs.Close();
  });
  if (!leido) return std::nullopt;
  return valor;
}

// One recordset serves the whole page and is searched again for each setting. The result is keyed
// by control name; a page number without settings gives an empty table, which differs from the
// nullopt of a failed read.
std::optional<QHash<QString, double>> Leer_Pagina(int pagina) {
  QHash<QString, double> valores;
  const bool leido = configuracion_general::Con_Reintentos([&] {
    // Cleared inside the lambda so that a repeated run does not start with values left by an
    // interrupted one.
    valores.clear();
    dao::Recordset rs = Base_Datos.OpenRecordset(QStringLiteral("SELECT * from Valores_Configuracion"));
    for (const Parametro& p : kParametros) {
      if (p.pagina != pagina) continue;
      // The stored names contain accents and need UTF-8 decoding, while the control names are
      // plain ASCII and can go through Latin-1.
      Buscar_Fila(rs, QString::fromUtf8(p.nombre));
      valores.insert(QString::fromLatin1(p.campo),
                     Valor_Admitido(p, CL_Rutinas::Campo_Texto(rs.Value(QStringLiteral("Valor")))));
    }
    rs.Close();
  });
  if (!leido) return std::nullopt;
  return valores;
}

namespace {

// The checks of the save that do not depend on the bounds.
struct Comprobacion {
  // Vacio fails on empty text. Vacio_Si does the same, but only with its switch on. Cero_Si fails
  // on a filled box that reads as 0 with the switch on. Orden compares two fields and is handled
  // by a separate function.
  enum Tipo { Vacio, Vacio_Si, Cero_Si, Orden } tipo;
  const char* campo;
  const char* casilla;  // Vacio_Si, Cero_Si: the switch that makes it apply
  int pagina;
  // May be null, in which case Verificar_Requeridos composes the text about the visit period,
  // which contains a word known only at run time.
  const char* mensaje;
  const char* otro = nullptr;  // Orden: the field whose value must not be below campo's
  const char* mensaje_tambo = nullptr;  // the farm editor's own text, where it has one
  bool produccion = false;              // in the farm editor, only for a farm that records production
};

// Rows are tried from top to bottom and the first failure is reported, so the order follows the
// pages. Rows of type Orden do not belong here: Verificar_Requeridos treats every type except
// Cero_Si as a test for emptiness.
const Comprobacion kComprobaciones[] = {
    {Comprobacion::Vacio_Si, "Recuento_Alto", "Analisis_Cel_Som_SiNo", 0,
     "Debe completar el valor por encima del cual se considerará recuento alto de células somáticas"},
    {Comprobacion::Vacio_Si, "Exa_Puerp_Vacas", "Exa_Puerp_SiNo", 1,
     "Está activada la casilla que indica que se les hará examen de puerperio a las vacas, debe completar el valor "
     "que indica a cuantos días mínimo se les realizará dicho examen a las vacas con problema"},
    {Comprobacion::Cero_Si, "Exa_Puerp_Vacas", "Exa_Puerp_SiNo", 1,
     "Está activada la casilla que indica que se les hará examen de puerperio a las vacas, el valor que indica a "
     "cuantos días mínimo se les realizará dicho examen a las vacas con problema debe ser mayor a 0"},
    {Comprobacion::Vacio_Si, "Exa_Preserv_Vaq_Edad", "Exa_Preserv_Vaq_SiNo", 1,
     "Está activada la casilla que indica que se les hará examen de preservicio a las vaquillonas, debe completar el "
     "valor que indica a partir de qué edad se les realizará dicho examen"},
    {Comprobacion::Cero_Si, "Exa_Preserv_Vaq_Edad", "Exa_Preserv_Vaq_SiNo", 1,
     "Está activada la casilla que indica que se les hará examen de preservicio a las vaquillonas, el valor que "
     "indica a partir de qué edad se les realizará dicho examen debe ser mayor a 0"},
    {Comprobacion::Vacio, "txtDiasAbiertos", nullptr, 1,
     "Debe completar el valor que indica la cantidad de días abiertos"},
    {Comprobacion::Vacio, "txtDiasNoCeloVN", nullptr, 1,
     "Debe completar el valor que indica la cantidad de días sin celo que se esperará a las vacas vacías normales",
     nullptr,
     "Debe completar el valor que indica la cantidad de días que se aceptará vacas vacías normales sin tener celo"},
    {Comprobacion::Vacio, "Minimo_Ciclo_Estral", nullptr, 1,
     "Debe completar el valor que indica el mínimo de días del ciclo estral"},
    {Comprobacion::Vacio, "Maximo_Ciclo_Estral", nullptr, 1,
     "Debe completar el valor que indica el máximo de días del ciclo estral"},
    {Comprobacion::Vacio, "Celo_Posparto", nullptr, 1,
     "Debe completar el valor que indica el máximo aceptado de días posparto para el reconocimiento del primer "
     "celo"},
    {Comprobacion::Vacio, "Librado_Servicio", nullptr, 1,
     "Debe completar el valor que indica después de cuantos días mínimo se librará a servicio pasado el parto"},
    {Comprobacion::Vacio, "Vaca_Repetidora", nullptr, 1,
     "Debe completar el valor que indica con cuantos servicios se considerará a una vaca como repetidora"},
    {Comprobacion::Vacio, "No_Retorno_Servicio", nullptr, 1,
     "Debe completar el valor que indica con cuantos días mínimo de no retorno a servicio se considerará a una "
     "vaca en condición de hacerle diagnóstico de gestación"},
    {Comprobacion::Vacio, "Secado_Prenez", nullptr, 2,
     "Debe completar el valor que indica con cuantos días de anterioridad al parto se efectuará el secado"},
    {Comprobacion::Vacio, "Secado_Produccion_Prenada", nullptr, 2,
     "Debe completar el valor que indica por debajo de qué producción se secarán las vacas preñadas", nullptr,
     nullptr, true},
    {Comprobacion::Vacio, "Secado_Vacias_Prod", nullptr, 2,
     "Debe completar el valor que indica por debajo de qué producción se secarán las vacas vacías", nullptr, nullptr,
     true},
    {Comprobacion::Vacio_Si, "Secado_Vacias_Dias", "Secado_Vacias_Dias_SiNo", 2,
     "Está activada la casilla que indica que se hará secado de vacas vacías por una cantidad x de días de "
     "lactancia, debe indicar cuantos días",
     nullptr, "Debe indicar con más de cuantos días de lactancia se secarán las vacas vacías"},
    {Comprobacion::Cero_Si, "Secado_Vacias_Dias", "Secado_Vacias_Dias_SiNo", 2,
     "Está activada la casilla que indica que se hará secado de vacas vacías por una cantidad x de días de "
     "lactancia, el valor que indica cuantos días debe ser mayor a 0"},
    {Comprobacion::Vacio, "Minimo_Gestacion", nullptr, 2,
     "Debe completar el valor que indica el mínimo del período normal de gestación"},
    {Comprobacion::Vacio, "Maximo_Gestacion", nullptr, 2,
     "Debe completar el valor que indica el máximo del período normal de gestación"},
    {Comprobacion::Vacio, "Aviso_Parto", nullptr, 2,
     "Debe completar el valor que indica con cuantos días de anticipación a la fecha probable (mínimo) se avisará "
     "del parto"},
    {Comprobacion::Vacio, "Periodicidad_Visita", nullptr, 3, nullptr},  // message with the farm word
};

// In each row `campo` is the lower value and `otro` the upper one. Equal values pass; a minimum
// cycle of 24 with a maximum of 17 is refused.
const Comprobacion kOrdenes[] = {
    {Comprobacion::Orden, "Minimo_Ciclo_Estral", nullptr, 1,
     "El valor del mínimo para el ciclo estral no puede ser mayor que el máximo", "Maximo_Ciclo_Estral"},
    {Comprobacion::Orden, "Celo_Posparto", nullptr, 1,
     "El valor del del primer celo visible posparto no puede ser mayor que el valor que indica cuando las vacas "
     "serán libradas a servicio luego del parto",
     "Librado_Servicio"},
    {Comprobacion::Orden, "Minimo_Gestacion", nullptr, 2,
     "El valor del mínimo período normal de gestación no puede ser mayor que el máximo", "Maximo_Gestacion"},
};

// Whether the switch that governs a number box is on (boxes without one always are).
bool Aplica(const Campos& c, const QString& campo) {
  // These pairs repeat the ones in kComprobaciones, so a new governed box has to be added in both.
  // The sample type lists are absent although switches govern them too; Valores_A_Guardar resolves
  // those by row position.
  static const QHash<QString, QString> casillas{
      {QStringLiteral("Recuento_Alto"), QStringLiteral("Analisis_Cel_Som_SiNo")},
      {QStringLiteral("Exa_Puerp_Vacas"), QStringLiteral("Exa_Puerp_SiNo")},
      {QStringLiteral("Exa_Preserv_Vaq_Edad"), QStringLiteral("Exa_Preserv_Vaq_SiNo")},
      {QStringLiteral("Secado_Vacias_Dias"), QStringLiteral("Secado_Vacias_Dias_SiNo")}};
  const auto it = casillas.find(campo);
  // A switch missing from `marcada` counts as off.
  return it == casillas.end() || c.marcada.value(*it);
}

}  // namespace

// A null `tambo` selects the common texts and applies every row. With a farm given, its own texts
// are preferred and the two production rows are skipped when it records no production.
std::optional<Falla> Verificar_Requeridos(const Campos& c, const Tambo_Verificado* tambo) {
  for (const Comprobacion& k : kComprobaciones) {
    const bool aplica = !k.casilla || c.marcada.value(QString::fromLatin1(k.casilla));
    if (!aplica || (tambo && k.produccion && !tambo->produccion)) continue;
    const QString t = c.texto.value(QString::fromLatin1(k.campo));
    // An empty box is left to the Vacio_Si row of the same field, so a Cero_Si row complains only
    // of a written zero and each mistake gets the fitting message.
    const bool falla = k.tipo == Comprobacion::Cero_Si ? !t.isEmpty() && Valor_Numerico(t) == 0 : t.isEmpty();
    if (!falla) continue;
    // Falls back in steps: the farm's own text, the common text, and finally the sentence about
    // visits when both are null.
    const char* propio = tambo && k.mensaje_tambo ? k.mensaje_tambo : k.mensaje;
    const QString mensaje =
        propio ? QString::fromUtf8(propio)
               : QStringLiteral("Debe completar el valor que indica la periodicidad de la visita al ") +
                     MLenguaje::Tambo_Minuscula() + QStringLiteral(" por parte del inspector");
    return Falla{mensaje, k.pagina, QString::fromLatin1(k.campo)};
  }
  return std::nullopt;
}

// Reads the texts without testing for emptiness, so it should follow Verificar_Requeridos, which
// demands all six of these fields unconditionally. A first heat of 50 days with release to service
// at 45 is refused, and 45 with 45 is accepted.
std::optional<Falla> Verificar_Ordenes(const Campos& c) {
  const auto valor = [&](const char* campo) { return Valor_Numerico(c.texto.value(QString::fromLatin1(campo))); };
  for (const Comprobacion& k : kOrdenes)
    if (valor(k.otro) < valor(k.campo)) return Falla{QString::fromUtf8(k.mensaje), k.pagina, QString::fromLatin1(k.campo)};
  return std::nullopt;
}

namespace {

// The bounds of the number boxes that hold a value and whose switch is on,
// in the order of the boxes; `juzgar` gives a refusal or nothing.
template <class Juzgar>
std::optional<Falla> Recorrer_Rangos(const Campos& c, Juzgar juzgar) {
  for (const Campo_Numerico& n : kCampos_Numericos) {
    const QString campo = QString::fromLatin1(n.campo);
    const QString t = c.texto.value(campo);
    // Empty boxes are skipped because emptiness is the concern of Verificar_Requeridos; a range
    // message about them would mislead. A box whose switch is off is skipped since its contents do
    // not apply.
    if (t.isEmpty() || !Aplica(c, campo)) continue;
    if (std::optional<Falla> falla = juzgar(n, campo, Valor_Numerico(t))) return falla;
  }
  return std::nullopt;
}

}  // namespace

// Covers the ranges only: unlike Verificar, it runs neither the required checks nor the order
// checks, so the caller has to run those itself. An official visit period outside the limits is a
// plain refusal here, not a question.
std::optional<Falla> Verificar_Rangos_Tambo(const Campos& c, bool oficial, const Tambo_Verificado& tambo) {
  return Recorrer_Rangos(c, [&](const Campo_Numerico& n, const QString& campo, double v) -> std::optional<Falla> {
    // A farm without production hides these boxes: nobody could mend them.
    if (!tambo.produccion && (n.pagina == 0 || n.pagina == 3 || campo == QLatin1String("Secado_Produccion_Prenada") ||
                              campo == QLatin1String("Secado_Vacias_Prod")))
      return std::nullopt;
    const QString mensaje = Mensaje_Campo_Tambo(n, v, oficial);
    if (mensaje.isEmpty()) return std::nullopt;
    return Falla{mensaje, n.pagina, campo, false, true};
  });
}

// Emptiness is checked first because the later steps read the texts as numbers, and order last so
// that it compares values already within their ranges.
std::optional<Falla> Verificar(const Campos& c, bool oficial, bool visitaAceptada) {
  if (std::optional<Falla> falla = Verificar_Requeridos(c, nullptr)) return falla;
  std::optional<Falla> rango =
      Recorrer_Rangos(c, [&](const Campo_Numerico& n, const QString& campo, double v) -> std::optional<Falla> {
        if (n.regla.tipo == Regla::Visita_Oficial) {
          // The only Falla built here with its fourth member true, paired with a question as its
          // text. Calling again with `visitaAceptada` true lets the same value through and
          // continues with the remaining checks.
          if (oficial && !visitaAceptada && Fuera_De_Visita(v)) return Falla{kPreguntaVisita, n.pagina, campo, true};
          return std::nullopt;
        }
        const QString mensaje = Mensaje_Regla(n.regla, v);
        if (mensaje.isEmpty()) return std::nullopt;
        return Falla{mensaje, n.pagina, campo};
      });
  if (rango) return rango;
  return Verificar_Ordenes(c);
}

// Returns exactly one entry per row of kParametros, in the same order, because Guardar matches
// them by index. Every form must therefore push one entry, even when there is nothing to write:
// nullopt leaves the stored value as it was.
std::vector<std::optional<QString>> Valores_A_Guardar(const Campos& c) {
  std::vector<std::optional<QString>> valores;
  const auto uno_cero = [](bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); };
  // Turns typed text into the stored form, so "2,5" with a comma as separator becomes "2.5". Text
  // that the strict reading refuses goes through Valor_Numerico.
  const auto local = [](const QString& t) -> std::optional<QString> {
    if (t.isEmpty()) return std::nullopt;
    return Escribir_Valor(Numero_Local(t).value_or(Valor_Numerico(t)));
  };
  for (const Parametro& p : kParametros) {
    const QString campo = QString::fromLatin1(p.campo);
    const QString t = c.texto.value(campo);
    // True for every control that is not in the map of Aplica, including the switches and lists,
    // so it matters only for the four governed number boxes.
    const bool on = Aplica(c, campo);
    switch (p.forma) {
      case Forma::Casilla: valores.push_back(uno_cero(c.marcada.value(campo))); break;
      case Forma::Posicion:
        // The page test keeps out Tipo_Ordene, which also has 4 positions. The subtraction relies
        // on rows 0 to 3 being the analyses and rows 4 to 7 their sample types in the same
        // sequence: Tipo_Muestra_Lactosa is row 6, and 6 - 4 gives row 2, Analisis_Lactosa_SiNo.
        // Inserting or moving a row among these breaks the pairing.
        if (p.posiciones == 4 && p.pagina == 0) {
          // A sample type: its switch is the analysis of the same row.
          const QString casilla = QString::fromLatin1(kParametros[&p - &kParametros[4]].campo);
          // With the analysis switched off, the position comes from the list's Tag instead of its
          // current selection.
          if (c.marcada.value(casilla))
            valores.push_back(QString::number(c.indice.value(campo, -1)));
          else
            valores.push_back(Escribir_Valor(std::round(vb::ReadVal(c.tag.value(campo)).value)));
        } else {
          // A list without a selection is saved as -1, which Valor_Admitido turns into the default
          // at the next reading.
          valores.push_back(QString::number(c.indice.value(campo, -1)));
        }
        break;
      case Forma::Ordenes: valores.push_back(Escribir_Valor(Valor_Numerico(c.ordenes))); break;
      case Forma::Texto:
      case Forma::Texto_Tag:
      case Forma::Texto_Tag_No_Cero: {
        const Campo_Numerico* n = Buscar_Campo(campo);
        // When the governing switch is off, the value kept in the Tag is saved instead of the
        // box's text.
        const QString fuente = on ? t : c.tag.value(campo);
        // Only decimal boxes can yield nullopt for empty text; the others always write a number.
        if (n && n->decimal)
          valores.push_back(local(fuente));
        else
          valores.push_back(Escribir_Valor(Valor_Numerico(fuente)));
        break;
      }
    }
  }
  return valores;
}

// The values and the record of the operation share one transaction, so neither is meant to be
// committed without the other. `valores` must come from Valores_A_Guardar or follow the same
// order.
bool Guardar(const std::vector<std::optional<QString>>& valores) {
  return configuracion_general::Con_Reintentos([&] {
    dao::RunInTransaction(Base_Datos, [&] {
      dao::Recordset rs = Base_Datos.OpenRecordset(QStringLiteral("SELECT * from Valores_Configuracion"));
      for (size_t i = 0; i < kParametros.size(); ++i) {
        // The row is looked up before the test for a value, so a missing setting raises an error
        // even when nothing would be written to it.
        Buscar_Fila(rs, QString::fromUtf8(kParametros[i].nombre));
        // A shorter vector is tolerated: rows beyond its end keep their stored values, just like
        // those with nullopt.
        if (i >= valores.size() || !valores[i]) continue;
        // DAO requires Edit before a field is set, and the change is lost if the recordset moves
        // on before Update.
        rs.Edit();
        rs.SetValue(QStringLiteral("Valor"), *valores[i]);
        rs.Update();
      }
      rs.Close();
      COperacion operacion;
      operacion.Cod_Oper = Cod_Operacion::Modificacion_Parametros_Predeterminados;
      CL_Rutinas::Registrar_Operacion(operacion);
    });
  });
}

}  // namespace parametros_tambo
