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

// The field names of the condition resolved for the class of `fila`, once
// while the names and the class stay the same.
void Resolver(const Expresion& e, CDTabla& fila) {
  Expresion::Resueltos& r = e.resueltos;
  const bool conCampo2 = e.Tipo_Elemento_2 == 0;
  if (r.clase == &typeid(fila) && r.campo1 == e.Nombre_Campo_1 &&
      (!conCampo2 || r.campo2 == e.Nombre_Campo_2)) {
    return;
  }
  r.clase = nullptr;
  r.indice1 = fila.IndiceCampo(e.Nombre_Campo_1);
  r.indice2 = conCampo2 ? fila.IndiceCampo(e.Nombre_Campo_2) : CDTabla::kCampoDesconocido;
  r.campo1 = e.Nombre_Campo_1;
  r.campo2 = e.Nombre_Campo_2;
  r.clase = &typeid(fila);
}

}  // namespace

QVariant CDObjeto::ItemCumpleExpresión(const Expresion& nExpresión, CDTabla& fila) {
  const Expresion& e = nExpresión;
  Resolver(e, fila);
  fila.setAtributo(e.Nombre_Campo_1);
  QVariant izquierdo = fila.ValorCampo(e.resueltos.indice1);
  QVariant derecho;
  switch (e.Tipo_Elemento_2) {
    case 0:
      fila.setAtributo(e.Nombre_Campo_2);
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
  Expresion::Resueltos& r = e.resueltos;
  if (r.operacion < 0 || r.operador != e.Operador) {
    r.operacion = static_cast<int>(OperacionDe(e.Operador));
    r.operador = e.Operador;
  }
  const Operacion operacion = static_cast<Operacion>(r.operacion);
  if (operacion == Operacion::Ninguna) return false;
  // A pattern matches the value's own text (an animal identification too).
  if (operacion == Operacion::Igual && EsPatron(derecho)) {
    const QString patron = derecho.toString();
    if (!r.like || r.patron != patron) {
      r.like = std::make_shared<vb::LikePattern>(patron, true);
      r.patron = patron;
    }
    return r.like->Matches(vb::IsEmpty(izquierdo) ? QString() : vb::CStr(izquierdo));
  }
  // Otherwise animal identifications compare by their number first.
  if (e.Tipo_Elemento_2 == 1 && e.Nombre_Campo_1.startsWith(QLatin1String("rp"), Qt::CaseInsensitive)) {
    izquierdo = CL_Funciones::Clave_Orden_RP(vb::IsEmpty(izquierdo) ? QString() : vb::CStr(izquierdo));
    if (r.claveTexto.isNull() || r.texto != e.Texto) {
      r.claveTexto = CL_Funciones::Clave_Orden_RP(e.Texto);
      r.texto = e.Texto;
    }
    derecho = r.claveTexto;
  }
  const std::optional<int> c = vb::Compare(izquierdo, derecho, true);
  if (!c) return false;
  switch (operacion) {
    case Operacion::MayorOIgual:
      return *c >= 0;
    case Operacion::MenorOIgual:
      return *c <= 0;
    case Operacion::Igual:
      return *c == 0;
    case Operacion::Mayor:
      return *c > 0;
    case Operacion::Menor:
      return *c < 0;
    case Operacion::Distinto:
      return *c != 0;
    case Operacion::Ninguna:
      break;
  }
  return false;
}
