#include "JobSending.h"

#include "CupsLibrary.h"
#include "DefaultConnectionBound.h"
#include "PasswordPrompt.h"

#include <QEventLoop>
#include <QThread>
#include <exception>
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

bool EndAndSend(QPainter& page) {
    BoundDefaultConnection();
    const bool ended = page.end();
    return ended && PrintSystemTookTheJob();
}
} // namespace

bool EndAndSendJob(QPainter& page, QWidget* promptOwner) {
    PasswordPrompt prompt(promptOwner);
    bool taken = false;
    std::exception_ptr failure;
    QEventLoop handOver;
    // A painter on a printer may be ended on another thread. Nothing leaves that thread: what it
    // throws is handed over.
    std::unique_ptr<QThread> sending(QThread::create([&] {
        try {
            const PasswordPrompt::OnThisThread asking(prompt);
            taken = EndAndSend(page);
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    QObject::connect(sending.get(), &QThread::finished, &handOver, &QEventLoop::quit);
    sending->start();
    if (!sending->isRunning() && !sending->isFinished()) {
        // No thread could be made (memory for its stack ran out, say): the job is sent from
        // here, the window held meanwhile, rather than left unsent.
        const PasswordPrompt::OnThisThread asking(prompt);
        return EndAndSend(page);
    }
    handOver.exec();
    sending->wait();
    if (failure)
        std::rethrow_exception(failure);
    return taken;
}
