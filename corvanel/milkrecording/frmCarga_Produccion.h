#pragma once
// The production entry window: the sheet of one test day of the current
// farm, one line per animal with its RP and up to fifteen values (milk, fat,
// protein, lactose and somatic cells of up to three milkings). Only the
// lines that fit the window exist as boxes; the whole sheet is held by
// Hoja (hoja_produccion.h) and stored by Produccion_Control
// (produccion_control.h).
//
// Shown modally either for a new test day (the header editor runs first
// and adds its row to Controles) or for the test day current in
// Rs_Controles (`editando`). frmCarga_Produccion_lineas.cpp holds the line
// slots, the current cell and the keys.

#include <QDialog>
#include <QPointer>
#include <QString>
#include <array>
#include <memory>
#include <vector>

#include "corvanel/milkrecording/hoja_produccion.h"
#include "corvanel/milkrecording/produccion_control.h"

class QLabel;
class QLineEdit;
class QScrollBar;
class QTimer;
class QFrame;
class frmAM_Control;
class frmCarga_Eventos;
namespace Corvanelo {
class CommandButton;
class CommonDialogEx;
}  // namespace Corvanelo

class frmCarga_Produccion : public QDialog {
  Q_OBJECT

 public:
  explicit frmCarga_Produccion(bool editando = false, QWidget* parent = nullptr);
  ~frmCarga_Produccion() override;

  // ---- Public variables.
  bool Descargar = false;
  bool Recién_Cargado = false;
  // The entry settings (configuracion_carga_produccion.h), read from the
  // settings store at opening and changed by the settings window: somatic
  // cells typed as grades (not 0) or counts, the column colours, event
  // entry from a line.
  qint16 Modo_Carga_Cel_Som = 1;
  qint16 Color_Columna = 1;
  bool Permitir_Cargar_Eventos = true;
  qint16 Modo_Cel_Som_Anterior = 0;

  void Leer_Configuracion();
  void Aplicar_Configuracion();

  // The header editor of this opening.
  frmAM_Control& Encabezado() { return *encabezado_; }
  bool Editando() const;

  // The sheet and its storage.
  Hoja_Produccion Hoja;
  Produccion_Control Produccion{Hoja};

  // ---- Operations of the window.
  void Form_Load();
  void Form_Activate();
  void Distribuir_Columnas();
  // Lays the columns out again when the sheet holds a figure longer than
  // its column was laid out for (a laboratory count, a stored value).
  void Ajustar_Columnas_A_Hoja();
  void Armar_Lineas();
  void Mostrar_Filas();
  void Asegurar_Fila_Visible();
  void Enfocar_Celda();
  // The key routine of the RP and value boxes; sets `tecla` to 0 when it
  // swallowed the key.
  void Procesar_Tecla_Celda(int& tecla, int posicion, const QString& texto);
  // Stores the current row; an RP typed in it and not checked yet is
  // checked first, and a refused one stores nothing (false).
  bool Grabar_Fila();
  void Cerrar_Ventana();
  // The RP check of the RP box of line slot `linea`, when it is the one
  // pending. A refused RP gives its place back to the RP the row is stored
  // under (empty for a row not stored): false.
  bool Revisar_RP(int linea);

  // ---- Handlers.
  void cmdControl_Click();
  void cmdConfiguracion_Click();
  void cmdCerrar_Click();
  void cmdCargar_Eventos_Click(int linea);
  void Scroll_Change();
  void tmrResize_Timer();
  void Timer_Enfocar_Timer();
  // The laboratory result file import (Alt+F5): the file chosen in `caja`,
  // then Importar_Archivo_Laboratorio.
  void Importar_Laboratorio();
  // Takes the results of the laboratory file at `ruta` into the lines on
  // screen whose first fat cell holds their sample numbers, and stores the
  // rows changed, all in one go. A file refused whole is reported and
  // changes nothing; so does a store that fails.
  void Importar_Archivo_Laboratorio(const QString& ruta);

