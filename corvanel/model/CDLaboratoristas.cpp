/*
 * Reports a technician number that was not found, worded for technicians.
 */
#include "corvanel/model/CDLaboratoristas.h"

void CDLaboratoristas::MensajeNoEncontrado(int numero) const {
  MensajeNoExistia(QStringLiteral("El laboratorista") + QString::number(numero));
}
