// The print command on a real CUPS queue: the PDF document that reaches its printer is read back.

#include "DialogPlacement.h"
#include "Exception.h"
#include "PatternCheck.h"
#include "PrintDialogAnswers.h"
#include "PrintDialogMemory.h"
#include "PrintSystem.h"
#include "PrintTestWindow.h"
#include "StereogramRun.h"
#include "SystemMessages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QScreen>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// The queue's paper: A4 whose printable area starts 18 points from the left edge and 36 points
// from the top (scripts/cups-test-server.sh).
const QPointF PrintableAreaCorner(18, 36);
constexpr int PointsPerInch = 72;
constexpr int WindowPixelsPerInch = 96;

// The smallest rectangle holding every pixel that is not white.
QRect InkBounds(const QImage& page) {
    QRect bounds;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (page.pixel(x, y) != qRgb(255, 255, 255))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// A copy of its own: a surface's image stands over the live pixels.
QImage Rgb(const QImage& image) {
    return image.convertToFormat(QImage::Format_RGB32).copy();
}

class PrintWindowTest : public testing::Test {
protected:
    PrintTestWindow window;
    // Every job of each queue, so that a job sent by mistake counts, finished or not.
    size_t defaultQueueJobs = Jobs(DefaultQueue).size();
    size_t otherQueueJobs = Jobs(OtherQueue).size();
    size_t serverJobs = ServerJobs().size();

    // The job that the last print sent to the queue, with its PDF file.
    QueuedJob NextJob(const QString& queue, size_t jobsBefore) {
        const std::optional<QueuedJob> job = WaitForNextJob(queue, jobsBefore);
        EXPECT_TRUE(job.has_value()) << "no job reached " << queue.toStdString();
        return job.value_or(QueuedJob{});
    }
};

TEST_F(PrintWindowTest, PrintsTheWindowAsShownAtItsSizeOnScreenAtThePrintableAreasCorner) {
    window.DrawPicture();
    {
        ModalScript answers({ConfirmPrint()});
        EXPECT_EQ(window.PressPrint(), QString());
        EXPECT_TRUE(answers.AllAnswered());
        EXPECT_EQ(answers.Met(), QStringList{QStringLiteral("QPrintDialog")});
    }
    EXPECT_EQ(window.Edit1->text(), QStringLiteral("    "));

    const QueuedJob job = NextJob(DefaultQueue, defaultQueueJobs);
    EXPECT_EQ(job.name, QString()) << "the job stands in the queue with an empty name";
    const QString pdf = PrintedPdf(job.id);
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_EQ(PdfPageCount(pdf), 1);

    // One image, the client area at its pixel size, 96 pixels to the inch: 8 inches across.
    const std::vector<PdfImage> images = PdfImages(pdf);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(QSize(images[0].width, images[0].height), PrintedClientSize);
    EXPECT_EQ(images[0].xPixelsPerInch, WindowPixelsPerInch);
    EXPECT_EQ(images[0].yPixelsPerInch, WindowPixelsPerInch);

    // On the page, in points: from the printable area's corner, neither centred nor shrunk.
    const QRect onPaper = InkBounds(RenderedPage(pdf, PointsPerInch));
    const QSizeF expectedSize = QSizeF(PrintedClientSize) * PointsPerInch / WindowPixelsPerInch;
    EXPECT_NEAR(onPaper.left(), PrintableAreaCorner.x(), 1);
    EXPECT_NEAR(onPaper.top(), PrintableAreaCorner.y(), 1);
    EXPECT_NEAR(onPaper.width(), expectedSize.width(), 1);
    EXPECT_NEAR(onPaper.height(), expectedSize.height(), 1);

    // Its pixels are the window's: the picture, and a pattern box holding only spaces.
    const QImage printed = Rgb(ExtractedImage(pdf));
    ASSERT_EQ(printed.size(), PrintedClientSize);
    EXPECT_EQ(printed, Rgb(window.window.grab().toImage()));
    const TImage& image2 = *window.Image2;
    EXPECT_EQ(printed.copy(window.InClientArea(image2)), Rgb(image2.Picture()->ImageOverPixels()));
    const QRect patternBox = window.InClientArea(*window.Edit1);
    const QRect inside = patternBox.adjusted(3, 3, -3, -3);
    const QRgb boxColour = window.Edit1->palette().color(QPalette::Base).rgb();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ASSERT_EQ(printed.pixel(x, y), boxColour)
                << "ink in the pattern box at " << x << ", " << y;
    // Not the screen's corner: the progress bar is hidden after the run.
    EXPECT_FALSE(window.ProgressBar1->isVisible());
}

TEST_F(PrintWindowTest, CancelledDialogPrintsNothingAndLeavesTheSpaces) {
    window.DrawPicture();
    ModalScript answers({Cancel});
    EXPECT_EQ(window.PressPrint(), QString());
    EXPECT_TRUE(answers.AllAnswered());
    EXPECT_EQ(window.Edit1->text(), QStringLiteral("    "));
    EXPECT_EQ(Jobs(DefaultQueue).size(), defaultQueueJobs);
    EXPECT_EQ(Jobs(OtherQueue).size(), otherQueueJobs);
}

// What was changed in a cancelled dialog does not show in the next one.
TEST_F(PrintWindowTest, ChoicesOfACancelledDialogDoNotFollowToTheNext) {
    window.DrawPicture();
    {
        ModalScript answers({[](QWidget& modal) {
            auto* printers = modal.findChild<QComboBox*>(QStringLiteral("printers"));
            auto* copies = modal.findChild<QSpinBox*>(QStringLiteral("copies"));
            ASSERT_TRUE(printers && copies);
            printers->setCurrentIndex(printers->findText(OtherQueue));
            copies->setValue(3);
            Cancel(modal);
        }});
        EXPECT_EQ(window.PressPrint(), QString());
        EXPECT_TRUE(answers.AllAnswered());
    }
    QString shownPrinter;
    int shownCopies = 0;
    ModalScript answers({ReadPrintDialog(shownPrinter, shownCopies)});
    EXPECT_EQ(window.PressPrint(), QString());
    EXPECT_EQ(shownPrinter, DefaultQueue);
    EXPECT_EQ(shownCopies, 1);
    EXPECT_EQ(ServerJobs().size(), serverJobs);
}

// The dialog: all pages, no page range, no selection, no file, no collation; modal, on the main
// window's monitor, centred across and a third down.
TEST_F(PrintWindowTest, DialogOffersOnlyWhatThePrintCommandUses) {
    window.DrawPicture();
    bool inspected = false;
    ModalScript answers({[&](QWidget& modal) {
        auto* dialog = qobject_cast<QPrintDialog*>(&modal);
        ASSERT_NE(dialog, nullptr);
        inspected = true;
        EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
        EXPECT_EQ(dialog->printRange(), QAbstractPrintDialog::AllPages);
        for (auto option :
             {QAbstractPrintDialog::PrintToFile, QAbstractPrintDialog::PrintSelection,
              QAbstractPrintDialog::PrintPageRange, QAbstractPrintDialog::PrintCollateCopies,
              QAbstractPrintDialog::PrintCurrentPage})
            EXPECT_FALSE(dialog->testOption(option)) << option;
        auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
        ASSERT_NE(printers, nullptr);
        EXPECT_EQ(printers->currentText(), DefaultQueue);
        QStringList entries;
        for (int index = 0; index < printers->count(); ++index)
            entries << printers->itemText(index);
        entries.sort();
        EXPECT_EQ(entries, (QStringList{DefaultQueue, OtherQueue})) << "no printing to a file";
        auto* collate = dialog->findChild<QCheckBox*>(QStringLiteral("collate"));
        ASSERT_NE(collate, nullptr);
        EXPECT_FALSE(collate->isVisible());
        auto* range = dialog->findChild<QGroupBox*>(QStringLiteral("gbPrintRange"));
        ASSERT_NE(range, nullptr);
        EXPECT_FALSE(range->isVisible());
        const QRect monitor = window.window.screen()->geometry();
        // The dialog's outer size, frame included, is what is centred.
        const QRect outer = dialog->frameGeometry();
        EXPECT_EQ(outer.topLeft(), DialogPositionOnMonitor(monitor, outer.size()));
        EXPECT_EQ(outer.left(), monitor.left() + (monitor.width() - outer.width()) / 2);
        EXPECT_EQ(outer.top(), monitor.top() + (monitor.height() - outer.height()) / 3);
        dialog->reject();
    }});
    EXPECT_EQ(window.PressPrint(), QString());
    EXPECT_TRUE(inspected);
}

// The printer and settings confirmed in one dialog are those of the next one and of the job; the
// copies are left to the printer, the page is drawn once.
TEST_F(PrintWindowTest, SecondDialogOpensOnThePrinterAndCopiesConfirmedInTheFirst) {
    window.DrawPicture();
    {
        ModalScript answers({ConfirmPrint(OtherQueue, 3)});
        EXPECT_EQ(window.PressPrint(), QString());
        EXPECT_TRUE(answers.AllAnswered());
    }
    const QueuedJob job = NextJob(OtherQueue, otherQueueJobs);
    EXPECT_EQ(job.copies, 3);
    EXPECT_EQ(PdfPageCount(SpooledDocument(job.id)), 1) << "the program drew one page";
    EXPECT_EQ(Jobs(DefaultQueue).size(), defaultQueueJobs);

    QString shownPrinter;
    int shownCopies = 0;
    ModalScript answers({ReadPrintDialog(shownPrinter, shownCopies)});
    EXPECT_EQ(window.PressPrint(), QString());
    EXPECT_EQ(shownPrinter, OtherQueue);
    EXPECT_EQ(shownCopies, 3);
}

// The printer's properties, as the dialog offers them and as the print system keeps them on the
// job: pages per sheet, a banner before the job, and the resolution and paper source of the PPD.
struct PrinterProperty {
    const char* control; // the properties' control, by its name or by the choice it offers
    QString choice;      // the text shown for the choice
    const char* jobAttribute;
    QString jobValue;
};
const PrinterProperty ChosenProperties[] = {
    {"pagesPerSheetCombo", QStringLiteral("2 (2x1)"), "number-up", QStringLiteral("2")},
    {"startBannerPageCombo", {}, "job-sheets", QStringLiteral("standard,none")},
    {"600 dpi", QStringLiteral("600 dpi"), "Resolution", QStringLiteral("600dpi")},
    {"Lower Tray", QStringLiteral("Lower Tray"), "InputSlot", QStringLiteral("Lower")},
};
// The banner's choices are translated: the second one is the standard banner.
constexpr int StandardBanner = 1;

QComboBox* PropertyControl(QDialog& properties, const PrinterProperty& property) {
    if (auto* named = properties.findChild<QComboBox*>(QLatin1StringView(property.control)))
        return named;
    for (auto* combo : properties.findChildren<QComboBox*>())
        if (combo->findText(QLatin1StringView(property.control)) >= 0)
            return combo;
    return nullptr;
}

// The choice a control shows: its text, or for the banner its place.
QString ShownChoice(const QComboBox& combo, const PrinterProperty& property) {
    return property.choice.isEmpty() ? QString::number(combo.currentIndex()) : combo.currentText();
}

void ChooseProperties(QDialog& properties) {
    for (const PrinterProperty& property : ChosenProperties) {
        QComboBox* combo = PropertyControl(properties, property);
        ASSERT_NE(combo, nullptr) << property.control;
        combo->setCurrentIndex(property.choice.isEmpty() ? StandardBanner
                                                         : combo->findText(property.choice));
    }
}

// Every chosen property is on the job of the default queue, as the server keeps it.
void ExpectChosenPropertiesOn(const QueuedJob& job) {
    const QMap<QString, QString> attributes = JobAttributes(DefaultQueue, job.id);
    for (const PrinterProperty& property : ChosenProperties)
        EXPECT_EQ(attributes.value(QLatin1StringView(property.jobAttribute)), property.jobValue)
            << property.jobAttribute << " of job " << job.id;
}

TEST_F(PrintWindowTest, PrinterPropertiesConfirmedOnceStayForTheNextDialogsAndJobs) {
    window.DrawPicture();
    {
        ModalScript answers({[](QWidget& dialog) {
            InPrinterProperties(dialog, ChooseProperties);
            qobject_cast<QDialog*>(&dialog)->accept();
        }});
        EXPECT_EQ(window.PressPrint(), QString());
        EXPECT_TRUE(answers.AllAnswered());
    }
    ExpectChosenPropertiesOn(NextJob(DefaultQueue, defaultQueueJobs));

    // Confirmed again without opening the properties: the job still carries them.
    {
        ModalScript answers({ConfirmPrint()});
        EXPECT_EQ(window.PressPrint(), QString());
        EXPECT_TRUE(answers.AllAnswered());
    }
    ExpectChosenPropertiesOn(NextJob(DefaultQueue, defaultQueueJobs + 1));

    // The properties of the next dialog show them.
    QStringList shown;
    ModalScript answers({[&](QWidget& dialog) {
        InPrinterProperties(dialog, [&](QDialog& properties) {
            for (const PrinterProperty& property : ChosenProperties)
                if (QComboBox* combo = PropertyControl(properties, property))
                    shown << ShownChoice(*combo, property);
        });
        Cancel(dialog);
    }});
    EXPECT_EQ(window.PressPrint(), QString());
    EXPECT_TRUE(answers.AllAnswered());
    QStringList chosen;
    for (const PrinterProperty& property : ChosenProperties)
        chosen << (property.choice.isEmpty() ? QString::number(StandardBanner) : property.choice);
    EXPECT_EQ(shown, chosen);
}

// Another printer chosen in the next dialog has its own properties, not those of the first.
TEST_F(PrintWindowTest, PrinterPropertiesStayWithThePrinterTheyWereChosenFor) {
    window.DrawPicture();
    {
        ModalScript answers({[](QWidget& dialog) {
            InPrinterProperties(dialog, ChooseProperties);
            qobject_cast<QDialog*>(&dialog)->accept();
        }});
        EXPECT_EQ(window.PressPrint(), QString());
    }
    ExpectChosenPropertiesOn(NextJob(DefaultQueue, defaultQueueJobs));
    {
        ModalScript answers({ConfirmPrint(OtherQueue)});
        EXPECT_EQ(window.PressPrint(), QString());
        EXPECT_TRUE(answers.AllAnswered());
    }
    const QueuedJob job = NextJob(OtherQueue, otherQueueJobs);
    const QMap<QString, QString> attributes = JobAttributes(OtherQueue, job.id);
    for (const PrinterProperty& property : ChosenProperties)
        EXPECT_NE(attributes.value(QLatin1StringView(property.jobAttribute)), property.jobValue)
            << property.jobAttribute;
}

// A memory that does not recognise the dialog's properties window sets nothing back: what was
// confirmed there reaches the job as confirmed.
TEST_F(PrintWindowTest, PropertiesConfirmedWhereTheMemoryFindsNothingReachTheJobAsConfirmed) {
    PrintDialogMemory memory("NubirekaUnknownPropertiesDialog");
    QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    {
        QPrintDialog dialog(&printer, &window.window);
        memory.Restore(dialog, printer);
        ModalScript answers({[](QWidget& modal) {
            InPrinterProperties(modal, ChooseProperties);
            qobject_cast<QDialog*>(&modal)->accept();
        }});
        ASSERT_EQ(dialog.exec(), QDialog::Accepted);
        memory.Remember(dialog, printer);
    }
    printer.setDocName(QString());
    QPainter page;
    ASSERT_TRUE(page.begin(&printer));
    page.drawRect(0, 0, 100, 100);
    ASSERT_TRUE(page.end());
    ExpectChosenPropertiesOn(NextJob(DefaultQueue, defaultQueueJobs));
}

// The print system gets the document while the window goes on handling what waits: a command
// started inside the print still runs when the job reaches the queue.
TEST_F(PrintWindowTest, JobReachesTheQueueWhileTheWindowHandlesACommandInsideThePrint) {
    window.DrawPicture();
    {
        ModalScript answers({ConfirmPrint()});
        ASSERT_TRUE(window.PrintDialog1.Execute());
    }
    std::optional<QueuedJob> arrivedInside;
    QTimer::singleShot(0, [&] { arrivedInside = WaitForNextJob(DefaultQueue, defaultQueueJobs); });
    window.PrintWindowImage();
    ASSERT_TRUE(arrivedInside.has_value()) << "the document went out only after the window waited";
    EXPECT_EQ(PdfPageCount(PrintedPdf(arrivedInside->id)), 1);
    EXPECT_EQ(Jobs(DefaultQueue).size(), defaultQueueJobs + 1) << "one job only";
}

// While the page is handed over the window handles what waits: a second print fails with
// "印刷中", a drawing run runs and does not change the page, captured before.
TEST_F(PrintWindowTest, CommandsStartedWhilePrintingRunInsideThePrint) {
    window.DrawPicture();
    // A pattern check after the run: the preview shows and the picture is cleared.
    CheckPattern(window.Edit1->text(), *window.Image1, *window.Image2);
    const QImage previewBefore = Rgb(window.Image1->Picture()->ImageOverPixels());
    const QImage pictureBefore = Rgb(window.Image2->Picture()->ImageOverPixels());
    {
        ModalScript answers({ConfirmPrint()});
        ASSERT_TRUE(window.PrintDialog1.Execute());
    }

    QString failure;
    ModalScript answers({ConfirmPrint()});
    bool ranInside = false;
    QTimer::singleShot(0, [&] {
        ranInside = window.PrintDialog1.Printer().Printing();
        failure = window.PressPrint();
        DrawCommand({*window.Image1, *window.Image2, *window.ProgressBar1});
    });
    window.PrintWindowImage();
    EXPECT_TRUE(ranInside);
    EXPECT_EQ(answers.Met(), QStringList{QStringLiteral("QPrintDialog")});
    EXPECT_EQ(failure, SystemMessages::Printing);
    EXPECT_FALSE(window.PrintDialog1.Printer().Printing());

    const QueuedJob job = NextJob(DefaultQueue, defaultQueueJobs);
    EXPECT_EQ(Jobs(DefaultQueue).size(), defaultQueueJobs + 1) << "one job only";
    const QImage printed = Rgb(ExtractedImage(PrintedPdf(job.id)));
    ASSERT_EQ(printed.size(), PrintedClientSize);
    // The page shows the preview, as the window did when the print began.
    EXPECT_EQ(printed.copy(window.InClientArea(*window.Image1)), previewBefore);
    // The run inside the print drew a new picture, and the window shows it.
    EXPECT_NE(Rgb(window.Image2->Picture()->ImageOverPixels()), pictureBefore);
    EXPECT_TRUE(PictureDrawn);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.Image2->isVisible(); }));
}

// A printer that leaves the print system once chosen: its drawing context cannot be opened.
TEST_F(PrintWindowTest, PrinterRemovedAfterChoosingFailsAndPrintsNothing) {
    const QString leavingQueue = QStringLiteral("nubireka-pdf-leaving");
    AddQueue(leavingQueue);
    window.DrawPicture();
    {
        ModalScript answers({ConfirmPrint(leavingQueue)});
        ASSERT_TRUE(window.PrintDialog1.Execute());
    }
    RemoveQueue(leavingQueue);
    try {
        window.PrintWindowImage();
        ADD_FAILURE() << "printed on a printer that is gone";
    } catch (const EPrinter& refused) {
        EXPECT_EQ(refused.Message(), SystemMessages::PrinterNotValid);
    }
    EXPECT_FALSE(window.PrintDialog1.Printer().Printing());
    EXPECT_EQ(ServerJobs().size(), serverJobs) << "a job reached the server";
}
} // namespace
