#pragma once
// The animal picker: a modal list of the current farm's animals that have
// neither a sale nor a death, searched by typing, through a search box or
// with find-next, which hands the chosen RP back to its caller. It is made
// once and reused: accepting, cancelling and closing only hide it, and the
// list stays built until a caller sets Actualizar or the picker is
// released.
//
// Callers: set Actualizar when animals joined or left the list, set
// RP_Búsqueda to their RP box's text, show it with exec() and read
// Animal_Seleccionado (empty: nothing chosen).

#include <QDialog>
#include <QString>

class QLabel;
class QStatusBar;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace Corvanelo {
class CommandButton;
}

class frmSeleccionar_Animal : public QDialog {
  Q_OBJECT

 public:
  // The one picker, made on first use.
  static frmSeleccionar_Animal& Instancia();
  // Releases the picker; the next use makes a new one (with Actualizar).
  static void Descargar();
  static bool Cargado();

  bool Actualizar = true;
  QString RP_Búsqueda;
  QString Animal_Seleccionado;

  // Rebuilds the list now.
  void Mostrar_Animales();

  // Handlers, run from code as a user's action would run them.
  void Form_Activate();
  void cmdAceptar_Click();
  void cmdCancelar_Click();
  void cmdBuscar_Click();
  void cmdBuscarSiguiente_Click();
  void List_Animales_ItemClick(QTreeWidgetItem* fila);
  void List_Animales_KeyPress(const QString& caracter);
  void tmrKeyPress1_Timer();

  QTreeWidget* List_Animales = nullptr;
  QStatusBar* Status_Otros_Datos = nullptr;
  QLabel* Panel1 = nullptr;
  QLabel* Panel2 = nullptr;
  Corvanelo::CommandButton* cmdBuscar = nullptr;
  Corvanelo::CommandButton* cmdBuscarSiguiente = nullptr;
  Corvanelo::CommandButton* cmdAceptar = nullptr;
  Corvanelo::CommandButton* cmdCancelar = nullptr;
  QTimer* tmrKeyPress1 = nullptr;
  QTimer* tmrKeyPress2 = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  explicit frmSeleccionar_Animal(QWidget* parent = nullptr);
  void Mostrar_Otros_Datos();
  void Elegir(QTreeWidgetItem* fila);
  void Buscar_Otra_Vez(QTreeWidgetItem* desde, const QString& texto);
  void Guardar_Ubicacion(bool conTamanio);

  bool Hay_Seleccion = false;
  bool Primera_Activacion = true;
  bool Cargando = false;
  QString Texto_Buscar_Siguiente;
  QString Texto_Tecleado;
  QString Ultima_Busqueda;
};

// The text of an animal's row: the RP in five characters (padded or cut),
// four blanks and the name when it has one, and a no-break space.
QString Texto_Fila_Animal(const QString& RP, const QString& nombre);
