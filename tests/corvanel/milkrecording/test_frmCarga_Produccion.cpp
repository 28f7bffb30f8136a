// The production entry window: its opening for a new test day through the
// header editor, for an edited one with its stored rows, the closing, and
// the filters of its boxes.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "common/controls/masked_date_box.h"
#include "common/platform/settings_store.h"
#include "common/platform/vb_values.h"
#include "common/util/globales.h"
#include "common/util/fechas_texto.h"
#include "corvanel/milkrecording/frmAM_Control.h"
#include "corvanel/milkrecording/frmCarga_Produccion.h"
#include "produccion_prueba.h"

using platform::DialogKind;
using testing_support::ScriptedDialogs;

namespace {

using prueba_produccion::Valor;

const QDate kDia(2024, 5, 20);

class CargaProduccion : public prueba_produccion::Produccion {
 protected:
  void SetUp() override {
    Produccion::SetUp();
    Ejecutar(QStringLiteral("INSERT INTO Inspectores (N_Inspector, Nombre_Insp) VALUES (1, 'Pérez')"));
    Ejecutar(QStringLiteral("UPDATE Tambos SET N_Ordenes = 2, Analisis_Grasa_SiNo = 0"));
    vb::DeleteSetting(QStringLiteral("Posiciones Pantallas"));
  }
  void TearDown() override {
    ventana.reset();
    Produccion::TearDown();
  }
  void Abrir_Nuevo(const std::function<void(frmAM_Control&)>& encabezado) {
    CL_Rutinas::Abrir_Entidades();
    CL_Rutinas::Abrir_Productores();
    CL_Rutinas::Abrir_Tambos();
    Cargar();
    ventana = std::make_unique<frmCarga_Produccion>(false);
    QTimer::singleShot(0, ventana.get(), [this, encabezado] { encabezado(ventana->Encabezado()); });
    ventana->Form_Load();
  }
  static void Aceptar(frmAM_Control& e) {
    e.Fecha_Control->SetText(Funciones::Fecha_Corta(vb::Date::FromQDate(kDia)));
    e.Inspector->setCurrentIndex(0);
    ScriptedDialogs horas;
    horas.Expect(DialogKind::MessageBox, QStringLiteral("Falta ingresar algunos datos de horas"), vb::vbYes);
    e.cmdAceptar_Click();
  }
  std::unique_ptr<frmCarga_Produccion> ventana;
};

TEST_F(CargaProduccion, CancellingTheHeaderClosesWithNothingStored) {
  Animales({QStringLiteral("A1")});
  Abrir_Nuevo([](frmAM_Control& e) { e.cmdCancelar_Click(); });
  EXPECT_TRUE(ventana->Descargar);
  ScriptedDialogs ninguno;
  ventana->close();
  EXPECT_EQ(Controles_Guardados(), 0);
  EXPECT_TRUE(vb::GetSetting(QStringLiteral("Posiciones Pantallas"), QStringLiteral("X_frmCarga_Produccion")).isEmpty());
}

// The test day the header wrote does not stay without production.
TEST_F(CargaProduccion, WithoutAnimalsInMilkTheNewTestDayIsDeletedAgain) {
  ScriptedDialogs dialogos;
  dialogos.Expect(DialogKind::MessageBox, QStringLiteral("No hay animales en lactancia"), vb::vbOK);
  Abrir_Nuevo(&CargaProduccion::Aceptar);
  EXPECT_TRUE(ventana->Descargar);
  EXPECT_EQ(Controles_Guardados(), 0);
}

TEST_F(CargaProduccion, ANewTestDayFromTheDraftIsStoredAtClosing) {
  Animales({QStringLiteral("A1"), QStringLiteral("B2")});
  Ejecutar(QStringLiteral("INSERT INTO Borradores_Tambo (N_Entidad, N_Productor, N_Tambo, Fila, RP) VALUES "
                          "(1, 1, 1, 0, 'A1'), (1, 1, 1, 1, 'B2')"));
  Abrir_Nuevo(&CargaProduccion::Aceptar);
  ASSERT_FALSE(ventana->Descargar);
  EXPECT_EQ(Controles_Guardados(), 1);
  ventana->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(ventana.get()));
  EXPECT_EQ(ventana->Lineas[0].txtRP->text(), QStringLiteral("A1"));
  EXPECT_TRUE(ventana->Lineas[0].txtIng[1]->isVisibleTo(ventana.get()));   // two milkings
  EXPECT_FALSE(ventana->Lineas[0].txtIng[3]->isVisibleTo(ventana.get()));  // no fat
  EXPECT_FALSE(ventana->Lineas[3].Linea->isVisibleTo(ventana.get()));      // past the sheet
  ventana->Lineas[1].txtIng[1]->setFocus();
  QTest::keyClicks(ventana->Lineas[1].txtIng[1], QStringLiteral("12"));
  EXPECT_EQ(ventana->Hoja.Celda(2, 1), QStringLiteral("12"));
  QTest::keyClick(ventana->Lineas[1].txtIng[1], Qt::Key_Up);  // leaving the row stores it
  EXPECT_EQ(Filas_Guardadas(kDia), 1);
  ScriptedDialogs ninguno;
  ventana->close();
  EXPECT_EQ(Filas_Guardadas(kDia), 2);
  EXPECT_EQ(Guardado(kDia, QStringLiteral("A1"), QStringLiteral("Leche1")).toDouble(), -1);
  EXPECT_EQ(Guardado(kDia, QStringLiteral("B2"), QStringLiteral("Leche2")).toDouble(), 12);
  EXPECT_FALSE(vb::GetSetting(QStringLiteral("Posiciones Pantallas"), QStringLiteral("Alto_frmCarga_Produccion")).isEmpty());
}

