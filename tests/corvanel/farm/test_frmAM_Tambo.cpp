/*
 * Drives the editor of a farm against a work database, from the values it opens with to the rows a
 * save writes. The fixture prepares entity 1, producer 1 and the global settings, and a test then
 * builds a frmTambos list and passes it to frmAM_Tambo, whose Modificando_Tambo flag decides
 * between a new farm and a change. Global flags, context and stored settings have to be in place
 * before the editor is built, because its constructor fills the fields from them. Expected message
 * boxes are scripted ahead of the action that raises them, and results are read back with SQL.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "common/controls/caja_hora.h"
#include "common/controls/command_button.h"
#include "common/controls/kvlabel.h"
#include "common/platform/dialogs.h"
#include "common/platform/units.h"
#include "common/platform/vb_variant.h"
#include "common/util/globales.h"
#include "corvanel/base/opciones_tambo.h"
#include "corvanel/base/informar_error.h"
#include "corvanel/farm/datos_tambo.h"
#include "corvanel/farm/frmAM_Tambo.h"
#include "corvanel/mainwindow/frmMenu.h"
#include "corvanel/registry/frmTambos.h"
#include "tests/corvanel/registry/registro_prueba.h"

namespace {

using platform::DialogKind;
using testing_support::ScriptedDialogs;
using testing_support::WaitUntil;

class FrmAMTambo : public prueba_registro::Registro_Prueba {
 protected:
  // The base fixture runs first because the rows and the context below need its database. The
  // decimal separator is a process-wide global, so its old value is kept before the point is
  // forced; number texts in the tests then do not depend on the machine's locale.
  void SetUp() override {
    Registro_Prueba::SetUp();
    configuracion_general::Gancho_Verificar_Configuracion = &frmMenu::Verificar_Configuracion;
    frmMenu::Verificar_Configuracion();
    separador_ = Separador_Decimal;
    Separador_Decimal = '.';
    Entidad(1, QStringLiteral("ENTIDAD"));
    Productor(1, 1, QStringLiteral("PRODUCTOR"));
    // Farm 0 leaves the context without one of the numbered farms; tests that change a farm set
    // the context again with its number and reopen it.
    Contexto(1, 1, 0);
    Abrir_Contexto();
  }
  // Undoes the globals set by the fixture, and the official recording flag that the first test
  // turns on, before the base fixture closes down. Without this a later test would build its
  // editor under the settings of an earlier one.
  void TearDown() override {
    Control_Oficial_Tambo = false;
    configuracion_general::Gancho_Verificar_Configuracion = nullptr;
    Separador_Decimal = separador_;
    Registro_Prueba::TearDown();
  }

  // The fields of a new farm that the checks of the first page ask for.
  static void Identificar(frmAM_Tambo& f, const QString& numero) {
    f.Campo(QStringLiteral("txtNumero"))->setText(numero);
    f.Lista(QStringLiteral("Nombre"))->setEditText(QStringLiteral("LA ESTANCIA"));
    f.Campo(QStringLiteral("Prefijo"))->setText(QStringLiteral("LE"));
  }
  // Presses Aceptar on the last page.
  static void Aceptar(frmAM_Tambo& f) {
    // For a new farm, accepting on an earlier page just moves on to the next one, so the save has
    // to be started from index 5.
    f.SSTab1->setCurrentIndex(5);
    f.cmdAceptar_Click();
  }
  // Reads one column of farm t of entity 1 and producer 1. The column name is pasted into the text
  // because SQL parameters can stand for values but not for identifiers; the farm number is bound
  // as usual.
  static QVariant Del_Tambo(const char* columna, int t) {
    return Base_Datos.Scalar(QStringLiteral("SELECT %1 FROM Tambos WHERE N_Entidad = 1 AND N_Productor = 1 AND "
                                            "N_Tambo = ?")
                                 .arg(QString::fromLatin1(columna)),
                             {t});
  }

  // Farm 3 with a first milking at 6:30 and settings every check passes.
  static void Tambo_Tres() {
    // The row is inserted first and then filled by an UPDATE, since Tambo() takes just the keys
    // and the name. A bare row would be stopped by the checks of the save, as the test of a row of
    // Nulls shows.
    Tambo(1, 1, 3, QStringLiteral("TRES"));
    Ejecutar(QStringLiteral("UPDATE Tambos SET Hora1_Ordene = '06:30:00', N_Ordenes = 1, No_Retorno_Servicio = 50, "
                            "Librado_Servicio = 45, Celo_Posparto = 35, Minimo_Ciclo_Estral = 17, "
                            "Maximo_Ciclo_Estral = 24, Dias_Abiertos = 150, DiasNoCeloVN = 30, Vaca_Repetidora = 3, "
                            "Aviso_Parto = 30, Secado_Prenez = 60, Secado_Produccion_Prenada = 10, "
                            "Secado_Vacias_Prod = 10, Minimo_Gestacion = 268, Maximo_Gestacion = 298, "
                            "Periodicidad_Visita = 20, Llevar_Prod_Reprod = 2 WHERE N_Tambo = 3"));
  }

  // Gives the stored first milking time as ISO text. A Null becomes an empty string, so a missing
  // time cannot be mistaken for midnight, which would read 00:00:00.
  static QString Hora_Guardada(int t) {
    const QVariant v = Del_Tambo("Hora1_Ordene", t);
    return vb::IsNull(v) ? QString() : CL_Rutinas::Campo_Fecha(v).toIsoTime();
  }

  // Separator found by SetUp, put back by TearDown.
  qint16 separador_ = '.';
};

// Follows the defaults through the pages of a new farm, first with the normal settings and then
// under official recording. Visibility is tested with isHidden() because the editor is never shown
// here: isVisible() would be false for every control, while isHidden() tells which ones were
// hidden on purpose.
TEST_F(FrmAMTambo, NewFarmOnAFreshDatabaseStartsFromTheNamedSettings) {
  frmTambos lista;
  frmAM_Tambo f(lista);
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Alta de Tambo - Productor: PRODUCTOR"));
  EXPECT_FALSE(f.Casilla(QStringLiteral("Stock_Semen_SiNo"))->isChecked());
  EXPECT_TRUE(f.Casilla(QStringLiteral("Analisis_Grasa_SiNo"))->isChecked());
  EXPECT_EQ(f.Lista(QStringLiteral("Tipo_Muestra_Grasa"))->currentText(), QStringLiteral("Muestra Proporcional"));
  // These three analyses start unselected and disabled, yet their Tag holds 1. The test that
  // stores a new farm finds that same 1 in Tipo_Muestra_Proteinas, so the value of an unused list
  // comes from its Tag and not from its selection.
  for (const char* l : {"Tipo_Muestra_Proteinas", "Tipo_Muestra_Lactosa", "Tipo_Muestra_Cel_Som"}) {
    QComboBox* lista_muestra = f.Lista(QString::fromLatin1(l));
    EXPECT_EQ(lista_muestra->currentIndex(), -1) << l;
    // isEnabledTo() leaves the state of the page itself out of account. Plain isEnabled() would
    // also be false when just the page is disabled, as page 1 is further down, and would prove
    // nothing about the list.
    EXPECT_FALSE(lista_muestra->isEnabledTo(f.Contenedor[2])) << l;
    EXPECT_EQ(lista_muestra->property("Tag").toString(), QStringLiteral("1")) << l;
    EXPECT_EQ(lista_muestra->count(), 5) << l;
  }
  EXPECT_EQ(f.Campo(QStringLiteral("Recuento_Alto"))->property("Tag").toString(), QStringLiteral("300000"));
  const std::pair<const char*, const char*> textos[] = {
      {"No_Retorno_Servicio", "50"}, {"Librado_Servicio", "45"},  {"Celo_Posparto", "35"},
      {"Minimo_Ciclo_Estral", "17"}, {"Maximo_Ciclo_Estral", "24"}, {"txtDiasAbiertos", "150"},
      {"txtDiasNoCeloVN", "30"},     {"Vaca_Repetidora", "3"},    {"Aviso_Parto", "30"},
      {"Secado_Prenez", "60"},       {"Secado_Produccion_Prenada", "10"}, {"Secado_Vacias_Prod", "10"},
      {"Minimo_Gestacion", "268"},   {"Maximo_Gestacion", "298"}, {"Periodicidad_Visita", "30"},
      {"Exa_Puerp_Vacas", ""},       {"Exa_Preserv_Vaq_Edad", ""}, {"Secado_Vacias_Dias", ""}};
  for (const auto& [campo, texto] : textos)
    EXPECT_EQ(f.Campo(QString::fromLatin1(campo))->text(), QString::fromLatin1(texto)) << campo;
  // The field is empty but its Tag carries 600, which is the number a save writes to the column
  // while the field stays unused.
  EXPECT_EQ(f.Campo(QStringLiteral("Secado_Vacias_Dias"))->property("Tag").toString(), QStringLiteral("600"));
  EXPECT_EQ(f.Lista(QStringLiteral("cmbMesesListadoVAP"))->currentText(), QStringLiteral("3"));
  EXPECT_EQ(f.Lista(QStringLiteral("Tipo_Ordene"))->currentText(), QStringLiteral("Mecánico sin Ternero"));
  EXPECT_EQ(f.Lista(QStringLiteral("Tipo_Control"))->currentText(), QStringLiteral("Mensual Completo"));
  EXPECT_EQ(f.Lista(QStringLiteral("N_Ordenes"))->currentText(), QStringLiteral("1"));
  // With one milking the second time box is hidden and the label speaks of a single hour.
  EXPECT_TRUE(f.Hora(1)->isHidden());
  EXPECT_EQ(f.Rotulo(QStringLiteral("lblLabels(5)"))->text(), QStringLiteral("&Hora Ordeñe"));
  for (const char* n : {"Circuito", "lblCircuito", "Editar_Circuitos"})
    EXPECT_TRUE(f.Control(QString::fromLatin1(n))->isHidden()) << n;
  EXPECT_EQ(f.Lista(QStringLiteral("Circuito"))->count(), 0);
  EXPECT_FALSE(f.Contenedor[1]->isEnabled());

  // Under official recording one milking is no choice.
  Control_Oficial_Tambo = true;
  // A second editor is needed because the flag is read while the editor is being built; the one
  // above keeps the state it was given. The number of milkings now starts at 2 instead of 1, and
  // the fat analysis can no longer be switched.
  frmTambos otra;
  frmAM_Tambo oficial(otra);
  EXPECT_EQ(oficial.Lista(QStringLiteral("N_Ordenes"))->currentText(), QStringLiteral("2"));
  EXPECT_EQ(oficial.Lista(QStringLiteral("Tipo_Muestra_Grasa"))->count(), 4);
  EXPECT_FALSE(oficial.Casilla(QStringLiteral("Analisis_Grasa_SiNo"))->isEnabled());
  EXPECT_TRUE(oficial.Si_No(QStringLiteral("Grasa_No"))->isHidden());
  EXPECT_TRUE(oficial.Control(QStringLiteral("Frame_LLevar"))->isHidden());
}

// The check for a taken number runs when the focus leaves the field, so the editor must be shown
// and the focus really moved. A refused number gets the focus back with its text selected, ready
// to be typed over.
TEST_F(FrmAMTambo, ANumberTakenByAFarmOfTheProducerIsRefusedWhenLeft) {
  Tambo(1, 1, 7, QStringLiteral("SIETE"));
  frmTambos lista;
  frmAM_Tambo f(lista);
  Mostrar(f);
  ScriptedDialogs d;
  d.Expect(DialogKind::MessageBox, QStringLiteral("El número de Tambo 7 ya existe"), vb::vbOK);
  QLineEdit* numero = f.Campo(QStringLiteral("txtNumero"));
  Escribir(numero, QStringLiteral("7"));
  Pasar_Foco(f.Lista(QStringLiteral("Nombre")));
  // The box and the return of the focus may come from queued events, so the test waits for both
  // instead of looking at once.
  ASSERT_TRUE(WaitUntil([&] { return d.Remaining() == 0 && numero->hasFocus(); }));
  EXPECT_EQ(numero->selectedText(), QStringLiteral("7"));
  EXPECT_EQ(f.SSTab1->currentIndex(), 0);

  // A free number is accepted on leaving and padded to two digits, 8 becoming 08.
  numero->setText(QStringLiteral("8"));
  Pasar_Foco(f.Lista(QStringLiteral("Nombre")));
  EXPECT_EQ(numero->text(), QStringLiteral("08"));
}

// The pair 21 and 20 is set through setText(), without the focus ever leaving a field, so it is
// the save that must notice it. The helper starts on page 5; ending on page 3 shows that the save
// went back to the page with the faulty pair and enabled it, and no row was written.
TEST_F(FrmAMTambo, TheSaveRefusesACycleWhoseMinimumIsAboveItsMaximumOnPageThree) {
  frmTambos lista;
  frmAM_Tambo f(lista);
  Identificar(f, QStringLiteral("5"));
  f.Campo(QStringLiteral("Minimo_Ciclo_Estral"))->setText(QStringLiteral("21"));
  f.Campo(QStringLiteral("Maximo_Ciclo_Estral"))->setText(QStringLiteral("20"));
  ScriptedDialogs d;
  d.Expect(DialogKind::MessageBox,
           QStringLiteral("El valor del mínimo para el ciclo estral no puede ser mayor que el máximo"), vb::vbOK);
  Aceptar(f);
  EXPECT_EQ(d.Remaining(), 0);
  EXPECT_EQ(f.SSTab1->currentIndex(), 3);
  EXPECT_TRUE(f.Contenedor[3]->isEnabled());
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Tambos")), 0);
}

// The checks made on leaving a field can be passed by, for example when a text is set by code, so
// Aceptar has to run them again. Each case plants one bad value and expects its message, the page
// the editor turns to and an unchanged table.
TEST_F(FrmAMTambo, TheSaveRepeatsTheChecksThatACancelPressOrALoadPassedBy) {
  Tambo(1, 1, 7, QStringLiteral("SIETE"));
  struct Caso {
    const char* numero;
    const char* campo;
    const char* valor;
    QString mensaje;
    int pagina;
    const char* foco;
  };
  // The first case keeps Celo_Posparto at its default of 35, so the taken number 7 is its only
  // fault. In the last one 283 is refused although it lies below the 298 that a new farm starts
  // with as its maximum gestation.
  const Caso casos[] = {
      {"7", "Celo_Posparto", "35", QStringLiteral("El número de Tambo 7 ya existe"), 0, "txtNumero"},
      {"5", "Celo_Posparto", "0", QStringLiteral("El valor debe ser mayor a 0"), 3, "Celo_Posparto"},
      {"5", "Minimo_Gestacion", "283", QStringLiteral("El valor ingresado es demasiado grande"), 4, "Minimo_Gestacion"},
  };
  for (const Caso& c : casos) {
    // A new list and editor for each case keep the bad value of one from setting off the check
    // expected in the next.
    frmTambos lista;
    frmAM_Tambo f(lista);
    Identificar(f, QString::fromLatin1(c.numero));
    f.Campo(QString::fromLatin1(c.campo))->setText(QString::fromLatin1(c.valor));
    ScriptedDialogs d;
    d.Expect(DialogKind::MessageBox, c.mensaje, vb::vbOK);
    Aceptar(f);
    EXPECT_EQ(d.Remaining(), 0) << c.campo;
    EXPECT_EQ(f.SSTab1->currentIndex(), c.pagina) << c.campo;
    // The one row is farm 7, inserted at the start, so a count of 1 means nothing was added.
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Tambos")), 1) << c.campo;
  }
}

TEST_F(FrmAMTambo, ANewFarmIsStoredWithItsHiddenCodesInOneGoAndBecomesCurrent) {
  // Clearing the flag everywhere first makes the three codes of table 90 the only hidden ones,
  // whatever the base data brings. The upsert below is needed because some of these codes may
  // already exist.
  Ejecutar(QStringLiteral("UPDATE Tablas SET OcultarEnNuevo = 0"));
  for (int codigo = 1; codigo <= 3; ++codigo)
    Ejecutar(QStringLiteral(
                 "INSERT INTO Tablas (Tabla, Codigo, Descripcion, OcultarEnNuevo) VALUES (90, ?, 'X', 1) "
                 "ON CONFLICT (Tabla, Codigo) DO UPDATE "
                 "SET Descripcion = excluded.Descripcion, OcultarEnNuevo = excluded.OcultarEnNuevo"),
             {codigo});
  frmTambos lista;
  frmAM_Tambo f(lista);
  Mostrar(f);
  Identificar(f, QStringLiteral("5"));
  // Continuar walks the pages before the last one saves.
  f.SSTab1->setCurrentIndex(4);
  // Accepting on page 4 leads to page 5 and writes nothing; the same call on page 5 is the one
  // that saves.
  f.cmdAceptar_Click();
  EXPECT_EQ(f.SSTab1->currentIndex(), 5);
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Tambos")), 0);
  controls::Caja_Hora* hora = f.Hora(0);
  // A time typed with gaps: the mask shows each blank as an underscore, and the save reads the
  // digits on either side of the colon as whole numbers. So 7_:3_ is stored as 07:03:00, not as
  // 07:30 or 70:30.
  hora->setText(QStringLiteral("7 :3 "));
  ASSERT_EQ(hora->displayText(), QStringLiteral("7_:3_"));
  f.cmdAceptar_Click();
  EXPECT_EQ(f.result(), QDialog::Accepted);
  EXPECT_EQ(Hora_Guardada(5), QStringLiteral("07:03:00"));
  EXPECT_EQ(Del_Tambo("Nombre_Est", 5).toString(), QStringLiteral("LA ESTANCIA"));
  EXPECT_EQ(Del_Tambo("Cod_Circuito", 5).toInt(), 0);
  // Values of fields left unused: 1, 300000 and 600 are the Tags those controls were given when
  // the editor was built.
  EXPECT_EQ(Del_Tambo("Tipo_Muestra_Proteinas", 5).toInt(), 1);
  EXPECT_EQ(Del_Tambo("Recuento_Alto", 5).toInt(), 300000);
  EXPECT_EQ(Del_Tambo("Secado_Vacias_Dias", 5).toInt(), 600);
  EXPECT_EQ(Del_Tambo("N_Ordenes", 5).toInt(), 1);
  EXPECT_TRUE(Del_Tambo("Cargar_Comentario_SiNo", 5).toBool());
  // Each code flagged OcultarEnNuevo gets a row of its own for the new farm, hence three for codes
  // 1 to 3.
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Tipificaciones_Ocultas WHERE N_Entidad = 1 AND "
                                  "N_Productor = 1 AND N_Tambo = 5 AND Tabla = 90")),
            3);
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Establecimientos WHERE Nombre_Est = 'LA ESTANCIA' AND "
                                  "Prefijo_Est = 'LE'")),
            1);
  EXPECT_EQ(N_Tambo_Corriente, 5);
  // The log entry reads as operation code, then entity, producer and farm: 17 is written for a new
  // farm and 19 for a changed one.
  EXPECT_EQ(Registradas(), QStringList{QStringLiteral("17:1/1/5")});
  EXPECT_FALSE(lista.Modificando_Tambo);
}

// Both circuits are called NORTE, so the text of the list cannot tell them apart; the save has to
// go by the code of the chosen entry. Index 0 is code 1 and index 1 is code 2. The test also
// empties the time box and expects the stored 06:30 to survive.
TEST_F(FrmAMTambo, AChangedFarmStoresTheChosenOfTwoCircuitsOfOneNameAndKeepsAClearedTime) {
  Guardar_Valor(QStringLiteral("Circuitos Si/No"), QStringLiteral("1"));
  Ejecutar(QStringLiteral("INSERT INTO Circuitos (Cod_Circuito, Nombre_Circuito) VALUES (1, 'NORTE'), (2, 'NORTE')"));
  Tambo_Tres();
  Ejecutar(QStringLiteral("UPDATE Tambos SET Cod_Circuito = 1, N_Ordenes = 2, Hora2_Ordene = '18:00:00' "
                          "WHERE N_Tambo = 3"));
  Contexto(1, 1, 3);
  Abrir_Contexto();
  // Guards the later check: if 06:30 were not stored beforehand, finding it after the save would
  // say nothing about the cleared box.
  ASSERT_EQ(Hora_Guardada(3), QStringLiteral("06:30:00"));
  frmTambos lista;
  // Must be set before the editor is built, which takes its mode from the list.
  lista.Modificando_Tambo = true;
  frmAM_Tambo f(lista);
  EXPECT_EQ(f.Hora(0)->text(), QStringLiteral("06:30"));
  QComboBox* circuito = f.Lista(QStringLiteral("Circuito"));
  EXPECT_EQ(circuito->currentIndex(), 0);
  EXPECT_EQ(f.Campo(QStringLiteral("txtNumero"))->text(), QStringLiteral("03"));
  EXPECT_EQ(f.Hora(1)->text(), QStringLiteral("18:00"));
  // Tambo_Tres stores 20 here, yet the editor shows 30, and the save then writes that 30 to the
  // row.
  EXPECT_EQ(f.Campo(QStringLiteral("Periodicidad_Visita"))->text(), QStringLiteral("30"));
  circuito->setCurrentIndex(1);
  f.Hora(0)->clear();
  // A changed farm can be saved from any page tried here, even the first, whereas a new one walks
  // on to the next page.
  f.SSTab1->setCurrentIndex(0);
  f.cmdAceptar_Click();
  EXPECT_EQ(f.result(), QDialog::Accepted);
  EXPECT_EQ(Del_Tambo("Cod_Circuito", 3).toInt(), 2);
  EXPECT_EQ(Hora_Guardada(3), QStringLiteral("06:30:00"));
  EXPECT_EQ(Del_Tambo("Periodicidad_Visita", 3).toInt(), 30);
  EXPECT_EQ(Registradas(), QStringList{QStringLiteral("19:1/1/3")});
}

// Two users edit one farm: Aceptar is refused when another user changed the
// farm since the editor showed it (the editor stays open showing the farm
// as stored now; a second Aceptar stores it) or deleted it, and nothing is
// written over the other user's change.
TEST_F(FrmAMTambo, AFarmAnotherUserChangedOrDeletedSinceItWasShownIsNotWrittenOver) {
  Funciones::Espera_Reintento_Ms = 0;
  Tambo_Tres();
  Contexto(1, 1, 3);
  Abrir_Contexto();
  frmTambos lista;
  // A second connection to the same work database plays the other user; its writes do not pass
  // through the editor or the connection under test.
  dao::Database otro = dao::DefaultWorkspace().OpenDatabase(Funciones::Ruta_Base_Trabajo());
  {
    lista.Modificando_Tambo = true;
    frmAM_Tambo f(lista);
    f.Campo(QStringLiteral("Maximo_Gestacion"))->setText(QStringLiteral("296"));
    // The other user changes a different column from the one edited here. The save is refused all
    // the same, so the comparison covers the row and not just the field that was typed in.
    otro.Execute(QStringLiteral("UPDATE Tambos SET Minimo_Gestacion = 270 WHERE N_Tambo = 3"));
    {
      ScriptedDialogs dialogos;
      dialogos.Expect(DialogKind::MessageBox,
                      QStringLiteral("El registro ha sido modificado por otro usuario, no se efectuará operación"),
                      vb::vbOK);
      f.cmdAceptar_Click();
    }
    EXPECT_NE(f.result(), QDialog::Accepted);
    // The refused save reloads the row: 270 comes from the other user, and the typed 296 is
    // replaced by the stored 298. The edit therefore has to be typed again before the second
    // Aceptar.
    EXPECT_EQ(f.Campo(QStringLiteral("Minimo_Gestacion"))->text(), QStringLiteral("270"));
    EXPECT_EQ(f.Campo(QStringLiteral("Maximo_Gestacion"))->text(), QStringLiteral("298"));
    EXPECT_EQ(Del_Tambo("Maximo_Gestacion", 3).toInt(), 298);
    EXPECT_EQ(Registradas(), QStringList());
    f.Campo(QStringLiteral("Maximo_Gestacion"))->setText(QStringLiteral("296"));
    {
      // Nothing is scripted because the second save must go through without a box: the editor now
      // starts from the row as the other user left it.
      ScriptedDialogs ninguno;
      f.cmdAceptar_Click();
    }
    EXPECT_EQ(f.result(), QDialog::Accepted);
    // Both changes end up in the row, 296 from this editor and 270 from the other user.
    EXPECT_EQ(Del_Tambo("Maximo_Gestacion", 3).toInt(), 296);
    EXPECT_EQ(Del_Tambo("Minimo_Gestacion", 3).toInt(), 270);
  }
  // Drops the entry logged by the successful save above, so that the empty log checked at the end
  // can be put down to the refused one.
  Ejecutar(QStringLiteral("DELETE FROM Operaciones"));
  Abrir_Contexto();
  {
    lista.Modificando_Tambo = true;
    frmAM_Tambo f(lista);
    f.Campo(QStringLiteral("Maximo_Gestacion"))->setText(QStringLiteral("297"));
    // Deleted after the editor has loaded the farm, so the editor still holds a full set of values
    // for a row that is gone. The save must neither insert it again nor log an operation.
    otro.Execute(QStringLiteral("DELETE FROM Tambos WHERE N_Tambo = 3"));
    {
      ScriptedDialogs dialogos;
      dialogos.Expect(DialogKind::MessageBox, QStringLiteral("El registro ha sido eliminado por otro usuario"), vb::vbOK);
      f.cmdAceptar_Click();
    }
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Tambos WHERE N_Tambo = 3")), 0);
    EXPECT_EQ(Registradas(), QStringList());
  }
  otro.Close();
}

TEST_F(FrmAMTambo, OutsideArgentinaThePrefixRowGoesAndTheRowsBelowMoveUp) {
  // Has to be set before the editor is built, since the constructor lays out the rows by country.
  Codigo_Pais = 598;
  frmTambos lista;
  frmAM_Tambo f(lista);
  EXPECT_TRUE(f.Campo(QStringLiteral("Prefijo"))->isHidden());
  EXPECT_TRUE(f.Rotulo(QStringLiteral("lblPrefijo"))->isHidden());
  EXPECT_EQ(f.Campo(QStringLiteral("txtDireccion"))->y(), f.Campo(QStringLiteral("Prefijo"))->y());
  // Each row takes the place of the row above it.
  EXPECT_EQ(f.Campo(QStringLiteral("txtTelefono"))->y(), platform::TwipsToPixelsY(3180));
  // Rows lie 480 twips apart here, 3180 for the telephone and 3660 for the circuit. Comparing
  // through the same conversion as the layout keeps the check free of the screen's resolution.
  EXPECT_EQ(f.Lista(QStringLiteral("Circuito"))->y(), platform::TwipsToPixelsY(3660));
  EXPECT_EQ(f.Lista(QStringLiteral("Provincia"))->y(), platform::TwipsToPixelsY(1740));
  Mostrar(f);
  Escribir(f.Campo(QStringLiteral("txtNumero")), QStringLiteral("4"));
  // The trailing carriage return acts as Enter and moves the focus on. With the prefix hidden the
  // next stop is the address, and the name has been turned into capitals.
  Escribir(f.Lista(QStringLiteral("Nombre")), QStringLiteral("la loma\r"));
  EXPECT_TRUE(f.Campo(QStringLiteral("txtDireccion"))->hasFocus());
  EXPECT_EQ(f.Lista(QStringLiteral("Nombre"))->currentText(), QStringLiteral("LA LOMA"));
  // A new farm of another country needs no prefix.
  f.Campo(QStringLiteral("txtDireccion"))->setFocus();
  Aceptar(f);
  EXPECT_EQ(f.result(), QDialog::Accepted);
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Tambos WHERE N_Tambo = 4")), 1);
}

// Choosing reproduction alone hides pages 2 and 5, so walking on from page 1 must jump to 3 and
// then 4. Page 4 is then the last one and has to save.
TEST_F(FrmAMTambo, AReproductionOnlyFarmHidesTwoPagesAndSavesOnTheDryingPage) {
  frmTambos lista;
  frmAM_Tambo f(lista);
  Identificar(f, QStringLiteral("6"));
  f.Opcion(QStringLiteral("Reproduccion"))->setChecked(true);
  EXPECT_FALSE(f.SSTab1->isTabVisible(2));
  EXPECT_FALSE(f.SSTab1->isTabVisible(5));
  EXPECT_TRUE(f.Control(QStringLiteral("fraBorrador"))->isHidden());
  f.SSTab1->setCurrentIndex(1);
  f.Siguiente_Solapa();
  EXPECT_EQ(f.SSTab1->currentIndex(), 3);
  f.Siguiente_Solapa();
  EXPECT_EQ(f.SSTab1->currentIndex(), 4);
  EXPECT_EQ(qobject_cast<Corvanelo::CommandButton*>(f.Control(QStringLiteral("cmdAceptar")))->Caption(),
            QStringLiteral("Continu&ar"));
  // Called directly because the Aceptar helper would first go to page 5, which is hidden for this
  // farm. The caption still says Continuar, but the press stores the farm.
  f.cmdAceptar_Click();
  EXPECT_EQ(f.result(), QDialog::Accepted);
  EXPECT_EQ(Del_Tambo("Llevar_Prod_Reprod", 6).toInt(), 1);
  // From the last index the walk wraps round to page 0.
  f.SSTab1->setCurrentIndex(5);
  f.Siguiente_Solapa();
  EXPECT_EQ(f.SSTab1->currentIndex(), 0);
}

TEST_F(FrmAMTambo, NaturalServiceSetsTheStockAsideAndArtificialInseminationBringsItBack) {
  // Two tanks share the name T4, with numbers 4 and 9. As with the circuits, the choice can be
  // followed only through the number kept as the entry's data.
  Ejecutar(QStringLiteral("INSERT INTO Termos (N_Entidad, N_Productor, N_Termo, Termo) VALUES (1, 1, 4, 'T4'), "
                          "(1, 1, 9, 'T4')"));
  frmTambos lista;
  frmAM_Tambo f(lista);
  QCheckBox* stock = f.Casilla(QStringLiteral("Stock_Semen_SiNo"));
  QComboBox* termo = f.Lista(QStringLiteral("Termo"));
  stock->setChecked(true);
  EXPECT_TRUE(termo->isEnabledTo(f.Contenedor[1]));
  termo->setCurrentIndex(1);  // the second tank of that name
  // Natural service clears and disables the stock box, but its earlier state is remembered. Going
  // back to artificial insemination ticks it again and selects tank 9, not the first T4.
  f.Opcion(QStringLiteral("optServicioNatural"))->setChecked(true);
  EXPECT_FALSE(stock->isChecked());
  EXPECT_FALSE(stock->isEnabledTo(f.Contenedor[1]));
  EXPECT_FALSE(f.Rotulo(QStringLiteral("lblTermo(1)"))->isHidden());
  f.Opcion(QStringLiteral("optInseminacionArtificial"))->setChecked(true);
  EXPECT_TRUE(stock->isChecked());
  EXPECT_EQ(termo->currentData().toInt(), 9);
  Identificar(f, QStringLiteral("2"));
  Aceptar(f);
  // The save writes what was brought back: tank number 9 and the stock flag.
  EXPECT_EQ(Del_Tambo("N_Termo", 2).toInt(), 9);
  EXPECT_TRUE(Del_Tambo("Stock_Semen_SiNo", 2).toBool());
}

// The prefix field has two sources. A name found in Establecimientos shows the stored prefix and
// locks the field; any other name gives back what the user typed, so that text must be kept while
// a stored prefix covers it. Here XY gives way to EC for EL CEIBO and returns for EL CEIBAL.
TEST_F(FrmAMTambo, AKnownEstablishmentLocksItsPrefixAndAnUnknownOneGivesTheTypedOneBack) {
  Ejecutar(QStringLiteral("INSERT INTO Establecimientos (N_Entidad, N_Productor, Nombre_Est, Prefijo_Est) "
                          "VALUES (1, 1, 'EL CEIBO', 'EC')"));
  frmTambos lista;
  frmAM_Tambo f(lista);
  Mostrar(f);
  QLineEdit* prefijo = f.Campo(QStringLiteral("Prefijo"));
  Escribir(f.Campo(QStringLiteral("txtNumero")), QStringLiteral("3"));
  Escribir(prefijo, QStringLiteral("xy"));
  EXPECT_EQ(prefijo->text(), QStringLiteral("XY"));
  f.Lista(QStringLiteral("Nombre"))->setEditText(QStringLiteral("EL CEIBO"));
  EXPECT_EQ(prefijo->text(), QStringLiteral("EC"));
  EXPECT_FALSE(prefijo->isEnabled());
  f.Lista(QStringLiteral("Nombre"))->setEditText(QStringLiteral("EL CEIBAL"));
  EXPECT_EQ(prefijo->text(), QStringLiteral("XY"));
  EXPECT_TRUE(prefijo->isEnabled());
  // The heading follows the name as it is edited, without a save.
  EXPECT_EQ(f.Rotulo(QStringLiteral("lblTituloSuperior"))->text(), QStringLiteral("Nuevo Tambo: EL CEIBAL"));
}

TEST_F(FrmAMTambo, ACancelPressLeavesARefusedValueWithoutAWarning) {
  frmTambos lista;
  frmAM_Tambo f(lista);
  Identificar(f, QStringLiteral("5"));
  Mostrar(f);
  f.SSTab1->setCurrentIndex(3);
  QLineEdit* celo = f.Campo(QStringLiteral("Celo_Posparto"));
  // The field needs the focus before it gets the 0, because the check that could refuse that value
  // runs on leaving it.
  celo->setFocus();
  celo->setText(QStringLiteral("0"));
  ScriptedDialogs d;  // no box may come up
  // A real mouse press is sent instead of calling the handler, since it is the press that takes
  // the focus from the field. The check must then see that Cancel is being pressed and stay
  // silent.
  QTest::mousePress(f.Control(QStringLiteral("cmdCancelar")), Qt::LeftButton);
  QTest::mouseRelease(f.Control(QStringLiteral("cmdCancelar")), Qt::LeftButton);
  ASSERT_TRUE(WaitUntil([&] { return !f.isVisible(); }));
  EXPECT_EQ(f.result(), QDialog::Rejected);
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Tambos")), 0);
}

// Stored settings use a point whatever separator is in force, while the editor shows the current
// one: 10.5 is read, shown as 10,5 and saved as 10.5 again. A text that is no number, such as abc,
// gives the default 17 instead of 0.
TEST_F(FrmAMTambo, SettingsAreReadWithAPointAndAnUnreadableOneGivesItsDefault) {
  Guardar_Valor(QStringLiteral("Mínimo Ciclo Estral"), QStringLiteral("abc"));
  Guardar_Valor(QStringLiteral("Máximo Ciclo Estral"), QString());
  Guardar_Valor(QStringLiteral("Secado Producción Preñada"), QStringLiteral("10.5"));
  // Set after the fixture has forced the point and before the editor formats its numbers; TearDown
  // restores the original.
  Separador_Decimal = ',';
  frmTambos lista;
  frmAM_Tambo f(lista);
  EXPECT_EQ(f.Campo(QStringLiteral("Minimo_Ciclo_Estral"))->text(), QStringLiteral("17"));
  EXPECT_EQ(f.Campo(QStringLiteral("Maximo_Ciclo_Estral"))->text(), QStringLiteral("24"));
  EXPECT_EQ(f.Campo(QStringLiteral("Secado_Produccion_Prenada"))->text(), QStringLiteral("10,5"));
  Identificar(f, QStringLiteral("5"));
  Aceptar(f);
  EXPECT_DOUBLE_EQ(Del_Tambo("Secado_Produccion_Prenada", 5).toDouble(), 10.5);
}

// A Null does not turn into one common value: depending on the column the editor shows 0, an empty
// text, a default such as 30 or an unselected list. The empty time box reads as a lone colon
// because the mask keeps its separator.
TEST_F(FrmAMTambo, AFarmRowOfNullsOpensWithTheColumnsDefaults) {
  Tambo(1, 1, 3, QStringLiteral("TRES"));
  Contexto(1, 1, 3);
  Abrir_Contexto();
  frmTambos lista;
  lista.Modificando_Tambo = true;
  frmAM_Tambo f(lista);
  EXPECT_EQ(f.Campo(QStringLiteral("Celo_Posparto"))->text(), QStringLiteral("0"));
  EXPECT_EQ(f.Campo(QStringLiteral("Hectareas_Total"))->text(), QString());
  EXPECT_EQ(f.Campo(QStringLiteral("Periodicidad_Visita"))->text(), QStringLiteral("30"));
  EXPECT_EQ(f.Lista(QStringLiteral("Inspector"))->currentIndex(), -1);
  EXPECT_EQ(f.Hora(0)->text(), QStringLiteral(":"));
  EXPECT_EQ(f.Lista(QStringLiteral("N_Ordenes"))->currentText(), QStringLiteral("2"));
  EXPECT_TRUE(f.Campo(QStringLiteral("txtDiasAbiertos"))->text().isEmpty());
  // The save finds what a Null left in need of a value.
  ScriptedDialogs d;
  // The empty days open field is let through on loading and caught on saving, which turns to page
  // 3 where it can be filled in.
  d.Expect(DialogKind::MessageBox, QStringLiteral("Debe completar el valor que indica la cantidad de días abiertos"),
           vb::vbOK);
  f.cmdAceptar_Click();
  EXPECT_EQ(d.Remaining(), 0);
  EXPECT_EQ(f.SSTab1->currentIndex(), 3);
}

TEST_F(FrmAMTambo, TheFarmsListOpensTheEditorForANewAndForTheSelectedFarm) {
  Tambo(1, 1, 3, QStringLiteral("TRES"));
  Contexto(1, 1, 3);
  Abrir_Contexto();
  frmTambos lista;
  Mostrar(lista);
  QStringList vistos;
  // Opening the editor from the list blocks until it closes, so the closing is scheduled before
  // the click. When the timer fires, the title and the list's mode flag are noted while the editor
  // is still up. Nothing is noted if the active modal window is not the editor, and the comparison
  // of the list then fails.
  const auto cerrar = [&] {
    QTimer::singleShot(100, [&] {
      if (auto* editor = qobject_cast<frmAM_Tambo*>(QApplication::activeModalWidget())) {
        vistos << editor->windowTitle() + QLatin1Char('|') + (lista.Modificando_Tambo ? "1" : "0");
        editor->reject();
      }
    });
  };
  cerrar();
  lista.cmdNuevo_Click();
  cerrar();
  lista.cmdModificar_Click();
  EXPECT_EQ(vistos, (QStringList{QStringLiteral("Alta de Tambo - Productor: PRODUCTOR|0"),
                                 QStringLiteral("Modificación de datos del Tambo - Productor: PRODUCTOR|1")}));
  // The flag was 1 while the second editor was open, so the list must clear it once the editor
  // closes; otherwise the next new farm would open as a change.
  EXPECT_FALSE(lista.Modificando_Tambo);
}

TEST_F(FrmAMTambo, AFailingSaveLeavesNeitherTheFarmNorItsLogRow) {
  // Makes the insert of the establishment fail in the middle of a save. LA ESTANCIA is not stored
  // yet, so saving this farm has to insert it and meets the failure.
  testing_support::Rechazar_Escrituras(Base_Datos, QStringLiteral("Falla"),
                                       QStringLiteral("AFTER INSERT ON Establecimientos"));
  frmTambos lista;
  frmAM_Tambo f(lista);
  Identificar(f, QStringLiteral("5"));
  // Guardar is called directly with the values read from the editor, so the exception reaches the
  // test instead of the editor's own handling. Both counts at 0 show that the farm and its log row
  // do not outlive the failed insert.
  EXPECT_ANY_THROW(datos_tambo::Guardar(f.Leer_Tambo()));
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Tambos")), 0);
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Operaciones WHERE Cod_Operacion = 17")), 0);
}

}  // namespace

namespace {

// Shows the editor of a new farm and saves a picture of each page into the
// folder named by CORVANEL_CAPTURAS, to look at its layout.
TEST_F(FrmAMTambo, DISABLED_ShowEachPage) {
  // Turns the circuit controls on, which stay hidden on a fresh database, so that they appear in
  // the pictures. GoogleTest skips tests with the DISABLED_ prefix unless asked to run them.
  Guardar_Valor(QStringLiteral("Circuitos Si/No"), QStringLiteral("1"));
  Ejecutar(QStringLiteral("INSERT INTO Circuitos (Cod_Circuito, Nombre_Circuito) VALUES (1, 'NORTE')"));
  frmTambos lista;
  frmAM_Tambo f(lista);
  Identificar(f, QStringLiteral("5"));
  Mostrar(f);
  const QString carpeta = qEnvironmentVariable("CORVANEL_CAPTURAS", QStringLiteral("/tmp"));
  for (int i = 0; i < 6; ++i) {
    f.SSTab1->setCurrentIndex(i);
    // Lets the event loop lay out and paint the page before it is grabbed.
    QTest::qWait(200);
    // Writes frmAM_Tambo_0.png to frmAM_Tambo_5.png, numbered by page index; /tmp is used when the
    // variable is not set.
    f.grab().save(QStringLiteral("%1/frmAM_Tambo_%2.png").arg(carpeta).arg(i));
  }
}

}  // namespace
