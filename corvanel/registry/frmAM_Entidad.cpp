/*
 * Adds or changes one entity: its number, name and address block, plus an official control flag
 * that has no box. The constructor builds the boxes, gives each its key rule, and runs the load
 * step, which in change mode reads the current row of Rs_Entidades, so the list must stand on the
 * right row beforehand. The name is checked as its box is left, the number also at the accept in
 * add mode. cmdAceptar_Click then hands the boxes' contents to Registro::Guardar_Entidad through
 * the base's Guardar, and the window closes as accepted only if that succeeds.
 */
#include "corvanel/registry/frmAM_Entidad.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "common/controls/command_button.h"
#include "common/controls/focus_check.h"
#include "common/controls/medidas_twips.h"
#include "common/platform/dialogs.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_format.h"
#include "common/platform/vb_strings.h"
#include "common/util/globales.h"
#include "common/util/key_filters.h"
#include "common/util/rutinas.h"
#include "corvanel/base/configuracion.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/registry/frmEntidades.h"
#include "corvanel/base/ventanas_ui.h"

using CL_Rutinas::Campo_Texto;

namespace {

constexpr int kAncho = 8430;
constexpr int kAlto = 3435;
constexpr int kIntentos_Nombre = 3;

using Editor = Registro::Editor_Registro;

// Unlike the rule for names and addresses, this one refuses digits.
bool Tecla_Provincia(int t) {
  return Editor::Es_Letra(t) || t == ' ' || t == ',' || t == '.' || Editor::Es_Acentuada(t);
}

}  // namespace

