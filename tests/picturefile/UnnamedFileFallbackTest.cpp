// Where a file system has no files without a name (O_TMPFILE fails with EOPNOTSUPP on NFS and
// some overlay file systems, with EISDIR on old kernels), the new file is made under a hidden name
// beside the target instead. No file system of this machine lacks them, so the fault is made:
// the saving program runs under strace, which fails the unnamed file's creation in the target's
// folder (-P names the folder, which nothing else of the save opens).

#include "BitmapFileEncoder.h"
#include "FileTesting.h"
#include "TracedSaving.h"

#include <QTemporaryDir>

namespace {

// Saves the bytes to the path with the saving program under strace, which fails every openat of
// the folder with the error.
Traced SaveWithFailingOpenOf(const QString& folder, const char* error, const QString& path,
                             const Bytes& bytes, const QString& traceFile) {
    return SaveTraced({QStringLiteral("-e"), QStringLiteral("trace=openat"), QStringLiteral("-e"),
                       QStringLiteral("inject=openat:error=%1").arg(QLatin1StringView(error)),
                       QStringLiteral("-P"), folder},
                      path, bytes, traceFile);
}

// The first line of the trace that holds the text; empty when none does.
std::string TracedLineWith(const std::string& trace, const std::string& text) {
    const std::size_t found = trace.find(text);
    if (found == std::string::npos)
        return {};
    const std::size_t start = trace.rfind('\n', found);
    const std::size_t end = trace.find('\n', found);
    return trace.substr(start == std::string::npos ? 0 : start + 1,
                        end == std::string::npos ? std::string::npos : end - start - 1);
}

struct FallbackCase {
    const char* name;
    const char* error;
    // An earlier file stands at the path.
    bool replacing;
};

void PrintTo(const FallbackCase& test, std::ostream* out) {
    *out << test.name;
}

class NoUnnamedFiles : public testing::TestWithParam<FallbackCase> {};

TEST_P(NoUnnamedFiles, TheFileIsMadeUnderAHiddenNameAndNothingIsLeftBeside) {
    if (const auto unusable = StraceUnusable())
        GTEST_SKIP() << "SKIPPED: " << *unusable;
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    const QString folder = base.filePath(QStringLiteral("pictures"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString path = folder + QStringLiteral("/立体視.bmp");
    if (GetParam().replacing) {
        PutContent(path, "earlier picture");
    }
    const ino_t earlier = StatusOf(path).st_ino;
    const Bytes pictureFile = EncodeBitmapFile(Picture());

    const Traced saved = SaveWithFailingOpenOf(folder, GetParam().error, path, pictureFile,
                                               base.filePath(QStringLiteral("trace")));
    EXPECT_EQ(saved.exitCode, 0) << saved.failure;
    // The fault was met: the unnamed file was asked for and refused.
    const std::string request = TracedLineWith(saved.trace, "O_TMPFILE");
    EXPECT_NE(request.find(std::string("= -1 ") + GetParam().error), std::string::npos)
        << saved.trace;
    EXPECT_NE(request.find("(INJECTED)"), std::string::npos) << saved.trace;
    EXPECT_EQ(ContentOf(path), pictureFile);
    if (GetParam().replacing) {
        EXPECT_NE(StatusOf(path).st_ino, earlier) << "written in place instead of replaced";
    }
    EXPECT_EQ(NamesIn(folder), std::vector<std::string>{PictureNameOnDisk});
}

INSTANTIATE_TEST_SUITE_P(
    Errors, NoUnnamedFiles,
    testing::Values(FallbackCase{"NewFileWhereTheFileSystemHasNone", "EOPNOTSUPP", false},
                    FallbackCase{"ReplacementWhereTheFileSystemHasNone", "EOPNOTSUPP", true},
                    FallbackCase{"NewFileOnAKernelWithout", "EISDIR", false},
                    FallbackCase{"ReplacementOnAKernelWithout", "EISDIR", true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
