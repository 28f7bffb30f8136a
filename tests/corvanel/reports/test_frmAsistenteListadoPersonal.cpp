// The report designer and its condition dialog, driven as the user does.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "common/controls/command_button.h"
#include "common/controls/flex_grid.h"
#include "common/controls/frame.h"
#include "common/controls/screen_pointer.h"
#include "common/platform/vb_values.h"
#include "corvanel/reports/frmAsistenteCondicionFiltro.h"
#include "corvanel/reports/frmAbrirListadoPersonal.h"
#include "corvanel/reports/frmAsistenteListadoPersonal.h"
#include "corvanel/reports/frmAtributosColumnaListadoPersonal.h"
#include "corvanel/reports/frmEliminarListadoPersonal.h"
#include "corvanel/reports/frmInfoCamposColumnas_LP.h"
#include "corvanel/reports/frmMensajeFinalizacionListadoPersonal.h"
#include "corvanel/reports/frmOpcionesABMListadoPersonal.h"
#include "test_support.h"
#include "tests/corvanel/reports/listados_personales_prueba.h"

namespace {

using testing_support::ScriptedDialogs;
using Kind = platform::DialogKind;
namespace LP = Listados_Personales;

// Adds to the stored-report fixture the steps that the designer tests share. They set a control's
// state and then call its click handler themselves, in that order, because the handlers read what
// the controls hold.
class Asistente : public prueba_personales::Personales {
 protected:
  // Adds the fields of category 0 with these names, in this order.
  static void Agregar(frmAsistenteListadoPersonal& w, const QStringList& nombres) {
    w.cmbCategoria->setCurrentIndex(0);
    w.cmbCategoria_Click();
    for (const QString& n : nombres) {
      // Without this the field picked in the previous turn would still be selected and would be
      // handed to cmdAgregar_Click again.
      w.lstCamposDisponibles->clearSelection();
      const int fila = Fila(w.lstCamposDisponibles, n);
      // A failed ASSERT leaves just this helper; the calling test goes on with the fields added so
      // far.
      ASSERT_GE(fila, 0) << n.toStdString();
      w.lstCamposDisponibles->item(fila)->setSelected(true);
      w.cmdAgregar_Click();
    }
  }
  // Pairs each category's text with the number kept as its item data, in the form the condition
  // dialog's constructor takes. The combo must be filled already, so callers show the designer
  // first.
  static QList<QPair<QString, int>> Categorias(const frmAsistenteListadoPersonal& w) {
    QList<QPair<QString, int>> c;
    for (int i = 0; i < w.cmbCategoria->count(); ++i) c << qMakePair(w.cmbCategoria->itemText(i), w.cmbCategoria->itemData(i).toInt());
    return c;
  }
  // A condition on text, enough to count as defined: a place whose Nombre_Tabla is empty is taken
  // as unused.
  static void Condicion(Expresion& e, const char* campo) {
    e.Nombre_Tabla = QStringLiteral("Animales");
    e.Nombre_Campo_1 = QString::fromUtf8(campo);
    e.Operador = QStringLiteral("=");
    e.Tipo_Elemento_2 = 1;
    e.Texto = QStringLiteral("x");
  }
};

TEST_F(Asistente, NewDesignStoresTheSelectedFieldsInOrder) {
  frmAsistenteListadoPersonal w;
  w.show();
  // No fields are offered until a category has been chosen.
  EXPECT_EQ(w.lstCamposDisponibles->count(), 0);
  Agregar(w, {QStringLiteral("RP")});
  // One column is not enough to go on; the second one enables the button.
  EXPECT_FALSE(w.cmdSiguiente->isEnabled());
  Agregar(w, {QStringLiteral("Nombre")});
  EXPECT_TRUE(w.cmdSiguiente->isEnabled());
  EXPECT_FALSE(w.cmdTerminar->isEnabled());
  w.cmdSiguiente_Click();
  EXPECT_TRUE(w.cmdTerminar->isEnabled());
  w.txtNombreListado->setText(QStringLiteral("vacas secas"));
  // The title follows the name while the name is being typed.
  EXPECT_EQ(w.txtTituloListado->text(), QStringLiteral("vacas secas"));
  // A name of one letter is made upper case as it is typed.
  w.txtNombreListado->setText(QStringLiteral("v"));
  EXPECT_EQ(w.txtNombreListado->text(), QStringLiteral("V"));
  w.txtNombreListado->setText(QStringLiteral("Vacas secas"));
  w.cmdTerminar_Click();
  // Stops here on failure, since uN_Listado names a stored report only once the designer has
  // finished.
  ASSERT_TRUE(w.uTerminado);
  EXPECT_EQ(Columnas(w.uN_Listado), (QStringList{QStringLiteral("RP"), QStringLiteral("Nombre")}));
  // Nothing in the test touches this value, so 1 is what a new design stores by itself.
  EXPECT_EQ(LP::Leer(w.uN_Listado).Lugar_Tecla_Acceso, 1);
}

TEST_F(Asistente, NewDesignAsksForTheJoiningWordOfTwoConditions) {
  frmAsistenteListadoPersonal w;
  w.show();
  Agregar(w, {QStringLiteral("RP"), QStringLiteral("Nombre")});
  w.cmdSiguiente_Click();
  // The conditions are written straight into the filter, past the dialog, so MostrarCondiciones
  // has to be called to bring the list and the buttons up to date.
  Condicion(w.FiltroListado().Expresion1(), "RP");
  Condicion(w.FiltroListado().Expresion2(), "Nombre");
  w.MostrarCondiciones();
  // Two conditions without a joining word block the way forward, while cmdTerminar still answers
  // and explains the refusal with a message.
  EXPECT_FALSE(w.cmdSiguiente->isEnabled());
  w.txtNombreListado->setText(QStringLiteral("Dos condiciones"));
  {
    ScriptedDialogs s;
    s.Expect(Kind::MessageBox, QStringLiteral("no ha seleccionado la relación"), vb::vbOK);
    w.cmdTerminar_Click();
  }
  EXPECT_FALSE(w.uTerminado);
  // The refusal leaves the designer on the step of the conditions, where the word can be chosen.
  EXPECT_EQ(w.Paso(), 1);
  w.chk_O->setChecked(true);
  w.chk_O_Click();
  EXPECT_EQ(w.lstCondiciones->item(1)->text(), QStringLiteral("                 O"));
  w.cmdTerminar_Click();
  ASSERT_TRUE(w.uTerminado);
  const LP::Definicion d = LP::Leer(w.uN_Listado);
  // The word is kept with the later condition of the pair, index 1 here, as its link to the one
  // before.
  EXPECT_EQ(d.Condiciones[1].Condición_Con_Anterior, QStringLiteral("O"));
  EXPECT_TRUE(d.Condiciones[2].Nombre_Tabla.isEmpty());
}

TEST_F(Asistente, ConditionDialogBuildsDateAndNumberConditions) {
  frmAsistenteListadoPersonal w;
  w.show();
  const auto categorias = Categorias(w);
  {
    // The dialog gets the designer's categories and fields, and hands its result back through
    // Agregar_Condicion_De, which must run while the dialog still exists; hence the call inside
    // the block.
    frmAsistenteCondicionFiltro d(categorias, w.uCamposDisponibles, &w);
    d.cmbCategoriaCampo->setCurrentIndex(0);
    d.cmbCategoriaCampo_Click();
    d.cmbNombreCampo->setCurrentIndex(d.cmbNombreCampo->findText(QStringLiteral("Fecha de nacimiento")));
    d.cmbNombreCampo_Click();
    // The first click moves from choosing the field to the operator and second term; the next one
    // finishes the dialog.
    d.cmdContinuar_Click();
    // The second step starts with no operator or value, so there is nothing to accept yet.
    EXPECT_FALSE(d.cmdContinuar->isEnabled());
    d.cmbOperador->setCurrentIndex(d.cmbOperador->findText(QStringLiteral("<")));
    d.cmbFechaMasMenos->setCurrentIndex(d.cmbFechaMasMenos->findText(QStringLiteral("-")));
    // 99999 is over the limit of 32767 days, so the button stays disabled until a number in range
    // replaces it.
    d.txtCantidadDiasFecha->setText(QStringLiteral("99999"));
    EXPECT_FALSE(d.cmdContinuar->isEnabled());
    d.txtCantidadDiasFecha->setText(QStringLiteral("730"));
    EXPECT_TRUE(d.cmdContinuar->isEnabled());
    d.cmdContinuar_Click();
    ASSERT_TRUE(d.uTerminado);
    w.Agregar_Condicion_De(d);
  }
  EXPECT_EQ(w.lstCondiciones->item(0)->text(), QString::fromUtf8("Fecha de nacimiento  <  Fecha actual - 730 días"));
  // Sign and amount are entered apart and stored as one number: minus and 730 give -730, which the
  // list writes again as "- 730 días".
  EXPECT_EQ(w.FiltroListado().Expresion1().Días, -730);
  {
    frmAsistenteCondicionFiltro d(categorias, w.uCamposDisponibles, &w);
    d.cmbCategoriaCampo->setCurrentIndex(1);
    d.cmbCategoriaCampo_Click();
    d.cmbNombreCampo->setCurrentIndex(d.cmbNombreCampo->findText(QStringLiteral("Cantidad de partos")));
    d.cmbNombreCampo_Click();
    d.cmdContinuar_Click();
    d.cmbOperador->setCurrentIndex(0);
    // Separators without a digit are not a number, so the condition is still incomplete.
    d.txtSegundoTerminoNumerico->setText(QStringLiteral(",,"));
    EXPECT_FALSE(d.cmdContinuar->isEnabled());
    d.txtSegundoTerminoNumerico->setText(QStringLiteral("2"));
    EXPECT_TRUE(d.cmdContinuar->isEnabled());
    d.cmdContinuar_Click();
    w.Agregar_Condicion_De(d);
  }
  // The second dialog's condition takes the next free place and leaves the date condition in the
  // first.
  EXPECT_EQ(w.FiltroListado().CantidadExpresiones(), 2);
  EXPECT_EQ(w.FiltroListado().Expresion2().Número, 2.0F);
  // Asks isHidden and not isVisible because the designer is still on its first step: a child of a
  // page that is not on display is not visible even when it has been shown itself.
  EXPECT_FALSE(w.FraY_O->isHidden());
}

TEST_F(Asistente, ClickOnABlankLineSelectsTheLastCondition) {
  frmAsistenteListadoPersonal w;
  w.show();
  Condicion(w.FiltroListado().Expresion1(), "RP");
  Condicion(w.FiltroListado().Expresion2(), "Nombre");
  Condicion(w.FiltroListado().Expresion3(), "Raza");
  w.MostrarCondiciones();
  // The filter holds three conditions, so with all the places taken no more can be added.
  EXPECT_FALSE(w.cmdAgregarCondicion->isEnabled());
  w.lstCondiciones->setCurrentRow(1);
  w.lstCondiciones_Click();
  EXPECT_EQ(w.lstCondiciones->currentRow(), 4);
  EXPECT_TRUE(w.cmdBorrarExpresionSeleccionada->isEnabled());
  {
    ScriptedDialogs s;
    // The question names the condition to be deleted, which shows that the moved selection is what
    // counts, not the line first clicked. OK deletes it.
    s.Expect(Kind::MessageBox, QStringLiteral("¿Desea eliminar la condición Raza"), vb::vbOK);
    w.cmdBorrarExpresionSeleccionada_Click();
  }
  EXPECT_EQ(w.FiltroListado().CantidadExpresiones(), 2);
}

// Notes the screen's pointer as each window of the hand-over begins to
// show (before its own handling of the showing), and leaves it: the open
// window by choosing the report `abrir` names (cancelled without one),
// the designer by its cancel button.
class Entrega : public QObject {
 public:
  // A filter on the application sees the events of its windows before they do, so windows created
  // later inside a click handler are caught without a pointer to them.
  explicit Entrega(QString abrir = {}) : abrir_(std::move(abrir)) { qApp->installEventFilter(this); }
  ~Entrega() override { qApp->removeEventFilter(this); }
  QStringList vistos;

