#pragma once
// The report viewer: one window with a grid, a toolbar and a status bar that
// every report fills and shows. A report routine makes a new viewer, sets
// its name and scope before anything touches a control (the first touch of a
// control loads the window, and the load opens the saved settings of that
// name and scope), sets its layout fields and header lines, writes the
// cells into grdListado() and calls PresentarListado, which applies the
// saved widths, visibility, alignments, row order and paper fitting, and
// shows the window modally.
//
// The window stores what the user changes in three tables of the working
// database: ListadosFijosOrigen (one settings row per report and scope),
// ListadoFijoColumnasOrigen (widths per report, scope and column) and
// ListadoFijoColumnas (alignments per report and column, every scope); a
// printed farm draft stores its animals' order in Borradores_Tambo.
//
// Split by aspect: frmListado_Fijo.cpp (window, caller interface,
// presentation), frmListado_Fijo_ajustes.cpp (saved settings),
// frmListado_Fijo_hoja.cpp (fitting to the window and the page),
// frmListado_Fijo_barra.cpp (toolbar), frmListado_Fijo_orden.cpp (ordering
// and grid events), frmListado_Fijo_columnas.cpp (width and alignment tools).

#include <QDialog>
#include <QPixmap>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

#include "common/dao/recordset.h"
#include "corvanel/shared/cIEncabezadImpresionGrilla.h"

class QAction;
class QFrame;
class QLabel;
class QStatusBar;
class QTimer;
class QToolBar;

namespace controls {
class FlexGrid;
}

class frmListado_Fijo : public QDialog {
  Q_OBJECT

 public:
  explicit frmListado_Fijo(QWidget* parent = nullptr);
  ~frmListado_Fijo() override;

  // --- Fields a report sets (numbers 0, flags false, texts empty at first).
  qint32 N_ListadoPersonal = 0;
  bool NoPermitirOcultarColumnasNiFilas = false;
  bool SinEncabezados = false;
  // -1 an ordinary grid; N ≥ 1 blocks of N columns side by side.
  qint32 NumeroDeColumnasDistintas = 0;
  bool PersonalizarFilas = false;
  bool PermitirOrdenarColumnas = false;
  // Column numbers: a separator line at the left edge of each (items that
  // are not numeric are skipped).
  QVariantList Lineas;
  QString Nombre;
  QString Origen;
  QString OrigenCompleto;
  qint32 N_Entidad = 0;
  qint32 N_Productor = 0;
  QString Nombre_Est;
  qint32 N_Tambo = 0;
  bool ColumnasVariables = false;

  // Print-header line `i` (from 0), made blank at its first request.
  std::shared_ptr<cIEncabezadImpresionGrilla> Encabezado(qint32 i);
  bool HayEncabezados() const { return Con_Encabezados; }
  // Applies the settings and shows the window modally; returns when it is
  // closed.
  void PresentarListado();
  static QString Sin_LP(const QString& nombre);
  // Element `i` (from 1) of the catalogue numbers of a user-defined report's
  // columns: element c + 1 is grid column c's field.
  qint32 IdCampos(qint32 i) const;
  void setIdCampos(qint32 i, qint32 valor);

  // --- Controls, by their designed names; the first touch loads the window.
  QToolBar* Barra_Herramientas();
  // Button `indice` (1 to 18) of Barra_Herramientas; separators included.
  QAction* Boton(int indice);
  QToolBar* Toolbar2();
  controls::FlexGrid* grdListado();
  QStatusBar* stbMensaje();
  QFrame* picAncho();
  QLabel* lblAncho();
  QFrame* picResalte();
  QLabel* lblResalte();
  QFrame* picMensajeAjusteColumnas();
  QLabel* lblMensajeAjusteColumnas();
  QTimer* TimerAjusteColumnas();
  // Elements of the control arrays loaded so far (element 0 from the start).
  const std::vector<QWidget*>& Linea() const { return linea_; }
  const std::vector<QFrame*>& picTapaColumna() const { return tapas_; }

  // --- The window's own steps, public so that a test can drive them as the
  // user and the events do.
  // Everything PresentarListado does before it shows the window.
  void Preparar_Presentacion();
  void Barra_Herramientas_ButtonClick(int indice);
  void Barra_Herramientas_MouseMove(float x);
  void Toolbar2_ButtonClick();
  void Buscar_En_Grilla();
  void Form_KeyDown(int keyCode);
  void Form_Activate();
  void Mostrar_Info_Campos();
  // The visible columns or rows command once the dialog was accepted with
  // these checks, one per offered item.
  void Aceptar_Columnas_Filas(const std::vector<bool>& marcas);
  // The offered items and their checks (button 5), with the grid column or
  // row of each item.
  struct Oferta {
    QStringList items;
    std::vector<bool> marcas;
    std::vector<int> filas;  // rows: the grid row of each item
  };
  Oferta Ofrecer_Columnas_Filas();

  void Aplicar_Anchos_Columnas(bool Solo_Aplicar);
  void Aplicar_Filas_Visibles();
  void Calcular_Ancho_Impresion(bool Solo_Medir);
  void Guardar_Fuentes_Celdas();
  void Ajustar_Texto_Columnas(bool Restaurar);
  void Ajustar_Grilla_Hoja();
  void Restaurar_Anchos_Grilla();
  void Guardar_Ajuste_Grilla();
  void Dibujar_Lineas();

  void Ordenar_Por_Columna();
  void Guardar_Columna_Ordenacion();
  void grdListado_MouseDown(short button, short shift, float x, float y);
  void grdListado_MouseMove(short button, short shift, float x, float y);
  void grdListado_Click();
  void grdListado_Scroll();
  void grdListado_Compare(int row1, int row2, int& cmp);

