// The folder order of the program: the layout table of README.md lists the
// folders of common/ and corvanel/ lowest first, and a file may include only
// files of its own folder or of a folder listed before it.

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

// The folders of common/ and corvanel/ in the order of README.md's layout
// table ("| `corvanel/base/` | ... |"), without their trailing slash.
QStringList Orden_Readme(const QString& raiz) {
  QFile readme(raiz + QStringLiteral("/README.md"));
  if (!readme.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  // Takes the first cell of a table row when it holds a path in backquotes under common/ or
  // corvanel/: "| `corvanel/herd/` | high |" gives "corvanel/herd". The lazy +? leaves a trailing
  // slash to the optional /? after it. Heading rows and "| `tablomar/` |" do not match.
  static const QRegularExpression fila(QStringLiteral(R"(^\|\s*`((?:common|corvanel)/[^`]+?)/?`\s*\|)"));
  QStringList orden;
  QTextStream texto(&readme);
  while (!texto.atEnd()) {
    const auto m = fila.match(texto.readLine());
    if (m.hasMatch()) orden << m.captured(1);
  }
  return orden;
}

// The listed folder that holds `ruta` (the longest that is a prefix of it),
// or -1.
int Rango(const QStringList& orden, const QString& ruta) {
  int mejor = -1;
  // The added slash makes the prefix end at a folder: "corvanel/herd" does not hold
  // "corvanel/herdbook/x.h". Of nested folders the longest wins, wherever it is listed. The result
  // is the position in the table, so a greater number means a higher folder.
  for (int i = 0; i < orden.size(); ++i)
    if (ruta.startsWith(orden[i] + QLatin1Char('/')) && (mejor < 0 || orden[i].size() > orden[mejor].size()))
      mejor = i;
  return mejor;
}

// Every #include "..." under common/ and corvanel/ that names a file of a
// folder listed after the including file's own, as "file:line: include".
QStringList Inclusiones_Hacia_Arriba(const QString& raiz, const QStringList& orden) {
  // Only quoted includes count, with spaces allowed around the #. A line that starts with // does
  // not match.
  static const QRegularExpression inclusion(QStringLiteral(R"(^\s*#\s*include\s*"([^"]+)\")"));
  QStringList malas;
  const QDir base(raiz);
  for (const QString& carpeta : {QStringLiteral("common"), QStringLiteral("corvanel")}) {
    QDirIterator it(base.filePath(carpeta), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      // The paths in README.md start at the root of the tree, so the file's path is made relative
      // to it.
      const QString archivo = base.relativeFilePath(it.next());
      const int propio = Rango(orden, archivo);
      if (propio < 0) continue;
      QFile f(base.filePath(archivo));
      if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) continue;
      QTextStream texto(&f);
      for (int linea = 1; !texto.atEnd(); ++linea) {
        const auto m = inclusion.match(texto.readLine());
        if (!m.hasMatch()) continue;
        QString incluido = m.captured(1);
        // An include is looked up from the root first, then from the including file's folder:
        // "../h.h" in corvanel/herd/sub/s.cpp becomes "corvanel/herd/h.h".
        if (!base.exists(incluido))
          incluido = QDir::cleanPath(QFileInfo(archivo).path() + QLatin1Char('/') + incluido);
        // A target outside the listed folders has rank -1, which is never above propio, so it
        // passes; so does one of the same folder, whose rank is equal.
        if (Rango(orden, incluido) > propio)
          malas << QStringLiteral("%1:%2: %3").arg(archivo).arg(linea).arg(m.captured(1));
      }
    }
  }
  return malas;
}

// ASSERT_TRUE needs a void function and leaves only this one when it fails: the calling test goes
// on.
void Escribir(const QString& ruta, const QString& contenido) {
  QDir().mkpath(QFileInfo(ruta).path());
  QFile f(ruta);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Text));
  f.write(contenido.toUtf8());
}

const QString kRaiz = QStringLiteral(CORVANEL_SOURCE_DIR);

}  // namespace

TEST(OrdenCarpetas, ReadmeListsEveryFolderOfCommonAndCorvanel) {
  const QStringList orden = Orden_Readme(kRaiz);
  ASSERT_FALSE(orden.isEmpty()) << "README.md has no layout table";
  for (const QString& carpeta : {QStringLiteral("common"), QStringLiteral("corvanel")})
    for (const QString& sub : QDir(kRaiz + QLatin1Char('/') + carpeta).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
      EXPECT_TRUE(orden.contains(carpeta + QLatin1Char('/') + sub))
          << (carpeta + QLatin1Char('/') + sub).toStdString() << " is missing from README.md's layout table";
  // removeDuplicates() changes the list it works on and returns how many entries it took out,
  // hence the copy.
  QStringList unicas = orden;
  EXPECT_EQ(unicas.removeDuplicates(), 0) << "README.md's layout table lists a folder twice";
}

TEST(OrdenCarpetas, NoIncludeGoesUpTheReadmeOrder) {
  const QStringList malas = Inclusiones_Hacia_Arriba(kRaiz, Orden_Readme(kRaiz));
  EXPECT_TRUE(malas.isEmpty()) << malas.size() << " upward include(s):\n" << malas.join(u'\n').toStdString();
}

TEST(OrdenCarpetas, AnUpwardIncludeIsFoundAndADownwardOneIsNot) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString raiz = dir.path();
  Escribir(raiz + QStringLiteral("/README.md"), QStringLiteral("| folder | what |\n|---|---|\n"
                                                               "| `common/util/` | helpers |\n"
                                                               "| `corvanel/registry/` | low |\n"
                                                               "| `corvanel/herd/` | high |\n"
                                                               "| `tablomar/` | companion |\n"));
  Escribir(raiz + QStringLiteral("/common/util/a.h"), QStringLiteral("#pragma once\n"));
  Escribir(raiz + QStringLiteral("/corvanel/registry/r.h"), QStringLiteral("#include \"common/util/a.h\"\n"));
  Escribir(raiz + QStringLiteral("/corvanel/herd/h.h"),
           QStringLiteral("#include \"corvanel/registry/r.h\"\n#include \"tablomar/t.h\"\n"));
  // s.cpp lies in a folder that is not listed itself and takes the rank of corvanel/herd. Its
  // include, resolved to that same folder, is not upward.
  Escribir(raiz + QStringLiteral("/corvanel/herd/sub/s.cpp"), QStringLiteral("#include \"../h.h\"\n"));
  EXPECT_EQ(Inclusiones_Hacia_Arriba(raiz, Orden_Readme(raiz)), QStringList());

  Escribir(raiz + QStringLiteral("/corvanel/registry/r.cpp"),
           QStringLiteral("#include \"corvanel/registry/r.h\"\n  #  include \"corvanel/herd/h.h\"\n"));
  Escribir(raiz + QStringLiteral("/common/util/b.cpp"), QStringLiteral("#include \"../../corvanel/herd/h.h\"\n"));
  QStringList malas = Inclusiones_Hacia_Arriba(raiz, Orden_Readme(raiz));
  // QDirIterator gives the files in no fixed order.
  malas.sort();
  EXPECT_EQ(malas, QStringList({QStringLiteral("common/util/b.cpp:1: ../../corvanel/herd/h.h"),
                                QStringLiteral("corvanel/registry/r.cpp:2: corvanel/herd/h.h")}));
}