 protected:
  // Returns false on every path, so the windows still receive the events that were noted.
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::Show) return false;
    const auto anotar = [&](const char* ventana) {
      vistos << QStringLiteral("%1 %2").arg(QString::fromUtf8(ventana),
                                            controls::ScreenPointer() == Qt::WaitCursor ? "ocupado" : "normal");
    };
    if (auto* d = qobject_cast<frmAsistenteListadoPersonal*>(o)) {
      anotar("diseñador");
      // Closing waits for the event loop: at this moment the window is only starting to show. With
      // the window as context, the timer is dropped if the window goes first.
      QTimer::singleShot(0, d, [d] { d->cmdCancelar_Click(); });
    } else if (auto* a = qobject_cast<frmAbrirListadoPersonal*>(o)) {
      anotar("abrir");
      QTimer::singleShot(0, a, [this, a] {
        const int fila = Fila(a->lstListadosPersonales, abrir_);
        // An empty name matches no row, and this is how a case asks for the open window to be
        // cancelled.
        if (fila < 0) return a->reject();
        a->lstListadosPersonales->setCurrentRow(fila);
        // Opening the report leads on to the designer, whose Show event comes through this same
        // filter and adds the second entry.
        a->cmdAbrir_Click();
      });
    } else if (qobject_cast<frmEliminarListadoPersonal*>(o)) {
      anotar("eliminar");
      QTimer::singleShot(0, static_cast<QDialog*>(o), &QDialog::reject);
    }
    return false;
  }

 private:
  // The fixture has the same search, but as a protected member it is out of reach for this class.
  static int Fila(const QListWidget* l, const QString& texto) {
    for (int i = 0; i < l->count(); ++i)
      if (l->item(i)->text() == texto) return i;
    return -1;
  }
  QString abrir_;
};

