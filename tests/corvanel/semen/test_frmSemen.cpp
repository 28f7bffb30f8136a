// The semen window: its grids and farm list, the selection of an invoice
// with its sort, the cancellation, and the stock editor's refusals.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QKeySequence>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "common/controls/clipped_texts.h"
#include "common/controls/command_button.h"
#include "common/controls/flex_grid.h"
#include "common/controls/masked_date_box.h"
#include "common/dao/database.h"
#include "common/platform/units.h"
#include "common/platform/vb_values.h"
#include "common/util/cl_funciones.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/operaciones.h"
#include "corvanel/semen/frmAM_Compras_Semen.h"
#include "corvanel/semen/frmModif_Stock_Semen.h"
#include "corvanel/semen/frmSeleccionar_Toro.h"
#include "corvanel/semen/frmSemen.h"
#include "corvanel/semen/grillas_semen.h"
#include "corvanel/semen/stock_semen.h"
#include "focus_checks.h"
#include "mensajes_en_ventana.h"
#include "test_support.h"
#include "window_settling.h"
#include "tests/support/motor_prueba.h"
#include "tests/corvanel/semen/semen_prueba.h"

namespace {

using testing_support::ScriptedDialogs;
using Kind = platform::DialogKind;

class VentanaSemen : public prueba_semen::Semen {
 protected:
  void SetUp() override {
    Semen::SetUp();
    CL_Rutinas::Abrir_Operaciones();
    Termo(1, QStringLiteral("Grande"));
    Tambo_Con_Termo(1, 1);
    CL_Rutinas::Abrir_Tambos();
  }
  static QStringList Columna(controls::FlexGrid* g, int c) {
    QStringList textos;
    for (int f = 1; f < g->Rows(); ++f) textos << g->TextMatrix(f, c);
    return textos;
  }
};

TEST_F(VentanaSemen, TheDateKeySortsByTheWholeYear) {
  EXPECT_EQ(Grillas_Semen::Clave_Fecha(vb::Date::FromQDate(QDate(2015, 3, 16)), QStringLiteral("CIA"), QStringLiteral(" 1234a")),
            QStringLiteral("20150316CIA000000001234"));
  EXPECT_LT(Grillas_Semen::Clave_Fecha(vb::Date::FromQDate(QDate(2005, 3, 16)), {}, {}),
            Grillas_Semen::Clave_Fecha(vb::Date::FromQDate(QDate(2015, 1, 1)), {}, {}));
  EXPECT_EQ(Grillas_Semen::N12(QStringLiteral("FAC")), QStringLiteral("000000000000"));
}

TEST_F(VentanaSemen, FarmLinesCarryTheirOwnFarmsCode) {
  Tambo_Con_Termo(2, 1, QStringLiteral("Un nombre de veinte c"));
  const QStringList lineas = Grillas_Semen::Tambos_Termo(1);
  ASSERT_EQ(lineas.size(), 2);
  EXPECT_EQ(lineas[1], QStringLiteral("Un nombre de veinte...  ") + CL_Funciones::Codigo_Tambo(1, 1, 2, false));
  EXPECT_TRUE(lineas[0].endsWith(CL_Funciones::Codigo_Tambo(1, 1, 1, false)));
}

// The one farm the tank supplies, of a long name: its line shows, with no
// sideways scroll bar over it, and its tool tip gives it whole; two farms
// take a list of several lines, which scrolls sideways as needed.
TEST_F(VentanaSemen, TheFarmsLineShowsOverALongName) {
  const QString nombre = QStringLiteral("COOPERATIVA TAMBERA ÑANDÚ WWWWWWWWW");
  Ejecutar(QStringLiteral("UPDATE Tambos SET Nombre_Est = ? WHERE N_Tambo = 1"), {nombre});
  {
    frmSemen ventana(nullptr, true);
    ventana.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ventana));
    ASSERT_EQ(ventana.List_Tambos->count(), 1);
    EXPECT_EQ(ventana.List_Tambos->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // The line, with the name it shortens whole.
    const QString linea = ventana.List_Tambos->item(0)->text();
    EXPECT_EQ(ventana.List_Tambos->item(0)->toolTip(), nombre + linea.mid(linea.indexOf(QStringLiteral("...  ")) + 3));
    EXPECT_TRUE(ventana.List_Tambos->viewport()->rect().intersects(ventana.List_Tambos->visualItemRect(ventana.List_Tambos->item(0))));
  }
  Tambo_Con_Termo(2, 1);
  frmSemen ventana(nullptr, true);
  ventana.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&ventana));
  ASSERT_EQ(ventana.List_Tambos->count(), 2);
  EXPECT_EQ(ventana.List_Tambos->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
}

// Long names: the producer's, the tank's, the farms' and a centre's. The
// window shown, its texts show whole (a centre's in its column, which widens
// to it, the grid scrolling sideways) and every control lies inside the window.
class VentanaSemenNombres : public VentanaSemen {
 protected:
  static void Nombres(const QString& productor, const QString& termo, const QString& tambo, const QString& centro) {
    Ejecutar(QStringLiteral("UPDATE Productores SET Nombre_Prod = ?"), {productor});
    Ejecutar(QStringLiteral("UPDATE Termos SET Termo = ?"), {termo});
    Ejecutar(QStringLiteral("UPDATE Tambos SET Nombre_Est = ?"), {tambo});
    Compra(1, QStringLiteral("000012345678"), centro, 1234, 10, prueba_conjuntos::Dia(2024, 11, 2));
    CL_Rutinas::Abrir_Productores();
    CL_Rutinas::Abrir_Tambos();
  }
  // Opens the window on its purchases and waits for them, and for the
  // window to stand as a user sees it (a window manager applies its
  // widening late).
  static void Abrir(frmSemen& ventana) {
    testing_support::WindowSettling asentada;
    ventana.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ventana));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ventana.Grilla_Compras_I->TextMatrix(1, 3).isEmpty(); }));
    ASSERT_TRUE(testing_support::WaitUntil([&] { return asentada.Settled(ventana); }));
  }
  // Every control inside its container, the window's included.
  static void Dentro(const frmSemen& ventana) {
    for (const QWidget* w : ventana.findChildren<QWidget*>()) {
      if (!w->isVisibleTo(&ventana) || w->isWindow() || !w->parentWidget()) continue;
      const QWidget* padre = w->parentWidget();
      if (padre != &ventana && !qobject_cast<const QTabWidget*>(padre->parentWidget()->parentWidget())) continue;
      EXPECT_TRUE(padre->rect().contains(w->geometry()))
          << w->objectName().toStdString() << " ends at " << w->geometry().right() << " of " << padre->width();
    }
  }
};

TEST_F(VentanaSemenNombres, NamesOf35LettersShowWholeInsideTheWindow) {
  const QString largo = QStringLiteral("ESTANCIA LA MARAVILLOSA DEL MWO MWO");
  Nombres(QStringLiteral("Juan Bautista Fernández de Maximili"), QString(20, u'W'), largo,
          QStringLiteral("CENTRO DE INSEMINACION WAMBA MAMWEW"));
  for (int tambos : {1, 2}) {
    SCOPED_TRACE(tambos);
    if (tambos == 2) Tambo_Con_Termo(2, 1, QStringLiteral("ESTANCIA SAN WENCESLAO DEL MONTE WW"));
    frmSemen ventana;
    Abrir(ventana);
    ASSERT_EQ(ventana.List_Tambos->count(), tambos);
    EXPECT_EQ(controls::DescribeClippedTexts(controls::FindClippedTexts(ventana)).toStdString(), "");
    Dentro(ventana);
    EXPECT_EQ(ventana.Grilla_Compras_I->LeftCol(), 0);
  }
}

