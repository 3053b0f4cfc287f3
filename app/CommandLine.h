#pragma once

// The two options that every program answers, read before the application object exists, so
// that neither opens a window nor needs a display. The program takes no other option for its
// work: every other argument is ignored.

#include <optional>
#include <string>

struct CommandLineAnswer {
    std::string text; // what goes to standard output
    int exitCode;
};

// The answer to the first "--help" or "--version" among the arguments after the program's
// name; nothing when there is neither and the program runs.
std::optional<CommandLineAnswer> AnswerCommandLine(int argumentCount, const char* const* arguments);
