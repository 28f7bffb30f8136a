#pragma once
// The main window of the table export program: its load is the program's
// start (command line, hand-over to a running copy, the database), it lists
// the database's tables and the fields of the one chosen, and writes that
// table as text to a file or to the clipboard.

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QStatusBar>
#include <QStringList>
#include <QWidget>
#include <memory>

#include "common/controls/command_button.h"
#include "common/controls/common_dialog_control.h"
#include "common/dao/recordset.h"
#include "trasvasa/text_export.h"

class QSaveFile;

namespace Trasvasa {

class frmExportador_Base : public QWidget {
  Q_OBJECT

 public:
  explicit frmExportador_Base(QWidget* parent = nullptr);
  ~frmExportador_Base() override;

  // The start, from the program's arguments as the system hands them over,
  // each whole: the database's path (or a server database's address), the
  // hand-over flag, and a third of no use here. False when the program is
  // to end at once (the open dialog cancelled, or a running copy took
  // over). Raises 3246 for a path that names no file, and the database
  // layer's errors of the opening.
  bool Form_Load(const QStringList& argumentos);

  void Cargar_Tablas();
  void Cargar_Campos(const QString& tabla);
  void Abrir_Tabla();
  // Builds the lines of the export from Rs_Tabla; run by the progress
  // window once it is up.
  void Generar_Texto2();
  // Refuses when no field is ticked; otherwise converts the rows while the
  // progress window is up, into `archivo` (open for writing here) or into
  // memory. On return Cancelado tells whether the lines are complete.
  void Iniciar_Exportacion(QSaveFile* archivo);

  // Event handlers (each ends the program on an error nothing handled).
  void lstTablas_Click();
  void cmdArchivo_Click();
  void cmdClipBoard_Click();
  void cmdCerrar_Click();

  // Lays the controls out for the window's size, in twips.
  void Form_Resize();

  // Controls.
  QLabel* lblTablas;
  QListWidget* lstTablas;
  QLabel* lblCampos;
  QListWidget* lstCampos;
  Trasvasa::CommandButton* cmdClipBoard;
  Trasvasa::CommandButton* cmdArchivo;
  QCheckBox* chkColumnas;
  QCheckBox* chkRellenar;
  Trasvasa::CommandButton* cmdCerrar;
  QStatusBar* stb1;
  Corvanelo::CommonDialogEx* Caja;

  // State.
  QStringList Nombres_Tablas;  // from index 1; index 0 holds nothing
  QString Tabla_Actual;
  QStringList Campos_Clave;
  dao::Recordset Rs_Tabla;
  bool Hay_Registros = false;
  qint64 NumeroRegistroActual = 0;
  qint64 CantidadRegistros = 0;
  bool Cancelado = false;
  // The lines of the last export, and what they replaced.
  std::unique_ptr<TextExport> Lineas;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Avisar_Reemplazos();
  QSaveFile* destino_ = nullptr;
};

}  // namespace Trasvasa
