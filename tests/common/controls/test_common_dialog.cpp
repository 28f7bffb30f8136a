// The common dialogs' object and control: what each dialog is asked and
// what its answer leaves in the object.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCheckBox>
#include <QFontComboBox>
#include <QImage>
#include <QLabel>
#include <QFileDialog>
#include <QGroupBox>
#include <QListWidget>
#include <QSpinBox>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QDir>
#include <QStandardPaths>
#include <functional>

#include "common/controls/clipped_texts.h"
#include "common/controls/common_dialog.h"
#include "common/controls/common_dialog_control.h"
#include "common/controls/font_choice_dialog.h"
#include "common/platform/settings_store.h"
#include "common/platform/units.h"
#include "common/platform/vb_error.h"
#include "test_support.h"

using Corvanelo::CommonDialogEx;
using Corvanelo::CommonDialogExObject;
using platform::DialogKind;
using testing_support::ScriptedDialogs;

namespace {

using testing_support::ErrorOf;

// Packs one level into the three low bytes, so Grey(255) is 0xFFFFFF and Grey(239) is 0xEFEFEF.
// With the three channels equal, the result is the same whichever end red sits at. Levels must
// stay within 0 to 255, or the shifted copies would run into each other.
int Grey(int g) {
  return g | (g << 8) | (g << 16);
}

}  // namespace

// ---- Members and their rules ----

TEST(CommonDialogExObject, StartsWithTheDesignedValues) {
  CommonDialogExObject dialog;
  dialog.setAmbientUserMode(false);
  EXPECT_EQ(dialog.MaxFileSize(), 255);
  EXPECT_EQ(dialog.Copies(), 1);
  EXPECT_EQ(dialog.Units(), 6);
  EXPECT_FLOAT_EQ(dialog.LeftMargin(), 30);
  EXPECT_FLOAT_EQ(dialog.RightMargin(), 20);
  EXPECT_FLOAT_EQ(dialog.TopMargin(), 20);
  EXPECT_FLOAT_EQ(dialog.BottomMargin(), 20);
  EXPECT_TRUE(dialog.AutoSaveCustomColors());
  EXPECT_FALSE(dialog.Cancelled());
  EXPECT_EQ(dialog.FileName(), QString());
  EXPECT_EQ(dialog.flags(), 0);
  EXPECT_EQ(dialog.Object(), &dialog);
  // The designed custom colours go down in steps of 16: index 0 is Grey(255), index 1 Grey(239),
  // and index 15 Grey(15), so the darkest is still not black.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(dialog.CustomColors(i), Grey(255 - 16 * i)) << i;
}

// The limit written last wins and drags the other along. Min 20 lifts MAX to 20, MAX 10 then pulls
// Min down to 10, and Min 30 lifts MAX again, so Min does not end up above MAX in any of these
// steps.
TEST(CommonDialogExObject, MaxAndMinKeepEachOtherInOrder) {
  CommonDialogExObject dialog;
  dialog.setMin(20);
  EXPECT_EQ(dialog.MAX(), 20);
  dialog.setMAX(10);
  EXPECT_EQ(dialog.Min(), 10);
  dialog.setMin(30);
  EXPECT_EQ(dialog.MAX(), 30);
  EXPECT_EQ(dialog.Min(), 30);
}

// The blanks go when the value is set, so the getters already return the trimmed text. Blanks
// inside it, as in "My Documents", stay.
TEST(CommonDialogExObject, FoldersAreStoredWithoutSurroundingBlanks) {
  CommonDialogExObject dialog;
  dialog.setInitDir(QStringLiteral("  /datos/tambo  "));
  dialog.setRootFolder(QStringLiteral(" My Documents "));
  EXPECT_EQ(dialog.InitDir(), QStringLiteral("/datos/tambo"));
  EXPECT_EQ(dialog.RootFolder(), QStringLiteral("My Documents"));
  // The folder browser shares the file dialogs' storage.
  dialog.setFolderName(QStringLiteral("/a"));
  EXPECT_EQ(dialog.FileName(), QStringLiteral("/a"));
  dialog.setFileTitle(QStringLiteral("t"));
  EXPECT_EQ(dialog.FolderTitle(), QStringLiteral("t"));
}

TEST(CommonDialogExObject, ActionRunsTheDialogOfItsNumber) {
  CommonDialogExObject dialog;
  for (int action : {7, 0, -1}) dialog.setAction(action);  // the strict handler fails on any dialog
  ScriptedDialogs script;
  // The answers are used up in the order they are queued, so this chain also fixes which number
  // runs which dialog: 1 opens, 2 saves, 3 picks a colour and 4 a font. A cancel is enough, as
  // CancelError is not set and nothing is raised.
  script.Expect(DialogKind::OpenFile, {}, vb::vbCancel)
      .Expect(DialogKind::SaveFile, {}, vb::vbCancel)
      .Expect(DialogKind::Color, {}, vb::vbCancel)
      .Expect(DialogKind::Font, {}, vb::vbCancel);
  for (int action : {1, 2, 3, 4}) dialog.setAction(action);
}

// ---- Open and save ----

