#include "FontConfigurationLoad.h"

#include <fontconfig/fontconfig.h>
#include <system_error>

FontConfigurationLoad::FontConfigurationLoad() {
    try {
        // FcInit keeps the configuration as the current one; Qt's first font lookup finds it.
        reading_ = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
        // No thread to spare: the first font lookup reads the configuration instead.
    }
}

FontConfigurationLoad::~FontConfigurationLoad() {
    Wait();
}

void FontConfigurationLoad::Wait() {
    if (reading_.joinable())
        reading_.join();
}
