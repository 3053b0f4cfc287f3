// A print process of the tests' own, for the window's side of a print: it answers the request on
// descriptor 3 as NUBIREKA_FAKE_PRINT says, and writes its process id and TMPDIR, and the size
// of any page it was sent, to the file NUBIREKA_FAKE_REPORT.
//   silent        reads the request and never answers
//   dies          reads the request and is killed
//   cancels       shows its dialog, then cancels
//   no-default    answers that there is no default printer
//   prints        confirms on printer "fake" and prints the page it is sent
//   job-silent    confirms, takes the page and never ends the job
//   job-slow      confirms, takes the page and ends the job after two seconds

#include "MessageSocket.h"
#include "SystemMessages.h"

#include <QFile>
#include <chrono>
#include <csignal>
#include <thread>
#include <unistd.h>

namespace {
void Report(const QByteArray& line) {
    QFile report(qEnvironmentVariable("NUBIREKA_FAKE_REPORT"));
    if (report.open(QIODevice::Append))
        report.write(line + '\n');
}

void Tell(MessageSocket& socket, const QByteArray& message) {
    socket.Queue(message);
    socket.Flush();
}

[[noreturn]] void Forever() {
    for (;;)
        pause();
}
} // namespace

int main() {
    Report(QByteArray::number(getpid()) + ' ' + qgetenv("TMPDIR"));
    MessageSocket socket(3);
    const std::optional<PrintMessage> request = socket.Receive(-1);
    if (!request || !DecodeRequest(request->fields))
        return 1;
    const QByteArray behaviour = qgetenv("NUBIREKA_FAKE_PRINT");
    if (behaviour == "silent")
        Forever();
    if (behaviour == "dies")
        raise(SIGKILL);
    if (behaviour == "no-default") {
        Tell(socket, Encode(PrintOutcome{PrintOutcomeKind::Failed, PrintFailureKind::Printer,
                                         SystemMessages::NoDefaultPrinter}));
        return 0;
    }
    Tell(socket, Encode(PrintMessageType::DialogShown));
    if (behaviour == "cancels") {
        Tell(socket, Encode(PrintOutcome{}));
        return 0;
    }
    PrintSettings chosen;
    chosen.printerName = QStringLiteral("fake");
    chosen.copies = 2;
    Tell(socket, Encode(PrintConfirmation{chosen, true}));
    const std::optional<PrintMessage> page = socket.Receive(-1);
    if (!page || page->type != PrintMessageType::Page)
        return 0;
    const std::optional<PrintPage> image = DecodePage(page->fields);
    if (!image)
        return 1;
    Report("page " + QByteArray::number(image->image.width()) + 'x' +
           QByteArray::number(image->image.height()));
    if (behaviour == "job-silent")
        Forever();
    if (behaviour == "job-slow")
        std::this_thread::sleep_for(std::chrono::seconds(2));
    Tell(socket, Encode(PrintOutcome{PrintOutcomeKind::Printed, PrintFailureKind::Printer, {}}));
    return 0;
}