TEST(CommonDialogExObject, FileDialogGetsFlagsFilterAndBuffer) {
  // The argument is joined to the object's own flags: 5 with 8 gives 13. An argument of -1 or 0
  // adds nothing and leaves 5; joined as plain bits, -1 would have set them all.
  struct Case {
    int argument;
    int sent;
  } cases[] = {{8, 13}, {-1, 5}, {0, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    CommonDialogExObject dialog;
    dialog.setFlags(5);
    dialog.setFilter(QStringLiteral("A|*.a|B|*.b"));
    dialog.setDialogTitle(QStringLiteral("Abrir base"));
    ScriptedDialogs script;
    script.Expect(DialogKind::OpenFile, QStringLiteral("Abrir base"), vb::vbCancel);
    dialog.ShowOpen(c.argument);
    const auto& request = script.Seen().at(0);
    EXPECT_EQ(request.flags, c.sent);
    EXPECT_EQ(request.details.value("filters").toStringList(), (QStringList{"A (*.a)", "B (*.b)"}));
    EXPECT_EQ(request.details.value("maxFileSize").toInt(), 255);
  }
}

// The text is read as pairs of description and pattern split at the bar, and semicolons between
// patterns become blanks. The pattern is appended even when the description already names it,
// hence "(*.db) (*.db)". In "A||B|*.b" the empty pattern of A ends the list at once, so the
// complete pair of B is not reached either.
TEST(CommonDialogExObject, FilterTextsBecomeFilterLists) {
  struct Case {
    const char* filter;
    QStringList filters;
  } cases[] = {
      {"", {}},
      {"Bases de datos (*.db)|*.db", {"Bases de datos (*.db) (*.db)"}},
      {"Planillas|*.xls;*.xlsx|Todos|*.*", {"Planillas (*.xls *.xlsx)", "Todos (*.*)"}},
      {" A | *.a |B", {" A  ( *.a )"}},  // blanks stay; a description without pattern ends the list
      {"A||B|*.b", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    CommonDialogExObject dialog;
    dialog.setFilter(QString::fromLatin1(c.filter));
    ScriptedDialogs script;
    // Answer replies without naming a dialog kind, where Expect also states which kind and title
    // should come. The kind is not what this test is about.
    script.Answer(vb::vbCancel);
    dialog.ShowSave();
    EXPECT_EQ(script.Seen().at(0).details.value("filters").toStringList(), c.filters);
  }
}

// The dialog gets a name at most one character shorter than the buffer: 10 leaves 9 of the 300
// characters, while 1000 leaves the name whole. Sizes of zero or less count as 255 for the call,
// giving 254.
TEST(CommonDialogExObject, FileNameIsCutToTheBufferBeforeTheDialog) {
  struct Case {
    int maxFileSize;
    int length;
    qsizetype nameLength;
  } cases[] = {{0, 255, 254}, {-3, 255, 254}, {10, 10, 9}, {1000, 1000, 300}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.maxFileSize);
    CommonDialogExObject dialog;
    dialog.setMaxFileSize(c.maxFileSize);
    dialog.setFileName(QString(300, QLatin1Char('x')));
    ScriptedDialogs script;
    script.Answer(vb::vbCancel);
    dialog.ShowOpen();
    EXPECT_EQ(script.Seen().at(0).details.value("maxFileSize").toInt(), c.length);
    EXPECT_EQ(script.Seen().at(0).details.value("fileName").toString().size(), c.nameLength);
    // The replacement size of 255 is used for the dialog call and not written back, so the
    // property still reads 0 or -3 afterwards.
    EXPECT_EQ(dialog.MaxFileSize(), c.maxFileSize);
  }
}

// On OK the whole path goes to FileName and its last part to FileTitle. The initial folder,
// default extension and filter index travel in the request unchanged, and the index is still 2
// afterwards.
TEST(CommonDialogExObject, ChosenFileFillsFileNameAndTitle) {
  CommonDialogExObject dialog;
  dialog.setFilterIndex(2);
  dialog.setInitDir(QStringLiteral("/datos"));
  dialog.setDefaultExt(QStringLiteral("db"));
  ScriptedDialogs script;
  script.Expect(DialogKind::OpenFile, {}, vb::vbOK, QStringLiteral("/datos/Base-cl.db"));
  dialog.ShowOpen();
  EXPECT_FALSE(dialog.Cancelled());
  EXPECT_EQ(dialog.FileName(), QStringLiteral("/datos/Base-cl.db"));
  EXPECT_EQ(dialog.FileTitle(), QStringLiteral("Base-cl.db"));
  EXPECT_EQ(dialog.FilterIndex(), 2);
  const auto& details = script.Seen().at(0).details;
  EXPECT_EQ(details.value("initDir").toString(), QStringLiteral("/datos"));
  EXPECT_EQ(details.value("defaultExt").toString(), QStringLiteral("db"));
  EXPECT_EQ(details.value("filterIndex").toInt(), 2);
}

// A dialog given no folder starts in the home folder, then where the last
// file was chosen; one given a folder (or a file name with its folder) keeps it.
TEST(CommonDialogExObject, AFileDialogWithoutAFolderStartsAtHomeThenWhereTheLastFileWasChosen) {
  // The last folder belongs to the class and not to one object, so its value outlives this test.
  // It is kept here to be put back, and emptied below so that the first dialog has nothing to go
  // by but the home folder.
  const QString antes = CommonDialogExObject::LastFileFolder();
  CommonDialogExObject::setLastFileFolder({});
  testing_support::TempFolder carpeta;
  ScriptedDialogs script;
  // One OK and three cancels, one for each dialog below. The OK makes the temporary folder the
  // remembered one, which the second object then picks up although it did not choose the file.
  script.Answer(vb::vbOK, carpeta.file(QStringLiteral("resultados.txt")));
  script.Answer(vb::vbCancel);
  script.Answer(vb::vbCancel);
  script.Answer(vb::vbCancel);
  CommonDialogExObject primero;
  primero.ShowOpen();
  CommonDialogExObject segundo;
  segundo.ShowSave();
  segundo.setFileName(QStringLiteral("/datos/viejo.db"));
  segundo.ShowOpen();
  segundo.setInitDir(QStringLiteral("/datos"));
  segundo.ShowOpen();
  // Put back before the ASSERT below, because a failing ASSERT leaves the test at once and later
  // tests would start in the temporary folder.
  CommonDialogExObject::setLastFileFolder(antes);
  ASSERT_EQ(script.Seen().size(), 4u);
  const auto inicio = [&](size_t i) { return script.Seen()[i].details.value("initDir").toString(); };
  EXPECT_EQ(inicio(0), QDir::homePath());
  EXPECT_EQ(inicio(1), QDir(carpeta.path()).absolutePath());
  // The name already carries its folder, so the request leaves the initial folder empty and
  // neither the home folder nor the remembered one gets in its way.
  EXPECT_EQ(inicio(2), QString());
  EXPECT_EQ(inicio(3), QStringLiteral("/datos"));
}

TEST(CommonDialogExObject, SeveralChosenFilesGiveTheFolderAndTheNames) {
  CommonDialogExObject dialog;
  ScriptedDialogs script;
  script.Answer(vb::vbOK, QStringList{"/datos/a.txt", "/datos/b.txt"});
  dialog.ShowOpen(0x80200);
  // With more than one file, FileName holds the folder first and then the bare names, parted by
  // null characters: "/datos", "a.txt", "b.txt". Code that expects a single path must split it
  // before use.
  EXPECT_EQ(dialog.FileName().split(QChar(0)), (QStringList{"/datos", "a.txt", "b.txt"}));
}

// The file dialogs treat a cancel differently from the folder and colour dialogs below: the names
// are emptied, and no error is raised even with CancelError set. Callers have to look at Cancelled
// or at the empty name.
TEST(CommonDialogExObject, CancelledFileDialogClearsTheNamesWithoutError) {
  CommonDialogExObject dialog;
  dialog.setCancelError(true);
  dialog.setFileName(QStringLiteral("/datos/viejo.db"));
  dialog.setFileTitle(QStringLiteral("viejo.db"));
  ScriptedDialogs script;
  script.Answer(vb::vbCancel);
  EXPECT_EQ(ErrorOf([&] { dialog.ShowOpen(); }), 0);
  EXPECT_TRUE(dialog.Cancelled());
  EXPECT_EQ(dialog.FileName(), QString());
  EXPECT_EQ(dialog.FileTitle(), QString());
}

// ---- Folder ----

TEST(CommonDialogExObject, FolderBrowserFlags) {
  // An argument of -1 stands for none, and with no flags of its own the object then sends 117. An
  // argument of 512 takes the place of that default. Otherwise own flags and argument are joined
  // and bits added according to them: 0x1 with 0x1000 makes 0x1001 and is sent as 0x1201. The
  // expected value 0x2201 | 0x2000 is simply 0x2201.
  struct Case {
    int flags;
    int argument;
    int sent;
  } cases[] = {{0, -1, 117},         {0, 512, 512},      {0x2000, -1, 0xA240}, {0x2001, -1, 0x2201 | 0x2000},
               {0x1000, -1, 0x9200}, {0x80, -1, 0x40D0}, {0x1, 0x1000, 0x1201}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sent);
    CommonDialogExObject dialog;
    dialog.setFlags(c.flags);
    ScriptedDialogs script;
    script.Expect(DialogKind::Folder, {}, vb::vbCancel);
    dialog.ShowFolder(c.argument);
    EXPECT_EQ(script.Seen().at(0).flags, c.sent);
  }
}

