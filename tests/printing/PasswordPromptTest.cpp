// The password prompt as libcups calls it on a thread that sends a job: the question is asked on
// the window's thread and the answer handed back to the sending thread.

#include "PasswordPrompt.h"

#include "ModalScript.h"

#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QThread>
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

// One case of the test: whether the dialog is confirmed, and the user and password typed before
// confirming. The name becomes the test's suffix.
struct Login {
    const char* name;
    bool confirmed;
    QString user;
    QString password;
};

// Lets gtest print the case by its name instead of dumping the struct's bytes.
void PrintTo(const Login& login, std::ostream* out) {
    *out << login.name;
}

class PasswordPromptTest : public testing::TestWithParam<Login> {};

TEST_P(PasswordPromptTest, AsksOnTheWindowsThreadAndHandsTheAnswerToTheSendingThread) {
    const Login& login = GetParam();
    QWidget owner;
    owner.show();
    PasswordPrompt prompt(&owner);
    // The user libcups reports before any prompt. The dialog must show it, and it must still hold
    // after a cancel.
    const QString ownUser = QString::fromUtf8(cupsUser());

    QThread* askedOn = nullptr;
    QString userShown;
    // The answer runs on the main thread, whose event loop drives the script. askedOn records the
    // thread that owns the dialog, to prove it was built there.
    ModalScript answers({[&](QWidget& modal) {
        askedOn = modal.thread();
        auto* dialog = qobject_cast<QDialog*>(&modal);
        auto* user = modal.findChild<QLineEdit*>(QStringLiteral("user"));
        auto* password = modal.findChild<QLineEdit*>(QStringLiteral("password"));
        ASSERT_TRUE(dialog && user && password);
        EXPECT_EQ(dialog->parentWidget(), &owner);
        EXPECT_EQ(password->echoMode(), QLineEdit::Password);
        userShown = user->text();
        // A cancel returns before typing, so the fields keep what they showed.
        if (!login.confirmed)
            return dialog->reject();
        user->setText(login.user);
        password->setText(login.password);
        dialog->accept();
    }});

    // Stays empty when cupsGetPassword2 returns null, which is how a cancelled prompt must come
    // back.
    std::optional<QByteArray> given;
    QString userSent;
    std::unique_ptr<QThread> sending(QThread::create([&] {
        // Held for the whole call, so the prompt is in effect while cupsGetPassword2 runs on this
        // thread.
        const PasswordPrompt::OnThisThread asking(prompt);
        if (const char* password = cupsGetPassword2("Password?", nullptr, "POST", "/printers/x"))
            given = QByteArray(password);
        userSent = QString::fromUtf8(cupsUser());
    }));
    sending->start();
    // qWaitFor keeps the main event loop running so the script can answer the dialog. A blocking
    // wait would stall both threads. The limit is 30 seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return sending->isFinished(); }, 30000));
    sending->wait();

    EXPECT_EQ(answers.Met(), QStringList{QStringLiteral("QDialog")});
    EXPECT_EQ(askedOn, QThread::currentThread()) << "the dialog was built on the sending thread";
    EXPECT_EQ(userShown, ownUser);
    if (login.confirmed) {
        EXPECT_EQ(given, login.password.toUtf8());
        EXPECT_EQ(userSent, login.user);
    } else {
        EXPECT_FALSE(given.has_value()) << "a cancelled prompt gave a password";
        EXPECT_EQ(userSent, ownUser);
    }
}

// The confirmed user and password contain non-ASCII characters and a space, so their UTF-8
// hand-over is checked.
INSTANTIATE_TEST_SUITE_P(Answers, PasswordPromptTest,
                         testing::Values(Login{"Confirmed", true, QStringLiteral("印刷係"),
                                               QStringLiteral("秘密 word")},
                                         Login{"Cancelled", false, {}, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
