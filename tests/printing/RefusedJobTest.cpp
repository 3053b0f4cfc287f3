// Jobs that the print system does not take, on a queue of the test's own: the print fails once as
// an invalid printer, and prints again once the queue takes jobs.

#include "ModalScript.h"
#include "PrintDialogAnswers.h"
#include "PrintSystem.h"
#include "PrintTestWindow.h"
#include "SystemMessages.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

namespace {

// How the queue refuses, and how it is made to take jobs again.
struct Refusal {
    const char* name;
    QString tool;
    QStringList refuse;
    QString restoringTool;
    QStringList restore;
};

const QString RefusingQueue = QStringLiteral("nubireka-pdf-refusing");

// The user the jobs are sent as.
QString OwnUser() {
    const passwd* account = ::getpwuid(::geteuid());
    return account ? QString::fromLocal8Bit(account->pw_name) : QString();
}

void PrintTo(const Refusal& refusal, std::ostream* out) {
    *out << refusal.name;
}

class RefusedJobTest : public testing::TestWithParam<Refusal> {
protected:
    void SetUp() override { AddQueue(RefusingQueue); }
    void TearDown() override { RemoveQueue(RefusingQueue); }

    PrintTestWindow window;
};

TEST_P(RefusedJobTest, FailsAsAnInvalidPrinterAndTheNextPrintWorksOnceTheQueueTakesJobs) {
    const Refusal& refusal = GetParam();
    window.DrawPicture();
    const std::vector<QueuedJob> jobsBefore = ServerJobs();
    const int newestJobBefore = jobsBefore.empty() ? 0 : jobsBefore.front().id;
    {
        // The queue starts refusing once the user has chosen it: a printer that refuses this
        // user is not even listed for an ordinary user.
        ModalScript answers({ConfirmPrint(
            RefusingQueue, 0, [&refusal] { Administer(refusal.tool, refusal.refuse); })});
        EXPECT_EQ(window.PressPrint(), SystemMessages::PrinterNotValid);
        EXPECT_TRUE(answers.AllAnswered());
    }
    EXPECT_FALSE(window.PrintDialog1.Printer().Printing());
    for (const QueuedJob& job : ServerJobs()) {
        if (job.state == QStringLiteral("completed")) {
            EXPECT_LE(job.id, newestJobBefore) << "a refused job was printed: " << job.id;
        }
    }

    Administer(refusal.restoringTool, refusal.restore);
    {
        ModalScript answers({ConfirmPrint()});
        EXPECT_EQ(window.PressPrint(), QString());
        EXPECT_TRUE(answers.AllAnswered());
    }
    const std::optional<QueuedJob> job = WaitForNextJob(RefusingQueue, 0);
    ASSERT_TRUE(job.has_value()) << "the next print sent nothing";
    EXPECT_EQ(PdfPageCount(PrintedPdf(job->id)), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusedJobTest,
    testing::Values(Refusal{"QueueRejectsJobs",
                            QStringLiteral("cupsreject"),
                            {RefusingQueue},
                            QStringLiteral("cupsaccept"),
                            {RefusingQueue}},
                    Refusal{"ServerRefusesTheUser",
                            QStringLiteral("lpadmin"),
                            {QStringLiteral("-p"), RefusingQueue, QStringLiteral("-u"),
                             QStringLiteral("deny:") + OwnUser()},
                            QStringLiteral("lpadmin"),
                            {QStringLiteral("-p"), RefusingQueue, QStringLiteral("-u"),
                             QStringLiteral("allow:all")}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
