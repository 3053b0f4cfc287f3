#include "ExtendedAttributeCopy.h"

#include <QList>
#include <cerrno>
#include <functional>
#include <optional>
#include <set>
#include <sys/xattr.h>

namespace {

// Reads something whose size is asked for first, asking again should it grow in between.
std::optional<QByteArray> ReadSized(const std::function<ssize_t(char*, std::size_t)>& read) {
    for (;;) {
        const ssize_t size = read(nullptr, 0);
        if (size < 0)
            return std::nullopt;
        QByteArray value(size, '\0');
        const ssize_t got = read(value.data(), static_cast<std::size_t>(value.size()));
        if (got >= 0)
            return value.left(got);
        if (errno != ERANGE)
            return std::nullopt;
    }
}

// The names of a file's extended attributes (access control lists among them); none on a file
// system without them, nothing when they cannot be read.
std::optional<std::set<QByteArray>>
AttributeNames(const std::function<ssize_t(char*, std::size_t)>& list) {
    const std::optional<QByteArray> names = ReadSized(list);
    if (!names)
        return errno == ENOTSUP ? std::optional(std::set<QByteArray>()) : std::nullopt;
    std::set<QByteArray> result;
    for (const QByteArray& name : names->split('\0'))
        if (!name.isEmpty())
            result.insert(name);
    return result;
}

} // namespace

bool CopyExtendedAttributes(const QByteArray& replaced, int file) {
    const auto wanted = AttributeNames([&](char* list, std::size_t size) {
        return ::listxattr(replaced.constData(), list, size);
    });
    const auto present = AttributeNames(
        [&](char* list, std::size_t size) { return ::flistxattr(file, list, size); });
    if (!wanted || !present)
        return false;
    // The new file may have inherited the folder's default access control list.
    for (const QByteArray& name : *present)
        if (!wanted->contains(name) && ::fremovexattr(file, name.constData()) != 0)
            return false;
    for (const QByteArray& name : *wanted) {
        const auto value = ReadSized([&](char* buffer, std::size_t size) {
            return ::getxattr(replaced.constData(), name.constData(), buffer, size);
        });
        if (!value ||
            ::fsetxattr(file, name.constData(), value->constData(), value->size(), 0) != 0)
            return false;
    }
    return true;
}
