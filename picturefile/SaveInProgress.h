#pragma once

// What the thread that writes a picture shares with the window's thread while it writes: the
// window's thread may give the save up (the window is closing, a signal ends the program) while
// the writing thread is still waiting on the disk.
//
// The writing thread asks StopAsked() between the parts it writes; once asked, it stops writing,
// puts back the old bytes it wrote over, removes the file it made beside the target, and fails.
// A file beside the target is renamed onto it only through MoveUnlessGivenUp(), so that a save
// given up never takes the target's place afterwards. The window's thread does none of that
// itself: on a FUSE or network file system, removing a file that another thread is writing
// waits, uninterruptibly, until that write is over.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

class SaveInProgress {
public:
    SaveInProgress() = default;
    SaveInProgress(const SaveInProgress&) = delete;
    SaveInProgress& operator=(const SaveInProgress&) = delete;

    // Writing thread.
    bool StopAsked() const;
    // Runs the rename unless the save has been given up; false, with errno ECANCELED, then.
    bool MoveUnlessGivenUp(const std::function<bool()>& rename);
    // Between these two the target itself is being written over.
    void BeginWritingInPlace();
    void EndWritingInPlace();
    // The save has ended and cleaned up after itself, whatever its outcome.
    void Finish();

    // Window's thread: asks the writing thread to stop and waits until it has cleaned up. A
    // target written over is waited for until its old bytes are back, however long the disk
    // takes; a file beside the target for at most the time given, after which the program may
    // end and leave it, the disk not having let go of the write under way.
    void GiveUp(std::chrono::milliseconds besideWait);

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool givenUp_ = false;
    bool writingInPlace_ = false;
    bool finished_ = false;
};