// The window widens for its purchases' columns just after it opens (short
// names), and for names at the full length of their boxes in wide letters
// (the producer's 46, the others 35, the tank's 20): it stays whole on the
// screen, its frame and title bar included, once the window manager (where
// there is one) has framed it, and its texts show whole, the heading's names
// too (the window widens for them as far as the screen allows).
TEST_F(VentanaSemenNombres, WideningKeepsTheWindowOnTheScreen) {
  const QString ancho = QString(35, u'W');
  const struct {
    QString productor, termo, tambo, centro;
  } casos[] = {{QStringLiteral("Productor"), QStringLiteral("Grande"), QStringLiteral("El Tambo"), QStringLiteral("CIAVT")},
               {QString(14, u'W') + QStringLiteral(", M") + QString(29, u'm'), QString(20, u'W'), ancho, ancho}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.centro.toStdString());
    Ejecutar(QStringLiteral("DELETE FROM Compras_Semen"), {});
    Nombres(c.productor, c.termo, c.tambo, c.centro);
    frmSemen ventana;
    Abrir(ventana);
    ASSERT_TRUE(QTest::qWaitFor([&] {
      return ventana.frameGeometry() != ventana.geometry() || QGuiApplication::platformName() == u"offscreen";
    }));
    const QRect sitio = ventana.screen()->availableGeometry();
    const auto dentro = [&] { return sitio.contains(ventana.frameGeometry()); };
    EXPECT_TRUE(QTest::qWaitFor(dentro, 1000))
        << ventana.frameGeometry().left() << "," << ventana.frameGeometry().top() << " " << ventana.frameGeometry().width()
        << "x" << ventana.frameGeometry().height();
    const auto cortados = [&] { return controls::DescribeClippedTexts(controls::FindClippedTexts(ventana)); };
    EXPECT_TRUE(QTest::qWaitFor([&] { return cortados().isEmpty(); }, 1000)) << cortados().toStdString();
    EXPECT_EQ(ventana.lblTermo->text().toStdString(),
              QStringLiteral("Termo: '%1' del productor %2").arg(c.termo, c.productor).toStdString());
    EXPECT_EQ(controls::DescribeClippedTexts(
                  controls::FindShortenedNames(ventana, {c.productor, c.termo, c.tambo, c.centro}))
                  .toStdString(),
              "");
  }
}

// A centre wider than its column: the column widens to it, and the grid, the
// tabs and the window with it (the screen holds them), the whole centre in
// sight without scrolling and the buttons beside the grid.
TEST_F(VentanaSemenNombres, ALongerCentreWidensTheGridAndTheWindow) {
  Nombres(QStringLiteral("Productor"), QStringLiteral("Termo"), QStringLiteral("Tambo"),
          QStringLiteral("CENTRO DE INSEMINACION ÑANDÚ"));
  frmSemen ventana;
  Abrir(ventana);
  const controls::FlexGrid& g = *ventana.Grilla_Compras_I;
  EXPECT_EQ(g.horizontalScrollBar()->maximum(), 0);
  EXPECT_GE(g.ColWidth(3), controls::GridCellTwips(g, 1, 3));
  EXPECT_LE(platform::TwipsToPixelsX(g.ColPos(3) + g.ColWidth(3)), g.viewport()->width() + 1);
  EXPECT_GT(ventana.cmdNueva->x(), g.geometry().right());
  EXPECT_LE(ventana.frameGeometry().width(), ventana.screen()->availableGeometry().width());
  Dentro(ventana);
  // Shown again (after an invoice is entered), it stays as it is.
  const int ancho = ventana.width();
  ventana.Mostrar_Compras_Semen();
  EXPECT_EQ(ventana.width(), ancho);
  EXPECT_EQ(g.horizontalScrollBar()->maximum(), 0);
}

// Texts of 10,000 characters: the window keeps a width that shows its
// controls (not the screen's), a label too long for the screen ends in "…"
// with the whole text in its tool tip, and the purchases open at their first
// column.
TEST_F(VentanaSemenNombres, TextsOf10000CharactersLeaveTheWindowItsOwnWidth) {
  if (testing_support::En_Servidor()) GTEST_SKIP() << "un servidor no guarda textos más largos que su campo";
  Nombres(QString(10000, u'P'), QString(10000, u'T'), QString(10000, u'E'), QString(10000, u'C'));
  frmSemen ventana;
  Abrir(ventana);
  EXPECT_LT(ventana.width(), ventana.screen()->availableGeometry().width());
  EXPECT_TRUE(ventana.lblTermo->text().endsWith(QStringLiteral("…"))) << ventana.lblTermo->text().right(20).toStdString();
  EXPECT_TRUE(ventana.lblTermo->toolTip().contains(QString(10000, u'P')));
  Dentro(ventana);
  const controls::FlexGrid& g = *ventana.Grilla_Compras_I;
  EXPECT_EQ(g.LeftCol(), 0);
  EXPECT_EQ(g.horizontalScrollBar()->value(), 0);
}

TEST_F(VentanaSemen, SelectingMarksTheInvoiceAndASortKeepsItWhileCancellingTakesOnlyIt) {
  Compra(1, QStringLiteral("77"), QStringLiteral("CIAVT"), 1234, 2, prueba_conjuntos::Dia(2015, 1, 1));
  Compra(1, QStringLiteral("77"), QStringLiteral("CIAVT"), 999, 1, prueba_conjuntos::Dia(2015, 1, 1));
  Compra(1, QStringLiteral("77"), QStringLiteral("OTRO"), 1234, 1, prueba_conjuntos::Dia(2005, 6, 1));
  Stock(1, 1234, 3);
  Stock(1, 999, 1);
  frmSemen ventana;
  ventana.show();
  QTest::qWait(30);
  controls::FlexGrid* g = ventana.Grilla_Compras_I;
  // 2005 comes first.
  EXPECT_EQ(Columna(g, 3), (QStringList{"OTRO", "CIAVT", "CIAVT"}));
  EXPECT_EQ(ventana.Barra_Estado0->text(), QStringLiteral("2 facturas"));
  ventana.Seleccionar_Compra(3);
  EXPECT_EQ(ventana.Factura_Seleccionada(), QStringLiteral("77"));
  EXPECT_EQ(ventana.Centro_Seleccionado(), QStringLiteral("CIAVT"));
  EXPECT_TRUE(ventana.cmdAnular->isEnabled());
  ventana.Ordenar_Compras(3);  // by centre
  EXPECT_EQ(Columna(g, 3), (QStringList{"CIAVT", "CIAVT", "OTRO"}));
  EXPECT_EQ(ventana.Centro_Seleccionado(), QStringLiteral("CIAVT"));
  {
    ScriptedDialogs dialogos;
    dialogos.Expect(Kind::MessageBox, QStringLiteral("¿Confirma que quiere eliminar la factura 77?"), vb::vbYes);
    ventana.cmdAnular_Click();
  }
  EXPECT_EQ(Columna(g, 3), QStringList{"OTRO"});
  EXPECT_EQ(Cantidad(1, 1234), 1);
  EXPECT_TRUE(vb::IsNull(Cantidad(1, 999)));
  EXPECT_FALSE(ventana.cmdAnular->isEnabled());
}

// Rows of one invoice, its centre as long as the field holds, on two dates
// and beside another invoice: each row keeps its whole centre and its own
// keys, and the invoices are counted by their rows in the purchases' order.
TEST_F(VentanaSemen, RowsOfOneInvoiceKeepTheirOwnDateKeysAndWholeTexts) {
  const QString centro = QStringLiteral("Centro muy largo ").repeated(3).left(50);
  Compra(1, QStringLiteral("77"), centro, 1234, 2, prueba_conjuntos::Dia(2015, 1, 1));
  Compra(1, QStringLiteral("77"), centro, 999, 1, prueba_conjuntos::Dia(2005, 6, 1));
  Compra(1, QStringLiteral("77"), centro, 998, 1, prueba_conjuntos::Dia(2005, 6, 1));
  Compra(1, QStringLiteral("78"), centro, 1234, 1, prueba_conjuntos::Dia(2015, 1, 1));
  frmSemen ventana;
  ventana.show();
  controls::FlexGrid* g = ventana.Grilla_Compras_I;
  ASSERT_TRUE(QTest::qWaitFor([&] { return g->Rows() == 5 && !g->TextMatrix(1, 3).isEmpty(); }));
  EXPECT_EQ(Columna(g, 3), QStringList(4, centro));
  EXPECT_EQ(Columna(g, 4), (QStringList{"77", "77", "77", "78"}));
  EXPECT_EQ(Columna(g, 5), (QStringList{"20050601" + centro + "000000000077", "20050601" + centro + "000000000077",
                                        "20150101" + centro + "000000000077", "20150101" + centro + "000000000078"}));
  EXPECT_EQ(Columna(g, 6), (QStringList{"A" + centro + "000000000077", "A" + centro + "000000000077",
                                        "A" + centro + "000000000077", "A" + centro + "000000000078"}));
  EXPECT_EQ(Columna(g, 7), (QStringList{"A000000000077" + centro, "A000000000077" + centro,
                                        "A000000000077" + centro, "A000000000078" + centro}));
  EXPECT_EQ(ventana.Barra_Estado0->text(), QStringLiteral("2 facturas"));
  qint16 termo = 1;
  EXPECT_EQ(CL_Funciones::Cantidad_Compras_Termo(termo), 2);
}