// Names of special folders are matched without regard to case or outer blanks, and "Desktop" gives
// no root, just like an empty text. Other texts are taken as paths, which must exist: the one for
// "no-existe" is dropped and the browser is left unrestricted.
TEST(CommonDialogExObject, FolderBrowserRoots) {
  testing_support::TempFolder folder;
  struct Case {
    QString rootFolder;
    QString root;
  } cases[] = {
      {"", ""},
      {" Desktop ", ""},
      {"My Computer", QDir::rootPath()},
      {"  my documents", QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)},
      {folder.path(), folder.path()},
      {folder.file("no-existe"), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rootFolder.toStdString());
    CommonDialogExObject dialog;
    dialog.setRootFolder(c.rootFolder);
    ScriptedDialogs script;
    script.Answer(vb::vbCancel);
    dialog.ShowFolder();
    EXPECT_EQ(script.Seen().at(0).details.value("root").toString(), c.root);
  }
}

// The starting folder is shared between objects. What is remembered is where the browse began,
// "/respaldos", and not the folder chosen in it, "/respaldos/2024". An object's InitDir comes
// before its FolderName, so "/otra" is not used, and its own FolderName comes before the
// remembered folder. The header is not shared, which is why the second request has no title.
TEST(CommonDialogExObject, FolderBrowserStartsWhereTheLastBrowseStarted) {
  CommonDialogExObject first;
  first.setInitDir(QStringLiteral("/respaldos"));
  first.setFolderName(QStringLiteral("/otra"));
  first.setDialogHeader(QStringLiteral("Elija la carpeta"));
  ScriptedDialogs script;
  script
      .Expect(DialogKind::Folder, QStringLiteral("Elija la carpeta"), vb::vbOK,
              QStringLiteral("/respaldos/2024"))
      .Answer(vb::vbCancel)
      .Answer(vb::vbCancel);
  first.ShowFolder();
  EXPECT_EQ(first.FolderName(), QStringLiteral("/respaldos/2024"));
  EXPECT_EQ(first.FolderTitle(), QStringLiteral("2024"));
  CommonDialogExObject second;  // no folder of its own
  second.ShowFolder();
  CommonDialogExObject third;
  third.setFolderName(QStringLiteral("/mis datos"));
  third.ShowFolder();
  EXPECT_EQ(script.Seen().at(0).details.value("startFolder").toString(), QStringLiteral("/respaldos"));
  EXPECT_EQ(script.Seen().at(1).details.value("startFolder").toString(), QStringLiteral("/respaldos"));
  EXPECT_EQ(script.Seen().at(1).title, QString());
  EXPECT_EQ(script.Seen().at(2).details.value("startFolder").toString(), QStringLiteral("/mis datos"));
}

