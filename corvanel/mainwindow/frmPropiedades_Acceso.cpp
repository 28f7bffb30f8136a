/*
 * Shows what a desktop shortcut points to and lets the user give it another picture. The main
 * window supplies the shortcut's index and target text; on first show the target is classed as a
 * farm, a report or a menu entry, and its path is written on up to three labels. Farm names come
 * from the working database, the other paths from the target text itself. A new picture is only
 * held in the dialog until the accept button writes it to the stored setting and flags the main
 * window to reload its shortcuts.
 */
#include "corvanel/mainwindow/frmPropiedades_Acceso.h"

#include <QFrame>
#include <QLabel>

#include "common/controls/command_button.h"
#include "common/controls/medidas_twips.h"
#include "common/dao/recordset.h"
#include "common/platform/dialogs.h"
#include "common/platform/settings_store.h"
#include "common/util/textos.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/mlenguaje.h"
#include "corvanel/mainwindow/accesos_directos.h"
#include "corvanel/mainwindow/frmElementos_Menu.h"
#include "corvanel/mainwindow/frmMenu.h"
#include "corvanel/mainwindow/iconos_accesos.h"

using namespace Medidas_Twips;
namespace AD = Accesos_Directos;

namespace {

QFrame* Linea(QWidget* padre, double top) {
  auto* linea = Control<QFrame>(padre, QStringLiteral("Line2"), 120, top, 3405, 30);
  linea->setFrameShape(QFrame::HLine);
  linea->setFrameShadow(QFrame::Sunken);
  return linea;
}

// Takes its text by value because Quitar_Ampersand changes its argument in place; the caller's
// string stays as it was.
QString Sin_Primer_Ampersand(QString texto) {
  Funciones::Quitar_Ampersand(texto);
  return texto;
}

// The first row a query of the working database gives, or none.
dao::Recordset Fila(const QString& sql, const QVariantList& valores) {
  return Base_Datos.OpenRecordset(sql, dao::RecordsetType::Snapshot, valores);
}

}  // namespace

// Only builds the controls; captions such as "Label1" and "Ruta" stand until Form_Load replaces
// them. The dialog starts with "&Cerrar" on cmdAceptar and no cancel button, the state that means
// there is nothing to save.
frmPropiedades_Acceso::frmPropiedades_Acceso(frmMenu& menu, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      menu_(menu) {
  setObjectName(QStringLiteral("frmPropiedades_Acceso"));
  Tamano(this, 3645, 4140);
  Icono = Control<QLabel>(this, QStringLiteral("Icono"), 240, 240, 480, 480);
  lblIcono = Etiqueta(this, QStringLiteral("lblIcono"), QStringLiteral("Label1"), 960, 240, 2520, 480);
  lblIcono->setWordWrap(true);
  Line2_0 = Linea(this, 960);
  lblTipo = Etiqueta(this, QStringLiteral("lblTipo"), QStringLiteral("Tipo:"), 240, 1140, 3285, 255);
  lblRuta1 = Etiqueta(this, QStringLiteral("lblRuta1"), QStringLiteral("Ruta"), 240, 1500, 3285, 255);
  lblRuta2 = Etiqueta(this, QStringLiteral("lblRuta2"), QStringLiteral("Ruta"), 240, 1860, 3285, 255);
  lblRuta3 = Etiqueta(this, QStringLiteral("lblRuta3"), QStringLiteral("Ruta"), 240, 2220, 3285, 255);
  // Stays hidden unless the path needs a third line; Form_Load and Ruta_Tambo show it then.
  lblRuta3->hide();
  Line2_2 = Linea(this, 2700);
  cmdCambiar_Icono = Boton(this, QStringLiteral("cmdCambiar_Icono"), QStringLiteral("C&ambiar ícono..."), 240, 2940,
                           1815, 375);
  cmdAceptar = Boton(this, QStringLiteral("cmdAceptar"), QStringLiteral("&Cerrar"), 1110, 3540, 1155, 375);
  cmdCancelar = Boton(this, QStringLiteral("cmdCancelar"), QStringLiteral("&Cancelar"), 2370, 3540, 1155, 375);
  cmdCancelar->hide();
  connect(cmdCambiar_Icono, &Corvanelo::CommandButton::Click, this, &frmPropiedades_Acceso::cmdCambiar_Icono_Click);
  connect(cmdAceptar, &Corvanelo::CommandButton::Click, this, &frmPropiedades_Acceso::cmdAceptar_Click);
  connect(cmdCancelar, &Corvanelo::CommandButton::Click, this, &frmPropiedades_Acceso::cmdCancelar_Click);
}

void frmPropiedades_Acceso::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (cargado_) return;
  // Set before loading, so that a show event arriving while Form_Load has a message box open does
  // not start the load again.
  cargado_ = true;
  Form_Load();
}