TEST_F(VentanaSemen, TheStockTabListsBullsWithoutStockOnlyWhenAsked) {
  Stock(1, 1234, 3, QStringLiteral("Rayo"));
  Stock(1, 999, 0);
  Toro(1234, QStringLiteral("R1"), QStringLiteral("TORO UNO"));
  frmSemen ventana(nullptr, true);
  ventana.show();
  QTest::qWait(30);
  EXPECT_EQ(ventana.SSTab1->currentIndex(), 1);
  EXPECT_EQ(Columna(ventana.Grilla_Stock_I, 0), QStringList{"1234"});
  EXPECT_EQ(ventana.Grilla_Stock_I->TextMatrix(1, 4), QStringLiteral("TORO UNO"));
  ventana.Mostrar_Stock_0->setChecked(true);
  EXPECT_EQ(Columna(ventana.Grilla_Stock_I, 0), (QStringList{"999", "1234"}));
  EXPECT_EQ(ventana.Grilla_Stock_I->TextMatrix(1, 4), QStringLiteral("   - No figura en padrón -"));
  EXPECT_EQ(ventana.Barra_Estado1_Toros->text(), QStringLiteral("2 toros"));
  EXPECT_EQ(ventana.Barra_Estado1_Pajuelas->text(), QStringLiteral("3 pajuelas"));
}

TEST_F(VentanaSemen, TheStockEditorRefusesARiseAndATextThatIsNoNumber) {
  Stock(1, 1234, 3, QStringLiteral("Rayo"));
  struct Caso {
    QString stock;
    CL_Funciones::Cambio_Stock resultado;
    QVariant queda;
  };
  for (const Caso& c : {Caso{"4", CL_Funciones::Cambio_Stock::Aumento, 3}, Caso{"", CL_Funciones::Cambio_Stock::No_Numerico, 3},
                        Caso{"dos", CL_Funciones::Cambio_Stock::No_Numerico, 3},
                        Caso{"2", CL_Funciones::Cambio_Stock::Guardado, 2}}) {
    EXPECT_EQ(CL_Funciones::Modificar_Datos_Stock(1, 1234, QStringLiteral("Rayo"), QStringLiteral("R"), c.stock), c.resultado)
        << c.stock.toStdString();
    EXPECT_EQ(Cantidad(1, 1234), c.queda) << c.stock.toStdString();
  }
  Ejecutar(QStringLiteral("UPDATE Stock_Semen SET Cantidad_Stock = 3"));
  frmModif_Stock_Semen editor(nullptr, 1, 1234);
  EXPECT_EQ(editor.txtApodo->text(), QStringLiteral("Rayo"));
  editor.txtStock->setText(QString());
  ScriptedDialogs dialogos;
  dialogos.Expect(Kind::MessageBox, QStringLiteral("El stock debe ser un número entero"), vb::vbOK);
  editor.cmdAceptar_Click();
  EXPECT_EQ(Cantidad(1, 1234), 3);
}

TEST_F(VentanaSemen, ThePurchaseEditorLoadsAnInvoiceAndSavesItsChange) {
  Ejecutar(QStringLiteral("INSERT INTO Centros_Inseminacion VALUES ('CIAVT')"));
  Compra(1, QStringLiteral("77"), QStringLiteral("CIAVT"), 1234, 2, prueba_conjuntos::Dia(2015, 1, 1));
  Stock(1, 1234, 2);
  frmAM_Compras_Semen editor(nullptr, 1, std::pair{QStringLiteral("77"), QStringLiteral("CIAVT")});
  EXPECT_EQ(editor.txtHBA[0]->text(), QStringLiteral("1234"));
  EXPECT_EQ(editor.txtCantidad[0]->text(), QStringLiteral("2"));
  EXPECT_EQ(editor.Fecha_Factura->Text(), QStringLiteral("01/01/15"));
  editor.txtCantidad[0]->setText(QStringLiteral("5"));
  editor.cmdAceptar_Click();
  EXPECT_EQ(Cantidad(1, 1234), 5);
  // A new invoice without a date is refused with its message.
  frmAM_Compras_Semen nueva(nullptr, 1, std::nullopt);
  EXPECT_EQ(nueva.Centro_Inseminacion->count(), 1);
  ScriptedDialogs dialogos;
  dialogos.Expect(Kind::MessageBox, QStringLiteral("Debe ingresar la fecha de la factura"), vb::vbOK);
  nueva.cmdAceptar_Click();
}

