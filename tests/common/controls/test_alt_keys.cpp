// Alt combinations typed into the boxes of a window, as the window system
// delivers them: a letter no control takes as its access key types nothing;
// an access key still clicks its button; the letters typed alone, and
// AltGr typed as Ctrl+Alt, still type.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>

#include "common/platform/alt_keys.h"
#include "common/controls/command_button.h"
#include "common/controls/masked_date_box.h"
#include "own_controls_helpers.h"
#include "teclas_sistema.h"
#include "test_support.h"

namespace {

TEST(AltKeys, AnAltCombinationTypesNothingIntoABoxAndAccessKeysStillWork) {
  platform::KeepAltKeysFromTyping();  // (the programs install it at their start; once is enough)
  QWidget window;
  window.resize(400, 200);
  auto* linea = new QLineEdit(&window);
  auto* fecha = new controls::MaskedDateBox(&window);
  auto* combo = new QComboBox(&window);
  combo->setEditable(true);
  auto* lista = new QComboBox(&window);
  lista->addItems({QStringLiteral("Abril"), QStringLiteral("Setiembre")});
  auto* texto = new QPlainTextEdit(&window);
  auto* guardar = new Corvanelo::CommandButton(&window);
  guardar->setCaption(QStringLiteral("&Guardar"));
  int y = 0;
  for (QWidget* w : std::initializer_list<QWidget*>{linea, fecha, combo, lista, texto, guardar}) {
    w->setGeometry(0, y, 200, 28);
    y += 30;
  }
  ASSERT_NO_FATAL_FAILURE(own_controls_test::ShowActive(window));
  QSignalSpy clics(guardar, &Corvanelo::CommandButton::Click);

  const auto contenido = [&](QWidget* caja) -> QString {
    if (caja == fecha) return fecha->Text();
    if (caja == lista) return lista->currentText();
    if (auto* l = qobject_cast<QLineEdit*>(caja)) return l->text();
    if (auto* c = qobject_cast<QComboBox*>(caja)) return c->currentText();
    return static_cast<QPlainTextEdit*>(caja)->toPlainText();
  };
  for (QWidget* caja : std::initializer_list<QWidget*>{linea, fecha, combo, lista, texto}) {
    SCOPED_TRACE(caja->metaObject()->className());
    caja->setFocus();
    ASSERT_TRUE(testing_support::WaitUntil([&] { return caja->hasFocus(); }));
    if (caja == fecha) fecha->setCursorPosition(0);
    const QString antes = contenido(caja);
    for (const Qt::Key letra : {Qt::Key_S, Qt::Key_Q, Qt::Key_1})
      ASSERT_TRUE(testing_support::TypeKey(letra, Qt::AltModifier));
    ASSERT_TRUE(testing_support::TypeKey(Qt::Key_S, Qt::AltModifier | Qt::ShiftModifier));
    EXPECT_EQ(contenido(caja), antes);
    // The access key clicks its button, from any box.
    ASSERT_TRUE(testing_support::TypeKey(Qt::Key_G, Qt::AltModifier));
    EXPECT_EQ(clics.size(), 1);
    clics.clear();
    EXPECT_EQ(contenido(caja), antes);
  }
  // Typed without Alt, the same keys type; AltGr as Ctrl+Alt types its sign.
  linea->setFocus();
  ASSERT_TRUE(testing_support::WaitUntil([&] { return linea->hasFocus(); }));
  ASSERT_TRUE(testing_support::TypeText(QStringLiteral("sq1")));
  ASSERT_TRUE(testing_support::TypeKey(Qt::Key_At, Qt::ControlModifier | Qt::AltModifier));
  EXPECT_EQ(linea->text(), QStringLiteral("sq1@"));
}

}  // namespace
