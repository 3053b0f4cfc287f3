#include "PasswordPrompt.h"

#include "LoginDialog.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <cups/cups.h>
#include <optional>

PasswordPrompt::PasswordPrompt(QWidget* owner)
    : owner_(owner),
      askingThreadsObject_(owner ? static_cast<QObject*>(owner) : QCoreApplication::instance()) {}

PasswordPrompt::OnThisThread::OnThisThread(PasswordPrompt& prompt) {
    cupsSetPasswordCB2(&PasswordPrompt::Answer, &prompt);
}

// Back to libcups' own prompt, which reads the terminal.
PasswordPrompt::OnThisThread::~OnThisThread() {
    cupsSetPasswordCB2(nullptr, nullptr);
}

const char* PasswordPrompt::Answer(const char*, http_t* http, const char*, const char*,
                                   void* self) {
    auto& prompt = *static_cast<PasswordPrompt*>(self);
    char host[256] = "";
    if (http)
        httpGetHostname(http, host, sizeof host);
    const QString server = QString::fromUtf8(host);
    // The user as libcups sends it: its own, kept per thread.
    const QString user = QString::fromUtf8(cupsUser());
    std::optional<ServerLogin> login;
    const auto ask = [&] { login = AskForLogin(prompt.owner_, server, user); };
    if (QThread::currentThread() == prompt.askingThreadsObject_->thread())
        ask();
    else
        QMetaObject::invokeMethod(prompt.askingThreadsObject_, ask, Qt::BlockingQueuedConnection);
    if (!login)
        return nullptr;
    cupsSetUser(login->user.toUtf8().constData());
    prompt.password_ = login->password.toUtf8();
    return prompt.password_.constData();
}
