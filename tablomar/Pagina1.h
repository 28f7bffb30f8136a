#pragma once
// The settings page of the updater: edits the ten settable properties of
// the first of the updaters it is given and picks the two database files
// with the open-file dialog. Its labels are fixed English texts; the two
// file buttons take their captions from the library's texts in the
// process-wide language. The passwords are typed into masked boxes.

#include <QDialog>
#include <QList>

#include "tablomar/tablomar_global.h"

class DBUpdater;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Corvanelo {
class CommonDialogEx;
}

class TABLOMAR_EXPORT Pagina1 : public QDialog {
 public:
  // A page over `seleccion`, filled from its first updater.
  explicit Pagina1(const QList<DBUpdater*>& seleccion, QWidget* parent = nullptr);

  // Fills the page from the first updater of the selection.
  void SelectionChanged();
  // Writes the page into the first updater; its setters' errors (8734) go
  // to the caller.
  void ApplyChanges();
  // Whether the page was changed since it was last applied.
  bool Changed() const { return changed_; }

  void cmdChangeDBRef_Click();
  void cmdChangeDBToUpdate_Click();

  QLabel* lblDBRef;
  QLineEdit* txtDBRef;
  QPushButton* cmdChangeDBRef;
  QLabel* lblDBRefPassword;
  QLineEdit* txtDBRefPassword;
  QLabel* lblDBToUpdate;
  QLineEdit* txtDBToUpdate;
  QPushButton* cmdChangeDBToUpdate;
  QLabel* lblDBToUpdatePassword;
  QLineEdit* txtDBToUpdatePassword;
  QLabel* lblRegisterDeletionForWrongValues;
  QComboBox* cmbRegisterDeletionForWrongValues;
  QLabel* lblLanguage;
  QComboBox* cmbLanguage;
  QCheckBox* chkAutoShowSummary;
  QCheckBox* chkSaveBackup;
  QCheckBox* chkRunHide;
  QCheckBox* chkConvertOldVersions;
  Corvanelo::CommonDialogEx* Caja;
  QDialogButtonBox* Botones;

 private:
  void Poner_Titulos_Botones();
  void Elegir_Archivo(QLineEdit* caja, const QString& titulo);
  // Applies the page; false when an updater refused a value (the user was
  // told why).
  bool Aplicar();

  QList<DBUpdater*> seleccion_;
  bool changed_ = false;
};
