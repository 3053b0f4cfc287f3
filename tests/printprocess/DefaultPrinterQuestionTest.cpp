// The question for the default printer before the dialog, on the tests' CUPS servers and on
// servers of the test's own that answer as no print server does: an HTTP error, a redirect,
// silence, or nothing listening. Each is one answer, within the question's own bounds.

#include "DefaultPrinterQuestion.h"

#include "LoopbackPort.h"
#include "NamedPrintServer.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// A server on a free port of 127.0.0.1 that reads each request and answers it with the same
// bytes, or never when they are empty; or, unless listening, a port where nobody listens.
class OwnServer {
public:
    OwnServer(QByteArray answer, bool listening) : answer_(std::move(answer)) {
        const LoopbackPort port = BindLoopbackPort();
        listener_ = port.socket;
        name_ = port.name;
        if (!listening) {
            close(listener_);
            listener_ = -1;
            return;
        }
        EXPECT_EQ(listen(listener_, 8), 0);
        serving_ = std::thread([this] { Serve(); });
    }
    ~OwnServer() {
        stop_ = true;
        if (listener_ >= 0)
            shutdown(listener_, SHUT_RDWR);
        if (serving_.joinable())
            serving_.join();
        if (listener_ >= 0)
            close(listener_);
    }
    const QByteArray& Name() const { return name_; }

private:
    void Serve() {
        while (!stop_) {
            const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                return;
            char request[4096];
            timeval wait{0, 200000};
            setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
            while (recv(client, request, sizeof request, 0) > 0) {
            }
            if (!answer_.isEmpty())
                send(client, answer_.constData(), size_t(answer_.size()), MSG_NOSIGNAL);
            else
                while (!stop_)
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
            close(client);
        }
    }

    QByteArray answer_;
    int listener_ = -1;
    QByteArray name_;
    std::thread serving_;
    std::atomic<bool> stop_{false};
};

#if NUBIREKA_WITH_OWN_SERVERS
struct Misbehaviour {
    const char* name;
    QByteArray answer;
    bool listening;
    int error;
};

void PrintTo(const Misbehaviour& server, std::ostream* out) {
    *out << server.name;
}

class MisbehavingServerTest : public testing::TestWithParam<Misbehaviour> {};

TEST_P(MisbehavingServerTest, IsAFailedEnumerationWithTheSystemsError) {
    const Misbehaviour& server = GetParam();
    const OwnServer own(server.answer, server.listening);
    const NamedPrintServer named(own.Name());
    QElapsedTimer clock;
    clock.start();
    const DefaultPrinterAnswer answer = AskDefaultPrinter();
    EXPECT_EQ(answer.state, DefaultPrinterState::Failed);
    EXPECT_EQ(answer.error, server.error) << answer.error;
    // Within the bound of the print's deadline, for the window ends the print after 15 s.
    EXPECT_LT(clock.elapsed(), 12000);
}

INSTANTIATE_TEST_SUITE_P(
    Servers, MisbehavingServerTest,
    testing::Values(
        Misbehaviour{"HttpError", "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\n\r\n",
                     true, NoPrintServerError},
        Misbehaviour{"Redirect",
                     "HTTP/1.1 301 Moved Permanently\r\nLocation: http://127.0.0.1:1/\r\n"
                     "Content-Length: 0\r\n\r\n",
                     true, NoPrintServerError},
        Misbehaviour{"NotIpp",
                     "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 4\r\n\r\n"
                     "<p/>",
                     true, NoPrintServerError},
        Misbehaviour{"Silent", {}, true, ETIMEDOUT},
        Misbehaviour{"NobodyListens", {}, false, ECONNREFUSED}),
    [](const auto& info) { return std::string(info.param.name); });
#endif

// The tests' CUPS server of the run: its default printer, or, for the empty one, none.
TEST(NUBIREKA_SUITE, NamesTheServersDefaultOrNone) {
    const DefaultPrinterAnswer answer = AskDefaultPrinter();
    EXPECT_EQ(answer.state, DefaultPrinterState(NUBIREKA_EXPECTED_DEFAULT_STATE));
    EXPECT_EQ(answer.printer.toStdString(), NUBIREKA_EXPECTED_DEFAULT_PRINTER);
}

} // namespace