// The chooser is busy as it hands over to the designer, which shows with
// the busy pointer and gives the ordinary one back at its first
// activation; the open and delete windows wait for the user with the
// ordinary pointer; whatever happened, the ordinary pointer is back at the
// end.
TEST_F(Asistente, ThePointerIsBusyWhileTheChooserHandsOverToTheDesigner) {
  // The report that the modify case finds by name in the open window.
  Guardar(QStringLiteral("Dos"), {QStringLiteral("RP"), QStringLiteral("Nombre")});
  const struct {
    const char* opcion;
    const char* abrir;
    QStringList vistos;
  } casos[] = {
      {"optNuevo", "", {QStringLiteral("diseñador ocupado")}},
      {"optModificar", "Dos", {QStringLiteral("abrir normal"), QStringLiteral("diseñador ocupado")}},
      {"optModificar", "", {QStringLiteral("abrir normal")}},
      {"optEliminar", "", {QStringLiteral("eliminar normal")}},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(std::string(caso.opcion) + " " + caso.abrir);
    frmOpcionesABMListadoPersonal o;
    o.findChild<QRadioButton*>(QString::fromLatin1(caso.opcion))->setChecked(true);
    o.show();
    // Lives for one case, so vistos starts empty each time and the filter is gone before the next
    // chooser is shown.
    Entrega entrega(QString::fromUtf8(caso.abrir));
    // The comparison that follows relies on this call coming back after the windows it opened have
    // been closed by the timers.
    o.cmdAceptar_Click();
    EXPECT_EQ(entrega.vistos, caso.vistos);
    EXPECT_EQ(controls::ScreenPointer(), Qt::ArrowCursor);
  }
}

