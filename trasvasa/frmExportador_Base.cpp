/*
 * Lets the user pick a table and its fields and exports the rows as text to a file or the
 * clipboard. Form_Load settles the database path, opens it and lists the tables; a click on a
 * table loads its fields and key and opens the sorted snapshot Rs_Tabla. Both export buttons go
 * through Iniciar_Exportacion, which shows the wait window, and then read the outcome from
 * Cancelado and Lineas. Generar_Texto2 does the conversion, writing to destino_ or, when that is
 * null, to memory. Positions are worked out in twips and recalculated on each resize.
 */
#include "trasvasa/frmExportador_Base.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QIcon>
#include <QPointer>
#include <QResizeEvent>
#include <QSaveFile>
#include <QStyle>

#include "common/controls/medidas_twips.h"
#include "common/dao/server.h"
#include "common/dao/sql_text.h"
#include "common/platform/dialogs.h"
#include "common/platform/file_safety.h"
#include "common/platform/safe_number.h"
#include "common/platform/single_instance.h"
#include "common/platform/units.h"
#include "common/platform/vb_values.h"
#include "trasvasa/ModuloExportadorBase.h"
#include "trasvasa/frmMensaje_Espera.h"
#include "trasvasa/table_list.h"

namespace Trasvasa {
namespace {

using namespace ModuloExportadorBase;
using Medidas_Twips::Ubicar;

constexpr int kArchivoNoEncontrado = 3246;
constexpr int kDebeExistir = 4096;  // the open dialog's flag: the file must exist

int Mensaje(const QString& texto, int botones) { return vb::MsgBox(texto, botones, QString::fromLatin1(kTitulo)); }

// The window that answers later copies of the program.
QPointer<QWidget>& Ventana_Que_Atiende() {
  static QPointer<QWidget> ventana;
  return ventana;
}

// The server is made once, on the first call, and belongs to qApp. Its callback looks the window
// up at the moment another copy calls, so a later window takes over from an earlier one, and the
// QPointer turns null when the window is destroyed.
void Escuchar_Otras_Copias(QWidget* ventana) {
  Ventana_Que_Atiende() = ventana;
  static platform::SingleInstance* servidor = nullptr;
  if (!servidor) servidor = new platform::SingleInstance(Nombre_Instancia(), qApp);
  // A copy started with the flag 0 finds the name taken and goes without answering.
  servidor->Listen([] { platform::SingleInstance::BringToFront(Ventana_Que_Atiende()); });
}

// Works for widget types that have setText; the parent owns the result. The text is read as UTF-8
// because the captions hold accented letters.
template <class T>
T* Texto(QWidget* padre, const char* nombre, const char* texto) {
  auto* c = new T(padre);
  c->setObjectName(QString::fromLatin1(nombre));
  c->setText(QString::fromUtf8(texto));
  return c;
}

Trasvasa::CommandButton* Boton(QWidget* padre, const char* nombre, const char* texto) {
  auto* b = new Trasvasa::CommandButton(padre);
  b->setObjectName(QString::fromLatin1(nombre));
  b->setCaption(QString::fromUtf8(texto));
  return b;
}

QPixmap Imagen_Salir() {
  QIcon icono = QIcon::fromTheme(QStringLiteral("application-exit"));
  // Themes are missing on some platforms; the style's close icon then keeps the button, which has
  // no caption, recognisable.
  if (icono.isNull()) icono = QApplication::style()->standardIcon(QStyle::SP_DialogCloseButton);
  return icono.pixmap(24, 24);
}

}  // namespace

frmExportador_Base::frmExportador_Base(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmExportador_Base"));
  setWindowTitle(QStringLiteral("Exportar datos"));
  // Closing only hides the window; whoever created it must destroy it.
  setAttribute(Qt::WA_DeleteOnClose, false);

  lblTablas = Texto<QLabel>(this, "lblTablas", "Seleccione una tabla de la base de datos:");
  lblTablas->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
  lstTablas = new QListWidget(this);
  lstTablas->setObjectName(QStringLiteral("lstTablas"));
  lblCampos = Texto<QLabel>(this, "lblCampos", "Desmarque los campos que no desea que sean incluidos:");
  lblCampos->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
  lblCampos->setWordWrap(true);
  lstCampos = new QListWidget(this);
  lstCampos->setObjectName(QStringLiteral("lstCampos"));
  cmdClipBoard = Boton(this, "cmdClipBoard", "Exportar al Clip&Board");
  cmdClipBoard->setEnabled(false);
  cmdArchivo = Boton(this, "cmdArchivo", "Exportar a un A&rchivo");
  cmdArchivo->setEnabled(false);
  chkColumnas = Texto<QCheckBox>(this, "chkColumnas", "&Incluir nombres de los campos en encabezados de columnas");
  chkColumnas->setChecked(true);
  chkRellenar = Texto<QCheckBox>(
      this, "chkRellenar", "&Rellenar con espacios para que queden los textos encolumnados (formato de texto)");
  cmdCerrar = Boton(this, "cmdCerrar", "");
  cmdCerrar->setStyle(1);
  cmdCerrar->setPicture(Imagen_Salir());
  cmdCerrar->setMaskColor(12566463);
  cmdCerrar->setUseMaskColor(true);
  cmdCerrar->setToolTipText(QStringLiteral("Salir"));
  stb1 = new QStatusBar(this);
  stb1->setObjectName(QStringLiteral("stb1"));
  stb1->setSizeGripEnabled(false);
  Caja = new Corvanelo::CommonDialogEx(this);
  Caja->setObjectName(QStringLiteral("Caja"));

  // The design's places, which the layout leaves as they are.
  Ubicar(lblTablas, 0, 390, 0, 435);
  Ubicar(lblCampos, 0, 210, 0, 585);
  Ubicar(lstTablas, 0, 810, 0, 0);
  Ubicar(lstCampos, 0, 810, 0, 0);
  Ubicar(cmdClipBoard, 0, 810, 0, 0);
  Ubicar(cmdArchivo, 0, 0, 0, 0);
  Ubicar(chkColumnas, 240, 0, 0, 465);
  Ubicar(chkRellenar, 240, 0, 0, 375);
  Ubicar(cmdCerrar, 0, 0, 0, 465);
  // Twips keep the design's proportions: at 15 twips a pixel this is 640 by 480. The zero places
  // and sizes given above are filled in by Form_Resize.
  resize(platform::TwipsToPixelsX(9600), platform::TwipsToPixelsY(7200));

  // A choice by mouse or keyboard; the current row the list takes when it
  // gets the focus chooses nothing.
  connect(lstTablas, &QListWidget::itemSelectionChanged, this, [this] {
    // Clearing the list can also change the selection, and an empty one must not open a table.
    if (!lstTablas->selectedItems().isEmpty()) Proteger([this] { lstTablas_Click(); });
  });
  connect(cmdArchivo, &Corvanelo::CommandButton::Click, this, [this] { Proteger([this] { cmdArchivo_Click(); }); });
  connect(cmdClipBoard, &Corvanelo::CommandButton::Click, this,
          [this] { Proteger([this] { cmdClipBoard_Click(); }); });
  connect(cmdCerrar, &Corvanelo::CommandButton::Click, this, [this] { cmdCerrar_Click(); });
}

frmExportador_Base::~frmExportador_Base() = default;

// Returns false when this copy has nothing to show: no file was chosen, or a running copy came
// forward instead. A missing file or a failed opening leaves as a raised error, which the caller
// has to handle.
bool frmExportador_Base::Form_Load(const QStringList& argumentos) {
  if (argumentos.isEmpty()) {
    Caja->setDefaultExt(QStringLiteral(".db"));
    Caja->setFilter(QStringLiteral("Bases de datos (*.db)|*.db"));
    Caja->setFlags(kDebeExistir);
    Caja->ShowOpen();
    if (Caja->Cancelled() || Caja->FileName().isEmpty()) return false;
    Ruta_Base = Caja->FileName();
  } else {
    const QString nombre = Nombre_Instancia();
    // The second argument asks for a single copy when its number is not 0. The tests run in order,
    // so a running copy is called only when wanted, and this one gives up only if the call was
    // answered; otherwise it opens the database itself.
    if (argumentos.size() >= 2 && vb::ReadVal(argumentos[1]).value != 0 && platform::SingleInstance::IsRunning(nombre) &&
        Funciones::Activar_Instancia_Anterior(nombre))
      return false;
    // Taken as it comes: no command line is split again here, so that a
    // folder's name may hold blanks, TABs or double quotes.
    Ruta_Base = argumentos[0];
    // In network use the main program hands over its server database's
    // address, which names no file.
    if (!dao::IsServerAddress(Ruta_Base) && !QFileInfo(Ruta_Base).isFile())
      vb::Raise(kArchivoNoEncontrado, QStringLiteral("No se encontró el archivo ") + Ruta_Base);
  }
  // A third argument (the password of a database of the older engine) has
  // no use: the database has none.
  Abrir_Base_Datos();
  // Comes after the opening, so a copy that could not open its database never answers for the
  // others.
  Escuchar_Otras_Copias(this);
  Cargar_Tablas();
  return true;
}

void frmExportador_Base::Cargar_Tablas() {
  lstTablas->clear();
  // Slot 0 is a blank filler, so the first table sits at 1. Hidden tables take a slot too,
  // although they get no list item: with the second one hidden, the third is still found at 3,
  // which is what t.index has to match.
  Nombres_Tablas = QStringList{QString()};
  for (const ListedTable& t : ListTables(Base_Origen)) {
    Nombres_Tablas << t.name;
    if (t.hidden) continue;
    auto* item = new QListWidgetItem(t.text, lstTablas);
    item->setData(Qt::UserRole, t.index);
  }
}

void frmExportador_Base::lstTablas_Click() {
  const QList<QListWidgetItem*> elegidos = lstTablas->selectedItems();
  if (elegidos.isEmpty()) return;
  const QListWidgetItem* item = elegidos.first();
  // value() gives an empty name instead of failing if the index is out of range.
  Tabla_Actual = Nombres_Tablas.value(item->data(Qt::UserRole).toInt());
  // Must run before Abrir_Tabla, which sorts by the Campos_Clave filled here.
  Cargar_Campos(Tabla_Actual);
  cmdClipBoard->setEnabled(true);
  cmdArchivo->setEnabled(true);
  Abrir_Tabla();
  stb1->showMessage(QString::number(Rs_Tabla.RecordCount()) + QStringLiteral(" registros en la tabla ") +
                    Tabla_Actual);
}

void frmExportador_Base::Cargar_Campos(const QString& tabla) {
  lstCampos->hide();
  lstCampos->clear();
  // Emptied first, so that a table without a primary key does not inherit the sort fields of the
  // one chosen before.
  Campos_Clave.clear();
  // Kept in a local because the pointer returned by PrimaryKey() is used while the definition is
  // alive.
  const dao::TableDef def = Base_Origen.GetTableDef(tabla);
  if (const dao::IndexDef* clave = def.PrimaryKey()) Campos_Clave = clave->fields;
  for (const dao::FieldDef& f : def.fields) {
    auto* item = new QListWidgetItem(f.name, lstCampos);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
  }
  lstCampos->setCurrentRow(-1);
  lstCampos->clearSelection();
  lstCampos->show();
}

// Opens the chosen table sorted by its primary key, so that repeated exports keep the same row
// order: key fields A and B give ORDER BY A, B, each name quoted. Without a key, no order is asked
// for.
void frmExportador_Base::Abrir_Tabla() {
  // Every name quoted, so that names with blanks or reserved words work.
  QString sql = QStringLiteral("SELECT * FROM ") + dao::QuoteName(Tabla_Actual);
  if (!Campos_Clave.isEmpty()) {
    QStringList clave;
    for (const QString& c : Campos_Clave) clave << dao::QuoteName(c);
    sql += QStringLiteral(" ORDER BY ") + clave.join(QStringLiteral(", "));
  }
  // Nothing is open at the first choice; later the previous table's recordset is released before
  // being replaced.
  if (!Rs_Tabla.IsNothing()) Rs_Tabla.Close();
  Rs_Tabla = Base_Origen.OpenRecordset(sql, dao::RecordsetType::Snapshot);
  // Both export commands stop with a message when this is false.
  Hay_Registros = Rs_Tabla.RecordCount() > 0;
}

// Builds Lineas from the checked fields and runs the rows of Rs_Tabla through it.
// Iniciar_Exportacion must have set destino_ before; the check boxes are read once here, so the
// header and the rows follow the same choices.
void frmExportador_Base::Generar_Texto2() {
  setCursor(Qt::WaitCursor);
  // Clears what an earlier cancelled export left behind; otherwise the callback below would stop
  // the new one.
  Cancelado = false;
  const bool encabezado = chkColumnas->isChecked();
  const bool rellenar = chkRellenar->isChecked();
  const dao::TableDef def = Base_Origen.GetTableDef(Tabla_Actual);
  std::vector<ExportColumn> columnas;
  for (int i = 0; i < lstCampos->count(); ++i) {
    QListWidgetItem* item = lstCampos->item(i);
    const QString nombre = item->text();
    int ancho = 0;
    if (rellenar) {
      const dao::FieldDef* campo = def.Field(nombre);
      // A listed name that the definition lacks is measured as a Variant of that name, so
      // PaddedWidth has a field to work on.
      dao::FieldDef otro;
      otro.name = nombre;
      otro.type = dao::DataType::Variant;
      ancho = PaddedWidth(campo ? *campo : otro, encabezado);
      item->setData(Qt::UserRole, ancho);
    }
    // The index is looked up in the recordset, which holds the whole table, and not counted along
    // the checked fields: with A, B, C and B unchecked, the columns are 0 and 2.
    if (item->checkState() == Qt::Checked) columnas.push_back({Rs_Tabla.FieldIndex(nombre), nombre, ancho});
  }
  Lineas = std::make_unique<TextExport>(std::move(columnas), rellenar, destino_);
  if (encabezado) Lineas->WriteHeader();
  qint64 ultima = -1;
  const bool completa = Lineas->WriteRows(
      Rs_Tabla,
      [this](qint64 posicion) {
        NumeroRegistroActual = posicion;
        // Lets the windows repaint and take clicks during the conversion, so Cancelado may turn
        // true inside this call; returning it then makes WriteRows stop and answer false.
        QCoreApplication::processEvents();
        return Cancelado;
      },
      &ultima);
  // ultima is a zero-based position: 200 rows written in full end at 199. It stays at -1 when no
  // row was written, and the number is then left alone.
  if (ultima >= 0) NumeroRegistroActual = ultima;
  unsetCursor();
  if (!completa) Mensaje(QStringLiteral("Se canceló la operación"), vb::vbExclamation);
}

// Runs one export, to `archivo` or to memory when it is null. The result comes back in the
// members: if Cancelado is false on return, Lineas is set and ready to be used; the caller still
// has to commit the file or fill the clipboard.
void frmExportador_Base::Iniciar_Exportacion(QSaveFile* archivo) {
  bool alguno = false;
  for (int i = 0; i < lstCampos->count() && !alguno; ++i) alguno = lstCampos->item(i)->checkState() == Qt::Checked;
  if (!alguno) {
    Mensaje(QStringLiteral("No hay ningún campo marcado para exportar"), vb::vbExclamation);
    Cancelado = true;
    return;
  }
  // Dropped before the run, so that a Lineas found afterwards belongs to this export and not to
  // the one before.
  Lineas.reset();
  // Opened before the wait window appears, so a folder that cannot be written to is reported
  // without converting a single row.
  if (archivo && !archivo->open(QIODevice::WriteOnly)) {
    Mensaje(QStringLiteral("No se pudo crear el archivo ") + archivo->fileName() +
                QStringLiteral("; no se exportaron los datos."),
            vb::vbCritical);
    Cancelado = true;
    return;
  }
  destino_ = archivo;
  CantidadRegistros = Rs_Tabla.RecordCount();
  NumeroRegistroActual = 0;
  {
    // The inner block destroys the wait window before the pending events are processed, so it is
    // gone from the screen when the messages that follow appear.
    frmMensaje_Espera espera(this);
    espera.exec();
  }
  // The file belongs to the caller's scope; the pointer must not outlive it.
  destino_ = nullptr;
  QCoreApplication::processEvents();
  // The conversion did not run to its end (an error stopped it).
  if (!Lineas) Cancelado = true;
}

// Asks for a path, refuses or confirms it, exports and commits. Each early return after the cursor
// change has to restore the cursor itself.
void frmExportador_Base::cmdArchivo_Click() {
  if (!Hay_Registros) {
    Mensaje(QStringLiteral("No hay registros en esta tabla"), vb::vbExclamation);
    return;
  }
  setCursor(Qt::WaitCursor);
  const QList<QListWidgetItem*> elegidos = lstTablas->selectedItems();
  const QListWidgetItem* item = elegidos.isEmpty() ? nullptr : elegidos.first();
  Caja->setDefaultExt(QStringLiteral(".txt"));
  Caja->setFileName((item ? item->text() : Tabla_Actual) + QStringLiteral(".txt"));
  Caja->setCancelError(false);
  // Form_Load may have set the flag that demands an existing file on this same dialog; left on, it
  // would stand in the way of a new name.
  Caja->setFlags(0);
  Caja->ShowSave();
  const QString ruta = Caja->FileName();
  if (Caja->Cancelled() || ruta.isEmpty()) {
    unsetCursor();
    return;
  }
  // The database being read, by whatever name or link, is never the
  // export's file.
  const QString rechazo = platform::RefuseDatabaseTarget(ruta, {Ruta_Base});
  if (!rechazo.isEmpty()) {
    Mensaje(rechazo, vb::vbCritical);
    unsetCursor();
    return;
  }
  // Asked after the refusal above, so agreeing to overwrite can never apply to the open database.
  if (QFileInfo::exists(ruta) &&
      Mensaje(QStringLiteral("El archivo ") + ruta + QStringLiteral(" ya existe, ¿desea sobreescribirlo?"),
              vb::vbYesNo | vb::vbExclamation) == vb::vbNo) {
    unsetCursor();
    return;
  }
  // The new file takes the old one's place only once it is whole: a cancel
  // or a failure leaves the old one as it was.
  QSaveFile archivo(ruta);
  Iniciar_Exportacion(&archivo);
  if (!Cancelado) {
    // The order matters: Finish completes the text and commit then puts the file in place. If
    // Finish fails, commit is skipped and QSaveFile discards its temporary file when it is
    // destroyed.
    if (Lineas->Finish() && archivo.commit()) {
      Avisar_Reemplazos();
    } else {
      Mensaje(QStringLiteral("No se pudo escribir el archivo ") + ruta +
                  QStringLiteral("; no se exportaron los datos."),
              vb::vbCritical);
    }
  } else if (archivo.isOpen()) {
    archivo.cancelWriting();
  }
  unsetCursor();
}

void frmExportador_Base::cmdClipBoard_Click() {
  if (!Hay_Registros) {
    Mensaje(QStringLiteral("No hay registros en esta tabla"), vb::vbExclamation);
    return;
  }
  Iniciar_Exportacion(nullptr);
  if (Cancelado) return;
  setCursor(Qt::WaitCursor);
  // The same lines a file would carry, as plain text.
  QClipboard* portapapeles = QGuiApplication::clipboard();
  portapapeles->clear();
  // The bytes are in code page 1252 and the clipboard takes Unicode, so they are converted back; a
  // character replaced by "?" stays replaced here too.
  portapapeles->setText(FromAnsi(Lineas->Bytes()));
  Mensaje(QStringLiteral("Se exportaron los datos de la tabla ") + Tabla_Actual + QStringLiteral(" al clipboard"),
          vb::vbInformation);
  Avisar_Reemplazos();
  unsetCursor();
}

void frmExportador_Base::Avisar_Reemplazos() {
  // No conversion counts as no replacements, so the method is silent in both cases.
  const qint64 n = Lineas ? Lineas->Replaced() : 0;
  if (n == 0) return;
  if (n == 1) {
    Mensaje(QStringLiteral("Un carácter que no existe en el juego de caracteres de Windows (1252) se escribió "
                           "como \"?\"."),
            vb::vbExclamation);
  } else {
    Mensaje(QStringLiteral("%1 caracteres que no existen en el juego de caracteres de Windows (1252) se "
                           "escribieron como \"?\".")
                .arg(n),
            vb::vbExclamation);
  }
}

void frmExportador_Base::cmdCerrar_Click() { close(); }

void frmExportador_Base::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Form_Resize();
}

