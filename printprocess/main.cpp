// The print process: started by the program for one print, with its socket on descriptor 3. It
// ends when the program that started it ends, however that ends.

#include "MessageSocket.h"
#include "PrintRun.h"
#include "QtTranslation.h"
#include "TPrintDialog.h"
#include "WindowStyle.h"

#include <QApplication>
#include <csignal>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
constexpr int SocketDescriptor = 3;

// The program at the socket's other end is the one that started this process, and this process
// dies with it: a parent that died before the request is seen as a parent of another id.
bool BoundToParent() {
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0)
        return false;
    ucred peer{};
    socklen_t length = sizeof peer;
    if (getsockopt(SocketDescriptor, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0)
        return false;
    return peer.pid == getppid();
}
} // namespace

int main(int argumentCount, char** arguments) {
    if (!BoundToParent())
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
