// One print of the print process on the tests' CUPS server (cups_pdf), its dialog answered as a
// user would: what reaches the server (one page, the window image at its size on the screen at
// the printable area's top-left corner, the copies left to the printer, no document name), the
// settings a confirmed dialog hands back and keeps for the next print, and the failures.

#include "PrintDialogAnswers.h"
#include "PrintRunHarness.h"
#include "PrintSystem.h"
#include "SystemMessages.h"

#include <QPrinter>
#include <QStringList>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

namespace {

QString OwnUser() {
    const passwd* account = ::getpwuid(::geteuid());
    return account ? QString::fromLocal8Bit(account->pw_name) : QString();
}

RunRecord ConfirmedPrint(std::optional<PrintSettings> current = {}, const QString& printer = {},
                         int copies = 0) {
    ModalScript answers({ConfirmPrint(printer, copies)});
    RunSetup setup;
    setup.current = std::move(current);
    setup.page = TestWindowImage();
    RunRecord record = RunOnePrint(setup);
    EXPECT_TRUE(answers.AllAnswered());
    return record;
}

void ExpectPrinted(const RunRecord& record) {
    EXPECT_TRUE(record.dialogShown);
    ASSERT_TRUE(record.outcome.has_value());
    EXPECT_EQ(record.outcome->kind, PrintOutcomeKind::Printed)
        << record.outcome->text.toStdString();
}

TEST(PrintRunTest, PrintsTheWindowImageOnOnePageAtTheTopLeftOfThePrintableArea) {
    const size_t before = Jobs(DefaultQueue).size();
    const RunRecord record = ConfirmedPrint();
    ExpectPrinted(record);
    ASSERT_TRUE(record.confirmed.has_value());
    EXPECT_EQ(record.confirmed->chosen.printerName, DefaultQueue);
    const std::optional<QueuedJob> job = WaitForNextJob(DefaultQueue, before);
    ASSERT_TRUE(job.has_value());
    EXPECT_EQ(job->name, QString());
    const QString pdf = PrintedPdf(job->id);
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_EQ(PdfPageCount(pdf), 1);
    // At 72 pixels per inch a pixel is a point: the 96-pixel square is one inch, 72 points, from
    // the printable area's corner.
    const QImage page = RenderedPage(pdf, 72);
    const QMarginsF margins = record.confirmed->chosen.marginsPoints;
    const QPoint corner(qRound(margins.left()), qRound(margins.top()));
    const auto isRed = [&](QPoint at) {
        const QColor colour = page.pixelColor(corner + at);
        return colour.red() > 150 && colour.green() < 90 && colour.blue() < 90;
    };
    EXPECT_TRUE(isRed({3, 3}));
    EXPECT_TRUE(isRed({68, 68}));
    EXPECT_FALSE(isRed({76, 36}));
    EXPECT_FALSE(isRed({36, 76}));
    EXPECT_FALSE(isRed({-3, 36}));
}

TEST(PrintRunTest, LeavesTheCopiesToThePrinter) {
    const size_t before = Jobs(DefaultQueue).size();
    const RunRecord record = ConfirmedPrint({}, {}, 3);
    ExpectPrinted(record);
    ASSERT_TRUE(record.confirmed.has_value());
    EXPECT_EQ(record.confirmed->chosen.copies, 3);
    const std::optional<QueuedJob> job = WaitForNextJob(DefaultQueue, before);
    ASSERT_TRUE(job.has_value());
    EXPECT_EQ(job->copies, 3);
    EXPECT_EQ(PdfPageCount(SpooledDocument(job->id)), 1);
}

// The second dialog of a run opens on the first's printer and settings, and a dialog confirmed
// unchanged keeps them, although the queue's default paper changed between the two.
TEST(PrintRunTest, KeepsTheConfirmedSettingsWhateverTheQueuesDefaultsBecome) {
    const RunRecord first = ConfirmedPrint({}, OtherQueue, 2);
    ExpectPrinted(first);
    ASSERT_TRUE(first.confirmed.has_value());
    const PrintSettings kept = first.confirmed->chosen;
    EXPECT_EQ(kept.printerName, OtherQueue);
    const QString otherPaper =
        kept.paperKey == QStringLiteral("Legal") ? QStringLiteral("A4") : QStringLiteral("Legal");
    Administer(QStringLiteral("lpadmin"), {QStringLiteral("-p"), OtherQueue, QStringLiteral("-o"),
                                           QStringLiteral("PageSize=") + otherPaper});

    const size_t before = Jobs(OtherQueue).size();
    QString shownPrinter;
    int shownCopies = 0;
    {
        ModalScript answers({ReadPrintDialog(shownPrinter, shownCopies)});
        RunSetup setup;
        setup.current = kept;
        setup.page = TestWindowImage();
        const RunRecord read = RunOnePrint(setup);
        ASSERT_TRUE(read.outcome.has_value());
        EXPECT_EQ(read.outcome->kind, PrintOutcomeKind::Cancelled);
    }
    EXPECT_EQ(shownPrinter, OtherQueue);
    EXPECT_EQ(shownCopies, 2);

    const RunRecord second = ConfirmedPrint(kept);
    ExpectPrinted(second);
    ASSERT_TRUE(second.confirmed.has_value());
    EXPECT_EQ(second.confirmed->chosen, kept);
    const std::optional<QueuedJob> job = WaitForNextJob(OtherQueue, before);
    ASSERT_TRUE(job.has_value());
    const QMap<QString, QString> attributes = JobAttributes(OtherQueue, job->id);
    EXPECT_TRUE(
        attributes.value(QStringLiteral("media")).contains(kept.paperKey, Qt::CaseInsensitive) ||
        attributes.value(QStringLiteral("PageSize")) == kept.paperKey)
        << attributes.value(QStringLiteral("media")).toStdString();
    EXPECT_EQ(job->copies, 2);
    Administer(QStringLiteral("lpadmin"), {QStringLiteral("-p"), OtherQueue, QStringLiteral("-o"),
                                           QStringLiteral("PageSize=") + kept.paperKey});
}

TEST(PrintRunTest, ACancelledDialogPrintsNothing) {
    const size_t before = Jobs(DefaultQueue).size();
    ModalScript answers({[](QWidget& dialog) { Cancel(dialog); }});
    RunSetup setup;
    setup.page = TestWindowImage();
    const RunRecord record = RunOnePrint(setup);
    ASSERT_TRUE(record.outcome.has_value());
    EXPECT_EQ(record.outcome->kind, PrintOutcomeKind::Cancelled);
    EXPECT_FALSE(record.confirmed.has_value());
    EXPECT_EQ(Jobs(DefaultQueue).size(), before);
}

// The window does not print a confirmed dialog while a job of its own runs: nothing is sent.
TEST(PrintRunTest, AStoppedPrintSendsNothing) {
    const size_t before = Jobs(DefaultQueue).size();
    ModalScript answers({ConfirmPrint()});
    RunSetup setup;
    setup.page = TestWindowImage();
    setup.sendPage = false;
    const RunRecord record = RunOnePrint(setup);
    EXPECT_TRUE(record.confirmed.has_value());
    EXPECT_FALSE(record.outcome.has_value());
    EXPECT_EQ(record.exitStatus, 0);
    EXPECT_EQ(Jobs(DefaultQueue).size(), before);
}

TEST(PrintRunTest, ADefaultPrinterThatIsNotInstalledShowsNoDialog) {
    qputenv("LPDEST", "nubireka-not-installed");
    ModalScript answers;
    RunSetup setup;
    setup.page = TestWindowImage();
    const RunRecord record = RunOnePrint(setup);
    qunsetenv("LPDEST");
    EXPECT_FALSE(record.dialogShown);
    ASSERT_TRUE(record.outcome.has_value());
    EXPECT_EQ(record.outcome->kind, PrintOutcomeKind::Failed);
    EXPECT_EQ(record.outcome->text, SystemMessages::NoDefaultPrinter);
    EXPECT_TRUE(answers.Met().isEmpty());
}

struct Refusal {
    const char* name;
    QString tool;
    QStringList refuse;
    QString restoringTool;
    QStringList restore;
};

class RefusedJobTest : public testing::TestWithParam<Refusal> {};

// The server's refusal is read from the job's own calls: one failure, nothing printed. The queue
// refuses once the dialog is confirmed, before the job is created: CUPS does not list a queue
// that refuses the user at all, so a refusal that came first would leave nothing to choose.
TEST_P(RefusedJobTest, FailsOnceAsAnInvalidPrinter) {
    const Refusal& refusal = GetParam();
    const size_t before = Jobs(OtherQueue).size();
    ModalScript answers({ConfirmPrint(OtherQueue)});
    RunSetup setup;
    setup.page = TestWindowImage();
    setup.whenConfirmed = [&] { Administer(refusal.tool, refusal.refuse); };
    const RunRecord record = RunOnePrint(setup);
    Administer(refusal.restoringTool, refusal.restore);
    EXPECT_TRUE(answers.AllAnswered());
    ASSERT_TRUE(record.confirmed.has_value());
    EXPECT_EQ(record.confirmed->chosen.printerName, OtherQueue);
    ASSERT_TRUE(record.outcome.has_value());
    EXPECT_EQ(record.outcome->kind, PrintOutcomeKind::Failed);
    EXPECT_EQ(record.outcome->failure, PrintFailureKind::Printer);
    EXPECT_EQ(record.outcome->text, SystemMessages::PrinterNotValid);
    EXPECT_EQ(Jobs(OtherQueue).size(), before);
    // The queue takes the same job again once the refusal is withdrawn.
    answers.Then(ConfirmPrint(OtherQueue));
    setup.whenConfirmed = {};
    ExpectPrinted(RunOnePrint(setup));
    EXPECT_TRUE(answers.AllAnswered());
    EXPECT_TRUE(WaitForNextJob(OtherQueue, before).has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusedJobTest,
    testing::Values(Refusal{"QueueRejectsJobs",
                            QStringLiteral("cupsreject"),
                            {OtherQueue},
                            QStringLiteral("cupsaccept"),
                            {OtherQueue}},
                    Refusal{"ServerRefusesTheUser",
                            QStringLiteral("lpadmin"),
                            {QStringLiteral("-p"), OtherQueue, QStringLiteral("-u"),
                             QStringLiteral("deny:") + OwnUser()},
                            QStringLiteral("lpadmin"),
                            {QStringLiteral("-p"), OtherQueue, QStringLiteral("-u"),
                             QStringLiteral("allow:all")}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
