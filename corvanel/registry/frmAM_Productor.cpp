/*
 * Builds and runs the dialog that adds or changes one producer, on top of the shared
 * Registro::Editor_Registro. The constructor creates the boxes, gives them key filters and a next
 * box for the focus, and in change mode fills them from the current row of Rs_Productores. Leaving
 * a box ends in Al_Salir, which checks the surname here and leaves the other boxes to the base.
 * Accepting finds the row again, checks surname and number, asks about possible duplicates and
 * then saves. The dialog closes as accepted only when Guardar reports success.
 */
#include "corvanel/registry/frmAM_Productor.h"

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
#include "common/util/textos.h"
#include "corvanel/base/configuracion.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/registry/frmProductores.h"
#include "corvanel/base/ventanas_ui.h"

using CL_Rutinas::Campo_Texto;

namespace {

constexpr int kAncho = 8430;
constexpr int kAlto = 4800;

using Editor = Registro::Editor_Registro;

// The comma is left out here, though the address and province filters add it: the heading puts a
// comma between surname and given names.
bool Tecla_Apellido(int t) { return Editor::Es_Acentuada(t) || Editor::Es_Letra(t) || t == ' ' || t == '.'; }
bool Tecla_Direccion(int t) { return Tecla_Apellido(t) || Editor::Es_Digito(t) || t == ','; }
bool Tecla_Provincia(int t) { return Tecla_Apellido(t) || t == ','; }

}  // namespace

