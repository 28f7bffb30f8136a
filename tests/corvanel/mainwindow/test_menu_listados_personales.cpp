// The items of the menu "&Personales" rebuilt from the stored reports.

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include "corvanel/base/conjuntos.h"
#include "corvanel/mainwindow/frmMenu.h"
#include "tests/corvanel/base/conjuntos_prueba.h"

namespace {

// Stores personal reports in the database, has the window rebuild its menu from them, and compares
// the visible items as "caption=tag", where the tag is the report's number. The window reuses its
// items between rebuilds, so both additions and deletions are tried on the same window.
class MenuPersonales : public prueba_conjuntos::Conjuntos {
 protected:
  static qint32 Listado(const QString& nombre, int lugar) {
    Ejecutar(QStringLiteral("INSERT INTO ListadosPersonales (Nombre, Lugar_Tecla_Acceso) VALUES (?, ?)"), {nombre, lugar});
    // The number given by the database is read right after the insert, before another insert can
    // replace it.
    return static_cast<qint32>(Base_Datos.LastInsertId());
  }
  // The visible items before the separator: caption and tag.
  static QStringList Visibles(frmMenu& m) {
    QStringList v;
    for (QAction* a : m.Submenu(QStringLiteral("mnuListadosPersonales"))->actions()) {
      // The reports come before the separator; what follows it is not part of the comparison.
      if (a->isSeparator()) break;
      if (a->isVisible()) v << a->text() + QLatin1Char('=') + a->data().toString();
    }
    return v;
  }
  void TearDown() override {
    // The global recordset is released before the base class takes the database down.
    Rs_Listados_Personales = dao::Recordset();
    Conjuntos::TearDown();
  }
};

TEST_F(MenuPersonales, ItemsFollowTheNamesAndSparesStayHidden) {
  frmMenu m;
  m.Cargar_Menu_Listados_Personales();
  EXPECT_TRUE(Visibles(m).isEmpty());
  const qint32 g = Listado(QStringLiteral("Gamma"), 1);
  const qint32 b = Listado(QStringLiteral("beta"), 1);
  const qint32 a = Listado(QStringLiteral("Alfa"), 0);
  const qint32 v = Listado(QStringLiteral("Vacas secas"), 7);
  const qint32 z = Listado(QStringLiteral("Zeta"), 1);
  m.Cargar_Menu_Listados_Personales();
  // The order ignores case, so beta precedes Gamma. The place counts from 1: 7 in "Vacas secas" is
  // the second s, and 0 acts like 1.
  EXPECT_EQ(Visibles(m), (QStringList{QStringLiteral("&Alfa=%1").arg(a), QStringLiteral("&beta=%1").arg(b),
                                      QStringLiteral("&Gamma=%1").arg(g), QStringLiteral("Vacas &secas=%1").arg(v),
                                      QStringLiteral("&Zeta=%1").arg(z)}));
  Ejecutar(QStringLiteral("DELETE FROM ListadosPersonales WHERE N_listado IN (?, ?)"), {a, v});
  m.Cargar_Menu_Listados_Personales();
  EXPECT_EQ(Visibles(m).size(), 3);
  // Deleting two of five reports keeps all five items; the last two are hidden as spares.
  EXPECT_EQ(m.mnuListadoPersonal.size(), 5);
  EXPECT_FALSE(m.mnuListadoPersonal[3]->isVisible());
  EXPECT_FALSE(m.mnuListadoPersonal[4]->isVisible());
}

TEST_F(MenuPersonales, APlaceThatIsNullTextOrTooLargeGivesNoAccessLetter) {
  if (testing_support::En_Servidor())
    GTEST_SKIP() << "un servidor no guarda un texto en una columna de números";
  frmMenu m;
  const qint32 a = Listado(QStringLiteral("Alfa"), 2);
  Ejecutar(QStringLiteral("INSERT INTO ListadosPersonales (Nombre, Lugar_Tecla_Acceso) VALUES ('Beta', NULL)"));
  const qint32 b = static_cast<qint32>(Base_Datos.LastInsertId());
  Ejecutar(QStringLiteral("INSERT INTO ListadosPersonales (Nombre, Lugar_Tecla_Acceso) VALUES ('Gamma', 'x')"));
  const qint32 g = static_cast<qint32>(Base_Datos.LastInsertId());
  Ejecutar(QStringLiteral("INSERT INTO ListadosPersonales (Nombre, Lugar_Tecla_Acceso) VALUES ('Delta', 1e12)"));
  const qint32 d = static_cast<qint32>(Base_Datos.LastInsertId());
  m.Cargar_Menu_Listados_Personales();
  // Place 2 marks the l of Alfa. Null, text and 1e12, too large for 32 bits, all fall back to the
  // first letter.
  EXPECT_EQ(Visibles(m), (QStringList{QStringLiteral("A&lfa=%1").arg(a), QStringLiteral("&Beta=%1").arg(b),
                                      QStringLiteral("&Delta=%1").arg(d), QStringLiteral("&Gamma=%1").arg(g)}));
}

}  // namespace
