/*
 * One mutex guards three flags: the writing thread marks in-place writing and the save's end and
 * wakes the waiter, while the window's thread marks the save given up and waits on the others.
 */
#include "SaveInProgress.h"

#include <cerrno>

bool SaveInProgress::StopAsked() const {
    const std::lock_guard lock(mutex_);
    return givenUp_;
}

bool SaveInProgress::MoveUnlessGivenUp(const std::function<bool()>& rename) {
    const std::lock_guard lock(mutex_);
    if (givenUp_) {
        errno = ECANCELED;
        return false;
    }
    // The rename runs under the lock, so GiveUp cannot set the flag between this check and the
    // rename; a rename under way ends first.
    return rename();
}

void SaveInProgress::BeginWritingInPlace() {
    const std::lock_guard lock(mutex_);
    writingInPlace_ = true;
}

void SaveInProgress::EndWritingInPlace() {
    {
        const std::lock_guard lock(mutex_);
        writingInPlace_ = false;
    }
    changed_.notify_all();
}

void SaveInProgress::Finish() {
    {
        const std::lock_guard lock(mutex_);
        finished_ = true;
    }
    changed_.notify_all();
}

void SaveInProgress::GiveUp(std::chrono::milliseconds besideWait) {
    std::unique_lock lock(mutex_);
    givenUp_ = true;
    const auto deadline = std::chrono::steady_clock::now() + besideWait;
    while (!finished_) {
        // While the target is written over, the wait has no limit; otherwise it lasts until the
        // deadline, unless in-place writing began meanwhile.
        if (writingInPlace_)
            changed_.wait(lock);
        else if (changed_.wait_until(lock, deadline) == std::cv_status::timeout && !writingInPlace_)
            return;
    }
}
