#pragma once
// The report designer: the modal window in which a user-defined report of
// the animals is designed or changed, in five steps: the fields that become
// its columns and their order, the filter conditions, the column headings,
// the look (font and colours of the report and of single columns), and the
// name with the print options. A new report is walked through with Atrás
// and Siguiente; an existing one (uModificando, uN_Listado set before the
// show) opens with the steps as tabs. uTerminado tells the opener that a
// report was stored.
//
// Split by aspect: frmAsistenteListadoPersonal.cpp (window, steps, fields),
// frmAsistenteListadoPersonal_definicion.cpp (loading, headings, look,
// storing, finish), frmAsistenteListadoPersonal_filtro.cpp (conditions).

#include <QDialog>
#include <QList>
#include <QPair>
#include <vector>

#include "corvanel/model/CDCampo.h"
#include "corvanel/model/Expresion.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
namespace controls {
class FlexGrid;
}
namespace Corvanelo {
class CommandButton;
class CommonDialogEx;
class Frame;
}  // namespace Corvanelo

class frmAsistenteListadoPersonal : public QDialog {
  Q_OBJECT

 public:
  explicit frmAsistenteListadoPersonal(QWidget* parent = nullptr);
  ~frmAsistenteListadoPersonal() override;

  // --- Set by the opener before the show, read after it.
  qint32 uN_Listado = 0;
  bool uModificando = false;
  bool uTerminado = false;
  QString uTabla;
  // The designer's copy of the field catalogue; item data and grid cells
  // hold an index from 1 into it.
  std::vector<CDCampo> uCamposDisponibles;

  // Loads the window (catalogue, and the report in modify mode) on the
  // first call; the modal show calls it.
  void Form_Load();
  int exec() override;

  // --- Fields.
  void CargarCategoriasCampos();
  void CargarCatalogoCampos();
  void CargarCamposDisponibles();
  void AgregarCampo(int posicion);
  void AgregarCamposSeleccionados();
  void QuitarCampo(int posicion);
  void MostrarDescripcionCampo(int indice);

  // --- The definition.
  void GuardarListado();
  void CargarListado();
  qint16 NuevoLugarTeclaAcceso(const QString& Nombre_Nuevo, qint32 N_Listado_No_Buscar);
  void CargarGrillaEtiquetas();
  void CargarGrillaAtributos();
  // Fills heading cells from a pasted text of lines of tab-separated cells
  // (field name, heading) from the current row down; false when the text
  // is not such a paste.
  bool Pegar_Etiquetas(const QString& texto);

  // --- Conditions.
  void MostrarCondiciones();
  // Adds the condition a finished condition dialog holds.
  void Agregar_Condicion_De(const class frmAsistenteCondicionFiltro& dialogo);
  CCFiltro& FiltroListado() { return filtro_; }

  // --- Events, public so that a test drives them as the user does.
  void cmbCategoria_Click();
  void lstCamposDisponibles_Click();
  void lstCamposSeleccionados_Click();
  void cmdAgregar_Click();
  void cmdQuitar_1_Click();
  void cmdQuitar_Todos_Click();
  void cmdCampoSeleccionadoArriba_Click();
  void cmdCampoSeleccionadoAbajo_Click();
  void cmdSeleccionarTodosDisponibles_Click();
  void cmdDeseleccionarTodosDisponibles_Click();
  void cmdImprimir_Click();
  void cmdSiguiente_Click();
  void cmdAtras_Click();
  void cmdTerminar_Click();
  void cmdCancelar_Click();
  void sstPasos_Click();
  void cmdAgregarCondicion_Click();
  void cmdBorrarExpresionSeleccionada_Click();
  void lstCondiciones_Click();
  void chk_Y_Click();
  void chk_O_Click();
  void grdEtiquetasColumna_RowColChange();
  void txt_grdEtiquetasColumna_Change();
  void cmdSeleccionarFuente_Click();
  void cmdSeleccionarColorFondo_Click();
  void grdAtributos_Click();
  void txtNombreListado_Change();
  void cmdExplicacionBorrador_Click();
  // The step shown (0 to 4).
  int Paso() const;
  void setPaso(int paso);

