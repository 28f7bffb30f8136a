// The print and page-setup dialogs of the common-dialog object: the printer
// settings kept between dialogs, page ranges, copies, margins and units.

#include <gtest/gtest.h>

#include <QPrinterInfo>

#include "common/controls/common_dialog.h"
#include "common/platform/vb_error.h"
#include "test_support.h"

using Corvanelo::CommonDialogExObject;
using platform::DialogKind;
using testing_support::ScriptedDialogs;

namespace {

// An object that never loads the default printer by itself.
struct Designed : CommonDialogExObject {
  // With ambient user mode off, reading a printer member does not trigger a load, so the starting
  // values of a test do not depend on which printer the machine has.
  Designed() { setAmbientUserMode(false); }
};

// Settings a scripted print dialog hands back as the user's choice. The 0 copies must read back as
// 1, and paper 9 must measure 210 by 297.
QVariantMap Oficina() {
  return {{"deviceName", "Oficina"}, {"driverName", "Láser"}, {"paperSize", 9},
          {"orientation", 1},        {"copies", 0},           {"collate", true}};
}

}  // namespace

TEST(CommonDialogPrinter, FirstReadLoadsTheDefaultPrinterWithoutADialog) {
  CommonDialogExObject dialog;  // at run time
  const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
  // This read is what triggers the load, so it has to come before the checks of Cancelled and
  // DeviceName.
  const int orientation = dialog.Orientation();  // the strict handler fails on any dialog
  if (printer.isNull()) {
    // No printer installed: the load counts as a cancel and is tried again later.
    EXPECT_EQ(orientation, 0);
    EXPECT_TRUE(dialog.Cancelled());
    EXPECT_EQ(dialog.DeviceName(), QString());
  } else {
    EXPECT_FALSE(dialog.Cancelled());
    EXPECT_EQ(dialog.DeviceName(), printer.printerName());
  }
  Designed designed;
  // Nothing is loaded here even when a printer exists. Cancelled stays false because no load was
  // tried, unlike the failed load at run time.
  EXPECT_EQ(designed.Orientation(), 0);
  EXPECT_FALSE(designed.Cancelled());
  EXPECT_EQ(designed.DeviceName(), QString());
}

TEST(CommonDialogPrinter, PrintDialogKeepsThePrinterForTheNextOne) {
  Designed dialog;
  dialog.setFlags(0x4 | 0xF000);  // the hooks and templates never reach the dialog
  ScriptedDialogs script;
  QVariantMap chosen = Oficina();
  chosen.insert(QVariantMap{{"fromPage", 2}, {"toPage", 5}, {"flags", 0x2}});
  script.Expect(DialogKind::Print, {}, vb::vbOK, chosen);
  dialog.ShowPrinter();
  const auto& first = script.Seen().at(0);
  // The 0xF000 bits are gone and 0x40100 has been added for the dialog only.
  EXPECT_EQ(first.flags, 0x4 | 0x40100);
  EXPECT_FALSE(first.details.contains("deviceName"));  // it opens on the default printer
  EXPECT_FALSE(dialog.Cancelled());
  // The stored flags keep 0xF000 and 0x4 and gain the 0x2 from the reply: 0xF000 + 0x4 + 0x2 =
  // 0xF006. The 0x40100 sent to the dialog is not stored.
  EXPECT_EQ(dialog.flags(), 0xF006);
  EXPECT_EQ(dialog.FromPage(), 2);
  EXPECT_EQ(dialog.ToPage(), 5);
  EXPECT_EQ(dialog.Copies(), 1);  // a device that says 0 copies prints one
  EXPECT_TRUE(dialog.Collate());
  EXPECT_EQ(dialog.DeviceName(), QStringLiteral("Oficina"));
  EXPECT_EQ(dialog.DriverName(), QStringLiteral("Láser"));
  EXPECT_EQ(dialog.PaperSize(), 9);
  EXPECT_FLOAT_EQ(dialog.PaperWidth(), 210);
  EXPECT_FLOAT_EQ(dialog.PaperHeight(), 297);

  // Changes made between two dialogs go into the kept settings, so the second dialog must open
  // with them and with the printer chosen in the first.
  dialog.setOrientation(2);
  dialog.setCopies(3);
  script.Expect(DialogKind::Print, {}, vb::vbCancel);
  dialog.ShowPrinter();
  const auto& second = script.Seen().at(1);
  EXPECT_EQ(second.details.value("deviceName").toString(), QStringLiteral("Oficina"));
  EXPECT_EQ(second.details.value("orientation").toInt(), 2);
  EXPECT_EQ(second.details.value("copies").toInt(), 3);
  EXPECT_TRUE(dialog.Cancelled());
  // A cancel only sets Cancelled; the values set before the dialog stay, and so does the printer.
  EXPECT_EQ(dialog.Orientation(), 2);
  EXPECT_EQ(dialog.DeviceName(), QStringLiteral("Oficina"));
}

