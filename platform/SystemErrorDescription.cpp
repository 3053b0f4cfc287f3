#include "SystemErrorDescription.h"

#include <clocale>
#include <cstring>
#include <locale.h>

namespace {
// The names under which Debian installs the Japanese UTF-8 locale; the messages come out in that
// locale's character set.
constexpr const char* JapaneseLocaleNames[] = {"ja_JP.UTF-8", "ja_JP.utf8"};

locale_t JapaneseLocale() {
    for (const char* name : JapaneseLocaleNames)
        if (const locale_t japanese = newlocale(LC_ALL_MASK, name, nullptr))
            return japanese;
    return nullptr;
}
} // namespace

QString SystemErrorDescription(int error) {
    const locale_t japanese = JapaneseLocale();
    if (!japanese)
        return QString::fromUtf8(strerrordesc_np(error));
    const QString description = QString::fromUtf8(strerror_l(error, japanese));
    freelocale(japanese);
    return description;
}
