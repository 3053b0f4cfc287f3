// The print command's question to the print server before Qt's print support is given anything:
// on the tests' empty CUPS server (cups_empty), which answers, and on servers of the test's own
// that accept and never answer, or are not there. The system's error descriptions come from the
// tests' own ja_JP locale (LOCPATH).

#include "PrintServerWait.h"

#include "Exception.h"
#include "SystemMessages.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <arpa/inet.h>
#include <functional>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <optional>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A socket of the test's own, closed with it.
class OwnSocket {
public:
    explicit OwnSocket(int domain) : descriptor_(socket(domain, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        EXPECT_GE(descriptor_, 0);
    }
    ~OwnSocket() {
        if (descriptor_ >= 0)
            close(descriptor_);
    }
    OwnSocket(const OwnSocket&) = delete;
    OwnSocket& operator=(const OwnSocket&) = delete;
    int Descriptor() const { return descriptor_; }

private:
    int descriptor_;
};

// Listens on a free port of 127.0.0.1 and never accepts: the system completes each connection,
// takes the request into its buffer, and no answer ever comes.
class SilentServer {
public:
    SilentServer() {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(bind(socket_.Descriptor(), reinterpret_cast<sockaddr*>(&address), sizeof address),
                  0);
        EXPECT_EQ(listen(socket_.Descriptor(), 8), 0);
        socklen_t length = sizeof address;
        getsockname(socket_.Descriptor(), reinterpret_cast<sockaddr*>(&address), &length);
        name_ = QByteArray("127.0.0.1:") + QByteArray::number(ntohs(address.sin_port));
    }
    const QByteArray& Name() const { return name_; }

private:
    OwnSocket socket_{AF_INET};
    QByteArray name_;
};

// A window with a pattern box, a print button and the close button.
struct WaitingWindow {
    QWidget window;
    QLineEdit* Edit1 = new QLineEdit(QStringLiteral("    "), &window);
    QPushButton* Button3 = new QPushButton(QStringLiteral("印　刷 (&P)"), &window);
    QPushButton* Button4 = new QPushButton(QStringLiteral("閉じる (&C)"), &window);

    WaitingWindow() {
        Edit1->setGeometry(8, 8, 137, 25);
        Button3->setGeometry(150, 8, 81, 25);
        Button4->setGeometry(240, 8, 81, 25);
        window.resize(400, 100);
        window.show();
        window.activateWindow();
        // The access keys work in the active window.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        Edit1->setFocus();
    }
};

// The failure the wait ended with, and how long it took; nothing when it returned.
struct WaitResult {
    std::optional<QString> failure;
    bool aborted = false;
    qint64 milliseconds = 0;
};

WaitResult Wait(const QAbstractButton& closeButton) {
    WaitResult result;
    QElapsedTimer clock;
    clock.start();
    try {
        WaitForPrintServer(closeButton);
    } catch (const EAbort&) {
        result.aborted = true;
    } catch (const Exception& failure) {
        result.failure = failure.Message();
    }
    result.milliseconds = clock.elapsed();
    return result;
}

// The server the print system names during the test.
class NamedServer {
public:
    explicit NamedServer(const QByteArray& name) : before_(qgetenv("CUPS_SERVER")) {
        qputenv("CUPS_SERVER", name);
    }
    ~NamedServer() { qputenv("CUPS_SERVER", before_); }

private:
    QByteArray before_;
};

constexpr qint64 GivenUpWithinMilliseconds = 15000;

// The tests' own Japanese locale is installed, or, with LocaleChoice::None, no Japanese locale.
enum class LocaleChoice { Japanese, None };

class InstalledLocales {
public:
    explicit InstalledLocales(LocaleChoice choice) {
        if (choice == LocaleChoice::Japanese)
            qputenv("LOCPATH", NUBIREKA_TEST_LOCALES);
        else
            qunsetenv("LOCPATH");
    }
    ~InstalledLocales() { qunsetenv("LOCPATH"); }
};

TEST(PrintServerWaitTest, AServerThatAnswersLetsThePrintGoOnWithoutAFailure) {
    WaitingWindow window;
    const WaitResult result = Wait(*window.Button4);
    EXPECT_FALSE(result.failure.has_value()) << result.failure->toStdString();
    EXPECT_FALSE(result.aborted);
}

TEST(PrintServerWaitTest, ASilentServerIsGivenUpAsAFailedEnumerationWhileTheWindowPaints) {
    const InstalledLocales locales(LocaleChoice::Japanese);
    const SilentServer server;
    const NamedServer named(server.Name());
    WaitingWindow window;
    int paints = 0;
    struct PaintCounter : QObject {
        int& paints;
        explicit PaintCounter(int& count) : paints(count) {}
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint)
                ++paints;
            return false;
        }
    } counter(paints);
    window.window.installEventFilter(&counter);
    QTimer repaint;
    QObject::connect(&repaint, &QTimer::timeout, &window.window, [&] { window.window.update(); });
    repaint.start(100);
    bool printPressed = false;
    QObject::connect(window.Button3, &QPushButton::clicked, [&] { printPressed = true; });
    // Meanwhile the user types and presses another button: neither reaches the window.
    QTimer::singleShot(500, [&] {
        QTest::keyClicks(window.Edit1, QStringLiteral("ab"));
        QTest::mouseClick(window.Button3, Qt::LeftButton);
        QTest::keyClick(window.Edit1, Qt::Key_P, Qt::AltModifier);
    });

    const WaitResult result = Wait(*window.Button4);

    ASSERT_TRUE(result.failure.has_value());
    EXPECT_EQ(*result.failure, QStringLiteral("Win32 エラー。コード : 110.\n"
                                              "接続がタイムアウトしました"));
    EXPECT_LT(result.milliseconds, GivenUpWithinMilliseconds);
    EXPECT_GE(paints, 10) << "the window did not paint while it waited";
    EXPECT_EQ(window.Edit1->text(), QStringLiteral("    "));
    EXPECT_FALSE(printPressed);
}