// The mode is taken from lista.Modificando_Productor while the base is being built, so the list
// has to set that flag before it creates the editor.
frmAM_Productor::frmAM_Productor(frmProductores& lista)
    : Editor_Registro(QStringLiteral("frmAM_Productor"), lista.Modificando_Productor, Registro::Nivel::Productor,
                      kAncho, kAlto, &lista),
      lista_(lista) {
  setWindowTitle(QStringLiteral("ALTA DE PRODUCTOR"));
  Encabezado(QStringLiteral("Nuevo Productor"), 720, 240);
  // Places one box with its label. The label ends at 1260 and the box starts at 1320, which leaves
  // a gap of 60 twips, and the label sits 45 lower so that its text lines up with the text in the
  // box.
  const auto caja = [this](QWidget* c, const QString& etiqueta, const QString& nombreEtiqueta, int top, int width,
                           int height) {
    Medidas_Twips::Ubicar(c, 1320, top, width, height);
    QLabel* l = Registro::Etiqueta(this, nombreEtiqueta, etiqueta, 0, top + 45, 1260, 255);
    l->setAlignment(Qt::AlignRight | Qt::AlignTop);
    // The buddy link makes the letter marked with & in the label move the focus to the box.
    l->setBuddy(c);
  };
  txtNumero_ = Caja(QStringLiteral("txtNumero"), 4);
  caja(txtNumero_, QStringLiteral("&Número:"), QStringLiteral("Label2"), 840, 615, 375);
  Apellido_ = Caja(QStringLiteral("Apellido"), 14);
  caja(Apellido_, QStringLiteral("Apell&ido:"), QStringLiteral("Label6"), 1320, 2415, 375);
  Nombre_ = Caja(QStringLiteral("Nombre"), 30);
  caja(Nombre_, QStringLiteral("N&ombre:"), QStringLiteral("Label3"), 1800, 2415, 375);
  txtDireccion_ = Caja(QStringLiteral("txtDireccion"), 35);
  caja(txtDireccion_, QStringLiteral("&Dirección:"), QStringLiteral("lblDireccion"), 2280, 3375, 375);
  Provincia_ = Combo(QStringLiteral("Provincia"));
  caja(Provincia_, QStringLiteral("&Provincia:"), QStringLiteral("lblProvincia"), 2820, 2055, 315);
  Localidad_ = Combo(QStringLiteral("Localidad"));
  caja(Localidad_, QStringLiteral("&Localidad:"), QStringLiteral("lblLocalidad"), 3300, 3375, 315);
  Codigo_Postal_ = Caja(QStringLiteral("Codigo_Postal"), 16);
  caja(Codigo_Postal_, QStringLiteral("Código Po&stal:"), QStringLiteral("lblCodigo_Postal"), 3720, 1000, 375);
  txtTelefono_ = Caja(QStringLiteral("txtTelefono"), 30);
  caja(txtTelefono_, QStringLiteral("&Teléfono:"), QStringLiteral("lblTelefono"), 4200, 2805, 375);
  cmdAceptar_ = Registro::Boton(this, QStringLiteral("cmdAceptar"), QStringLiteral("&Aceptar"), 4740, 4230, 1125, 345);
  cmdCancelar_ =
      Registro::Boton(this, QStringLiteral("cmdCancelar"), QStringLiteral("&Cancelar"), 6540, 4230, 1125, 345);
  QWidget* orden[] = {txtNumero_, Apellido_, Nombre_, txtDireccion_, Provincia_, Localidad_, Codigo_Postal_,
                      txtTelefono_, cmdAceptar_, cmdCancelar_};
  // Links neighbours pair by pair: ten widgets need nine calls, and the test on i + 1 keeps
  // orden[i + 1] inside the array.
  for (size_t i = 0; i + 1 < std::size(orden); ++i) setTabOrder(orden[i], orden[i + 1]);
  foco_->AddCancelButton(cmdCancelar_);
  Enlazar_Combos();

  Filtrar(txtNumero_, {&Editor::Es_Digito, [this] { return Apellido_; }});
  Filtrar(Apellido_, {&Tecla_Apellido, [this] { return Nombre_; }, true});
  Filtrar(Nombre_, {&Tecla_Apellido, [this] { return txtDireccion_; }, false, true});
  // The next box is given as a function, so it is worked out when called. That matters here
  // because Provincia_ may be hidden further down, with Localidad_ as the other choice.
  Filtrar(txtDireccion_, {&Tecla_Direccion, [this] { return Visible_O(Provincia_, Localidad_); }, false, true});
  Filtrar(Provincia_, {&Tecla_Provincia, [this] { return Localidad_; }, false, true, false, 16, true});
  Filtrar(Localidad_, {[](int t) { return t != '+' && t != '\'' && t != '"'; },
                       [this] { return Visible_O(Codigo_Postal_, cmdAceptar_); }, false, true, true, 35, true});
  // Texto_Alfanumerico takes a text, so the single key is turned into a string of one character
  // first.
  Filtrar(Codigo_Postal_, {[](int t) { return Funciones::Texto_Alfanumerico(QString(QChar(static_cast<char16_t>(t)))); },
                           [this] { return txtTelefono_; }});
  Filtrar(txtTelefono_, {&Editor::Es_Tecla_Telefono, [this] { return cmdAceptar_; }});

  // Both name boxes rewrite the heading as their text changes, so it follows the typing.
  connect(Apellido_, &QLineEdit::textChanged, this, [this] { Mostrar_Encabezado(); });
  connect(Nombre_, &QLineEdit::textChanged, this, [this] { Mostrar_Encabezado(); });
  connect(cmdAceptar_, &Corvanelo::CommandButton::Click, this,
          [this] { Registro::Proteger([this] { cmdAceptar_Click(); }); });
  connect(cmdCancelar_, &Corvanelo::CommandButton::Click, this, [this] { reject(); });

  // Load.
  Rutinas::Centrar_Formulario(this);
  Rutinas::Geometria_Twips lugar = Rutinas::Geometria_Formulario(this);
  // Moves the centred window 300 twips down, which is 20 pixels at 96 dots per inch.
  lugar.Top += 300;
  Rutinas::Aplicar_Geometria(this, lugar);
  Cargar([this] {
    Cargar_Provincias();
    cargando_ = true;
    // With a setting above 2 the province, postal code and telephone are hidden, and the locality
    // moves up from 3300 to the province's place at 2820. The hidden boxes still exist, so code
    // that reads them keeps working.
    if (Usar_Programa_Para > 2) {
      // The labels have no members of their own and are found by object name. The names must match
      // those given to caja above, since findChild returns null for an unknown one and the result
      // is used unchecked.
      auto* lblProvincia = findChild<QLabel*>(QStringLiteral("lblProvincia"));
      auto* lblLocalidad = findChild<QLabel*>(QStringLiteral("lblLocalidad"));
      lblProvincia->setVisible(false);
      Provincia_->setVisible(false);
      Medidas_Twips::setTop(lblLocalidad, Medidas_Twips::Top(lblProvincia));
      Medidas_Twips::setTop(Localidad_, Medidas_Twips::Top(Provincia_));
      for (const char* nombre : {"lblCodigo_Postal", "lblTelefono"})
        findChild<QLabel*>(QString::fromLatin1(nombre))->setVisible(false);
      Codigo_Postal_->setVisible(false);
      txtTelefono_->setVisible(false);
    }
    // Leaves only this loading step, not the constructor. A new producer needs the layout above
    // but has no stored row to show.
    if (!Modificando()) return;
    setWindowTitle(QStringLiteral("MODIFICACIÓN DE DATOS DE PRODUCTOR"));
    const auto texto = [](const char* campo) { return Campo_Texto(Rs_Productores.Value(QString::fromLatin1(campo))); };
    const QString nombre = texto("Nombre_Prod");
    txtNumero_->setText(vb::Format(CL_Rutinas::Campo_Long(Rs_Productores.Value(QStringLiteral("N_Productor"))),
                                   Formato_Productor));
    // cmdAceptar_Click reads the number back from this box to find the row again, so it must not
    // be edited.
    txtNumero_->setEnabled(false);
    QString apellido, nombres;
    Registro::Separar_Nombre_Productor(nombre, apellido, nombres);
    Mostrar_Texto(Apellido_, apellido);
    Mostrar_Texto(Nombre_, nombres);
    // Set after the two name boxes, because filling them can trigger the textChanged handlers,
    // which write the heading too. This way the name as stored is what stays.
    Fijar_Encabezado(QStringLiteral("Productor: ") + nombre);
    Mostrar_Domicilio({texto("Direccion_Prod"), texto("Localidad_Prod"), texto("Provincia_Prod"),
                       texto("Codigo_Postal_Prod"), texto("Telefono_Prod")});
    // Field names and key values pair up by position: first the entity, then the producer. The
    // last list names the six stored fields that the boxes show.
    Recordar_Fila(Rs_Productores, {QStringLiteral("N_Entidad"), QStringLiteral("N_Productor")},
                  {Rs_Productores.Value(QStringLiteral("N_Entidad")), Rs_Productores.Value(QStringLiteral("N_Productor"))},
                  {QStringLiteral("Nombre_Prod"), QStringLiteral("Direccion_Prod"), QStringLiteral("Localidad_Prod"),
                   QStringLiteral("Provincia_Prod"), QStringLiteral("Codigo_Postal_Prod"), QStringLiteral("Telefono_Prod")});
  });
}

