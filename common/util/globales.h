#pragma once
// Process-wide values of the running program that the shared helpers read:
// the current context (entity, producer, farm, animal), the number masks
// and the country. The start-up code and the windows that change the
// context set them.

#include <QString>

// Numbers of the current entity, producer and farm, and the RP of the
// current animal.
inline int N_Entidad_Corriente = 0;
inline int N_Productor_Corriente = 0;
inline int N_Tambo_Corriente = 0;
inline QString RP_Corriente;

// Masks of entity, producer and farm numbers: "000", "0000", "00" with
// leading zeros (the default), "##0", "###0", "#0" without.
inline QString Formato_Entidad = QStringLiteral("000");
inline QString Formato_Productor = QStringLiteral("0000");
inline QString Formato_Tambo = QStringLiteral("00");

// The country as its telephone dialling code (54 Argentina, 598 Uruguay …)
// and the two flags that follow from it at start-up: animals carry RC
// numbers, animals and bulls carry herd-book (HBA) numbers.
inline long Codigo_Pais = 54;
inline bool Usar_RC = true;
inline bool Usar_HBA = true;

// Character code of the locale's decimal separator (44 for a comma, 46 for a
// point), set from the regional settings when the main window loads; the
// numeric key filters turn a typed "." into it.
inline qint16 Separador_Decimal = 46;