// Unlike a cancelled file dialog, this one leaves the earlier folder in place, whether or not the
// cancel also raises an error.
TEST(CommonDialogExObject, CancelledFolderBrowserKeepsTheFolder) {
  CommonDialogExObject dialog;
  dialog.setFolderName(QStringLiteral("/respaldos"));
  ScriptedDialogs script;
  script.Answer(vb::vbCancel).Answer(vb::vbCancel);
  dialog.ShowFolder();
  EXPECT_TRUE(dialog.Cancelled());
  EXPECT_EQ(dialog.FolderName(), QStringLiteral("/respaldos"));
  dialog.setCancelError(true);
  // Caught by hand because the description is checked too, where ErrorOf gives the number alone.
  // The FAIL keeps a call that raises nothing from passing unnoticed.
  try {
    dialog.ShowFolder();
    FAIL() << "no error raised";
  } catch (const vb::RuntimeError& e) {
    EXPECT_EQ(e.Number(), 32755);
    EXPECT_EQ(e.Description(), QStringLiteral("Cancel Pressed"));
  }
  EXPECT_EQ(dialog.FolderName(), QStringLiteral("/respaldos"));
}

// The folder browser itself: a chosen folder's path shows whole in the box
// that names it, the dialog widening for it; one longer than the screen
// allows is shortened and whole in the box's tool tip.
TEST(CommonDialogExObject, FolderBrowserShowsALongFolderWhole) {
  testing_support::TempFolder folder;
  const QString mediano = folder.path() + QStringLiteral("/Respaldos del establecimiento LA ÑANDÚ");
  // Wider than a screen of 1366 pixels.
  const QString largo = folder.path() + QStringLiteral("/Respaldos ") + QString(80, u'W') +
                        QStringLiteral("/Copias de seguridad del establecimiento LA ÑANDÚ de diciembre");
  // The folders have to exist on disk, or the browser could not start in them and its box would
  // not name them.
  ASSERT_TRUE(QDir().mkpath(mediano));
  ASSERT_TRUE(QDir().mkpath(largo));
  for (const QString& path : {mediano, largo}) {
    SCOPED_TRACE(path.toStdString());
    QString shown, tip;
    QStringList cut;
    int width = 0;
    // ShowFolder does not return until the dialog closes, so the checks run from a timer inside
    // the dialog's own event loop. Each tick that finds the dialog or its box not ready just
    // returns and leaves the work to the next one, 20 ms later.
    QTimer look;
    look.setInterval(20);
    QObject::connect(&look, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog || !dialog->isVisible()) return;
      auto* box = dialog->findChild<QComboBox*>(QStringLiteral("lookInCombo"));
      // Once the box names the folder and its tool tip has followed.
      if (!box || QDir::cleanPath(box->currentText()) != path || box->toolTip() != box->currentText()) return;
      // Stopped before measuring, so that no further tick can read or close the dialog a second
      // time.
      look.stop();
      shown = box->currentText();
      tip = box->toolTip();
      width = dialog->width();
      // Clipped texts elsewhere in the Qt dialog are passed over: what counts here is the box with
      // the path and the label with the header.
      for (const auto& t : controls::FindClippedTexts(*dialog))
        if (t.source == box || t.widget.endsWith(QStringLiteral("lblEncabezado")))
          cut << controls::DescribeClippedTexts({t});
      // Closing the dialog is what lets ShowFolder return; as a reject it also gives the Cancelled
      // checked below.
      dialog->reject();
    });
    look.start();
    CommonDialogExObject dialog;
    dialog.setFolderName(path);
    dialog.setDialogHeader(QStringLiteral("Seleccione la carpeta donde hacer el backup:"));
    {
      // The real dialog; the strict handler is put back after.
      const platform::DialogHandler strict = platform::SetDialogHandler({});
      dialog.ShowFolder();
      platform::SetDialogHandler(strict);
    }
    EXPECT_TRUE(dialog.Cancelled());
    // Both sides are compared in Qt's cleaned form, so a difference in separators or a trailing
    // slash does not count as a cut text.
    EXPECT_EQ(QDir::cleanPath(shown), path);
    EXPECT_EQ(QDir::cleanPath(tip), path);
    // A path the screen has room for shows whole in a dialog narrower than
    // the screen; a longer one (the medium one too, under a long temporary
    // folder) gets the screen's whole width.
    const int screen = QApplication::primaryScreen()->availableGeometry().width();
    if (width < screen) {
      EXPECT_EQ(cut.join(u'\n').toStdString(), "");
    } else {
      EXPECT_EQ(width, screen);
    }
  }
}

// The text is cut at the last separator, slash or backslash, and the separator itself is dropped:
// "C:\\" becomes "C:" with an empty name. Where a drive's colon is the only divider it stays with
// the path, as in "C:" and "Base-cl.db". A bare name gets the current folder as its path. The two
// results come back through the reference arguments.
TEST(CommonDialogExObject, SeparatePathAndFileName) {
  struct Case {
    const char* full;
    QString path;
    const char* name;
  } cases[] = {
      {"C:\\Datos\\Base-cl.db", "C:\\Datos", "Base-cl.db"},
      {"C:Base-cl.db", "C:", "Base-cl.db"},
      {"C:\\", "C:", ""},
      {"/home/tambo/Base-cl.db", "/home/tambo", "Base-cl.db"},
      {"Base-cl.db", QDir::currentPath(), "Base-cl.db"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.full);
    QString path, name;
    CommonDialogExObject::SeparatePathAndFileName(QString::fromLatin1(c.full), path, name);
    EXPECT_EQ(path, c.path);
    EXPECT_EQ(name, QString::fromLatin1(c.name));
  }
}

// ---- Colour ----

