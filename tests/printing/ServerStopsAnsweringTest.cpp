// A print server that answers the program's own question and stops answering before Qt's print
// support asks it: a relay of the test's own in front of the tests' CUPS server (cups_pdf), which
// passes everything on until it is told to fall silent, and then keeps its connections open
// without a word.

#include "DefaultConnectionBound.h"
#include "Exception.h"
#include "ModalScript.h"
#include "PrintDialogAnswers.h"
#include "PrintServerWait.h"
#include "PrintTestWindow.h"
#include "SystemMessages.h"

#include <QElapsedTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

sockaddr_un UnixAddress(const QByteArray& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    EXPECT_LT(static_cast<size_t>(path.size()), sizeof address.sun_path);
    std::copy(path.begin(), path.end(), address.sun_path);
    return address;
}

class FallingSilentRelay {
public:
    FallingSilentRelay(const QByteArray& path, const QByteArray& server)
        : path_(path), server_(UnixAddress(server)) {
        const sockaddr_un address = UnixAddress(path);
        unlink(path.constData());
        listening_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        EXPECT_EQ(bind(listening_, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(listen(listening_, 16), 0);
        relaying_ = std::thread([this] { Relay(); });
    }
    ~FallingSilentRelay() {
        ended_ = true;
        relaying_.join();
        for (const int descriptor : open_)
            close(descriptor);
        close(listening_);
        unlink(path_.constData());
    }
    FallingSilentRelay(const FallingSilentRelay&) = delete;
    FallingSilentRelay& operator=(const FallingSilentRelay&) = delete;

    void FallSilent() { silent_ = true; }

private:
    // Pairs of client and server connections, each passing on what the other sends.
    void Relay() {
        std::vector<std::pair<int, int>> pairs;
        while (!ended_) {
            std::vector<pollfd> watched{{listening_, POLLIN, 0}};
            if (!silent_)
                for (const auto& [client, server] : pairs) {
                    watched.push_back({client, POLLIN, 0});
                    watched.push_back({server, POLLIN, 0});
                }
            if (poll(watched.data(), watched.size(), 50) <= 0)
                continue;
            if (watched[0].revents & POLLIN) {
                const int client = accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC);
                const int server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
                connect(server, reinterpret_cast<const sockaddr*>(&server_), sizeof server_);
                pairs.emplace_back(client, server);
                open_.push_back(client);
                open_.push_back(server);
            }
            for (size_t index = 1; index < watched.size(); ++index) {
                if (!(watched[index].revents & (POLLIN | POLLHUP)))
                    continue;
                const auto& pair = pairs[(index - 1) / 2];
                const int to = watched[index].fd == pair.first ? pair.second : pair.first;
                char buffer[65536];
                const ssize_t length = read(watched[index].fd, buffer, sizeof buffer);
                if (length > 0)
                    EXPECT_EQ(write(to, buffer, static_cast<size_t>(length)), length);
                else
                    shutdown(to, SHUT_WR);
            }
        }
    }

    QByteArray path_;
    sockaddr_un server_;
    int listening_ = -1;
    std::vector<int> open_;
    std::atomic<bool> silent_{false};
    std::atomic<bool> ended_{false};
    std::thread relaying_;
};

// The server's socket behind the relay while the test runs.
class RelayedServer {
public:
    RelayedServer() : server_(qgetenv("CUPS_SERVER")), relay_(RelaySocket, server_) {
        qputenv("CUPS_SERVER", RelaySocket);
    }
    ~RelayedServer() { qputenv("CUPS_SERVER", server_); }
    void FallSilent() { relay_.FallSilent(); }

private:
    static constexpr const char* RelaySocket = NUBIREKA_PRINT_SERVER_SOCKETS "/falling-silent.sock";
    QByteArray server_;
    FallingSilentRelay relay_;
};

// Each wait of libcups' default connection is given up after its bound; without it, each took a
// minute. Qt's calls before the dialog wait twice in all (two minutes without the bound), the
// job's three times; one bound more is the margin.
qint64 GivenUpWithinMilliseconds(int waits) {
    return static_cast<qint64>((waits + 1) * 1000 * DefaultConnectionWaitSeconds);
}

TEST(ServerStopsAnsweringTest, QtsCallsOnTheWindowsThreadAreGivenUpWithinTheirBounds) {
    RelayedServer server;
    PrintTestWindow window;
    window.DrawPicture();
    WaitForPrintServer(*window.Button4);
    server.FallSilent();
    // No answers: Qt finds no printer, so no dialog opens.
    ModalScript answers;
    QElapsedTimer clock;
    clock.start();
    QString failure;
    try {
        window.PrintDialog1.Execute();
    } catch (const Exception& thrown) {
        failure = thrown.Message();
    }
    EXPECT_LT(clock.elapsed(), GivenUpWithinMilliseconds(2));
    EXPECT_EQ(failure, SystemMessages::NoDefaultPrinter);
}

TEST(ServerStopsAnsweringTest, AJobWithoutAnswerIsGivenUpAsNotTaken) {
    RelayedServer server;
    PrintTestWindow window;
    window.DrawPicture();
    WaitForPrintServer(*window.Button4);
    {
        ModalScript answers({ConfirmPrint()});
        ASSERT_TRUE(window.PrintDialog1.Execute());
    }
    TPrinter& printer = window.PrintDialog1.Printer();
    QPainter& page = printer.BeginDoc();
    page.drawImage(QPoint(0, 0), CaptureWindowImage(window.Printed()));
    server.FallSilent();
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(printer.EndDoc()) << "a job was taken by a server that does not answer";
    EXPECT_LT(clock.elapsed(), GivenUpWithinMilliseconds(3));
    EXPECT_FALSE(printer.Printing());
}

} // namespace
