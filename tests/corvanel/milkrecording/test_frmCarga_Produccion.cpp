// The production entry window: its opening for a new test day through the
// header editor, for an edited one with its stored rows, the closing, the
// filters of its boxes, the entry settings applied to the sheet and the
// laboratory result file taken in.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QKeyEvent>
#include <QRadioButton>
#include <QComboBox>
#include <QLabel>
#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>
#include <QStyle>
#include <QTimer>

#include "common/controls/clipped_texts.h"
#include "common/controls/control_support.h"
#include "common/controls/masked_date_box.h"
#include "common/controls/medidas_twips.h"
#include "common/platform/settings_store.h"
#include "common/platform/vb_values.h"
#include "common/util/globales.h"
#include "common/util/fechas_texto.h"
#include "corvanel/milkrecording/configuracion_carga_produccion.h"
#include "corvanel/milkrecording/frmAM_Control.h"
#include "corvanel/milkrecording/frmCarga_Produccion.h"
#include "corvanel/milkrecording/frmConfig_Carga_Prod.h"
#include "mensajes_en_ventana.h"
#include "produccion_prueba.h"
#include "tests/support/motor_prueba.h"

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
    Abrir_Organizacion();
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
  // An edited test day of A1 (12 litres, `celSomA1` somatic cells) and B2
  // (10 litres), shown.
  void Abrir_Editado(double celSomA1 = -1) {
    Animales({QStringLiteral("A1"), QStringLiteral("B2")});
    Control(kDia);
    Fila(kDia, QStringLiteral("A1"), 0, 12, celSomA1);
    Fila(kDia, QStringLiteral("B2"), 1, 10);
    Mostrar_Editado();
  }
  // The window open on the stored test day, shown.
  void Mostrar_Editado() {
    Abrir_Control(kDia);
    ventana = std::make_unique<frmCarga_Produccion>(true);
    ventana->Form_Load();
    ASSERT_FALSE(ventana->Descargar);
    ventana->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ventana.get()));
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
  Abrir_Editado();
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