TEST(CommonDialogExObject, CustomColoursPersistFromOneObjectToTheNext) {
  // Colours stored by an earlier run would be loaded in place of the designed greys, so the store
  // is emptied first.
  vb::DeleteSetting(QStringLiteral("CommonDialogEx"));
  ScriptedDialogs script;
  {
    // The inner block ends this object's life before the next one is made, so the second object
    // has to find the changed colour in the store and not in the first.
    CommonDialogExObject dialog;
    QVariantList changed;
    for (int i = 0; i < 16; ++i) changed << Grey(255 - 16 * i);
    changed[3] = 0x0000FF;
    script.Expect(
        DialogKind::Color, {}, vb::vbOK,
        QVariantMap{{"color", QVariant::fromValue(QColor(0, 128, 255))}, {"customColors", changed}});
    dialog.ShowColor();
    const QVariantList offered = script.Seen().at(0).details.value("customColors").toList();
    // Stops the test if the list is short, as the loop below reads all sixteen places.
    ASSERT_EQ(offered.size(), 16);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(offered[i].toInt(), Grey(255 - 16 * i)) << i;
    // Colours are whole numbers with red in the low byte and blue in the high one: 0, 128 and 255
    // give 0x0000 + 0x8000 + 0xFF0000, which is 0xFF8000. The same order makes 0x0000FF above a
    // pure red.
    EXPECT_EQ(dialog.Color(), 0xFF8000);
    EXPECT_EQ(dialog.CustomColors(3), 0x0000FF);
  }
  // All sixteen colours are written, not just the changed one, each as decimal text under its
  // index: 0x0000FF as 255 and white as 16777215.
  EXPECT_EQ(vb::GetAllSettings(QStringLiteral("CommonDialogEx")).size(), 16);
  EXPECT_EQ(vb::GetSetting(QStringLiteral("CommonDialogEx"), QStringLiteral("CustomColors3")),
            QStringLiteral("255"));
  EXPECT_EQ(vb::GetSetting(QStringLiteral("CommonDialogEx"), QStringLiteral("CustomColors0")),
            QStringLiteral("16777215"));

  CommonDialogExObject next;
  script.Expect(DialogKind::Color, {}, vb::vbCancel);
  // The stored colours are read before the dialog is shown, so they reach both the request and the
  // object even though this dialog is cancelled.
  next.ShowColor();
  EXPECT_EQ(script.Seen().at(1).details.value("customColors").toList().at(3).toInt(), 0x0000FF);
  EXPECT_EQ(next.CustomColors(3), 0x0000FF);
}

TEST(CommonDialogExObject, CancelledColourDialogDropsChangesAndMayRaise) {
  vb::DeleteSetting(QStringLiteral("CommonDialogEx"));
  vb::SaveSetting(QStringLiteral("CommonDialogEx"), QStringLiteral("CustomColors5"),
                  QStringLiteral("no es número"));
  CommonDialogExObject dialog;
  dialog.setColor(0x123456);
  dialog.setCancelError(true);
  ScriptedDialogs script;
  // The cancelled answer carries a colour on purpose: it must be ignored, so Color still reads
  // 0x123456 below.
  script.Answer(vb::vbCancel, QVariantMap{{"color", 1}});
  EXPECT_EQ(ErrorOf([&] { dialog.ShowColor(); }), CommonDialogExObject::kCancelPressed);
  EXPECT_TRUE(dialog.Cancelled());
  EXPECT_EQ(dialog.Color(), 0x123456);
  EXPECT_EQ(dialog.CustomColors(5), 0);  // a stored text that is no number reads as black
  // The one entry written above is still the only one, so a cancel did not save the other fifteen
  // colours.
  EXPECT_EQ(vb::GetAllSettings(QStringLiteral("CommonDialogEx")).size(), 1);
}

TEST(CommonDialogExObject, WithoutAutoSaveTheStoreIsLeftAlone) {
  vb::DeleteSetting(QStringLiteral("CommonDialogEx"));
  CommonDialogExObject dialog;
  dialog.setAutoSaveCustomColors(false);
  // Set directly on the object and not through the dialog. The answer below is a bare colour
  // without a list of custom ones, so this value has to survive the OK.
  dialog.setCustomColors(0, 0x00FF00);
  ScriptedDialogs script;
  script.Answer(vb::vbOK, 0x0000FF);
  dialog.ShowColor();
  EXPECT_EQ(dialog.Color(), 0x0000FF);
  EXPECT_EQ(dialog.CustomColors(0), 0x00FF00);
  EXPECT_TRUE(vb::GetAllSettings(QStringLiteral("CommonDialogEx")).isEmpty());
}

// Valid indexes run from 0 to 15. Writing outside them is silently ignored and changes no
// neighbour, while reading outside them raises an error.
TEST(CommonDialogExObject, CustomColourIndexOutsideTheRange) {
  CommonDialogExObject dialog;
  dialog.setCustomColors(16, 1);
  dialog.setCustomColors(-1, 1);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(dialog.CustomColors(i), Grey(255 - 16 * i));
  EXPECT_EQ(ErrorOf([&] { dialog.CustomColors(16); }), vb::err::SubscriptOutOfRange);
  EXPECT_EQ(ErrorOf([&] { dialog.CustomColors(-1); }), vb::err::SubscriptOutOfRange);
}

TEST(CommonDialogExObject, ColourDialogFlagsAndStartingColour) {
  // The second case names a system colour by number, which must be turned into the real one before
  // the dialog sees it. The expected value is packed from the current palette, red lowest, so the
  // test holds under whatever theme is running. A number that stands for no system colour is
  // offered as -1.
  const QColor face = QApplication::palette().color(QPalette::Button);
  struct Case {
    int color;
    int offered;
  } cases[] = {{0x123456, 0x123456},
               {static_cast<int>(0x8000000F), face.red() | (face.green() << 8) | (face.blue() << 16)},
               {static_cast<int>(0x800000FF), -1}};
  for (const Case& c : cases) {
    CommonDialogExObject dialog;
    dialog.setAutoSaveCustomColors(false);
    dialog.setFlags(0x32);  // with a hook and a template, which the dialog never gets
    dialog.setColor(c.color);
    ScriptedDialogs script;
    script.Answer(vb::vbCancel);
    dialog.ShowColor();
    // The 0x30 part of 0x32 is taken out, leaving 0x2, and 0x1 is added: 0x3.
    EXPECT_EQ(script.Seen().at(0).flags, 0x3);
    EXPECT_EQ(script.Seen().at(0).details.value("color").toInt(), c.offered);
  }
}

