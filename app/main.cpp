// Start-up: the application, the main window, the message loop. The command line is ignored:
// Qt sees only the program's own name.

#include "ApplicationIcon.h"
#include "FontSubstitutes.h"
#include "QtTranslation.h"
#include "StartUp.h"

#include <QApplication>
#include <QStyleFactory>
#include <memory>

int main(int, char** argv) {
    // The layout scales itself to the screen's font; Qt must not scale it a second time.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    int qtArgumentCount = 1;
    char* qtArguments[] = {argv[0], nullptr};
    QApplication application(qtArgumentCount, qtArguments);
    InstallQtTranslation();
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Windows")));
    QApplication::setWindowIcon(ApplicationIcon());
    RegisterFontSubstitutes();

    return RunMainWindow([&application] { return std::make_unique<TForm1>(&application); });
}