// Closing an edited test day whose sheet was not changed writes nothing, in
// either somatic-cell mode and on a file and on a server alike: laboratory
// counts that are no grade's representative count, values another program
// stored as doubles, a damaged value (on a file, the engine that can hold
// one) and animals without an entry date all stay as stored. A cell the
// user changes is the only thing written: a typed grade stores its
// representative count, and the rest of the row stays as stored.
TEST_F(CargaProduccion, AnEditedTestDayClosedWithoutChangesWritesNothing) {
  const bool archivo = !testing_support::En_Servidor();
  Ejecutar(QStringLiteral("UPDATE Tambos SET Analisis_Cel_Som_SiNo = 1"));
  Animales({QStringLiteral("A1"), QStringLiteral("B2"), QStringLiteral("C3")});
  Ejecutar(QStringLiteral("UPDATE Animales SET Fecha_Ingreso = ? WHERE RP = 'C3'"), {Valor(QDate(2024, 5, 25))});
  Control(kDia);
  const struct {
    const char* rp;
    double leche, grasa, celulas;
  } filas[] = {{"A1", 20.8, 3.47, 250000}, {"B2", 15.3, 3.9, 1200000}, {"C3", 9.7, 4.1, 208000}};
  for (int r = 0; r < 3; ++r)
    Ejecutar(QStringLiteral("INSERT INTO Produccion (N_Entidad, N_Productor, N_Tambo, Fecha_Control, RP, Fila, "
                            "Leche1, Leche2, Leche3, Grasa1, Grasa2, Grasa3, Proteina1, Proteina2, Proteina3, "
                            "Lactosa1, Lactosa2, Lactosa3, Cel_Som1, Cel_Som2, Cel_Som3) "
                            "VALUES (1, 1, 1, ?, ?, ?, ?, 10.1, -1, ?, -1, -1, -1, -1, -1, -1, -1, -1, ?, 100000, -1)"),
             {Valor(kDia), QString::fromLatin1(filas[r].rp), r, filas[r].leche, filas[r].grasa, filas[r].celulas});
  if (archivo) Ejecutar(QStringLiteral("UPDATE Produccion SET Leche2 = 'abc' WHERE RP = 'B2'"));

  const auto guardado = [](const char* rp, const char* campo) {
    return Guardado(kDia, QString::fromLatin1(rp), QString::fromLatin1(campo)).toDouble();
  };
  // As the engine holds them (a server's column of singles holds 20.8 as a
  // single already).
  const double a1_leche = guardado("A1", "Leche1");
  const double b2_grasa = guardado("B2", "Grasa1");
  const double c3_leche = guardado("C3", "Leche1");
  if (archivo) {
    EXPECT_EQ(a1_leche, 20.8);
  }

  const QString modo = QStringLiteral("Modo_Carga_Cel_Som");
  for (const auto& [por_grado, mostrado] : {std::pair{true, "6"}, {false, "250000"}}) {
    SCOPED_TRACE(por_grado);
    vb::SaveSetting(QString::fromLatin1(Config_Carga_Produccion::kSeccion), modo, por_grado ? QStringLiteral("1")
                                                                                            : QStringLiteral("0"));
    const quint64 antes = Base_Datos.ChangeCount();
    const QByteArray huella = testing_support::Huella(Base_Datos.Name());
    ASSERT_NO_FATAL_FAILURE(Mostrar_Editado());
    EXPECT_EQ(ventana->Lineas[0].txtIng[12]->text(), QString::fromLatin1(mostrado));
    EXPECT_EQ(ventana->Lineas[0].txtIng[0]->text(), QStringLiteral("20.8").replace(u'.', QLocale().decimalPoint()));
    // Leaving a row stores it only when it changed.
    for (int r : {0, 1}) {
      ventana->Lineas[static_cast<size_t>(r)].txtIng[0]->setFocus();
      QTest::keyClick(ventana->Lineas[static_cast<size_t>(r)].txtIng[0], Qt::Key_Down);
    }
    EXPECT_TRUE(ventana->Lineas[2].txtIng[0]->hasFocus());
    EXPECT_FALSE(ventana->Produccion.Hubo_Cambios);
    {
      ScriptedDialogs ninguno;
      ventana->cmdCerrar_Click();
    }
    EXPECT_FALSE(ventana->isVisible());
    EXPECT_EQ(testing_support::Huella(Base_Datos.Name()), huella);
    for (const char* tabla : {"Produccion", "Animales", "Eventos", "Controles"})
      EXPECT_FALSE(Base_Datos.MayHaveChanged(QString::fromLatin1(tabla), antes)) << tabla;
  }

  // In grade mode, C3's cells typed as grade 7 and B2's milk changed.
  vb::SaveSetting(QString::fromLatin1(Config_Carga_Produccion::kSeccion), modo, QStringLiteral("1"));
  ASSERT_NO_FATAL_FAILURE(Mostrar_Editado());
  for (const auto& [linea, caja, texto] : {std::tuple{2, 12, "7"}, {1, 0, "16"}}) {
    QLineEdit* celda = ventana->Lineas[static_cast<size_t>(linea)].txtIng[static_cast<size_t>(caja)];
    celda->setFocus();
    celda->selectAll();
    QTest::keyClicks(celda, QString::fromLatin1(texto));
  }
  {
    ScriptedDialogs ninguno;
    ventana->cmdCerrar_Click();
  }
  EXPECT_FALSE(ventana->isVisible());
  EXPECT_EQ(guardado("C3", "Cel_Som1"), 263750);
  EXPECT_EQ(guardado("C3", "Cel_Som2"), 100000);
  EXPECT_EQ(guardado("C3", "Leche1"), c3_leche);
  EXPECT_EQ(guardado("B2", "Leche1"), double(16.0F));
  EXPECT_EQ(guardado("B2", "Cel_Som1"), 1200000);
  EXPECT_EQ(guardado("B2", "Grasa1"), b2_grasa);
  EXPECT_EQ(guardado("A1", "Leche1"), a1_leche);
  EXPECT_EQ(guardado("A1", "Cel_Som1"), 250000);
  if (archivo) {
    EXPECT_EQ(Base_Datos.Scalar(QStringLiteral("SELECT COUNT(*) FROM Produccion WHERE RP = 'B2' AND Leche2 = 'abc'"))
                  .toInt(),
              1);
  }
  for (const char* rp : {"A1", "B2"})
    EXPECT_TRUE(vb::IsNull(Base_Datos.Scalar(QStringLiteral("SELECT Fecha_Ingreso FROM Animales WHERE RP = ?"),
                                             {QString::fromLatin1(rp)})))
        << rp;
}

// The walk of a user through the sheet: `caja` of line `linea` gets the
// focus (its text selected and erased, `texto` typed when given), then each
// key of `teclas` is pressed in the cell that has the focus.
void Recorrer(frmCarga_Produccion& v, int linea, int caja, const QString& texto,
              std::initializer_list<int> teclas) {
  const frmCarga_Produccion::Linea_Pantalla& l = v.Lineas[static_cast<size_t>(linea)];
  QLineEdit* celda = caja < 0 ? l.txtRP : l.txtIng[static_cast<size_t>(caja)];
  celda->setFocus();
  ASSERT_TRUE(testing_support::WaitUntil([celda] { return celda->hasFocus(); }));
  if (!texto.isNull()) {
    celda->selectAll();
    QTest::keyClick(celda, Qt::Key_Backspace);
    QTest::keyClicks(celda, texto);
  }
  for (const int tecla : teclas) {
    // The sheet swallows a row key pressed while a move settles.
    ASSERT_TRUE(testing_support::WaitUntil([&v] { return !v.Timer_Demora->isActive(); }));
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(tecla));
  }
}