// How the user presses the close button during the wait.
struct Closing {
    const char* name;
    std::function<void(WaitingWindow&)> press;
};

void PrintTo(const Closing& closing, std::ostream* out) {
    *out << closing.name;
}

class ClosingTest : public testing::TestWithParam<Closing> {};

TEST_P(ClosingTest, TheCloseButtonEndsTheWaitAtOnce) {
    const SilentServer server;
    const NamedServer named(server.Name());
    WaitingWindow window;
    QObject::connect(window.Button4, &QPushButton::clicked, [] { QCoreApplication::exit(0); });
    QTimer::singleShot(300, [&] { GetParam().press(window); });

    const WaitResult result = Wait(*window.Button4);

    EXPECT_TRUE(result.aborted);
    EXPECT_FALSE(result.failure.has_value());
    EXPECT_LT(result.milliseconds, 2000) << "the wait outlasted the closing";
}

INSTANTIATE_TEST_SUITE_P(Presses, ClosingTest,
                         testing::Values(Closing{"AccessKey",
                                                 [](WaitingWindow& window) {
                                                     QTest::keyClick(window.Edit1, Qt::Key_C,
                                                                     Qt::AltModifier);
                                                 }},
                                         Closing{"Click",
                                                 [](WaitingWindow& window) {
                                                     QTest::mouseClick(window.Button4,
                                                                       Qt::LeftButton);
                                                 }}),
                         [](const auto& info) { return std::string(info.param.name); });

// No server where the print system is told to look: the error of the connection, described by
// the C library in Japanese where a ja_JP locale is installed, else in its own words.
struct MissingServer {
    const char* name;
    // Makes the socket path, or leaves it missing.
    std::function<std::unique_ptr<OwnSocket>(const sockaddr_un&)> make;
    LocaleChoice locale;
    QString failure;
};

void PrintTo(const MissingServer& server, std::ostream* out) {
    *out << server.name;
}

class MissingServerTest : public testing::TestWithParam<MissingServer> {};

TEST_P(MissingServerTest, FailsAsAFailedEnumerationWithTheConnectionsError) {
    const MissingServer& server = GetParam();
    const QByteArray path = QByteArray(NUBIREKA_PRINT_SERVER_SOCKETS "/") + server.name;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(static_cast<size_t>(path.size()), sizeof address.sun_path);
    std::copy(path.begin(), path.end(), address.sun_path);
    unlink(path.constData());
    const std::unique_ptr<OwnSocket> socket = server.make(address);
    const InstalledLocales locales(server.locale);
    const NamedServer named(path);
    WaitingWindow window;

    const WaitResult result = Wait(*window.Button4);

    unlink(path.constData());
    ASSERT_TRUE(result.failure.has_value());
    EXPECT_EQ(*result.failure, server.failure);
}

std::unique_ptr<OwnSocket> NoSocket(const sockaddr_un&) {
    return nullptr;
}

// Bound and never listened on: the path is there, and the connection is refused.
std::unique_ptr<OwnSocket> UnlistenedSocket(const sockaddr_un& address) {
    auto socket = std::make_unique<OwnSocket>(AF_UNIX);
    EXPECT_EQ(
        bind(socket->Descriptor(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    return socket;
}

INSTANTIATE_TEST_SUITE_P(
    Servers, MissingServerTest,
    testing::Values(
        MissingServer{"missing", NoSocket, LocaleChoice::Japanese,
                      QStringLiteral("Win32 エラー。コード : 2.\n"
                                     "そのようなファイルやディレクトリはありません")},
        MissingServer{"unlistened", UnlistenedSocket, LocaleChoice::Japanese,
                      QStringLiteral("Win32 エラー。コード : 111.\n接続を拒否されました")},
        MissingServer{"missing_without_japanese", NoSocket, LocaleChoice::None,
                      QStringLiteral("Win32 エラー。コード : 2.\nNo such file or directory")}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
