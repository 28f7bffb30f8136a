#pragma once
// The laboratory technicians (see CDPersonal).

#include "corvanel/model/CDInspectores.h"

class CDLaboratoristas : public CDPersonal {
 protected:
  void MensajeNoEncontrado(int numero) const override;
};