// Reads everything through the main window's Icono_Actual, which must be the index of an existing
// shortcut by the time the dialog is shown.
void frmPropiedades_Acceso::Form_Load() {
  const int indice = menu_.Icono_Actual;
  const QString destino = menu_.Destino_Icono(indice);
  Icono->setPixmap(menu_.Icono[indice]->pixmap());
  lblIcono->setText(menu_.lblIcono[indice]->text());
  setWindowTitle(QStringLiteral("Propiedades de ") + lblIcono->text());

  if (AD::Es_Destino_Tambo(destino)) {
    lblTipo->setText(QStringLiteral("Tipo: Acceso directo a ") + MLenguaje::Tambo_Minuscula());
    Ruta_Tambo(destino);
    return;
  }
  const bool listado = AD::Es_Destino_Listado(destino);
  lblTipo->setText(listado ? QStringLiteral("Tipo: Acceso directo a listado")
                           : QStringLiteral("Tipo: Acceso directo a menú"));
  // The target's parts are separated by apostrophes: the menu target "&Archivo'&Salir" gives
  // "Menú: Archivo" and "Submenú: Salir". For a report, whatever follows the second apostrophe is
  // one name, so "A'B'Uno'Dos" is put back together as the three parts A, B and "Uno'Dos".
  QStringList partes = destino.split(u'\'');
  // A report's own name may hold "'".
  if (listado && partes.size() > 3) partes = partes.mid(0, 2) << partes.mid(2).join(u'\'');
  for (int i = 0; i < partes.size(); ++i) {
    const QString parte = Sin_Primer_Ampersand(partes[i]);
    if (i == 0) {
      lblRuta1->setText(QStringLiteral("Menú: ") + parte);
    } else if (i == 1) {
      // A report's category goes on the same label as the first part and replaces it, which leaves
      // lblRuta2 free for the report's name.
      if (listado) {
        lblRuta1->setText(QStringLiteral("Categoría: ") + parte);
      } else {
        lblRuta2->setText(QStringLiteral("Submenú: ") + parte);
      }
    } else if (listado) {
      lblRuta2->setText(QStringLiteral("Nombre: ") + parte);
    } else {
      lblRuta3->setText(QStringLiteral("Submenú: ") + parte);
      lblRuta3->show();
    }
  }
}

