// The header editor of a test day: the question about the latest test day,
// the official 25-day interval, the date refused when another test day has
// it, and the row it adds.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QTest>
#include <QTimer>

#include "common/controls/caja_hora.h"
#include "common/controls/clipped_texts.h"
#include "common/controls/command_button.h"
#include "common/controls/masked_date_box.h"
#include "common/platform/vb_values.h"
#include "common/util/fechas_texto.h"
#include "corvanel/base/opciones_tambo.h"
#include "corvanel/milkrecording/frmAM_Control.h"
#include "corvanel/milkrecording/frmCarga_Produccion.h"
#include "produccion_prueba.h"

using platform::DialogKind;
using testing_support::ScriptedDialogs;

namespace {

using prueba_produccion::Hace;
using prueba_produccion::kHoy;
using prueba_produccion::Valor;

class AMControl : public prueba_produccion::Produccion {
 protected:
  void SetUp() override {
    Produccion::SetUp();
    Ejecutar(QStringLiteral("INSERT INTO Inspectores (N_Inspector, Nombre_Insp) VALUES (1, 'Pérez')"));
    Ejecutar(QStringLiteral("UPDATE Tambos SET N_Ordenes = 1"));
  }
  void TearDown() override {
    Control_Oficial_Tambo = false;
    ventana.reset();
    Produccion::TearDown();
  }
  // The production window during its opening (a new test day), or on the
  // test day current in Rs_Controles (`editando`).
  frmAM_Control& Abrir(bool editando) {
    Abrir_Organizacion();
    ventana = std::make_unique<frmCarga_Produccion>(editando);
    ventana->Recién_Cargado = !editando;
    return ventana->Encabezado();
  }
  static QString Texto(const QDate& d) { return Funciones::Fecha_Corta(vb::Date::FromQDate(d)); }

