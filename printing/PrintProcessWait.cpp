/*
 * Runs a local event loop with socket notifiers: reads fill the socket's buffer and each is
 * followed by an attempt to take a whole message, writes drain its queued output, and a
 * single-shot timer keeps the deadline. Each way out goes through finish, which records the
 * reason; a loop that returns without one was ended by the application quitting.
 */
#include "PrintProcessWait.h"

#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>

Waited WaitForPrintProcess(MessageSocket& socket, std::optional<WaitClock::time_point> deadline) {
    std::optional<WaitEnd> end;
    std::optional<PrintMessage> message;
    QEventLoop waiting;
    const auto finish = [&](WaitEnd how) {
        end = how;
        waiting.quit();
    };
    const auto take = [&] {
        try {
            message = socket.Next();
        } catch (const MessageTooLong&) {
            finish(WaitEnd::Gone);
            return;
        }
        if (message)
            finish(WaitEnd::Message);
    };
    QSocketNotifier readable(socket.Descriptor(), QSocketNotifier::Read);
    QSocketNotifier writable(socket.Descriptor(), QSocketNotifier::Write);
    writable.setEnabled(socket.HasOutgoing());
    QObject::connect(&readable, &QSocketNotifier::activated, &waiting, [&] {
        const bool open = socket.ReadSome();
        // Taken before the closed stream is reported, so a last message that came with the close
        // still arrives.
        take();
        if (!end && !open)
            finish(WaitEnd::Gone);
    });
    QObject::connect(&writable, &QSocketNotifier::activated, &waiting, [&] {
        if (!socket.WriteSome())
            finish(WaitEnd::Gone);
        // Enabled only while output is queued, since a socket that can be written would otherwise
        // activate it again and again.
        writable.setEnabled(socket.HasOutgoing());
    });
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &waiting, [&] { finish(WaitEnd::Deadline); });
    if (deadline) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - WaitClock::now());
        // A deadline already past gives 0, so the timeout comes on the loop's first pass.
        timer.start(std::max<int>(0, int(left.count())));
    }
    // A message may already be there from the last read.
    take();
    if (!end) {
        waiting.exec();
        // Quitting the application ends every event loop of the thread, this one included.
        if (!end)
            end = WaitEnd::Quit;
    }
    return {*end, std::move(message)};
}
