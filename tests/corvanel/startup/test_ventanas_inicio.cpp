// The start-up picture, the country dialog and the release of the data
// tree's root behind its small window.

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QScreen>
#include <QTimer>

#include "common/controls/command_button.h"
#include "common/platform/settings_store.h"
#include "common/platform/units.h"
#include "common/util/globales.h"
#include "corvanel/base/mlenguaje.h"
#include "corvanel/model/objeto_datos.h"
#include "corvanel/startup/frmInicial.h"
#include "corvanel/startup/frmSeleccion_Conf_Inicial.h"
#include "corvanel/startup/sesion.h"
#include "tests/corvanel/base/base_prueba.h"
#include "entorno_inicio.h"
#include "test_support.h"

namespace {

using prueba_inicio::Contenido_Configuracion;
using prueba_inicio::EntornoInicio;

QRect Pantalla_Px() { return QGuiApplication::primaryScreen()->geometry(); }

// QRect::center() works in whole pixels, so a centred window can be one off. On a screen 1920
// pixels wide, a window 407 wide may start at 756 or 757; its centre is then 959 or 960 against
// the screen's 959.
bool Centrada(const QRect& ventana) {
  const QPoint centro = Pantalla_Px().center();
  return std::abs(ventana.center().x() - centro.x()) <= 1 && std::abs(ventana.center().y() - centro.y()) <= 1;
}

// --- Start-up picture --------------------------------------------------------

class VentanaInicial : public EntornoInicio {};

// The minor number is written as a plain integer: 0 stays visible, and 10 keeps both its digits.
TEST_F(VentanaInicial, VersionCaptionHasNoLeadingZeros) {
  EXPECT_EQ(frmInicial::Texto_Version(3, 3), QStringLiteral("Versión 3.3"));
  EXPECT_EQ(frmInicial::Texto_Version(3, 0), QStringLiteral("Versión 3.0"));
  EXPECT_EQ(frmInicial::Texto_Version(2, 10), QStringLiteral("Versión 2.10"));
}

TEST_F(VentanaInicial, ShownCentredBorderlessWithItsPicture) {
  frmInicial* ventana = frmInicial::Mostrar();
  ASSERT_NE(ventana, nullptr);
  EXPECT_EQ(frmInicial::Mostrar(), ventana);  // one at a time
  EXPECT_TRUE(ventana->isVisible());
  EXPECT_TRUE(ventana->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_FALSE(ventana->windowFlags() & Qt::WindowStaysOnTopHint);
  // The size is given in twips, 1440 to the inch, so the pixels depend on the screen's resolution:
  // at 96 dpi a pixel is 15 twips and the window is 407 by 250.
  EXPECT_EQ(ventana->size(), QSize(platform::TwipsToPixelsX(6105), platform::TwipsToPixelsY(3750)));
  EXPECT_TRUE(Centrada(ventana->frameGeometry()));
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);

  auto* logo = ventana->findChild<QLabel*>(QStringLiteral("imgLogo"));
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(logo->geometry(), ventana->rect());
  EXPECT_FALSE(logo->pixmap().isNull());
  EXPECT_EQ(ventana->findChild<QWidget*>(QStringLiteral("shpBorde"))->geometry(), ventana->rect());
  auto* version = ventana->findChild<QLabel*>(QStringLiteral("lblVersion"));
  ASSERT_NE(version, nullptr);
  EXPECT_TRUE(version->text().startsWith(QStringLiteral("Versión ")));
  // No line claims a system the program does not run on.
  for (const QLabel* etiqueta : ventana->findChildren<QLabel*>()) {
    SCOPED_TRACE(etiqueta->objectName().toStdString());
    EXPECT_FALSE(etiqueta->text().contains(QStringLiteral("Windows")));
    EXPECT_FALSE(etiqueta->text().contains(QChar(174)));
  }

  // Its timer brings it to the top once and stops.
  auto* reloj = ventana->findChild<QTimer*>(QStringLiteral("Timer1"));
  ASSERT_NE(reloj, nullptr);
  // A QTimer fires only from the event loop, so its stop has to be waited for.
  EXPECT_TRUE(testing_support::WaitUntil([&] { return !reloj->isActive(); }));
}

TEST_F(VentanaInicial, UnloadingTwiceDoesNothingTheSecondTime) {
  frmInicial::Mostrar();
  frmInicial::Descargar();
  EXPECT_EQ(frmInicial::Cargado(), nullptr);
  // With no window left, Descargar() has nothing to close and must leave Cargado() null. Cargado()
  // only reports the window; unlike Mostrar(), it does not make one.
  frmInicial::Descargar();
  EXPECT_EQ(frmInicial::Cargado(), nullptr);
}

// --- Country dialog ------------------------------------------------------------

class DialogoPais : public EntornoInicio {
 protected:
  // The pointers belong to the dialog, which deletes its children: use a Partes only while its
  // dialog lives.
  struct Partes {
    QComboBox* pais;
    Corvanelo::CommandButton* aceptar;
    Corvanelo::CommandButton* cancelar;
  };
  // Finds the children by object name. findChild gives null when the name or the type does not
  // match, so renaming a control in the dialog shows up here at run time, not in the compiler.
  static Partes De(frmSeleccion_Conf_Inicial& d) {
    return {d.findChild<QComboBox*>(QStringLiteral("cmbPais")),
            d.findChild<Corvanelo::CommandButton*>(QStringLiteral("cmdAceptar")),
            d.findChild<Corvanelo::CommandButton*>(QStringLiteral("cmdCancelar"))};
  }
  static QString Pais_Guardado() {
    // The default cannot be mistaken for a country code, so a setting never written is told apart
    // from a stored one.
    return vb::GetSetting(QStringLiteral("Internacional"), QStringLiteral("Pais"), QStringLiteral("<nada>"));
  }
};

TEST_F(DialogoPais, OpensOnTheLocalesCountryOrElseArgentina) {
  struct Caso {
    long pais;
    QLocale::Language idioma;
    QLocale::Territory territorio;
    const char* elegido;
  };
  // The code alone does not settle the choice: with code 1 and Spanish, the territory Puerto Rico
  // is found, while the Dominican Republic falls back to Argentina. Codes 49 and 0 fall back as
  // well.
  for (const Caso& c : {Caso{34, QLocale::Spanish, QLocale::Spain, "España"},
                        Caso{598, QLocale::Spanish, QLocale::Uruguay, "Uruguay"},
                        Caso{1, QLocale::Spanish, QLocale::PuertoRico, "Puerto Rico"},
                        // The United States share the code 1 with Puerto Rico, and are not in the list.
                        Caso{1, QLocale::English, QLocale::UnitedStates, "Argentina"},
                        Caso{1, QLocale::Spanish, QLocale::DominicanRepublic, "Argentina"},
                        Caso{49, QLocale::German, QLocale::Germany, "Argentina"},
                        Caso{0, QLocale::C, QLocale::AnyTerritory, "Argentina"}}) {
    SCOPED_TRACE(c.elegido);
    Usar_Locale(c.idioma, c.territorio);
    // Locale and code must be in place before the dialog is built, because its choice is read
    // right after construction, without show().
    Codigo_Pais = c.pais;
    frmSeleccion_Conf_Inicial dialogo;
    const Partes p = De(dialogo);
    ASSERT_NE(p.pais, nullptr);
    EXPECT_EQ(p.pais->count(), 19);
    EXPECT_FALSE(p.pais->isEditable());
    EXPECT_EQ(p.pais->currentText(), QString::fromUtf8(c.elegido));
  }
  frmSeleccion_Conf_Inicial dialogo;
  EXPECT_EQ(dialogo.windowTitle(), QStringLiteral("Seleccionar país"));
  EXPECT_TRUE(Centrada(dialogo.frameGeometry()));
  EXPECT_EQ(De(dialogo).aceptar->Caption(), QStringLiteral("&Aceptar"));
  EXPECT_EQ(De(dialogo).cancelar->Caption(), QStringLiteral("&Cancelar"));
  // Fixed size, no minimise or maximise button, no empty band below the buttons.
  EXPECT_EQ(dialogo.minimumSize(), dialogo.maximumSize());
  EXPECT_FALSE(dialogo.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  // Below the buttons the margin the label has above.
  const QWidget* aceptar = De(dialogo).aceptar;
  const QWidget* etiqueta = dialogo.findChild<QLabel*>(QStringLiteral("lblPais"));
  ASSERT_NE(etiqueta, nullptr);
  EXPECT_NEAR(dialogo.height() - (aceptar->y() + aceptar->height()), etiqueta->y(), 1);
}

TEST_F(DialogoPais, AcceptingStoresTheCountryAndItsWords) {
  Codigo_Pais = 34;
  // Both flags start false, so that finding them true at the end shows a change made within the
  // test.
  Usar_RC = Usar_HBA = false;
  CL_Rutinas::Cargar_Palabras_Tambo();
  frmSeleccion_Conf_Inicial dialogo;
  dialogo.show();
  const Partes p = De(dialogo);
  // The dialog was opened with show(), not exec(), so the click returns here and the result can be
  // read straight away.
  p.aceptar->click();
  EXPECT_EQ(dialogo.result(), QDialog::Accepted);
  EXPECT_FALSE(dialogo.isVisible());
  EXPECT_EQ(Codigo_Pais, 34);
  EXPECT_EQ(Pais_Guardado(), QStringLiteral("34"));
  EXPECT_EQ(Palabras(), Palabras_Hato());

  // Choosing Argentina gives its words and its herd-book flags at once: the
  // animal list shows the RC and HBA columns in this very session, as in
  // every later one.
  frmSeleccion_Conf_Inicial otro;
  otro.show();
  // The entries carry the country code as item data, and findData turns 54 into its row. For a
  // code not in the list it would give -1, which clears the selection.
  De(otro).pais->setCurrentIndex(De(otro).pais->findData(54));
  De(otro).aceptar->click();
  EXPECT_EQ(Codigo_Pais, 54);
  EXPECT_EQ(Pais_Guardado(), QStringLiteral("54"));
  EXPECT_EQ(Palabras(), Palabras_Tambo());
  EXPECT_TRUE(Usar_RC);
  EXPECT_TRUE(Usar_HBA);
}

TEST_F(DialogoPais, AcceptingWithoutAChoiceAsksAgain) {
  Codigo_Pais = 52;
  frmSeleccion_Conf_Inicial dialogo;
  dialogo.show();
  // The dialog opens with a country selected, so the empty choice has to be forced: row -1 clears
  // the selection.
  De(dialogo).pais->setCurrentIndex(-1);
  testing_support::ScriptedDialogs dialogos;
  dialogos.Expect(platform::DialogKind::MessageBox, QStringLiteral("Debe seleccionar el país"), vb::vbOK);
  De(dialogo).aceptar->click();
  ASSERT_EQ(dialogos.Seen().size(), 1u);
  // The icon flags share bits, so the whole mask is compared: vbExclamation is 48, which a box
  // with vbCritical (16) or vbQuestion (32) would match only in part.
  EXPECT_EQ(dialogos.Seen()[0].flags & vb::vbExclamation, vb::vbExclamation);
  EXPECT_TRUE(dialogo.isVisible());
  EXPECT_EQ(Codigo_Pais, 52);
  EXPECT_EQ(Pais_Guardado(), QStringLiteral("<nada>"));
}

TEST_F(DialogoPais, CancellingChangesNothing) {
  Codigo_Pais = 49;
  // Comparing the whole settings content catches a write to any key, not just to Pais.
  const QByteArray antes = Contenido_Configuracion();
  frmSeleccion_Conf_Inicial dialogo;
  dialogo.show();
  // The selection is moved first, to show that choosing a row stores nothing until it is accepted.
  De(dialogo).pais->setCurrentIndex(De(dialogo).pais->findData(598));
  De(dialogo).cancelar->click();
  EXPECT_EQ(dialogo.result(), QDialog::Rejected);
  EXPECT_FALSE(dialogo.isVisible());
  EXPECT_EQ(Codigo_Pais, 49);
  EXPECT_EQ(Contenido_Configuracion(), antes);
}

TEST_F(DialogoPais, ActivationPutsTheOrdinaryPointerBack) {
  Pantalla::Fijar_Puntero(Qt::WaitCursor);
  frmSeleccion_Conf_Inicial dialogo;
  dialogo.show();
  dialogo.activateWindow();
  // Activation reaches the dialog as an event, which may come after activateWindow() has returned,
  // so the pointer's return is waited for.
  EXPECT_TRUE(testing_support::WaitUntil([] { return QApplication::overrideCursor() == nullptr; }));
}

// --- Data-tree root ------------------------------------------------------------

// A new root loads the general data at once, so these tests get a data
// folder with databases made from the blank templates.
class RaizDatos : public prueba_bases::BaseTrabajo {
 protected:
  void SetUp() override {
    BaseTrabajo::SetUp();
    prueba_inicio::Descargar_Ventanas();
    Sesion::Conectar_Ganchos();
  }

  // Records where each "Liberando memoria..." window was when it showed.
  class Observador : public QObject {
   public:
    // A filter on the application sees events before the objects they are meant for. The small
    // window opens and closes inside a single call and no pointer to it reaches the test, so it is
    // caught this way.
    Observador() { qApp->installEventFilter(this); }
    ~Observador() override { qApp->removeEventFilter(this); }
    // One rectangle per showing, in order. Copies are kept because the window is gone when the
    // test reads them.
    std::vector<QRect> mostradas;

   protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
      if (evento->type() == QEvent::Show && objeto->objectName() == QStringLiteral("frmMensaje_Descarga_Memoria")) {
        auto* ventana = static_cast<QWidget*>(objeto);
        EXPECT_EQ(ventana->findChild<QLabel*>(QStringLiteral("lblTexto"))->text(),
                  QStringLiteral("Liberando memoria..."));
        mostradas.push_back(ventana->frameGeometry());
      }
      return false;
    }
  };

  void TearDown() override {
    // A test can end with a root still in place. It is released before BaseTrabajo clears up, and
    // does not reach the next test.
    ObjetoDatoGlobal.reset();
    prueba_inicio::Descargar_Ventanas();
    Pantalla::Fijar_Puntero(Qt::ArrowCursor);
    BaseTrabajo::TearDown();
  }
};

TEST_F(RaizDatos, FirstRootComesWithoutWindow) {
  Observador ventanas;
  CL_Rutinas::Liberar_Objeto_Datos(false);  // no root: nothing
  EXPECT_TRUE(ventanas.mostradas.empty());
  CL_Rutinas::Crear_Objeto_Datos();
  EXPECT_NE(ObjetoDatoGlobal, nullptr);
  EXPECT_TRUE(ventanas.mostradas.empty());
}

TEST_F(RaizDatos, ReplacedRootGoesBehindTheWindow) {
  Observador ventanas;
  CL_Rutinas::Crear_Objeto_Datos();
  // A mark of the first root: a new root starts without an as-of date.
  ObjetoDatoGlobal->setFecha(vb::Date::FromQDate(QDate(2024, 3, 15)));

  // Nothing of a farm loaded: the window stays out of sight.
  CL_Rutinas::Crear_Objeto_Datos();
  ASSERT_EQ(ventanas.mostradas.size(), 1u);
  // The right edge lies left of the primary screen, so no part of the window shows there: at x
  // -500 with a width of 300, right() is -201.
  EXPECT_LT(ventanas.mostradas[0].right(), Pantalla_Px().left());
  ASSERT_NE(ObjetoDatoGlobal, nullptr);
  // The missing date proves that the root is a new one. Comparing addresses would not do, since
  // the new object may get the old one's memory.
  EXPECT_TRUE(ObjetoDatoGlobal->Fecha().IsZero());

  // With a farm's records loaded the release takes a while: the window is centred.
  ObjetoDatoGlobal->setHay_Tambos_Cargados(true);
  CL_Rutinas::Crear_Objeto_Datos();
  ASSERT_EQ(ventanas.mostradas.size(), 2u);
  EXPECT_TRUE(Centrada(ventanas.mostradas[1]));
  EXPECT_NE(ObjetoDatoGlobal, nullptr);
  EXPECT_FALSE(ObjetoDatoGlobal->Hay_Tambos_Cargados());
  EXPECT_EQ(platform::FindOpenWindow(QStringLiteral("frmMensaje_Descarga_Memoria")), nullptr);
}

TEST_F(RaizDatos, ReleasedDirectlyOrBehindTheWindow) {
  Observador ventanas;
  CL_Rutinas::Crear_Objeto_Datos();
  // True releases the root directly, false behind the window; after either call the global pointer
  // is null.
  CL_Rutinas::Liberar_Objeto_Datos(true);
  EXPECT_EQ(ObjetoDatoGlobal, nullptr);
  EXPECT_TRUE(ventanas.mostradas.empty());

  CL_Rutinas::Crear_Objeto_Datos();
  CL_Rutinas::Liberar_Objeto_Datos(false);
  EXPECT_EQ(ObjetoDatoGlobal, nullptr);
  EXPECT_EQ(ventanas.mostradas.size(), 1u);
}

}  // namespace
