// The header of the current entity, producer and farm, and its colours.

#include <QFrame>
#include <QLabel>
#include <QTimer>

#include "common/controls/command_button.h"
#include "common/controls/kvlabel.h"
#include "common/controls/medidas_twips.h"
#include "common/dao/network_wait.h"
#include "common/platform/vb_format.h"
#include "common/util/globales.h"
#include "common/util/rutinas.h"
#include "common/util/textos.h"
#include "corvanel/base/configuracion.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/mlenguaje.h"
#include "corvanel/mainwindow/frmMenu.h"

using namespace Medidas_Twips;

namespace {

constexpr controls::OleColor kColor_Existe = 0x80000018;  // the system's tooltip background
// Background of both boxes of a row when there is no entity, producer or farm to show; the row
// then carries a message in place of a name.
constexpr controls::OleColor kColor_Falta = controls::Rgb(255, 224, 224);
// The spaces belong to the marker. Mostrar_Tambo_Actual wraps it through Entre_Signos into "<  --
// >" and later compares captions with that same text to decide which numbers stay hidden, so
// filling and comparing must use this one constant.
const QString kSinNumero = QStringLiteral(" -- ");

QString Entre_Signos(const QString& numero) { return QStringLiteral("< ") + numero + QStringLiteral(" >"); }

double Derecha(const QWidget* c) { return Left(c) + Width(c); }

// Works on a copy of the label's palette and replaces the text colour alone, so the label's other
// colours survive.
void Color_Texto(QLabel* etiqueta, const QColor& color) {
  QPalette paleta = etiqueta->palette();
  paleta.setColor(QPalette::WindowText, color);
  etiqueta->setPalette(paleta);
}

}  // namespace

// Measures by putting the text into lblAux and letting that label size itself. The result
// therefore depends on lblAux's font, and whatever lblAux held before is lost.
double frmMenu::Ancho_Texto(const QString& texto) {
  lblAux->setText(texto);
  lblAux->adjustSize();
  return Width(lblAux);
}

// Lays a row out from left to right: the name box keeps its left edge and the number follows it.
// With a name at 1000 whose text measures 1800, the box becomes 2000 wide and the number starts at
// 3100.
void frmMenu::Llenar_Fila(Corvanelo::KVlabel* nombre, Corvanelo::KVlabel* numero, const QString& textoNombre,
                          const QString& textoNumero, controls::OleColor color) {
  nombre->setBackColor(color);
  numero->setBackColor(color);
  nombre->setCaption(textoNombre);
  setWidth(nombre, Ancho_Texto(textoNombre) + 200);
  const QString conSignos = Entre_Signos(textoNumero);
  numero->setCaption(conSignos);
  setWidth(numero, Ancho_Texto(conSignos) + 200);
  // Has to come after the name's new width is set, because the position is computed from it.
  setLeft(numero, Left(nombre) + Width(nombre) + 100);
}

// The layout itself is the test: a candidate name is put into the box, ubicar moves what stands to
// its right, and cabe then measures the result. So ubicar must move the control whose edge cabe
// looks at.
void frmMenu::Acortar_Nombre(Corvanelo::KVlabel* caja, const QString& nombre, const std::function<void()>& ubicar,
                             const std::function<bool()>& cabe) {
  // A name that already fits keeps the spacing it was given, and an empty one has nothing left to
  // cut.
  if (cabe() || nombre.isEmpty()) return;
  // Serves both as the trial of the search and as the final placement. The search can end on a
  // length other than the chosen one, so the chosen beginning is put in the box once more.
  const auto poner = [&](const QString& corto) {
    caja->setCaption(corto);
    setWidth(caja, Ancho_Texto(corto) + 200);
    ubicar();
    return cabe();
  };
  // The longest shorter beginning that fits, down to the empty name at the most.
  poner(nombre.left(Funciones::Largo_Que_Cabe(nombre.left(nombre.size() - 1), poner)));
}

