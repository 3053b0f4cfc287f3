#pragma once

// Answers the modal windows that a command opens, one after another, as the user would: each
// new modal window gets the next answer. A modal window beyond the answers is a test failure,
// and is closed so that the test goes on.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

class ModalScript : public QObject {
public:
    using Answer = std::function<void(QWidget& modal)>;
    explicit ModalScript(std::vector<Answer> answers);

    // The class names of the modal windows met, in order.
    const QStringList& Met() const { return met_; }
    bool AllAnswered() const { return next_ == answers_.size(); }

private:
    void Poll();

    std::vector<Answer> answers_;
    size_t next_ = 0;
    QList<QPointer<QWidget>> handled_;
    QStringList met_;
    QTimer timer_;
};

// Answers.
ModalScript::Answer Cancel();
// Confirms a print dialog; on the named printer and with the number of copies when given.
ModalScript::Answer ConfirmPrint(const QString& printer = {}, int copies = 0);
// Reads what a print dialog shows into the two values and cancels it.
ModalScript::Answer ReadPrintDialog(QString& printer, int& copies);
// Copies a message box's text and closes it.
ModalScript::Answer CloseMessageBox(QString& text);
