#pragma once

// What the file tests look at: the picture as saved, file contents, the names in a folder and
// the failure a save raises.

#include "Exception.h"
#include "TBitmap.h"

#include <QFile>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <dirent.h>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// The drawn picture at the depth of an X server: a file of 1,010,938 bytes.
inline TBitmap Picture() {
    TBitmap surface(737, 457, ColourDepth::Bits24);
    for (int y = 0; y < surface.Height(); y += 3)
        surface.FillRect(y % 700, y, y % 700 + 30, y + 2, ColourFromRgb(y & 0xFF, 40, 200));
    return surface;
}

// "立体視.bmp" as a file manager finds it: its UTF-8 bytes.
inline const std::string PictureNameOnDisk = "\xE7\xAB\x8B\xE4\xBD\x93\xE8\xA6\x96.bmp";

inline Bytes BytesOf(const QByteArray& text) {
    return Bytes(text.begin(), text.end());
}

inline QByteArray NativeName(const QString& path) {
    return QFile::encodeName(path);
}

inline Bytes ContentOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray content = file.readAll();
    return Bytes(content.begin(), content.end());
}

inline void PutContent(const QString& path, const QByteArray& content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(content), content.size());
}

// The names in a folder as the file system holds them, bytes and all, hidden ones included.
inline std::vector<std::string> NamesIn(const QString& folder) {
    std::vector<std::string> names;
    DIR* directory = ::opendir(NativeName(folder).constData());
    if (!directory)
        return names;
    while (const dirent* entry = ::readdir(directory)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(directory);
    std::sort(names.begin(), names.end());
    return names;
}

// The file at a path itself, not where a link points.
inline struct stat StatusOf(const QString& path) {
    struct stat status {};
    ::lstat(NativeName(path).constData(), &status);
    return status;
}

// Expects the failure of the given kind with the given message.
template <typename Failure>
void ExpectFailure(const std::function<void()>& save, const QString& message) {
    try {
        save();
        ADD_FAILURE() << "no failure raised";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.Message().toStdString(), message.toStdString());
    } catch (const Exception& other) {
        ADD_FAILURE() << "another failure: " << other.what();
    }
}
