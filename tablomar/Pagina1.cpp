/*
 * Builds a settings dialog from positions in twips, fills it from the first updater of the
 * selection and writes it back on OK or Apply. The constructor creates and wires the controls,
 * then calls SelectionChanged; from there the controls hold the pending values until ApplyChanges
 * hands them to the updater's setters. Both buttons go through Aplicar, which turns a setter's
 * error into a message box. The page keeps plain pointers to the updaters and does not delete
 * them, so they must outlive it.
 */
#include "tablomar/Pagina1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/controls/common_dialog_control.h"
#include "common/controls/medidas_twips.h"
#include "common/platform/dialogs.h"
#include "common/platform/vb_error.h"
#include "tablomar/DBUpdater.h"
#include "tablomar/MMensajes.h"

namespace {

// The position in this table is the value of the property: ApplyChanges writes the chosen index
// back, so picking " - dbuAbortUpdate" stores 2. Reordering the entries would change what is
// stored.
const char* const kBorrado[] = {" - dbuAutoDeletion", " - dbuNoCreate", " - dbuAbortUpdate",
                                " - dbuPromptToUser"};
const char* const kIdiomas[] = {" - dbuSpanish", " - dbuEnglish"};

QLabel* Rotulo(QWidget* padre, const char* nombre, const char* texto, double left, double top, double width,
               double height) {
  QLabel* l = Medidas_Twips::Etiqueta(padre, QString::fromLatin1(nombre), QString::fromLatin1(texto), left,
                                      top, width, height);
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return l;
}

// N is taken from the array, so a longer table needs no change here; entry 1 of kIdiomas becomes
// "1 - dbuEnglish". The list is cleared first because SelectionChanged can run again, and hidden
// so that the refilling does not show.
template <std::size_t N>
void Llenar(QComboBox* lista, const char* const (&items)[N], long posicion) {
  lista->hide();
  lista->clear();
  for (std::size_t i = 0; i < N; ++i) lista->addItem(QString::number(i) + QString::fromLatin1(items[i]));
  lista->setCurrentIndex(static_cast<int>(posicion));
  lista->show();
}

}  // namespace