void frmMenu::Mostrar_Tambo_Actual() {
  CL_Rutinas::Abrir_Entidades();
  CL_Rutinas::Abrir_Productores();
  CL_Rutinas::Abrir_Tambos();
  CL_Rutinas::Abrir_Responsables();
  // Hidden while captions, widths and positions change; the visibility part at the end brings back
  // the ones that apply.
  for (QWidget* caja : std::initializer_list<QWidget*>{lblN_Entidad, lblNombre_Entidad, lblN_Productor,
                                                       lblNombre_Productor, lblN_Tambo, lblNombre_Est})
    caja->hide();

  const auto texto = [](const dao::Recordset& rs, const char* campo) {
    return CL_Rutinas::Campo_Texto(rs.Value(QString::fromLatin1(campo)));
  };
  const auto numero = [](const dao::Recordset& rs, const char* campo, const QString& mascara) {
    return vb::Format(static_cast<double>(CL_Rutinas::Campo_Long(rs.Value(QString::fromLatin1(campo)))), mascara);
  };

  // Entity.
  QString nombreEntidad;
  if (Hay_Entidades) {
    // Besides finding the name, this leaves the recordset on the current entity, and
    // Conf_Pantalla_Reglas later reads Rs_Entidades without searching.
    Rs_Entidades.FindFirst(QStringLiteral("[N_Entidad] = ?"), {N_Entidad_Corriente});
    nombreEntidad = texto(Rs_Entidades, "Nombre_Ent");
    Llenar_Fila(lblNombre_Entidad, lblN_Entidad, nombreEntidad, numero(Rs_Entidades, "N_Entidad", Formato_Entidad),
                kColor_Existe);
  } else {
    // The wording follows the working mode: from 2 up it speaks of a single entity not yet
    // entered, below that of a list with nothing loaded. The producer changes at 3 and the farm at
    // 4.
    Llenar_Fila(lblNombre_Entidad, lblN_Entidad,
                Usar_Programa_Para >= 2 ? QStringLiteral("No se ha ingresado entidad")
                                        : QStringLiteral("No hay entidades cargadas"),
                kSinNumero, kColor_Falta);
  }

  // Producer.
  QString nombreProductor;
  if (Hay_Productores) {
    Rs_Productores.FindFirst(QStringLiteral("[N_Productor] = ?"), {N_Productor_Corriente});
    nombreProductor = texto(Rs_Productores, "Nombre_Prod");
    Llenar_Fila(lblNombre_Productor, lblN_Productor, nombreProductor,
                numero(Rs_Productores, "N_Productor", Formato_Productor), kColor_Existe);
  } else {
    Llenar_Fila(lblNombre_Productor, lblN_Productor,
                Usar_Programa_Para >= 3 ? QStringLiteral("No se ha ingresado productor")
                                        : QStringLiteral("No hay productores cargados"),
                kSinNumero, kColor_Falta);
  }

  // Farm: its number comes after the farm word.
  const auto ubicarTambo = [this] {
    setLeft(lblLabel_Tambo, Derecha(lblNombre_Est) + 100);
    setLeft(lblN_Tambo, Derecha(lblLabel_Tambo) + 100);
  };
  QString nombreEst;
  if (Hay_Tambos) {
    // Conf_Pantalla_Reglas reads the farm's options from the row found here.
    Rs_Tambos.FindFirst(QStringLiteral("[N_Tambo] = ?"), {N_Tambo_Corriente});
    nombreEst = texto(Rs_Tambos, "Nombre_Est");
    Llenar_Fila(lblNombre_Est, lblN_Tambo, nombreEst, numero(Rs_Tambos, "N_Tambo", Formato_Tambo), kColor_Existe);
  } else {
    Llenar_Fila(lblNombre_Est, lblN_Tambo,
                Usar_Programa_Para == 4
                    ? QStringLiteral("No se ha ingresado ") + MLenguaje::Tambo_Minuscula()
                    : QStringLiteral("No hay ") + MLenguaje::Tambos_Minuscula() + QStringLiteral(" cargados"),
                kSinNumero, kColor_Falta);
  }
  // Llenar_Fila has set the number directly after the name; this puts the farm word between them.
  ubicarTambo();

  // A maximised window shortens the names that do not fit.
  const bool oficial =
      Hay_Entidades && CL_Rutinas::Campo_Booleano(Rs_Entidades.Value(QStringLiteral("Control_Oficial_SiNo")));
  if (isMaximized()) {
    const double ancho = Rutinas::Geometria_Formulario(this).Width;
    if (Hay_Entidades) {
      // Room kept at the right edge, including the "(No Oficial)" label when it will show. In a
      // window 12000 wide with a label of 900, the number must end before 10800.
      const double reserva = 300 + (oficial ? 0 : Width(lblNo_Oficial));
      Acortar_Nombre(
          lblNombre_Entidad, nombreEntidad, [this] { setLeft(lblN_Entidad, Derecha(lblNombre_Entidad)); },
          [&] { return Derecha(lblN_Entidad) < ancho - reserva; });
    }
    if (Hay_Productores)
      Acortar_Nombre(
          lblNombre_Productor, nombreProductor, [this] { setLeft(lblN_Productor, Derecha(lblNombre_Productor)); },
          [&] { return Derecha(lblN_Productor) < ancho - 300; });
    // ubicarTambo moves the word and the number together, and the number, being last in the row,
    // decides whether the row fits.
    if (Hay_Tambos)
      Acortar_Nombre(lblNombre_Est, nombreEst, ubicarTambo, [&] { return Derecha(lblN_Tambo) < ancho - 300; });
  }

  // "(No Oficial)".
  if (Hay_Entidades) {
    // Placed only now, since shortening the name may have moved the number it follows.
    if (!oficial) setLeft(lblNo_Oficial, Derecha(lblN_Entidad));
    lblNo_Oficial->setVisible(!oficial);
  }

  // Visibility.
  const QString sinNumero = Entre_Signos(kSinNumero);
  // A row without a record hides its number but still shows its name box, which holds the message.
  lblN_Entidad->setVisible(lblN_Entidad->Caption() != sinNumero);
  lblNombre_Entidad->show();
  lblN_Productor->setVisible(lblN_Productor->Caption() != sinNumero);
  lblNombre_Productor->show();
  if (lblN_Tambo->Caption() != sinNumero) {
    lblN_Tambo->show();
    lblLabel_Tambo2->show();
    lblLabel_Tambo->setVisible(!(Carga_Terminada && Imagen_Fondo > 0 && Fondo_Claro_Encabezado()));
  } else {
    lblLabel_Tambo->hide();
    lblLabel_Tambo2->hide();
  }
  lblNombre_Est->show();

  CL_Rutinas::Abrir_Origenes_Animales();
  // Noted before the timer starts, because its handler runs later from the event loop, when this
  // state may have changed.
  Seleccion_Sin_Pedir_ = dao::UnaskedWork::Active();
  Timer_Seleccion->start();
}

