#pragma once

// Drives the modal windows a command opens, from inside their own event loops, as a user would:
// each window that opens gets the next step; a window still open after its step is cancelled,
// and one that opens with no step left is cancelled and counted, so that a test never hangs.

#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>

class ModalSteps {
public:
    using Step = std::function<void(QWidget& window)>;

    ModalSteps();

    void Then(Step step) { steps_.push_back(std::move(step)); }

    int Unexpected() const { return unexpected_; }
    bool AllTaken() const { return steps_.empty(); }

private:
    void LookForAWindow();

    QTimer timer_;
    std::deque<Step> steps_;
    int unexpected_ = 0;
    bool stepping_ = false;
};
