// The animal card's commands (mnuAux, shared by the toolbar and the chart's
// pop-up menu): print, copy, chart settings, legend of the event icons and
// spreadsheet; the chart printed and copied from an image of the picture
// with everything laid over it.

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QTabWidget>

#include "common/controls/medidas_twips.h"
#include "common/platform/dialogs.h"
#include "common/platform/vb_error.h"
#include "corvanel/base/configuracion.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/pantalla.h"
#include "corvanel/herd/animalcard/frmConfiguracionGraficoAnimal.h"
#include "corvanel/herd/animalcard/frmFichaAnimal.h"
#include "corvanel/herd/animalcard/frmReferenciasGraficoAnimal.h"
#include "corvanel/base/opciones_tambo.h"
#include "corvanel/herd/animalcard/impresion_grafico.h"
#include "corvanel/herd/animalcard/lienzo_grafico.h"
#include "corvanel/shared/frmAux.h"
#include "corvanel/shared/impresora.h"

void frmFichaAnimal::mnuAux_Click(int indice) {
  const int pagina = Pagina_Actual();
  const bool grilla = pagina == kEventos || pagina == kControles;
  switch (indice) {
    case 0:
      if (pagina == kGrafico) Imprimir_Grafico();
      else if (grilla) Comando_Grilla(&frmAux::Imprimir_Click);
      break;
    case 1:
      if (pagina == kGrafico) Copiar_Grafico();
      else if (grilla) Comando_Grilla(&frmAux::mnuCopiar_Click);
      break;
    case 2: Configurar_Grafico(); break;
    case 3: Mostrar_Referencias(); break;
    case 4:
      if (grilla) Comando_Grilla(&frmAux::mnuExportar_Click);
      break;
    default: break;
  }
}

void frmFichaAnimal::Comando_Grilla(void (frmAux::*comando)(QWidget*)) {
  Exportando_Grilla = true;
  try {
    (frmAux::Instancia().*comando)(this);
  } catch (...) {
    Exportando_Grilla = false;
    throw;
  }
  Exportando_Grilla = false;
}

QImage frmFichaAnimal::Copiar_Grafico_En_Imagen() {
  // A measurement shown becomes part of the picture; one still following
  // the pointer is left out of the image.
  if (!lblPrimeraFechaMedicion->isHidden()) Fijar_Medicion();
  const bool linea = Grafico.Linea_Medicion.Visible;
  Grafico.Linea_Medicion.Visible = false;
  // The picture with its visible children: markers, labels and event marks.
  const bool marcas = Grafico.Alto_Banda_Eventos >= 11;
  std::vector<QLabel*> ocultas;
  if (!marcas)
    for (QLabel* l : imgEvento)
      if (l->isVisible()) {
        l->hide();
        ocultas.push_back(l);
      }
  QImage imagen = pic->grab().toImage();
  for (QLabel* l : ocultas) l->show();
  Grafico.Linea_Medicion.Visible = linea;
  return imagen;
}

void frmFichaAnimal::Imprimir_Grafico() {
  // The pop-up menu offers printing whatever the toolbar button's state.
  if (!Hay_Impresora && !Impresion::Printer_Fijada()) {
    vb::MsgBox(QStringLiteral("No hay impresoras"), vb::vbOKOnly | vb::vbExclamation);
    return;
  }
  Pantalla::Fijar_Puntero(Qt::WaitCursor);
  const QImage imagen = Copiar_Grafico_En_Imagen();
  QString titulo = QStringLiteral("Gráfico animal ") + RP_Animal_Actual();
  const QString nombre = CL_Rutinas::Campo_Texto(Rs_Animales.Value(QStringLiteral("Nombre_Animal")));
  if (!nombre.isEmpty()) titulo += QStringLiteral(" - ") + nombre;
  std::vector<Impresion_Grafico::Escala> escalas;
  const double left_contenedor = Medidas_Twips::Left(picContenedor);
  for (size_t i = 0; i < lblEscala.size(); ++i) {
    QLabel* l = lblEscala[i];
    if (l->isHidden() || !Grafico.Escalas[i].Visible) continue;
    escalas.push_back({l->text(), Medidas_Twips::Left(l) - left_contenedor, Medidas_Twips::Top(l) - 420, i >= 7});
  }
  try {
    Impresion_Grafico::Imprimir(Impresion::Printer(), imagen, titulo, Grafico.Ancho_Contenedor_Grafico + 1000,
                                escalas);
  } catch (...) {
    Pantalla::Fijar_Puntero(Qt::ArrowCursor);
    throw;
  }
  Pantalla::Fijar_Puntero(Qt::ArrowCursor);
}

void frmFichaAnimal::Copiar_Grafico() {
  Pantalla::Fijar_Puntero(Qt::WaitCursor);
  const QImage imagen = Copiar_Grafico_En_Imagen();
  QClipboard* portapapeles = QApplication::clipboard();
  portapapeles->clear();
  portapapeles->setImage(imagen);
  Pantalla::Fijar_Puntero(Qt::ArrowCursor);
}

void frmFichaAnimal::Configurar_Grafico() {
  frmConfiguracionGraficoAnimal dialogo(Tambo_Lleva_Produccion, this);
  dialogo.Poner_Ajustes(Grafico.Ajustes);
  dialogo.Disponer_Filas(frmConfiguracionGraficoAnimal::Disposicion_Filas(
      Tambo_Cantidad_Ordenes, Tambo_Analiza_Grasa, Tambo_Analiza_Proteinas, Tambo_Analiza_Lactosa, Tambo_Analiza_Celulas));
  dialogo.exec();
  // The hourglass lasts until the card is active again.
  Pantalla::Fijar_Puntero(Qt::WaitCursor);
  if (!dialogo.uAceptado) return;
  Grafico.Ajustes = dialogo.Leer_Ajustes();
  if (dialogo.chkPredeterminar->isChecked()) Config_Ficha::Guardar_Ajustes_Grafico(Grafico.Ajustes);
  Aplicar_Colores_Grafico();
  RP_Change();
}

void frmFichaAnimal::Mostrar_Referencias() {
  frmReferenciasGraficoAnimal referencias(uConf_ColorFondo, this);
  referencias.exec();
}
