/*
 * Checks the basic pieces that stand in for the Visual Basic runtime: serial dates, Empty and Null
 * variants, numbered runtime errors, stored settings and dialogs. Settings are text values found
 * by section and key and kept in a file, so what one test saves can be seen by a later one in the
 * same process. Tests that count the entries of a section therefore need it empty when they begin.
 * Dialogs are not shown: a script set up beforehand answers the calls in order and records what
 * was asked.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QFile>

#include "common/platform/dialogs.h"
#include "common/platform/settings_store.h"
#include "common/platform/vb_date.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_variant.h"
#include "test_support.h"

using testing_support::ScriptedDialogs;

// Serials count days from 1899-12-30, and the fraction is the time of day. Before that day the
// fraction still runs forward from midnight: -1.25 is day -1, 1899-12-29, plus 0.25 of a day, so
// 06:00 and not 18:00. Each case is checked in both directions.
TEST(VbDate, SerialsAndIsoTexts) {
  struct Case {
    double serial;
    const char* iso;
  } cases[] = {
      {0.0, "1899-12-30"},
      {1.0, "1899-12-31"},
      {-1.0, "1899-12-29"},
      {-1.25, "1899-12-29 06:00:00"},
      {2.5, "1900-01-01 12:00:00"},
      {38061.0, "2004-03-15"},
      {38061.75, "2004-03-15 18:00:00"},
      {0.5, "1899-12-30 12:00:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.iso);
    EXPECT_EQ(vb::Date(c.serial).toIso(), QString::fromLatin1(c.iso));
    const auto back = vb::Date::FromIso(QString::fromLatin1(c.iso));
    ASSERT_TRUE(back.has_value());
    EXPECT_DOUBLE_EQ(back->serial, c.serial);
  }
  EXPECT_EQ(vb::Date::FromIso(QStringLiteral("12:30:00"))->toIsoTime(), QStringLiteral("12:30:00"));
  EXPECT_FALSE(vb::Date::FromIso(QStringLiteral("15/03/2004")).has_value());
  // Well formed, but February 2004 has 29 days: the calendar is checked, not just the pattern.
  EXPECT_FALSE(vb::Date::FromIso(QStringLiteral("2004-02-30")).has_value());
  EXPECT_LT(vb::Date::Zero(), vb::Date::FromQDate(QDate(1900, 1, 1)));
}

// Both questions are put to Empty and to Null, so a predicate that takes one for the other fails.
// Zero is an ordinary value and not Null.
TEST(VbVariant, EmptyAndNullAreDistinct) {
  EXPECT_TRUE(vb::IsEmpty(vb::Empty()));
  EXPECT_FALSE(vb::IsNull(vb::Empty()));
  EXPECT_TRUE(vb::IsNull(vb::Null()));
  EXPECT_FALSE(vb::IsEmpty(vb::Null()));
  EXPECT_FALSE(vb::IsNull(QVariant(0)));
}

TEST(VbError, RaiseCarriesNumberDescriptionAndSource) {
  try {
    vb::Raise(vb::err::Overflow);
    FAIL() << "no error raised";
  } catch (const vb::RuntimeError& e) {
    // Raised with the number alone, the error still gets a description and a source that is not
    // empty.
    EXPECT_EQ(e.Number(), 6);
    EXPECT_EQ(e.Description(), QStringLiteral("Desbordamiento"));
    EXPECT_FALSE(e.Source().isEmpty());
  }
  try {
    // A description and source given by the caller take the place of the default ones.
    vb::Raise(352, QStringLiteral("El valor es demasiado alto"), QStringLiteral("CDEntidades"));
  } catch (const vb::RuntimeError& e) {
    EXPECT_EQ(e.Description(), QStringLiteral("El valor es demasiado alto"));
    EXPECT_EQ(e.Source(), QStringLiteral("CDEntidades"));
  }
}

TEST(SettingsStore, TextValuesBySectionAndKey) {
  EXPECT_EQ(vb::GetSetting("Inicio", "Programa_Corriendo", "0"), QStringLiteral("0"));
  vb::SaveSetting("Inicio", "Programa_Corriendo", "1");
  vb::SaveSetting("Posiciones Pantallas", "X_frmMenu", "1200");
  vb::SaveSetting("General", "Entidad_Corriente", "3");
  EXPECT_EQ(vb::GetSetting("Inicio", "Programa_Corriendo"), QStringLiteral("1"));
  EXPECT_EQ(vb::GetSetting("General", "Entidad_Corriente"), QStringLiteral("3"));
  // Holds only while no other key is stored in this section, so a test that saves here must delete
  // its key again.
  EXPECT_EQ(vb::GetAllSettings("Posiciones Pantallas").size(), 1);
  vb::DeleteSetting("Inicio", "Programa_Corriendo");
  // The default differs from the value saved before, which shows that the key is gone and not
  // merely reset.
  EXPECT_EQ(vb::GetSetting("Inicio", "Programa_Corriendo", "x"), QStringLiteral("x"));
  vb::DeleteSetting("Posiciones Pantallas");
  EXPECT_TRUE(vb::GetAllSettings("Posiciones Pantallas").isEmpty());
  vb::FlushSettings();
  EXPECT_TRUE(vb::SettingsFilePath().startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")));
}

// Saving a value that is stored already leaves the file as it is (a write
// puts a new file in its place).
TEST(SettingsStore, SavingTheStoredValueAgainWritesNothing) {
  vb::SaveSetting("Posiciones Pantallas", "X_frmPrueba", "1200");
  // The file has to be on disk before its inode is first read.
  vb::FlushSettings();
  // Gives the inode of the settings file, or 0 if it cannot be read. A file replaced by a new one
  // has another inode, even if both hold the same bytes.
  const auto archivo = [] {
    struct stat datos {};
    return ::stat(vb::SettingsFilePath().toLocal8Bit().constData(), &datos) == 0 ? datos.st_ino : ino_t(0);
  };
  const ino_t antes = archivo();
  ASSERT_NE(antes, ino_t(0));
  // Section and key are written in another letter case on purpose: they must find the stored
  // entry, see the same value and leave the file alone.
  vb::SaveSetting("posiciones pantallas", "x_frmprueba", "1200");
  EXPECT_EQ(archivo(), antes);
  vb::SaveSetting("Posiciones Pantallas", "X_frmPrueba", "1300");
  // FlushSettings is not called before this look, so a changed value must already have reached a
  // new file.
  EXPECT_NE(archivo(), antes);
  EXPECT_EQ(vb::GetSetting("Posiciones Pantallas", "X_frmPrueba"), QStringLiteral("1300"));
  vb::DeleteSetting("Posiciones Pantallas", "X_frmPrueba");
}

TEST(SettingsStore, KeysOfAnyCharacterComeBackUnchanged) {
  // The keys hold characters that a settings file may use for itself: brackets, equals, semicolon,
  // hash, backslash, tab, percent signs, and spaces at both ends. One contains %2F, which must not
  // come back decoded as a slash.
  const QStringList keys = {QStringLiteral("&Archivo'C&rear acceso directo"),
                            QStringLiteral("&Archivo'&Apagar Computadora\tCtrl+A"),
                            QStringLiteral("&Listados'&Personales'Ca&rga/descarga \\ 50% = 2%2F; #x [a]"),
                            QStringLiteral("&Listados'&Animales'&Producción"), QStringLiteral(" espacios "),
                            QStringLiteral("E1P12T3")};
  // All keys are saved before any is read, and each value is the key's index, so two keys stored
  // under one name would show as a wrong number.
  for (int i = 0; i < keys.size(); ++i) vb::SaveSetting("Accesos_Directos", keys[i], QString::number(i));
  for (int i = 0; i < keys.size(); ++i) EXPECT_EQ(vb::GetSetting("Accesos_Directos", keys[i]), QString::number(i));
  QStringList listed;
  for (const auto& [key, value] : vb::GetAllSettings("Accesos_Directos")) {
    listed << key;
    // A key that came back altered is not in the list, so indexOf gives -1 and the value does not
    // match.
    EXPECT_EQ(value, QString::number(keys.indexOf(key))) << key.toStdString();
  }
  // The order of the listing is not part of the check, so both lists are sorted.
  listed.sort();
  QStringList expected = keys;
  expected.sort();
  EXPECT_EQ(listed, expected);
  vb::DeleteSetting("Accesos_Directos", keys[2]);
  EXPECT_EQ(vb::GetSetting("Accesos_Directos", keys[2], "x"), QStringLiteral("x"));
  EXPECT_EQ(vb::GetAllSettings("Accesos_Directos").size(), keys.size() - 1);
  vb::DeleteSetting("Accesos_Directos");
}

TEST(SettingsStore, MalformedNumberFallsBackAndIsRewritten) {
  vb::SaveSetting("Internacional", "Pais", "abc");
  EXPECT_EQ(vb::GetSettingLong("Internacional", "Pais", 54), 54);
  EXPECT_EQ(vb::GetSetting("Internacional", "Pais"), QStringLiteral("54"));
  vb::SaveSetting("Internacional", "Pais", " 598 ");
  EXPECT_EQ(vb::GetSettingLong("Internacional", "Pais", 54), 598);
  vb::SaveSetting("X", "Y", "2.5");
  EXPECT_EQ(vb::GetSettingLong("X", "Y", 0), 2);  // half to even
  EXPECT_EQ(vb::GetSettingLong("X", "Missing", 7), 7);
  // GetSettingLong returned its default for the missing key but did not store it, unlike the
  // malformed value above, which was replaced.
  EXPECT_EQ(vb::GetSetting("X", "Missing", "none"), QStringLiteral("none"));
}

// A Long setting that holds no whole number in a Long's range gives the
// default and is rewritten with it; one that does is read.
TEST(SettingsStore, ALongSettingOutOfRangeFallsBackAndIsRewritten) {
  // 6 is the default passed below and no valid case reads as 6, so it also marks the entries that
  // must be rewritten. &HFFFFFFFF fills 32 bits and reads as -1, while &H1FFFFFFFF needs 33 and
  // falls back. The decimal cases lie on each limit of a Long and one past it.
  const struct {
    const char* stored;
    long read;
  } cases[] = {
      {"&H1FFFFFFFF", 6},   {"&HFFFFFFFFFFFF", 6}, {"&O77777777777777", 6}, {"1e300", 6},
      {"2147483648", 6},    {"-2147483649", 6},    {"1e400", 6},            {"", 6},
      {"&HFFFFFFFF", -1},   {"&H10", 16},          {"2147483647", 2147483647},
      {"-2147483648", -2147483648L},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    vb::SaveSetting("Prueba_Numeros", "Valor", QString::fromLatin1(c.stored));
    EXPECT_EQ(vb::GetSettingLong("Prueba_Numeros", "Valor", 6), c.read);
    EXPECT_EQ(vb::GetSetting("Prueba_Numeros", "Valor"), c.read == 6 ? QStringLiteral("6") : QString::fromLatin1(c.stored));
    vb::SaveSetting("Prueba_Numeros", "Doble", QString::fromLatin1(c.stored));
    // Only the absence of an error is checked for a Double, including 1e400, which is beyond its
    // range.
    EXPECT_NO_THROW(vb::GetSettingDouble("Prueba_Numeros", "Doble", 6));
  }
  vb::DeleteSetting("Prueba_Numeros");
}

TEST(Dialogs, ScriptedAnswersAreTakenInOrder) {
  ScriptedDialogs dialogs;
  // The expected text is just the beginning of the message shown. Answer, unlike Expect, names
  // neither kind nor text.
  dialogs.Expect(platform::DialogKind::MessageBox, "¿Desea salir", vb::vbNo)
      .Expect(platform::DialogKind::InputBox, "Nombre", vb::vbOK, QStringLiteral("Ana"))
      .Answer(vb::vbCancel);
  EXPECT_EQ(vb::MsgBox("¿Desea salir del programa?", vb::vbYesNo | vb::vbQuestion), vb::vbNo);
  EXPECT_EQ(vb::InputBox("Nombre"), QStringLiteral("Ana"));
  // Cancelling gives an empty text, not the default offered in the box.
  EXPECT_EQ(vb::InputBox("Otro", "", "por defecto"), QString());
  ASSERT_EQ(dialogs.Seen().size(), 3u);
  EXPECT_EQ(dialogs.Seen()[0].flags, vb::vbYesNo | vb::vbQuestion);
  EXPECT_EQ(dialogs.Seen()[0].title, QStringLiteral("Corvanelo"));
}

// The answer on dismissal is Cancel where there is such a button, No for Yes/No, and OK when it
// stands alone. Icon and default-button flags are mixed in and must not disturb the choice.
TEST(Dialogs, DismissAnswerFollowsTheButtons) {
  EXPECT_EQ(platform::DismissAnswer(vb::vbOKOnly | vb::vbCritical), vb::vbOK);
  EXPECT_EQ(platform::DismissAnswer(vb::vbYesNo), vb::vbNo);
  EXPECT_EQ(platform::DismissAnswer(vb::vbYesNoCancel), vb::vbCancel);
  EXPECT_EQ(platform::DismissAnswer(vb::vbOKCancel | vb::vbDefaultButton2), vb::vbCancel);
}
