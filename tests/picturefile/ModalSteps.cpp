/*
 * A 5 ms timer looks for the active modal window and gives each newly visible one the next queued
 * step, marking it so it is driven once; a window left open, or one met with no steps left, is
 * cancelled.
 */
#include "ModalSteps.h"

#include <QApplication>
#include <QDialog>
#include <QVariant>

namespace {
const char* const Driven = "driven by ModalSteps";

void Cancel(QWidget& window) {
    if (auto* dialog = qobject_cast<QDialog*>(&window))
        dialog->reject();
    else
        window.close();
}
} // namespace

ModalSteps::ModalSteps() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { LookForAWindow(); });
    timer_.start();
}

void ModalSteps::LookForAWindow() {
    QWidget* window = QApplication::activeModalWidget();
    // While a step runs, a nested event loop can fire the timer again; this return keeps a window
    // opened inside a step from being driven then.
    if (stepping_ || !window || !window->isVisible() || window->property(Driven).toBool())
        return;
    window->setProperty(Driven, true);
    if (steps_.empty()) {
        ++unexpected_;
        Cancel(*window);
        return;
    }
    const Step step = std::move(steps_.front());
    steps_.pop_front();
    stepping_ = true;
    step(*window);
    stepping_ = false;
    if (window->isVisible())
        Cancel(*window);
}
