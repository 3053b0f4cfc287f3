// A print server that goes away after the job began and before it is sent (the server of this
// test's own, cups_going).

#include "ModalScript.h"
#include "PrintDialogAnswers.h"
#include "PrintSystem.h"
#include "PrintTestWindow.h"

#include <gtest/gtest.h>

TEST(ServerGoneTest, TheJobIsNotTakenAndTheNextPrintWorksOnceTheServerIsBack) {
    PrintTestWindow window;
    window.DrawPicture();
    {
        ModalScript answers({ConfirmPrint()});
        ASSERT_TRUE(window.PrintDialog1.Execute());
    }
    TPrinter& printer = window.PrintDialog1.Printer();
    QPainter& page = printer.BeginDoc();
    page.drawImage(QPoint(0, 0), CaptureWindowImage(window.Printed()));
    StopServer();
    EXPECT_FALSE(printer.EndDoc()) << "a job was taken by a server that is gone";
    EXPECT_FALSE(printer.Printing());

    StartServer();
    {
        ModalScript answers({ConfirmPrint()});
        EXPECT_EQ(window.PressPrint(), QString());
    }
    const std::optional<QueuedJob> job = WaitForNextJob(DefaultQueue, 0);
    ASSERT_TRUE(job.has_value()) << "the next print sent nothing";
    EXPECT_EQ(PdfPageCount(PrintedPdf(job->id)), 1);
}