TEST_F(CargaProduccion, AnEditedTestDayClearedAsksAndCancelKeepsTheWindowOpen) {
  Animales({QStringLiteral("A1"), QStringLiteral("B2")});
  Control(kDia);
  Fila(kDia, QStringLiteral("A1"), 0, 12);
  Fila(kDia, QStringLiteral("B2"), 1, 10);
  Abrir_Control(kDia);
  ventana = std::make_unique<frmCarga_Produccion>(true);
  ventana->Form_Load();
  ASSERT_FALSE(ventana->Descargar);
  ventana->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(ventana.get()));
  EXPECT_EQ(ventana->Lineas[1].txtIng[0]->text(), QStringLiteral("10"));
  for (int linea : {0, 1}) ventana->Lineas[static_cast<size_t>(linea)].txtIng[0]->clear();
  const QString pregunta = QStringLiteral("¿Quiere eliminar completamente el control del ");
  {
    ScriptedDialogs dialogos;
    dialogos.Expect(DialogKind::MessageBox, pregunta, vb::vbCancel);
    ventana->close();
  }
  EXPECT_TRUE(ventana->isVisible());
  {
    ScriptedDialogs dialogos;
    dialogos.Expect(DialogKind::MessageBox, pregunta, vb::vbNo);
    ventana->cmdCerrar_Click();
  }
  EXPECT_FALSE(ventana->isVisible());
  EXPECT_EQ(Guardado(kDia, QStringLiteral("A1"), QStringLiteral("Leche1")).toDouble(), -1);
  EXPECT_EQ(Guardado(kDia, QStringLiteral("B2"), QStringLiteral("Leche1")).toDouble(), -1);
}

TEST_F(CargaProduccion, PastedTextPassesTheFiltersOfTypedText) {
  Animales({QStringLiteral("A1")});
  Control(kDia);
  Fila(kDia, QStringLiteral("A1"), 0, 12);
  Abrir_Control(kDia);
  ventana = std::make_unique<frmCarga_Produccion>(true);
  ventana->Form_Load();
  ventana->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(ventana.get()));
  QLineEdit* leche = ventana->Lineas[0].txtIng[1];
  leche->setFocus();
  QApplication::clipboard()->setText(QStringLiteral("1x2..5"));
  QTest::keySequence(leche, QKeySequence::Paste);
  EXPECT_EQ(leche->text(), QStringLiteral("12") + QChar(Separador_Decimal) + QStringLiteral("5"));
  QLineEdit* rp = ventana->Lineas[1].txtRP;
  rp->setFocus();
  QApplication::clipboard()->setText(QStringLiteral("'; DROP"));
  QTest::keySequence(rp, QKeySequence::Paste);
  EXPECT_FALSE(rp->text().contains(QLatin1Char('\'')));
  // Closing without the checks and the store.
  ventana->Cargando_Eventos = true;
  ventana->Descargar = true;
  ventana->close();
  QApplication::processEvents();
}

}  // namespace

namespace {

// For a look at both windows on a display: an edited test day of three
// milkings with fat and somatic cells, then its header.
TEST_F(CargaProduccion, DISABLED_Show) {
  Ejecutar(QStringLiteral("UPDATE Tambos SET N_Ordenes = 3, Analisis_Grasa_SiNo = 1, Tipo_Muestra_Grasa = 2, "
                          "Analisis_Cel_Som_SiNo = 1, Tipo_Muestra_Cel_Som = 0, Analisis_Prot_SiNo = 1"));
  QStringList rps;
  for (int i = 1; i <= 40; ++i) rps << QString::number(100 + i);
  Animales(rps);
  Control(kDia);
  for (int i = 0; i < 40; ++i) Fila(kDia, rps[i], i, 20 + i % 7, 140000);
  Abrir_Control(kDia);
  ventana = std::make_unique<frmCarga_Produccion>(true);
  ventana->Form_Load();
  ventana->show();
  QTimer::singleShot(3000, ventana.get(), [this] { ventana->cmdControl_Click(); });
  testing_support::WaitUntil([this] { return !ventana->isVisible(); }, 600000);
}

}  // namespace
