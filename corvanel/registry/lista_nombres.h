#pragma once
// The windows that keep a register of names (the current farm's persons
// responsible and inseminators, the circuits): a list of the names sorted
// alphabetically, an editor line under it (a name box with Aceptar and
// Cancelar) and the commands Agregar, Modificar and Eliminar. Each list
// entry carries its row's number: changes, deletions, the selection after a
// store and what an opener reads back all go by that number.
//
// Picker mode (`No_Descargar`): the window hides instead of unloading when
// it is closed, and also after a stored name and after Cancelar, so that
// the modal show of its opener returns with the chosen entry selected.

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "corvanel/registry/registros_tambo.h"

class QLabel;
class QLineEdit;
class QListWidget;

namespace Corvanelo {
class CommandButton;
}

namespace Registro {

// What a register's window asks of its register. The farm registers and
// the circuits have theirs here; another register (the producer's semen
// tanks) brings its own.
class Fuente_Nombres {
 public:
  virtual ~Fuente_Nombres() = default;
  // Opens the register's shared result set again (after a failure).
  virtual void Abrir() = 0;
  // The entries, in the list's order.
  virtual std::vector<Entrada_Nombre> Entradas() = 0;
  // The stored name; 3167 when the entry is gone.
  virtual QString Nombre(qint32 numero) = 0;
  // Whether another entry (any but `editado`) has the name.
  virtual bool Repetido(const QString& nombre, std::optional<qint32> editado) = 0;
  // Stores the entry; its number. Numero_Agotado when no number is left. A
  // change runs `comprobar` first inside the write's transaction.
  virtual qint32 Guardar(std::optional<qint32> editado, const QString& nombre,
                         const std::function<void()>& comprobar) = 0;
  // Why the entry (`texto` as listed) cannot be deleted, as the message the
  // user reads; empty when it can.
  virtual QString Motivo_No_Eliminar(qint32 numero, const QString& texto) = 0;
  virtual void Eliminar(qint32 numero) = 0;
  // Whether a picker opens the editor for a new entry at once.
  virtual bool Abrir_Editor_Al_Elegir() { return false; }
};

class Lista_Nombres : public QDialog {
  Q_OBJECT

 public:
  // What differs between the registers' windows.
  struct Textos {
    QString Titulo;             // window caption
    QString Nombre_Lista;       // "List_Responsables"
    QString Ayuda_Cerrar;       // tool tip of the close button
    QString Aviso_Modificar;    // Modificar with no entry selected
    QString Repetido;           // a name the register has
    QString Usado;              // "El Responsable de acciones '" … (none for circuits)
    QString Pregunta_Eliminar;  // "Confirma que quiere eliminar "
    QString Agotado;            // no number left
    int Largo = 35;             // characters of the name box
    // The header line above the list; empty: the current farm's name.
    QString Encabezado;
    // The keys a name takes; none: Admite_Tecla_Nombre.
    bool (*Admite_Tecla)(int tecla) = nullptr;
  };

  // The keys a name takes: letters (codes 65 to 122), the accented vowels,
  // Ñ and ñ, the blank, the full stop and backspace.
  static bool Admite_Tecla_Nombre(int tecla);

  // Hide instead of unloading (picker mode).
  bool No_Descargar = false;

  // The list of names; each entry's Qt::UserRole holds its number.
  QListWidget* Lista() const { return lista_; }
  // The number of the selected entry; -1 when none is selected.
  qint32 Numero_Seleccionado() const;
  // Selects the entry of that number (as a click does, enabling Modificar
  // and Eliminar); none when no entry has it.
  void Seleccionar_Numero(qint32 numero);

  // Fills the list from the database (Mostrar_Responsables …).
  void Mostrar();

  void cmdAgregar_Click();
  void cmdModificar_Click();
  void cmdEliminar_Click();
  void cmdAceptarDato_Click();
  void cmdCancelarDato_Click();
  void cmdCerrar_Click();

 protected:
  Lista_Nombres(Tipo_Nombres tipo, const Textos& textos, QWidget* parent);
  // A register of its own (neither a farm register nor the circuits).
  Lista_Nombres(std::unique_ptr<Fuente_Nombres> fuente, const Textos& textos, QWidget* parent);

  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void reject() override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  Lista_Nombres(std::optional<Tipo_Nombres> tipo, std::unique_ptr<Fuente_Nombres> fuente, const Textos& textos,
                QWidget* parent);
  bool Circuitos() const { return tipo_ == Tipo_Nombres::Circuitos; }
  bool Admite_Tecla(int tecla) const;
  // The name box's keys; true when the key is used up.
  bool Tecla_Nombre(QKeyEvent* evento);
  void Cerrar_Editor();
  // Hides the window in picker mode; true when it did.
  bool Ocultar_Si_Selector();
  // After a failed Aceptar or Modificar: the list again, the editor closed.
  void Recuperar_Editor();
  void Recuperar_Lista();
  void Activar();

  std::optional<Tipo_Nombres> tipo_;
  std::unique_ptr<Fuente_Nombres> fuente_;
  Textos textos_;
  bool Modificando = false;
  std::optional<qint32> editado_;  // number of the entry under edit
  QString nombre_mostrado_;        // its stored name as the editor showed it

  QLabel* lblTambo_ = nullptr;
  QListWidget* lista_ = nullptr;
  QLabel* Label2_ = nullptr;
  QLineEdit* txtNombre_ = nullptr;
  Corvanelo::CommandButton* cmdAceptarDato_ = nullptr;
  Corvanelo::CommandButton* cmdCancelarDato_ = nullptr;
  Corvanelo::CommandButton* cmdAgregar_ = nullptr;
  Corvanelo::CommandButton* cmdModificar_ = nullptr;
  Corvanelo::CommandButton* cmdEliminar_ = nullptr;
  Corvanelo::CommandButton* cmdCerrar_ = nullptr;
  bool descargando_ = false;
};

// Opens the window `ventana` (a register's list) as a picker: the entry of
// `numero` selected, the window modal with the hourglass while it loads;
// returns the number of the entry selected when the window hides (the name
// just stored, or the one the user left selected), or -1 when none is.
qint32 Elegir_En(Lista_Nombres& ventana, qint32 numero);

// The window of class `Ventana` over `duenio` for upkeep, and as a picker.
template <class Ventana>
void Mostrar_Lista(QWidget* duenio) {
  Ventana ventana(duenio);
  ventana.exec();
}
template <class Ventana>
qint32 Elegir(QWidget* duenio, qint32 numero) {
  Ventana ventana(duenio);
  return Elegir_En(ventana, numero);
}

}  // namespace Registro
