// The judgement of one filter condition on the row under a list's cursor.

#include <QVariant>
#include <memory>
#include <optional>

#include "common/platform/vb_datetime.h"
#include "common/platform/vb_strings.h"
#include "common/platform/vb_values.h"
#include "common/platform/vb_variant.h"
#include "common/util/cl_funciones.h"
#include "corvanel/model/CDObjeto.h"
#include "corvanel/model/CDTabla.h"
#include "corvanel/model/Expresion.h"

namespace {

enum class Operacion { MayorOIgual, MenorOIgual, Igual, Mayor, Menor, Distinto, Ninguna };

Operacion OperacionDe(const QString& operador) {
  const QString o = operador.toLower();
  if (o == QLatin1String(">=") || o == QLatin1String("=>")) return Operacion::MayorOIgual;
  if (o == QLatin1String("<=") || o == QLatin1String("=<")) return Operacion::MenorOIgual;
  if (o == QLatin1String("=")) return Operacion::Igual;
  if (o == QLatin1String(">")) return Operacion::Mayor;
  if (o == QLatin1String("<")) return Operacion::Menor;
  if (o == QLatin1String("<>")) return Operacion::Distinto;
  return Operacion::Ninguna;
}

bool EsPatron(const QVariant& valor) {
  if (valor.typeId() != QMetaType::QString) return false;
  const QString texto = valor.toString();
  return texto.contains(u'*') || texto.contains(u'?');
}

// A number as the program compares numbers (a yes/no value is -1 or 0, a
// date its day number); nothing for any other value.
std::optional<double> Numero(const QVariant& v, int tipo) {
  switch (tipo) {
    case QMetaType::Int:
      return *static_cast<const int*>(v.constData());
    case QMetaType::Float:
      return *static_cast<const float*>(v.constData());
    case QMetaType::Double:
      return *static_cast<const double*>(v.constData());
    case QMetaType::Bool:
      return *static_cast<const bool*>(v.constData()) ? -1.0 : 0.0;
    default:
      break;
  }
  if (v.metaType() == QMetaType::fromType<vb::Date>())
    return static_cast<const vb::Date*>(v.constData())->serial;
  return std::nullopt;
}

// The comparison of the program's values in text mode (vb::Compare), read
// directly for two numbers of the kinds the tree's fields give.
std::optional<int> Comparar(const QVariant& a, const QVariant& b) {
  const int ta = a.typeId(), tb = b.typeId();
  if (ta == QMetaType::Float && tb == QMetaType::Float) {
    const float x = *static_cast<const float*>(a.constData()), y = *static_cast<const float*>(b.constData());
    return (x > y) - (x < y);
  }
  const bool unaSimple = (ta == QMetaType::Float) != (tb == QMetaType::Float);
  const bool unaDoble = ta == QMetaType::Double || tb == QMetaType::Double;
  if (!(unaSimple && unaDoble)) {
    const std::optional<double> x = Numero(a, ta);
    if (x) {
      const std::optional<double> y = Numero(b, tb);
      if (y) return (*x > *y) - (*x < *y);
    }
  }
  return vb::Compare(a, b, true);
}

// Two texts of the same letters, kept apart from Igual below so that Igual's
// first test stays where it is called.
[[gnu::noinline]] bool MismoTexto(const QString& a, const QString& b) { return a == b; }

// Whether a text kept in the cache is still the one the condition holds:
// the same text object (the cache keeps a copy that shares it), or equal.
// Read for every row judged: the first test is the one that holds.
inline bool Igual(const QString& guardado, const QString& actual) {
  if (guardado.constData() == actual.constData() && guardado.size() == actual.size()) [[likely]] return true;
  return MismoTexto(guardado, actual);
}

// Whether the condition's text is a pattern, read once per text.
bool TextoEsPatron(const Expresion& e) {
  Expresion::Resueltos& r = e.resueltos;
  if (r.esPatron < 0 || !Igual(r.textoPatron, e.Texto)) {
    r.esPatron = e.Texto.contains(u'*') || e.Texto.contains(u'?');
    r.textoPatron = e.Texto;
  }
  return r.esPatron == 1;
}

// The field names and the operator of the condition resolved for the class
// of `fila` (Resolver below, which reads them again only when they or the
// class changed).
[[gnu::noinline]] void ResolverDeNuevo(const Expresion& e, CDTabla& fila) {
  Expresion::Resueltos& r = e.resueltos;
  r.clase = nullptr;
  r.indice1 = fila.IndiceCampo(e.Nombre_Campo_1);
  r.indice2 = e.Tipo_Elemento_2 == 0 ? fila.IndiceCampo(e.Nombre_Campo_2) : CDTabla::kCampoDesconocido;
  r.clase1 = static_cast<int>(fila.ClaseDeCampo(r.indice1));
  r.esRP1 = e.Nombre_Campo_1.startsWith(QLatin1String("rp"), Qt::CaseInsensitive);
  r.operacion = static_cast<int>(OperacionDe(e.Operador));
  r.campo1 = e.Nombre_Campo_1;
  r.campo2 = e.Nombre_Campo_2;
  r.operador = e.Operador;
  r.clase = &typeid(fila);
}

// The field names and the operator of the condition resolved for the class
// of `fila`, once while they and the class stay the same.
inline void Resolver(const Expresion& e, CDTabla& fila) {
  const Expresion::Resueltos& r = e.resueltos;
  // A second element that was a value when the names were resolved (no
  // field index kept) is resolved again once it is a field.
  if (r.clase == &typeid(fila) && Igual(r.campo1, e.Nombre_Campo_1) && Igual(r.operador, e.Operador) &&
      (e.Tipo_Elemento_2 != 0 ||
       (r.indice2 != CDTabla::kCampoDesconocido && Igual(r.campo2, e.Nombre_Campo_2)))) [[likely]] {
    return;
  }
  ResolverDeNuevo(e, fila);
}

// The condition's operator, as Resolver read it.
Operacion OperacionResuelta(const Expresion& e) { return static_cast<Operacion>(e.resueltos.operacion); }

// The condition's text as a pattern, made once per text.
const vb::LikePattern& Patron(const Expresion& e, const QString& texto) {
  Expresion::Resueltos& r = e.resueltos;
  if (!r.like || !Igual(r.patron, texto)) {
    r.like = std::make_shared<vb::LikePattern>(texto, true);
    r.patron = texto;
  }
  return *r.like;
}

// The sort key of the condition's text as an animal identification, made
// once per text.
const QString& ClaveTextoRP(const Expresion& e) {
  Expresion::Resueltos& r = e.resueltos;
  if (r.claveTexto.isNull() || !Igual(r.texto, e.Texto)) {
    r.claveTexto = CL_Funciones::Clave_Orden_RP(e.Texto);
    r.rpFueraDeRango = !CL_Funciones::Numero_RP_Legible(e.Texto);
    r.texto = e.Texto;
  }
  return r.claveTexto;
}

// An animal identification whose number does not fit has no sort key: a
// condition comparing with it is met by no animal.
bool RPFueraDeRango(const Expresion& e) {
  ClaveTextoRP(e);
  return e.resueltos.rpFueraDeRango;
}

inline bool Cumple(Operacion operacion, int c) {
  switch (operacion) {
    case Operacion::MayorOIgual:
      return c >= 0;
    case Operacion::MenorOIgual:
      return c <= 0;
    case Operacion::Igual:
      return c == 0;
    case Operacion::Mayor:
      return c > 0;
    case Operacion::Menor:
      return c < 0;
    case Operacion::Distinto:
      return c != 0;
    case Operacion::Ninguna:
      break;
  }
  return false;
}

// The judgement read without variants, where the first field gives a number
// beside a number, a yes/no value or a date, or a text beside a text: what
// the variants would give, by the same rules. Nothing for the other cases.
std::optional<bool> CumpleSinVariantes(const Expresion& e, CDTabla& fila) {
  const Expresion::Resueltos& r = e.resueltos;
  const auto clase = static_cast<arbol::ClaseCampo>(r.clase1);
  if (clase == arbol::ClaseCampo::Numero && e.Tipo_Elemento_2 >= 2 && e.Tipo_Elemento_2 <= 4) {
    // No Double takes part: the numbers compare as they are.
    const double x = fila.NumeroCampo(r.indice1);
    double y = 0;
    if (e.Tipo_Elemento_2 == 2) {
      y = e.Número;
    } else if (e.Tipo_Elemento_2 == 3) {
      y = e.Si_No ? -1.0 : 0.0;
    } else {
      y = vb::Date(vb::Today().serial + e.Días).serial;
    }
    return Cumple(OperacionResuelta(e), (x > y) - (x < y));
  }
  if (clase == arbol::ClaseCampo::Texto && e.Tipo_Elemento_2 == 1) {
    const QString x = fila.TextoCampo(r.indice1);
    const Operacion operacion = OperacionResuelta(e);
    if (operacion == Operacion::Ninguna) return false;
    if (operacion == Operacion::Igual && TextoEsPatron(e)) return Patron(e, e.Texto).Matches(x);
    if (r.esRP1) {
      if (RPFueraDeRango(e)) return false;
      return Cumple(operacion, vb::StrComp(CL_Funciones::Clave_Orden_RP(x), ClaveTextoRP(e), true));
    }
    return Cumple(operacion, vb::StrComp(x, e.Texto, true));
  }
  return std::nullopt;
}

// The judgement by the variants, for what CumpleSinVariantes leaves.
[[gnu::noinline]] bool CumpleConVariantes(const Expresion& e, CDTabla& fila) {
  // The list's Atributo names the field only where the list may need it
  // for its error (a name it does not know).
  if (e.resueltos.indice1 == CDTabla::kCampoDesconocido) fila.setAtributo(e.Nombre_Campo_1);
  QVariant izquierdo = fila.ValorCampo(e.resueltos.indice1);
  QVariant derecho;
  switch (e.Tipo_Elemento_2) {
    case 0:
      if (e.resueltos.indice2 == CDTabla::kCampoDesconocido) fila.setAtributo(e.Nombre_Campo_2);
      derecho = fila.ValorCampo(e.resueltos.indice2);
      break;
    case 1:
      derecho = e.Texto;
      break;
    case 2:
      derecho = QVariant::fromValue(e.Número);
      break;
    case 3:
      derecho = e.Si_No;
      break;
    case 4:
      derecho = QVariant::fromValue(vb::Date(vb::Today().serial + e.Días));
      break;
    default:
      break;
  }

  if (vb::IsNull(izquierdo) || vb::IsNull(derecho)) return false;
  const Operacion operacion = OperacionResuelta(e);
  if (operacion == Operacion::Ninguna) return false;
  // A pattern matches the value's own text (an animal identification too).
  const bool patron = e.Tipo_Elemento_2 == 1 ? TextoEsPatron(e) : EsPatron(derecho);
  if (operacion == Operacion::Igual && patron) {
    return Patron(e, derecho.toString()).Matches(vb::IsEmpty(izquierdo) ? QString() : vb::CStr(izquierdo));
  }
  // Otherwise animal identifications compare by their number first.
  if (e.Tipo_Elemento_2 == 1 && e.resueltos.esRP1) {
    if (RPFueraDeRango(e)) return false;
    izquierdo = CL_Funciones::Clave_Orden_RP(vb::IsEmpty(izquierdo) ? QString() : vb::CStr(izquierdo));
    derecho = ClaveTextoRP(e);
  }
  const std::optional<int> c = Comparar(izquierdo, derecho);
  return c && Cumple(operacion, *c);
}

[[gnu::noinline]] bool CompararTabla(const Expresion& e, const QString& tabla) {
  Expresion::Resueltos& r = e.resueltos;
  r.nombraTabla = arbol::MismoNombre(e.Nombre_Tabla, tabla);
  r.tabla = e.Nombre_Tabla;
  r.tablaLista = tabla;
  return r.nombraTabla;
}

}  // namespace

bool arbol::NombraTabla(const Expresion& e, const QString& tabla) {
  const Expresion::Resueltos& r = e.resueltos;
  if (Igual(r.tablaLista, tabla) && Igual(r.tabla, e.Nombre_Tabla)) [[likely]] return r.nombraTabla;
  return CompararTabla(e, tabla);
}

QVariant CDObjeto::ItemCumpleExpresión(const Expresion& nExpresión, CDTabla& fila) {
  return ItemCumple(nExpresión, fila);
}

bool CDObjeto::ItemCumple(const Expresion& nExpresión, CDTabla& fila) {
  Resolver(nExpresión, fila);
  if (const std::optional<bool> cumple = CumpleSinVariantes(nExpresión, fila)) return *cumple;
  return CumpleConVariantes(nExpresión, fila);
}