// ---- Font ----

TEST(CommonDialogExObject, FontDialogGetsSizesInPixelsAndTenths) {
  // Sizes are sent in tenths of a point, with halves going to the even number: 8.25 makes 82.5 and
  // is sent as 82, 8.75 makes 87.5 and is sent as 88.
  struct Case {
    double points;
    int tenths;
  } cases[] = {{10, 100}, {8.25, 82}, {8.75, 88}, {12, 120}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.points);
    CommonDialogExObject dialog;
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(c.points);
    dialog.setFont(font);
    ScriptedDialogs script;
    script.Answer(vb::vbCancel);
    dialog.ShowFont();
    const auto& details = script.Seen().at(0).details;
    EXPECT_EQ(details.value("pointSize").toInt(), c.tenths);
    // The height is negative and in pixels: points times 20 gives twips, divided by the twips of
    // one pixel. It depends on the screen, so the expected value is worked out in the same way.
    EXPECT_EQ(details.value("height").toInt(),
              -static_cast<int>(std::nearbyint(c.points * 20 / platform::TwipsPerPixelY())));
    EXPECT_EQ(details.value("name").toString(), QStringLiteral("Arial"));
  }
  // A fixed number can be checked where a pixel is 15 twips: 10 points are 200 twips, 13.33
  // pixels, hence -13. On other screens this part is skipped.
  if (platform::TwipsPerPixelY() == 15) {
    CommonDialogExObject dialog;
    dialog.setFontSize(10);
    ScriptedDialogs script;
    script.Answer(vb::vbCancel);
    dialog.ShowFont();
    EXPECT_EQ(script.Seen().at(0).details.value("height").toInt(), -13);
  }
}

// With nothing set, 0x41 is sent. A colour other than 0 adds 0x100 and size limits add 0x2000. A
// device handle puts 0x2 in place of 0x1, giving 0x42, and so does 0x2 as the argument. The
// argument 0x100 gives the same 0x141 as a colour does.
TEST(CommonDialogExObject, FontDialogFlags) {
  struct Case {
    int color, min, max, hdc, argument, sent;
  } cases[] = {
      {0, 0, 0, 0, -1, 0x41},  {0xFF, 0, 0, 0, -1, 0x141}, {0, 8, 12, 0, -1, 0x2041},
      {0, 0, 0, 77, -1, 0x42}, {0, 0, 0, 0, 0x2, 0x42},    {0, 0, 0, 0, 0x100, 0x141},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sent);
    CommonDialogExObject dialog;
    dialog.setColor(c.color);
    dialog.setMAX(c.max);
    dialog.setMin(c.min);
    dialog.setHdc(c.hdc);
    ScriptedDialogs script;
    script.Expect(DialogKind::Font, {}, vb::vbCancel);
    dialog.ShowFont(c.argument);
    EXPECT_EQ(script.Seen().at(0).flags, c.sent);
    EXPECT_TRUE(dialog.Cancelled());
  }
}

// The size is rounded to whole points with halves going to the even number, so 10.5 gives 10 and
// 11.5 gives 12. It is then held within the limits: 20 comes down to 12 and 6 goes up to 8. Limits
// of 0 and 0 mean none, as 14 stays 14.
TEST(CommonDialogExObject, ChosenFontComesBackInWholePoints) {
  struct Case {
    double points;
    int min, max, fontSize;
  } cases[] = {{10.5, 0, 0, 10}, {11.5, 0, 0, 12}, {20, 8, 12, 12}, {6, 8, 12, 8}, {14, 0, 0, 14}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.points);
    CommonDialogExObject dialog;
    dialog.setMAX(c.max);
    dialog.setMin(c.min);
    QFont chosen(QStringLiteral("Courier New"));
    chosen.setPointSizeF(c.points);
    // Heavier than bold on purpose: FontBold has to answer true for this weight as well.
    chosen.setWeight(QFont::Black);
    chosen.setItalic(true);
    chosen.setStrikeOut(true);
    ScriptedDialogs script;
    script.Answer(vb::vbOK, QVariantMap{{"font", QVariant::fromValue(chosen)}, {"color", 0xFF}});
    dialog.ShowFont();
    EXPECT_FALSE(dialog.Cancelled());
    EXPECT_EQ(dialog.FontSize(), c.fontSize);
    EXPECT_EQ(dialog.FontName(), QStringLiteral("Courier New"));
    EXPECT_TRUE(dialog.FontBold());
    EXPECT_TRUE(dialog.FontItalic());
    EXPECT_TRUE(dialog.FontStrikethru());
    EXPECT_FALSE(dialog.FontUnderline());
    EXPECT_EQ(dialog.Color(), 0xFF);
  }
}

