#pragma once
// The shortcut wizard: in three pages the user chooses what a new desktop
// shortcut opens (an item of the main window's menus as they show now, or
// a farm the working mode leaves open), names it and picks its picture. It
// writes nothing: the caller reads Aceptado and the chosen values after it
// closes. With Modificando set before it is shown it only offers the
// pictures, for the shortcut whose pop-up menu opened last.

#include <QDialog>
#include <QString>
#include <QtGlobal>

class QLabel;
class QLineEdit;
class QListWidget;
class QStackedWidget;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class frmMenu;
namespace Corvanelo {
class CommandButton;
}

class frmElementos_Menu : public QDialog {
  Q_OBJECT

 public:
  explicit frmElementos_Menu(frmMenu& menu, QWidget* parent = nullptr);

  // In: icon-change mode.
  bool Modificando = false;
  // Out.
  bool Aceptado = false;
  QString Menú_Seleccionado;   // the menu target; empty when none
  QString Tambo_Seleccionado;  // the farm target
  qint16 Indice_Icono = 1;     // the picture number
  QString Texto_Label;         // the name

  void Form_Load();
  void Form_Activate();
  void Armar_Arbol_Menu();
  void Cargar_Arbol_Tambos();
  void Cargar_Lista_Iconos();
  void Habilitar_Siguiente();
  void cmdSiguiente_Click();
  void cmdAtras_Click();
  void cmdCancelar_Click();
  // Shows a page of Paso and does what entering it does.
  void Mostrar_Paso(int pagina);
  void Lista_Iconos_Click(int fila);

  // The key and tag of a tree node.
  static QString Clave_Nodo(const QTreeWidgetItem* nodo);
  static QString Etiqueta_Nodo(const QTreeWidgetItem* nodo);

  QStackedWidget* Paso;
  QLabel* lbl0;
  QLabel* lbl1;
  QLabel* lbl2;
  QTabWidget* Menu_Tambo;
  QTreeWidget* Arbol_Menu;
  QTreeWidget* Arbol_Tambos;
  QLineEdit* txtNombre;
  QListWidget* Lista_Iconos;
  Corvanelo::CommandButton* cmdAtras;
  Corvanelo::CommandButton* cmdSiguiente;
  Corvanelo::CommandButton* cmdCancelar;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* objeto, QEvent* event) override;

 private:
  void Cargar_Arbol_Menu(const QWidget* menu, QTreeWidgetItem* padre);
  // The selected node's texts (or tags) from the root down, joined by "'".
  QString Ruta(bool etiquetas) const;
  QTreeWidgetItem* Nodo_Elegido() const;
  bool Pagina_Tambos() const;

  frmMenu& menu_;
  bool Nombre_Escrito = false;
  bool Primera_Activacion = false;
  bool Icono_Elegido = false;
  bool cargado_ = false;
};
