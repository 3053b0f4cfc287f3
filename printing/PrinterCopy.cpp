/*
 * Builds a new QPrinter with another's settings: the name is set first, then each listed engine
 * property is read from the source engine and written to the copy's, and last the print range and
 * page span, which are not among those properties.
 */
#include "PrinterCopy.h"

#include <array>

namespace {
// The engine's settings that can be written, after the printer's name; the page layout carries
// the paper, the orientation and the margins.
constexpr std::array CopiedSettings{
    QPrintEngine::PPK_QPageLayout,    QPrintEngine::PPK_FullPage,
    QPrintEngine::PPK_Resolution,     QPrintEngine::PPK_PaperSource,
    QPrintEngine::PPK_Duplex,         QPrintEngine::PPK_ColorMode,
    QPrintEngine::PPK_CopyCount,      QPrintEngine::PPK_CollateCopies,
    QPrintEngine::PPK_PageOrder,      QPrintEngine::PPK_DocumentName,
    QPrintEngine::PPK_Creator,        QPrintEngine::PPK_OutputFileName,
    QPrintEngine::PPK_PrinterProgram, QPrintEngine::PPK_SelectionOption,
    QPrintEngine::PPK_FontEmbedding,  PPK_CupsOptions,
};
} // namespace

std::unique_ptr<QPrinter> CopyPrinter(const QPrinter& printer) {
    auto copy = std::make_unique<QPrinter>();
    // Set before the properties: changing the printer puts some settings back to that printer's,
    // which would undo values copied before it.
    copy->setPrinterName(printer.printerName());
    const QPrintEngine& from = *printer.printEngine();
    QPrintEngine& to = *copy->printEngine();
    for (const QPrintEngine::PrintEnginePropertyKey setting : CopiedSettings)
        to.setProperty(setting, from.property(setting));
    copy->setPrintRange(printer.printRange());
    copy->setFromTo(printer.fromPage(), printer.toPage());
    return copy;
}