  // --- Controls, by their designed names.
  QTabWidget* sstPasos = nullptr;
  std::vector<QWidget*> picContenedorPaso;
  QComboBox* cmbCategoria = nullptr;
  QListWidget* lstCamposDisponibles = nullptr;
  QListWidget* lstCamposSeleccionados = nullptr;
  Corvanelo::CommandButton* cmdAgregar = nullptr;
  Corvanelo::CommandButton* cmdQuitar_1 = nullptr;
  Corvanelo::CommandButton* cmdQuitar_Todos = nullptr;
  Corvanelo::CommandButton* cmdCampoSeleccionadoArriba = nullptr;
  Corvanelo::CommandButton* cmdCampoSeleccionadoAbajo = nullptr;
  Corvanelo::CommandButton* cmdSeleccionarTodosDisponibles = nullptr;
  Corvanelo::CommandButton* cmdDeseleccionarTodosDisponibles = nullptr;
  Corvanelo::CommandButton* cmdImprimir = nullptr;
  QPlainTextEdit* txtDescripcionCampo = nullptr;
  QListWidget* lstCondiciones = nullptr;
  Corvanelo::CommandButton* cmdAgregarCondicion = nullptr;
  Corvanelo::CommandButton* cmdBorrarExpresionSeleccionada = nullptr;
  Corvanelo::Frame* FraY_O = nullptr;
  QPushButton* chk_Y = nullptr;
  QPushButton* chk_O = nullptr;
  QLabel* lblDescripcionOperadorEntreCondiciones = nullptr;
  controls::FlexGrid* grdEtiquetasColumna = nullptr;
  QLineEdit* txt_grdEtiquetasColumna = nullptr;
  QLabel* lblNombreFuente = nullptr;
  QLabel* lblColorFondo = nullptr;
  Corvanelo::CommandButton* cmdSeleccionarFuente = nullptr;
  Corvanelo::CommandButton* cmdSeleccionarColorFondo = nullptr;
  controls::FlexGrid* grdAtributos = nullptr;
  QLineEdit* txtNombreListado = nullptr;
  Corvanelo::Frame* FraOpcionesDeImpresion = nullptr;
  QLineEdit* txtTituloListado = nullptr;
  QCheckBox* chkImprimirFecha = nullptr;
  QCheckBox* chkIdentificarTambo = nullptr;
  QLabel* lblNotaBorrador = nullptr;
  Corvanelo::CommandButton* cmdExplicacionBorrador = nullptr;
  Corvanelo::CommandButton* cmdCancelar = nullptr;
  Corvanelo::CommandButton* cmdAtras = nullptr;
  Corvanelo::CommandButton* cmdSiguiente = nullptr;
  Corvanelo::CommandButton* cmdTerminar = nullptr;
  Corvanelo::CommonDialogEx* dlg1 = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  void Crear_Paso_Campos(QWidget* p);
  void Crear_Paso_Filtro(QWidget* p);
  void Crear_Paso_Etiquetas(QWidget* p);
  void Crear_Paso_Atributos(QWidget* p);
  void Crear_Paso_Nombre(QWidget* p);
  void Botones_Por_Cantidad();
  void Ubicar_Editor_Etiqueta();
  bool Es_Borrador() const;
  QString Nombre_Usuario_O_Guardado(const QString& nombre) const;
  const CDCampo& Copia(int indice) const { return uCamposDisponibles[static_cast<std::size_t>(indice - 1)]; }
  CDCampo& Copia(int indice) { return uCamposDisponibles[static_cast<std::size_t>(indice - 1)]; }
  // The 1-based place of the catalogue field `nombre` in the copy; 0 when
  // the copy lacks it.
  int Indice_Campo(const QString& nombre) const;
  int Indice_Fila_Etiquetas(int fila) const;
  bool Mover_Etiqueta(int fila);

  CCFiltro filtro_;
  bool cargado_ = false;
  bool PrimeraActivacion = false;
  bool SiguienteUsado = false;
  bool CargandoGrillaEtiquetas = false;
  bool CamposModificados = false;
  bool tituloPropio_ = false;
  bool cambiandoPaso_ = false;
  QString NombreOriginal;
};