// The real font dialog offers only the sizes between Min and MAX, and the
// colour among the effects when Color is set (or the caller asks for the
// effects); what the user picks there comes back whole.
TEST(CommonDialogExObject, TheFontDialogOffersSizesWithinTheLimitsAndTheColourWithTheEffects) {
  struct Case {
    int min, max, color, flags;
    int smallest, largest;  // the sizes that can be chosen
    bool effects;
    int typed;  // a size typed in the dialog
    int fontSize, colorAfter;
  } cases[] = {
      {8, 12, 0, -1, 8, 12, false, 20, 12, 0},
      {8, 12, 0, -1, 8, 12, false, 6, 8, 0},
      {0, 0, 0, -1, 1, 1638, false, 20, 20, 0},
      {14, 14, 0xFF, -1, 14, 14, true, 10, 14, 0xFF0000},
      {0, 0, 0, 0x100, 1, 1638, true, 9, 9, 0xFF0000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " colour " << c.color);
    std::vector<int> listed;
    int smallest = 0, largest = 0;
    bool effects = false;
    QTimer look;
    look.setInterval(10);
    // ShowFont blocks while the dialog is open, so the timer plays the user: it notes what is
    // offered, makes its choices and accepts.
    QObject::connect(&look, &QTimer::timeout, [&] {
      auto* d = qobject_cast<Corvanelo::FontChoiceDialog*>(QApplication::activeModalWidget());
      if (!d || !d->isVisible()) return;
      look.stop();
      for (int i = 0; i < d->lstTamanos->count(); ++i) listed.push_back(d->lstTamanos->item(i)->text().toInt());
      smallest = d->txtTamano->minimum();
      largest = d->txtTamano->maximum();
      effects = d->fraEfectos->isVisibleTo(d);
      // The spin box itself holds the value within its range, so a typed 20 becomes 12 and a typed
      // 6 becomes 8 when the range is 8 to 12.
      d->txtTamano->setValue(c.typed);
      // Azul.
      d->cboColor->setCurrentIndex(d->cboColor->findText(QStringLiteral("Azul")));
      d->chkSubrayado->setChecked(true);
      d->accept();
    });
    look.start();
    CommonDialogExObject dialog;
    dialog.setMAX(c.max);
    dialog.setMin(c.min);
    dialog.setColor(c.color);
    dialog.setFontSize(10);
    {
      // The real dialog; the strict handler is put back after.
      const platform::DialogHandler strict = platform::SetDialogHandler({});
      dialog.ShowFont(c.flags);
      platform::SetDialogHandler(strict);
    }
    EXPECT_FALSE(dialog.Cancelled());
    EXPECT_EQ(smallest, c.smallest);
    EXPECT_EQ(largest, c.largest);
    // An empty list would pass the loop below without a single check.
    ASSERT_FALSE(listed.empty());
    for (const int size : listed) {
      EXPECT_GE(size, c.smallest);
      EXPECT_LE(size, c.largest);
    }
    EXPECT_EQ(effects, c.effects);
    EXPECT_EQ(dialog.FontSize(), c.fontSize);
    EXPECT_EQ(dialog.Color(), c.colorAfter);
    EXPECT_EQ(dialog.FontUnderline(), c.effects);
  }
}

// The font dialog's captions are access keys: each names its field as its
// buddy (so its letter shows underlined, not its "&"), and Alt with the
// letter moves there (Alt+T to the style and the size in turn, the two
// captions sharing it). Every size the dialog takes shows in the sample,
// the largest in smaller letters, and the sample's room stays as it is.
TEST(FontChoiceDialog, CaptionsAreAccessKeysAndEverySizeShowsInTheSample) {
  Corvanelo::FontChoiceDialog::Options opciones;
  opciones.font = QFont(QStringLiteral("DejaVu Sans"), 10);
  opciones.effects = true;
  Corvanelo::FontChoiceDialog d(opciones, nullptr);
  d.show();
  d.activateWindow();
  // The keys below go to the application's focus widget, which exists only once the window is
  // active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
  const struct {
    const char* caption;
    QWidget* field;
  } rotulos[] = {{"&Fuente:", d.cboFuente},
                 {"Estilo de fuen&te:", d.cboEstilo},
                 {"&Tamaño:", d.txtTamano},
                 {"&Color:", d.cboColor}};
  for (const auto& r : rotulos) {
    SCOPED_TRACE(r.caption);
    const QLabel* label = nullptr;
    for (const QLabel* l : d.findChildren<QLabel*>())
      if (l->text() == QString::fromUtf8(r.caption)) label = l;
    ASSERT_TRUE(label);
    EXPECT_EQ(label->buddy(), r.field);
  }
  // The field that has the focus after Alt and the letter.
  const auto tras = [&](Qt::Key letra) -> QWidget* {
    // Sent to the widget that has the focus, as a real key press would be. The field found is not
    // always the focused widget itself: an inner editor may hold the focus for it, hence the
    // ancestor test. A null result means the focus went to none of the four.
    QTest::keyClick(QApplication::focusWidget(), letra, Qt::AltModifier);
    for (const auto& r : rotulos)
      if (r.field->hasFocus() || r.field->isAncestorOf(QApplication::focusWidget())) return r.field;
    return nullptr;
  };
  // The size list is not one of the four fields, so the first match found below must come from the
  // access key and not from where the focus already was.
  d.lstTamanos->setFocus();
  ASSERT_TRUE(testing_support::WaitUntil([&] { return d.lstTamanos->hasFocus(); }));
  EXPECT_EQ(tras(Qt::Key_F), d.cboFuente);
  EXPECT_EQ(tras(Qt::Key_C), d.cboColor);
  // Two captions share the letter T, so each press moves on to the other field. Which comes first
  // is left open, but the two presses must reach both.
  QWidget* primera = tras(Qt::Key_T);
  QWidget* segunda = tras(Qt::Key_T);
  EXPECT_TRUE((primera == d.cboEstilo && segunda == d.txtTamano) || (primera == d.txtTamano && segunda == d.cboEstilo));

  // Both sizes are noted before the point size changes, so the loop can tell whether a large
  // sample pushes its label or the whole dialog wider.
  const QSize tamano = d.size();
  const QSize sitio = d.lblMuestra->size();
  for (const int puntos : {8, 10, 72, 999, d.txtTamano->maximum()}) {
    SCOPED_TRACE(puntos);
    d.txtTamano->setValue(puntos);
    // The chosen font keeps the real size even where the sample is drawn smaller, so the shrinking
    // must stay inside the sample label and not leak into the result.
    EXPECT_EQ(d.SelectedFont().pointSize(), puntos);
    EXPECT_EQ(d.lblMuestra->font().family(), d.SelectedFont().family());
    if (puntos <= 10) {
      EXPECT_EQ(d.lblMuestra->font().pointSize(), puntos);
    }
    // Letters show: pixels of the text's colour, a good few.
    const QImage imagen = d.lblMuestra->grab().toImage();
    // The corner pixel serves as the background. A pixel counts as ink when it is more than 60
    // grey levels darker, which leaves out the faint edges of smoothed letters; over 100 of them
    // show that text is really visible and not merely a stray fragment.
    const QRgb fondo = imagen.pixel(0, 0);
    int tinta = 0;
    for (int y = 0; y < imagen.height(); ++y)
      for (int x = 0; x < imagen.width(); ++x)
        if (qGray(imagen.pixel(x, y)) + 60 < qGray(fondo)) ++tinta;
    EXPECT_GT(tinta, 100);
    EXPECT_EQ(d.lblMuestra->size(), sitio);
    EXPECT_EQ(d.size(), tamano);
  }
}

