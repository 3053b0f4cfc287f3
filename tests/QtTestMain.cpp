// The main of every layer test: a QApplication on the headless platform.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    // Qt keeps settings (the file dialog's history) and caches in the user's folders, and
    // without a runtime folder makes /tmp/runtime-<user>; the tests keep all of it in the build
    // tree.
    const QString home = QStringLiteral(NUBIREKA_TEST_HOME_DIR);
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME",
                                 "XDG_STATE_HOME", "XDG_RUNTIME_DIR"}) {
        const QString folder = home + QLatin1Char('/') + QLatin1String(variable);
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv(variable, QFile::encodeName(folder));
    }
    // No session bus: the user's desktop bus is not reached, and none is autolaunched that
    // would outlive the test.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    // The printing tests name their own print server; every other test reaches none, not the
    // machine's: a socket that nothing listens on.
    if (qEnvironmentVariableIsEmpty("CUPS_SERVER"))
        qputenv("CUPS_SERVER", QFile::encodeName(home + QStringLiteral("/no-print-server.sock")));
    testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
