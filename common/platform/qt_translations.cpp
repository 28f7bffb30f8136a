#include "common/platform/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace platform {

bool LoadQtTranslations() {
  auto* app = QCoreApplication::instance();
  if (!app) return false;
  // Installed once: the translator is a child of the application.
  if (auto* installed = app->findChild<QTranslator*>(QStringLiteral("platform_qt_translations")))
    return !installed->isEmpty();
  auto* translator = new QTranslator(app);
  translator->setObjectName(QStringLiteral("platform_qt_translations"));
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  // qtbase holds the texts of the widgets and the print support.
  if (!translator->load(QLocale(QLocale::Spanish), QStringLiteral("qtbase"), QStringLiteral("_"), folder)) return false;
  return QCoreApplication::installTranslator(translator);
}

}  // namespace platform
