#pragma once
// What the entity editor and the producer editor share: the number box and
// its check, the address block (address, province and locality combo boxes
// fed by the look-up lists, postal code, telephone), the key filters of the
// boxes with their case correction, Enter moving on, the leave checks in
// the designed order (a press on Cancel silences them), the heading, and
// the first activation that closes a window whose load failed.
//
// Marks of the window: `Cancelando` (a mouse button went down on Cancel;
// never cleared), number clicked (a button went down on the number box),
// number refused, locality typed (a key typed in the locality box; a pick
// from its list clears it), refilling (the locality list is rebuilt) and
// loading (from the load to the end of the first activation, the locality
// typed is kept whatever happens).

#include <QDialog>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <QStringList>
#include <QVariantList>

#include "common/controls/paste_filter.h"
#include "corvanel/base/fila_mostrada.h"
#include "corvanel/registry/organizacion.h"

namespace dao {
class Recordset;
}

class QComboBox;
class QLabel;
class QLineEdit;

namespace controls {
class FocusCheck;
}
namespace Corvanelo {
class CommandButton;
}

namespace Registro {

class Editor_Registro : public QDialog {
  Q_OBJECT

 public:
  // Whether the window edits a stored row (True) or adds one.
  bool Modificando() const { return modificando_; }

  // The keys a box takes, as character codes (Latin-1).
  static bool Es_Acentuada(int tecla);  // á é í ó ú Á É Í Ó Ú ñ Ñ
  static bool Es_Letra(int tecla);      // codes 65 to 122
  static bool Es_Digito(int tecla);
  static bool Es_Tecla_Telefono(int tecla);  // digits, blank and ( ) , - /
  // Names and addresses: letters (accented too), digits, blank, comma and full stop.
  static bool Es_Tecla_Nombre(int tecla);

 protected:
  // How a box treats the keys typed into it.
  struct Regla {
    std::function<bool(int tecla)> Admite;     // keys taken (backspace is always taken)
    std::function<QWidget*()> Siguiente;       // where Enter moves the focus
    bool Mayusculas = false;                   // a letter taken goes in as a capital
    bool Corregir = false;                     // case correction before the key
    bool Marca_Localidad = false;              // sets the locality-typed mark
    int Tope = 0;                              // at this length only exempt keys go in
    bool Acentos_Exentos = false;              // the accented letters are exempt from Tope
  };

  // `modificando` is the list's flag: it chooses the mode, and every close
  // of the window sets it back to False.
  Editor_Registro(const QString& nombre, bool& modificando, Nivel nivel, int ancho, int alto, QWidget* parent);

  void done(int resultado) override;

  // Makes the boxes of the address block, the number box and the buttons;
  // the window places them.
  QLineEdit* Caja(const QString& nombre, int largo);
  QComboBox* Combo(const QString& nombre);
  // Province changes rebuild the locality list; a pick from the locality
  // list clears the locality-typed mark.
  void Enlazar_Combos();
  void Filtrar(QWidget* caja, Regla regla);
  QWidget* Visible_O(QWidget* caja, QWidget* otra) const;
  // The heading label (12 pt bold italic, dark blue, sized to its text).
  QLabel* Encabezado(const QString& texto, int left, int top);
  void Fijar_Encabezado(const QString& texto);

  // Fills the province list; the locality list for the province text.
  void Cargar_Provincias();
  void Cargar_Localidades();

  // The number box's check as it is left, and again at the accept in add
  // mode: false (with the message, the text selected and the focus back)
  // when refused. `alSalir` is the leave check, which the cancel and
  // number-clicked marks silence.
  bool Verificar_Numero(bool alSalir);
  // A refused box: message, text selected, error tag, its page forward
  // (Mostrar_Pagina_De), focus back.
  void Rechazar(QLineEdit* caja, const QString& mensaje, int icono);
  // Brings forward the tab page that holds `caja`; nothing on a window
  // without pages.
  virtual void Mostrar_Pagina_De(QWidget* caja) { (void)caja; }
  bool Marcada(const QLineEdit* caja) const;  // its error tag is "1"
  void Marcar(QLineEdit* caja, bool marca);
  // The leave steps of the given names and of the address block that the
  // editors of persons share: given names trimmed and corrected when not
  // empty; address and combo boxes trimmed and corrected, telephone
  // trimmed. False for any other box.
  bool Salir_Nombres_O_Domicilio(QWidget* caja, QLineEdit* nombres);
  // Trims the box and corrects its case as a blank would.
  static void Recortar_Y_Corregir(QLineEdit* caja);
  static void Recortar_Y_Corregir(QComboBox* caja);

  // Shows a stored text whole, even when it is longer than the box takes
  // from the keyboard (the box then takes that length), so that an edit
  // never cuts what was stored.
  static void Mostrar_Texto(QLineEdit* caja, const QString& texto);
  static void Mostrar_Texto(QComboBox* caja, const QString& texto);

