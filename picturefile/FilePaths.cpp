/*
 * Resolves a path one symbolic link at a time, reading each link into a buffer that grows until it
 * holds the whole link.
 */
#include "FilePaths.h"

#include "SaveFailures.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The kernel's own limit on links followed in one path.
constexpr int MostLinksFollowed = 40;

QByteArray ContentOfLink(const QByteArray& link) {
    QByteArray content(256, '\0');
    for (;;) {
        const ssize_t length = ::readlink(link.constData(), content.data(), content.size());
        if (length < 0)
            return {};
        // A result that fills the buffer may have been cut short, so the buffer doubles and
        // readlink is asked again.
        if (length < content.size())
            return content.left(length);
        content.resize(content.size() * 2);
    }
}

} // namespace

QByteArray FolderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    if (slash == 0)
        return QByteArrayLiteral("/");
    return path.left(slash);
}

QByteArray FollowSymbolicLinks(QByteArray path, const QString& pathAsGiven) {
    for (int followed = 0; followed < MostLinksFollowed; ++followed) {
        struct stat status {};
        // A path that cannot be stat'ed, such as a link's missing target, ends the walk as it
        // stands.
        if (::lstat(path.constData(), &status) != 0 || !S_ISLNK(status.st_mode))
            return path;
        const QByteArray content = ContentOfLink(path);
        if (content.isEmpty())
            RaiseCannotCreate(pathAsGiven);
        // A relative link counts from the link's own folder: "/a/b" holding "c" leads to "/a/c".
        path = content.startsWith('/') ? content : FolderOf(path) + '/' + content;
    }
    RaiseCannotCreate(pathAsGiven);
}
