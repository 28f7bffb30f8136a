#include "common/platform/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstring>

namespace platform {

namespace {

// Qt's Spanish translation, with the texts it lacks that the program's
// dialogs show (the "Tipo" column of the file dialogs names folders, drives
// and links in English otherwise).
class Traductor final : public QTranslator {
 public:
  using QTranslator::QTranslator;

  QString translate(const char* context, const char* source, const char* disambiguation, int n) const override {
    QString texto = QTranslator::translate(context, source, disambiguation, n);
    if (!texto.isEmpty() || !context || !source) return texto;
    static const struct {
      const char* contexto;
      const char* ingles;
      const char* espanol;
    } faltantes[] = {{"QAbstractFileIconProvider", "Folder", "Carpeta"},
                     {"QAbstractFileIconProvider", "Drive", "Unidad"},
                     {"QAbstractFileIconProvider", "Shortcut", "Acceso directo"},
                     {"QAbstractFileIconProvider", "File", "Archivo"},
                     {"QFileSystemModel", "Folder", "Carpeta"},
                     {"QFileSystemModel", "Drive", "Unidad"}};
    for (const auto& f : faltantes)
      if (std::strcmp(context, f.contexto) == 0 && std::strcmp(source, f.ingles) == 0)
        return QString::fromUtf8(f.espanol);
    return texto;
  }
};

}  // namespace

bool LoadQtTranslations() {
  auto* app = QCoreApplication::instance();
  if (!app) return false;
  // Installed once: the translator is a child of the application.
  if (auto* installed = app->findChild<QTranslator*>(QStringLiteral("platform_qt_translations")))
    return !installed->isEmpty();
  auto* translator = new Traductor(app);
  translator->setObjectName(QStringLiteral("platform_qt_translations"));
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  // qtbase holds the texts of the widgets and the print support.
  if (!translator->load(QLocale(QLocale::Spanish), QStringLiteral("qtbase"), QStringLiteral("_"), folder)) return false;
  return QCoreApplication::installTranslator(translator);
}

}  // namespace platform