Pagina1::Pagina1(const QList<DBUpdater*>& seleccion, QWidget* parent)
    : QDialog(parent), seleccion_(seleccion) {
  using namespace Medidas_Twips;
  setObjectName(QStringLiteral("Pagina1"));
  setWindowTitle(QStringLiteral("General"));
  // The page's fonts are wider than the ones it was drawn for: the boxes
  // stand kDx twips further right and the page is wider by as much.
  constexpr double kDx = 700;
  // With kDx = 700 the page is 7005 twips wide and 4005 high. The first label ends at 90 + 2905 =
  // 2995 and its box starts at 3070; both contain kDx, so the gap of 75 stays when it changes.
  Tamano(this, 6105 + kDx + 200, 3465 + 540);

  lblDBRef = Rotulo(this, "lblDBRef", "DB&Ref:", 90, 285, 2205 + kDx, 240);
  txtDBRef = Control<QLineEdit>(this, QStringLiteral("txtDBRef"), 2370 + kDx, 180, 2700, 330);
  cmdChangeDBRef = Control<QPushButton>(this, QStringLiteral("cmdChangeDBRef"), 5190 + kDx, 210, 1000, 315);
  lblDBRefPassword = Rotulo(this, "lblDBRefPassword", "Passwor&d:", 90, 645, 2205 + kDx, 240);
  txtDBRefPassword = Control<QLineEdit>(this, QStringLiteral("txtDBRefPassword"), 2370 + kDx, 540, 1500, 330);
  lblDBToUpdate = Rotulo(this, "lblDBToUpdate", "DBToU&pdate:", 90, 1125, 2205 + kDx, 240);
  txtDBToUpdate = Control<QLineEdit>(this, QStringLiteral("txtDBToUpdate"), 2370 + kDx, 1020, 2700, 330);
  cmdChangeDBToUpdate =
      Control<QPushButton>(this, QStringLiteral("cmdChangeDBToUpdate"), 5190 + kDx, 1050, 1000, 315);
  lblDBToUpdatePassword = Rotulo(this, "lblDBToUpdatePassword", "Pass&word:", 90, 1485, 2205 + kDx, 240);
  txtDBToUpdatePassword =
      Control<QLineEdit>(this, QStringLiteral("txtDBToUpdatePassword"), 2370 + kDx, 1380, 1500, 330);
  lblRegisterDeletionForWrongValues = Rotulo(this, "lblRegisterDeletionForWrongValues",
                                             "RegisterDeletion&ForWrongValues:", 60, 1920, 2535 + kDx, 240);
  cmbRegisterDeletionForWrongValues = Control<QComboBox>(
      this, QStringLiteral("cmbRegisterDeletionForWrongValues"), 2700 + kDx, 1860, 2685, 315);
  lblLanguage = Rotulo(this, "lblLanguage", "&Language:", 60, 2400, 2535 + kDx, 240);
  cmbLanguage = Control<QComboBox>(this, QStringLiteral("cmbLanguage"), 2700 + kDx, 2340, 2685, 315);
  chkAutoShowSummary =
      Control_Con_Texto<QCheckBox>(this, QStringLiteral("chkAutoShowSummary"),
                                   QStringLiteral("A&utoShowSummary"), 1320 + kDx, 2820, 2400, 285);
  chkSaveBackup =
      Control_Con_Texto<QCheckBox>(this, QStringLiteral("chkSaveBackup"), QStringLiteral("Sa&veBackup"),
                                   3390 + kDx + 400, 2820, 2500, 285);
  chkRunHide = Control_Con_Texto<QCheckBox>(this, QStringLiteral("chkRunHide"), QStringLiteral("RunHid&e"),
                                            1320 + kDx, 3120, 2400, 285);
  chkConvertOldVersions =
      Control_Con_Texto<QCheckBox>(this, QStringLiteral("chkConvertOldVersions"),
                                   QStringLiteral("Co&nvertOldVersions"), 3390 + kDx + 400, 3120, 2500, 285);
  Caja = new Corvanelo::CommonDialogEx(this);
  Caja->setObjectName(QStringLiteral("Caja"));
  Caja->hide();
  Botones = Control<QDialogButtonBox>(this, QStringLiteral("Botones"), 1800 + kDx + 200, 3540, 4185, 375);
  Botones->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply);

  // The & in a label's text gives an access key only through the buddy: Alt+R moves the focus to
  // txtDBRef.
  lblDBRef->setBuddy(txtDBRef);
  lblDBRefPassword->setBuddy(txtDBRefPassword);
  lblDBToUpdate->setBuddy(txtDBToUpdate);
  lblDBToUpdatePassword->setBuddy(txtDBToUpdatePassword);
  lblRegisterDeletionForWrongValues->setBuddy(cmbRegisterDeletionForWrongValues);
  lblLanguage->setBuddy(cmbLanguage);
  // The user can change a path only through the file dialog, so a picked one has passed the check
  // in Elegir_Archivo.
  for (QLineEdit* ruta : {txtDBRef, txtDBToUpdate}) ruta->setReadOnly(true);
  for (QLineEdit* clave : {txtDBRefPassword, txtDBToUpdatePassword}) clave->setEchoMode(QLineEdit::Password);

  auto cambio = [this] { changed_ = true; };
  for (QLineEdit* caja : {txtDBRefPassword, txtDBToUpdatePassword})
    connect(caja, &QLineEdit::textChanged, this, cambio);
  // A path that becomes filled or empty also changes the caption of its button, so these two boxes
  // need more than the change mark.
  for (QLineEdit* caja : {txtDBRef, txtDBToUpdate})
    connect(caja, &QLineEdit::textChanged, this, [this] {
      changed_ = true;
      Poner_Titulos_Botones();
    });
  // clicked and activated are not emitted when code sets the state, so setChecked and Llenar do
  // not reach this handler.
  for (QCheckBox* c : {chkAutoShowSummary, chkSaveBackup, chkRunHide, chkConvertOldVersions})
    connect(c, &QCheckBox::clicked, this, cambio);
  for (QComboBox* l : {cmbRegisterDeletionForWrongValues, cmbLanguage})
    connect(l, &QComboBox::activated, this, cambio);
  connect(cmdChangeDBRef, &QPushButton::clicked, this, [this] { cmdChangeDBRef_Click(); });
  connect(cmdChangeDBToUpdate, &QPushButton::clicked, this, [this] { cmdChangeDBToUpdate_Click(); });
  // One handler serves the three buttons: OK closes the page only when Aplicar succeeded, Apply
  // leaves it open either way, and Cancel takes the default branch and drops the pending values.
  connect(Botones, &QDialogButtonBox::clicked, this, [this](QAbstractButton* boton) {
    switch (Botones->standardButton(boton)) {
      case QDialogButtonBox::Ok:
        if (Aplicar()) accept();
        break;
      case QDialogButtonBox::Apply:
        Aplicar();
        break;
      default:
        reject();
        break;
    }
  });

  SelectionChanged();
}

