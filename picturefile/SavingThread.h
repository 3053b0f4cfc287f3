#pragma once

// The bytes of a picture go to the disk on a thread of their own, so that a slow disk, or one
// that never answers (a network file system whose server is gone, a FUSE file system that hangs),
// does not hold the window: meanwhile the window paints, and takes no input but what presses its
// close button (its access key, the mouse and keys on it) and its close box.
//
// A save that ends raises its failure here, as a save on the window's thread would
// (FileReplacement.h). When the window is closed meanwhile, or a signal ends the program
// (SIGTERM, SIGHUP, SIGINT), the save is given up (SaveInProgress.h): the writing thread stops
// after the part it is writing, removes the file it made beside the target, or, where it was
// writing over the target itself, writes its old bytes back; the command then ends without a
// word (EAbort) and the program goes on ending. A file beside is waited for one part's time and
// a little more: a disk that holds a write longer (a network server that has gone, a FUSE file
// system that hangs) leaves it beside the target when the program ends, and the kernel ends the
// write with the process where the file system lets a signal cut it short (FUSE, NFS mounted
// soft). A target written over is waited for until its old bytes are back, however long that
// takes. A write in an uninterruptible wait (a hard NFS mount whose server is gone) keeps the
// process alive until the disk answers, whatever the program does.

#include <QAbstractButton>
#include <QString>
#include <cstdint>
#include <vector>

void ReplaceFileContentsAwayFromWindow(const QString& path, std::vector<std::uint8_t> bytes,
                                       const QAbstractButton& closeButton);
