#pragma once
// The small modal dialog in which the user ticks the columns, or the rows,
// of a report's grid that should be shown: a list with a check box per
// entry, Aceptar and Cancelar. It knows nothing of grids: its caller fills
// the list, shows it and reads the ticks back when Aceptado is true.

#include <QDialog>
#include <QStringList>
#include <vector>

class QLabel;
class QListWidget;
namespace Corvanelo {
class CommandButton;
}

class frmLF_Conf_Col_Fil : public QDialog {
  Q_OBJECT

 public:
  explicit frmLF_Conf_Col_Fil(QWidget* parent = nullptr);

  // The list's height in twips for a number of entries and a text height
  // in twips: (entries + 1) text heights + 100 when that is not above 5000,
  // else the design height 2985 (the list scrolls).
  static double Alto_Lista(int entradas, double altoTexto);

  // Shows the dialog modally over `padre` with `caption`, `titulo` and one
  // entry per item ticked as `marcas` says; true when the user accepted,
  // the ticks then read back into `marcas` in the order of the items.
  static bool Configurar(QWidget* padre, const QString& caption, const QString& titulo, const QStringList& items,
                         std::vector<bool>& marcas);

  // Adds an entry with its tick.
  void Agregar(const QString& texto, bool marcada);
  // The ticks in the order the entries were added.
  std::vector<bool> Marcas() const;

  void cmdAceptarDato_Click();
  void cmdCancelarDato_Click();

  // True only after Aceptar.
  bool Aceptado = false;

  QLabel* lblTitulo;
  QListWidget* lstColumnas;
  Corvanelo::CommandButton* cmdAceptarDato;
  Corvanelo::CommandButton* cmdCancelarDato;

  // Escape and the close box: as Cancelar.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // Activation: the list's and the window's heights for the entries, the
  // first entry current.
  void Ajustar_Alto();
};