  std::unique_ptr<frmCarga_Produccion> ventana;
};

TEST_F(AMControl, ALatestTestDayUnder25DaysOldOffersToEditIt) {
  for (int dias : {24, 25}) {
    Ejecutar(QStringLiteral("DELETE FROM Controles"));
    Control(Hace(dias));
    Ejecutar(QStringLiteral("UPDATE Controles SET N_Inspector = 1"));
    frmAM_Control& encabezado = Abrir(false);
    ScriptedDialogs dialogos;
    if (dias < 25)
      dialogos.Expect(DialogKind::MessageBox,
                      QStringLiteral("Han pasado 24 días desde el último control, ¿desea editar este?"), vb::vbYes);
    encabezado.Form_Load();
    EXPECT_EQ(encabezado.Editando, dias < 25) << dias;
    if (dias < 25) {
      EXPECT_EQ(encabezado.windowTitle(), QStringLiteral("DIRUVAR EREZIDO"));
      EXPECT_EQ(encabezado.Fecha_Control->Text(), Texto(Hace(24)));
      EXPECT_EQ(encabezado.Inspector->currentText(), QStringLiteral("Pérez"));
    }
  }
}

TEST_F(AMControl, OfficialRecordingKeeps25DaysBetweenTestDays) {
  Control_Oficial_Tambo = true;
  const QDate otro(2024, 3, 1);
  Control(otro);
  frmAM_Control& encabezado = Abrir(false);
  {
    ScriptedDialogs no;
    encabezado.Form_Load();
  }
  struct Caso {
    QDate fecha;
    bool aviso;
  };
  for (const Caso& c : {Caso{otro.addDays(24), true}, Caso{otro.addDays(-24), true}, Caso{otro, true},
                        Caso{otro.addDays(25), false}, Caso{otro.addDays(-25), false}}) {
    encabezado.Fecha_Control->SetMark(QString());
    encabezado.Fecha_Control->SetText(Texto(c.fecha));
    ScriptedDialogs dialogos;
    if (c.aviso)
      dialogos.Expect(DialogKind::MessageBox,
                      QStringLiteral("25 días entre controles,\r\nhay un control el ") + vb::CStr(vb::Date::FromQDate(otro)),
                      vb::vbOK);
    encabezado.Fecha_Control_LostFocus();
    EXPECT_EQ(encabezado.Fecha_Control->Mark(), c.aviso ? QStringLiteral("1") : QString()) << c.fecha.toString().toStdString();
  }
}

TEST_F(AMControl, AnEditedTestDayNeverConflictsWithItself) {
  Control_Oficial_Tambo = true;
  Control(QDate(2024, 3, 1));
  Abrir_Control(QDate(2024, 3, 1));
  frmAM_Control& encabezado = Abrir(true);
  encabezado.Editando = true;
  encabezado.Form_Load();
  encabezado.Fecha_Control->SetText(Texto(QDate(2024, 3, 10)));
  ScriptedDialogs ninguno;
  encabezado.Fecha_Control_LostFocus();
  EXPECT_TRUE(ninguno.Seen().empty());
}

TEST_F(AMControl, ANewTestDayIsAddedAndADateTakenIsRefusedAlsoWhenEditing) {
  Control(QDate(2024, 1, 10));
  frmAM_Control& encabezado = Abrir(false);
  encabezado.Form_Load();
  encabezado.Inspector->setCurrentIndex(0);
  encabezado.Horas[0]->setText(QStringLiteral("0630"));
  encabezado.Horas[1]->setText(QStringLiteral("0730"));
  encabezado.Fecha_Control->SetText(Texto(QDate(2024, 1, 10)));
  {
    ScriptedDialogs dialogos;
    dialogos.Expect(DialogKind::MessageBox, QStringLiteral("El control de esa fecha ya está ingresado"), vb::vbOK);
    encabezado.cmdAceptar_Click();
  }
  EXPECT_EQ(Controles_Guardados(), 1);
  encabezado.Fecha_Control->SetText(Texto(QDate(2024, 5, 2)));
  {
    ScriptedDialogs ninguno;
    encabezado.cmdAceptar_Click();
  }
  EXPECT_EQ(Controles_Guardados(), 2);
  EXPECT_EQ(Rs_Controles.Value(QStringLiteral("Fecha_Control")).value<vb::Date>().toQDate(), QDate(2024, 5, 2));
  EXPECT_EQ(Rs_Controles.Value(QStringLiteral("N_Inspector")).toInt(), 1);
  EXPECT_EQ(CL_Rutinas::Campo_Fecha(Rs_Controles.Value(QStringLiteral("Hora_Fin_1Ordene"))).toQTime(), QTime(7, 30));

  // Shown again after the opening, the header edits that row; the date of
  // the other test day is refused.
  ventana->Recién_Cargado = false;
  encabezado.Fecha_Control->SetText(Texto(QDate(2024, 1, 10)));
  {
    ScriptedDialogs dialogos;
    dialogos.Expect(DialogKind::MessageBox, QStringLiteral("El control de esa fecha ya está ingresado"), vb::vbOK);
    encabezado.cmdAceptar_Click();
  }
  encabezado.Fecha_Control->SetText(Texto(QDate(2024, 5, 3)));
  encabezado.cmdAceptar_Click();
  EXPECT_EQ(Controles_Guardados(), 2);
  EXPECT_EQ(Base_Datos.Scalar(QStringLiteral("SELECT COUNT(*) FROM Controles WHERE Fecha_Control = ?"),
                              {Valor(QDate(2024, 5, 3))})
                .toInt(),
            1);
}

// Aceptar checks the date it is about to store as leaving the box does,
// for an edited test day too (whose box is never checked on leaving: the
// focus starts on Cancelar): a date after today, and with official
// recording a date less than 25 days from another test day, are refused
// with nothing written; the edited test day never conflicts with itself.
TEST_F(AMControl, AcceptChecksTheDateItStoresForNewAndEditedTestDays) {
  Control_Oficial_Tambo = true;
  const QDate otro(2024, 3, 1);
  const QDate propio(2024, 4, 15);
  const QString k25 = QStringLiteral("25 días entre controles,\r\nhay un control el ") + vb::CStr(vb::Date::FromQDate(otro));
  const QString kFutura = QStringLiteral("La fecha del control no puede ser mayor a la fecha actual");
  struct Caso {
    bool editando;
    QDate fecha;
    QString mensaje;  // empty: stored
    int icono;
  };
  for (const Caso& c : {Caso{true, otro.addDays(24), k25, 0}, Caso{true, kHoy.addDays(1), kFutura, vb::vbExclamation},
                        Caso{true, propio.addDays(3), QString(), 0}, Caso{false, otro.addDays(-10), k25, 0},
                        Caso{false, kHoy.addDays(2), kFutura, vb::vbExclamation},
                        Caso{false, propio.addDays(25), QString(), 0}}) {
    SCOPED_TRACE(c.fecha.toString(Qt::ISODate).toStdString() + (c.editando ? " editing" : " new"));
    Ejecutar(QStringLiteral("DELETE FROM Controles"));
    Control(otro);
    Control(propio);
    Ejecutar(QStringLiteral("UPDATE Controles SET N_Inspector = 1"));
    if (c.editando) Abrir_Control(propio);
    frmAM_Control& encabezado = Abrir(c.editando);
    encabezado.Editando = c.editando;
    {
      ScriptedDialogs ninguno;  // the latest test day is 47 days old: no question
      encabezado.Form_Load();
    }
    encabezado.Form_Activate();
    encabezado.Inspector->setCurrentIndex(0);
    encabezado.Horas[0]->setText(QStringLiteral("0630"));
    encabezado.Horas[1]->setText(QStringLiteral("0730"));
    encabezado.Fecha_Control->SetText(Texto(c.fecha));
    ScriptedDialogs dialogos;
    if (!c.mensaje.isEmpty()) dialogos.Expect(DialogKind::MessageBox, c.mensaje, vb::vbOK);
    encabezado.cmdAceptar_Click();
    if (!c.mensaje.isEmpty()) {
      ASSERT_EQ(dialogos.Seen().size(), 1u);
      EXPECT_EQ(dialogos.Seen()[0].flags & 0x70, c.icono);
    }
    const qint64 guardado =
        Base_Datos.Scalar(QStringLiteral("SELECT COUNT(*) FROM Controles WHERE Fecha_Control = ?"), {Valor(c.fecha)})
            .toLongLong();
    EXPECT_EQ(guardado, c.mensaje.isEmpty() ? 1 : 0);
    EXPECT_EQ(Controles_Guardados(), c.mensaje.isEmpty() && !c.editando ? 3 : 2);
  }
}

TEST_F(AMControl, CancelDuringTheOpeningClosesTheProductionWindow) {
  frmAM_Control& encabezado = Abrir(false);
  encabezado.Form_Load();
  encabezado.cmdCancelar_Click();
  EXPECT_TRUE(ventana->Descargar);
  EXPECT_EQ(Controles_Guardados(), 0);
}

// Two users edit one test day: Aceptar is refused when another user
// changed the test day since the window showed it (the window then shows it
// as stored now, and a second Aceptar stores it) or deleted it, and nothing
// is written over the other user's change.
TEST_F(AMControl, ATestDayAnotherUserChangedOrDeletedSinceItWasShownIsNotWrittenOver) {
  Ejecutar(QStringLiteral("INSERT INTO Inspectores (N_Inspector, Nombre_Insp) VALUES (2, 'Gómez')"));
  const QDate dia(2024, 4, 15);
  Control(dia);
  Ejecutar(QStringLiteral("UPDATE Controles SET N_Inspector = 1"));
  Abrir_Control(dia);
  frmAM_Control& encabezado = Abrir(true);
  encabezado.Editando = true;
  encabezado.Form_Load();
  ASSERT_EQ(encabezado.Inspector->currentText(), QStringLiteral("Pérez"));
  encabezado.Horas[0]->setText(QStringLiteral("0630"));

  dao::Database otro = dao::DefaultWorkspace().OpenDatabase(Funciones::Ruta_Base_Trabajo());
  otro.Execute(QStringLiteral("UPDATE Controles SET N_Inspector = 2"));
  const auto inspector = [&] {
    return Base_Datos.Scalar(QStringLiteral("SELECT N_Inspector FROM Controles WHERE Fecha_Control = ?"), {Valor(dia)})
        .toInt();
  };
  const auto hora = [&] {
    return Base_Datos.Scalar(QStringLiteral("SELECT Hora_Inicio_1Ordene FROM Controles WHERE Fecha_Control = ?"),
                             {Valor(dia)});
  };
  {
    ScriptedDialogs dialogos;
    dialogos.Expect(DialogKind::MessageBox,
                    QStringLiteral("El registro ha sido modificado por otro usuario, no se efectuará operación"),
                    vb::vbOK);
    encabezado.cmdAceptar_Click();
  }
  EXPECT_EQ(inspector(), 2);
  EXPECT_TRUE(vb::IsNull(hora()) || !hora().isValid());
  EXPECT_EQ(encabezado.Inspector->currentText(), QStringLiteral("Gómez"));
  EXPECT_EQ(encabezado.Horas[0]->text(), QStringLiteral(":"));  // the empty mask
  encabezado.Horas[0]->setText(QStringLiteral("0630"));
  {
    ScriptedDialogs ninguno;
    encabezado.cmdAceptar_Click();
  }
  EXPECT_EQ(CL_Rutinas::Campo_Fecha(hora()).toQTime(), QTime(6, 30));
  EXPECT_EQ(inspector(), 2);

  otro.Execute(QStringLiteral("DELETE FROM Controles"));
  encabezado.Horas[0]->setText(QStringLiteral("0700"));
  {
    ScriptedDialogs dialogos;
    dialogos.Expect(DialogKind::MessageBox, QStringLiteral("El registro ha sido eliminado por otro usuario"), vb::vbOK);
    encabezado.cmdAceptar_Click();
  }
  EXPECT_EQ(Controles_Guardados(), 0);
}

}  // namespace

