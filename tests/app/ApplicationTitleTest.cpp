/*
 * Checks that the title is the last path component up to its first dot, lower-cased after its
 * first letter; a name starting with a dot gives an empty title.
 */
#include "ApplicationTitle.h"

#include <gtest/gtest.h>

namespace {

TEST(ApplicationTitle, IsTheFileNameUpToItsFirstDotWithOnlyTheFirstLetterKept) {
    const std::pair<const char*, const char*> cases[] = {
        {"ABC.DEF.EXE", "Abc"},
        {"/work/main/build/nubireka", "nubireka"},
        {"C:/Programs/StereoGram.exe", "Stereogram"},
        {"/opt/x/MiXeD", "Mixed"},
        {"relative/dir.with.dots/Tool", "Tool"},
        {".hidden", ""},
    };
    for (auto [file, title] : cases)
        EXPECT_EQ(ApplicationTitleFromFileName(QString::fromUtf8(file)), QString::fromUtf8(title))
            << file;
}

} // namespace