// An invoice stored with its centre or its number Null (written by another
// program) is the invoice with that box empty: chosen in the semen window it
// opens in the editor with its date and items, and its change is saved over
// its own rows; cancelled from the window, its rows and straws go.
TEST_F(VentanaSemen, AnInvoiceWithANullCentreOrNumberLoadsSavesAndCancelsAsAnyOther) {
  const struct Caso {
    const char* nulo;  // the field stored Null
    bool anular;       // cancelled instead of changed
    QString guardada;  // the invoice's rows afterwards: number|centre|bull|straws
    int stock;         // bull 222's straws afterwards
  } casos[] = {
      {"Centro_Inseminacion", false, QStringLiteral("00000002|CIAVT|222|6"), 6},
      {"N_Factura", false, QStringLiteral("00000003|CIAVT|222|6"), 6},
      {"Centro_Inseminacion", true, QString(), 0},
      {"N_Factura", true, QString(), 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(testing::Message() << c.nulo << (c.anular ? " cancelled" : " changed"));
    Ejecutar(QStringLiteral("DELETE FROM Compras_Semen"));
    Ejecutar(QStringLiteral("DELETE FROM Stock_Semen"));
    Compra(1, QStringLiteral("00000002"), QStringLiteral("CIAVT"), 222, 5, prueba_conjuntos::Dia(2025, 11, 2));
    Ejecutar(QStringLiteral("UPDATE Compras_Semen SET %1 = NULL").arg(QString::fromLatin1(c.nulo)));
    Stock(1, 222, 5);
    frmSemen ventana;
    ventana.show();
    controls::FlexGrid* g = ventana.Grilla_Compras_I;
    ASSERT_TRUE(QTest::qWaitFor([&] { return g->Rows() == 2 && g->TextMatrix(1, 1) == QLatin1String("222"); }));
    ventana.Seleccionar_Compra(1);
    ASSERT_TRUE(ventana.cmdModificar->isEnabled());
    if (c.anular) {
      ScriptedDialogs dialogos;
      dialogos.Expect(Kind::MessageBox, QStringLiteral("¿Confirma que quiere eliminar la factura "), vb::vbYes);
      ventana.cmdAnular_Click();
    } else {
      QString mostrada;
      bool aceptada = false;
      QTimer::singleShot(0, &ventana, [&] {
        ASSERT_TRUE(QTest::qWaitFor([] { return qobject_cast<frmAM_Compras_Semen*>(QApplication::activeModalWidget()); }));
        auto* editor = qobject_cast<frmAM_Compras_Semen*>(QApplication::activeModalWidget());
        mostrada = editor->txtNumero_Factura->text() + u'|' + editor->Centro_Inseminacion->currentText() + u'|' +
                   editor->Fecha_Factura->Text() + u'|' + editor->txtHBA[0]->text() + u'x' +
                   editor->txtCantidad[0]->text();
        // The user fills the empty box and changes the straws.
        if (editor->txtNumero_Factura->text().isEmpty()) editor->txtNumero_Factura->setText(QStringLiteral("3"));
        if (editor->Centro_Inseminacion->currentText().isEmpty())
          editor->Centro_Inseminacion->setEditText(QStringLiteral("CIAVT"));
        editor->txtCantidad[0]->setText(QStringLiteral("6"));
        ScriptedDialogs ninguno;
        editor->cmdAceptar_Click();
        aceptada = editor->result() == QDialog::Accepted;
        if (!aceptada) editor->reject();
      });
      ventana.cmdModificar_Click();
      EXPECT_EQ(mostrada.toStdString(), qstrcmp(c.nulo, "N_Factura") == 0 ? "|CIAVT|02/11/25|222x5"
                                                                          : "00000002||02/11/25|222x5");
      EXPECT_TRUE(aceptada);
    }
    QStringList filas;
    for (dao::Recordset rs = Base_Datos.OpenRecordset(QStringLiteral(
             "SELECT N_Factura, Centro_Inseminacion, HBA_Toro, Cantidad_Comprada FROM Compras_Semen ORDER BY rowid"));
         !rs.Eof(); rs.MoveNext())
      filas << QStringLiteral("%1|%2|%3|%4").arg(rs.TextValue(0), rs.TextValue(1), rs.TextValue(2), rs.TextValue(3));
    EXPECT_EQ(filas.join(u'\n').toStdString(), c.guardada.toStdString());
    EXPECT_EQ(Cantidad(1, 222).toInt(), c.stock);
  }
}

// The focus that leaves the purchase editor as it is destroyed no longer
// reaches its handler of the application's focus changes, which would run on
// a half-destroyed window.
TEST_F(VentanaSemen, DestroyingThePurchaseEditorWithTheFocusInsideLeavesItsFocusHandlerOut) {
  auto editor = std::make_unique<frmAM_Compras_Semen>(nullptr, 1, std::nullopt);
  editor->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
  editor->activateWindow();
  editor->txtNumero_Factura->setFocus();
  ASSERT_TRUE(testing_support::WaitUntil([&] { return editor->txtNumero_Factura->hasFocus(); }));
  const testing_support::FocusAtDestruction foco =
      testing_support::DestroyWithFocus(editor.get(), [&] { editor.reset(); });
  EXPECT_TRUE(foco.focusLeft);
  EXPECT_FALSE(foco.stillListening);
}

// The centres' list the purchase editor drops down shows a long name whole,
// wider than its box.
TEST_F(VentanaSemen, ThePurchaseEditorsCentreListShowsLongNamesWhole) {
  const QString largo = QStringLiteral("Centro ") + QString(24, u'W') + QStringLiteral(" FIN");
  Ejecutar(QStringLiteral("INSERT INTO Centros_Inseminacion VALUES (?)"), {largo});
  frmAM_Compras_Semen editor(nullptr, 1, std::nullopt);
  editor.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
  QComboBox& caja = *editor.Centro_Inseminacion;
  caja.showPopup();
  QAbstractItemView* vista = caja.view();
  ASSERT_TRUE(QTest::qWaitFor([&] { return vista->isVisible(); }));
  const QModelIndex item = vista->model()->index(caja.findText(largo), 0);
  EXPECT_GE(std::min(vista->visualRect(item).width(), vista->viewport()->width()), vista->sizeHintForIndex(item).width());
  caja.hidePopup();
  for (const controls::ClippedText& t : controls::FindClippedTexts(editor)) EXPECT_NE(t.text, largo);
}

// Two users change one purchase: the editor's save is refused when another
// user changed its header or its items since it showed them, or deleted it;
// nothing is written, and a changed purchase shows again as stored, so a
// second save goes through. Without another user's change it saves.
TEST_F(VentanaSemen, APurchaseAnotherUserChangedOrDeletedSinceItWasShownIsNotWrittenOver) {
  const QString kDeLaFactura = QStringLiteral(" WHERE N_Termo = 1 AND N_Factura = '00000077' AND Centro_Inseminacion = 'CIAVT'");
  // The purchase as the editor shows it and as it is stored: "date bull×straws …".
  auto en_editor = [](const frmAM_Compras_Semen& e) {
    QString texto = e.Fecha_Factura->Text();
    for (int n = 0; n < static_cast<int>(e.txtHBA.size()); ++n)
      if (!e.txtHBA[n]->text().isEmpty()) texto += u' ' + e.txtHBA[n]->text() + u'x' + e.txtCantidad[n]->text();
    return texto;
  };
  auto guardada = [&] {
    dao::Recordset rs = Base_Datos.OpenRecordset(
        QStringLiteral("SELECT Fecha_Factura, HBA_Toro, Cantidad_Comprada FROM Compras_Semen") + kDeLaFactura +
        QStringLiteral(" ORDER BY rowid"));
    QString texto = rs.Eof() ? QString() : rs.DateValue(0).toQDate().toString(QStringLiteral("dd/MM/yy"));
    for (; !rs.Eof(); rs.MoveNext()) texto += QStringLiteral(" %1x%2").arg(rs.IntValue(1)).arg(rs.IntValue(2));
    return texto;
  };
  // What a save writes: the purchases, the stock, the centres and the log.
  auto estado = [] {
    QString texto;
    for (const char* sql : {"SELECT N_Factura, Fecha_Factura, Centro_Inseminacion, HBA_Toro, Cantidad_Comprada "
                            "FROM Compras_Semen ORDER BY rowid",
                            "SELECT HBA_Toro, Cantidad_Stock FROM Stock_Semen ORDER BY HBA_Toro",
                            "SELECT Centro_Inseminacion FROM Centros_Inseminacion ORDER BY 1",
                            "SELECT COUNT(*) FROM Operaciones"})
      for (dao::Recordset rs = Base_Datos.OpenRecordset(QString::fromLatin1(sql)); !rs.Eof(); rs.MoveNext()) {
        for (int c = 0; c < rs.FieldCount(); ++c) texto += rs.TextValue(c) + u'|';
        texto += u'\n';
      }
    return texto;
  };
  Ejecutar(QStringLiteral("INSERT INTO Centros_Inseminacion VALUES ('CIAVT')"));
  for (int hba : {555, 888, 1234}) Stock(1, hba, 50);
  dao::Database otro = dao::DefaultWorkspace().OpenDatabase(Funciones::Ruta_Base_Trabajo());
  struct Caso {
    const char* cambio;
    QString sql;  // the other user's change
    QVariantList valores;
    QString mensaje;  // empty: saved
  };
  const QString kCambiado = QStringLiteral("El registro ha sido modificado por otro usuario, no se efectuará operación");
  for (const Caso& c : {
           Caso{"header changed", QStringLiteral("UPDATE Compras_Semen SET Fecha_Factura = ?") + kDeLaFactura,
                {prueba_conjuntos::Dia(2016, 2, 2)}, kCambiado},
           Caso{"item changed",
                QStringLiteral("UPDATE Compras_Semen SET Cantidad_Comprada = 9") + kDeLaFactura +
                    QStringLiteral(" AND HBA_Toro = 555"),
                {}, kCambiado},
           Caso{"item added",
                QStringLiteral("INSERT INTO Compras_Semen (N_Entidad, N_Productor, N_Termo, N_Factura, Fecha_Factura, "
                               "Centro_Inseminacion, HBA_Toro, Cantidad_Comprada) VALUES (1, 1, 1, '00000077', ?, 'CIAVT', 888, 4)"),
                {prueba_conjuntos::Dia(2015, 1, 1)}, kCambiado},
           Caso{"item removed", QStringLiteral("DELETE FROM Compras_Semen") + kDeLaFactura + QStringLiteral(" AND HBA_Toro = 555"),
                {}, kCambiado},
           Caso{"purchase deleted", QStringLiteral("DELETE FROM Compras_Semen") + kDeLaFactura, {},
                QStringLiteral("El registro ha sido eliminado por otro usuario")},
           Caso{"no change by others", {}, {}, {}},
       }) {
    SCOPED_TRACE(c.cambio);
    Ejecutar(QStringLiteral("DELETE FROM Compras_Semen"));
    Compra(1, QStringLiteral("00000077"), QStringLiteral("CIAVT"), 1234, 2, prueba_conjuntos::Dia(2015, 1, 1));
    Compra(1, QStringLiteral("00000077"), QStringLiteral("CIAVT"), 555, 3, prueba_conjuntos::Dia(2015, 1, 1));
    frmAM_Compras_Semen editor(nullptr, 1, std::pair{QStringLiteral("00000077"), QStringLiteral("CIAVT")});
    ASSERT_EQ(en_editor(editor), QStringLiteral("01/01/15 1234x2 555x3"));
    editor.txtCantidad[0]->setText(QStringLiteral("5"));
    if (!c.sql.isEmpty()) otro.Execute(c.sql, c.valores);
    if (c.mensaje.isEmpty()) {
      ScriptedDialogs ninguno;
      editor.cmdAceptar_Click();
      EXPECT_EQ(editor.result(), QDialog::Accepted);
      EXPECT_EQ(guardada(), QStringLiteral("01/01/15 1234x5 555x3"));
      continue;
    }
    const QString antes = estado();
    const QString escrito = en_editor(editor);
    {
      ScriptedDialogs dialogos;
      dialogos.Expect(Kind::MessageBox, c.mensaje, vb::vbOK);
      editor.cmdAceptar_Click();
    }
    EXPECT_EQ(estado(), antes);
    EXPECT_NE(editor.result(), QDialog::Accepted);
    if (c.mensaje != kCambiado) {
      EXPECT_EQ(en_editor(editor), escrito);  // what was typed stays
      continue;
    }
    EXPECT_EQ(en_editor(editor), guardada());
    // The change made again over the stored purchase is saved.
    editor.txtCantidad[0]->setText(QStringLiteral("6"));
    {
      ScriptedDialogs ninguno;
      editor.cmdAceptar_Click();
    }
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    EXPECT_TRUE(guardada().contains(QStringLiteral(" 1234x6"))) << guardada().toStdString();
  }
}

// The checks made when each box of the purchase editor is left, with their
// texts and icons: the number zero-filled, a date after today, the centre
// trimmed and filtered, a bull that is 0 or typed twice. What a focus path
// skipped is refused by Aceptar.
TEST_F(VentanaSemen, ThePurchaseEditorChecksEachBoxWhenItIsLeft) {
  frmAM_Compras_Semen editor(nullptr, 1, std::nullopt);
  editor.show();
  editor.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
  auto salir = [&](QWidget* de, QWidget* a) {
    de->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(testing_support::WaitForFocusChecks(editor));
    a->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(testing_support::WaitForFocusChecks(editor));
  };
  // The number: digits only, 8 digits at least.
  editor.txtNumero_Factura->setFocus();
  QTest::keyClicks(editor.txtNumero_Factura, QStringLiteral("1x23"));
  salir(editor.txtNumero_Factura, editor.Fecha_Factura);
  EXPECT_EQ(editor.txtNumero_Factura->text(), QStringLiteral("00000123"));

  // A date after today: warned, the focus back; today passes.
  editor.Fecha_Factura->SetText(vb::Date(vb::Int(vb::Today().serial) + 1).toQDate().toString(QStringLiteral("dd/MM/yy")));
  {
    ScriptedDialogs dialogos;
    dialogos.Expect(Kind::MessageBox, QStringLiteral("La fecha de la factura no puede ser mayor a la fecha actual"),
                    vb::vbOK);
    salir(editor.Fecha_Factura, editor.txtCantidad[0]);
    ASSERT_EQ(dialogos.Seen().size(), 1u);
    EXPECT_EQ(dialogos.Seen()[0].flags & 0x70, vb::vbExclamation);
  }
  EXPECT_TRUE(editor.Fecha_Factura->hasFocus());
  editor.Fecha_Factura->SetText(vb::Today().toQDate().toString(QStringLiteral("dd/MM/yy")));
  {
    ScriptedDialogs ninguno;
    salir(editor.Fecha_Factura, editor.txtCantidad[0]);
  }

  // The centre: letters, digits and blanks as typed, trimmed when left.
  QLineEdit* centro = editor.Centro_Inseminacion->lineEdit();
  centro->setFocus();
  QTest::keyClicks(centro, QStringLiteral(" CI'A "));
  EXPECT_EQ(centro->text().toUpper(), QStringLiteral(" CIA "));
  salir(centro, editor.txtCantidad[0]);
  EXPECT_EQ(editor.Centro_Inseminacion->currentText().toUpper(), QStringLiteral("CIA"));

  // Bulls: 0 and a bull typed twice are refused with the text selected;
  // meanwhile another row's box checks nothing.
  editor.txtCantidad[0]->setText(QStringLiteral("3"));
  editor.txtHBA[0]->setText(QStringLiteral("0"));
  {
    ScriptedDialogs dialogos;
    dialogos.Expect(Kind::MessageBox, QStringLiteral("El HBA ingresado no es válido"), vb::vbOK);
    salir(editor.txtHBA[0], editor.txtCantidad[1]);
    ASSERT_EQ(dialogos.Seen().size(), 1u);
    EXPECT_EQ(dialogos.Seen()[0].flags & 0x70, vb::vbExclamation);
  }
  EXPECT_TRUE(editor.txtHBA[0]->hasFocus());
  EXPECT_EQ(editor.txtHBA[0]->selectedText(), QStringLiteral("0"));
  editor.txtHBA[0]->setText(QStringLiteral("77"));
  {
    ScriptedDialogs ninguno;
    editor.txtCantidad[1]->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(testing_support::WaitForFocusChecks(editor));
  }
  editor.txtCantidad[1]->setText(QStringLiteral("2"));
  editor.txtHBA[1]->setText(QStringLiteral("77"));
  {
    ScriptedDialogs dialogos;
    dialogos.Expect(Kind::MessageBox, QStringLiteral("Ya ingresó el HBA 77 en esta factura"), vb::vbOK);
    salir(editor.txtHBA[1], editor.txtCantidad[2]);
  }
  EXPECT_TRUE(editor.txtHBA[1]->hasFocus());

  // Aceptar refuses what no box was left with, and writes nothing.
  editor.txtHBA[1]->setText(QStringLiteral("0"));
  {
    ScriptedDialogs dialogos;
    dialogos.Expect(Kind::MessageBox, QStringLiteral("El HBA ingresado no es válido"), vb::vbOK);
    editor.cmdAceptar_Click();
    EXPECT_EQ(dialogos.Seen()[0].flags & 0x70, vb::vbExclamation);
  }
  EXPECT_EQ(Base_Datos.Scalar(QStringLiteral("SELECT COUNT(*) FROM Compras_Semen")).toInt(), 0);
  editor.txtHBA[1]->setText(QStringLiteral("78"));
  editor.txtNumero_Factura->setText(QStringLiteral("45"));
  editor.Centro_Inseminacion->setEditText(QStringLiteral("  Otro  "));
  {
    ScriptedDialogs ninguno;
    editor.cmdAceptar_Click();
  }
  EXPECT_EQ(Base_Datos.Scalar(QStringLiteral("SELECT COUNT(*) FROM Compras_Semen WHERE N_Factura = '00000045' AND "
                                             "Centro_Inseminacion = 'Otro'"))
                .toInt(),
            2);
}

// The purchase editor's keys, a step for each rule: from a control, the
// characters typed and then a key; the control with the focus at once after
// them (and still once the checks of the box left have run), the row the
// bull picker was shown for, a box's text after them, and the centre's list
// down before and after them. Enter moves on as Tab does, in the order
// number, date, centre, then quantity and bull of each row (never a row's
// button nor the rows' frame), Aceptar, Cancelar and the number again; the
// number, date and bull boxes take digits only. The centre box corrects its
// capitals and takes letters, digits and blanks; its list drops down the
// first time it gets the focus in a new invoice, and with the list down the
// box stays editable: what is typed goes into it, Up and Down move in the
// list (nothing past its ends, as with the list up), Enter keeps what the
// box holds and moves on, F7 picks. Reaching the last row adds the next, up
// to 20; Up and Down keep to the column; F7 picks the bull of the focused
// row, from any other control (buttons too) of the first row without a
// bull, searching the register, and of none when all 20 have one.
TEST_F(VentanaSemen, ThePurchaseEditorsKeysAndTabOrder) {
  CL_Rutinas::Abrir_Productores();  // the bull picker names the producer
  Ejecutar(QStringLiteral("INSERT INTO Centros_Inseminacion VALUES ('ABS'), ('CIAVT')"));
  frmAM_Compras_Semen editor(nullptr, 1, std::nullopt);
  editor.show();
  editor.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
  EXPECT_EQ(editor.txtCantidad.size(), 2u);
  EXPECT_EQ(editor.cmdSeleccionar_Toro[0]->toolTip(), QStringLiteral("Editar inseminadores"));
  EXPECT_FALSE(editor.Scroll_Items()->isVisibleTo(&editor));
  const auto lista = [&] { return editor.Centro_Inseminacion->view()->isVisible(); };

  // The control named `nombre`; a row not loaded yet is reached as a user
  // reaches it, by going down the rows.
  const auto control = [&](const QString& nombre) -> QWidget* {
    for (int vuelta = 0; vuelta < frmAM_Compras_Semen::kItems; ++vuelta) {
      if (auto* w = editor.findChild<QWidget*>(nombre)) return w;
      QLineEdit* ultima = editor.txtCantidad.back();
      ultima->setFocus();
      if (!testing_support::WaitUntil([&] { return ultima->hasFocus(); })) break;
    }
    ADD_FAILURE() << "no control " << nombre.toStdString();
    return nullptr;
  };
  // The control of the editor with the focus (the centre box while its
  // list is down; the control that takes it when the editor is active again
  // after a picker).
  const auto foco = [&] {
    const QWidget* w = editor.focusWidget();
    return (w ? w->objectName() : QString()).toStdString();
  };
  const auto texto = [&](const char* nombre) {
    QWidget* w = control(QString::fromLatin1(nombre));
    if (auto* combo = qobject_cast<QComboBox*>(w)) return combo->currentText().toStdString();
    if (auto* caja = qobject_cast<QLineEdit*>(w)) return caja->text().toStdString();
    return std::string();
  };
  // The characters `escrito` and then `k` (none when 0), typed where a
  // user's keys go; the row the bull picker is shown for meanwhile, -1 when
  // none is. `en_picker` acts on the picker before it is cancelled.
  const auto teclear = [&](const QString& escrito, int k,
                           const std::function<void(frmSeleccionar_Toro&)>& en_picker = {}) {
    int fila = -1;
    QTimer reloj;
    QObject::connect(&reloj, &QTimer::timeout, [&] {
      auto* picker = qobject_cast<frmSeleccionar_Toro*>(QApplication::activeModalWidget());
      if (!picker || !picker->isVisible()) return;
      EXPECT_TRUE(picker->Buscar_En_Padrón);
      for (int n = 0; n < static_cast<int>(editor.txtHBA.size()); ++n)
        if (picker->HBA_Búsqueda == editor.txtHBA[n]->text() && fila < 0) fila = n;
      if (en_picker) en_picker(*picker);
      picker->Cancelar();
    });
    reloj.start(5);
    // The editor active again after a picker.
    EXPECT_TRUE(testing_support::WaitUntil([&] { return QApplication::activePopupWidget() || editor.isActiveWindow(); }));
    const auto destino = [] {
      QWidget* popup = QApplication::activePopupWidget();
      return popup ? (popup->focusWidget() ? popup->focusWidget() : popup) : QApplication::focusWidget();
    };
    for (const QChar c : escrito) QTest::keyClick(destino(), c.toLatin1());
    if (k) QTest::keyClick(destino(), static_cast<Qt::Key>(k));
    return fila;
  };

  ASSERT_FALSE(lista());

  enum Lista { Nada, Abierta, Se_Cierra };
  struct Paso {
    const char* desde;  // nullptr: where the step before left the focus
    const char* escrito;
    int tecla;
    const char* hasta;
    const char* caja = nullptr;  // a box whose text after the step is `contenido`
    const char* contenido = nullptr;
    int picker = -1;
    Lista lista = Nada;  // down before the keys: and after them, or closed by them
  };
  const Paso pasos[] = {
      {"txtNumero_Factura", "1x2", Qt::Key_Return, "Fecha_Factura", "txtNumero_Factura", "00000012"},
      {nullptr, "a010120", Qt::Key_Return, "Centro_Inseminacion", "Fecha_Factura", "01/01/20"},
      // The list, down the first time: Up and Down in it, nothing past its ends.
      {nullptr, "", Qt::Key_Down, "Centro_Inseminacion", "Centro_Inseminacion", "ABS", -1, Abierta},
      {nullptr, "", Qt::Key_Down, "Centro_Inseminacion", "Centro_Inseminacion", "CIAVT", -1, Abierta},
      {nullptr, "", Qt::Key_Down, "Centro_Inseminacion", "Centro_Inseminacion", "CIAVT", -1, Abierta},
      {nullptr, "", Qt::Key_Up, "Centro_Inseminacion", "Centro_Inseminacion", "ABS", -1, Abierta},
      {nullptr, "", Qt::Key_Up, "Centro_Inseminacion", "Centro_Inseminacion", "ABS", -1, Abierta},
      // Typed into the box, capitals corrected, an apostrophe dropped.
      {nullptr, "\b\b\bnu'evo", 0, "Centro_Inseminacion", "Centro_Inseminacion", "Nuevo", -1, Abierta},
      // Enter keeps what the box holds, not the list's item.
      {nullptr, "", Qt::Key_Return, "txtCantidad_0", "Centro_Inseminacion", "Nuevo", -1, Se_Cierra},
      // With the list up (on its first item): Up and Down as ever, nothing
      // past the ends.
      {"Centro_Inseminacion", "", Qt::Key_Up, "Centro_Inseminacion", "Centro_Inseminacion", "Nuevo"},
      {nullptr, "", Qt::Key_Down, "Centro_Inseminacion", "Centro_Inseminacion", "CIAVT"},
      {nullptr, "", Qt::Key_Down, "Centro_Inseminacion", "Centro_Inseminacion", "CIAVT"},
      {nullptr, "", Qt::Key_Up, "Centro_Inseminacion", "Centro_Inseminacion", "ABS"},
      {"txtCantidad_0", "2", Qt::Key_Return, "txtHBA_0", "txtCantidad_0", "2"},
      {nullptr, "1a5", Qt::Key_Return, "txtCantidad_1", "txtHBA_0", "15"},
      {"txtHBA_0", "", Qt::Key_Tab, "txtCantidad_1"},
      {"txtHBA_1", "", Qt::Key_Return, "txtCantidad_2"},
      {"txtHBA_3", "", Qt::Key_Up, "txtHBA_2"},
      {"txtCantidad_5", "", Qt::Key_Down, "txtCantidad_6"},
      {"txtCantidad_0", "", Qt::Key_Up, "txtCantidad_0"},
      {"txtHBA_19", "", Qt::Key_Down, "txtHBA_19"},
      {"txtHBA_19", "", Qt::Key_Return, "cmdAceptar"},
      {"cmdAceptar", "", Qt::Key_Tab, "cmdCancelar"},
      {"cmdCancelar", "", Qt::Key_Tab, "txtNumero_Factura"},
      {"txtNumero_Factura", "", Qt::Key_Backtab, "cmdCancelar"},
      // Rows 0 to 2 have their bull (set below).
      {"txtCantidad_2", "", Qt::Key_F7, "txtHBA_2", nullptr, nullptr, 2},
      {"txtHBA_1", "", Qt::Key_F7, "txtHBA_1", nullptr, nullptr, 1},
      {"txtNumero_Factura", "", Qt::Key_F7, "txtHBA_3", nullptr, nullptr, 3},
      {"Fecha_Factura", "", Qt::Key_F7, "txtHBA_3", nullptr, nullptr, 3},
      {"Centro_Inseminacion", "", Qt::Key_F7, "txtHBA_3", nullptr, nullptr, 3},
      {"Centro_Inseminacion", "", Qt::Key_F4, "Centro_Inseminacion"},
      {nullptr, "", Qt::Key_F7, "txtHBA_3", nullptr, nullptr, 3, Se_Cierra},
      {"cmdAceptar", "", Qt::Key_F7, "txtHBA_3", nullptr, nullptr, 3},
      {"cmdCancelar", "", Qt::Key_F7, "txtHBA_3", nullptr, nullptr, 3},
      {"cmdSeleccionar_Toro_0", "", Qt::Key_F7, "txtHBA_3", nullptr, nullptr, 3},
  };
  ScriptedDialogs ninguno;
  for (const Paso& p : pasos) {
    SCOPED_TRACE(std::string(p.desde ? p.desde : "") + " " + p.escrito + " " +
                 QKeySequence(p.tecla).toString().toStdString() + " > " + p.hasta);
    if (p.tecla == Qt::Key_F7)
      for (int n = 0; n < 3; ++n) editor.txtHBA[n]->setText(QString::number(100 + n));
    if (p.desde) {
      QWidget* desde = control(QString::fromLatin1(p.desde));
      ASSERT_TRUE(desde);
      desde->setFocus(Qt::OtherFocusReason);
      ASSERT_TRUE(testing_support::WaitUntil([&] { return desde->hasFocus(); }));
      ASSERT_TRUE(testing_support::WaitForFocusChecks(editor));
    }
    if (p.lista != Nada) {
      ASSERT_TRUE(testing_support::WaitUntil(lista));
    }
    EXPECT_EQ(teclear(QString::fromLatin1(p.escrito), p.tecla), p.picker);
    // At once, and once the checks of the box left have run.
    EXPECT_EQ(foco(), p.hasta);
    ASSERT_TRUE(testing_support::WaitForFocusChecks(editor));
    ASSERT_TRUE(testing_support::WaitUntil([&] { return editor.isActiveWindow(); }));
    EXPECT_EQ(foco(), p.hasta);
    if (p.caja) {
      EXPECT_EQ(texto(p.caja), p.contenido);
    }
    if (p.lista != Nada) {
      EXPECT_EQ(lista(), p.lista == Abierta);
    }
  }
  EXPECT_EQ(editor.txtCantidad.size(), 20u);

  // 31/02/05 is refused and the box keeps the focus; left again unchanged,
  // it is cleared without a message and still keeps it.
  editor.Fecha_Factura->Clear();
  editor.Fecha_Factura->setFocus();
  ASSERT_TRUE(testing_support::WaitUntil([&] { return editor.Fecha_Factura->hasFocus(); }));
  QTest::keyClicks(editor.Fecha_Factura, QStringLiteral("310205"));
  {
    ScriptedDialogs dialogos;
    dialogos.Expect(Kind::MessageBox, QStringLiteral("No ingresó una fecha válida"), vb::vbOK);
    QTest::keyClick(editor.Fecha_Factura, Qt::Key_Tab);
    EXPECT_TRUE(testing_support::WaitForFocusChecks(editor));
    EXPECT_EQ(dialogos.Seen().size(), 1u);
    EXPECT_EQ(foco(), "Fecha_Factura");
  }
  {
    ScriptedDialogs ninguno;
    QTest::keyClick(editor.Fecha_Factura, Qt::Key_Return);
    EXPECT_TRUE(testing_support::WaitForFocusChecks(editor));
    EXPECT_EQ(editor.Fecha_Factura->Text(), QStringLiteral("__/__/__"));
    EXPECT_EQ(foco(), "Fecha_Factura");
  }

  // Each pick opens a picker anew, on the register with the row's bull:
  // what the user did in the last one (the stock chosen, a text typed) is
  // gone.
  editor.txtHBA[4]->setText(QStringLiteral("123"));
  editor.txtHBA[4]->setFocus();
  ASSERT_TRUE(testing_support::WaitUntil([&] { return editor.txtHBA[4]->hasFocus(); }));
  EXPECT_EQ(teclear(QString(), Qt::Key_F7,
                    [](frmSeleccionar_Toro& picker) {
                      QTest::keyClicks(picker.txtTexto_Busqueda, QStringLiteral("zz"));
                      picker.optDesde_Stock->click();
                      EXPECT_TRUE(picker.optDesde_Stock->isChecked());
                    }),
            4);
  for (int vez = 0; vez < 2; ++vez) {
    bool padron = false;
    QString busqueda = QStringLiteral("?");
    EXPECT_EQ(teclear(QString(), Qt::Key_F7,
                      [&](frmSeleccionar_Toro& picker) {
                        padron = picker.optDesde_Padron->isChecked();
                        busqueda = picker.txtTexto_Busqueda->text();
                      }),
              4);
    EXPECT_TRUE(padron);
    EXPECT_EQ(busqueda, QString());
  }

  // All 20 rows with a bull: F7 away from the rows picks none.
  for (int n = 0; n < frmAM_Compras_Semen::kItems; ++n) editor.txtHBA[n]->setText(QString::number(200 + n));
  editor.cmdAceptar->setFocus();
  ASSERT_TRUE(testing_support::WaitUntil([&] { return editor.cmdAceptar->hasFocus(); }));
  EXPECT_EQ(teclear(QString(), Qt::Key_F7), -1);
  editor.reject();
}

// The rows: two at first, one more each time the last gets the focus, up
// to 20; the scroll bar shows once a row box gets the focus while nine rows
// or more are loaded. An invoice of one item opens with an empty row after
// it, one of 20 with no empty row.
TEST_F(VentanaSemen, ThePurchaseEditorAddsItsRowsAsTheyAreReached) {
  frmAM_Compras_Semen editor(nullptr, 1, std::nullopt);
  editor.show();
  editor.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
  ASSERT_EQ(editor.txtCantidad.size(), 2u);
  for (int n = 0; n < frmAM_Compras_Semen::kItems; ++n) {
    SCOPED_TRACE(n);
    editor.txtHBA[n]->setFocus();
    ASSERT_TRUE(testing_support::WaitUntil([&] { return editor.txtHBA[n]->hasFocus(); }));
    EXPECT_EQ(static_cast<int>(editor.txtCantidad.size()), std::min(n + 2, frmAM_Compras_Semen::kItems));
    EXPECT_EQ(editor.Scroll_Items()->isVisibleTo(&editor), n >= 7);
    // The focused row is in sight.
    const QPoint arriba = editor.txtHBA[n]->mapTo(&editor, QPoint(0, 0));
    const QWidget* marco = editor.findChild<QWidget*>(QStringLiteral("fraItems"));
    EXPECT_GE(arriba.y(), marco->y());
    EXPECT_LE(arriba.y() + editor.txtHBA[n]->height(), marco->y() + marco->height());
  }
  EXPECT_FALSE(editor.Agregar_Item(20));
  editor.reject();

  Ejecutar(QStringLiteral("INSERT INTO Centros_Inseminacion VALUES ('CIAVT')"));
  Compra(1, QStringLiteral("00000001"), QStringLiteral("CIAVT"), 1234, 2, prueba_conjuntos::Dia(2015, 1, 1));
  frmAM_Compras_Semen uno(nullptr, 1, std::pair{QStringLiteral("00000001"), QStringLiteral("CIAVT")});
  ASSERT_EQ(uno.txtHBA.size(), 2u);
  EXPECT_EQ(uno.txtHBA[0]->text(), QStringLiteral("1234"));
  EXPECT_EQ(uno.txtHBA[1]->text(), QString());
  for (int n = 0; n < 20; ++n)
    Compra(1, QStringLiteral("00000020"), QStringLiteral("CIAVT"), 500 + n, 1, prueba_conjuntos::Dia(2015, 1, 1));
  frmAM_Compras_Semen veinte(nullptr, 1, std::pair{QStringLiteral("00000020"), QStringLiteral("CIAVT")});
  ASSERT_EQ(veinte.txtHBA.size(), 20u);
  EXPECT_EQ(veinte.txtHBA[19]->text(), QStringLiteral("519"));
}

// The centre box: its list drops down the first time it gets the focus in
// a new invoice (not in a change); typed keys have their capitals
// corrected and only letters, digits and blanks pass.
TEST_F(VentanaSemen, ThePurchaseEditorsCentreBox) {
  Ejecutar(QStringLiteral("INSERT INTO Centros_Inseminacion VALUES ('CIAVT')"));
  Compra(1, QStringLiteral("00000001"), QStringLiteral("CIAVT"), 1234, 2, prueba_conjuntos::Dia(2015, 1, 1));
  for (const bool nueva : {true, false}) {
    SCOPED_TRACE(nueva);
    frmAM_Compras_Semen editor(nullptr, 1,
                               nueva ? std::nullopt
                                     : std::optional{std::pair{QStringLiteral("00000001"), QStringLiteral("CIAVT")}});
    editor.show();
    editor.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    QComboBox* centro = editor.Centro_Inseminacion;
    centro->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(testing_support::WaitUntil([&] { return centro->hasFocus(); }));
    const auto desplegada = [&] { return centro->view()->isVisible(); };
    EXPECT_EQ(QTest::qWaitFor(desplegada, nueva ? 5000 : 200), nueva);
    centro->hidePopup();
    EXPECT_TRUE(testing_support::WaitUntil([&] { return !desplegada() && centro->hasFocus(); }));
    if (!nueva) continue;
    // Not again.
    editor.txtNumero_Factura->setFocus();
    EXPECT_TRUE(testing_support::WaitUntil([&] { return editor.txtNumero_Factura->hasFocus(); }));
    centro->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(testing_support::WaitUntil([&] { return centro->hasFocus(); }));
    EXPECT_FALSE(QTest::qWaitFor(desplegada, 200));
    centro->setEditText(QString());
    ScriptedDialogs ninguno;
    QTest::keyClicks(centro, QStringLiteral("ab;c d"));
    EXPECT_EQ(centro->currentText(), QStringLiteral("Abc d"));
  }
}

// A new invoice in the purchase editor, shown and active; the centres ABS
// and GENEX are known.
class CompraNueva : public VentanaSemen {
 protected:
  void SetUp() override {
    VentanaSemen::SetUp();
    Ejecutar(QStringLiteral("INSERT INTO Centros_Inseminacion VALUES ('ABS'), ('GENEX')"));
    compra = std::make_unique<frmAM_Compras_Semen>(nullptr, 1, std::nullopt);
    compra->show();
    compra->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(compra.get()));
  }
  void TearDown() override {
    compra.reset();
    VentanaSemen::TearDown();
  }
  static bool Enfocado(QWidget* w) {
    return testing_support::WaitUntil([w] { return w->hasFocus(); });
  }
  std::unique_ptr<frmAM_Compras_Semen> compra;
};