  void Alinear_Columna(int columna);
  void Terminar_Ajuste_Columnas_Click();
  void TimerAjusteColumnas_Timer();
  void Guardar_Orden_Borrador();

  // --- State read by the tests.
  float Factor_Impresion() const { return factor_Impresion; }
  float Ancho_Listado() const { return ancho_Listado; }
  float Ancho_Imprimible() const { return ancho_Imprimible; }
  bool Ajustar_Grilla() const { return ajustar_Grilla; }
  bool Ajustar_Texto() const { return ajustar_Texto; }
  bool Ajustando_Columnas() const { return ajustando_Columnas; }
  int Modo_Alineacion() const { return modo_Alineacion; }
  bool Orden_Descendente() const { return orden_Descendente; }
  int Columna_Ordenada() const { return columna_Ordenada; }

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  void Crear_Controles();
  void Cargar();
  void Form_Load();
  void Form_Unload();
  void Abrir_Ajustes();
  void Diseno();
  QString Texto_Origen_Completo() const;
  // The key of column `c` in the saved settings.
  QString Clave(int c);
  bool Clave_Por_Numero() const { return PersonalizarFilas || ColumnasVariables || SinEncabezados; }
  int N() const;
  void Anchos_Y_Alineaciones(const QString& visibilidad, bool& hayAnchosGuardados);
  int Medir_Columna(int j, bool oculta, const QString& visibilidad);
  void Ocultar_Fila_Titulos_Vacia();
  void Mostrar_Fila_Titulos();
  void Centrar_Grilla();
  int Ancho_Interior() const;
  int Alto_Interior() const;
  double Ancho_Texto(const QFont& fuente, const QString& texto) const;
  QString Visibilidad();
  bool Hay_Fila_Ajustes();
  // Writes into the settings row (made with its defaults when missing)
  // under the retry convention; false when it was given up.
  bool Guardar_En_Ajustes(const std::function<void(dao::Recordset&)>& escribir);
  // Runs a write of the settings tables under the retry convention.
  bool Con_Reintentos(const std::function<void()>& paso, dao::Recordset& rs);
  // The report and scope into a row being added.
  void Escribir_Ambito(dao::Recordset& rs) const;
  // Stores `valor(c)` into `campo` of the row of each column's key in `rs`,
  // adding the missing rows (with the scope when `conAmbito`), in one
  // transaction under the retry convention.
  void Guardar_Por_Columna(dao::Recordset& rs, const std::vector<int>& columnas, const QString& campo,
                           const std::function<QVariant(int)>& valor, bool conAmbito);
  void Guardar_Estado_Botones();
  void Restaurar_Estado_Botones();
  void Restablecer_Botones_Alineacion();
  // Loads the heading covers up to element `hasta`, each with its lines
  // Line1, Line2 (white) and Line3.
  void Cargar_Tapas(int hasta);
  void Mostrar_Tapas_Columnas();
  void Ocultar_Tapas_Columnas();
  int Tapas_B() const;
  void Boton_7();
  void Terminar_Ajuste(bool porClick);
  void Boton_Alineacion(int modo);
  void Imprimir();
  void Columnas_Filas();
  void Cursor_Ocupado(bool ocupado);
  void Pulsar(int indice, bool pulsado);
  bool Pulsado(int indice);

  // Controls.
  QToolBar* barra_ = nullptr;
  std::vector<QAction*> botones_;  // index 1 to 18
  QToolBar* barra2_ = nullptr;
  QAction* salir_ = nullptr;
  controls::FlexGrid* grilla_ = nullptr;
  QStatusBar* estado_ = nullptr;
  std::vector<QWidget*> linea_;
  std::vector<QFrame*> tapas_;
  QFrame* picAncho_ = nullptr;
  QLabel* lblAncho_ = nullptr;
  QFrame* picResalte_ = nullptr;
  QLabel* lblResalte_ = nullptr;
  QFrame* picMensaje_ = nullptr;
  QLabel* lblMensaje_ = nullptr;
  QTimer* timer_ = nullptr;
  bool cargado_ = false;
  bool cargando_ = false;

  // Module state.
  dao::Recordset Rs_Columnas_Origen, Rs_Listado_Origen, Rs_Columnas;
  std::vector<std::shared_ptr<cIEncabezadImpresionGrilla>> Encabezados;
  bool Con_Encabezados = false;
  std::vector<qint32> Id_Campos_Columnas;
  bool Primera_Activacion = false;
  QString Mensaje_Inicial;
  int Alto_Encabezado = 0;
  bool orden_Descendente = false;
  int columna_Ordenada = 0;
  int Tipo_Columna_Ordenada = -1;
  bool Ya_Ordenado = false;
  bool ajustando_Columnas = false;
  std::vector<int> Anchos_Iniciales, Anchos_Bloque;
  int modo_Alineacion = 0;
  bool ajustar_Texto = false;
  bool Fuentes_Guardadas = false;
  std::vector<std::vector<float>> Tamanos_Fuente;
  std::vector<std::vector<QString>> Nombres_Fuente;
  bool ajustar_Grilla = false;
  std::vector<int> Anchos_Sin_Ajuste;
  bool Aplicando_Visibilidad = false;
  float factor_Impresion;
  float ancho_Listado = 0;
  float ancho_Imprimible = 0;
  int Ultimo_Ancho = 0, Ultimo_Alto = 0;
  std::vector<bool> tags_;  // the enabled state of each button kept by a tool
  QFont fuenteMedida_;      // the window's measuring font
};
