#include "FileDescriptor.h"

#include <cerrno>
#include <unistd.h>
#include <utility>

FileDescriptor::FileDescriptor(FileDescriptor&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)) {}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
        Close();
        descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
}

FileDescriptor::~FileDescriptor() {
    Close();
}

std::size_t FileDescriptor::Write(const std::vector<std::uint8_t>& bytes) const {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(descriptor_, bytes.data() + written, bytes.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return written;
        if (count == 0) {
            // A device that takes nothing and says nothing: as a full one.
            errno = ENOSPC;
            return written;
        }
        written += static_cast<std::size_t>(count);
    }
    return written;
}

bool FileDescriptor::Flush() const {
    return ::fsync(descriptor_) == 0;
}

bool FileDescriptor::Close() {
    if (descriptor_ < 0)
        return true;
    return ::close(std::exchange(descriptor_, -1)) == 0;
}