  // The address block as the boxes hold it.
  Domicilio Domicilio_Escrito() const;
  // Fills the address block from stored values (the postal code only when
  // longer than one character).
  void Mostrar_Domicilio(const Domicilio& d);

  // The leave check of a watched box other than the number's.
  virtual void Al_Salir(QWidget* caja) = 0;
  // The first activation when the load went well: the focus's first box.
  virtual QWidget* Primer_Foco() const = 0;
  // The window's way back after a failed load or save: its list is filled
  // again from the reopened result set.
  virtual void Recuperar_Lista() = 0;

  // Runs the load step under the retry convention; a give-up marks the
  // load as failed, and the first activation then closes the window.
  void Cargar(const std::function<void()>& paso);
  // Runs the save under the retry convention; a give-up brings the list
  // back and closes the window. True when the save went through. With a row
  // recorded (Recordar_Fila), the save's write checks first, inside its own
  // transaction (Comprobacion), that the row is still stored as the window
  // showed it: when another user changed it (3197) the message shows, the
  // list comes back and the window stays open showing the row as stored now
  // (the load step run again); when another user deleted it (3167) nothing
  // is written.
  bool Guardar(const std::function<void()>& paso);
  // The check the save's write runs first inside its transaction (nothing
  // without a row recorded): 3197 or 3167 as Guardar says.
  std::function<void()> Comprobacion();
  // Modifying: the stored row the load shows, the current row of `rs` (a
  // shared result set, which the window's list fills again), found in the
  // list by the fields `claves` holding `valores`; `campos` are the fields
  // the window shows and lets the user change (empty: every field of the
  // row). Called by the load step.
  void Recordar_Fila(dao::Recordset& rs, const QStringList& claves, const QVariantList& valores,
                     const QStringList& campos);
  // The fields `campos` of the recorded row taken as stored now: a window
  // the editor opened changed them (Fila::Tomar_Guardados).
  void Tomar_Guardados(const QStringList& campos);

  bool eventFilter(QObject* objeto, QEvent* evento) override;
  void showEvent(QShowEvent* event) override;
  // Escape does nothing: the window has no cancel button of its own.
  void keyPressEvent(QKeyEvent* event) override;

  QLineEdit* txtNumero_ = nullptr;
  QLineEdit* txtDireccion_ = nullptr;
  QComboBox* Provincia_ = nullptr;
  QComboBox* Localidad_ = nullptr;
  QLineEdit* Codigo_Postal_ = nullptr;
  QLineEdit* txtTelefono_ = nullptr;
  QLabel* Label1_ = nullptr;
  Corvanelo::CommandButton* cmdAceptar_ = nullptr;
  Corvanelo::CommandButton* cmdCancelar_ = nullptr;
  controls::FocusCheck* foco_ = nullptr;

  // Where the caret goes when a box that holds text gets the focus: after
  // its text by default.
  virtual int Fin_Texto(const QLineEdit* caja) const;
  // The list of a combo box drops down the first time it gets the focus in
  // add mode; also in change mode when set.
  bool desplegarAlModificar_ = false;
  // Text pasted into a box with a rule goes through the rule as if typed
  // (refused characters left out, capitals where the box makes them).
  bool filtrarPegado_ = false;
  // When set, the times each combo box got the focus are counted here by
  // the box's name, for every opening of the window in the program's run,
  // instead of per opening: its lists then drop down only at the first
  // focus since the program started.
  std::map<QString, int>* llegadasPrograma_ = nullptr;

  bool numeroClicado_ = false;
  bool numeroRechazado_ = false;
  bool localidadEscrita_ = false;
  bool rellenando_ = false;
  bool cargando_ = false;
  bool cargaFallida_ = false;

 private:
  bool Tecla(QWidget* caja, const Regla& regla, QKeyEvent* evento);
  bool Flecha_En_Combo(QComboBox* combo, int tecla) const;
  void Foco_Recibido(QWidget* caja);
  void Primera_Activacion();
  static controls::PasteRule Regla_Pegado(const Regla& regla);

  bool& banderaLista_;
  bool modificando_;
  Nivel nivel_;
  std::map<QObject*, Regla> reglas_;
  std::map<QObject*, int> llegadas_;  // times each combo box got the focus
  bool mostrada_ = false;
  // The stored row as the load showed it.
  struct Fila_Editada {
    dao::Recordset* rs = nullptr;
    QString condicion;  // the key fields, "N_Entidad = ? AND …", for the list's Find
    QVariantList valores;
    fila_mostrada::Fila mostrada;
  };
  std::optional<Fila_Editada> fila_;
  std::function<void()> carga_;  // the load step, run again to show a row another user changed
};

}  // namespace Registro
