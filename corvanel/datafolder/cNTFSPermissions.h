#pragma once
// Opens a folder tree to one group of users, or closes it again, through
// the permission bits of its files: what the share of the data folder
// needs so that the group's users reach the data through the share, and
// nobody else. Reports every outcome as a number and shows nothing.

#include <QString>

class cNTFSPermissions {
 public:
  // Opens the folder, its subfolders and files to `grupo` (remove false):
  // the tree is given to that group, folders get read-write-search for
  // owner and group with setgid (files made later in them keep the group),
  // files read-write for owner and group; others get nothing. With remove
  // true the tree goes back to its owner alone (folders 0700, files 0600).
  // Symbolic links are left alone.
  // 0 success; 4 the folder does not exist; -1 a group that does not exist
  // on this computer; 50 a file system that does not keep the bits (the
  // tree is then not what was asked); the system's error number of a
  // failing change otherwise.
  long SetFolderPermissions(const QString& carpeta, bool remove, const QString& grupo);

 private:
  static bool FolderExists(const QString& ruta);
  long SetPermissions(const QString& carpeta, bool remove, unsigned gid);
};
