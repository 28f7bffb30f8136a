#pragma once
// The program's own version (major.minor.revision), as the start-up picture
// and the About box show it, and the maker's web address.

#include <QString>

namespace Version_Programa {

inline constexpr int Mayor = 3;
inline constexpr int Menor = 0;
inline constexpr int Revision = 0;

}  // namespace Version_Programa

// The database structure version this program requires; set by CL_Rutinas::Main.
inline double Version_Base_Requerida = 0;

// The maker's web site as a bare host name, without scheme; set by
// CL_Rutinas::Main. The web-page command and the About box open it.
inline QString Direccion_Web;
