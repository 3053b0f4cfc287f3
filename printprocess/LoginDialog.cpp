/*
 * AskForLogin builds the dialog on the stack, with its widgets as children, and runs it modal to
 * the whole application. The fields' text is read after exec returns and before the dialog and its
 * children are destroyed at the function's end. Only an accepted dialog gives a login, with the
 * user field as edited.
 */
#include "LoginDialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

std::optional<ServerLogin> AskForLogin(QWidget* owner, const QString& server, const QString& user) {
    QDialog dialog(owner);
    dialog.setWindowTitle(QStringLiteral("パスワード"));
    dialog.setWindowModality(Qt::ApplicationModal);
    auto* layout = new QFormLayout(&dialog);
    // Plain text: a server's name is not markup.
    auto* question = new QLabel(&dialog);
    question->setTextFormat(Qt::PlainText);
    question->setText(
        QStringLiteral("%1 に印刷するにはユーザ名とパスワードが必要です").arg(server));
    layout->addRow(question);
    auto* userField = new QLineEdit(user, &dialog);
    userField->setObjectName(QStringLiteral("user"));
    // The ampersand makes Alt+U move focus to the field it labels.
    layout->addRow(QStringLiteral("ユーザ名(&U):"), userField);
    auto* passwordField = new QLineEdit(&dialog);
    passwordField->setObjectName(QStringLiteral("password"));
    passwordField->setEchoMode(QLineEdit::Password);
    layout->addRow(QStringLiteral("パスワード(&P):"), passwordField);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addRow(buttons);
    passwordField->setFocus();
    // Closing the window or pressing Escape rejects the dialog as Cancel does, giving nothing.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return ServerLogin{userField->text(), passwordField->text()};
}
