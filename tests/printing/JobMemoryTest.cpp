// Memory running out on the thread that sends the job, inside Qt's PDF engine: an allocation
// failure injected there, on the tests' own CUPS server (cups_pdf). The job's spool files go to
// a folder of the test's own (TMPDIR), which must be left empty.

#include "FailingAllocations.h"
#include "ModalScript.h"
#include "PrintDialogAnswers.h"
#include "PrintSystem.h"
#include "PrintTestWindow.h"
#include "SystemMessages.h"

#include <QDir>
#include <QFile>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <new>
#include <pthread.h>

namespace {
// Allocations with new still to fail on the thread that sends the job, which Qt names after its
// class when it starts it; the first such allocation there is Qt's PDF engine's, as it ends the
// document.
std::atomic<int> failingAllocations{0};

bool OnJobSendingThread() {
    char name[16] = "";
    pthread_getname_np(pthread_self(), name, sizeof name);
    return std::strcmp(name, "QThread") == 0;
}

} // namespace

bool AllocationFails() {
    if (failingAllocations.load() > 0 && OnJobSendingThread()) {
        failingAllocations.fetch_sub(1);
        return true;
    }
    return false;
}

namespace {

QStringList FilesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden);
}

TEST(JobMemoryTest, RunningOutWhileTheJobIsSentFailsOnceLeavesNothingAndTheNextPrintWorks) {
    const QString temporary = QStringLiteral(NUBIREKA_JOB_TEMPORARY_DIR);
    QDir(temporary).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(temporary));
    qputenv("TMPDIR", QFile::encodeName(temporary));
    PrintTestWindow window;
    window.DrawPicture();
    const size_t jobsBefore = Jobs(DefaultQueue).size();
    {
        ModalScript answers({ConfirmPrint({}, 0, [] { failingAllocations = 1; })});
        EXPECT_EQ(window.PressPrint(), SystemMessages::OutOfMemory);
    }
    EXPECT_EQ(failingAllocations.load(), 0) << "no allocation failed on the sending thread";
    EXPECT_FALSE(window.PrintDialog1.Printer().Printing());
    EXPECT_EQ(FilesIn(temporary), QStringList()) << "the job's spool file stayed behind";
    EXPECT_EQ(Jobs(DefaultQueue).size(), jobsBefore) << "a job was sent";

    {
        ModalScript answers({ConfirmPrint()});
        EXPECT_EQ(window.PressPrint(), QString());
    }
    const std::optional<QueuedJob> job = WaitForNextJob(DefaultQueue, jobsBefore);
    ASSERT_TRUE(job.has_value()) << "the next print sent nothing";
    EXPECT_EQ(PdfPageCount(PrintedPdf(job->id)), 1);
    EXPECT_EQ(FilesIn(temporary), QStringList());
    qunsetenv("TMPDIR");
    QDir(temporary).removeRecursively();
}

} // namespace
