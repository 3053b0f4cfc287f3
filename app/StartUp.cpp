#include "StartUp.h"

#include "FailureGuard.h"

#include <QApplication>

int RunMainWindow(const MainWindowFactory& createMainWindow) {
    std::unique_ptr<TForm1> form;
    bool closed = false;
    // The same guard as the buttons': a failure is shown once, a lack of memory included.
    Guarded([&] {
        form = createMainWindow();
        form->show();
        form->activateWindow();
        QApplication::exec();
        closed = true;
    })();
    // A window whose constructor failed is gone, and with it the one main window.
    if (!form)
        Form1 = nullptr;
    return closed ? 0 : 1;
}