// An empty optional leaves the font as it was, and the weight is kept exactly, not reduced to bold
// or plain. Font returns a copy, so changing the family of what was read does not touch the
// dialog. A variant that holds no font gives an empty optional, which must be checked before use.
TEST(CommonDialogExObject, FontIsCopiedInAndOut) {
  CommonDialogExObject dialog;
  QFont font(QStringLiteral("Verdana"));
  font.setPointSize(9);
  font.setWeight(QFont::DemiBold);
  dialog.setFont(font);
  dialog.setFont(std::nullopt);
  EXPECT_EQ(dialog.FontName(), QStringLiteral("Verdana"));
  EXPECT_EQ(dialog.Font().weight(), QFont::DemiBold);
  QFont read = dialog.Font();
  read.setFamily(QStringLiteral("Tahoma"));
  EXPECT_EQ(dialog.FontName(), QStringLiteral("Verdana"));
  EXPECT_FALSE(Corvanelo::mCommonDialogEx::CopyFont(QVariant(3)).has_value());
  EXPECT_EQ(Corvanelo::mCommonDialogEx::CopyFont(QVariant::fromValue(font))->family(),
            QStringLiteral("Verdana"));
}

// ---- The control ----

TEST(CommonDialogEx, HandsEveryMemberToItsObject) {
  QWidget window;
  // The window is the parent and deletes the control, so the test does not. Showing the window
  // must not show the control with it.
  auto* control = new CommonDialogEx(&window);
  window.show();
  EXPECT_FALSE(control->isVisible());
  EXPECT_EQ(control->Parent(), &window);
  control->setMAX(999);
  EXPECT_EQ(control->MAX(), 999);
  EXPECT_EQ(control->Object()->MAX(), 999);
  struct Case {
    float written;
    int held;
  } sizes[] = {{10.5f, 10}, {11.5f, 12}, {11.25f, 11}};
  // The control takes the size as a float while its object holds whole points, with halves going
  // to the even number: 10.5 is held as 10 and 11.5 as 12. Reading it back gives the rounded value
  // and not the one written.
  for (const Case& c : sizes) {
    control->setFontSize(c.written);
    EXPECT_EQ(control->Object()->FontSize(), c.held);
    EXPECT_EQ(control->FontSize(), static_cast<float>(c.held));
  }
  // A size too large for a whole number raises an overflow before anything is stored, so the 11 of
  // the last case is still there.
  EXPECT_EQ(ErrorOf([&] { control->setFontSize(1e10f); }), vb::err::Overflow);
  EXPECT_EQ(control->Object()->FontSize(), 11);
}

// The object holds wider numbers than the control can return. Its own setters accept 40000 and
// -40000, but the control reads through 16 bits, from -32768 to 32767, and raises an overflow
// instead of cutting the value. The failed read leaves the object unchanged, and a negative that
// fits, such as -5, passes.
TEST(CommonDialogEx, ValuesBeyondSixteenBitsOverflowOnReading) {
  CommonDialogEx control;
  control.Object()->setMaxFileSize(40000);
  EXPECT_EQ(ErrorOf([&] { control.MaxFileSize(); }), vb::err::Overflow);
  EXPECT_EQ(control.Object()->MaxFileSize(), 40000);
  control.setToPage(-5);
  EXPECT_EQ(control.Object()->ToPage(), -5);
  control.Object()->setCopies(-40000);
  EXPECT_EQ(ErrorOf([&] { control.Copies(); }), vb::err::Overflow);
}

TEST(CommonDialogEx, ResetGivesANewObject) {
  CommonDialogEx control;
  // Held on to across the Reset: the old object keeps its file name and can still be changed, but
  // no longer has any effect on the control. Code that keeps the result of Object must fetch it
  // again after a Reset.
  const auto before = control.Object();
  control.setFileName(QStringLiteral("/datos/x.db"));
  control.setFlags(4);
  control.Reset();
  EXPECT_EQ(control.FileName(), QString());
  EXPECT_EQ(control.flags(), 0);
  EXPECT_NE(control.Object(), before);
  before->setFlags(9);
  EXPECT_EQ(control.flags(), 0);
  EXPECT_EQ(before->FileName(), QStringLiteral("/datos/x.db"));
}

// No property is set before the dialog is opened, so the request shows the bare starting state:
// flags 0, a buffer of 255, and neither filters nor a file name.
TEST(CommonDialogEx, UntouchedControlOpensWithTheInitialSettings) {
  CommonDialogEx control;
  ScriptedDialogs script;
  script.Expect(DialogKind::OpenFile, {}, vb::vbCancel);
  control.ShowOpen();
  EXPECT_TRUE(control.Cancelled());
  const auto& request = script.Seen().at(0);
  EXPECT_EQ(request.flags, 0);
  EXPECT_EQ(request.details.value("maxFileSize").toInt(), 255);
  EXPECT_TRUE(request.details.value("filters").toStringList().isEmpty());
  EXPECT_EQ(request.details.value("fileName").toString(), QString());
}