  // ---- State shared with the sheet's routines.
  qint32 Cantidad_Filas_Iniciales = 0;
  int Fila_Actual = 0;
  int Columna_Actual = 0;
  int Primera_Fila_Visible = 0;
  int Ultima_Linea = 0;
  int Ultima_Columna = 0;
  int Cantidad_Columnas = 15;
  int Direccion_Movimiento = 0;
  int Movimientos_Foco = 0;
  bool Saltando_Al_Final = false;
  bool Llenando = false;
  int Fila_Dejada = -1;
  int RP_En_Revision = -1;
  // RPs the check refused since the window opened.
  int RP_Rechazados = 0;
  // An RP check is under way (its message box may take the focus from the
  // RP box, whose leaving starts no second check meanwhile).
  bool Revisando_RP = false;
  bool Cancelar_Cierre = false;
  bool Cargando_Eventos = false;
  bool Eventos_Abiertos = false;
  bool Presionando_Control = false;
  bool Hay_Grasa = false;
  bool Hay_Proteinas = false;
  bool Hay_Lactosa = false;
  bool Hay_Cel_Som = false;
  double Ancho_Ventana = 0;

  // ---- Controls.
  QFrame* Frame_Titulo;
  std::array<QLabel*, 5> lblTitulo{};
  std::array<QLabel*, 15> lblEtiqueta{};
  QLabel* lblEtiqueta_RP;
  QLabel* lblOrdene;
  Corvanelo::CommandButton* cmdControl;
  QFrame* Frame_Animales;
  QWidget* Contenedor_Animales;
  QScrollBar* Scroll;
  QWidget* picAbajo;
  Corvanelo::CommandButton* cmdConfiguracion;
  Corvanelo::CommandButton* cmdCerrar;
  QLabel* lblTitulo_Fecha_Control;
  QLabel* lblFecha_Control;
  Corvanelo::CommonDialogEx* caja;
  QTimer* tmrResize;
  QTimer* Timer_Enfocar;
  QTimer* Timer_Demora;

  // One line slot: Linea(i) with txtRP(i × 20), txtIng(i × 20 + j) and
  // cmdCargar_Eventos(i × 20).
  struct Linea_Pantalla {
    QWidget* Linea = nullptr;
    QLineEdit* txtRP = nullptr;
    std::array<QLineEdit*, 15> txtIng{};
    Corvanelo::CommandButton* cmdCargar_Eventos = nullptr;
  };
  std::vector<Linea_Pantalla> Lineas;
  // Whether value column j is shown, and its milking label.
  std::array<bool, 15> Columna_Visible{};
  std::array<bool, 15> Etiqueta_Visible{};

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  void Crear_Controles();
  Linea_Pantalla& Crear_Linea(int i);
  void Ubicar_Ventana();
  void Guardar_Posicion(bool alto);
  QString Texto_Tambo() const;
  static QString Texto_Resolucion();
  void Fijar_Largo_RP(QLineEdit* rp);
  // Characters value column j holds: its field's, or the sheet's longest
  // figure in it when longer.
  int Largo_Columna(int j) const;
  // The RP box of line slot `linea` in the colour of its row: open rows and
  // fixed rows apart.
  void Pintar_RP(int linea);
  int Linea_De(const QObject* caja, bool* esRP, int* columna) const;
  bool Filtrar_Tecla(QLineEdit* caja, bool esRP, int& tecla);
  void Pegar(QLineEdit* caja, bool esRP, const QString& texto);
  void RP_GotFocus(int linea);
  void Ing_GotFocus(int linea, int columna);
  bool Descargar_Ventana();

  std::unique_ptr<frmAM_Control> encabezado_;
  std::unique_ptr<frmCarga_Eventos> eventos_;
  bool cargado_ = false;
  bool cerrando_ = false;
  bool cerrado_ = false;
  std::array<int, 15> largo_dispuesto_{};  // characters each column was laid out for
};
