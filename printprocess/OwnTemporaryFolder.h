#pragma once

// The temporary folder this process was given (TMPDIR), held as it was at the start: the folder
// that holds it, open, and its identity, so that what is removed later is that very folder and
// nothing that has taken its name since. Only a folder that the window's side makes for a print
// process is held; any other TMPDIR is never removed.

#include <QByteArray>
#include <sys/types.h>

class OwnTemporaryFolder {
public:
    explicit OwnTemporaryFolder(const QByteArray& path);
    ~OwnTemporaryFolder();
    OwnTemporaryFolder(const OwnTemporaryFolder&) = delete;
    OwnTemporaryFolder& operator=(const OwnTemporaryFolder&) = delete;

    bool Held() const { return container_ >= 0; }
    // Removes the folder with everything in it: a link is removed, never followed, and nothing on
    // another file system is entered. Does nothing when the folder is not held or is gone.
    void Remove() const;

private:
    int container_ = -1;
    QByteArray name_;
    dev_t device_ = 0;
    ino_t inode_ = 0;
};
