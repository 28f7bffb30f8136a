#pragma once
// The event codes (Eventos.Cod_Evento) that the herd rules and the data
// tree read.

#include <QtGlobal>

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

}  // namespace Codigo_Evento
