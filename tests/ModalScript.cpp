#include "ModalScript.h"

#include <QApplication>
#include <QDialog>
#include <gtest/gtest.h>

namespace {
constexpr int PollMilliseconds = 5;
} // namespace

void Cancel(QWidget& modal) {
    if (auto* dialog = qobject_cast<QDialog*>(&modal))
        dialog->reject();
    else
        modal.close();
}

ModalScript::ModalScript(std::deque<Answer> answers) : answers_(std::move(answers)) {
    connect(&timer_, &QTimer::timeout, this, &ModalScript::Poll);
    timer_.start(PollMilliseconds);
}

void ModalScript::Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible())
        return;
    for (const QPointer<QWidget>& handled : handled_)
        if (handled == modal)
            return;
    handled_.append(modal);
    met_ << QString::fromLatin1(modal->metaObject()->className());
    if (answers_.empty()) {
        ++unexpected_;
        ADD_FAILURE() << "an unexpected modal window: " << modal->metaObject()->className();
        Cancel(*modal);
        return;
    }
    const Answer answer = std::move(answers_.front());
    answers_.pop_front();
    const QPointer<QWidget> answered = modal;
    answer(*modal);
    if (answered && answered->isVisible())
        Cancel(*answered);
}
