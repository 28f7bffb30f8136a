#pragma once
// Whether a share exists on a machine of the network, and its name, read
// from the machine's anonymous list of shares (`smbclient -N -g -L`).
// Raises no errors: every outcome is in its properties, with English texts.

#include "corvanel/datafolder/info_recurso_red.h"

class cInfoRecursoRemotoDeRed : public Info_Recurso_Red {
 public:
  // Clears nLastError, strLastError, strServer and strNetName.
  void Initialize() { Limpiar(); }
  // Queries one share: "//machine/share" (anything below the share
  // ignored) or a share of this computer. A machine that lists its shares
  // without this one gives 2310; one that does not answer, 53.
  void GetInfo(const QString& recurso);
};