void frmMenu::Ajustar_Colores_Encabezado() {
  QLabel* const titulos[] = {lblEntidad, lblProductor, lblEstablecimiento, lblLabel_Tambo};
  // Without a picture the titles are white and their shadow labels hidden. The early return leaves
  // Imagen_Cambiada as it is, so a pending change waits for the picture branch.
  if (Imagen_Fondo <= 0) {
    for (QLabel* e : titulos) Color_Texto(e, Qt::white);
    for (QLabel* e : {lblEntidad2, lblProductor2, lblEstablecimiento2, lblLabel_Tambo2}) e->hide();
    Contenedor->setImagen({});
    Label_Fecha->setFrameShape(QFrame::NoFrame);
    Color_Texto(Label_Fecha, QColor(0, 0, 192));
    Ubicar_Fecha_Version();
    for (QLabel* e : lblIcono) Color_Texto(e, Qt::black);
    return;
  }
  if (Imagen_Cambiada) Form_Resize();
  Imagen_Cambiada = false;
  for (QLabel* e : titulos) Color_Texto(e, QColor(192, 192, 192));
  // Same limit as in Conf_Pantalla_Reglas, which hides the entity row from mode 3 on.
  lblEntidad2->setVisible(Usar_Programa_Para <= 2);
  lblProductor2->show();
  lblEstablecimiento2->show();
  if (Hay_Tambos) lblLabel_Tambo2->show();
  Label_Fecha->setFrameShape(QFrame::Box);
  Color_Texto(Label_Fecha, controls::ToQColor(controls::SystemColor::ButtonText));
  Ubicar_Fecha_Version();
  for (QLabel* e : lblIcono) Color_Texto(e, Qt::white);
}
