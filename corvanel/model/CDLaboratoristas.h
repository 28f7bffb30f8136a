#pragma once
// The laboratory technicians (see CDPersonal).

#include "corvanel/model/CDPersonal.h"

class CDLaboratoristas : public CDPersonal {
 protected:
  void MensajeNoEncontrado(int numero) const override;
};
