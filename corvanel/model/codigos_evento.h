#pragma once
// The event codes (Eventos.Cod_Evento) that the herd rules and the data
// tree read.

#include <QVariant>
#include <QtGlobal>
#include <cmath>

#include "common/platform/vb_variant.h"

namespace Codigo_Evento {

inline constexpr qint16 Parto = 0;
inline constexpr qint16 Servicio = 2;
inline constexpr qint16 Celo = 3;
inline constexpr qint16 Secado = 4;
inline constexpr qint16 Tacto = 5;
inline constexpr qint16 Venta = 9;
inline constexpr qint16 Rechazo = 10;
inline constexpr qint16 Enfermedad = 11;
inline constexpr qint16 Medicacion = 12;
inline constexpr qint16 Analisis = 13;
inline constexpr qint16 Aborto = 15;
inline constexpr qint16 Muerte = 16;
inline constexpr qint16 Indicacion_Especial = 17;
// The registration of an animal that calved before it was entered.
inline constexpr qint16 Alta = 100;

// What an event reads as whose code is stored as none the field holds: a
// Null, a text, a fraction, a number beyond its 16 bits. Such a code is
// damage another program left, as one no event type has is: it is read as
// this code, which no event type has, so that the event shows as unknown
// and is never taken for the meaning of the default 0 (a calving).
inline constexpr qint16 Danado = -32768;

// The criterion (dao::Recordset::FindFirst) of an animal's events but her
// registration: an event whose code is Null is one of them.
inline constexpr char kCriterio_No_Alta[] = "([Cod_Evento] <> 100 Or [Cod_Evento] Is Null)";

// The code of a stored Eventos.Cod_Evento: the value when it is a whole
// number of 16 bits, else Danado.
inline qint16 Leido(const QVariant& valor) {
  if (!valor.isValid() || vb::IsNull(valor)) return Danado;
  bool ok = false;
  const double numero = valor.toDouble(&ok);
  if (!ok || numero != std::trunc(numero) || numero < -32768 || numero > 32767) return Danado;
  return static_cast<qint16>(numero);
}

// Whether an event of that code (as read) with that stored lactation mark
// starts a lactation. A code that is damage says nothing of what the row
// is, its mark included: such an event starts none. Any other code, one no
// event type has included, is read by its mark.
inline bool Inicia_Lactancia(int codigo, bool marca) {
  return marca && codigo != Danado;
}

}  // namespace Codigo_Evento
