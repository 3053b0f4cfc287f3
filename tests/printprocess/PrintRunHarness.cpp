/*
 * Runs one print of the print process inside the test's process. RunOnePrint connects a pair of
 * Unix stream sockets and runs RunPrint on the calling thread with one end, while PlayTheWindow
 * plays the window on a second thread with the other. PlayTheWindow asks for the print, answers
 * Confirmed with the page or Stop, and returns at Outcome or when no message comes in time. The
 * RunRecord is written by the window thread and read only after it is joined.
 */
#include "PrintRunHarness.h"

#include <QPainter>
#include <cerrno>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>

namespace {
// Bound on each wait for a message, and on each wait for the socket to take more bytes: 60
// seconds.
constexpr int MessageWaitMilliseconds = 60000;

// Writes the bytes straight from their array, without the socket's queue, which copies what it
// has not written yet.
void SendDirectly(int descriptor, const QByteArray& bytes) {
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        pollfd ready{descriptor, POLLOUT, 0};
        poll(&ready, 1, MessageWaitMilliseconds);
        const ssize_t written =
            send(descriptor, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        // EAGAIN or EINTR goes round again; any other send error ends the loop with the rest
        // unsent.
        if (written < 0 && errno != EAGAIN && errno != EINTR)
            return;
        if (written > 0)
            sent += written;
    }
}

void PlayTheWindow(int descriptor, const RunSetup& setup, RunRecord& record) {
    MessageSocket window(descriptor);
    // Holds what beforePage returned until this function returns, which is after the Outcome
    // arrives or the messages stop.
    std::shared_ptr<void> pageSent;
    window.Queue(Encode(PrintRequest{0, QRect(0, 0, 1024, 768), setup.current}));
    // If the request cannot be written, the record keeps its defaults: no dialog, no outcome.
    if (!window.Flush())
        return;
    while (const std::optional<PrintMessage> message = window.Receive(MessageWaitMilliseconds)) {
        switch (message->type) {
        case PrintMessageType::DialogShown:
            record.dialogShown = true;
            break;
        case PrintMessageType::Confirmed:
            record.confirmed = DecodeConfirmation(message->fields);
            if (setup.whenConfirmed)
                setup.whenConfirmed();
            if (setup.sendPage && setup.beforePage) {
                const QByteArray page = Encode(PrintPage{setup.page, 96});
                // The page is encoded before the hook runs, so the hook sees the message already
                // made.
                pageSent = setup.beforePage();
                SendDirectly(window.Descriptor(), page);
            } else if (setup.sendPage)
                window.Queue(Encode(PrintPage{setup.page, 96}));
            else
                window.Queue(Encode(PrintMessageType::Stop));
            window.Flush();
            // After Stop no Outcome is awaited, so such a run records none.
            if (!setup.sendPage)
                return;
            break;
        case PrintMessageType::LoginAsked:
            ++record.logins;
            break;
        case PrintMessageType::Outcome:
            record.outcome = DecodeOutcome(message->fields);
            return;
        default:
            break;
        }
    }
}
} // namespace

RunRecord RunOnePrint(const RunSetup& setup) {
    int ends[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    RunRecord record;
    // setup and record go by reference; the record must not be read until the join below.
    std::thread window(PlayTheWindow, ends[0], std::cref(setup), std::ref(record));
    {
        MessageSocket process(ends[1]);
        record.exitStatus = RunPrint(process, setup.fences, setup.jobBound);
    }
    window.join();
    return record;
}

QImage TestWindowImage() {
    QImage image(768, 512, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // At the 96 pixels per inch the page is sent with, this square is one inch wide.
    painter.fillRect(0, 0, 96, 96, QColor(200, 30, 40));
    return image;
}
