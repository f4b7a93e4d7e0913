/*
 * Carries out the driver's "pdf=" and "ps=" steps, each of which prints one proof page kind of an
 * open font to a file. The step's argument is parsed into a request, the output file is named
 * after the font's path, and a printer backend that answers with that file is installed while the
 * sample job runs. Both steps share this path and differ in route and extension. A PDF also needs
 * a device printer, which has to be set before the step runs.
 */
#include "print_steps.h"

#include <charconv>
#include <iostream>
#include <optional>
#include <string>

#include "fontdb/character.h"
#include "foundation/failure.h"
#include "output/proof/postscript_pages.h"
#include "output/proof/print_sample.h"

namespace vm {
namespace {

constexpr PaperSize kA4{595.0, 842.0};
constexpr PaperSize kLetter{612.0, 792.0};
constexpr std::string_view kLetterSuffix = "@letter";

// Borrowed, not owned: it has to outlive the PDF steps that use it, and while it is null those
// steps are refused.
PrinterBackend* g_devicePrinter = nullptr;

/// What a print step asks for.
struct ProofRequest {
    std::string kind;
    PrintSampleSettings settings;
    /// The character of a one-character page.
    std::optional<uint16_t> code;
    PaperSize paper = kA4;
};

// Callers rely on this not returning: they have no fallback after it. The reason goes to stderr
// here because the failure itself carries the silent message.
[[noreturn]] void Refuse(std::string_view argument, std::string_view why) {
    std::cerr << "fontdriver: '" << argument << "': " << why << "\n";
    Failure(Message::Silent);
}

uint16_t FirstCode(FontHandle font) {
    for (uint16_t code = 0; code < font->slotCount; ++code)
        if (CharExists(font, code)) return code;
    Failure(Message::Silent);
}

/// The settings of the page KIND, as the Print Sample dialog leaves them by default with that
/// kind chosen.
ProofRequest ParseRequest(FontHandle font, std::string_view argument) {
    ProofRequest request;
    std::string_view rest = argument;
    // The suffix has to go before the number is read: "character:65@letter" becomes Letter paper
    // and "character:65", while a leftover "@letter" would make the code invalid.
    if (rest.ends_with(kLetterSuffix)) {
        request.paper = kLetter;
        rest.remove_suffix(kLetterSuffix.size());
    }
    const size_t colon = rest.find(':');
    request.kind = std::string(rest.substr(0, colon));
    PrintSampleSettings& settings = request.settings;
    // The defaults are copied into the request, so the choices below affect this one job.
    settings = PrintSettings();
    if (request.kind == "sample") {
        settings.pageKind = SamplePageKind::SampleText;
    } else if (request.kind == "keymap") {
        settings.pageKind = SamplePageKind::KeyMap;
    } else if (request.kind == "kerning") {
        settings.pageKind = SamplePageKind::KerningPairs;
    } else {
        settings.pageKind = SamplePageKind::Characters;
        if (request.kind == "character") {
            settings.characterLayout = static_cast<int16_t>(CharacterLayout::FullPage);
        } else if (request.kind == "points") {
            settings.characterLayout = static_cast<int16_t>(CharacterLayout::ShowPoints);
        } else if (request.kind == "coordinates") {
            settings.characterLayout =
                static_cast<int16_t>(CharacterLayout::ShowPointsAndCoordinates);
        } else {
            Refuse(argument,
                   "the kind is one of sample, keymap, kerning, character, points, coordinates");
        }
        // Besides giving the default character, a set code marks the kind as one that accepts a
        // number; the check below depends on it.
        request.code = FirstCode(font);
    }
    if (colon != std::string_view::npos) {
        const std::string_view number = rest.substr(colon + 1);
        uint16_t code = 0;
        const auto [end, error] =
            std::from_chars(number.data(), number.data() + number.size(), code);
        // Refuses "kerning:65" (no character page), "character:" (no digits), "character:65x"
        // (text left over) and "character:70000" (beyond 16 bits).
        if (!request.code || error != std::errc() || end != number.data() + number.size() ||
            !CharExists(font, code))
            Refuse(argument, "only a character page takes a code, of a character of the font");
        request.code = code;
    }
    return request;
}

/// The Print dialog that always chooses the step's file, and hands drawn jobs to the desktop.
class StepPrinter : public PrinterBackend {
public:
    explicit StepPrinter(PrintDestination destination) : destination_(std::move(destination)) {}

    PrintDialogAnswer choosePrinter() override {
        return {PrintDialogOutcome::Chosen, destination_};
    }
    void setupPrinter() override {}
    std::unique_ptr<PrinterJob> startDeviceJob(const PrintDestination& destination,
                                               const std::string& title) override {
        return g_devicePrinter ? g_devicePrinter->startDeviceJob(destination, title) : nullptr;
    }

private:
    PrintDestination destination_;
};

/// Puts the previous printer back on every way out.
class InstalledPrinter {
public:
    // Installing returns the backend that was there before, which the destructor puts back, also
    // when a failure unwinds the job.
    explicit InstalledPrinter(PrinterBackend& printer)
        : previous_(InstallPrinterBackend(&printer)) {}
    ~InstalledPrinter() { InstallPrinterBackend(previous_); }
    InstalledPrinter(const InstalledPrinter&) = delete;
    InstalledPrinter& operator=(const InstalledPrinter&) = delete;

private:
    PrinterBackend* previous_;
};

void PrintProof(FontHandle font, std::string_view argument, PrintRoute route,
                std::string_view extension) {
    const ProofRequest request = ParseRequest(font, argument);
    if (route == PrintRoute::Device && !g_devicePrinter)
        Refuse(argument, "no desktop printer to draw a PDF with");
    const std::filesystem::path output = GetFontPath(font);
    PrintDestination destination;
    destination.route = route;
    destination.paper = request.paper;
    // For a font at "out/f.vlm", "kerning" as a PDF gives "out/f.kerning.pdf". Code and paper are
    // not part of the name.
    destination.file = output.parent_path() /
                       (output.stem().string() + "." + request.kind + std::string(extension));
    // Declared before the guard so that it is destroyed after it: the previous backend is back
    // before this one goes.
    StepPrinter printer(destination);
    const InstalledPrinter installed(printer);
    std::optional<HeldChar> ch;
    // Holds the character until the job has returned; kinds without a code pass an empty handle.
    if (request.code) ch.emplace(font, *request.code);
    RunPrintSampleJob(font, ch ? ch->get() : CharHandle{}, request.settings);
}

}  // namespace

// The main program tests its arguments with this to choose the printing driver, so a new print
// step's prefix belongs here too.
bool IsPrintStep(std::string_view step) {
    return step.starts_with("pdf=") || step.starts_with("ps=");
}

void SetDriverDevicePrinter(PrinterBackend* printer) { g_devicePrinter = printer; }

void PrintPdfStep(FontHandle font, std::string_view argument) {
    PrintProof(font, argument, PrintRoute::Device, ".pdf");
}

void PrintPostScriptStep(FontHandle font, std::string_view argument) {
    PrintProof(font, argument, PrintRoute::PostScriptFile, ".ps");
}

}  // namespace vm
