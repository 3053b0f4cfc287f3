#pragma once

// The room a file written in place needs on its disk, made certain before its first old byte is
// written over; see InPlaceWriting.h.

#include <QByteArray>
#include <cstddef>
#include <sys/stat.h>
#include <sys/types.h>

// Whether the new length is within the file size limit and the room for it is certain: reserved
// (fallocate, keeping the file's length) where the file system can reserve, and counted from the
// disk's free room where it cannot or where writing over old bytes needs new blocks (copy on
// write, shared blocks). False, with errno set (EFBIG, ENOSPC, EDQUOT), when it is not; nothing
// stays reserved then.
bool ReserveRoomInPlace(int file, const QByteArray& target, const struct stat& opened,
                        std::size_t newSize);

// Gives back what was reserved past the old end of the file.
void ReleaseRoomPastEnd(int file, off_t oldLength, std::size_t newSize);