// A row the user typed and stored, whose RP he then retypes as that of an
// animal another user stored a row for meanwhile (another PC on the
// server): at the close the new RP stores what the sheet showed for it, and
// the row of the former RP goes.
TEST_F(CargaProduccion, ARowWhoseRpWasRetypedStoresWhatTheSheetShowedForIt) {
  Ejecutar(QStringLiteral("UPDATE Tambos SET Analisis_Cel_Som_SiNo = 1"));
  vb::SaveSetting(QString::fromLatin1(Config_Carga_Produccion::kSeccion),
                  QStringLiteral("Modo_Carga_Cel_Som"), QStringLiteral("0"));
  Animales({QStringLiteral("C3"), QStringLiteral("A1"), QStringLiteral("B2")});
  Control(kDia);
  Fila(kDia, QStringLiteral("C3"), 0, 7);
  ASSERT_NO_FATAL_FAILURE(Mostrar_Editado());
  ASSERT_TRUE(ventana->Hoja.RP_Abierto(1));
  // A1 typed in the open row with 12.5 litres and 250000 cells; leaving the
  // row stores it.
  ASSERT_NO_FATAL_FAILURE(Recorrer(*ventana, 1, -1, QStringLiteral("A1"), {}));
  ASSERT_NO_FATAL_FAILURE(Recorrer(*ventana, 1, 0, QStringLiteral("12.5"), {}));
  ASSERT_NO_FATAL_FAILURE(Recorrer(*ventana, 1, 12, QStringLiteral("250000"), {Qt::Key_Down}));
  ASSERT_EQ(Guardado(kDia, QStringLiteral("A1"), QStringLiteral("Leche1")).toDouble(), 12.5);
  {
    dao::Database otro = Conexion();
    otro.Execute(
        QStringLiteral("INSERT INTO Produccion (N_Entidad, N_Productor, N_Tambo, Fecha_Control, RP, Fila, "
                       "Leche1, Leche2, Leche3, Grasa1, Grasa2, Grasa3, Proteina1, Proteina2, Proteina3, "
                       "Lactosa1, Lactosa2, Lactosa3, Cel_Som1, Cel_Som2, Cel_Som3) "
                       "VALUES (1, 1, 1, ?, 'B2', 5, 8, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, "
                       "1200000, -1, -1)"),
        {Valor(kDia)});
    otro.Close();
  }
  testing_support::Esperar_Cambios_De_Otro();
  ASSERT_NO_FATAL_FAILURE(Recorrer(*ventana, 1, -1, QStringLiteral("B2"), {}));
  EXPECT_EQ(ventana->Lineas[1].txtIng[0]->text(),
            QStringLiteral("12") + QChar(Separador_Decimal) + QStringLiteral("5"));
  {
    ScriptedDialogs ninguno;
    ventana->cmdCerrar_Click();
  }
  EXPECT_FALSE(ventana->isVisible());
  EXPECT_EQ(Filas_Guardadas(kDia), 2);
  EXPECT_TRUE(vb::IsNull(Guardado(kDia, QStringLiteral("A1"), QStringLiteral("Fila"))));
  EXPECT_EQ(Guardado(kDia, QStringLiteral("B2"), QStringLiteral("Leche1")).toDouble(), 12.5);
  EXPECT_EQ(Guardado(kDia, QStringLiteral("B2"), QStringLiteral("Cel_Som1")).toDouble(), 250000);
  EXPECT_EQ(Guardado(kDia, QStringLiteral("B2"), QStringLiteral("Fila")).toInt(), 1);
  EXPECT_EQ(Guardado(kDia, QStringLiteral("C3"), QStringLiteral("Leche1")).toDouble(), 7);
}

// Keys as the window system delivers them, to the window's focus widget.
void Teclear(QWidget& ventana, const QString& texto) {
  for (const QChar c : texto) QTest::keyClick(ventana.windowHandle(), c.toLatin1());
}

