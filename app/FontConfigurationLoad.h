#pragma once

#include <thread>

// Fontconfig reads its configuration files and font caches the first time a font is looked up,
// the longest single step before the window can lay out its text. Started at the top of
// start-up, that reading runs on a thread of its own while Qt connects to the display; the
// window is built only once it is done, so fontconfig is never set up twice.
class FontConfigurationLoad {
public:
    FontConfigurationLoad();
    ~FontConfigurationLoad();
    FontConfigurationLoad(const FontConfigurationLoad&) = delete;
    FontConfigurationLoad& operator=(const FontConfigurationLoad&) = delete;

    // Returns once the configuration is read. Where no thread could be started, Qt reads it
    // itself at the first font, as it would without this.
    void Wait();

private:
    std::thread reading_;
};
