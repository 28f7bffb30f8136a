// Name and text helpers: case correction while typing, character classes,
// small transformations and shortening a text to a width.

#include <gtest/gtest.h>

#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <algorithm>

#include "common/util/textos.h"

namespace {

// Types `typed` key by key into an empty name box the way its key-press
// handler does (the correction runs on the text before each key goes in),
// then leaves the box (the correction runs once more with a blank).
QString TypeIntoNameBox(const QString& typed) {
  QString box;
  for (const QChar key : typed) {
    // The key is not in the box yet when the correction runs: it only tells whether the word
    // before it has ended. That is why the key is added afterwards.
    box = Funciones::Corregir_Mayusculas(box, static_cast<qint16>(key.unicode()));
    box += key;
  }
  // No key follows the last word, so without this blank it would stay as typed: "sierra" would not
  // become "Sierra".
  return Funciones::Corregir_Mayusculas(box, 32);
}

TEST(CorregirMayusculas, NamesTypedKeyByKey) {
  // More than capitals is corrected: accents are added and some words respelled, as in "avorto"
  // and "ano". Particles such as "de" stay small except as the first word, and "s/n" is left
  // alone.
  const std::pair<const char*, const char*> cases[] = {
      {"estancia de la sierra", "Estancia de la Sierra"},
      {"cordoba y rio tercero", "Córdoba y Río Tercero"},
      {"avda. rio parana s/n", "Avda. Río Paraná s/n"},
      {"de la sierra", "De la Sierra"},
      {"agro e hijos", "Agro e Hijos"},
      {"avorto del ano", "Aborto del año"},
      {"LA MARIA", "La María"},
      {"x", "X"},
  };
  for (const auto& [typed, shown] : cases)
    EXPECT_EQ(TypeIntoNameBox(QString::fromUtf8(typed)), QString::fromUtf8(shown)) << typed;
}

TEST(CorregirMayusculas, SingleCallsAndEarlierWords) {
  // A letter as the next key does not end the word. A single first letter is raised at once, but
  // "ab" is left as it is until a blank arrives.
  EXPECT_EQ(Funciones::Corregir_Mayusculas(QStringLiteral("x"), 'b'), "X");
  EXPECT_EQ(Funciones::Corregir_Mayusculas(QStringLiteral("ab"), 'c'), "ab");
  EXPECT_EQ(Funciones::Corregir_Mayusculas(QString(), 32), "");
  // A word corrected by hand keeps its case once a later word is typed.
  EXPECT_EQ(Funciones::Corregir_Mayusculas(QStringLiteral("Don PEDRO sAN"), 32), "Don PEDRO San");
  // A final blank: the last word is already done.
  EXPECT_EQ(Funciones::Corregir_Mayusculas(QStringLiteral("Villa MARIA "), 32), "Villa Maria ");
}

// Known words come back in their fixed form whatever case they had: "DEL" as "del", "Jose" as
// "José". An unknown one such as "Tambo" is returned unchanged, so capitals are not this
// function's work.
TEST(CorregirPalabra, ParticlesAndOtherWords) {
  EXPECT_EQ(Funciones::Corregir_Palabra(QStringLiteral("DEL")), "del");
  EXPECT_EQ(Funciones::Corregir_Palabra(QStringLiteral("Jose")), QString::fromUtf8("José"));
  EXPECT_EQ(Funciones::Corregir_Palabra(QString::fromUtf8("NÚMERO")), QString::fromUtf8("número"));
  EXPECT_EQ(Funciones::Corregir_Palabra(QStringLiteral("Tambo")), "Tambo");
  EXPECT_EQ(Funciones::Corregir_Palabra(QString()), "");
}

TEST(CharacterClasses, AlphanumericAndLettersOnly) {
  EXPECT_TRUE(Funciones::Texto_Alfanumerico(QString::fromUtf8("Ñandú 12")));
  // Backspace (8) counts as alphanumeric, as it does in the key filter Tecla_Alfanumerica().
  EXPECT_TRUE(Funciones::Texto_Alfanumerico(QString(QChar(8))));
  // An empty text passes both checks, so a caller that needs some content must test for that
  // separately.
  EXPECT_TRUE(Funciones::Texto_Alfanumerico(QString()));
  EXPECT_FALSE(Funciones::Texto_Alfanumerico(QStringLiteral("12-3")));
  EXPECT_FALSE(Funciones::Texto_Alfanumerico(QStringLiteral("a'b")));
  EXPECT_TRUE(Funciones::Texto_Solo_Letras(QString::fromUtf8("Río Tercero")));
  EXPECT_TRUE(Funciones::Texto_Solo_Letras(QString()));
  EXPECT_FALSE(Funciones::Texto_Solo_Letras(QStringLiteral("abc1")));
  EXPECT_FALSE(Funciones::Texto_Solo_Letras(QStringLiteral("a.b")));
}

TEST(TextTransformations, AccentsBlanksAndAmpersands) {
  // Only acute accents are removed: "ñ" and "ü" stay as they are.
  EXPECT_EQ(Funciones::Quitar_Acentos(QString::fromUtf8("Ángel Ríos, Ñandú, Güemes, ÉÍÓÚ é")),
            QString::fromUtf8("Angel Rios, Ñandu, Güemes, EIOU e"));
  // Two blanks are expected after "Listado", one left from the run and one in place of the colon.
  // Turning the colon into a blank before shrinking the runs would leave a single one.
  EXPECT_EQ(Funciones::Limpiar_Espacios(QStringLiteral("Listado:  Partos  del mes")),
            "Listado  Partos del mes");
  // Blanks at the ends shrink to one but are not trimmed.
  EXPECT_EQ(Funciones::Limpiar_Espacios(QStringLiteral("   a    b ")), " a b ");

  QString caption = QStringLiteral("&Tambos");
  // The text is changed in place and the result tells whether an ampersand was removed, so the
  // second call returns false.
  EXPECT_TRUE(Funciones::Quitar_Ampersand(caption));
  EXPECT_EQ(caption, "Tambos");
  EXPECT_FALSE(Funciones::Quitar_Ampersand(caption));
  EXPECT_EQ(caption, "Tambos");
  // A doubled ampersand is how Qt captions show a literal one, so the pair is kept while the
  // single mark goes.
  EXPECT_EQ(Funciones::Sin_Ampersand(QStringLiteral("A&yuda && más")), QString::fromUtf8("Ayuda && más"));
}

TEST(LimpiarNombreArchivo, FolderOfAPath) {
  QString path = QStringLiteral("C:/Datos/Listado.xls");
  EXPECT_EQ(Funciones::Limpiar_Nombre_Archivo(path), "C:/Datos");
  EXPECT_EQ(path, "C:/Datos/Listado.xls");

  path = QStringLiteral("C:\\Datos\\Listado.xls");
  EXPECT_EQ(Funciones::Limpiar_Nombre_Archivo(path), "C:/Datos");
  EXPECT_EQ(path, "C:/Datos/Listado.xls");  // the caller's text is normalised too

  // A path that ends in a slash is itself the folder, so just that slash is dropped.
  path = QStringLiteral("/home/tambo/Listados/");
  EXPECT_EQ(Funciones::Limpiar_Nombre_Archivo(path), "/home/tambo/Listados");
  path = QStringLiteral("/Listado.xls");
  // For a file in the root the slash has to stay, since without it the folder would be an empty
  // text.
  EXPECT_EQ(Funciones::Limpiar_Nombre_Archivo(path), "/");
  path = QStringLiteral("Listado.xls");
  EXPECT_EQ(Funciones::Limpiar_Nombre_Archivo(path), QDir::currentPath());
}

TEST(SepararTexto, PiecesAtASeparator) {
  using L = QStringList;
  // Empty pieces are kept, so the number of pieces is one more than the number of separators
  // found.
  EXPECT_EQ(Funciones::Separar_Texto(QStringLiteral("a;b;;c"), QStringLiteral(";")), (L{"a", "b", "", "c"}));
  EXPECT_EQ(Funciones::Separar_Texto(QStringLiteral("abc"), QStringLiteral(";")), (L{"abc"}));
  EXPECT_EQ(Funciones::Separar_Texto(QStringLiteral("a;"), QStringLiteral(";")), (L{"a", ""}));
  EXPECT_EQ(Funciones::Separar_Texto(QStringLiteral(";"), QStringLiteral(";")), (L{"", ""}));
  // An empty text gives one empty piece and not an empty list, so the first piece can be read
  // here. An empty separator cuts nothing.
  EXPECT_EQ(Funciones::Separar_Texto(QString(), QStringLiteral(";")), (L{""}));
  EXPECT_EQ(Funciones::Separar_Texto(QStringLiteral("a;b"), QString()), (L{"a;b"}));
  EXPECT_EQ(Funciones::Separar_Texto(QStringLiteral("uno\r\ndos\r\n"), QStringLiteral("\r\n")),
            (L{"uno", "dos", ""}));
  // A limit cuts that many pieces; the rest is the last one.
  EXPECT_EQ(Funciones::Separar_Texto(QStringLiteral("a;b;c;d"), QStringLiteral(";"), 2),
            (L{"a", "b", "c;d"}));
  // Ignoring case.
  EXPECT_EQ(Funciones::Separar_Texto(QStringLiteral("1x2X3"), QStringLiteral("x"), -1, 1),
            (L{"1", "2", "3"}));
  EXPECT_EQ(Funciones::Separar_Texto(QStringLiteral("1x2X3"), QStringLiteral("x"), -1, 0), (L{"1", "2X3"}));
}

TEST(NumeroEnTexto, NumberFromTheFirstDigit) {
  // Reading starts at the first digit, so the minus of "-7" is lost, and it stops where the number
  // ends, as at the slash of "1234/5". Halves go to the even number: 2.5 gives 2 and 3.5 gives 4.
  // Exponents are read, and what does not fit is held at the largest 32-bit value.
  const std::pair<const char*, qint32> cases[] = {
      {"HBA 1234/5", 1234},
      {"lote", 0},
      {"x 2.5", 2},
      {"x 3.5", 4},
      {"-7", 7},
      {"", 0},
      {"a 0012b", 12},
      {"n 99999999999", 2147483647},
      {"n 9E999", 2147483647},
      {"n 5E-999", 0},
  };
  for (const auto& [text, number] : cases)
    EXPECT_EQ(Funciones::Numero_En_Texto(QString::fromUtf8(text)), number) << text;
}

// The longest accepted beginning of texts short and long, with few tries,
// each on a beginning at most twice as long as the answer.
TEST(LargoQueCabe, TheLongestAcceptedBeginningWithFewShortTries) {
  struct Caso {
    qsizetype largo;   // of the text
    qsizetype limite;  // the longest accepted beginning; -1: not even the empty one
  } casos[] = {{0, 0}, {0, -1}, {1, 1}, {1, 0}, {7, 7}, {7, 6}, {7, 3}, {7, 4}, {7, 0}, {7, -1},
               {10000, 10000}, {10000, 9999}, {10000, 200}, {10000, 1}, {10000, 0}, {10000, -1}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(testing::Message() << c.largo << " " << c.limite);
    const QString texto(c.largo, u'x');
    int pruebas = 0;
    qsizetype mayor = 0;
    // The test function accepts beginnings up to the limit and refuses longer ones. With a limit
    // of -1 it refuses even the empty text, and the answer is still 0, so 0 does not prove that
    // the empty text was accepted.
    const qsizetype largo = Funciones::Largo_Que_Cabe(texto, [&](const QString& t) {
      ++pruebas;
      mayor = std::max(mayor, t.size());
      return t.size() <= c.limite;
    });
    EXPECT_EQ(largo, std::max<qsizetype>(c.limite, 0));
    // Trying one length after another would need some 200 calls for the limit of 200. Doubling up
    // to 10000 and then halving takes about 14 steps each way, which stays within 32.
    EXPECT_LE(pruebas, 32);
    // Long beginnings are costly to measure. For a limit of 200 in 10000 characters no try may
    // exceed 400, which rules out a plain halving that starts at 5000. With a limit of 0 or -1 one
    // character is the most.
    EXPECT_LE(mayor, std::max<qsizetype>(2 * c.limite, 1));
  }
}

TEST(RecortarTextoAncho, LongestBeginningThatFits) {
  QImage page(400, 100, QImage::Format_RGB32);
  QPainter painter(&page);
  painter.setFont(QFont(QStringLiteral("Sans"), 10));
  // The metrics are made for the same image the painter draws on, so that both measure the font at
  // the same resolution.
  const QFontMetricsF metrics(painter.font(), &page);
  const QString text = QStringLiteral("Producción de leche");
  const double full = metrics.horizontalAdvance(text);

  // The width is cut to a whole number by the cast; the added 1 keeps it from falling below the
  // true width of the text.
  EXPECT_EQ(Funciones::Recortar_Texto_Ancho(painter, text, static_cast<qint16>(full + 1)), text);
  const QString cut = Funciones::Recortar_Texto_Ancho(painter, text, static_cast<qint16>(full / 2));
  EXPECT_TRUE(text.startsWith(cut));
  EXPECT_LT(metrics.horizontalAdvance(cut), full / 2);
  // With one more character the text would reach or pass the width given, so the cut is the
  // longest possible and not just one that fits.
  EXPECT_GE(metrics.horizontalAdvance(text.left(cut.size() + 1)), static_cast<qint16>(full / 2));
  EXPECT_EQ(Funciones::Recortar_Texto_Ancho(painter, text, 0), "");
  EXPECT_EQ(Funciones::Recortar_Texto_Ancho(painter, text, -5), "");
  EXPECT_EQ(Funciones::Recortar_Texto_Ancho(painter, QString(), 100), "");
}

}  // namespace
