/*
 * Calls a page-printing function once per page, behind a progress window when there are several
 * pages. Imprimir sets the total and gives the base class the work to run; after each page that
 * work raises the count, from which the function set in the constructor makes a percentage.
 */
#include "corvanel/shared/frmImprimiendo.h"

#include <QLabel>

#include "common/controls/medidas_twips.h"
#include "common/platform/units.h"

frmImprimiendo::frmImprimiendo(QWidget* parent) : controls::Carga_Con_Progreso(parent) {
  setObjectName(QStringLiteral("frmImprimiendo"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
  setWindowTitle(QStringLiteral("  "));
  setFixedSize(platform::TwipsToPixelsX(4350), platform::TwipsToPixelsY(1230));
  lblTexto_ = Medidas_Twips::Etiqueta(this, QStringLiteral("lblTexto"), QStringLiteral("Imprimiendo..."), 120, 420,
                                      4110, 285);
  lblTexto_->setAlignment(Qt::AlignCenter);
  Fijar_Intervalos(1, 300);
  // Whole percent of the pages done; the test avoids dividing by zero before the total is set.
  // After page 3 of 153 it gives 300 / 153 = 1.
  Fijar_Avance([this] { return paginas_ > 0 ? pagina_ * 100 / paginas_ : 0; });
  Esperar_Fuera_De_Pantalla();
}

void frmImprimiendo::Imprimir(int paginas, const std::function<void(int)>& imprimir_pagina) {
  if (paginas <= 1) {
    if (paginas == 1) imprimir_pagina(1);
    return;
  }
  frmImprimiendo ventana;
  ventana.paginas_ = paginas;
  ventana.Fijar_Carga([&] {
    for (int n = 1; n <= paginas; ++n) {
      ventana.lblTexto_->setText(Texto(n, paginas));
      imprimir_pagina(n);
      // Raised only after the callback returns, so a failed page is not counted.
      ventana.pagina_ = n;
      emit ventana.Pagina_Impresa(n, paginas);
      Ceder();
    }
  });
  ventana.Ejecutar();
}

QString frmImprimiendo::Texto(int pagina, int paginas) {
  return QStringLiteral("Imprimiendo página %1 de %2").arg(pagina).arg(paginas);
}

void frmImprimiendo::Mostrar_Progreso(int porcentaje) { Posicionar_Si_Temprano(porcentaje, 100, 0.5); }

void frmImprimiendo::showEvent(QShowEvent* event) {
  controls::Carga_Con_Progreso::showEvent(event);
  raise();
}
