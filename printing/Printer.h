#pragma once

// The current printer: the printer that printing uses, with its settings. There is none until the
// first print takes the system's default printer; each confirmed print dialog replaces it, and it
// lasts as long as its owner. While a document is open on it, the program counts as printing.

#include "SpoolFile.h"

#include <QPainter>
#include <QPrinter>
#include <QWidget>
#include <memory>

class TPrinter {
public:
    // A print server that asks for a password is answered in a dialog owned by the widget.
    explicit TPrinter(QWidget* promptOwner);
    ~TPrinter();
    TPrinter(const TPrinter&) = delete;
    TPrinter& operator=(const TPrinter&) = delete;

    bool HasPrinter() const { return settings_ != nullptr; }

    // Makes the system's default printer the current one; fails when there is no default
    // printer or its name is not that of an installed printer.
    void TakeSystemDefault();

    // A separate printer object on the current printer with a copy of all its settings, for a
    // print dialog to change; the current printer stays as it is until Replace. Also while
    // printing, from the settings as they were when the job began.
    std::unique_ptr<QPrinter> CopyForDialog() const;

    // Makes the printer and settings confirmed in a print dialog the current printer. Refused
    // while printing; fails after the change when the printer has no settings that carry the
    // number of copies.
    void Replace(std::unique_ptr<QPrinter> chosen);

    bool Printing() const { return painter_ != nullptr; }

    // Opens a document with an empty name and its first page on the current printer, and returns
    // the page to draw on, in printer pixels from the printable area's top-left corner.
    QPainter& BeginDoc();

    // Ends the page and the document and hands the job to the print system; true when the print
    // system took it. Until it has answered, the window goes on handling what waits for it: it
    // repaints, commands run inside the print, and a server that asks for a password is answered
    // in a dialog owned by the prompt owner. Ending is a step of its own, never left to the
    // destructor, so that what the print system said reaches the caller. When ending throws, the
    // document is abandoned, and a lack of memory fails as such.
    bool EndDoc();

    // Gives up the open document of a painter that threw: the painter and the printer under it
    // are left as they are, the document's spool file is removed, and the program no longer
    // counts as printing. The next document opens on a printer made anew from the settings.
    void AbandonDoc();

private:
    QWidget* promptOwner_;
    std::unique_ptr<QPrinter> printer_;
    // A copy of the current printer's settings that printing never touches: the document is
    // ended on a thread of its own while a dialog may copy them.
    std::unique_ptr<QPrinter> settings_;
    std::unique_ptr<QPainter> painter_;
    // The open document's spool file.
    SpoolFile spoolFile_;
};
