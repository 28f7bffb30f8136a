#pragma once
// The bull register brought up to date from an update file: the dBase
// table Toro.dbf with the fields HBAT (herd-book number), NOMB (name), RPTR
// (RP) and FNAC (birth date), read with shapelib.
//
// Every row of the file whose HBAT is numeric goes into Toros: a bull the
// register lacks is added, one it holds gets the file's name and RP, and its
// birth date when FNAC is a date (otherwise the stored date stays). A later
// row with the same number overwrites an earlier one. A row with another
// HBAT is skipped and reported. Deleted rows of the file are not read. No
// row of the register is ever deleted.
//
// The whole file goes in one transaction: a failure (an unreadable row, a
// busy register) leaves the register as it was.

#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <functional>
#include <optional>

namespace dao {
class Database;
}

namespace Padron_Toros {

// What the user is told when the update file cannot be read.
inline constexpr char kMensaje_Problema[] = "Hay algún problema con el archivo de toros";
// The line of a skipped row.
inline constexpr char kError_Fila[] = "Error en archivo de toros";
// The message at the end of an import.
inline constexpr char kPadron_Actualizado[] = "Padrón de toros actualizado";

// The update file opened read-only. Texts are decoded in the code page the
// file names (its header's language byte or a .cpg beside it), else in
// Windows-1252.
class Tabla_DBF {
 public:
  explicit Tabla_DBF(const QString& ruta);
  ~Tabla_DBF();
  Tabla_DBF(const Tabla_DBF&) = delete;
  Tabla_DBF& operator=(const Tabla_DBF&) = delete;

  // Whether the file opened, has the four fields (letter case ignored) and
  // holds the rows its header claims.
  bool Valida() const;
  // Rows, deleted ones included.
  int Filas() const;
  bool Borrada(int fila) const;

  // The field texts of a row as stored (a number field's digits, a date
  // field's "YYYYMMDD"), decoded.
  QString HBAT(int fila) const;
  // The herd-book number HBAT holds (digits with blanks around them, or a
  // number of the stored range), none when it holds no such number.
  std::optional<qint32> HBA(int fila) const;
  QString NOMB(int fila) const;
  QString RPTR(int fila) const;
  // RPTR without the blanks around it.
  QString RP(int fila) const;
  // The birth date when the field holds one (a date field's as the text
  // "YYYY-MM-DD", another field's as a date), else Empty.
  QVariant FNAC(int fila) const;

 private:
  const char* Bytes(int fila, int campo) const;
  QString Texto(int fila, int campo) const;
  bool Completa() const;
  QString ruta_;
  void* tabla_ = nullptr;
  int hbat_ = -1, nomb_ = -1, rptr_ = -1, fnac_ = -1;
  bool fnacFecha_ = false;  // FNAC is a date field
  bool ascii_ = false;      // the code page writes ASCII's bytes as ASCII
  std::function<QString(const char*, qsizetype)> decodificar_;
};

// Whether the file is an update file: it opens and has the four fields.
bool Es_Archivo_Toros(const QString& ruta);

struct Resultado {
  int Filas = 0;      // rows read (deleted ones left out)
  int Guardadas = 0;  // rows written
  int Errores = 0;    // rows skipped for their HBAT
};

// The progress total of an import of `filas` rows: the rows rounded up to
// the next multiple of 21 above them, at most the largest such multiple an
// int holds.
int Total_Avance(int filas);

// Imports the file into Toros of `base` (the bull register) in one
// transaction. `avance` (optional) is told, every 21 rows read starting
// with the first, the rows read so far and their total; `error_fila`
// (optional) once per skipped row. Raises 3024 when the file cannot be read
// or lacks a field, and the register's own errors; nothing is written then.
Resultado Importar(const QString& ruta, dao::Database& base,
                   const std::function<void(int leidas, int total)>& avance = {},
                   const std::function<void()>& error_fila = {});

}  // namespace Padron_Toros