TEST(CommonDialogPrinter, PageNumbersTravelInSixteenBits) {
  Designed dialog;
  dialog.setMAX(999);
  dialog.setMin(1);
  dialog.setFromPage(1);
  dialog.setToPage(1);
  ScriptedDialogs script;
  script.Expect(DialogKind::Print, {}, vb::vbOK, QVariantMap{{"toPage", 70000}});
  dialog.ShowPrinter();
  const QVariantMap& details = script.Seen().at(0).details;
  EXPECT_EQ(details.value("min").toInt(), 1);
  EXPECT_EQ(details.value("max").toInt(), 999);
  EXPECT_EQ(details.value("fromPage").toInt(), 1);
  // 70000 does not fit in 16 bits and wraps to 70000 - 65536 = 4464. The maximum of 999 is not
  // applied to it.
  EXPECT_EQ(dialog.ToPage(), static_cast<qint16>(70000));  // what comes back is a 16-bit value
  // 40000 is above both the signed 16-bit limit of 32767 and the maximum of 999. ShowPrinter then
  // returns without raising an error, and the request count stays at 1.
  dialog.setFromPage(40000);
  dialog.ShowPrinter();  // stays closed: the strict handler fails on any dialog
  EXPECT_EQ(script.Seen().size(), 1u);
}

TEST(CommonDialogPrinter, PrinterMembersAtRunTimeAndInTheDesigner) {
  CommonDialogExObject running;
  running.setOrientation(0);  // nothing happens at run time
  running.setPaperBin(4);
  // The value must read back with or without a default printer, since this test does not look for
  // one.
  EXPECT_EQ(running.PaperBin(), 4);
  Designed designed;
  designed.setOrientation(0);
  designed.setDuplex(2);
  EXPECT_EQ(designed.Duplex(), 2);
  EXPECT_EQ(designed.Orientation(), 0);
}

TEST(CommonDialogPrinter, MarginsNeverLieBelowTheirMinimum) {
  Designed dialog;
  dialog.setMinLeftMargin(10);
  dialog.setLeftMargin(5);
  // A margin below the minimum is raised to it, not refused: 5 becomes 10.
  EXPECT_FLOAT_EQ(dialog.LeftMargin(), 10);
  dialog.setMinTopMargin(25);
  // Raising the minimum lifts a margin that is now too small, here from the initial 20 to 25.
  // Lowering the minimum afterwards does not bring the old margin back.
  EXPECT_FLOAT_EQ(dialog.TopMargin(), 25);
  dialog.setMinTopMargin(5);
  EXPECT_FLOAT_EQ(dialog.TopMargin(), 25);
}

TEST(CommonDialogPrinter, UnitsConvertTheMargins) {
  Designed dialog;
  dialog.setUnits(7);
  // An unknown unit leaves the object on 6, millimetres; 5 stands for inches.
  EXPECT_EQ(dialog.Units(), 6);
  dialog.setUnits(5);
  // The initial margins are 30 mm on the left and 20 mm elsewhere: 30 / 25.4 = 1.1811 and 20 /
  // 25.4 = 0.7874.
  EXPECT_NEAR(dialog.LeftMargin(), 1.1811, 1e-4);
  EXPECT_NEAR(dialog.RightMargin(), 0.7874, 1e-4);
  EXPECT_NEAR(dialog.TopMargin(), 0.7874, 1e-4);
  EXPECT_NEAR(dialog.BottomMargin(), 0.7874, 1e-4);
  // Setting the unit already in use must not convert again, or 1.1811 would shrink to 0.0465.
  dialog.setUnits(5);
  EXPECT_NEAR(dialog.LeftMargin(), 1.1811, 1e-4);
  dialog.setUnits(6);
  EXPECT_NEAR(dialog.LeftMargin(), 30, 1e-4);
  EXPECT_NEAR(dialog.BottomMargin(), 20, 1e-4);
  dialog.setUnitsForUser(3);
  EXPECT_EQ(dialog.UnitsForUser(), 0);
}