// A row the user typed and stored (H1, 7 litres), whose RP he then retypes
// and leaves with Down: an RP of no animal or of another row is refused
// with its one message, the box shows the stored RP again and the stored
// row stays as it was, also after the close (the message box, taking the
// focus from the RP box, does not start a second check); an emptied RP asks
// whether the
// stored row goes, and only Yes removes it. Closing with the refused RP
// still in its box refuses it the same way and keeps the window open.
TEST_F(CargaProduccion, ARowRetypedWithAnRpThatCannotBeStoredKeepsItsStoredRow) {
  const struct Caso {
    const char* rp;       // typed over H1
    QString mensaje;      // the only message
    int respuesta;        // its answer
    bool cerrando;        // the window closed with the RP in its box
    bool queda;           // H1's stored row stays
  } casos[] = {
      {"H11", QStringLiteral("El animal H11 no existe en este tambo"), vb::vbOK, false, true},
      {"C3", QStringLiteral("El RP C3 ya figura"), vb::vbOK, false, true},
      {"", QStringLiteral("Se eliminará la producción guardada del animal H1 en este control. ¿Continúa?"),
       vb::vbNo, false, true},
      {"", QStringLiteral("Se eliminará la producción guardada del animal H1 en este control. ¿Continúa?"),
       vb::vbYes, false, false},
      {"H11", QStringLiteral("El animal H11 no existe en este tambo"), vb::vbOK, true, true},
  };
  Animales({QStringLiteral("C3"), QStringLiteral("H1")});
  for (const Caso& c : casos) {
    SCOPED_TRACE(testing::Message() << c.rp << " " << c.respuesta << (c.cerrando ? " closing" : ""));
    Ejecutar(QStringLiteral("DELETE FROM Produccion"));
    Ejecutar(QStringLiteral("DELETE FROM Controles"));
    Control(kDia);
    Fila(kDia, QStringLiteral("C3"), 0, 9);
    ASSERT_NO_FATAL_FAILURE(Mostrar_Editado());
    ASSERT_TRUE(ventana->Hoja.RP_Abierto(1));
    const frmCarga_Produccion::Linea_Pantalla& l = ventana->Lineas[1];
    const auto pulsar = [this](Qt::Key tecla) {
      ASSERT_TRUE(testing_support::WaitUntil([this] { return !ventana->Timer_Demora->isActive(); }));
      QTest::keyClick(ventana->windowHandle(), tecla);
    };
    // H1 with 7 litres, stored as the row is left with Down.
    l.txtRP->setFocus();
    ASSERT_TRUE(testing_support::WaitUntil([&l] { return l.txtRP->hasFocus(); }));
    Teclear(*ventana, QStringLiteral("H1"));
    ASSERT_NO_FATAL_FAILURE(pulsar(Qt::Key_Right));
    ASSERT_TRUE(l.txtIng[0]->hasFocus());
    Teclear(*ventana, QStringLiteral("7"));
    {
      ScriptedDialogs ninguno;
      ASSERT_NO_FATAL_FAILURE(pulsar(Qt::Key_Down));
    }
    ASSERT_EQ(Guardado(kDia, QStringLiteral("H1"), QStringLiteral("Leche1")).toDouble(), 7);
    // Back to it, the RP retyped.
    l.txtRP->setFocus();
    ASSERT_TRUE(testing_support::WaitUntil([&l] { return l.txtRP->hasFocus(); }));
    l.txtRP->selectAll();
    ASSERT_NO_FATAL_FAILURE(pulsar(Qt::Key_Backspace));
    Teclear(*ventana, QString::fromLatin1(c.rp));
    {
      ScriptedDialogs dialogos;
      dialogos.Expect(DialogKind::MessageBox, c.mensaje, c.respuesta);
      // Each message a real window, which takes the focus from the RP box.
      testing_support::MessageWindows ventanas;
      if (c.cerrando)
        ventana->cmdCerrar_Click();
      else
        ASSERT_NO_FATAL_FAILURE(pulsar(Qt::Key_Down));
      EXPECT_EQ(dialogos.Texts().join(u'|').toStdString(), c.mensaje.toStdString());
    }
    if (c.queda) {
      EXPECT_TRUE(ventana->isVisible());
      EXPECT_EQ(l.txtRP->text().toStdString(), "H1");
      EXPECT_EQ(ventana->Hoja.RP(1).toStdString(), "H1");
      EXPECT_EQ(Guardado(kDia, QStringLiteral("H1"), QStringLiteral("Leche1")).toDouble(), 7);
    } else {
      EXPECT_TRUE(vb::IsNull(Guardado(kDia, QStringLiteral("H1"), QStringLiteral("Leche1"))));
    }
    {
      ScriptedDialogs ninguno;
      ventana->cmdCerrar_Click();
    }
    EXPECT_FALSE(ventana->isVisible());
    EXPECT_EQ(Filas_Guardadas(kDia), c.queda ? 2 : 1);
    if (c.queda) {
      EXPECT_EQ(Guardado(kDia, QStringLiteral("H1"), QStringLiteral("Leche1")).toDouble(), 7);
      EXPECT_EQ(Guardado(kDia, QStringLiteral("H1"), QStringLiteral("Fila")).toInt(), 1);
    }
    EXPECT_EQ(Guardado(kDia, QStringLiteral("C3"), QStringLiteral("Leche1")).toDouble(), 9);
    ventana.reset();
  }
}

