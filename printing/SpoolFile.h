#pragma once

// The file into which Qt 6.4.2's CUPS print engine spools a document: a temporary file of
// libcups (cupsTempFd of CUPS 2.4.2, named "%05x%08x" after the process id and the clock, in
// TMPDIR or /tmp), opened when the painter begins and removed by the engine once the job is sent.
// A painter abandoned in the middle of its work leaves it behind, so the program finds it among
// the files it opened while the painter began. Should a later Qt or libcups spool otherwise,
// nothing is found and nothing removed.

#include <set>
#include <string>
#include <sys/types.h>

struct SpoolFile {
    int descriptor = -1;
    std::string path;
    // Which file it is, so that a descriptor the engine closed and the process reused is left.
    dev_t device = 0;
    ino_t inode = 0;
};

class SpoolFileWatch {
public:
    // Notes the files the process has open now.
    SpoolFileWatch();

    // The one file opened since, named as libcups names its temporary files; none when there is
    // no such file or more than one.
    SpoolFile Opened() const;

private:
    std::set<int> openBefore_;
};

// Removes the file and closes the descriptor of an abandoned engine, which never uses it again;
// a descriptor that holds another file by now is left open.
void RemoveSpoolFile(const SpoolFile& file);
