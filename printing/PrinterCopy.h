#pragma once

// A separate printer object with every setting of another: the printer's name first, since a
// change of printer puts some settings back to that printer's, then the page layout, the job
// settings and the print system's own options (pages per sheet, banners, page set, the printer's
// options such as resolution or paper source).

#include <QPrintEngine>
#include <QPrinter>
#include <memory>

// Where the print engine of the print system keeps its options for the job, as a list of names
// each followed by its value; the print dialog writes them there. Qt's private key of that name
// (qcups_p.h, Qt 6.4.2), which no public header offers. Should it change, the copy and the
// dialog's memory read and write an unused key: the options then stay as the dialog left them.
inline constexpr auto PPK_CupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

std::unique_ptr<QPrinter> CopyPrinter(const QPrinter& printer);
