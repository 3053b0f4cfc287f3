#include "CodePage932.h"

#include "DescriptorLimit.h"
#include "Exception.h"
#include "SystemMessages.h"

#include <gtest/gtest.h>
#include <iconv.h>
#include <optional>
#include <thread>

namespace {

struct ConversionCase {
    const char* name;
    QString text;
    std::string bytes;
};

class CodePage932Conversion : public testing::TestWithParam<ConversionCase> {};

TEST_P(CodePage932Conversion, EncodesEachCharacterAsWindowsDoes) {
    EXPECT_EQ(ToCodePage932(GetParam().text), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CodePage932Conversion,
    testing::Values(
        ConversionCase{"StartText", QStringLiteral("ﾊﾟﾀｰﾝ入力"),
                       "\xCA\xDF\xC0\xB0\xDD\x93\xFC\x97\xCD"},
        ConversionCase{"Hiragana", QStringLiteral("あいう"), "\x82\xA0\x82\xA2\x82\xA4"},
        ConversionCase{"IdeographicSpace", QStringLiteral("　"), "\x81\x40"},
        // Windows' own extensions of Shift-JIS: the wave dash of code page 932 and a NEC digit.
        ConversionCase{"FullwidthTilde", QStringLiteral("～"), "\x81\x60"},
        ConversionCase{"CircledDigitOne", QStringLiteral("①"), "\x87\x40"},
        ConversionCase{"Emoji", QString::fromUcs4(U"a\U0001F600b"), "a?b"},
        ConversionCase{"RareIdeograph", QString::fromUcs4(U"\U00020B9F"), "?"},
        ConversionCase{"Empty", QString(), ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CodePage932Decoding, DropsALoneLeadByteAtTheEnd) {
    EXPECT_EQ(FromCodePage932("a\x82\xA0\x82"), QStringLiteral("aあ"));
    EXPECT_EQ(FromCodePage932("\x82"), QString());
}

TEST(CodePage932Decoding, RoundTripsEveryCharacterOfTheStartText) {
    const QString text = QStringLiteral("ﾊﾟﾀｰﾝ入力 ABC あい①");
    EXPECT_EQ(FromCodePage932(ToCodePage932(text)), text);
}

} // namespace

namespace {

// Without the converters of the C library, as when no descriptor is left to load them, the
// conversion fails as a failure of the program's own, and works again once they can be loaded.
// Run on threads of their own, which have no converter open yet.
TEST(CodePage932Failure, WithoutTheConvertersFailsAsALackOfSystemResources) {
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers' own checks open descriptors (a pipe to probe memory), which the limit
    // takes away: their reports would be of the limit, not of the conversion.
    GTEST_SKIP() << "a sanitizer build checks nothing without free descriptors";
#endif
    // The C library reads its list of converters once a process, at the first conversion of
    // any kind; read without descriptors, the list stays empty for good. With the list read
    // here, what meets the limit is the loading of the code page's own converter.
    iconv_close(iconv_open("UTF-8", "UTF-32LE"));
    std::optional<QString> failure;
    std::thread([&] {
        const NoFreeDescriptors limit;
        try {
            ToCodePage932(QStringLiteral("あ"));
        } catch (const EOutOfResources& lack) {
            failure = lack.Message();
        }
    }).join();
    ASSERT_TRUE(failure.has_value()) << "the conversion did not fail";
    EXPECT_EQ(*failure, SystemMessages::OutOfResources);
    std::string converted;
    std::thread([&] { converted = ToCodePage932(QStringLiteral("あ")); }).join();
    EXPECT_EQ(converted, "\x82\xA0");
}

} // namespace
