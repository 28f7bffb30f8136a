#pragma once
// Copies of files that appear under their name only when complete and on
// disk: what the program puts in the data folder from its templates.

#include <QString>
#include <functional>

namespace platform {

// Flushes a file's bytes, or a folder's entries, to disk; false when it
// could not.
bool SyncToDisk(const QString& path, bool folder);

// The mode of a new file of the program in `folder`: 0660 (read-write for
// its group too) when the folder is open to its group, group-writable with
// setgid, as a data folder shared on the network is; 0600 (its owner only)
// otherwise.
unsigned NewFileMode(const QString& folder);

// Copies `from` to `to` so that `to` only ever appears complete. The bytes
// go into a temporary file beside `to` (its name followed by ".copia"),
// which is made readable and writable by its owner only; `complete`, when
// given, then finishes the temporary file (it may raise); the file is
// flushed to disk, given the mode of a new file of its folder
// (NewFileMode), renamed over `to`, and the folder flushed. A failed step
// raises 75 (path/file access error) naming the files, or passes on what
// `complete` raised; either way the temporary file goes and `to` is left
// as it was.
void CopyFileWhole(const QString& from, const QString& to,
                   const std::function<void(const QString& temporary)>& complete = {});

}  // namespace platform
