/*
 * Sends libcups' password requests to a login dialog. OnThisThread sets Answer, with the prompt as
 * its data, as the calling thread's callback and removes it again on destruction. Answer asks on
 * the thread of the owner, or of the application object, and blocks the sending thread until the
 * dialog closes.
 */
#include "PasswordPrompt.h"

#include "CupsLibrary.h"
#include "LoginDialog.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <optional>

PasswordPrompt::PasswordPrompt(QWidget* owner)
    : owner_(owner),
      askingThreadsObject_(owner ? static_cast<QObject*>(owner) : QCoreApplication::instance()) {}

PasswordPrompt::OnThisThread::OnThisThread(PasswordPrompt& prompt) {
    if (const CupsLibrary* cups = Cups())
        cups->setPasswordCallback(&PasswordPrompt::Answer, &prompt);
}

// Back to libcups' own prompt, which reads the terminal.
PasswordPrompt::OnThisThread::~OnThisThread() {
    if (const CupsLibrary* cups = Cups())
        cups->setPasswordCallback(nullptr, nullptr);
}

const char* PasswordPrompt::Answer(const char*, http_t* http, const char*, const char*,
                                   void* self) {
    auto& prompt = *static_cast<PasswordPrompt*>(self);
    // libcups itself calls here, so it is open.
    const CupsLibrary& cups = *Cups();
    char host[256] = "";
    if (http)
        cups.hostName(http, host, sizeof host);
    const QString server = QString::fromUtf8(host);
    // The user as libcups sends it: its own, kept per thread.
    const QString user = QString::fromUtf8(cups.user());
    std::optional<ServerLogin> login;
    const auto ask = [&] { login = AskForLogin(prompt.owner_, server, user); };
    // On the asking thread itself, asking directly avoids a blocking queued call to its own
    // thread, which would deadlock.
    if (QThread::currentThread() == prompt.askingThreadsObject_->thread())
        ask();
    else
        QMetaObject::invokeMethod(prompt.askingThreadsObject_, ask, Qt::BlockingQueuedConnection);
    // A null answer tells libcups that no password is given.
    if (!login)
        return nullptr;
    cups.setUser(login->user.toUtf8().constData());
    // The password is kept in the prompt so that the returned pointer stays valid after Answer
    // returns.
    prompt.password_ = login->password.toUtf8();
    return prompt.password_.constData();
}
