// Saves the bytes read from standard input to the path given, as the program saves a picture,
// so that a test can save as another user. A failure's message goes to standard error, in UTF-8,
// and ends the program with 1.

#include "Exception.h"
#include "FileReplacement.h"

#include <QFile>
#include <iostream>
#include <iterator>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " PATH < BYTES\n";
        return 2;
    }
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(std::cin),
                                          std::istreambuf_iterator<char>()};
    try {
        ReplaceFileContents(QFile::decodeName(argv[1]), bytes);
    } catch (const Exception& failure) {
        std::cerr << failure.what();
        return 1;
    }
    return 0;
}