// A stored test day with a gap between its rows, opened, closed: the rows
// are numbered again without the gap, whether one row was changed and the
// rows walked through with the Down key (each row left is stored when it
// changed) or the sheet was only looked at, and nothing else is written;
// another row's values stay exactly as stored (a count that is no grade's,
// shown as a grade; a double, on a file). Opened again, the sheet holds the
// rows without a blank fixed row between them.
TEST_F(CargaProduccion, AWalkThatChangedOneRowNumbersTheRowsWithoutGaps) {
  Ejecutar(QStringLiteral("UPDATE Tambos SET Analisis_Cel_Som_SiNo = 1"));
  vb::SaveSetting(QString::fromLatin1(Config_Carga_Produccion::kSeccion),
                  QStringLiteral("Modo_Carga_Cel_Som"), QStringLiteral("1"));
  Animales({QStringLiteral("V1"), QStringLiteral("V3")});
  const auto fila = [](const char* rp) {
    dao::Recordset rs = Base_Datos.OpenRecordset(QStringLiteral("SELECT * FROM Produccion WHERE RP = ?"),
                                                 dao::RecordsetType::Snapshot, {QString::fromLatin1(rp)});
    QVariantMap valores;
    if (rs.Eof()) return valores;
    for (int i = 0; i < rs.FieldCount(); ++i) valores.insert(rs.FieldAt(i).name, rs.Value(i));
    return valores;
  };
  // Whether two rows hold the same values but those named (a server names
  // the fields in small letters).
  const auto iguales = [](const QVariantMap& a, const QVariantMap& b, const QStringList& salvo) {
    if (a.keys() != b.keys()) return false;
    for (auto x = a.cbegin(); x != a.cend(); ++x)
      if (!salvo.contains(x.key(), Qt::CaseInsensitive) && !dao::SameValue(x.value(), b.value(x.key())))
        return false;
    return true;
  };
  for (const bool recorrer : {true, false}) {
    SCOPED_TRACE(recorrer ? "walked" : "looked at");
    Ejecutar(QStringLiteral("DELETE FROM Produccion"));
    Ejecutar(QStringLiteral("DELETE FROM Controles"));
    Control(kDia);
    Fila(kDia, QStringLiteral("V3"), 0, 10, 250000);
    Fila(kDia, QStringLiteral("V1"), 2, 20.8, 208000);
    const QVariantMap v1 = fila("V1");
    const QVariantMap v3 = fila("V3");
    ASSERT_NO_FATAL_FAILURE(Mostrar_Editado());
    ASSERT_EQ(ventana->Hoja.Cantidad_Filas(), 4);
    if (recorrer) {
      ASSERT_NO_FATAL_FAILURE(
          Recorrer(*ventana, 0, 0, QStringLiteral("11"), {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}));
      EXPECT_TRUE(ventana->Lineas[3].txtIng[0]->hasFocus());
      EXPECT_EQ(Guardado(kDia, QStringLiteral("V3"), QStringLiteral("Leche1")).toDouble(), 11);
    }
    {
      ScriptedDialogs ninguno;
      ventana->cmdCerrar_Click();
    }
    EXPECT_FALSE(ventana->isVisible());
    EXPECT_EQ(Guardado(kDia, QStringLiteral("V3"), QStringLiteral("Fila")).toInt(), 0);
    EXPECT_EQ(Guardado(kDia, QStringLiteral("V1"), QStringLiteral("Fila")).toInt(), 1);
    EXPECT_TRUE(iguales(fila("V1"), v1, {QStringLiteral("Fila")}));
    EXPECT_TRUE(iguales(fila("V3"), v3, recorrer ? QStringList{QStringLiteral("Leche1")} : QStringList{}));
    ventana.reset();
    ASSERT_NO_FATAL_FAILURE(Mostrar_Editado());
    EXPECT_EQ(ventana->Hoja.Cantidad_Filas(), 3);
    EXPECT_EQ(ventana->Hoja.RP(1).toStdString(), "V1");
    {
      ScriptedDialogs ninguno;
      ventana->cmdCerrar_Click();
    }
    ventana.reset();
  }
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

// The edited test day with 380000 somatic cells stored for A1, the farm
// analysing fat, protein and somatic cells, one cell each; the window shown
// with the stored settings (grades, soft colours).
class CargaProduccionAnalisis : public CargaProduccion {
 protected:
  void SetUp() override {
    CargaProduccion::SetUp();
    vb::DeleteSetting(QStringLiteral("Config Carga Produccion"));
    Ejecutar(QStringLiteral("UPDATE Tambos SET Analisis_Grasa_SiNo = 1, Tipo_Muestra_Grasa = 0, "
                            "Analisis_Prot_SiNo = 1, Tipo_Muestra_Proteinas = 0, "
                            "Analisis_Cel_Som_SiNo = 1, Tipo_Muestra_Cel_Som = 0"));
    Abrir_Editado(380000);
    QApplication::processEvents();
  }
  void TearDown() override {
    if (ventana) {
      ventana->Cargando_Eventos = true;
      ventana->Descargar = true;
      ventana->close();
    }
    vb::DeleteSetting(QStringLiteral("Config Carga Produccion"));
    CargaProduccion::TearDown();
  }
  void Escribir(int linea, int caja, const QString& texto) {
    QLineEdit* c = ventana->Lineas[static_cast<size_t>(linea)].txtIng[static_cast<size_t>(caja)];
    c->setFocus();
    c->selectAll();
    QTest::keyClicks(c, texto);
  }
  // A result line in the laboratory's fixed columns.
  static QByteArray Resultado(int muestra, const QString& grasa, const QString& proteina, const QString& celulas) {
    return QStringLiteral("%1%2%3%4%5%6\r\n")
        .arg(muestra, 10)
        .arg(grasa, 6)
        .arg(proteina, 8)
        .arg(QString(), 9)
        .arg(QString(), 8)
        .arg(celulas, 9)
        .toLatin1();
  }
  // Alt+F5 with the open-file dialog answered by `contenido` written to a
  // file; `mensaje`, when given, is the message expected then.
  void Importar(const QByteArray& contenido, const QString& mensaje = {}) {
    ScriptedDialogs dialogos;
    const QString ruta = carpeta.file(QStringLiteral("resultados.txt"));
    QFile archivo(ruta);
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
    archivo.write(contenido);
    archivo.close();
    dialogos.Expect(DialogKind::OpenFile, QString(), vb::vbOK, ruta);
    if (!mensaje.isEmpty()) dialogos.Expect(DialogKind::MessageBox, mensaje, vb::vbOK);
    QKeyEvent tecla(QEvent::KeyPress, Qt::Key_F5, Qt::AltModifier);
    QApplication::sendEvent(ventana.get(), &tecla);
  }
  static QString Coma(const char* texto) {
    return QString::fromLatin1(texto).replace(QLatin1Char('.'), QChar(Separador_Decimal));
  }
  testing_support::TempFolder carpeta;
};

// Grades shown at opening, then the settings window switches to counts: the
// typed grade 10 becomes its count, 40 has none and stays; the boxes take
// counts and widen, and the change is kept in the settings store.
TEST_F(CargaProduccionAnalisis, SwitchingGradesToCountsConvertsTheSomaticCellCells) {
  QLineEdit* a1 = ventana->Lineas[0].txtIng[12];
  EXPECT_EQ(a1->text(), QStringLiteral("10"));
  EXPECT_EQ(a1->maxLength(), 2);
  Escribir(1, 12, QStringLiteral("40"));
  Escribir(0, 12, QStringLiteral("10"));
  EXPECT_EQ(ventana->Hoja.Celda(13, 1), QStringLiteral("40"));
  QTimer::singleShot(0, ventana.get(), [] {
    auto* config = qobject_cast<frmConfig_Carga_Prod*>(QApplication::activeModalWidget());
    ASSERT_NE(config, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(config));
    config->optCel1->setChecked(true);
    config->opt3->setChecked(true);
    config->cmdAceptar_Click();
  });
  ventana->cmdConfiguracion_Click();
  EXPECT_EQ(ventana->Modo_Carga_Cel_Som, 0);
  EXPECT_EQ(ventana->Hoja.Celda(13, 0), QStringLiteral("380000"));
  EXPECT_EQ(ventana->Hoja.Celda(13, 1), QStringLiteral("40"));
  EXPECT_EQ(a1->text(), QStringLiteral("380000"));
  EXPECT_EQ(ventana->Lineas[1].txtIng[12]->maxLength(), 7);
  // Counts widen the boxes: the designed 735 twips, or more where the font
  // needs more for seven digits.
  EXPECT_GE(Medidas_Twips::Width(ventana->Lineas[1].txtIng[12]), 735 - 15);
  const QLineEdit* caja = ventana->Lineas[1].txtIng[12];
  EXPECT_LE(QFontMetrics(caja->font()).horizontalAdvance(QStringLiteral("8888888")) + 5 +
                2 * caja->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, caja),
            caja->width());
  EXPECT_EQ(ventana->Hoja.Celda(1, 0), QStringLiteral("12"));  // no other cell
  EXPECT_EQ(a1->palette().color(QPalette::Base), controls::ToQColor(0x00FFFFC0));
  EXPECT_EQ(vb::GetSetting(QStringLiteral("Config Carga Produccion"), QStringLiteral("Modo_Carga_Cel_Som")),
            QStringLiteral("0"));
}

