// The settings a confirmed dialog leaves for the next print, and their way onto a printer object
// and back.

#include "PrinterSettings.h"

#include <QPrinter>
#include <gtest/gtest.h>

namespace {
// Settings as an earlier confirmed dialog left them: Legal at 612 × 1008 points, landscape, two
// copies and a resolution option.
PrintSettings Kept() {
    PrintSettings settings;
    settings.printerName = QStringLiteral("nubireka-pdf");
    settings.paperKey = QStringLiteral("Legal");
    settings.paperPoints = QSizeF(612, 1008);
    settings.landscape = true;
    settings.marginsPoints = QMarginsF(12, 12, 12, 12);
    settings.duplex = QPrinter::DuplexNone;
    settings.colorMode = QPrinter::Color;
    settings.copies = 2;
    settings.options = {QStringLiteral("Resolution"), QStringLiteral("300dpi")};
    return settings;
}

// Starts from Kept, so the printer name, margins and duplex match it. It then differs in paper,
// orientation, options, copies (4) and colour, so each check can tell which source a field came
// from.
PrintSettings FromDialog() {
    PrintSettings settings = Kept();
    // The properties made afresh show the queue's defaults.
    settings.paperKey = QStringLiteral("A4");
    settings.paperPoints = QSizeF(595, 842);
    settings.landscape = false;
    settings.options = {};
    settings.copies = 4;
    settings.colorMode = QPrinter::GrayScale;
    return settings;
}

struct Case {
    const char* name;
    // Empty for a first print, when nothing was kept.
    std::optional<PrintSettings> before;
    QString dialogPrinter;
    bool propertiesOpened;
    // Which paper and options the result must carry: the dialog's, or those kept.
    bool keepsPaperAndOptions;
};

class ConfirmedSettingsTest : public testing::TestWithParam<Case> {};

// Printer, copies and colour must always come from the dialog. Paper, orientation, margins and
// options must come from the kept settings only when the case says so. Both sources have 12-point
// margins, so the margins check holds only that they stay unchanged.
TEST_P(ConfirmedSettingsTest, TakesTheDialogsChoicesAndKeepsThePropertiesNotReopened) {
    const Case& c = GetParam();
    PrintSettings dialog = FromDialog();
    dialog.printerName = c.dialogPrinter;
    const PrintSettings result = ConfirmedSettings(dialog, c.before, c.propertiesOpened);
    // What the dialog itself shows is always the dialog's.
    EXPECT_EQ(result.printerName, dialog.printerName);
    EXPECT_EQ(result.copies, 4);
    EXPECT_EQ(result.colorMode, QPrinter::GrayScale);
    // before is dereferenced only when keepsPaperAndOptions is set, and every case that sets it
    // also gives a before.
    const PrintSettings& paperFrom = c.keepsPaperAndOptions ? *c.before : dialog;
    EXPECT_EQ(result.paperKey, paperFrom.paperKey);
    EXPECT_EQ(result.landscape, paperFrom.landscape);
    EXPECT_EQ(result.marginsPoints, paperFrom.marginsPoints);
    EXPECT_EQ(result.options, paperFrom.options);
}

// Only the same printer with its properties left closed keeps Legal, landscape and the option.
// Opening the properties, a first print or another printer gives A4, portrait and no options.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, ConfirmedSettingsTest,
    testing::Values(
        Case{"FirstPrint", std::nullopt, QStringLiteral("nubireka-pdf"), false, false},
        Case{"SamePrinterPropertiesNotOpened", Kept(), QStringLiteral("nubireka-pdf"), false, true},
        Case{"SamePrinterPropertiesOpened", Kept(), QStringLiteral("nubireka-pdf"), true, false},
        Case{"OtherPrinter", Kept(), QStringLiteral("nubireka-pdf-other"), false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PrinterSettingsTest, ComeBackFromAPrinterAsTheyWereGiven) {
    QPrinter printer(QPrinter::HighResolution);
    const PrintSettings kept = Kept();
    // The last argument, true in both calls here, lets the options pass through the printer; the
    // check below reads with it false.
    ApplySettings(kept, printer, true);
    PrintSettings read = ReadSettings(printer, true);
    EXPECT_EQ(read.paperKey, kept.paperKey);
    EXPECT_TRUE(read.landscape);
    EXPECT_EQ(read.copies, 2);
    EXPECT_EQ(read.duplex, kept.duplex);
    EXPECT_EQ(read.options, kept.options);
    // Without the key's fence nothing of the options is read.
    EXPECT_TRUE(ReadSettings(printer, false).options.isEmpty());
}

// Only the two listed versions count as checked; 6.5.0 between them and 7.0.0 above do not.
TEST(PrinterSettingsTest, TheOptionsKeyIsTiedToTheQtItWasCheckedOn) {
    EXPECT_TRUE(CupsOptionsKeyChecked("6.4.2"));
    EXPECT_TRUE(CupsOptionsKeyChecked("6.8.2"));
    EXPECT_FALSE(CupsOptionsKeyChecked("6.5.0"));
    EXPECT_FALSE(CupsOptionsKeyChecked("7.0.0"));
}
} // namespace
