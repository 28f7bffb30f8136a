#pragma once
// The list of the stored user-defined reports from which one is chosen to
// be modified (uN_Listado: its number, 0 when none was chosen). The delete
// window (frmEliminarListadoPersonal) is the same list with another button.

#include <QDialog>

class QListWidget;
namespace Corvanelo {
class CommandButton;
}

class frmAbrirListadoPersonal : public QDialog {
  Q_OBJECT

 public:
  explicit frmAbrirListadoPersonal(QWidget* parent = nullptr);

  qint32 uN_Listado = 0;

  // Fills `lista` from Rs_Listados_Personales: each report's name with its
  // number as item data.
  static void CargarListados(QListWidget* lista);
  // The window of both: caption, the list and its two buttons.
  static void Construir(QDialog* ventana, const QString& nombre, const QString& titulo, QListWidget*& lista,
                        Corvanelo::CommandButton*& izquierdo, const QString& nombreIzquierdo,
                        const QString& textoIzquierdo, Corvanelo::CommandButton*& derecho,
                        const QString& textoDerecho);

  void lstListadosPersonales_Click();
  void cmdAbrir_Click();

  QListWidget* lstListadosPersonales = nullptr;
  Corvanelo::CommandButton* cmdAbrir = nullptr;
  Corvanelo::CommandButton* cmdCancelar = nullptr;
};