// Sample numbers typed in the first fat cell; the file's results fill those
// lines and both rows are stored at once. The window takes counts from then
// on; the stored setting stays.
TEST_F(CargaProduccionAnalisis, ALaboratoryFileFillsTheSheetAndStoresTheRows) {
  Escribir(0, 3, QStringLiteral("7"));
  Escribir(1, 3, QStringLiteral("8"));
  Importar(QByteArray("Laboratorio central\r\nIdentif  Grasa  Prot\r\n----\r\n\r\n") +
               Resultado(8, QStringLiteral("3.5"), QStringLiteral("3.1"), QStringLiteral("120")) +
               Resultado(7, QStringLiteral("3.21"), QString(), QStringLiteral("250")) +
               Resultado(9, QStringLiteral("4.0"), QStringLiteral("3.0"), QStringLiteral("100")));
  EXPECT_EQ(ventana->Modo_Carga_Cel_Som, 0);
  EXPECT_EQ(ventana->Hoja.Celda(4, 0), Coma("3.21"));
  EXPECT_EQ(ventana->Lineas[0].txtIng[3]->text(), Coma("3.21"));
  EXPECT_EQ(ventana->Hoja.Celda(7, 0), QString());  // no protein in the file
  EXPECT_EQ(ventana->Hoja.Celda(13, 0), QStringLiteral("250000"));
  EXPECT_EQ(ventana->Lineas[1].txtIng[12]->text(), QStringLiteral("120000"));
  EXPECT_EQ(ventana->Hoja.Celda(7, 1), Coma("3.1"));
  EXPECT_TRUE(ventana->Produccion.Hubo_Cambios);
  EXPECT_NEAR(Guardado(kDia, QStringLiteral("A1"), QStringLiteral("Grasa1")).toDouble(), 3.21, 1e-6);
  EXPECT_EQ(Guardado(kDia, QStringLiteral("A1"), QStringLiteral("Cel_Som1")).toDouble(), 250000);
  EXPECT_NEAR(Guardado(kDia, QStringLiteral("B2"), QStringLiteral("Proteina1")).toDouble(), 3.1, 1e-6);
  EXPECT_EQ(Guardado(kDia, QStringLiteral("B2"), QStringLiteral("Cel_Som1")).toDouble(), 120000);
  EXPECT_TRUE(vb::GetSetting(QStringLiteral("Config Carga Produccion"), QStringLiteral("Modo_Carga_Cel_Som")).isEmpty());
}

