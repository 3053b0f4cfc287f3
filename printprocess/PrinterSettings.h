#pragma once

// The current printer's settings put on a printer object before the print dialog, and read back
// from it once the dialog is confirmed.

#include "PrintSettings.h"

#include <QPrintEngine>
#include <QPrinter>
#include <optional>

// Where the print engine of the print system keeps the options chosen in the dialog's printer
// properties, as names each followed by its value: Qt's private key of that name (qcups_p.h),
// checked on Qt 6.4.2 (Debian 12) and 6.8.2 (Debian 13). On other versions the key is neither read
// nor written: the printer's options then stay at the queue's defaults, and the rest of the
// settings still holds.
inline constexpr auto CupsOptionsKey = QPrintEngine::PrintEnginePropertyKey(0xfe00);
bool CupsOptionsKeyChecked(const char* qtVersion);

// With the options of the printer's properties only where the key is checked.
void ApplySettings(const PrintSettings& settings, QPrinter& printer, bool withOptions);
PrintSettings ReadSettings(QPrinter& printer, bool withOptions);

// The settings a confirmed dialog leaves: the printer, the copies, the two-sided setting and the
// colour mode as the dialog shows them; the page layout and the printer's options as chosen in
// its printer properties, or, when those were not opened and the printer is the same, as they
// were before, whatever the queue's defaults have become meanwhile.
PrintSettings ConfirmedSettings(const PrintSettings& fromDialog,
                                const std::optional<PrintSettings>& before, bool propertiesOpened);