// Places the controls for the current size. H is the outer height with the frame, while SW is the
// inner width; the limits of 4950 by 4350 twips are measured on the frame.
void frmExportador_Base::Form_Resize() {
  using namespace Medidas_Twips;
  const QRect marco = frameGeometry();
  const double anchoExterior = platform::PixelsToTwipsX(marco.width());
  const double H = platform::PixelsToTwipsY(marco.height());
  if (anchoExterior < 4950) {
    // resize() takes the inner size, so the missing part is added to it: at 15 twips a pixel, a
    // frame of 300 with an inner width of 284 grows by 30 to 314. The resize brings a new event
    // that does the layout, hence the return.
    resize(width() + platform::TwipsToPixelsX(4950) - marco.width(), height());
    return;
  }
  if (H < 4350) {
    resize(width(), height() + platform::TwipsToPixelsY(4350) - marco.height());
    return;
  }
  const double SW = platform::PixelsToTwipsX(width());
  // Below 9600 the buttons double their height, leaving room for a caption on two lines. The first
  // then ends at 810 + 660 = 1470, where the second would start, so that one moves down to 2000.
  const double angosto = SW >= 9600 ? 330 : 660;

  // The lists go first because the labels and check boxes read their places back. With H at 7200
  // they are 4500 high and end at 5310, which puts the check boxes at 5400 and 5790; at the
  // minimum of 4350 they still have 1650.
  Ubicar(lstTablas, SW * 2.5 / 100, Top(lstTablas), SW * 34.01 / 100, H - 2700);
  Ubicar(lstCampos, SW * 39.37 / 100, Top(lstCampos), SW * 34.01 / 100, H - 2700);
  Ubicar(lblTablas, Left(lstTablas), Top(lblTablas), Width(lstTablas), Height(lblTablas));
  Ubicar(lblCampos, Left(lstCampos), Top(lblCampos), Width(lstCampos), Height(lblCampos));
  Ubicar(cmdClipBoard, SW * 76.24 / 100, Top(cmdClipBoard), SW * 20.78 / 100, angosto);
  Ubicar(cmdArchivo, SW * 76.24 / 100, SW >= 9600 ? 1470 : 2000, SW * 20.78 / 100, angosto);
  Ubicar(cmdCerrar, SW * 84.37 / 100, H - 1660, SW * 10.15 / 100, Height(cmdCerrar));
  Ubicar(chkColumnas, Left(chkColumnas), Top(lstTablas) + Height(lstTablas) + 90, SW * 72.03 / 100,
         Height(chkColumnas));
  Ubicar(chkRellenar, Left(chkColumnas), Top(chkColumnas) + 390, SW * 72.03 / 100, Height(chkRellenar));
  // Uses the inner height, not H, so that the bar's 375 twips end at the window's inner edge.
  Ubicar(stb1, 0, platform::PixelsToTwipsY(height()) - 375, SW, 375);
}

}  // namespace Trasvasa
