#pragma once

// What the thread that writes a picture shares with the window's thread while it writes: the
// window's thread may ask it to stop (the window is closing, a signal ends the program) and may
// give the save up outright, removing the file it made beside the target, while the writing
// thread is still waiting on the disk.
//
// The writing thread asks StopAsked() between its writes; once asked, it stops writing, puts
// back what it wrote over and removes what it made, and fails. A file beside the target is
// renamed onto it only through MoveUnlessGivenUp(), so that a save given up never takes the
// target's place afterwards.

#include <QByteArray>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

class SaveInProgress {
public:
    SaveInProgress() = default;
    SaveInProgress(const SaveInProgress&) = delete;
    SaveInProgress& operator=(const SaveInProgress&) = delete;

    // Writing thread.
    bool StopAsked() const { return stopAsked_.load(std::memory_order_acquire); }
    // The named file beside the target, to be removed if the save is given up; empty for none.
    void NoteFileBeside(const QByteArray& path);
    // Runs the rename unless the save has been given up; false, with errno ECANCELED, then.
    bool MoveUnlessGivenUp(const std::function<bool()>& rename);
    // Between these two the target itself is being written over: giving up then waits until
    // the old bytes are back.
    void BeginWritingInPlace();
    void EndWritingInPlace();

    // Window's thread: asks the writing thread to stop, removes the file beside at once and,
    // while the target itself is written over, waits until its old bytes are back.
    void GiveUp();

private:
    std::atomic<bool> stopAsked_{false};
    std::mutex mutex_;
    std::condition_variable inPlaceEnded_;
    bool givenUp_ = false;
    bool writingInPlace_ = false;
    QByteArray fileBeside_;
};
