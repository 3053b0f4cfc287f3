#pragma once

// The C library's description of a system error (errno), in Japanese where a ja_JP locale is
// installed (glibc's Japanese messages come with Debian's libc-l10n), else in the C library's
// own words.

#include <QString>

QString SystemErrorDescription(int error);