frmAM_Entidad::frmAM_Entidad(frmEntidades& lista)
    : Editor_Registro(QStringLiteral("frmAM_Entidad"), lista.Modificando_Entidad, Registro::Nivel::Entidad, kAncho,
                      kAlto, &lista),
      lista_(lista) {
  setWindowTitle(QStringLiteral("ALTA DE ENTIDAD"));
  Encabezado(QStringLiteral("Nueva Entidad"), 720, 240);
  // Places a box and its right-aligned label, 45 twips lower than the box's top. The buddy link
  // makes the label's Alt letter move the focus to the box.
  const auto caja = [this](QWidget* c, const QString& etiqueta, const QString& nombreEtiqueta, int left, int top,
                           int width, int height, int izquierdaEtiqueta, int anchoEtiqueta) {
    Medidas_Twips::Ubicar(c, left, top, width, height);
    QLabel* l = Registro::Etiqueta(this, nombreEtiqueta, etiqueta, izquierdaEtiqueta, top + 45, anchoEtiqueta, 255);
    l->setAlignment(Qt::AlignRight | Qt::AlignTop);
    l->setBuddy(c);
  };
  txtNumero_ = Caja(QStringLiteral("txtNumero"), 3);
  caja(txtNumero_, QStringLiteral("&Número:"), QStringLiteral("Label2"), 960, 855, 495, 375, 0, 930);
  Nombre_ = Caja(QStringLiteral("Nombre"), 35);
  caja(Nombre_, QStringLiteral("N&ombre:"), QStringLiteral("Label3"), 960, 1320, 3375, 375, 0, 930);
  txtDireccion_ = Caja(QStringLiteral("txtDireccion"), 35);
  caja(txtDireccion_, QStringLiteral("&Dirección:"), QStringLiteral("lblDireccion"), 960, 1800, 3375, 375, 0, 930);
  Provincia_ = Combo(QStringLiteral("Provincia"));
  caja(Provincia_, QStringLiteral("&Provincia:"), QStringLiteral("lblProvincia"), 960, 2340, 2055, 315, 0, 930);
  Localidad_ = Combo(QStringLiteral("Localidad"));
  caja(Localidad_, QStringLiteral("&Localidad:"), QStringLiteral("lblLocalidad"), 960, 2820, 3375, 315, 0, 930);
  Codigo_Postal_ = Caja(QStringLiteral("Codigo_Postal"), 16);
  caja(Codigo_Postal_, QStringLiteral("Código Po&stal:"), QStringLiteral("lblCodigo_Postal"), 5520, 870, 1000, 375,
       4200, 1260);
  txtTelefono_ = Caja(QStringLiteral("txtTelefono"), 30);
  caja(txtTelefono_, QStringLiteral("&Teléfono:"), QStringLiteral("lblTelefono"), 5520, 1320, 2805, 375, 4200, 1260);
  cmdAceptar_ = Registro::Boton(this, QStringLiteral("cmdAceptar"), QStringLiteral("&Aceptar"), 5160, 2790, 1130, 350);
  cmdCancelar_ =
      Registro::Boton(this, QStringLiteral("cmdCancelar"), QStringLiteral("&Cancelar"), 6840, 2790, 1130, 350);
  setTabOrder(txtNumero_, Nombre_);
  setTabOrder(Nombre_, txtDireccion_);
  setTabOrder(txtDireccion_, Provincia_);
  setTabOrder(Provincia_, Localidad_);
  setTabOrder(Localidad_, Codigo_Postal_);
  setTabOrder(Codigo_Postal_, txtTelefono_);
  setTabOrder(txtTelefono_, cmdAceptar_);
  setTabOrder(cmdAceptar_, cmdCancelar_);
  foco_->AddCancelButton(cmdCancelar_);
  Enlazar_Combos();

  // After the two functions, the values fill Mayusculas, Corregir, Marca_Localidad and Tope by
  // position. So the name is typed in capitals, address and combo boxes get case correction, and
  // the province stops at 16 characters. Reordering the fields of Regla would silently change
  // these rules.
  Filtrar(txtNumero_, {&Editor::Es_Digito, [this] { return Nombre_; }});
  // Visibility is asked when Enter is pressed, not now, because the load step further down is what
  // may hide the address block.
  Filtrar(Nombre_, {&Editor::Es_Tecla_Nombre, [this] { return Visible_O(txtDireccion_, cmdAceptar_); }, true});
  Filtrar(txtDireccion_, {&Editor::Es_Tecla_Nombre, [this] { return Provincia_; }, false, true});
  Filtrar(Provincia_, {&Tecla_Provincia, [this] { return Localidad_; }, false, true, false, 16});
  Filtrar(Localidad_, {[](int t) { return t != '+' && t != '\'' && t != '"'; }, [this] { return Codigo_Postal_; },
                       false, true, true});
  Filtrar(Codigo_Postal_, {&Funciones::Tecla_Alfanumerica, [this] { return txtTelefono_; }, true});
  Filtrar(txtTelefono_, {&Editor::Es_Tecla_Telefono, [this] { return cmdAceptar_; }});

  // Connected before the load, so the heading follows the stored name as well as each key typed.
  connect(Nombre_, &QLineEdit::textChanged, this, [this](const QString& texto) {
    Fijar_Encabezado((Modificando() ? QStringLiteral("Entidad: ") : QStringLiteral("Nueva Entidad: ")) + texto);
  });
  connect(cmdAceptar_, &Corvanelo::CommandButton::Click, this, [this] { Registro::Proteger([this] { cmdAceptar_Click(); }); });
  connect(cmdCancelar_, &Corvanelo::CommandButton::Click, this, [this] { reject(); });

  // Load.
  Rutinas::Centrar_Formulario(this);
  Rutinas::Geometria_Twips lugar = Rutinas::Geometria_Formulario(this);
  lugar.Top += 1050;
  Rutinas::Aplicar_Geometria(this, lugar);
  Cargar([this] {
    Cargar_Provincias();
    // Only the display changes: in change mode the hidden boxes are still filled below, so a save
    // writes the stored address back instead of blanks.
    if (Usar_Programa_Para > 2) {
      for (QWidget* w : {static_cast<QWidget*>(txtDireccion_), static_cast<QWidget*>(Provincia_),
                         static_cast<QWidget*>(Localidad_), static_cast<QWidget*>(Codigo_Postal_),
                         static_cast<QWidget*>(txtTelefono_)}) {
        w->setVisible(false);
        // The label is found by name: txtDireccion loses its "txt" and gives lblDireccion, while
        // Provincia gives lblProvincia. Renaming a box or its label breaks the pair, and the label
        // would stay visible.
        if (QLabel* l = findChild<QLabel*>(QStringLiteral("lbl") + w->objectName().remove(QStringLiteral("txt"))))
          l->setVisible(false);
      }
    }
    // Set before the address is shown and in both modes; Primera_Activacion clears it. Until then
    // a refill of the localities keeps the text of the locality box.
    cargando_ = true;
    if (!Modificando()) {
      controlOficial_ = Control_Lechero_Oficial;
      return;
    }
    setWindowTitle(QStringLiteral("MODIFICACIÓN DE DATOS DE ENTIDAD"));
    const auto texto = [](const char* campo) { return Campo_Texto(Rs_Entidades.Value(QString::fromLatin1(campo))); };
    const QString nombre = texto("Nombre_Ent");
    txtNumero_->setText(vb::Format(CL_Rutinas::Campo_Long(Rs_Entidades.Value(QStringLiteral("N_Entidad"))),
                                   Formato_Entidad));
    // The number is the key by which the row is found again, so it cannot be changed here.
    txtNumero_->setEnabled(false);
    Mostrar_Texto(Nombre_, nombre);
    // An empty stored name changes nothing in an empty box, so the signal above would not fire and
    // the heading would still announce a new entity.
    Fijar_Encabezado(QStringLiteral("Entidad: ") + nombre);
    Mostrar_Domicilio({texto("Direccion_Ent"), texto("Localidad_Ent"), texto("Provincia_Ent"),
                       texto("Codigo_Postal_Ent"), texto("Telefono_Ent")});
    // Carried from the row to the save unchanged, as the window has no box for it. A new entity
    // takes the program's general setting instead.
    controlOficial_ = CL_Rutinas::Campo_Booleano(Rs_Entidades.Value(QStringLiteral("Control_Oficial_SiNo")));
    // Recorded again each time the load step runs, so after another user's change the next save
    // compares with the row as shown now. A field added to this window belongs in this list too.
    Recordar_Fila(Rs_Entidades, {QStringLiteral("N_Entidad")},
                  {Rs_Entidades.Value(QStringLiteral("N_Entidad"))},
                  {QStringLiteral("Nombre_Ent"), QStringLiteral("Direccion_Ent"), QStringLiteral("Localidad_Ent"),
                   QStringLiteral("Provincia_Ent"), QStringLiteral("Codigo_Postal_Ent"), QStringLiteral("Telefono_Ent"),
                   QStringLiteral("Control_Oficial_SiNo")});
  });
}

