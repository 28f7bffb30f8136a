/*
 * Checks how the type of the file system under a path is found from a mount table, and which types
 * count as served by a user process. Most cases use the fixed table, so they do not depend on the
 * machine; the last test asks the real system.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "common/platform/file_system.h"

namespace {

// The layout is that of Linux mountinfo. The number of optional fields before the lone hyphen
// varies, so the type must be taken after it. A space in a mount point is written as \040.
const char* const kTabla =
    "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
    "30 22 0:26 / /home rw,relatime shared:2 - btrfs /dev/sda2 rw\n"
    "41 30 0:40 / /home/ana/red rw,nosuid,nodev shared:3 - fuse.sshfs ana@establo:/datos rw,user_id=1000\n"
    "42 30 0:41 / /run/user/1000/gvfs rw,nosuid,nodev shared:4 - fuse.gvfsd-fuse gvfsd-fuse rw,user_id=1000\n"
    "43 30 0:42 / /home/ana/con\\040blanco rw master:5 opt:x - nfs4 srv:/x rw\n"
    "44 22 0:43 / /mnt/usb rw - fuseblk /dev/sdb1 rw\n"
    "45 41 0:44 / /home/ana/red rw - ext4 /dev/sdc1 rw\n";

}  // namespace

TEST(FileSystem, TheLongestMountPointAboveThePathGivesTheType) {
  struct Caso {
    const char* ruta;
    const char* tipo;
  };
  const QString tabla = QString::fromLatin1(kTabla);
  // Mount points match by whole path components: /home/ana/redes is not under /home/ana/red and
  // falls back to /home.
  for (const Caso& c : {Caso{"/", "ext4"}, Caso{"/usr/lib", "ext4"}, Caso{"/home", "btrfs"},
                        Caso{"/home/ana/datos", "btrfs"}, Caso{"/home/ana/redes", "btrfs"},
                        Caso{"/run/user/1000/gvfs/smb-share:server=establo,share=da_corva", "fuse.gvfsd-fuse"},
                        Caso{"/home/ana/con blanco/Bases", "nfs4"}, Caso{"/mnt/usb/Corvanelo", "fuseblk"},
                        // mounted over later: the last mount at a point counts
                        Caso{"/home/ana/red/Corvanelo", "ext4"}}) {
    SCOPED_TRACE(c.ruta);
    EXPECT_EQ(platform::FileSystemTypeIn(tabla, QString::fromLatin1(c.ruta)), QString::fromLatin1(c.tipo));
  }
  // Lines too short to be mounts are skipped, and no match gives an empty type.
  EXPECT_EQ(platform::FileSystemTypeIn(QStringLiteral("nonsense\n\n1 2 3\n"), QStringLiteral("/x")), QString());
}

TEST(FileSystem, OnlyFuseMountsServedByAProcessCountAsUserSpace) {
  // The name must be fuse itself or begin with fuse and a dot; fuseblk and fusectl share only the
  // letters.
  for (const char* tipo : {"fuse", "fuse.sshfs", "fuse.gvfsd-fuse", "fuse.rclone"})
    EXPECT_TRUE(platform::IsUserSpaceFileSystem(QString::fromLatin1(tipo))) << tipo;
  for (const char* tipo : {"", "ext4", "btrfs", "nfs4", "cifs", "tmpfs", "fuseblk", "fusectl"})
    EXPECT_FALSE(platform::IsUserSpaceFileSystem(QString::fromLatin1(tipo))) << tipo;
}

TEST(FileSystem, AFolderNotYetMadeIsJudgedByTheNearestFolderThatExists) {
  QTemporaryDir carpeta;
  ASSERT_TRUE(carpeta.isValid());
  const QString tipo = platform::FileSystemType(carpeta.path());
  EXPECT_FALSE(tipo.isEmpty());
  EXPECT_EQ(platform::FileSystemType(carpeta.path() + QStringLiteral("/no/existe/aun")), tipo);
}
