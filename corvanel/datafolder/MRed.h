#pragma once
// The network use of the data folder: sharing it with the other computers
// as a Samba user share, withdrawing the share, finding the machines that
// announce shares (mDNS), and finding and mounting a server's shared data
// folder for a network client.
//
// Paths of shares are written "//machine/share/". Every question goes to a
// system tool through platform::RunProgram: `net usershare` (package
// samba) on a server; `avahi-browse` (avahi-utils), `smbclient` and `gio`
// (gvfs-backends) on a client. A tool that is not installed counts as a
// share or machine that cannot be reached. Nothing here shows a message or
// raises an error, but Obtener_Path_Red, which speaks to the user.

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace MRed {

// The name of the data folder's share.
inline const QString kRecursoDatos = QStringLiteral("Da_corva");
// Answer of Agregar_Recurso_Red for a share that was made and deleted again
// because its folder could not be opened to the user's group.
constexpr long kErrorPermisos = 1001;

// Shares `carpeta` (made canonical; it must exist) as `nombreRecurso` with
// the remark `comentario`: `net usershare add` with full access for the
// user's primary group alone and no guests, then the folder tree opened to
// that group (Permitir_Acceso_Todos). 0 when both worked; the status of
// `net` when the share could not be made; 3 for a folder that does not
// exist; 1001 when the folder could not be opened (the share is then
// deleted again). The password, the server (this computer), the
// permissions, the type and the most users have no counterpart in a user
// share: the group's users authenticate with their Samba passwords.
long Agregar_Recurso_Red(const QString& nombreRecurso, const QString& carpeta, const QString& comentario,
                         const QString& contrasena, long servidor, long permisos, long tipo, long maximoUsuarios);

// Deletes the share `nombreRecurso` (`net usershare delete`); with
// `quitarAcceso`, the folder of the data share is first given back to its
// owner alone (Quitar_Acceso_Todos), when that share exists. The status of
// `net` (0 success).
long Eliminar_Recurso_Red(const QString& nombreRecurso, long servidor, bool quitarAcceso);

// Always true: sharing works the one way here.
bool Es_Windows_NT();
// Whether this user may add and delete user shares: `net` is installed and
// the program runs as root or the user belongs to the group sambashare.
bool Es_Administrador();
// Installs a replacement for Es_Administrador (tests); an empty one
// restores it. Returns the previous one.
using Comprobacion_Administrador = std::function<bool()>;
Comprobacion_Administrador Fijar_Comprobacion_Administrador(Comprobacion_Administrador comprobacion);

// The canonical form of `ruta` (links resolved), without a trailing "/";
// empty when it does not exist.
QString Path_Corto(const QString& ruta);
// Opens the folder tree to the user's primary group (cNTFSPermissions);
// true when it worked.
bool Permitir_Acceso_Todos(const QString& carpeta);
// Gives the folder tree back to its owner alone; true when it worked.
bool Quitar_Acceso_Todos(const QString& carpeta);
// Opens the folder in the desktop's file manager, where the user can share
// it by hand; the outcome is not looked at.
void Mostrar_Propiedades_Carpeta(const QString& carpeta, QWidget* propietario);

// This computer's name.
QString Nombre_Equipo();
// Whether `maquina` names this computer: its name, with or without a
// domain (".local"), in any letter case, or "localhost".
bool Es_Este_Equipo(const QString& maquina);
// Whether this computer has the user share `nombreRecurso`.
bool Existe_Recurso_Local(const QString& nombreRecurso);
// Whether the share that `path` names ("//machine/share/…") can be listed.
bool Existe_Recurso_Remoto(const QString& path);
// The machines that announce Samba shares on the local network
// (`avahi-browse -t -r -p _smb._tcp`, resolved entries), each once, in the
// order announced, this computer left out. Element 0 is always the empty
// text. A failing browse gives element 0 alone.
QStringList Listar_Equipos_Red();
// The machine of a path "//machine/…"; empty for any other form.
QString Servidor_De_Path(const QString& path);
// "//" + machine + "/Da_corva/" for the first listed machine that shares
// "Da_corva"; empty when none does.
QString Buscar_Servidor();
// Whether another machine announces shares.
bool Hay_Equipos_En_Red();
// Whether `maquina` is in the list of machines, ignoring letter case (the
// empty name always is).
bool Existe_Equipo_En_Red(const QString& maquina);

// The local folder where the share of `path` ("//machine/share/") is
// mounted: `gio mount smb://machine/share/` (a share already mounted, or
// with its password kept by the desktop, needs no input), then the "local
// path" that `gio info` gives. Empty when it is not mounted.
QString Carpeta_Montada(const QString& path);

// For a network client: the server's shared data folder, reachable and
// readable, with a trailing "/"; or "no" when the user chose the data of
// this computer. A remembered path (Inicio/PathRed) "//machine/Da_corva/"
// is checked and then mounted; any other absolute remembered path (a
// folder the user mounted) is taken as it is. While it cannot be reached
// the network-error window asks what to do; exit ends the program.
QString Obtener_Path_Red();
// Shows the network-error window for message `cualMensaje` and machine
// `servidor`, waits until it closes and returns its answer (1 exit, 2
// retry, 3 local data, 4 search).
long Mostrar_Error_Red(long cualMensaje, const QString& servidor);

}  // namespace MRed
