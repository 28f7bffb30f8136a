#pragma once
// What the tests of the organisation registry share: a working database
// opened into Base_Datos with the operations log, the farm words of
// Argentina, the windows shown and activated offscreen, and every shared
// value put back afterwards.

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "common/util/globales.h"
#include "corvanel/base/informar_error.h"
#include "corvanel/base/mlenguaje.h"
#include "corvanel/base/operaciones.h"
#include "corvanel/base/pantalla.h"
#include "corvanel/model/objeto_datos.h"
#include "corvanel/registry/ganchos_registro.h"
#include "focus_checks.h"
#include "tests/corvanel/base/conjuntos_prueba.h"

namespace prueba_registro {

class Registro_Prueba : public prueba_conjuntos::Conjuntos {
 protected:
  void SetUp() override {
    Conjuntos::SetUp();
    CL_Rutinas::Abrir_Operaciones();
    Codigo_Pais = 54;
    CL_Rutinas::Cargar_Palabras_Tambo();
  }

  void TearDown() override {
    for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
    CL_Rutinas::Liberar_Objeto_Datos(true);
    Registro::Gancho_Actualizar_Accesos_Directos = {};
    Formato_Entidad = QStringLiteral("000");
    Formato_Productor = QStringLiteral("0000");
    Formato_Tambo = QStringLiteral("00");
    Pantalla::Fijar_Puntero(Qt::ArrowCursor);
    Funciones::Espera_Reintento_Ms = 20;
    Conjuntos::TearDown();
  }

  static qint64 Contar(const QString& sql, const QVariantList& valores = {}) {
    return Base_Datos.Scalar(sql, valores).toLongLong();
  }
  // The operation codes logged, oldest first, with their entity, producer
  // and farm numbers as "code:e/p/t".
  static QStringList Registradas() {
    QStringList filas;
    dao::Recordset rs = Base_Datos.OpenRecordset(
        QStringLiteral("SELECT Cod_Operacion, N_Entidad, N_Productor, N_Tambo FROM Operaciones ORDER BY Nro_Operacion"),
        dao::RecordsetType::Snapshot);
    for (; !rs.Eof(); rs.MoveNext())
      filas << QStringLiteral("%1:%2/%3/%4").arg(rs.IntValue(0)).arg(rs.IntValue(1)).arg(rs.IntValue(2)).arg(rs.IntValue(3));
    return filas;
  }
  // The operations logged, oldest first, as "code:description".
  static QStringList Descripciones() {
    QStringList filas;
    dao::Recordset rs = Base_Datos.OpenRecordset(
        QStringLiteral("SELECT Cod_Operacion, Descripcion_Operacion FROM Operaciones ORDER BY Nro_Operacion"),
        dao::RecordsetType::Snapshot);
    for (; !rs.Eof(); rs.MoveNext()) filas << QString::number(rs.IntValue(0)) + QLatin1Char(':') + rs.TextValue(1);
    return filas;
  }
  // The shared result sets as the session leaves them.
  static void Abrir_Contexto() {
    Abrir_Organizacion();
  }
  // Shows the window, makes it active and lets its first activation run.
  static void Mostrar(QWidget& ventana) {
    ventana.show();
    ventana.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ventana));
    QTest::qWait(20);
  }
  // Gives the box the focus and types the text into it, key by key.
  static void Escribir(QWidget* caja, const QString& texto) {
    caja->setFocus(Qt::TabFocusReason);
    QTest::qWait(10);
    for (const QChar c : texto) {
      // Keys of letters outside ASCII carry only their text.
      const int tecla = c.unicode() < 128 && c.isLetterOrNumber() ? static_cast<int>(c.toUpper().unicode()) : static_cast<int>(Qt::Key_unknown);
      QKeyEvent pulsada(QEvent::KeyPress, tecla, Qt::NoModifier, QString(c));
      QApplication::sendEvent(caja, &pulsada);
      QKeyEvent soltada(QEvent::KeyRelease, tecla, Qt::NoModifier, QString(c));
      QApplication::sendEvent(caja, &soltada);
    }
  }
  // A named control of the window.
  template <class T>
  static T* Hijo(QWidget& ventana, const char* nombre) {
    return ventana.findChild<T*>(QString::fromLatin1(nombre));
  }
  // Runs `accion` once the next modal window is shown.
  static void Al_Mostrarse(const std::function<void(QWidget&)>& accion) {
    QTimer::singleShot(50, [accion] {
      if (QWidget* w = QApplication::activeModalWidget()) accion(*w);
    });
  }
  // Moves the focus from `desde` to `hacia` and lets the leave check run.
  static void Pasar_Foco(QWidget* hacia) {
    hacia->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(testing_support::WaitForFocusChecks(*hacia->window()));
  }
};

}  // namespace prueba_registro