// Looks up farm, entity and producer and writes the labels only when all three rows exist, so a
// failed lookup leaves no half-filled path. The dialog stays open either way.
bool frmPropiedades_Acceso::Ruta_Tambo(const QString& destino) {
  const std::optional<AD::Destino_Tambo> d = AD::Leer_Destino_Tambo(destino);
  const QString tamboMinuscula = MLenguaje::Tambo_Minuscula();
  if (!d) {
    vb::MsgBox(QStringLiteral("No se encuentra el ") + tamboMinuscula, vb::vbExclamation);
    return false;
  }
  // A farm is identified by all three numbers together; the values are bound to the question marks
  // in this order.
  dao::Recordset tambo = Fila(QStringLiteral("SELECT Nombre_Est FROM Tambos WHERE N_Entidad = ? AND N_Productor = ? "
                                             "AND N_Tambo = ?"),
                              {d->N_Entidad, d->N_Productor, d->N_Tambo});
  if (tambo.Eof()) {
    vb::MsgBox(QStringLiteral("No se encuentra el ") + tamboMinuscula, vb::vbExclamation);
    return false;
  }
  dao::Recordset entidad = Fila(QStringLiteral("SELECT Nombre_Ent FROM Entidades WHERE N_Entidad = ?"), {d->N_Entidad});
  if (entidad.Eof()) {
    vb::MsgBox(QStringLiteral("No se encuentra la entidad"), vb::vbExclamation);
    return false;
  }
  // The producer of that entity: producer numbers repeat across entities.
  dao::Recordset productor = Fila(
      QStringLiteral("SELECT Nombre_Prod FROM Productores WHERE N_Entidad = ? AND N_Productor = ?"),
      {d->N_Entidad, d->N_Productor});
  if (productor.Eof()) {
    vb::MsgBox(QStringLiteral("No se encuentra el Productor"), vb::vbExclamation);
    return false;
  }
  const auto texto = [](const dao::Recordset& rs, const char* campo) {
    return CL_Rutinas::Campo_Texto(rs.Value(QString::fromLatin1(campo)));
  };
  lblRuta1->setText(QStringLiteral("Entidad: %1 < %2 >").arg(texto(entidad, "Nombre_Ent")).arg(d->N_Entidad));
  lblRuta2->setText(QStringLiteral("Productor: %1 < %2 >").arg(texto(productor, "Nombre_Prod")).arg(d->N_Productor));
  lblRuta3->setText(QStringLiteral("%1: %2 < %3 >")
                        .arg(MLenguaje::Tambo_Mayuscula(), texto(tambo, "Nombre_Est"))
                        .arg(d->N_Tambo));
  lblRuta3->show();
  return true;
}

// Runs the icon wizard in its modifying mode and keeps the chosen number in Nuevo_Icono. Nothing
// is stored yet: the new caption on cmdAceptar is what tells cmdAceptar_Click that there is a
// change to write, and the cancel button now offers a way out without it.
void frmPropiedades_Acceso::cmdCambiar_Icono_Click() {
  frmElementos_Menu asistente(menu_);
  asistente.Modificando = true;
  menu_.Abrir_Modal(asistente);
  if (!asistente.Aceptado) return;
  Nuevo_Icono = asistente.Indice_Icono;
  cmdAceptar->setCaption(QStringLiteral("&Aceptar"));
  cmdCancelar->show();
  Icono->setPixmap(Iconos_Accesos::Imagen(Nuevo_Icono));
}

void frmPropiedades_Acceso::cmdAceptar_Click() {
  // The caption serves as the changed flag, so this text must match the one set in the constructor
  // exactly, or an unchanged dialog would write icon 0.
  if (cmdAceptar->Caption() != QStringLiteral("&Cerrar")) {
    const QString seccion = QString::fromLatin1(AD::kSeccion);
    // The target is also the key of the stored setting. It is looked up again here, so
    // Icono_Actual must still be the index that Form_Load used.
    const QString destino = menu_.Destino_Icono(menu_.Icono_Actual);
    const QString valor = vb::GetSetting(seccion, destino, QString::fromLatin1(AD::kNo_Encontrado));
    // A value gone or damaged meanwhile is left as it is.
    if (valor != QString::fromLatin1(AD::kNo_Encontrado) && AD::Leer_Datos_Acceso(valor)) {
      vb::SaveSetting(seccion, destino, AD::Con_Icono(valor, Nuevo_Icono));
      // Raised only after a write, so closing without a change causes no reload.
      menu_.Actualizar_Accesos_Directos = true;
    }
  }
  close();
}

void frmPropiedades_Acceso::cmdCancelar_Click() { close(); }
