#pragma once

// Answers the modal windows a command opens, one after another, from inside their own event
// loops, as the user would: each new modal window gets the next answer, and one still open after
// its answer is cancelled. A modal window beyond the answers is a test failure; it is cancelled
// too, so that a test never hangs.

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>

class ModalScript : public QObject {
public:
    using Answer = std::function<void(QWidget& modal)>;
    explicit ModalScript(std::deque<Answer> answers = {});

    // Adds an answer for the next modal window.
    void Then(Answer answer) { answers_.push_back(std::move(answer)); }

    // The class names of the modal windows met, in order.
    const QStringList& Met() const { return met_; }
    bool AllAnswered() const { return answers_.empty(); }

private:
    void Poll();

    std::deque<Answer> answers_;
    QList<QPointer<QWidget>> handled_;
    QStringList met_;
    QTimer timer_;
};

// Cancels a dialog, closes any other window.
void Cancel(QWidget& modal);

// What a message box showed, read while it was up.
struct ShownMessageBox {
    bool shown = false;
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    Qt::TextFormat format = Qt::AutoText;
};

// Reads a message box, then presses its OK button as the user would. Anything else fails.
ModalScript::Answer ConfirmMessageBox(ShownMessageBox& shown);

// Types a name into an open file dialog's name field and confirms it with Return.
ModalScript::Answer ConfirmFileName(const QString& name);