TEST_F(Asistente, ModifyingFourColumnsDownToTwoLeavesTwoRows) {
  const qint32 n = Guardar(QStringLiteral("Cuatro"), {QStringLiteral("RP"), QStringLiteral("Nombre"),
                                                      QStringLiteral("Raza"), QStringLiteral("Origen")});
  frmAsistenteListadoPersonal w;
  // Both values must be set before show, which loads the stored report.
  w.uModificando = true;
  w.uN_Listado = n;
  w.show();
  EXPECT_EQ(Textos(w.lstCamposSeleccionados).size(), 4);
  EXPECT_EQ(w.cmdTerminar->Caption(), QStringLiteral("&Aceptar"));
  w.lstCamposSeleccionados->setCurrentRow(2);
  w.cmdQuitar_1_Click();
  // Removing Raza moves Origen up into row 2, so the same row is chosen again to remove the fourth
  // column.
  w.lstCamposSeleccionados->setCurrentRow(2);
  w.cmdQuitar_1_Click();
  w.cmdTerminar_Click();
  ASSERT_TRUE(w.uTerminado);
  EXPECT_EQ(Columnas(n), (QStringList{QStringLiteral("RP"), QStringLiteral("Nombre")}));
  // Positions count from 1, so a maximum of 2 shows that no row of the removed third and fourth
  // columns was left behind.
  EXPECT_EQ(vb::CLng(Base_Datos.Scalar(QStringLiteral("SELECT MAX(Posicion) FROM ListadosPersonalesCampos WHERE "
                                                      "N_listado = ?"),
                                       {n})),
            2);
}

