#include "font_driver.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <string>

#include "app/fontwin/font_selection.h"
#include "app/fontwin/outline_commands.h"
#include "app/open_file.h"
#include "fontdb/character.h"
#include "fontdb/font.h"
#include "fontdb/native_file/native_file.h"
#include "fontdb/os2_record.h"
#include "fontdb/strike_list.h"
#include "foundation/dialog/number_list.h"
#include "foundation/failure.h"
#include "foundation/failure_file_name.h"
#include "foundation/handle.h"
#include "foundation/show_message.h"
#include "hinting/stem_finder.h"
#include "import/eps/eps_import.h"
#include "import/kerning/kerning_import.h"
#include "import/truetype/truetype_import.h"
#include "import/type1/type1_import.h"
#include "outline/change_weight.h"
#include "outline/change_weight_dialog.h"
#include "output/artwork/ai_export.h"
#include "output/fon/fon_writer.h"
#include "output/truetype/generate_truetype.h"
#include "output/type1/generate_type1.h"
#include "print_steps.h"
#include "raster/strike_generation.h"

namespace vm {
namespace {

constexpr int kSucceeded = 0;
constexpr int kFailed = 1;

std::string Lowercase(std::string text) {
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

/// Selects every character, and gives the selection its range, which the commands walk.
void SelectAllCharacters(FontHandle font) {
    for (uint16_t slot = 0; slot < font->slotCount; ++slot) {
        if (SlotHead(font, slot)) SetSlotFlag(font, slot, true, SlotFlag::Selected);
    }
    UpdateSelectionRange(font);
}

/// A step runs on the font with the text after its "=" (empty for a step without one).
using Step = std::function<void(FontHandle, std::string_view)>;

/// Imports kerning as File > Import > Kerning does; a file that cannot be read fails the step.
void ImportKerningStep(FontHandle font, std::string_view file) {
    if (!ImportKerningFile(std::filesystem::path(file), font, PfmStyle::Ignore))
        Failure(Message::Silent);
}

/// Imports artwork into the character of CODE (decimal) as Import EPS does, scaled to the em.
void ImportEpsStep(FontHandle font, std::string_view argument) {
    const size_t colon = argument.find(':');
    uint16_t code = 0;
    const auto parsed = std::from_chars(argument.data(), argument.data() + colon, code);
    if (colon == std::string_view::npos || parsed.ptr != argument.data() + colon ||
        code >= font->slotCount) {
        std::cerr << "fontdriver: eps=CODE:FILE expects a character code of the font\n";
        Failure(Message::Silent);
    }
    ImportEpsIntoChar(std::filesystem::path(argument.substr(colon + 1)), font, code,
                      EpsScaling::ToEm);
}

/// The most sizes a FON step takes, as many as the Generate Fonts dialog's list holds.
constexpr size_t kMaxFonSizes = 128;

/// Writes a FON of the listed pixel sizes, as Generate Fonts does with only "Windows FON" on:
/// the strikes are rebuilt only when the font's sizes are not the listed ones, so hand edits of
/// the strikes reach the file.
void FonStep(FontHandle font, std::string_view list) {
    std::vector<int16_t> slots(kMaxFonSizes, kEmptyListSlot);
    const ParsedNumberList parsed = ParseNumberList(list, slots, ListValues::PixelSizes);
    if (!parsed.ok || parsed.count == 0) Failure(Message::NeedBitmapSize);
    slots.resize(static_cast<size_t>(parsed.count));
    std::vector<int16_t> present;
    for (MemHandle at = font->strikes; at; at = StrikeNodeHandle(at)->next)
        if (StrikeNodeHandle(at)->pixelSize != kScreenStrikeSize)
            present.push_back(static_cast<int16_t>(StrikeNodeHandle(at)->pixelSize));
    std::ranges::sort(present);
    std::vector<int16_t> wanted = slots;
    std::ranges::sort(wanted);
    if (present != wanted) {
        PruneStrikes(font, slots);
        GenerateBitmapStrikes(font, slots, true, false);
    }
    if (!GenerateFonFile(font, slots)) Failure(Message::Silent);
}

/// The whole number of a step such as "weight=20", within the range its dialog allows.
int16_t StepNumber(std::string_view text, int32_t minimum, int32_t maximum) {
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < minimum ||
        value > maximum) {
        std::cerr << "fontdriver: '" << text << "' is not a number from " << minimum << " to "
                  << maximum << "\n";
        Failure(Message::Silent);
    }
    return static_cast<int16_t>(value);
}

constexpr int32_t kMaxWeightUnits = FixedRound(kMaxWeightChange);
/// The widest pen of a step: an em of the largest size.
constexpr int32_t kMaxPenWidth = 8000;

/// Change weight by N font units, with the dialog's options as they are at start-up.
void ChangeWeightStep(FontHandle font, std::string_view amount) {
    const int16_t units = StepNumber(amount, -kMaxWeightUnits, kMaxWeightUnits);
    // The dialog answers no change for an amount of 0.
    if (units == 0) return;
    ChangeWeightSelection(font, WeightChangeFlags({}), Fixed::FromInt(units));
}

/// Expand stroke with the normal pen of width N, and the cap and join of the preferences.
void ExpandStrokeStep(FontHandle font, std::string_view width) {
    ExpandStrokeSelection(font, {.width = StepNumber(width, 0, kMaxPenWidth)});
}

/// Generates TrueType as Generate Fonts does: the output flags of the font, with the file
/// written and the character map of the font's character set.
void GenerateTrueTypeStep(FontHandle font, std::string_view) {
    uint32_t& flags = font->extra.trueTypeOutputFlags;
    flags |= static_cast<uint32_t>(TrueTypeFlag::Generating);
    const auto symbol = static_cast<uint32_t>(TrueTypeFlag::SymbolMap);
    flags = font->charSet == kSymbolCharSet ? flags | symbol : flags & ~symbol;
    GenerateTrueTypeFont(font, flags);
}

const std::map<std::string, Step, std::less<>>& Steps() {
    static const std::map<std::string, Step, std::less<>> steps = {
        {"save", [](FontHandle font, std::string_view) { SaveFont(font); }},
        {"kern=", ImportKerningStep},
        {"pfb", [](FontHandle font,
                   std::string_view) { GeneratePostScriptFont(font, Type1FileForm::Pc); }},
        {"nxt", [](FontHandle font,
                   std::string_view) { GeneratePostScriptFont(font, Type1FileForm::Unix); }},
        {"ttf", GenerateTrueTypeStep},
        {"flex", [](FontHandle font, std::string_view) { font->flags.set(FontFlag::UseFlex); }},
        {"ai", [](FontHandle font, std::string_view) { ExportAiFile(font, true); }},
        {"eps=", ImportEpsStep},
        {"fon=", FonStep},
        {"decompose", [](FontHandle font, std::string_view) { DecomposeSelection(font); }},
        {"direction",
         [](FontHandle font, std::string_view) { CorrectSelectionDirection(font, false); }},
        {"overlap", [](FontHandle font, std::string_view) { RemoveOverlapSelection(font); }},
        {"weight=", ChangeWeightStep},
        {"stroke=", ExpandStrokeStep},
        {"pdf=", PrintPdfStep},
        {"ps=", PrintPostScriptStep},
    };
    return steps;
}

/// The step's name ("kern=" for "kern=FILE") and its argument.
std::pair<std::string_view, std::string_view> SplitStep(std::string_view step) {
    const size_t equals = step.find('=');
    if (equals == std::string_view::npos) return {step, {}};
    return {step.substr(0, equals + 1), step.substr(equals + 1)};
}

/// Runs `body`, reporting a failure under `caption` as the outermost frame of a command does.
bool RunReported(Caption caption, const std::function<void()>& body) {
    return RunUnderFailureFrame(body, [caption](const FailureError& failure) {
        ShowFailure(failure, caption, FailureFileName());
    });
}

}  // namespace

FontHandle OpenFontFile(const std::filesystem::path& path) {
    const std::string extension = Lowercase(path.extension().string());
    if (extension == ".pfb" || extension == ".nxt") {
        const FontHandle font = ImportType1Font(path);
        try {
            // As File > Open does: the first metrics file beside the font that imports.
            FontOpeners& openers = Openers();
            openers.importKerning = [](const std::filesystem::path& metrics, MemHandle opened) {
                return ImportKerningFile(metrics, FontHandle(opened), PfmStyle::Apply);
            };
            openers.importPfmStyle = [](const std::filesystem::path& metrics, MemHandle opened) {
                ImportKerningFile(metrics, FontHandle(opened), PfmStyle::BesideAfm);
            };
            ImportKerningBesideFont(path, font.raw());
        } catch (...) {
            CloseFont(font);
            throw;
        }
        return font;
    }
    if (extension == ".ttf") return ImportTrueTypeFont(path);
    if (extension != ".vlm") {
        SetFailureFileName(path);
        Failure(Message::UnknownFileFormat);
    }
    const LoadedFont loaded = LoadFontDatabase(path);
    if (loaded.outcome == ReadOutcome::CutShort) {
        ShowMessage(Message::FileIncomplete, Caption::Open, Box::OkInformation, path.string());
    }
    return loaded.font;
}

bool RunFontStep(FontHandle font, std::string_view step) {
    const auto [name, argument] = SplitStep(step);
    const auto found = Steps().find(name);
    if (found == Steps().end()) return false;
    found->second(font, argument);
    return true;
}

int RunFontDriver(std::span<const std::string_view> arguments, DriverEnd end) {
    if (arguments.size() < 2) {
        std::cerr << "usage: fontdriver INPUT OUTPUT.VLM [STEP]...\n";
        return kFailed;
    }
    for (const std::string_view step : arguments.subspan(2)) {
        if (!Steps().contains(SplitStep(step).first)) {
            std::cerr << "fontdriver: unknown step '" << step << "'\n";
            return kFailed;
        }
    }
    InitMemoryManager();
    InstallAutomaticHintFinder();
    FontHandle font;
    if (!RunReported(Caption::Open, [&] { font = OpenFontFile(std::string(arguments[0])); }))
        return kFailed;
    bool ok = RunReported(Caption::Open, [&] {
        SetFontPath(font, std::filesystem::absolute(std::string(arguments[1])));
        SelectAllCharacters(font);
    });
    for (const std::string_view step : arguments.subspan(2)) {
        if (!ok) break;
        // Every save failure is reported as "Cannot save font onto file.", as the command does.
        const Caption caption = step == "save"             ? Caption::Save
                                : step.starts_with("eps=") ? Caption::ImportEps
                                                           : Caption::Error;
        ok = RunReported(caption, [&] {
            try {
                RunFontStep(font, step);
            } catch (const FailureError& error) {
                if (step == "save" && error.code() != Message::Silent)
                    Failure(Message::CannotSaveFont);
                throw;
            }
        });
    }
    if (end == DriverEnd::CloseFont) CloseFont(font);
    return ok ? kSucceeded : kFailed;
}

}  // namespace vm