// The centre box keeps what is typed, through its own key rules, with no
// name of the list filled in (a new centre that begins as an old one can be
// typed); Tab or Shift+Tab into it leaves the caret at the end of its text,
// nothing selected.
TEST_F(CompraNueva, ThePurchaseEditorsCentreBoxKeepsWhatIsTypedAndItsCaret) {
  frmAM_Compras_Semen& editor = *compra;
  QComboBox* centro = editor.Centro_Inseminacion;
  // (Its list drops down the first time: up again.)
  centro->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(testing_support::WaitUntil([&] { return centro->view()->isVisible(); }));
  centro->hidePopup();
  ASSERT_TRUE(testing_support::WaitUntil([&] { return !centro->view()->isVisible() && centro->hasFocus(); }));
  const struct {
    const char* tecleado;
    Qt::Key tecla;
    const char* queda;
  } casos[] = {{"ab", Qt::Key_Tab, "Ab"}, {"ge", Qt::Key_Return, "Ge"}, {"GEN", Qt::Key_Tab, "GEN"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.tecleado);
    centro->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(Enfocado(centro));
    centro->setEditText(QString());
    QTest::keyClicks(centro, QString::fromLatin1(c.tecleado));
    EXPECT_EQ(centro->currentText().toStdString(), c.queda);
    EXPECT_FALSE(centro->lineEdit()->hasSelectedText());
    QTest::keyClick(centro, c.tecla);
    ASSERT_TRUE(Enfocado(editor.txtCantidad[0]));
    ASSERT_TRUE(testing_support::WaitForFocusChecks(editor));
    EXPECT_EQ(centro->currentText().toStdString(), c.queda);
  }
  // Into it by Tab from the date box and by Shift+Tab from the first
  // quantity: the caret after the text.
  centro->setEditText(QStringLiteral("ABS"));
  for (QWidget* desde : {static_cast<QWidget*>(editor.Fecha_Factura), static_cast<QWidget*>(editor.txtCantidad[0])}) {
    SCOPED_TRACE(desde->objectName().toStdString());
    desde->setFocus();
    ASSERT_TRUE(Enfocado(desde));
    ASSERT_TRUE(testing_support::WaitForFocusChecks(editor));
    if (desde == editor.Fecha_Factura)
      QTest::keyClick(desde, Qt::Key_Tab);
    else
      QTest::keyClick(desde, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(Enfocado(centro));
    EXPECT_FALSE(centro->lineEdit()->hasSelectedText());
    EXPECT_EQ(centro->lineEdit()->cursorPosition(), 3);
  }
}

// A row whose bull box was refused and then emptied and left passes: the
// next row's box is checked again.
TEST_F(CompraNueva, ThePurchaseEditorsEmptiedBullBoxEndsItsRowsCheck) {
  frmAM_Compras_Semen& editor = *compra;
  editor.txtHBA[0]->setFocus();
  ASSERT_TRUE(Enfocado(editor.txtHBA[0]));
  for (int fila = 0; fila < 2; ++fila) {
    SCOPED_TRACE(fila);
    QLineEdit* hba = editor.txtHBA[static_cast<size_t>(fila)];
    QTest::keyClicks(hba, QStringLiteral("0"));
    ScriptedDialogs dialogos;
    dialogos.Expect(Kind::MessageBox, QStringLiteral("El HBA ingresado no es válido"), vb::vbOK);
    QTest::keyClick(hba, Qt::Key_Tab);
    ASSERT_TRUE(testing_support::WaitForFocusChecks(editor));
    EXPECT_EQ(dialogos.Seen().size(), 1u);
    ASSERT_TRUE(Enfocado(hba));
    EXPECT_EQ(hba->selectedText(), QStringLiteral("0"));
    // Emptied and left: the row passes.
    QTest::keyClick(hba, Qt::Key_Backspace);
    QTest::keyClick(hba, Qt::Key_Tab);
    QLineEdit* siguiente = editor.txtCantidad[static_cast<size_t>(fila) + 1];
    ASSERT_TRUE(Enfocado(siguiente));
    ASSERT_TRUE(testing_support::WaitForFocusChecks(editor));
    QTest::keyClick(siguiente, Qt::Key_Tab);
    ASSERT_TRUE(Enfocado(editor.txtHBA[static_cast<size_t>(fila) + 1]));
  }
}

// A date refused as the centre box takes the focus (its message a real
// window, as on a desktop): the centre's list does not drop behind the
// message, the focus is back in the date box, and the list drops the first
// time the box does keep the focus.
TEST_F(CompraNueva, ThePurchaseEditorsCentreListWaitsForARefusedDate) {
  frmAM_Compras_Semen& editor = *compra;
  QComboBox* centro = editor.Centro_Inseminacion;
  const auto desplegada = [&] { return centro->view()->isVisible(); };
  editor.Fecha_Factura->setFocus();
  ASSERT_TRUE(testing_support::WaitUntil([&] { return editor.Fecha_Factura->hasFocus(); }));
  QTest::keyClicks(editor.Fecha_Factura, QStringLiteral("310205"));
  {
    ScriptedDialogs dialogos;
    dialogos.Expect(Kind::MessageBox, QStringLiteral("No ingresó una fecha válida"), vb::vbOK);
    testing_support::MessageWindows mensajes;
    QTest::keyClick(editor.Fecha_Factura, Qt::Key_Tab);
    ASSERT_TRUE(testing_support::WaitUntil([&] { return mensajes.Shown().size() == 1; }));
  }
  ASSERT_TRUE(testing_support::WaitUntil([&] { return editor.isActiveWindow(); }));
  ASSERT_TRUE(testing_support::WaitForFocusChecks(editor));
  EXPECT_FALSE(desplegada());
  EXPECT_TRUE(editor.Fecha_Factura->hasFocus());
  // The date put right, the box gets the focus: its list drops.
  editor.Fecha_Factura->SetText(QStringLiteral("01/02/05"));
  {
    ScriptedDialogs ninguno;
    QTest::keyClick(editor.Fecha_Factura, Qt::Key_Tab);
    EXPECT_TRUE(testing_support::WaitUntil(desplegada));
  }
  EXPECT_EQ(editor.focusWidget(), centro);
}

}  // namespace

