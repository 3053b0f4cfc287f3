// A print server that asks for a user name and a password before it takes a job (cups_login,
// which takes only the login given here): the print process asks in its own dialog, tells the
// window while it asks, prints once the login is right, and fails once as an invalid printer
// when the user gives up.

#include "ModalScript.h"
#include "PrintDialogAnswers.h"
#include "PrintRunHarness.h"
#include "PrintSystem.h"
#include "SystemMessages.h"

#include <QDialog>
#include <QLineEdit>
#include <gtest/gtest.h>
#include <vector>

namespace {
const QString LoginUser = QStringLiteral(NUBIREKA_LOGIN_USER);
const QString LoginPassword = QStringLiteral(NUBIREKA_LOGIN_PASSWORD);

// One answer to the password dialog: a login typed and confirmed, or the dialog cancelled.
struct LoginAnswer {
    bool confirmed;
    QString password;
};

struct LoginCase {
    const char* name;
    std::vector<LoginAnswer> answers;
    bool printed;
};

void PrintTo(const LoginCase& loginCase, std::ostream* out) {
    *out << loginCase.name;
}

// Fills in the password dialog as the user would, after checking that it is the program's own.
ModalScript::Answer AnswerLogin(const LoginAnswer& answer) {
    return [answer](QWidget& modal) {
        auto* dialog = qobject_cast<QDialog*>(&modal);
        auto* user = modal.findChild<QLineEdit*>(QStringLiteral("user"));
        auto* password = modal.findChild<QLineEdit*>(QStringLiteral("password"));
        ASSERT_TRUE(dialog && user && password) << "not the password dialog";
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("パスワード"));
        if (!answer.confirmed)
            return dialog->reject();
        user->setText(LoginUser);
        password->setText(answer.password);
        dialog->accept();
    };
}

class LoginTest : public testing::TestWithParam<LoginCase> {};

TEST_P(LoginTest, AsksForTheLoginAndPrintsOnlyWithTheRightOne) {
    // The print process's requests name the login's user, as a user printing to another
    // machine's server does: libcups then offers no credentials of this system's on the socket,
    // which a cupsd that cannot be told otherwise would take instead of asking.
    qputenv("CUPS_USER", LoginUser.toUtf8());
    const LoginCase& loginCase = GetParam();
    const size_t jobsBefore = Jobs(DefaultQueue).size();
    std::deque<ModalScript::Answer> answers{ConfirmPrint()};
    QStringList expectedModals{QStringLiteral("QPrintDialog")};
    for (const LoginAnswer& answer : loginCase.answers) {
        answers.push_back(AnswerLogin(answer));
        expectedModals << QStringLiteral("QDialog");
    }
    RunRecord record;
    {
        ModalScript script(std::move(answers));
        RunSetup setup;
        setup.page = TestWindowImage();
        record = RunOnePrint(setup);
        EXPECT_EQ(script.Met().join(u' ').toStdString(), expectedModals.join(u' ').toStdString())
            << "the password was not asked as often";
    }
    EXPECT_EQ(record.logins, int(loginCase.answers.size()));
    ASSERT_TRUE(record.outcome.has_value());
    if (loginCase.printed) {
        EXPECT_EQ(record.outcome->kind, PrintOutcomeKind::Printed);
        const std::optional<QueuedJob> job = WaitForNextJob(DefaultQueue, jobsBefore);
        ASSERT_TRUE(job.has_value()) << "nothing was printed with the right login";
        EXPECT_EQ(job->state, QStringLiteral("completed"));
        EXPECT_EQ(PdfPageCount(PrintedPdf(job->id)), 1);
    } else {
        EXPECT_EQ(record.outcome->kind, PrintOutcomeKind::Failed);
        EXPECT_EQ(record.outcome->text, SystemMessages::PrinterNotValid);
        EXPECT_EQ(Jobs(DefaultQueue).size(), jobsBefore) << "a job was taken without the login";
    }
}

INSTANTIATE_TEST_SUITE_P(Logins, LoginTest,
                         testing::Values(LoginCase{"RightPassword", {{true, LoginPassword}}, true},
                                         LoginCase{"WrongPasswordThenCancel",
                                                   {{true, LoginPassword + QStringLiteral("x")},
                                                    {false, {}}},
                                                   false},
                                         LoginCase{"Cancel", {{false, {}}}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
