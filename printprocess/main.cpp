// The print process: started by the program for one print, with its socket on descriptor 3 and a
// temporary folder of its own as TMPDIR. It ends when the program that started it ends, however
// that ends, and then removes that folder.

#include "MessageSocket.h"
#include "ParentDeath.h"
#include "PrintRun.h"
#include "QtTranslation.h"
#include "TPrintDialog.h"
#include "WindowStyle.h"

#include <QApplication>
#include <sys/socket.h>
#include <unistd.h>

namespace {
constexpr int SocketDescriptor = 3;

// The program at the socket's other end, which started this process; -1 when unknown.
pid_t SocketPeer() {
    ucred peer{};
    socklen_t length = sizeof peer;
    if (getsockopt(SocketDescriptor, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0)
        return -1;
    return peer.pid;
}
} // namespace

int main(int argumentCount, char** arguments) {
    const pid_t parent = SocketPeer();
    if (parent <= 0 || !EndWithParent(parent, qgetenv("TMPDIR")))
        return 1;
    // The same scale as the program's window.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    int qtArgumentCount = 1;
    char* qtArguments[] = {arguments[0], nullptr};
    (void)argumentCount;
    QGuiApplication::setDesktopFileName(QStringLiteral(NUBIREKA_APPLICATION_ID));
    QApplication application(qtArgumentCount, qtArguments);
    // A screen reader names the dialog's application as the program.
    QApplication::setApplicationName(QStringLiteral("nubireka"));
    InstallQtTranslation();
    UseWindowStyle();
    MessageSocket socket(SocketDescriptor);
    return RunPrint(socket, FencesOfThisQt(), JobBound - std::chrono::milliseconds(500));
}
