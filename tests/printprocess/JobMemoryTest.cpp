// Memory running out in the print process while the job is made and sent, under a real limit on
// the process's address space (AddressSpaceLimit.h) set as the window sends the page: the page's
// image coming in, read, drawn into its document, the document sent (which needs no room of the
// page's size: the document is written from where it lies). Each ends in the memory failure,
// told once, or in a page printed whole; never in another failure, and the process does not die.

#include "AddressSpaceLimit.h"
#include "PageDocument.h"
#include "PrintDialogAnswers.h"
#include "PrintRunHarness.h"
#include "PrintSystem.h"
#include "SystemMessages.h"

#include <QPageLayout>
#include <QPageSize>
#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <memory>
#include <new>

namespace {

constexpr std::size_t MiB = std::size_t(1) << 20;

// Random colours: a picture that compresses hardly at all, so that its document is as large as
// its pixels.
QImage Noise(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = random.generate();
    }
    return image;
}

bool IsWholePdf(const QByteArray& document) {
    return document.startsWith("%PDF-") && document.trimmed().endsWith("%%EOF");
}

// The page's document drawn with the address space allowed to grow by each step up to well
// beyond what the page needs: the document comes whole, or the failure is memory's. A painter
// that the failure went through is not ended again, which would fail a second time and end the
// process.
TEST(JobMemoryTest, APageDrawnAsMemoryRunsOutIsWholeOrAMemoryFailure) {
    const QImage image = Noise(1500, 1000);
    const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
    const QByteArray unlimited = PageDocument(image, 96, layout, 600);
    ASSERT_TRUE(IsWholePdf(unlimited));
    int failures = 0;
    int documents = 0;
    for (std::size_t growth = 0; growth <= 48 * MiB; growth += 2 * MiB) {
        QByteArray document;
        bool failed = false;
        {
            const AddressSpaceLimit limit(growth);
            try {
                document = PageDocument(image, 96, layout, 600);
            } catch (const std::bad_alloc&) {
                failed = true;
            }
        }
        if (failed) {
            ++failures;
        } else {
            ++documents;
            EXPECT_TRUE(IsWholePdf(document)) << growth / MiB << " MiB";
            EXPECT_EQ(document.size(), unlimited.size()) << growth / MiB << " MiB";
        }
    }
    EXPECT_GT(failures, 0);
    EXPECT_GT(documents, 0);
    EXPECT_TRUE(IsWholePdf(PageDocument(image, 96, layout, 600)));
}

// One print whose address space may grow by so much once the dialog is confirmed and the
// window sends the page.
RunRecord PrintWithRoomFor(std::size_t growth, const QImage& page) {
    ModalScript answers({ConfirmPrint()});
    RunSetup setup;
    setup.page = page;
    setup.beforePage = [growth] { return std::make_shared<AddressSpaceLimit>(growth); };
    RunRecord record = RunOnePrint(setup);
    EXPECT_TRUE(answers.AllAnswered());
    return record;
}

// No room at all: the page's image cannot even be read. The memory failure is told, and the
// process ends as after any told failure.
TEST(JobMemoryTest, NoRoomForThePageIsTheMemoryFailure) {
    const size_t before = Jobs(DefaultQueue).size();
    const RunRecord record = PrintWithRoomFor(0, Noise(1500, 1000));
    ASSERT_TRUE(record.outcome.has_value());
    EXPECT_EQ(record.outcome->kind, PrintOutcomeKind::Failed);
    EXPECT_EQ(record.outcome->failure, PrintFailureKind::OutOfMemory);
    EXPECT_EQ(record.outcome->text, SystemMessages::OutOfMemory);
    EXPECT_EQ(record.exitStatus, 0);
    EXPECT_EQ(Jobs(DefaultQueue).size(), before);
}

// From no room to room for all, memory runs out as the image comes in, as it is read, as the
// page is drawn, or not at all: whichever, the print ends in the memory failure or in the page
// printed, and the process tells it and ends normally.
TEST(JobMemoryTest, MemoryRunningOutAnywhereInTheJobIsTheMemoryFailureOrNone) {
    const QImage page = Noise(1500, 1000);
    int failures = 0;
    int printed = 0;
    for (std::size_t growth = 0; growth <= 64 * MiB; growth += 4 * MiB) {
        const size_t before = Jobs(DefaultQueue).size();
        const RunRecord record = PrintWithRoomFor(growth, page);
        ASSERT_TRUE(record.outcome.has_value()) << growth / MiB << " MiB";
        EXPECT_EQ(record.exitStatus, 0) << growth / MiB << " MiB";
        if (record.outcome->kind == PrintOutcomeKind::Printed) {
            ++printed;
            EXPECT_TRUE(WaitForNextJob(DefaultQueue, before).has_value()) << growth / MiB;
            continue;
        }
        ++failures;
        EXPECT_EQ(record.outcome->kind, PrintOutcomeKind::Failed) << growth / MiB << " MiB";
        EXPECT_EQ(record.outcome->failure, PrintFailureKind::OutOfMemory)
            << growth / MiB << " MiB: " << record.outcome->text.toStdString();
        EXPECT_EQ(record.outcome->text, SystemMessages::OutOfMemory) << growth / MiB << " MiB";
    }
    EXPECT_GT(failures, 0);
    EXPECT_GT(printed, 0);
}

} // namespace
