#include "SaveInProgress.h"

#include <cerrno>
#include <unistd.h>

void SaveInProgress::NoteFileBeside(const QByteArray& path) {
    const std::lock_guard lock(mutex_);
    fileBeside_ = path;
}

bool SaveInProgress::MoveUnlessGivenUp(const std::function<bool()>& rename) {
    const std::lock_guard lock(mutex_);
    if (givenUp_) {
        errno = ECANCELED;
        return false;
    }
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
    inPlaceEnded_.notify_all();
}

void SaveInProgress::GiveUp() {
    stopAsked_.store(true, std::memory_order_release);
    std::unique_lock lock(mutex_);
    givenUp_ = true;
    // Removing the name is all a file beside needs; the writing thread's descriptor keeps the
    // unnamed rest until it ends with the process.
    if (!fileBeside_.isEmpty()) {
        const int error = errno;
        ::unlink(fileBeside_.constData());
        errno = error;
        fileBeside_.clear();
    }
    // The old bytes go back after the write under way, which a disk that never answers never
    // ends.
    inPlaceEnded_.wait(lock, [this] { return !writingInPlace_; });
}
