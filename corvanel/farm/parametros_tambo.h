#pragma once
// What the windows of a farm's parameters share, without a window: the
// named settings that a new farm receives, how a setting's Valor is written
// and read, the bounds of the numeric fields, the choice of daily milkings, and the
// reading and the checked save of the farm defaults.
//
// Valor is always written as plain text with a point as decimal mark
// ("1.5", "300000"), whatever the locale; Leer_Valor reads it back as the
// same number. The fields show the locale's separator.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace parametros_tambo {

// ---------------------------------------------------------------------------
// Valor as text

// The text stored in Valor for `valor`: whole numbers without decimals, the
// others with a point ("1.5").
QString Escribir_Valor(double valor);
// The number in a stored Valor; nothing when it is empty or no number.
std::optional<double> Leer_Valor(const QString& texto);
// The text a field shows for a stored value: the locale's separator
// (Separador_Decimal) in place of the point.
QString Texto_Campo(double valor);
// A field's whole text read with the locale's separator (digits, at most one
// separator; an empty side reads 0); nothing when it is empty or holds
// anything else.
std::optional<double> Numero_Local(const QString& texto);
// The numeric value of a typed text: its leading number with a point as the
// only decimal mark (so "12,5" reads 12); 0 when there is none.
double Valor_Numerico(const QString& texto);

// ---------------------------------------------------------------------------
// The named settings of a farm's parameters

enum class Forma {
  Casilla,        // a switch: 1 on, 0 off
  Posicion,       // a list's position, kept in its Tag too
  Texto,          // a number box
  Texto_Tag,      // a number box whose value is kept in its Tag too
  Texto_Tag_No_Cero,  // the same, left alone when the value is 0
  Ordenes,        // the list entry whose number equals the value
};

struct Parametro {
  const char* nombre;  // Nombre_Valor (UTF-8)
  const char* campo;   // the control's name
  int pagina;
  Forma forma;
  double predeterminado;
  int posiciones;  // entries of the list (Posicion), else 0
};

// The 33 settings in the order in which they are loaded and written.
extern const std::array<Parametro, 33> kParametros;
const Parametro* Buscar_Parametro(const QString& campo);

// The lists' entries.
QStringList Tipos_Muestra();   // 0 "Muestra Compuesta" … 3 "Muestra Simple"
QStringList Tipos_Ordene();    // 0 "Manual con Ternero" … 3 "Mecánico sin Ternero"
QStringList Tipos_Control();   // 0 "Mensual Completo", 1 "Alternado"

// The daily-milkings entry to select for the stored number `n`: the first
// entry that reads as n, else the one that reads as 2; -1 when neither is
// there.
int Indice_Ordenes(const QStringList& entradas, long n);

// ---------------------------------------------------------------------------
// Range rules of the number boxes

struct Regla {
  enum Tipo { Ninguna, Mayor_A_Cero, Solo_Maximo, Minimo_Maximo, Cero_Maximo, Visita_Oficial };
  Tipo tipo = Ninguna;
  double minimo = 0;
  double maximo = 0;
};

inline const QString kDemasiadoBajo = QStringLiteral("El valor ingresado es demasiado bajo");
inline const QString kDemasiadoGrande = QStringLiteral("El valor ingresado es demasiado grande");
inline const QString kMayorACero = QStringLiteral("El valor debe ser mayor a 0");
inline const QString kNoPuedeSerCero = QStringLiteral("El valor no puede ser 0");
inline const QString kPreguntaVisita =
    QStringLiteral("El período de visita de un control oficial debe ser entre 25 y 45 días, ¿Aún quiere aceptar el "
                   "valor ingresado?");

inline const QString kVisitaOficial =
    QStringLiteral("El período de visita de un control oficial debe ser entre 25 y 45 días");

// The message with which `regla` refuses the value `v`; empty when it passes.
// Visita_Oficial refuses nothing here: it asks (Fuera_De_Visita).
QString Mensaje_Regla(const Regla& regla, double v);
// Whether a visit interval lies outside 25 to 45 days.
bool Fuera_De_Visita(double v);

// A number box of the defaults window: its rule, page, greatest length and
// whether it takes the decimal separator.
struct Campo_Numerico {
  const char* campo;
  int pagina;
  int largo;
  bool decimal;
  Regla regla;
};
extern const std::array<Campo_Numerico, 19> kCampos_Numericos;
const Campo_Numerico* Buscar_Campo(const QString& campo);
// The farm editor's judgement of a number box: the rule's message, and under
// official recording (`oficial`) a visit interval outside 25 to 45 days is
// refused with kVisitaOficial instead of being asked about.
QString Mensaje_Campo_Tambo(const Campo_Numerico& campo, double v, bool oficial);

// ---------------------------------------------------------------------------
// Reading and save of the farm defaults

// These run under configuracion_general::Con_Reintentos.

// The number stored under one name; a Valor that is empty or no number gives
// `predeterminado`. A missing row is error 3167. Nothing when the reading was
// given up.
std::optional<double> Leer_Nombrado(const QString& nombre, double predeterminado);

// The stored values of one page's settings, by control name. A missing row
// is error 3167; a Valor that is empty, no number, or a position outside its
// list gives the built-in default. Nothing when the reading was given up.
std::optional<QHash<QString, double>> Leer_Pagina(int pagina);

// What the defaults window holds when Aceptar is pressed, by control name.
struct Campos {
  QHash<QString, QString> texto;  // number boxes
  QHash<QString, QString> tag;    // kept values (boxes and lists)
  QHash<QString, bool> marcada;   // switches
  QHash<QString, int> indice;     // lists
  QString ordenes;                // the chosen text of N_Ordenes
};

// A check that failed: its message, the page to bring forward, the field to
// focus. Pregunta: the visit question, which the user may accept.
struct Falla {
  QString mensaje;
  int pagina = 0;
  QString campo;
  bool pregunta = false;
  bool rango = false;  // a bound of the box: its text is selected again
};

// The checks of the save in order: the required and non-zero values, the
// bounds of the number boxes that apply (the visit interval under official
// recording as a question, left out when `visitaAceptada`), then the three
// orderings. Nothing when every check passes.
std::optional<Falla> Verificar(const Campos& c, bool oficial, bool visitaAceptada = false);

// The same checks one by one, as the farm editor makes them on its pages 2
// to 5 (a Falla's page is the defaults window's; the editor's is 2 further
// on). `tambo` tells them apart from the defaults window's: two texts of
// the farm editor's own, and the production values (the two drying yields,
// and on the bounds also the pages of analyses and controls, which such a
// farm hides) only for a farm that records milk production.
struct Tambo_Verificado {
  bool produccion = true;
};
std::optional<Falla> Verificar_Requeridos(const Campos& c, const Tambo_Verificado* tambo);
std::optional<Falla> Verificar_Ordenes(const Campos& c);
// The farm editor's bounds (Mensaje_Campo_Tambo); the defaults window asks
// about the visit instead (Verificar).
std::optional<Falla> Verificar_Rangos_Tambo(const Campos& c, bool oficial, const Tambo_Verificado& tambo);

// The 33 values to write, in order; nothing where the row stays unchanged.
std::vector<std::optional<QString>> Valores_A_Guardar(const Campos& c);

// Writes the 33 rows and the log row (operation 34) in one transaction under
// the retry convention. False when it was given up (nothing written).
bool Guardar(const std::vector<std::optional<QString>>& valores);

}  // namespace parametros_tambo