// With an empty selection the controls stay as they are and changed_ is not touched.
void Pagina1::SelectionChanged() {
  if (seleccion_.isEmpty()) return;
  const DBUpdater& control = *seleccion_.first();
  txtDBToUpdatePassword->setText(control.DBToUpdatePassword());
  chkAutoShowSummary->setChecked(control.AutoShowSummary());
  chkRunHide->setChecked(control.RunHide());
  chkSaveBackup->setChecked(control.SaveBackup());
  chkConvertOldVersions->setChecked(control.ConvertOldVersions());
  txtDBToUpdate->setText(control.DBToUpdate());
  txtDBRef->setText(control.DBRef());
  txtDBRefPassword->setText(control.DBRefPassword());
  Llenar(cmbRegisterDeletionForWrongValues, kBorrado, control.RegisterDeletionForWrongValues());
  Llenar(cmbLanguage, kIdiomas, control.Language());
  // Called directly because textChanged is emitted only when the text differs: in a new page with
  // both paths empty, the handlers would not set the captions.
  Poner_Titulos_Botones();
  // Filling the boxes counts as a change, as it did.
  changed_ = true;
}

// The setters run one after another. When one throws, those before it have already been called,
// and changed_ keeps its value because it is cleared only after the last one.
void Pagina1::ApplyChanges() {
  if (seleccion_.isEmpty()) return;
  DBUpdater& control = *seleccion_.first();
  control.setRunHide(chkRunHide->isChecked());
  control.setSaveBackup(chkSaveBackup->isChecked());
  control.setConvertOldVersions(chkConvertOldVersions->isChecked());
  control.setAutoShowSummary(chkAutoShowSummary->isChecked());
  control.setDBToUpdate(txtDBToUpdate->text());
  control.setDBRef(txtDBRef->text());
  control.setDBToUpdatePassword(txtDBToUpdatePassword->text());
  control.setDBRefPassword(txtDBRefPassword->text());
  control.setRegisterDeletionForWrongValues(cmbRegisterDeletionForWrongValues->currentIndex());
  control.setLanguage(cmbLanguage->currentIndex());
  changed_ = false;
}

// False keeps the page open after OK, so the user can correct the value. With an empty selection
// nothing is written and the result is true.
bool Pagina1::Aplicar() {
  try {
    ApplyChanges();
    return true;
  } catch (const vb::RuntimeError& e) {
    vb::MsgBox(e.Description(), vb::vbCritical, QStringLiteral("Tablomar"));
    return false;
  }
}

// Texto adds the language offset at the time of the call: with an offset of 1000, an empty
// reference path looks up text 1065 instead of 65.
void Pagina1::Poner_Titulos_Botones() {
  cmdChangeDBRef->setText(MMensajes::Texto(txtDBRef->text().isEmpty() ? 65 : 24));
  cmdChangeDBToUpdate->setText(MMensajes::Texto(txtDBToUpdate->text().isEmpty() ? 66 : 25));
}

void Pagina1::cmdChangeDBRef_Click() {
  Elegir_Archivo(txtDBRef, QStringLiteral("Reference database file (*.db)"));
}

void Pagina1::cmdChangeDBToUpdate_Click() {
  Elegir_Archivo(txtDBToUpdate, QStringLiteral("Database file to update (*.db)"));
}

// Hands the dialog the name now in the box. An empty result changes nothing; a name that is no
// existing file, a folder included, shows text 19 and keeps the old path.
void Pagina1::Elegir_Archivo(QLineEdit* caja, const QString& titulo) {
  Caja->setDialogTitle(titulo);
  Caja->setFileName(caja->text());
  Caja->setDefaultExt(QStringLiteral("*.db"));
  Caja->setFilter(QStringLiteral("SQLite database|*.db"));
  Caja->ShowOpen();
  const QString elegido = Caja->FileName();
  if (elegido.isEmpty()) return;
  if (QFileInfo(elegido).isFile()) {
    caja->setText(elegido);
    // Set here as well because picking the same file again emits no textChanged.
    changed_ = true;
  } else {
    vb::MsgBox(MMensajes::Texto(19), vb::vbOKOnly, QStringLiteral("Tablomar"));
  }
}
