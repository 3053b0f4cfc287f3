#pragma once

// The print server the print system names while one lives (CUPS_SERVER), the one before it
// again afterwards; libcups is told to read the name again each time.

#include <QByteArray>
#include <QtGlobal>
#include <cups/cups.h>

class NamedPrintServer {
public:
    explicit NamedPrintServer(const QByteArray& name) : before_(qgetenv("CUPS_SERVER")) {
        qputenv("CUPS_SERVER", name);
        cupsSetServer(nullptr);
    }
    ~NamedPrintServer() {
        qputenv("CUPS_SERVER", before_);
        cupsSetServer(nullptr);
    }
    NamedPrintServer(const NamedPrintServer&) = delete;
    NamedPrintServer& operator=(const NamedPrintServer&) = delete;

private:
    QByteArray before_;
};