// A file with a malformed line is refused whole; a store that fails puts the
// sheet back as it was. Neither leaves anything in the database.
TEST_F(CargaProduccionAnalisis, ARefusedFileOrAFailedStoreChangesNothing) {
  Escribir(0, 3, QStringLiteral("7"));
  Escribir(1, 3, QStringLiteral("8"));
  Escribir(0, 1, QStringLiteral("11"));  // leaving the row stores it
  const QVariant grasa = Guardado(kDia, QStringLiteral("A1"), QStringLiteral("Grasa1"));
  Importar(Resultado(7, QStringLiteral("3.21"), QStringLiteral("3.1"), QStringLiteral("250")) +
               Resultado(8, QStringLiteral("3,21"), QStringLiteral("3.1"), QStringLiteral("250")),
           QStringLiteral("no se importó"));
  EXPECT_EQ(ventana->Modo_Carga_Cel_Som, 1);
  EXPECT_EQ(ventana->Hoja.Celda(4, 0), QStringLiteral("7"));
  EXPECT_EQ(ventana->Hoja.Celda(13, 0), QStringLiteral("10"));
  EXPECT_EQ(Guardado(kDia, QStringLiteral("A1"), QStringLiteral("Grasa1")), grasa);

  testing_support::Rechazar_Escrituras(Base_Datos, QStringLiteral("Falla"),
                                       QStringLiteral("BEFORE UPDATE ON Produccion"),
                                       QStringLiteral("NEW.RP = 'B2'"));
  Importar(Resultado(7, QStringLiteral("3.21"), QStringLiteral("3.1"), QStringLiteral("250")) +
               Resultado(8, QStringLiteral("3.5"), QStringLiteral("3.1"), QStringLiteral("250")),
           QStringLiteral("No se pudo guardar la producción del animal B2"));
  EXPECT_EQ(ventana->Hoja.Celda(4, 0), QStringLiteral("7"));
  EXPECT_EQ(ventana->Lineas[0].txtIng[3]->text(), QStringLiteral("7"));
  EXPECT_EQ(ventana->Hoja.Celda(7, 1), QString());
  EXPECT_EQ(Guardado(kDia, QStringLiteral("A1"), QStringLiteral("Grasa1")), grasa);
  EXPECT_EQ(Guardado(kDia, QStringLiteral("A1"), QStringLiteral("Cel_Som1")).toDouble(), 380000);
}

