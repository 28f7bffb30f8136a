// Pictures of the report dialogs for a look by eye (run by hand on a
// display: --gtest_also_run_disabled_tests, pictures in /tmp).

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

#include "corvanel/reports/frmConsulta2.h"
#include "corvanel/reports/frmGrafico_Fijo.h"
#include "corvanel/reports/frmLF_Conf_Col_Fil.h"
#include "corvanel/reports/frmML_Abrir_Listado.h"
#include "corvanel/reports/frmOrdenacion.h"
#include "tests/corvanel/registry/seleccion_prueba.h"

namespace {

// Shows the window without a modal loop, lets events run for 300 ms so that it is laid out and
// painted, then saves its picture as /tmp/nombre.png.
void Foto(QWidget& w, const char* nombre) {
  w.show();
  QTest::qWait(300);
  w.grab().save(QStringLiteral("/tmp/%1.png").arg(QLatin1String(nombre)));
}

class VerDialogos : public prueba_registro::Registro {};

TEST_F(VerDialogos, DISABLED_Show) {
  Tambo_Corriente();
  {
    frmML_Abrir_Listado d;
    d.setModoTiempo(3);
    d.setSuministroDatos(QStringLiteral("Tambos"));
    // The timer has to be set before exec(), which does not return while the dialog is open. It
    // fires inside the dialog's own event loop, takes the picture and then calls the button's
    // handler to close the dialog, or the run would stop here.
    QTimer::singleShot(300, [&] {
      d.grab().save(QStringLiteral("/tmp/abrir_listado.png"));
      d.cmdCancelar_Click();
    });
    d.exec();
  }
  {
    frmLF_Conf_Col_Fil d;
    // The titles go through fromUtf8 because "Días en leche" is not plain ASCII.
    for (const char* t : {"RP", "Fecha parto", "Lactancia", "Días en leche"}) d.Agregar(QString::fromUtf8(t), true);
    QTimer::singleShot(300, [&] {
      d.grab().save(QStringLiteral("/tmp/conf_col_fil.png"));
      d.cmdAceptarDato_Click();
    });
    d.exec();
  }
  {
    frmConsulta2 c;
    c.lblTexto()->setText(QStringLiteral("Realizando consulta tambo 001 - 0001 - 01    Establecimiento: LA ESPERANZA, a la fecha 14/12/26"));
    c.pgbProgreso()->setValue(40);
    c.move(100, 100);
    Foto(c, "consulta2");
    frmOrdenacion o;
    Foto(o, "ordenacion");
  }
  {
    frmGrafico_Fijo g;
    g.setWindowTitle(QStringLiteral("Curva de lactancia"));
    g.EtiquetaX = QStringLiteral("Mes");
    g.EtiquetaY = QStringLiteral("Kilos");
    const float v[] = {18, 24, 27, 26.5f, 25, 23, 21, 19.5f, 17, 15, 13, 11};
    // Labels count from 1: i = 0 adds "1" with 18 and i = 11 adds "12" with 11.
    for (int i = 0; i < 12; ++i) g.AgregarPunto({QString::number(i + 1), v[i]});
    QTimer::singleShot(500, [&] {
      g.grab().save(QStringLiteral("/tmp/grafico.png"));
      // done(0) ends exec() directly, without going through a button.
      g.done(0);
    });
    g.exec();
  }
}

}  // namespace