TEST(CommonDialogPrinter, PageSetupExchangesMarginsInDialogUnits) {
  // The dialog takes whole numbers: hundredths of a millimetre with flag 0x8, thousandths of an
  // inch with 0x4. So 30 mm travels as 3000 or as 1181.
  struct Case {
    int unitsForUser;
    int unitFlag;
    int left, top;
  } cases[] = {{6, 0x8, 3000, 2000}, {5, 0x4, 1181, 787}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unitsForUser);
    Designed dialog;
    dialog.setUnitsForUser(c.unitsForUser);
    dialog.setFlags(0x2000 | 0x40000);
    ScriptedDialogs script;
    script.Expect(DialogKind::PageSetup, {}, vb::vbOK, QVariantMap{{"top", c.top}, {"bottom", 787}});
    dialog.ShowPageSetup();
    const auto& request = script.Seen().at(0);
    // Both flags set above are dropped, leaving the unit flag and 0x2.
    EXPECT_EQ(request.flags, c.unitFlag | 0x2);
    EXPECT_EQ(request.details.value("left").toInt(), c.left);
    EXPECT_EQ(request.details.value("top").toInt(), c.top);
    EXPECT_NEAR(dialog.LeftMargin(), 30, 0.011);
    EXPECT_NEAR(dialog.TopMargin(), 20, 1e-4);
    // The same 787 means 7.87 mm in one case and 0.787 inch in the other. The latter is 19.9898 mm
    // by plain arithmetic, yet must read back as 20 within 0.0001.
    EXPECT_NEAR(dialog.BottomMargin(), c.unitFlag == 0x4 ? 20 : 7.87, 1e-4);
  }
}

TEST(CommonDialogPrinter, PageSetupLeavesUnitsAsItFoundThem) {
  Designed dialog;
  dialog.setUnitsForUser(6);
  // Units governs the members and UnitsForUser the dialog, so inches here meet hundredths of a
  // millimetre there. The unit is set before the minimum margin so that 0.5 is taken as inches.
  dialog.setUnits(5);
  dialog.setMinRightMargin(0.5f);
  ScriptedDialogs script;
  script.Expect(DialogKind::PageSetup, {}, vb::vbOK,
                QVariantMap{{"left", 2540},
                            {"deviceName", "Oficina"},
                            {"paperSize", 0},
                            {"paperWidth", 2100},
                            {"paperLength", 2970}});
  dialog.ShowPageSetup();
  EXPECT_EQ(script.Seen().at(0).flags, 0x8 | 0x2 | 0x1);  // a minimum margin is given
  // 0.5 inch is 12.7 mm, sent as 1270. On the way back, 2540 is 25.4 mm and reads as 1 inch.
  EXPECT_EQ(script.Seen().at(0).details.value("minRight").toInt(), 1270);
  EXPECT_EQ(dialog.Units(), 5);
  EXPECT_NEAR(dialog.LeftMargin(), 1.0, 1e-4);
  // Paper sizes come back in tenths of a millimetre, unlike the margins: 2100 is 210 mm, or 8.2677
  // inches.
  EXPECT_NEAR(dialog.PaperWidth(), 8.2677, 1e-4);  // the device's own size of a paper with no number
  dialog.setUnits(6);
  EXPECT_FLOAT_EQ(dialog.PaperWidth(), 210);

  dialog.setUnits(5);
  dialog.setCancelError(true);
  script.Expect(DialogKind::PageSetup, {}, vb::vbCancel);
  // Stays 0 if no error is raised, so the check after the catch also fails when ShowPageSetup
  // merely returns.
  int raised = 0;
  try {
    dialog.ShowPageSetup();
  } catch (const vb::RuntimeError& e) {
    raised = e.Number();
    EXPECT_EQ(dialog.Units(), 5);  // put back before the error
  }
  EXPECT_EQ(raised, 32755);
  EXPECT_TRUE(dialog.Cancelled());
  EXPECT_NEAR(dialog.LeftMargin(), 1.0, 1e-4);
}

TEST(CommonDialogPrinter, SilentLoadAsksNoDialog) {
  Designed dialog;
  dialog.ShowPrinter(0x400);  // the strict handler fails on any dialog
  // An explicit silent load is tried even with user mode off, and having no default printer counts
  // as a cancel.
  EXPECT_EQ(dialog.Cancelled(), QPrinterInfo::defaultPrinter().isNull());
}
