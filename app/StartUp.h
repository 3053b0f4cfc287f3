#pragma once

// Start-up once the application object exists: the main window is built, shown and served by
// the message loop until it closes.

#include "TForm1.h"

#include <functional>
#include <memory>

// How the main window is built: the program passes TForm1's constructor.
using MainWindowFactory = std::function<std::unique_ptr<TForm1>()>;

// Runs the program and returns its exit code: 0 once the window has closed, 1 after a failure
// that kept the window from being built or escaped the message loop, which is shown first.
int RunMainWindow(const MainWindowFactory& createMainWindow);
