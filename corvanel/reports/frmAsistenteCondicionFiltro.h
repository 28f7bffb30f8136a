#pragma once
// The dialog in which one filter condition of a user-defined report is
// built: first the field (by category), then the operator and the second
// term, whose kind follows the field's type. Aceptar hides the dialog with
// uTerminado set, so that the designer reads its controls; Cancelar and the
// close box end it with uTerminado false.

#include <QDialog>
#include <QPair>
#include <vector>

#include "corvanel/model/CDCampo.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QStackedWidget;
namespace Corvanelo {
class CommandButton;
}

class frmAsistenteCondicionFiltro : public QDialog {
  Q_OBJECT

 public:
  // `categorias`: the designer's categories (text, number) in its order;
  // `campos`: its catalogue copy, whose 1-based index is each field's item
  // data.
  frmAsistenteCondicionFiltro(const QList<QPair<QString, int>>& categorias, const std::vector<CDCampo>& campos,
                              QWidget* parent = nullptr);

  bool uTerminado = false;
  void Cargar_cmbOperador(bool Todos);

  void cmbCategoriaCampo_Click();
  void cmbNombreCampo_Click();
  void cmdDescripcion_Click();
  void cmdContinuar_Click();
  void cmdAtras_Click();
  void HabilitarContinuar();
  // The index of the chosen field in the catalogue copy (from 1); 0 none.
  int Campo_Elegido() const;

  QStackedWidget* sstPasosExpresion = nullptr;
  QComboBox* cmbCategoriaCampo = nullptr;
  QComboBox* cmbNombreCampo = nullptr;
  QLabel* lblExplicacionTexto = nullptr;
  QLineEdit* txtCampo1 = nullptr;
  QComboBox* cmbOperador = nullptr;
  QLineEdit* txtSegundoTerminoNumerico = nullptr;
  QLineEdit* txtSegundoTerminoTexto = nullptr;
  QComboBox* cmbSegundoOperadorSiNo = nullptr;
  QWidget* picContenedorSegundoOperadorFecha = nullptr;
  QComboBox* cmbFechaMasMenos = nullptr;
  QLineEdit* txtCantidadDiasFecha = nullptr;
  Corvanelo::CommandButton* cmdCancelar = nullptr;
  Corvanelo::CommandButton* cmdDescripcion = nullptr;
  Corvanelo::CommandButton* cmdAtras = nullptr;
  Corvanelo::CommandButton* cmdContinuar = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  const std::vector<CDCampo>& campos_;
  int TipoCampo = 0;
  int tagOperador_ = 0;
};