TEST_F(Asistente, ModifyLoadsAroundAFieldTheCatalogueLacks) {
  const qint32 n = Guardar(QStringLiteral("Viejo"), {QStringLiteral("RP"), QStringLiteral("Borrado"), QStringLiteral("Nombre")},
                           [](LP::Definicion& d) {
                             // The own look starts as a copy of the general one, so bold is the
                             // single difference to look for in the grid.
                             d.Columnas[2].Personalizada = true;
                             d.Columnas[2].Propio = d.General;
                             d.Columnas[2].Propio.Negrita = true;
                             Condicion(d.Condiciones[0], "Borrado");
                           });
  frmAsistenteListadoPersonal w;
  w.uModificando = true;
  w.uN_Listado = n;
  w.show();
  EXPECT_EQ(Textos(w.lstCamposSeleccionados), (QStringList{QStringLiteral("RP"), QStringLiteral("Nombre")}));
  // The look of the third stored column follows it to the second place.
  EXPECT_TRUE(w.grdAtributos->CellData(1, 1).font.bold());
  EXPECT_FALSE(w.grdAtributos->CellData(1, 0).font.bold());
  // The condition on the missing field is kept, and its stored name serves as its label.
  EXPECT_EQ(w.lstCondiciones->item(0)->text(), QStringLiteral("Borrado  =  x"));
}

TEST_F(Asistente, PasteFillsHeadingsAndTheirCopiesOnly) {
  frmAsistenteListadoPersonal w;
  w.show();
  Agregar(w, {QStringLiteral("RP"), QStringLiteral("Nombre"), QStringLiteral("Raza")});
  w.cmdSiguiente_Click();
  // The second click goes from the conditions to the headings, step 2.
  w.cmdSiguiente_Click();
  ASSERT_EQ(w.Paso(), 2);
  controls::FlexGrid& g = *w.grdEtiquetasColumna;
  // The paste starts from the current cell, here the heading of the first column.
  g.setRow(1);
  g.setCol(1);
  EXPECT_FALSE(w.Pegar_Etiquetas(QStringLiteral("sin tabulador\r\n")));
  // The first value of each line is dropped, so a and b do not replace the field names. The third
  // line has no line end and is ignored, which leaves Raza as its heading.
  EXPECT_TRUE(w.Pegar_Etiquetas(QStringLiteral("a\tUno\r\nb\tDos\r\nc\tcola sin fin")));
  EXPECT_EQ(g.TextMatrix(1, 0), QStringLiteral("RP"));
  EXPECT_EQ(g.TextMatrix(2, 0), QStringLiteral("Nombre"));
  EXPECT_EQ(g.TextMatrix(1, 1), QStringLiteral("Uno"));
  EXPECT_EQ(g.TextMatrix(2, 1), QStringLiteral("Dos"));
  EXPECT_EQ(g.TextMatrix(3, 1), QStringLiteral("Raza"));
  w.txtNombreListado->setText(QStringLiteral("Pegado"));
  w.cmdTerminar_Click();
  ASSERT_TRUE(w.uTerminado);
  const LP::Definicion d = LP::Leer(w.uN_Listado);
  EXPECT_EQ(d.Columnas[0].Campo.EtiquetaColumna, QStringLiteral("Uno"));
  EXPECT_EQ(d.Columnas[1].Campo.EtiquetaColumna, QStringLiteral("Dos"));
}

TEST_F(Asistente, NameInUseIsRefusedAndNothingIsStored) {
  // Stored with a quote and capitals and then tried in lower case: the search must cope with the
  // quote and disregard case.
  Guardar(QStringLiteral("O'Higgins"), {QStringLiteral("RP"), QStringLiteral("Nombre")});
  frmAsistenteListadoPersonal w;
  w.show();
  Agregar(w, {QStringLiteral("RP"), QStringLiteral("Nombre")});
  w.cmdSiguiente_Click();
  w.txtNombreListado->setText(QStringLiteral("o'higgins"));
  {
    ScriptedDialogs s;
    s.Expect(Kind::MessageBox, QStringLiteral("El nombre que eligió ya existe"), vb::vbOK);
    w.cmdTerminar_Click();
  }
  EXPECT_FALSE(w.uTerminado);
  // One row is the report stored at the start; the refused one added nothing.
  EXPECT_EQ(vb::CLng(Base_Datos.Scalar(QStringLiteral("SELECT COUNT(*) FROM ListadosPersonales"))), 1);
}

}  // namespace

