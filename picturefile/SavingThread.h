#pragma once

// The bytes of a picture go to the disk on a thread of their own, so that a slow disk, or one
// that never answers (a network file system whose server is gone, a FUSE file system that hangs),
// does not hold the window: meanwhile the window paints, and takes no input but what presses its
// close button (its access key, the mouse and keys on it) and its close box.
//
// A save that ends raises its failure here, as a save on the window's thread would
// (FileReplacement.h). When the window is closed meanwhile, or a signal ends the program
// (SIGTERM, SIGHUP, SIGINT), the save is given up (SaveInProgress.h): a file made beside the
// target is removed at once and the writing thread stops after its current write; where the
// target itself was being written over, its old bytes are written back before the program goes
// on ending. The command then ends without a word (EAbort), and the writing thread is left to end
// with the process. A write that the kernel lets a signal cut short (FUSE, NFS mounted with
// soft or intr) then ends with the process; one in an uninterruptible wait (a hard NFS mount whose
// server is gone) keeps the process alive until the disk answers, whatever the program does.

#include <QAbstractButton>
#include <QString>
#include <cstdint>
#include <vector>

void ReplaceFileContentsAwayFromWindow(const QString& path, std::vector<std::uint8_t> bytes,
                                       const QAbstractButton& closeButton);
