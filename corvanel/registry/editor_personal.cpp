/*
 * Shows and saves the data of one person, an inspector or a laboratorista, as a new entry or a
 * change to the one selected in the list window. The constructor builds the boxes, wires their key
 * filters and focus order, then loads the row. Leaving a box runs its check through Al_Salir, and
 * accepting repeats the surname and document checks before possible repeats are asked about and
 * the row is written. The loaded number, document type and document number are kept in members,
 * because saving needs them even when the document boxes are hidden. After a save the list is
 * redrawn before the person is selected in it.
 */
#include "corvanel/registry/editor_personal.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>

#include "common/controls/command_button.h"
#include "common/controls/focus_check.h"
#include "common/controls/medidas_twips.h"
#include "common/platform/dialogs.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_strings.h"
#include "common/platform/vb_variant.h"
#include "common/util/globales.h"
#include "common/util/key_filters.h"
#include "common/util/rutinas.h"
#include "common/util/textos.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/pantalla.h"
#include "corvanel/registry/frmPersonal.h"
#include "corvanel/registry/organizacion.h"
#include "corvanel/base/ventanas_ui.h"

using CL_Rutinas::Campo_Texto;

namespace Registro {
namespace {

constexpr int kAncho = 6600;
constexpr int kAlto = 5400;
constexpr int kIzquierda_Cajas = 1560;
// Matches the eight digit places of the mask given to N_Doc_; the two must change together.
constexpr int kDigitos_Documento = 8;

using Editor = Editor_Registro;

// The next two filters build on this one: province adds the comma, address adds digits to that. A
// character allowed here is therefore allowed in those boxes too.
bool Tecla_Apellido(int t) { return Editor::Es_Acentuada(t) || Editor::Es_Letra(t) || t == ' ' || t == '.'; }
bool Tecla_Provincia(int t) { return Tecla_Apellido(t) || t == ','; }
bool Tecla_Direccion(int t) { return Tecla_Provincia(t) || Editor::Es_Digito(t); }
bool Tecla_Codigo_Postal(int t) { return Funciones::Texto_Alfanumerico(QString(QChar(static_cast<char16_t>(t)))); }

}  // namespace

Editor_Personal::Editor_Personal(frmPersonal& lista, Tipo_Personal tipo)
    : Editor_Registro(tipo == Tipo_Personal::Inspector ? QStringLiteral("frmAM_Inspectores")
                                                       : QStringLiteral("frmAM_Laboratoristas"),
                      lista.Modificando_Personal, Nivel::Entidad, kAncho, kAlto, &lista),
      lista_(lista),
      tipo_(tipo) {
  const QString palabra = Palabra();
  setWindowTitle(QStringLiteral("ALTA DE ") + palabra.toUpper());
  Encabezado(QStringLiteral("Nuevo ") + palabra, 360, 240);
  filtrarPegado_ = true;
  desplegarAlModificar_ = !Inspector();
  // Places a box and its right-aligned label, in twips, with the label 45 lower than the box's
  // top. The buddy link makes the letter after "&" in the label move the focus to the box.
  const auto caja = [this](QWidget* c, const QString& etiqueta, const QString& nombreEtiqueta, int left, int top,
                           int width, int height, int izquierdaEtiqueta = 0, int anchoEtiqueta = 1500) {
    Medidas_Twips::Ubicar(c, left, top, width, height);
    QLabel* l = Etiqueta(this, nombreEtiqueta, etiqueta, izquierdaEtiqueta, top + 45, anchoEtiqueta, 255);
    l->setAlignment(Qt::AlignRight | Qt::AlignTop);
    l->setBuddy(c);
  };
  Apellido_ = Caja(QStringLiteral("Apellido"), 14);
  caja(Apellido_, QStringLiteral("Apell&ido:"), QStringLiteral("Label2"), kIzquierda_Cajas, 840, 2415, 375);
  Nombre_ = Caja(QStringLiteral("Nombre"), 19);
  caja(Nombre_, QStringLiteral("N&ombre:"), QStringLiteral("Label3"), kIzquierda_Cajas, 1320, 3000, 375);
  txtDireccion_ = Caja(QStringLiteral("txtDireccion"), 35);
  caja(txtDireccion_, QStringLiteral("&Dirección:"), QStringLiteral("Label4"), kIzquierda_Cajas, 1800, 4200, 375);
  Provincia_ = Combo(QStringLiteral("Provincia"));
  caja(Provincia_, QStringLiteral("&Provincia:"), QStringLiteral("Label5"), kIzquierda_Cajas, 2280, 2800, 315);
  Localidad_ = Combo(QStringLiteral("Localidad"));
  caja(Localidad_, QStringLiteral("&Localidad:"), QStringLiteral("Label6"), kIzquierda_Cajas, 2730, 4200, 315);
  Codigo_Postal_ = Caja(QStringLiteral("Codigo_Postal"), 16);
  caja(Codigo_Postal_, QStringLiteral("Código Po&stal:"), QStringLiteral("Label7"), kIzquierda_Cajas, 3180, 1200, 375);
  txtTelefono_ = Caja(QStringLiteral("txtTelefono"), 30);
  caja(txtTelefono_, QStringLiteral("&Teléfono:"), QStringLiteral("Label8"), kIzquierda_Cajas, 3660, 3000, 375);
  Tipo_Doc_ = new QComboBox(this);
  Tipo_Doc_->setObjectName(QStringLiteral("Tipo_Doc"));
  // The position in this list is the value saved as Tipo_Doc (D.N.I. is 0, Otro is 3), so
  // reordering the items would change the meaning of stored rows. No selection is -1.
  Tipo_Doc_->addItems({QStringLiteral("D.N.I."), QStringLiteral("L.E."), QStringLiteral("L.C."), QStringLiteral("Otro")});
  Tipo_Doc_->setCurrentIndex(-1);
  Tipo_Doc_->installEventFilter(this);
  caja(Tipo_Doc_, QStringLiteral("Tipo Docu&mento:"), QStringLiteral("Label_T_Doc"), kIzquierda_Cajas, 4140, 1100, 315);
  N_Doc_ = Caja(QStringLiteral("N_Doc"), 10);
  // A "9" accepts a digit but doesn't require one, so a half-typed number is possible and
  // Verificar_Documento has to catch it. The dots are part of text(), which is why the number is
  // read through Digitos_Documento.
  N_Doc_->setInputMask(QStringLiteral("99.999.999;_"));
  caja(N_Doc_, QStringLiteral("N&ro. Documento:"), QStringLiteral("Label_N_Doc"), 4440, 4140, 1350, 375, 2760, 1620);
  cmdAceptar_ = Boton(this, QStringLiteral("cmdAceptar"), QStringLiteral("&Aceptar"), 3000, 4800, 1125, 345);
  cmdCancelar_ = Boton(this, QStringLiteral("cmdCancelar"), QStringLiteral("&Cancelar"), 4665, 4800, 1125, 345);
  QWidget* orden[] = {Apellido_,   Nombre_,  txtDireccion_, Provincia_, Localidad_, Codigo_Postal_,
                      txtTelefono_, Tipo_Doc_, N_Doc_,        cmdAceptar_, cmdCancelar_};
  // Links each control to its successor, stopping one short of the end because the last has none.
  for (size_t i = 0; i + 1 < std::size(orden); ++i) setTabOrder(orden[i], orden[i + 1]);
  foco_->AddCancelButton(cmdCancelar_);
  Enlazar_Combos();

  Filtrar(Apellido_, {&Tecla_Apellido, [this] { return Nombre_; }, true});
  Filtrar(Nombre_, {&Tecla_Apellido, [this] { return txtDireccion_; }, false, true});
  Filtrar(txtDireccion_, {&Tecla_Direccion, [this] { return Provincia_; }, false, true});
  Filtrar(Provincia_, {&Tecla_Provincia, [this] { return Localidad_; }, false, true, false, 16, true});
  // Unlike the other filters, this one names what it refuses: the plus sign and both kinds of
  // quote. Any other character passes.
  Filtrar(Localidad_, {[](int t) { return t != '+' && t != '\'' && t != '"'; }, [this] { return Codigo_Postal_; },
                       false, true, true, 35, true});
  Filtrar(Codigo_Postal_, {&Tecla_Codigo_Postal, [this] { return txtTelefono_; }});
  // The next control is worked out when the function is called, since the document boxes may be
  // hidden further down.
  Filtrar(txtTelefono_, {&Editor::Es_Tecla_Telefono, [this] { return Visible_O(Tipo_Doc_, cmdAceptar_); }});
  Filtrar(N_Doc_, {&Editor::Es_Digito, [this] { return cmdAceptar_; }});

  connect(Apellido_, &QLineEdit::textChanged, this, [this] { Mostrar_Encabezado(); });
  connect(Nombre_, &QLineEdit::textChanged, this, [this] { Mostrar_Encabezado(); });
  // An edited number is a new attempt, so its message may be shown again.
  connect(N_Doc_, &QLineEdit::textChanged, this, [this] { documentoRechazado_ = false; });
  connect(cmdAceptar_, &Corvanelo::CommandButton::Click, this, [this] { Proteger([this] { cmdAceptar_Click(); }); });
  connect(cmdCancelar_, &Corvanelo::CommandButton::Click, this, [this] { reject(); });

  // Load.
  Rutinas::Centrar_Formulario(this);
  // Moves the centred window down by 300 twips plus 5% of the screen height. With 1080 pixels at
  // 15 twips each that is 300 + 810 = 1110 twips; without a screen only the 300 remain.
  Rutinas::Geometria_Twips lugar = Rutinas::Geometria_Formulario(this);
  lugar.Top = lugar.Top + 300 + platform::PixelsToTwipsY(screen() ? screen()->geometry().height() : 0) * 0.05;
  Rutinas::Aplicar_Geometria(this, lugar);
  // Document data is shown only for country code 54. Hiding the boxes explicitly matters later:
  // Verificar_Documento and Guardar_Persona test isHidden() on N_Doc_ to skip the check and keep
  // the stored values.
  if (Codigo_Pais != 54) {
    for (QWidget* w : std::initializer_list<QWidget*>{Tipo_Doc_, N_Doc_, findChild<QLabel*>(QStringLiteral("Label_T_Doc")),
                                                      findChild<QLabel*>(QStringLiteral("Label_N_Doc"))})
      w->setVisible(false);
  }
  // A new person needs only the provinces; the rest of the load reads the selected row and applies
  // to modifications.
  Cargar([this] {
    Cargar_Provincias();
    cargando_ = true;
    if (!Modificando()) return;
    const QString palabra = Palabra();
    setWindowTitle(QStringLiteral("MODIFICACIÓN DE DATOS DE ") + palabra.toUpper());
    const Clase_Personal& clase = Clase(tipo_);
    dao::Recordset& rs = *clase.Conjunto;
    numero_ = tipo_ == Tipo_Personal::Inspector ? lista_.Inspector_Seleccionado : lista_.Laboratorista_Seleccionado;
    rs.FindFirst(QLatin1Char('[') + QString::fromLatin1(clase.Campo_Numero) + QStringLiteral("] = ?"), {numero_});
    // The row may have gone since the list was filled; without this the boxes would be read from
    // no valid record.
    if (rs.NoMatch()) vb::Raise(vb::err::RecordDeleted);
    const auto texto = [&](const char* campo) { return Campo_Texto(rs.Value(Columna_Personal(tipo_, campo))); };
    const QString nombre = texto("Nombre");
    // The name is stored as one text but edited as two. cmdAceptar_Click joins the parts again
    // with Nombre_Productor.
    QString apellido, nombres;
    Separar_Nombre_Productor(nombre, apellido, nombres);
    Mostrar_Texto(Apellido_, apellido);
    Mostrar_Texto(Nombre_, nombres);
    // Comes after both boxes are filled, so the heading ends up with the name as stored and not
    // one composed from the boxes.
    Fijar_Encabezado(palabra + QStringLiteral(": ") + nombre);
    Mostrar_Domicilio({texto("Direccion"), texto("Localidad"), texto("Provincia"), texto("Codigo_Postal"),
                       texto("Telefono")});
    const QVariant tipoDoc = rs.Value(QStringLiteral("Tipo_Doc"));
    const QVariant nDoc = rs.Value(QStringLiteral("N_Doc"));
    tipoDocGuardado_ = CL_Rutinas::Campo_Integer(tipoDoc);
    // A null type must not pass for 0, which is D.N.I., so it becomes -1.
    if (vb::IsNull(tipoDoc) || !tipoDoc.isValid()) tipoDocGuardado_ = -1;
    nDocGuardado_ = vb::IsNull(nDoc) || !nDoc.isValid() ? 0 : nDoc.toDouble();
    // A stored type outside the list shows as no selection, while tipoDocGuardado_ keeps the
    // original value.
    Tipo_Doc_->setCurrentIndex(tipoDocGuardado_ >= 0 && tipoDocGuardado_ < Tipo_Doc_->count() ? tipoDocGuardado_ : -1);
    // The whole-number cast avoids exponent notation: 12345678 as a double would be written
    // 1.23457e+07. The mask then shows 12.345.678.
    if (nDocGuardado_ != 0) N_Doc_->setText(QString::number(static_cast<qint64>(nDocGuardado_)));
    // These are the same fields Guardar_Persona fills in Datos_Personal; a field added there
    // belongs here too.
    QStringList campos{QStringLiteral("Tipo_Doc"), QStringLiteral("N_Doc")};
    for (const char* campo : {"Nombre", "Direccion", "Localidad", "Provincia", "Codigo_Postal", "Telefono"})
      campos << Columna_Personal(tipo_, campo);
    Recordar_Fila(rs, {QString::fromLatin1(clase.Campo_Numero)}, {numero_}, campos);
  });
}

QString Editor_Personal::Palabra() const { return QString::fromLatin1(Clase(tipo_).Palabra); }

QWidget* Editor_Personal::Primer_Foco() const { return Apellido_; }

void Editor_Personal::Recuperar_Lista() {
  Clase(tipo_).Abrir();
  lista_.Mostrar(tipo_);
}

QString Editor_Personal::Digitos_Documento() const {
  QString digitos;
  for (const QChar c : N_Doc_->text())
    if (c.isDigit()) digitos += c;
  return digitos;
}

// Gives the cursor position after the last digit typed, counting the dots the mask puts in. Two
// digits give 3 (past the first dot), five give 5 + 1 + 1 = 7, and eight give 10, the full width.
int Editor_Personal::Fin_Texto(const QLineEdit* caja) const {
  if (caja != N_Doc_) return Editor_Registro::Fin_Texto(caja);
  const int n = static_cast<int>(Digitos_Documento().size());
  return n + (n > 1 ? 1 : 0) + (n > 4 ? 1 : 0);
}

// Rebuilds the heading at each change of surname or name; the comma appears only once there is a
// name.
void Editor_Personal::Mostrar_Encabezado() {
  QString texto = (Modificando() ? Palabra() + QStringLiteral(": ") : QStringLiteral("Nuevo ") + Palabra() +
                                                                        QStringLiteral(": ")) +
                  Apellido_->text();
  if (!Nombre_->text().isEmpty()) texto += QStringLiteral(", ") + Nombre_->text();
  Fijar_Encabezado(texto);
}

bool Editor_Personal::eventFilter(QObject* objeto, QEvent* evento) {
  // Tipo_Doc_ has no Filtrar entry, so Enter is handled here. Returning true consumes the key, and
  // the list doesn't act on it as well.
  if (objeto == Tipo_Doc_ && evento->type() == QEvent::KeyPress &&
      controls::KeyAscii(*static_cast<QKeyEvent*>(evento)) == 13) {
    N_Doc_->setFocus(Qt::TabFocusReason);
    return true;
  }
  if (objeto == txtDireccion_ && evento->type() == QEvent::FocusIn && Inspector())
    txtDireccion_->setText(vb::Trim(txtDireccion_->text()));
  return Editor_Registro::eventFilter(objeto, evento);
}

void Editor_Personal::Al_Salir(QWidget* caja) {
  if (caja == Apellido_) {
    Verificar_Apellido();
  } else if (caja == N_Doc_) {
    // Cancelling with a half-typed number must not bring up the message or pull the focus back.
    if (!foco_->Cancelando()) Verificar_Documento();
  } else {
    Salir_Nombres_O_Domicilio(caja, Nombre_);
  }
}

// Trims first, so a surname of blanks counts as empty. The mark is cleared before the test and set
// again only on failure, and nothing happens while cancelling.
void Editor_Personal::Verificar_Apellido() {
  if (foco_->Cancelando()) return;
  Apellido_->setText(vb::Trim(Apellido_->text()));
  Marcar(Apellido_, false);
  if (!Apellido_->text().isEmpty()) return;
  vb::MsgBox(QStringLiteral("Debe ingresar el Apellido del ") + Palabra(), vb::vbOKOnly);
  Marcar(Apellido_, true);
  Apellido_->setFocus(Qt::OtherFocusReason);
  Apellido_->selectAll();
}

// Accepts an empty number, a complete one of eight digits, or hidden boxes. With seven digits the
// first call shows the message and later calls only return the focus, until the text changes.
bool Editor_Personal::Verificar_Documento() {
  const qsizetype n = Digitos_Documento().size();
  if (n == 0 || n == kDigitos_Documento || N_Doc_->isHidden()) return true;
  if (!documentoRechazado_) {
    // Set before the message opens, so another check of the same text meanwhile doesn't show it
    // twice.
    documentoRechazado_ = true;
    vb::MsgBox(QStringLiteral("Debe completar el número de documento"), vb::vbOKOnly);
  }
  N_Doc_->setFocus(Qt::OtherFocusReason);
  return false;
}

void Editor_Personal::cmdAceptar_Click() {
  // The test is made here as well because Verificar_Apellido returns no result.
  if (vb::Trim(Apellido_->text()).isEmpty()) {
    Verificar_Apellido();
    return;
  }
  if (!Verificar_Documento()) return;
  const QString apellido = vb::Trim(Apellido_->text());
  const QString nombres = vb::Trim(Nombre_->text());
  QStringList preguntas;
  // Only collects the questions; they are asked once Guardar has returned, so no message waits for
  // an answer inside it. A new person is passed as number 0.
  if (!Guardar([&] {
        preguntas = Preguntas_Personal_Repetido(tipo_, apellido, nombres, Modificando() ? numero_ : 0,
                                                Nombre_Entidad_Corriente());
      }))
    return;
  for (const QString& pregunta : preguntas) {
    // Each question needs a yes. Any other answer goes back to the surname with nothing written.
    if (vb::MsgBox(pregunta, vb::vbYesNo | vb::vbQuestion) != vb::vbYes) {
      Apellido_->setFocus(Qt::OtherFocusReason);
      return;
    }
  }
  Guardar_Persona(Nombre_Productor(apellido, nombres));
}

void Editor_Personal::Guardar_Persona(const QString& nombre) {
  Datos_Personal datos;
  const Domicilio d = Domicilio_Escrito();
  datos.Nombre = nombre;
  datos.Direccion = d.Direccion;
  datos.Localidad = d.Localidad;
  datos.Provincia = d.Provincia;
  datos.Codigo_Postal = d.Codigo_Postal;
  datos.Telefono = d.Telefono;
  // With the boxes hidden, a modification writes back the type and number it loaded, and a new
  // person gets -1 and 0. Reading the boxes here would lose a stored type that the list can't
  // show.
  if (N_Doc_->isHidden()) {
    datos.Tipo_Doc = Modificando() ? tipoDocGuardado_ : -1;
    datos.N_Doc = Modificando() ? nDocGuardado_ : 0;
  } else {
    datos.Tipo_Doc = static_cast<qint16>(Tipo_Doc_->currentIndex());
    datos.N_Doc = Digitos_Documento().toDouble();
  }
  // Takes the number Guardar_Personal returns, which for a new person is the one to select in the
  // list.
  qint32 numero = numero_;
  try {
    if (!Guardar([&] { numero = Guardar_Personal(tipo_, Modificando(), numero_, datos, Comprobacion()); })) return;
  } catch (const Numero_Agotado&) {
    // The editor stays open with its data after this message, as it does when Guardar returns
    // false.
    vb::MsgBox(QStringLiteral("No se puede dar de alta otro ") + Palabra() +
                   QStringLiteral(": se llegó al número máximo (32767)"),
               vb::vbOKOnly | vb::vbCritical);
    return;
  }
  // The list is filled again first, because a new person isn't in it until then and couldn't be
  // selected.
  lista_.Mostrar(tipo_);
  lista_.Seleccionar_Persona(tipo_, numero);
  Pantalla::Fijar_Puntero(Qt::WaitCursor);
  hide();
  if (!Inspector() && !Modificando())
    vb::MsgBox(QStringLiteral("El laboratorista se dio de alta"), vb::vbOKOnly | vb::vbInformation);
  accept();
  Pantalla::Fijar_Puntero(Qt::ArrowCursor);
}

}  // namespace Registro
