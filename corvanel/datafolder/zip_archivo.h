#pragma once
// The program's zip archives (the backup archive, the bull register as it is
// sent), written and read in process with libzip. The object is set up and
// run as the program's zip component was: a base folder and the files to
// put in, or a folder to unpack into, then Zip or Unzip, each answering one
// of the component's result codes below; progress and skipped files are
// reported through callbacks while the operation runs, on the caller's
// thread.
//
// Archives are standard zip files with Deflate entries under their bare
// names. Unpacking never writes outside its folder: an archive with an
// entry whose name is absolute, holds a ".." part, or would land outside
// the folder is refused before anything is written (kEntradaInsegura), and
// so is one whose entries would unpack beyond a cap or the free space of
// the disk (kDemasiadoGrande); an entry that gives more bytes than it
// declares is cut off as damaged.
// Spanning over removable disks is not offered.

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>

#include "common/platform/file_safety.h"

namespace Corvanelo {

class ZipArchivo {
 public:
  // Result codes, those of the zip component the program was written for.
  enum Resultado : int {
    kExito = 0,
    kArchivoVacio = 500,          // the archive holds no entry
    kErrorPosicion = 501,         // seek error in the archive
    kFinInesperado = 502,         // the archive ends too early
    kNoSeAbreArchivo = 503,       // the archive cannot be opened or created there
    kNoSeCreaTemporal = 504,      // the temporary archive cannot be created
    kErrorLectura = 505,          // read error, a damaged entry (CRC)
    kErrorEscrituraTemporal = 506,
    kErrorEscritura = 507,        // the archive cannot be written
    kErrorMoverTemporal = 508,
    kNadaQueHacer = 509,          // no file to process
    kNoSeActualiza = 510,         // the archive there cannot be updated
    kSinMemoria = 511,
    kDiscoCancelado = 517,        // a disk prompt was cancelled
    kCanceladoUsuario = 518,
    kNoEsZip = 519,               // the file is not a zip archive
    kAdvertencias = 526,          // finished with warnings
    kArchivosOmitidos = 527,      // files were skipped
    kDiscoNoVacioCancelado = 528,
    kErrorInterno = 999,
    // Of this program: an entry that would be written outside the folder.
    kEntradaInsegura = 1000,
    // Of this program: the entries would unpack to more than the cap or the
    // free space of the disk (nothing is written; ErrorDetail says how much).
    kDemasiadoGrande = 1001,
  };

  // The folder the files to process are named from (Zip).
  QString BasePath() const { return basePath_; }
  void setBasePath(const QString& folder) { basePath_ = folder; }
  // The archive's full path.
  QString ZipFilename() const { return zipFilename_; }
  void setZipFilename(const QString& path) { zipFilename_ = path; }
  // Setting any text clears the list of files to process; reading gives the
  // files, one per line.
  QString FilesToProcess() const { return files_.join(QLatin1Char('\n')); }
  void setFilesToProcess(const QString&) { files_.clear(); entries_.clear(); }
  // Adds a file to process: relative to BasePath or absolute. Its entry is
  // `entryName`, or the file's path relative to BasePath (its bare name for
  // an absolute path) when that is empty.
  void AddFilesToProcess(const QString& file, const QString& entryName = {});
  // The most Unzip and UnzipEntry may write (platform::kUnpackCap unless
  // set); the free space of the destination's disk bounds it too.
  qint64 MaxUnpackedSize() const { return maxUnpacked_; }
  void setMaxUnpackedSize(qint64 bytes) { maxUnpacked_ = bytes; }
  // The permissions Zip gives the archive (e.g. 0600); 0 leaves them to
  // libzip. With a mode set the archive is never readable by others while
  // it is written.
  void setArchiveMode(unsigned mode) { archiveMode_ = mode; }
  // The Spanish reason of the last kDemasiadoGrande; empty otherwise.
  QString ErrorDetail() const { return errorDetail_; }
  // The folder Unzip writes into (created when missing).
  QString UnzipToFolder() const { return unzipToFolder_; }
  void setUnzipToFolder(const QString& folder) { unzipToFolder_ = folder; }

  // Adds the files to the archive, creating it or updating the one there
  // (an entry of the same name is replaced). The archive is written beside
  // its name and takes it when complete. 0; 503 when it cannot be opened
  // or created at its folder; 510 when the file there cannot be updated (it
  // is no archive, or a damaged one); 509 without files; 527 when a file
  // could not be read (SkippingFile tells which; the others are written);
  // 507 when the archive cannot be written; 518 when Cancel said so (what
  // was written beside it goes, the archive there stays as it was).
  int Zip();
  // Unpacks every entry into UnzipToFolder (folders as they come). 0; 503
  // when the archive is missing or cannot be opened; 519 when it is no zip
  // archive; 505 when an entry cannot be read back whole (its CRC, or more
  // bytes than it declares) – what was unpacked stays; 1000 when an entry's
  // name is unsafe, 1001 when the entries would pass MaxUnpackedSize or the
  // free space (nothing is written); 507 when a file cannot be written; 518
  // when Cancel said so (what was unpacked stays).
  int Unzip();
  // Unpacks the first entry whose name (its path in the archive, compared
  // with `cs`; with `ignoreFolders` only the part after its last folder) is
  // `entryName` into the file `destination`, which appears only complete.
  // Nothing is written anywhere else, whatever path the entry has. 0; 509
  // when the archive has no such entry; otherwise as Unzip.
  int UnzipEntry(const QString& entryName, const QString& destination, Qt::CaseSensitivity cs = Qt::CaseSensitive,
                 bool ignoreFolders = false);
  // Reads every entry of the archive through, checking its CRC: 0 when all
  // are whole; 503, 519, 505 as Unzip; 500 for an archive without entries;
  // 518 when Cancel said so.
  int TestZipFile();
  // The names of the archive's entries, in their order; the result code as
  // TestZipFile's, without reading the data.
  int GetZipContents(QStringList& names);

  // The Spanish text of a result code; `kind` 0 is an error code (the only
  // kind the program asks for).
  static QString GetErrorDescription(int kind, int code);

  // Events. GlobalStatus: the percentage (0 to 100) of all bytes processed
  // so far. SkippingFile: a file that could not be read and was left out.
  std::function<void(int nBytesPercent)> GlobalStatus;
  std::function<void(const QString& sFilename)> SkippingFile;
  // Asked, as Zip, Unzip, UnzipEntry and TestZipFile go, whether to give
  // the work up (true: they answer 518); called on the thread that runs
  // them, which may be any.
  std::function<bool()> Cancel;

  // Whether a name from an archive may be unpacked into a folder: not
  // absolute (no leading "/" or "\", no drive), no "." or ".." part, nothing
  // empty between separators but a final "/" of a folder.
  static bool NombreEntradaSeguro(const QString& name);

 private:
  void Informar_Avance(qint64 hecho, qint64 total);

  QString basePath_, zipFilename_, unzipToFolder_;
  QStringList files_, entries_;
  int lastPercent_ = -1;
  qint64 maxUnpacked_ = platform::kUnpackCap;
  unsigned archiveMode_ = 0;
  QString errorDetail_;
  // Whether the work goes on (Cancel does not say to give it up).
  bool Seguir() const;
  // Whether `bytes` may be unpacked into `folder`; sets errorDetail_.
  bool Cabe(qint64 bytes, const QString& folder);
};

}  // namespace Corvanelo