QWidget* frmAM_Productor::Primer_Foco() const {
  // The number box is disabled in change mode and cannot take the focus, so the surname comes
  // first there.
  return Modificando() ? static_cast<QWidget*>(Apellido_) : txtNumero_;
}

void frmAM_Productor::Recuperar_Lista() {
  CL_Rutinas::Abrir_Productores();
  lista_.Mostrar_Productores();
}

void frmAM_Productor::Mostrar_Encabezado() {
  QString texto = (Modificando() ? QStringLiteral("Productor: ") : QStringLiteral("Nuevo Productor: ")) +
                  Apellido_->text();
  // The comma appears only with given names: "Pérez" and "Juan" give "Nuevo Productor: Pérez,
  // Juan", while "Pérez" alone gives "Nuevo Productor: Pérez".
  if (!Nombre_->text().isEmpty()) texto += QStringLiteral(", ") + Nombre_->text();
  Fijar_Encabezado(texto);
}

void frmAM_Productor::Al_Salir(QWidget* caja) {
  if (caja == Apellido_)
    Verificar_Apellido();
  else
    Salir_Nombres_O_Domicilio(caja, Nombre_);
}

void frmAM_Productor::Verificar_Apellido() {
  // No message while the user cancels, or while the number box has a click or a refusal pending.
  if (numeroClicado_ || foco_->Cancelando() || numeroRechazado_) return;
  Apellido_->setText(vb::Trim(Apellido_->text()));
  // The old mark is removed before the test, so a corrected surname does not stay marked.
  Marcar(Apellido_, false);
  if (!Apellido_->text().isEmpty()) return;
  vb::MsgBox(QStringLiteral("El apellido del Productor no se puede dejar en blanco"), vb::vbOKOnly | vb::vbExclamation);
  Marcar(Apellido_, true);
  Apellido_->setFocus(Qt::OtherFocusReason);
}

void frmAM_Productor::cmdAceptar_Click() {
  const qint32 numero = Registro::Numero_Escrito(txtNumero_->text());
  // Changing a producer first looks its row up again. The error for a missing row is raised inside
  // Guardar, so it takes the same path as a failed save and the method stops.
  if (Modificando() && !Guardar([&] {
        Rs_Productores.FindFirst(QStringLiteral("[N_Productor] = ?"), {numero});
        if (Rs_Productores.NoMatch()) vb::Raise(vb::err::RecordDeleted);
      }))
    return;
  // A surname of spaces counts as empty. Verificar_Apellido gives the message, and nothing is
  // saved even when it stays silent.
  if (vb::Trim(Apellido_->text()).isEmpty()) {
    Verificar_Apellido();
    return;
  }
  // Only a new producer has a number to check; in change mode the number is fixed.
  if (!Modificando() && !Verificar_Numero(false)) return;
  const QString apellido = vb::Trim(Apellido_->text());
  const QString nombres = Nombre_->text();
  const QStringList preguntas = Registro::Preguntas_Productor_Repetido(
      apellido, nombres, Modificando(), Campo_Texto(Rs_Entidades.Value(QStringLiteral("Nombre_Ent"))));
  // Every question needs a Yes. The first other answer returns to the surname with nothing saved,
  // and an empty list goes straight on to the save.
  for (const QString& pregunta : preguntas) {
    if (vb::MsgBox(pregunta, vb::vbYesNo | vb::vbQuestion) != vb::vbYes) {
      Apellido_->setFocus(Qt::OtherFocusReason);
      return;
    }
  }
  const Registro::Domicilio domicilio = Domicilio_Escrito();
  // If Guardar returns false, accept() is not reached and the dialog stays open with what was
  // typed.
  if (Guardar([&] {
        Registro::Guardar_Productor(Modificando(), numero, Registro::Nombre_Productor(apellido, nombres), domicilio,
                                    Comprobacion());
      }))
    accept();
}
