// Start-up: the command line's two answers, then the application, the main window, the message
// loop. Qt sees only the program's own name: no other argument reaches it.

#include "ApplicationIcon.h"
#include "CommandLine.h"
#include "FontConfigurationLoad.h"
#include "FontSubstitutes.h"
#include "QtTranslation.h"
#include "StartUp.h"
#include "TerminationSignals.h"
#include "UnpaintableScreen.h"
#include "WindowStyle.h"

#include <QApplication>
#include <cstdio>
#include <memory>

int main(int argumentCount, char** arguments) {
    if (const auto answer = AnswerCommandLine(argumentCount, arguments)) {
        std::fwrite(answer->text.data(), 1, answer->text.size(), stdout);
        return answer->exitCode;
    }
    FontConfigurationLoad fontConfiguration;
    // The layout scales itself to the screen's font; Qt must not scale it a second time.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    int qtArgumentCount = 1;
    char* qtArguments[] = {arguments[0], nullptr};
    // The desktop entry's name: Wayland desktops match the window to the entry by it (X ones
    // by the window's class, which stays the program's name).
    QGuiApplication::setDesktopFileName(QStringLiteral(NUBIREKA_APPLICATION_ID));
    QApplication application(qtArgumentCount, qtArguments);
    if (const auto declined = DeclineUnpaintableScreen()) {
        // Fontconfig's reading ends before the application, whose font database it fills.
        fontConfiguration.Wait();
        return *declined;
    }
    InstallTerminationSignals();
    InstallQtTranslation();
    UseWindowStyle();
    QApplication::setWindowIcon(ApplicationIcon());
    fontConfiguration.Wait();
    RegisterFontSubstitutes();

    return RunMainWindow([&application] { return std::make_unique<TForm1>(&application); });
}