namespace {

// Shows the semen window and then the purchase editor for a look, on a
// real display.
TEST_F(VentanaSemen, DISABLED_Mostrar) {
  Compra(1, QStringLiteral("77"), QStringLiteral("CIAVT"), 1234, 2, prueba_conjuntos::Dia(2015, 1, 1));
  Stock(1, 1234, 3, QStringLiteral("Rayo"));
  Tambo_Con_Termo(2, 1, QStringLiteral("La Esperanza del Sur"));
  frmSemen ventana;
  ventana.show();
  QTest::qWait(4000);
  ventana.SSTab1->setCurrentIndex(1);
  QTest::qWait(3000);
  ventana.hide();
  frmAM_Compras_Semen editor(nullptr, 1, std::pair{QStringLiteral("77"), QStringLiteral("CIAVT")});
  editor.show();
  QTest::qWait(4000);
  editor.hide();
  // A new invoice whose tenth row was reached: the scroll bar shows.
  frmAM_Compras_Semen nueva(nullptr, 1, std::nullopt);
  nueva.show();
  for (int n = 0; n < 10; ++n) {
    nueva.txtCantidad[n]->setText(QString::number(n + 1));
    nueva.txtHBA[n]->setText(QString::number(1000 + n));
    nueva.txtHBA[n]->setFocus();
    QTest::qWait(100);
  }
  QTest::qWait(4000);
}

}  // namespace

namespace {

class VentanaSemenSinTermo : public prueba_semen::Semen {};

}  // namespace

// A farm that keeps semen stock but draws from no tank: the window opens on
// empty grids and says the producer has no tank.
TEST_F(VentanaSemenSinTermo, AFarmKeepingStockWithoutATankOpensTheWindow) {
  Ejecutar(QStringLiteral("UPDATE Tambos SET N_Termo = NULL, Stock_Semen_SiNo = 1 WHERE N_Tambo = 1"));
  CL_Rutinas::Abrir_Operaciones();
  CL_Rutinas::Abrir_Tambos();
  ScriptedDialogs ninguno;
  frmSemen ventana;
  ventana.show();
  // Said once the activation has run.
  EXPECT_TRUE(testing_support::WaitUntil(
      [&] { return ventana.lblTermo->text().contains(QStringLiteral("no se le ha dado de alta ningún termo")); }));
  ventana.SSTab1->setCurrentIndex(1);
  QTest::qWait(20);
  ventana.close();
}
