/*
 * Scans the arguments for the two informational options and gives the text to print with exit code
 * 0, or nothing so that start-up goes on.
 */
#include "CommandLine.h"

#include <string_view>

namespace {
// Japanese, as everything the user reads, in UTF-8.
constexpr std::string_view Usage =
    "使い方: nubireka [--help | --version]\n"
    "\n"
    "ごく短い文字列からランダムドットの立体視画像を描くウィンドウを開きます。\n"
    "\n"
    "  --help     この説明を表示して終了します\n"
    "  --version  版を表示して終了します\n"
    "\n"
    "ほかの引数は無視します。\n";
} // namespace

std::optional<CommandLineAnswer> AnswerCommandLine(int argumentCount,
                                                   const char* const* arguments) {
    // Index 0 is the program's name; the first of the two options met wins, so "--version --help"
    // prints the version.
    for (int index = 1; index < argumentCount; ++index) {
        const std::string_view argument = arguments[index];
        if (argument == "--help")
            return CommandLineAnswer{std::string(Usage), 0};
        if (argument == "--version")
            return CommandLineAnswer{"nubireka " NUBIREKA_VERSION "\n", 0};
    }
    return std::nullopt;
}