// The number box is disabled in change mode and could not take the focus.
QWidget* frmAM_Entidad::Primer_Foco() const { return Modificando() ? static_cast<QWidget*>(Nombre_) : txtNumero_; }

void frmAM_Entidad::Recuperar_Lista() {
  CL_Rutinas::Abrir_Entidades();
  lista_.Mostrar_Entidades();
}

// The number box does not come here, as the base checks it itself. The postal code and the
// telephone are left as typed.
void frmAM_Entidad::Al_Salir(QWidget* caja) {
  if (caja == Nombre_)
    Verificar_Nombre();
  else if (caja == txtDireccion_)
    Recortar_Y_Corregir(txtDireccion_);
  else if (auto* combo = qobject_cast<QComboBox*>(caja))
    Recortar_Y_Corregir(combo);
}

void frmAM_Entidad::Verificar_Nombre() {
  Nombre_->setText(vb::Trim(Nombre_->text()));
  // The trim above happens in any case; the checks are skipped while the user goes to the number
  // box or to Cancel, or while the number stands refused, so that one action does not bring two
  // messages.
  if (numeroClicado_ || foco_->Cancelando() || numeroRechazado_) return;
  Marcar(Nombre_, false);
  if (Nombre_->text().isEmpty()) {
    vb::MsgBox(QStringLiteral("El nombre de la entidad no se puede dejar en blanco"), vb::vbOKOnly | vb::vbCritical);
    Marcar(Nombre_, true);
    Nombre_->setFocus(Qt::OtherFocusReason);
    return;
  }
  // A failing look-up is tried three times, then the check is left out.
  for (int intento = 0; intento < kIntentos_Nombre; ++intento) {
    try {
      if (Registro::Nombre_Entidad_Repetido(Nombre_->text(), Modificando()))
        Rechazar(Nombre_, QStringLiteral("Ese nombre de Entidad ya existe"), vb::vbExclamation);
      // The first look-up that answers ends the check, whether the name was refused or not. Only a
      // vb::RuntimeError leads to another try.
      return;
    } catch (const vb::RuntimeError&) {
    }
  }
}

void frmAM_Entidad::cmdAceptar_Click() {
  // Tested here as well because the box may never have been left, for instance when it was never
  // entered. Verificar_Nombre gives the message, and nothing is saved.
  if (vb::Trim(Nombre_->text()).isEmpty()) {
    Verificar_Nombre();
    return;
  }
  // Skipped in change mode, where the number belongs to the stored row and the check for new
  // numbers does not apply.
  if (!Modificando() && !Verificar_Numero(false)) return;
  const qint32 numero = Registro::Numero_Escrito(txtNumero_->text());
  // On False there is nothing left to do: Guardar has either closed the window or left it open
  // with the row as stored now. Comprobacion goes along so that the write itself can run the check
  // first.
  if (Guardar([&] {
        Registro::Guardar_Entidad(Modificando(), numero, Nombre_->text(), Domicilio_Escrito(), controlOficial_,
                                  Comprobacion());
      }))
    accept();
}
