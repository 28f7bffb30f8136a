#pragma once
// Full information on one share of this computer, read from Samba's user
// shares (`net usershare info`). Raises no errors: every outcome is in its
// properties, with English texts.

#include "corvanel/datafolder/info_recurso_red.h"

class cInfoRecursoLocalDeRed : public Info_Recurso_Red {
 public:
  // Local path of the shared folder.
  QString strPath() const { return path_; }
  // Most connections the share takes (-1: no limit, as user shares have).
  long nMax_uses() const { return maxUses_; }
  // Connections now (not known from user shares: 0).
  long nCurrent_uses() const { return currentUses_; }
  QString strRemark() const { return remark_; }
  // The share's type (0 a folder: user shares are always folders).
  long nType() const { return type_; }
  // "Disk Drive", "Print Queue", "Communication device", "Interprocess
  // communication (IPC)", "Special share" (the special bit alone) or
  // "Error: Unknown".
  QString strType() const;

  // Clears every property but NET_API_STATUS.
  void Initialize();
  // Queries one share: "//machine/share" (only this computer answers; any
  // other machine gives 53) or the bare name of a share of this computer.
  // A missing share gives 2310.
  void GetInfo(const QString& recurso);

 private:
  QString path_;
  long maxUses_ = 0;
  long currentUses_ = 0;
  QString remark_;
  long type_ = 0;
};
