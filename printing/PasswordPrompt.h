#pragma once

// The answer to a print server that asks for a password while a job is sent. libcups keeps its
// password callback per thread, and the dialog that asks must be built on the window's thread;
// so the thread that sends the job gets a callback of its own, which asks on the prompt owner's
// thread (handling its events meanwhile) and hands the answer back. Cancel gives up the job.

#include <QByteArray>
#include <QPointer>
#include <QWidget>
#include <cups/http.h>

class PasswordPrompt {
public:
    // Asks in a dialog owned by the widget, or by none when it is null; either way on the thread
    // that makes the prompt.
    explicit PasswordPrompt(QWidget* owner);
    PasswordPrompt(const PasswordPrompt&) = delete;
    PasswordPrompt& operator=(const PasswordPrompt&) = delete;

    // While it lives, libcups asks the prompt on the thread that made it, whatever it asks there.
    class OnThisThread {
    public:
        explicit OnThisThread(PasswordPrompt& prompt);
        ~OnThisThread();
        OnThisThread(const OnThisThread&) = delete;
        OnThisThread& operator=(const OnThisThread&) = delete;
    };

private:
    static const char* Answer(const char* prompt, http_t* http, const char* method,
                              const char* resource, void* self);

    QPointer<QWidget> owner_;
    QObject* askingThreadsObject_;
    // The last password given, kept for libcups until it asks again.
    QByteArray password_;
};
