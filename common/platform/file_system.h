#pragma once
// The kind of file system a folder lives on, as the kernel's mount table
// names it ("ext4", "nfs4", "fuse.sshfs", "fuse.gvfsd-fuse" …), and paths
// whose bytes are no text.

#include <QByteArray>
#include <QString>
#include <functional>

namespace platform {

// The type of the file system that holds `ruta` (the nearest folder of it
// that exists): the mount of /proc/self/mountinfo whose mount point is the
// longest one above the path, links resolved. Empty when it cannot be told.
QString FileSystemType(const QString& ruta);

// The same, over the text of a mountinfo table (tests).
QString FileSystemTypeIn(const QString& mountinfo, const QString& rutaCanonica);

// Whether the type is a file system served by a user process (FUSE:
// "fuse", "fuse.sshfs", "fuse.gvfsd-fuse" …); "fuseblk", a local disk
// served that way, is not counted.
bool IsUserSpaceFileSystem(const QString& tipo);

// A path given as the bytes the system handed over (a program's command
// line) as a text that reaches the same file: the bytes decoded, when they
// read back the same; otherwise, for a file whose folder's name is no text
// (a byte of another encoding), "/proc/self/fd/N/" and its name, N a
// descriptor of that folder kept open for the rest of the run. A file that
// cannot be reached so (none there, or a name of its own that is no text)
// gives the bytes decoded, which name no file.
QString PathFromBytes(const QByteArray& bytes);

// The canonical path of an existing file (links resolved), when its bytes
// read back as text; otherwise `ruta` itself, made absolute: the
// canonical path would name another file.
QString CanonicalPathThatReaches(const QString& ruta);

// Replaces FileSystemType (tests: a folder that seems to live on sshfs);
// an empty one restores the kernel's answer.
inline std::function<QString(const QString& ruta)> FileSystemTypeHook;

}  // namespace platform