// Pictures of the designer's steps and its dialogs for a look by eye (run
// by hand on a display: --gtest_also_run_disabled_tests, pictures in /tmp).
namespace {

void Foto(QWidget& w, const QString& nombre) {
  w.show();
  QTest::qWait(200);
  // The wait before this lets the event loop lay out and paint the window; grabbed at once, the
  // picture could be incomplete. An earlier picture of the same name is overwritten.
  w.grab().save(QStringLiteral("/tmp/lp_%1.png").arg(nombre));
}

TEST_F(Asistente, DISABLED_Show) {
  {
    frmAsistenteListadoPersonal w;
    w.show();
    Agregar(w, {QStringLiteral("RP"), QStringLiteral("Nombre"), QStringLiteral("Fecha de nacimiento")});
    w.lstCamposSeleccionados->setCurrentRow(1);
    Condicion(w.FiltroListado().Expresion1(), "RP");
    Condicion(w.FiltroListado().Expresion2(), "Nombre");
    w.chk_Y->setChecked(true);
    w.chk_Y_Click();
    w.txtNombreListado->setText(QStringLiteral("Vacas secas"));
    // Sets each of the steps 0 to 4 directly, so the checks behind cmdSiguiente play no part.
    for (int paso = 0; paso < 5; ++paso) {
      w.setPaso(paso);
      Foto(w, QStringLiteral("paso%1").arg(paso));
    }
  }
  {
    const qint32 n = Guardar(QStringLiteral("Cuatro"), {QStringLiteral("RP"), QStringLiteral("Nombre")});
    frmAsistenteListadoPersonal w;
    w.uModificando = true;
    w.uN_Listado = n;
    // Foto shows the window, and showing loads the report; the two values above must therefore
    // come first, and the categories can be read only afterwards.
    Foto(w, QStringLiteral("modificar"));
    const auto categorias = Categorias(w);
    frmAsistenteCondicionFiltro d(categorias, w.uCamposDisponibles);
    d.cmbCategoriaCampo->setCurrentIndex(0);
    d.cmbCategoriaCampo_Click();
    Foto(d, QStringLiteral("condicion1"));
    d.cmbNombreCampo->setCurrentIndex(d.cmbNombreCampo->findText(QStringLiteral("Fecha de nacimiento")));
    d.cmbNombreCampo_Click();
    d.cmdContinuar_Click();
    Foto(d, QStringLiteral("condicion2"));
  }
  frmOpcionesABMListadoPersonal o;
  Foto(o, QStringLiteral("opciones"));
  frmAbrirListadoPersonal a;
  Foto(a, QStringLiteral("abrir"));
  frmEliminarListadoPersonal e;
  Foto(e, QStringLiteral("eliminar"));
  frmMensajeFinalizacionListadoPersonal m;
  Foto(m, QStringLiteral("mensaje"));
  frmAtributosColumnaListadoPersonal c;
  // Opened without the designer, the dialog has no column to describe, so its texts and font are
  // filled in by hand.
  c.lblNombreCampo2->setText(QStringLiteral("Fecha de nacimiento"));
  c.lblEtiquetaColumna2->setText(QStringLiteral("Fecha nacimiento"));
  c.uFuente.Nombre_Fuente = QStringLiteral("Arial");
  c.uFuente.Tamaño = 10;
  c.uFuente.Negrita = true;
  // White, whichever way round the red and blue bytes are read.
  c.uFuente.ColorFondo = 0xFFFFFF;
  Foto(c, QStringLiteral("atributos"));
  frmInfoCamposColumnas_LP i;
  i.cmbColumna->addItem(QStringLiteral("RP"), 1);
  i.lblNombreCampo2->setText(QStringLiteral("RP"));
  i.lblDescripcion2->setText(QStringLiteral("Identificación del animal en el tambo, número o letras que lo distinguen."));
  Foto(i, QStringLiteral("info"));
}

}  // namespace
