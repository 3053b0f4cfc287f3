// The job sent through a server of the test's own that relays everything to the tests' CUPS
// server until the request that carries the job's document, and then vanishes: at once, as the
// document begins, or once it has taken the whole document, before the answer. The job counts
// as taken only when the server answered its end; a vanished server's job is given up at once.

#include "CupsJob.h"
#include "LoopbackPort.h"
#include "NamedPrintServer.h"
#include "PageDocument.h"
#include "PrintRunHarness.h"
#include "PrintSystem.h"

#include <QElapsedTimer>
#include <QPageLayout>
#include <QPageSize>
#include <arpa/inet.h>
#include <atomic>
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

enum class Vanishing { Never, AsTheDocumentBegins, BeforeTheAnswer };

// On a free port of 127.0.0.1, each connection relayed to the server's socket.
class VanishingRelay {
public:
    VanishingRelay(QByteArray upstream, Vanishing vanishing)
        : upstream_(std::move(upstream)), vanishing_(vanishing) {
        const LoopbackPort port = BindLoopbackPort();
        listener_ = port.socket;
        name_ = port.name;
        EXPECT_EQ(listen(listener_, 8), 0);
        accepting_ = std::thread([this] { Accept(); });
    }
    ~VanishingRelay() {
        stop_ = true;
        shutdown(listener_, SHUT_RDWR);
        accepting_.join();
        for (std::thread& relay : relays_)
            relay.join();
        close(listener_);
    }
    const QByteArray& Name() const { return name_; }
    bool Vanished() const { return vanished_; }

private:
    void Accept() {
        for (;;) {
            const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0 || stop_) {
                if (client >= 0)
                    close(client);
                return;
            }
            relays_.emplace_back([this, client] { Relay(client); });
        }
    }

    int ConnectUpstream() const {
        const int server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        qstrncpy(address.sun_path, upstream_.constData(), sizeof address.sun_path);
        if (connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(server);
            return -1;
        }
        return server;
    }

    // Where the IPP request that carries a document (Send-Document or Print-Job) begins in
    // what the client sent, its first chunk; npos while there is none.
    static std::size_t DocumentRequest(const std::string& sent) {
        for (const char* operation : {"\r\n\x02\x00\x00\x06", "\r\n\x02\x00\x00\x02",
                                      "\r\n\x01\x01\x00\x06", "\r\n\x01\x01\x00\x02"}) {
            const std::size_t at = sent.find(std::string(operation, 6));
            if (at != std::string::npos)
                return at;
        }
        return std::string::npos;
    }

    void Relay(int client) {
        const int server = ConnectUpstream();
        std::string sent;
        bool relaying = server >= 0;
        while (!stop_ && relaying) {
            pollfd ready[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
            if (poll(ready, 2, 100) <= 0)
                continue;
            char bytes[65536];
            if (ready[0].revents) {
                const ssize_t got = recv(client, bytes, sizeof bytes, 0);
                if (got <= 0)
                    break;
                sent.append(bytes, size_t(got));
                if (vanishing_ != Vanishing::Never && DocumentRequest(sent) != std::string::npos)
                    break;
                relaying = send(server, bytes, size_t(got), MSG_NOSIGNAL) == got;
            }
            if (ready[1].revents) {
                const ssize_t got = recv(server, bytes, sizeof bytes, 0);
                relaying = got > 0 && send(client, bytes, size_t(got), MSG_NOSIGNAL) == got;
            }
        }
        // A relay that never vanishes ends its connections only when the client does.
        if (vanishing_ != Vanishing::Never && !stop_ &&
            DocumentRequest(sent) != std::string::npos) {
            // The whole document is its last, empty chunk.
            while (vanishing_ == Vanishing::BeforeTheAnswer && !stop_ &&
                   sent.find("\r\n0\r\n\r\n", DocumentRequest(sent)) == std::string::npos) {
                char bytes[65536];
                const ssize_t got = recv(client, bytes, sizeof bytes, 0);
                if (got <= 0)
                    break;
                sent.append(bytes, size_t(got));
            }
            vanished_ = true;
        }
        shutdown(client, SHUT_RDWR);
        close(client);
        if (server >= 0)
            close(server);
    }

    QByteArray upstream_;
    Vanishing vanishing_;
    int listener_ = -1;
    QByteArray name_;
    std::thread accepting_;
    std::vector<std::thread> relays_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> vanished_{false};
};

struct Moment {
    const char* name;
    Vanishing vanishing;
};

void PrintTo(const Moment& moment, std::ostream* out) {
    *out << moment.name;
}

class VanishingServerTest : public testing::TestWithParam<Moment> {};

TEST_P(VanishingServerTest, TakesTheJobOnlyWhenTheServerAnsweredItsEnd) {
    const Moment& moment = GetParam();
    const QByteArray document = PageDocument(
        TestWindowImage(), 96,
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()), 600);
    const JobLogins logins{[](const QString&, const QString&) { return std::optional<Login>(); },
                           [] {}, [] {}};
    const size_t before = Jobs(DefaultQueue).size();
    bool taken = false;
    bool vanished = false;
    QElapsedTimer clock;
    {
        const VanishingRelay relay(qgetenv("CUPS_SERVER"), moment.vanishing);
        const NamedPrintServer named(relay.Name());
        clock.start();
        taken = SendJob(DefaultQueue, document, {}, std::chrono::milliseconds(14000), logins);
        vanished = relay.Vanished();
    }
    EXPECT_EQ(vanished, moment.vanishing != Vanishing::Never);
    EXPECT_EQ(taken, moment.vanishing == Vanishing::Never);
    if (moment.vanishing == Vanishing::Never) {
        const std::optional<QueuedJob> job = WaitForNextJob(DefaultQueue, before);
        ASSERT_TRUE(job.has_value());
        EXPECT_EQ(PdfPageCount(PrintedPdf(job->id)), 1);
    } else {
        // Given up when the connection ended, not at the job's bound.
        EXPECT_LT(clock.elapsed(), 5000);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Moments, VanishingServerTest,
    testing::Values(Moment{"NeverVanishing", Vanishing::Never},
                    Moment{"VanishingAsTheDocumentBegins", Vanishing::AsTheDocumentBegins},
                    Moment{"VanishingBeforeTheAnswer", Vanishing::BeforeTheAnswer}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
