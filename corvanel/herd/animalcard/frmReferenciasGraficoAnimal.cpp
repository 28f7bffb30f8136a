/*
 * Fills a dialog with icon and caption pairs, laid out column by column from a fixed table. The
 * constructor sets up the window, its colours and a hidden pair at element 0 of both vectors, then
 * passes the table entries in order to Agregar_Referencia. That method advances a shared counter
 * and derives the position from it, so the element number of a pair equals its place in the table.
 * The caption colour has to be known before the first pair is added.
 */
#include "corvanel/herd/animalcard/frmReferenciasGraficoAnimal.h"

#include <QLabel>

#include "common/controls/command_button.h"
#include "common/controls/control_support.h"
#include "common/controls/medidas_twips.h"
#include "common/util/rutinas.h"
#include "corvanel/herd/animalcard/iconos_eventos.h"

namespace {

// The order here is the order on screen, top to bottom and then left to right, so an entry put in
// the middle shifts those after it. A 29th entry would open a fifth column at 150 + 2230 * 4 =
// 9070, past the window's width of 8940.
const struct {
  int icono;
  const char* texto;
} kReferencias[] = {
    {17, "Parto sin información de sexo"},
    {15, "Parto hembra"},
    {16, "Parto macho"},
    {18, "Parto mellizas hembra-hembra"},
    {19, "Parto mellizos hembra-macho"},
    {20, "Parto mellizos macho-macho"},
    {25, "Servicio sin conocer el resultado"},
    {23, "Servicio que terminó en prenez"},
    {24, "Servicio ineficaz"},
    {6, "Celo sin servicio"},
    {1, "Aborto"},
    {22, "Secado"},
    {30, "Tacto"},
    {27, "Preñada"},
    {26, "Preñada dudosa"},
    {28, "Vacía normal"},
    {31, "Vacía anormal"},
    {35, "Librada a servicio (L.A.S.)"},
    {34, "Involución uterina normal (I.U.N.)"},
    {33, "Involución uterina lenta (I.U.L.)"},
    {32, "Volver a revisar (V.R.)"},
    {7, "Enfermadad"},
    {13, "Medicación"},
    {10, "Indicación de rechazo"},
    {5, "Análisis"},
    {29, "Venta"},
    {14, "Muerte"},
    {8, "Indicación especial"},
};

}  // namespace

frmReferenciasGraficoAnimal::frmReferenciasGraficoAnimal(qint32 color_fondo, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmReferenciasGraficoAnimal"));
  setWindowTitle(QStringLiteral("Referencias de imagenes de eventos"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  Medidas_Twips::Tamano(this, 8940, 5670);
  QFont fuente = font();
  fuente.setPointSizeF(7.5);
  setFont(fuente);
  setAutoFillBackground(true);
  QPalette paleta = palette();
  // A white chart background, 0xFFFFFF, gives 0xC0C0C0 here and black captions.
  paleta.setColor(QPalette::Window, controls::ToQColor(Color_Fondo(color_fondo)));
  setPalette(paleta);
  colorTexto_ = Color_Texto(color_fondo);
  cmdCerrar = Medidas_Twips::Boton(this, QStringLiteral("cmdCerrar"), QStringLiteral("Cerrar"), 7740, 5100, 975, 465);
  cmdCerrar->setToolTipText(QStringLiteral("Cerrar"));
  connect(cmdCerrar, &Corvanelo::CommandButton::Click, this, &QDialog::reject);
  img.push_back(Medidas_Twips::Control<QLabel>(this, QStringLiteral("img"), kLeft_Imagen, kTop_Imagen, 465, 495));
  lbl.push_back(Medidas_Twips::Control<QLabel>(this, QStringLiteral("lbl"), kLeft_Etiqueta, kTop_Imagen + 30, 1485, 435));
  img[0]->hide();
  lbl[0]->hide();
  for (const auto& r : kReferencias) Agregar_Referencia(r.icono, QString::fromUtf8(r.texto));
  Rutinas::Centrar_Formulario(this);
}

void frmReferenciasGraficoAnimal::Agregar_Referencia(int icono, const QString& texto) {
  const int n = ++Cantidad_Referencias;
  // New labels are made only when the vectors don't reach element n yet; otherwise the existing
  // pair just gets its icon and text.
  if (static_cast<int>(img.size()) <= n) {
    // Rows count from 1, which the negative top allows for: pair 8 gives column 1 and row 1, with
    // its icon at 2380, 200.
    const int columna = (n - 1) / kFilas_Por_Columna;
    const int fila = n - kFilas_Por_Columna * columna;  // one step below the row before, from the template
    auto* imagen = new QLabel(this);
    imagen->setObjectName(QStringLiteral("img"));
    auto* etiqueta = new QLabel(this);
    etiqueta->setObjectName(QStringLiteral("lbl"));
    etiqueta->setWordWrap(true);
    etiqueta->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    etiqueta->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(controls::ToQColor(colorTexto_).name()));
    Medidas_Twips::Ubicar(imagen, kLeft_Imagen + 2230 * columna, kTop_Imagen + kAlto_Fila * fila,
                          Iconos_Eventos::kAncho * 15.0, Iconos_Eventos::kAlto * 15.0);
    Medidas_Twips::Ubicar(etiqueta, kLeft_Etiqueta + 2230 * columna, kTop_Imagen + 30 + kAlto_Fila * fila, 1560, 480);
    img.push_back(imagen);
    lbl.push_back(etiqueta);
    // Qt leaves a child hidden when it is added to a parent already on screen, so both are shown
    // explicitly.
    imagen->show();
    etiqueta->show();
  }
  img[static_cast<size_t>(n)]->setPixmap(QPixmap::fromImage(Iconos_Eventos::Icono(icono)));
  img[static_cast<size_t>(n)]->setProperty("Icono", icono);
  lbl[static_cast<size_t>(n)]->setText(texto);
}