// Counts typed as counts, one somatic-cell box under its title, two
// milkings of milk: every box is wide enough for the widest figure its
// field takes (the stored 1400 litres and 1200000 cells shown whole), and
// every title shows whole, however it is shortened.
TEST_F(CargaProduccion, EveryCellAndTitleShowsItsWholeFigure) {
  vb::SaveSetting(QStringLiteral("Config Carga Produccion"), QStringLiteral("Modo_Carga_Cel_Som"), QStringLiteral("0"));
  Ejecutar(QStringLiteral("UPDATE Tambos SET Analisis_Grasa_SiNo = 1, Tipo_Muestra_Grasa = 0, "
                          "Analisis_Cel_Som_SiNo = 1, Tipo_Muestra_Cel_Som = 0"));
  Animales({QStringLiteral("A1"), QStringLiteral("B2")});
  Control(kDia);
  Fila(kDia, QStringLiteral("A1"), 0, 1400, 1200000);
  Fila(kDia, QStringLiteral("B2"), 1, 10, 9999999);
  Abrir_Control(kDia);
  ventana = std::make_unique<frmCarga_Produccion>(true);
  ventana->Form_Load();
  ventana->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(ventana.get()));
  // Room for `texto` inside a box: its frame, its margins, two pixels either
  // side and the caret.
  const auto cabe = [](const QLineEdit* caja, const QString& texto) {
    const int marco = caja->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, caja);
    return QFontMetrics(caja->font()).horizontalAdvance(texto) + 5 + 2 * marco <= caja->width();
  };
  EXPECT_EQ(ventana->Lineas[0].txtIng[0]->text(), QStringLiteral("1400"));
  EXPECT_EQ(ventana->Lineas[0].txtIng[12]->text(), QStringLiteral("1200000"));
  for (int linea : {0, 1}) {
    for (int j = 0; j < 15; ++j) {
      const QLineEdit* caja = ventana->Lineas[static_cast<size_t>(linea)].txtIng[static_cast<size_t>(j)];
      if (!caja->isVisibleTo(ventana.get())) continue;
      SCOPED_TRACE(j);
      EXPECT_TRUE(cabe(caja, caja->text()));
      EXPECT_TRUE(cabe(caja, QString(caja->maxLength(), QLatin1Char('8'))));
      EXPECT_GE(Medidas_Twips::Width(caja), j >= 12 ? 735 - 15 : 500 - 15);  // never below the design
    }
  }
  EXPECT_EQ(controls::DescribeClippedTexts(controls::FindClippedTexts(*ventana)).toStdString(), "");

  // A laboratory count longer than the box took widens the column.
  ventana->Lineas[0].txtIng[3]->setFocus();
  QTest::keyClicks(ventana->Lineas[0].txtIng[3], QStringLiteral("7"));
  testing_support::TempFolder carpeta;
  const QString ruta = carpeta.file(QStringLiteral("resultados.txt"));
  QFile archivo(ruta);
  ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
  archivo.write(QStringLiteral("%1%2%3%4%5%6\r\n").arg(7, 10).arg(QStringLiteral("3.5"), 6).arg(QString(), 8)
                    .arg(QString(), 9).arg(QString(), 8).arg(QStringLiteral("12345.678"), 9).toLatin1());
  archivo.close();
  ScriptedDialogs dialogos;
  dialogos.Expect(DialogKind::OpenFile, QString(), vb::vbOK, ruta);
  QKeyEvent tecla(QEvent::KeyPress, Qt::Key_F5, Qt::AltModifier);
  QApplication::sendEvent(ventana.get(), &tecla);
  EXPECT_EQ(ventana->Lineas[0].txtIng[12]->text(), QStringLiteral("12345678"));
  EXPECT_TRUE(cabe(ventana->Lineas[0].txtIng[12], QStringLiteral("12345678")));
  EXPECT_TRUE(cabe(ventana->Lineas[1].txtIng[12], QStringLiteral("12345678")));
  EXPECT_EQ(controls::DescribeClippedTexts(controls::FindClippedTexts(*ventana)).toStdString(), "");
  ventana->Cargando_Eventos = true;
  ventana->Descargar = true;
  ventana->close();
  vb::DeleteSetting(QStringLiteral("Config Carga Produccion"));
}

// Few value columns make a narrow window: its buttons stay inside it (the
// Configuración button ran off its left edge).
TEST_F(CargaProduccion, FewValueColumnsKeepEveryButtonInsideTheWindow) {
  const struct {
    int ordenes;
    bool grasa;
  } casos[] = {{1, false}, {2, false}, {1, true}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.ordenes * 10 + c.grasa);
    Ejecutar(QStringLiteral("UPDATE Tambos SET N_Ordenes = ?, Analisis_Grasa_SiNo = ?, Analisis_Cel_Som_SiNo = 0"),
             {c.ordenes, c.grasa ? 1 : 0});
    Ejecutar(QStringLiteral("DELETE FROM Produccion"));
    Ejecutar(QStringLiteral("DELETE FROM Controles"));
    Ejecutar(QStringLiteral("DELETE FROM Animales"));
    Abrir_Editado();
    for (const QAbstractButton* b : ventana->findChildren<QAbstractButton*>()) {
      if (!b->isVisibleTo(ventana.get())) continue;
      const QRect lugar(b->mapTo(ventana.get(), QPoint(0, 0)), b->size());
      EXPECT_TRUE(ventana->rect().contains(lugar)) << b->objectName().toStdString() << " at " << lugar.x() << " of "
                                                   << ventana->width();
    }
    ventana->Cargando_Eventos = true;
    ventana->Descargar = true;
    ventana->close();
    ventana.reset();
  }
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
