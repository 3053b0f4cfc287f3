#include "JobSending.h"

#include "CupsLibrary.h"
#include "PasswordPrompt.h"

#include <QEventLoop>
#include <QThread>
#include <memory>

namespace {
// Written against Qt 6.4.2, whose CUPS print engine sends the finished document with
// cupsPrintFile inside QPainter::end(), on the thread that ends the painter, and drops its
// result: end() says true also when the queue rejects the job, the server refuses or cannot
// create it, or the server has gone away. libcups keeps its last error per thread, so the thread
// that ended the painter reads it right after. A new thread starts without an error: should a
// later Qt send the job elsewhere, only Qt's own answer would count, and the tests of refused
// jobs say so. Without libcups no job went through it, and Qt's answer stands alone.
bool PrintSystemTookTheJob() {
    const CupsLibrary* cups = Cups();
    if (!cups)
        return true;
    const ipp_status_t status = cups->lastError();
    return status >= IPP_STATUS_OK && status <= IPP_STATUS_OK_EVENTS_COMPLETE;
}
} // namespace

bool EndAndSendJob(QPainter& page, QWidget* promptOwner) {
    PasswordPrompt prompt(promptOwner);
    bool taken = false;
    QEventLoop handOver;
    // A painter on a printer may be ended on another thread.
    std::unique_ptr<QThread> sending(QThread::create([&] {
        const PasswordPrompt::OnThisThread asking(prompt);
        const bool ended = page.end();
        taken = ended && PrintSystemTookTheJob();
    }));
    QObject::connect(sending.get(), &QThread::finished, &handOver, &QEventLoop::quit);
    sending->start();
    handOver.exec();
    sending->wait();
    return taken;
}