namespace {

// A laboratory technician renamed to 35 wide letters in the staff editor
// the header opens: back in the header, the box shows the new name whole
// (the window widens for it), as it shows a long name the header opened with.
TEST_F(AMControl, ATechniciansLongNameShowsWholeAfterTheStaffEditorReturns) {
  const QString largo = QStringLiteral("LABO WMWMWMWMWMWMWMWMWMWMWMWMWMWMWM");
  Ejecutar(QStringLiteral("UPDATE Tambos SET Analisis_Grasa_SiNo = 1"));
  Ejecutar(QStringLiteral("INSERT INTO Laboratoristas (N_Laboratorista, Nombre_Lab) VALUES (1, 'LABO W'), (2, 'ANA')"));
  frmAM_Control& encabezado = Abrir(false);
  encabezado.Form_Load();
  encabezado.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&encabezado));
  encabezado.Laboratorista->setCurrentIndex(encabezado.Laboratorista->findText(QStringLiteral("LABO W")));
  EXPECT_TRUE(controls::FindClippedTexts(encabezado).empty());
  // The user renames the technician and closes the editor.
  QTimer::singleShot(0, [&] {
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }));
    Ejecutar(QStringLiteral("UPDATE Laboratoristas SET Nombre_Lab = ? WHERE N_Laboratorista = 1"), {largo});
    if (auto* editor = qobject_cast<QDialog*>(QApplication::activeModalWidget())) editor->reject();
  });
  encabezado.Editar_Laboratoristas->click();
  EXPECT_EQ(encabezado.Laboratorista->currentText(), largo);
  const auto cortados = controls::FindClippedTexts(encabezado);
  EXPECT_TRUE(cortados.empty()) << controls::DescribeClippedTexts(cortados).toStdString();
}

}  // namespace
