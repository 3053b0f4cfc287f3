/*
 * Owns a descriptor through moves, which leave the source at -1 so that only one object ever
 * closes it; Write and WriteAt both go through WriteAll, each with its own write call.
 */
#include "FileDescriptor.h"

#include "SaveInProgress.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>
#include <utility>

FileDescriptor::FileDescriptor(FileDescriptor&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)) {}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    // A self-move would otherwise close the very descriptor it is about to keep.
    if (this != &other) {
        Close();
        descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
}

FileDescriptor::~FileDescriptor() {
    Close();
}

namespace {
// One part of a save's bytes: about what a network or FUSE file system takes in one request.
constexpr std::size_t PartBytes = 128 * 1024;

// Hands the bytes to the write call until all are taken; see FileDescriptor::Write.
template <typename WriteCall>
std::size_t WriteAll(const std::uint8_t* bytes, std::size_t count, const SaveInProgress* save,
                     WriteCall writeCall) {
    std::size_t written = 0;
    while (written < count) {
        if (save && save->StopAsked()) {
            errno = ECANCELED;
            return written;
        }
        // With a save the bytes go in parts of at most PartBytes, so StopAsked is checked between
        // them: 300 KiB goes out as 128, 128 and 44 KiB. Without a save the whole rest is offered
        // to each call.
        const std::size_t part = save ? std::min(PartBytes, count - written) : count - written;
        const ssize_t taken = writeCall(bytes + written, part, written);
        // A signal broke the call before it took anything, so the same part is offered again.
        if (taken < 0 && errno == EINTR)
            continue;
        if (taken < 0)
            return written;
        if (taken == 0) {
            // A device that takes nothing and says nothing: as a full one.
            errno = ENOSPC;
            return written;
        }
        written += static_cast<std::size_t>(taken);
    }
    return written;
}
} // namespace

std::size_t FileDescriptor::Write(const std::vector<std::uint8_t>& bytes,
                                  const SaveInProgress* save) const {
    return WriteAll(bytes.data(), bytes.size(), save,
                    [this](const std::uint8_t* part, std::size_t count, std::size_t) {
                        return ::write(descriptor_, part, count);
                    });
}

std::size_t FileDescriptor::WriteAt(const std::uint8_t* bytes, std::size_t count, off_t offset,
                                    const SaveInProgress* save) const {
    return WriteAll(
        bytes, count, save,
        [this, offset](const std::uint8_t* part, std::size_t partCount, std::size_t before) {
            // The offset moves on by what the earlier parts took, so each part lands right after
            // the one before.
            return ::pwrite(descriptor_, part, partCount, offset + static_cast<off_t>(before));
        });
}

bool FileDescriptor::Flush() const {
    return ::fsync(descriptor_) == 0;
}

bool FileDescriptor::Close() {
    if (descriptor_ < 0)
        return true;
    // The member is set to -1 before closing, so a failed close is not tried again by the
    // destructor.
    return ::close(std::exchange(descriptor_, -1)) == 0;
}
