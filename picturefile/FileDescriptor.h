#pragma once

// An open file descriptor, owned: closed when it goes out of scope. Writing takes all the bytes
// or tells how many went out; flushing and closing tell whether the data reached the file, so
// that a failure of the disk is not lost in a destructor.

#include <cstddef>
#include <cstdint>
#include <sys/types.h>
#include <vector>

class SaveInProgress;

class FileDescriptor {
public:
    // Takes over the descriptor; a negative one stands for none.
    explicit FileDescriptor(int descriptor = -1) : descriptor_(descriptor) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor(FileDescriptor&& other) noexcept;
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    ~FileDescriptor();

    bool IsOpen() const { return descriptor_ >= 0; }
    int Get() const { return descriptor_; }

    // Writes the bytes in as many writes as the kernel needs; the number written, which is less
    // than all of them, with errno set, when a write failed or took nothing. With a save given,
    // the bytes go out in parts, and writing stops (ECANCELED) between two parts once the save
    // is asked to stop, so that a slow disk keeps no one waiting for more than one part.
    std::size_t Write(const std::vector<std::uint8_t>& bytes,
                      const SaveInProgress* save = nullptr) const;

    // The same for bytes at an offset of the file, which are written there whatever the file's
    // position.
    std::size_t WriteAt(const std::uint8_t* bytes, std::size_t count, off_t offset,
                        const SaveInProgress* save = nullptr) const;

    // Puts what was written on the disk; false, with errno set, when it did not get there.
    bool Flush() const;

    // Closes now; false, with errno set, when closing reports that data written before did not
    // reach the file. Closing one that is not open does nothing.
    bool Close();

private:
    int descriptor_;
};
