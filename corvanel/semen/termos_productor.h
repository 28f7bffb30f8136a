#pragma once
// The semen tanks of the current producer apart from their window: the
// list, a new tank or a new name, and the delete with its checks.
//
// A tank is named by its number within the producer. Names are compared
// the way the program sorts them (case ignored) and reach the database only
// as bound values. A save or a delete runs in one transaction of
// Base_Datos with its operations-log row (42 added, 44 renamed, 43 deleted;
// farm number 0) last in it. Errors of the engine go to the caller; a tank
// no longer stored raises 3167.

#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>
#include <vector>

#include "corvanel/registry/registros_tambo.h"

namespace Termos_Productor {

// The highest number a tank can have.
inline constexpr qint32 kNumero_Maximo = 32767;

// The current producer's name; "" when it has none.
QString Nombre_Productor();

// The producer's tanks ordered by name, namesakes by number.
std::vector<Registro::Entrada_Nombre> Entradas();

// The stored name of the tank; 3167 when it is gone.
QString Nombre(qint32 N_Termo);

// The number a new tank gets: the producer's highest plus one, 1 for the
// first (numbers of deleted tanks at the top are given again).
qint32 Numero_Libre();

// Whether another tank of the producer (any but `editado`) has the name.
bool Repetido(const QString& nombre, std::optional<qint32> editado);

// Stores a new tank (`editado` empty) or gives the tank `editado` the name;
// returns its number. Raises Numero_Agotado (personal.h) when no number is
// left. A change runs `comprobar` first inside the transaction (the
// editor's check of the tank as shown).
qint32 Guardar(std::optional<qint32> editado, const QString& nombre, const std::function<void()>& comprobar = {});

// Why the tank cannot be deleted, as the message the user reads; empty when
// it can: another farm of the producer draws from it (whatever the working
// mode), it has stock rows (even at 0) or purchases.
QString Motivo_No_Eliminar(qint32 N_Termo);

// Deletes the tank; a farm of the producer that drew from it (the current
// one, as the check leaves no other) is left without a tank.
void Eliminar(qint32 N_Termo);

}  // namespace Termos_Productor
