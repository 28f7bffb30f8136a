// The visible columns or rows dialog: its height for the entries, its
// ticks read back, and Aceptar, Cancelar and Escape.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QTimer>

#include "common/controls/command_button.h"
#include "common/controls/medidas_twips.h"
#include "common/platform/units.h"
#include "corvanel/reports/frmLF_Conf_Col_Fil.h"
#include "test_support.h"

namespace {

// Measured from the widget's own font, so the expected heights hold with whatever font the machine
// supplies.
double Alto_Texto(const QWidget& w) { return platform::PixelsToTwipsY(QFontMetrics(w.font()).height()); }

TEST(ConfColFil, ListHeightFollowsTheEntriesUpTo5000Twips) {
  struct Caso {
    int entradas;
    double altoTexto;
    double alto;
  };
  // The height is one text line more than the entries, plus 100: 24 entries give 25 * 195 + 100 =
  // 4975. With 25 it would be 5170, over 5000, and the list falls back to 2985. An empty list
  // still gets one line.
  for (const Caso& c : {Caso{3, 195, 4 * 195 + 100}, Caso{0, 195, 295}, Caso{24, 195, 4975}, Caso{25, 195, 2985},
                        Caso{40, 195, 2985}})
    EXPECT_EQ(frmLF_Conf_Col_Fil::Alto_Lista(c.entradas, c.altoTexto), c.alto) << c.entradas;
}

// Shows the dialog with `n` entries and answers it with `respuesta` once it
// is up; the list's and the window's heights in pixels while it showed.
struct Mostrado {
  int lista = 0;
  int ventana = 0;
  // Also what Qt gives for a list without a current row.
  int actual = -1;
};
Mostrado Mostrar(frmLF_Conf_Col_Fil& d, int n, const std::function<void()>& respuesta) {
  // Ticks every other entry from the first, so three entries read true, false, true.
  for (int i = 0; i < n; ++i) d.Agregar(QStringLiteral("Columna %1").arg(i + 1), i % 2 == 0);
  Mostrado m;
  // The heights are taken inside exec, once the dialog has been sized. The answer must close the
  // dialog, or exec would not return.
  QTimer::singleShot(0, [&] {
    m.lista = d.lstColumnas->height();
    m.ventana = d.height();
    m.actual = d.lstColumnas->currentRow();
    respuesta();
  });
  d.exec();
  return m;
}

TEST(ConfColFil, ThreeEntriesSizeTheListAndTheWindow) {
  frmLF_Conf_Col_Fil d;
  const Mostrado m = Mostrar(d, 3, [&] { d.cmdAceptarDato_Click(); });
  const double lista = 4 * Alto_Texto(*d.lstColumnas) + 100;
  EXPECT_EQ(m.lista, platform::TwipsToPixelsY(lista));
  // The list's height is rounded to pixels before the 1200 twips are added, so the expected value
  // takes the same way.
  EXPECT_EQ(m.ventana, platform::TwipsToPixelsY(platform::PixelsToTwipsY(m.lista) + 1200));
  EXPECT_EQ(m.actual, 0);
  EXPECT_TRUE(d.Aceptado);
  // The ticks can be read from the dialog after it has closed.
  EXPECT_EQ(d.Marcas(), (std::vector<bool>{true, false, true}));
}

TEST(ConfColFil, FortyEntriesKeepTheDesignHeight) {
  frmLF_Conf_Col_Fil d;
  const Mostrado m = Mostrar(d, 40, [&] { d.cmdCancelarDato_Click(); });
  EXPECT_EQ(m.lista, platform::TwipsToPixelsY(2985));
  // The design height of 2985 plus the same 1200 twips around the list.
  EXPECT_EQ(m.ventana, platform::TwipsToPixelsY(4185));
  EXPECT_FALSE(d.Aceptado);
}

TEST(ConfColFil, EscapeAndCancelarLeaveItNotAccepted) {
  for (bool escape : {true, false}) {
    frmLF_Conf_Col_Fil d;
    Mostrar(d, 2, [&] {
      // A tick is changed first, so leaving must count as not accepted even with a change pending.
      d.lstColumnas->item(1)->setCheckState(Qt::Checked);
      if (escape) {
        d.lstColumnas->setFocus();
        QKeyEvent tecla(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // Sent to the list because it holds the focus; the key has to get from there to the
        // dialog.
        QApplication::sendEvent(d.lstColumnas, &tecla);
      } else {
        d.cmdCancelarDato_Click();
      }
    });
    EXPECT_FALSE(d.Aceptado) << escape;
    EXPECT_FALSE(d.isVisible());
  }
}

TEST(ConfColFil, ConfigurarReadsTheTicksBackOnlyWhenAccepted) {
  struct Caso {
    bool aceptar;
    std::vector<bool> marcas;
  };
  for (const Caso& c : {Caso{true, {false, false, true}}, Caso{false, {true, false, false}}}) {
    std::vector<bool> marcas{true, false, false};
    // Configurar creates its dialog itself and blocks, so the answer is queued beforehand and
    // finds the dialog as the active modal widget.
    QTimer::singleShot(0, [&] {
      auto* d = qobject_cast<frmLF_Conf_Col_Fil*>(QApplication::activeModalWidget());
      ASSERT_NE(d, nullptr);
      EXPECT_EQ(d->windowTitle(), QStringLiteral("Configuración filas"));
      EXPECT_EQ(d->lblTitulo->text(), QStringLiteral("Filas que desea ver:"));
      // Both cases make the same changes, A off and C on. Accepted, marcas becomes false, false,
      // true; cancelled, it keeps the values it came with.
      d->lstColumnas->item(0)->setCheckState(Qt::Unchecked);
      d->lstColumnas->item(2)->setCheckState(Qt::Checked);
      if (c.aceptar) d->cmdAceptarDato_Click();
      else d->cmdCancelarDato_Click();
    });
    EXPECT_EQ(frmLF_Conf_Col_Fil::Configurar(nullptr, QStringLiteral("Configuración filas"),
                                             QStringLiteral("Filas que desea ver:"),
                                             {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, marcas),
              c.aceptar);
    EXPECT_EQ(marcas, c.marcas);
  }
}

}  // namespace
