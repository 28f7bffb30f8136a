#pragma once
// The kind of file system a folder lives on, as the kernel's mount table
// names it ("ext4", "nfs4", "fuse.sshfs", "fuse.gvfsd-fuse" …).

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

// Replaces FileSystemType (tests: a folder that seems to live on sshfs);
// an empty one restores the kernel's answer.
inline std::function<QString(const QString& ruta)> FileSystemTypeHook;

}  // namespace platform
