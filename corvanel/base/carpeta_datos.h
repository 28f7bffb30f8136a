#pragma once
// Facts about the machine that the program asks for by its own names (the
// version tests, the shell version, special folders, the mouse button), and
// the data folder: the folder that holds Bases/Base-cl.db, Bases/Base-tr.db,
// Temp/ and the other data files.

#include <QString>
#include <functional>

// The network mode, from General/Uso_En_Red: 0 local, 1 this computer holds
// the database server the others work on, 2 client of another computer's
// database server. The session load sets it before the data folder is first
// asked for.
inline long Modo_Red = 0;

namespace Funciones {

// This system is newer than every version the program tells apart: each
// test answers true.
bool EsWinNT();
bool EsWin2000OMas();
bool EsWinXPOMas();
bool EsWinVistaOMas();
double Version_Shell32();

// The special folder of that number (platform::csidl, with FlagCreate to
// create it when missing); empty when it cannot be located.
QString Carpeta_Especial(long csidl);
// The application-data folder shared by the program's users, created when
// missing ($XDG_DATA_HOME); empty when it cannot be located.
QString Carpeta_Datos_Comunes();
bool Boton_Principal_Presionado();

// The data folder, without a trailing "/". Computed on the first call and
// kept for the rest of the run:
//  - in network use (Modo_Red 1 or 2) the server connection is checked
//    first (Gancho_Obtener_Path_Red), and a path it returns other than
//    "no" is taken;
//  - otherwise the local rule (Carpeta_Datos_Local).
// A call made while that check runs (from the network-error window or the
// set-up wizard it opens) answers the local rule, keeps nothing and does not
// start the check again.
QString Carpeta_Datos();
// For network use: checks the server connection and answers "no" (the data
// folder of this computer). Set by the start-up to the network routines;
// while unset nothing is checked.
inline std::function<QString()> Gancho_Obtener_Path_Red;
// Replaces the kept data folder by `ruta` and returns it; an empty text makes
// the next Carpeta_Datos compute it again (and forgets the database server
// until the network check finds it again).
QString Fijar_Carpeta_Datos(const QString& ruta);

// The local rule for a program installed in `carpetaPrograma`: that folder
// itself when it holds the data (a Bases/ folder beside the executable, a
// portable install), otherwise the shared application-data folder followed
// by the program's title (created when missing; a failure to create it is
// left to the opening of the databases), or the program folder when there is
// no such folder. Without a trailing "/".
QString Carpeta_Datos_Local(const QString& carpetaPrograma);

}  // namespace Funciones
