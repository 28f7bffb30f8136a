#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

#include "common/platform/qt_translations.h"

namespace {

// Qt's translations installed while it lives; taken away again afterwards,
// so that no other test sees them.
class SpanishQt {
 public:
  SpanishQt() { loaded = platform::LoadQtTranslations(); }
  ~SpanishQt() {
    if (auto* t = qApp->findChild<QTranslator*>(QStringLiteral("platform_qt_translations"))) {
      QCoreApplication::removeTranslator(t);
      delete t;
    }
  }
  bool loaded = false;
};

QString Plain(QString text) { return text.remove(QLatin1Char('&')); }

}  // namespace

TEST(QtTranslations, MessageBoxButtonsReadInSpanish) {
  SpanishQt spanish;
  ASSERT_TRUE(spanish.loaded);
  EXPECT_TRUE(platform::LoadQtTranslations());  // a second call keeps the one translator
  QMessageBox box(QMessageBox::Question, QStringLiteral("Corvanelo"), QStringLiteral("¿Sigue?"),
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  EXPECT_EQ(Plain(box.button(QMessageBox::Yes)->text()), QStringLiteral("Sí"));
  EXPECT_EQ(Plain(box.button(QMessageBox::No)->text()), QStringLiteral("No"));
  EXPECT_EQ(Plain(box.button(QMessageBox::Cancel)->text()), QStringLiteral("Cancelar"));
}

TEST(QtTranslations, FileDialogReadsInSpanish) {
  SpanishQt spanish;
  ASSERT_TRUE(spanish.loaded);
  QFileDialog dialog(nullptr, QStringLiteral("Guardar"), QDir::tempPath(), QStringLiteral("Todos (*)"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  auto* buttons = dialog.findChild<QDialogButtonBox*>();
  ASSERT_NE(buttons, nullptr);
  EXPECT_EQ(Plain(buttons->button(QDialogButtonBox::Cancel)->text()), QStringLiteral("Cancelar"));
  QStringList labels;
  for (const QLabel* l : dialog.findChildren<QLabel*>()) labels << Plain(l->text());
  for (const char* english : {"Look in:", "File name:", "Files of type:"})
    EXPECT_FALSE(labels.contains(QString::fromLatin1(english))) << english;
}

// The "Tipo" column of the file dialogs: a folder is a "Carpeta", also
// where Qt's own translation lacks the word.
TEST(QtTranslations, TheFileDialogsTypeColumnNamesFoldersInSpanish) {
  SpanishQt spanish;
  ASSERT_TRUE(spanish.loaded);
  EXPECT_EQ(QFileIconProvider().type(QFileInfo(QDir::tempPath())), QStringLiteral("Carpeta"));
}
