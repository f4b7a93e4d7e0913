// scale_bench: how the cost per character of open, save and generate grows with the size of the
// font, for scripts/bench. A measuring aid, no part of the editor.
//
//     scale_bench FONT.PFB FOLDER [RUNS]
//     scale_bench FONT.PFB FOLDER --only SIZE PHASE
//
// From a real Type 1 font with its kerning, it makes fonts of 250, 1,000 and 4,000 characters:
// the smallest keeps the lowest codes of the source, the larger ones repeat the source's glyphs
// into further codes (with names, Unicode values and kerning pairs of their own), so that every
// size has real outlines and the same number of kerning pairs per character. The hints read from
// the source are dropped, so that every character is hinted by the finder, as in a font drawn in
// the editor: one table holds a font's hints, and the source's alone would leave no room for
// thousands of characters. Each font is saved into a folder of its own under FOLDER, opened
// again from there, and generated in every outline format. A phase's figure
// is the best of RUNS runs (5 by default) in processor time, since the machine may be shared.
// With --only, one phase of one size runs once, to be measured by an instruction counter.
// Every file is dated the same moment, so that the files of two builds can be compared byte for
// byte.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "font_driver.h"
#include "fontdb/character.h"
#include "fontdb/element.h"
#include "fontdb/font.h"
#include "fontdb/glyph_names.h"
#include "fontdb/hint_table.h"
#include "fontdb/kerning.h"
#include "fontdb/native_file/native_file.h"
#include "foundation/failure.h"
#include "hinting/stem_finder.h"
#include "platform/clock.h"

namespace vm {
namespace {

/// The processor time of this thread, in milliseconds.
double CpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1.0e6;
}

/// The system's clock, but always at one moment of local time.
class FixedDateClock final : public SystemClock {
public:
    LocalDateTime localNow() override {
        return {.year = 2024, .month = 1, .day = 2, .weekday = 2, .hour = 3, .minute = 4};
    }
};

constexpr int kDefaultRuns = 5;
constexpr uint16_t kSizes[] = {250, 1000, 4000};
/// Kerning pairs per character in every size: 8,000 at the largest, within the table's limit.
constexpr size_t kPairsPerCharacter = 2;
/// Copies of the source's glyphs get Unicode values from the private use area.
constexpr uint16_t kFirstPrivateUse = 0xE000;
/// The font's identifiers, each within the range a new font draws it from.
constexpr uint16_t kFixedFontId = 1500;
constexpr int32_t kFixedUniqueId = 4500000;
constexpr int16_t kFixedVenturaId = 29100;
constexpr int16_t kFixedPclId = 28100;
/// The growth of the cost per character from the smallest size to the largest that is allowed.
constexpr double kGrowthLimit = 1.5;

/// The codes of the font's characters, ascending.
std::vector<uint16_t> CharacterCodes(FontHandle font) {
    std::vector<uint16_t> codes;
    for (uint16_t slot = 0; slot < font->slotCount; ++slot)
        if (CharExists(font, slot)) codes.push_back(slot);
    return codes;
}

/// Frees every character of the slot, its background plane included.
void RemoveSlot(FontHandle font, uint16_t slot) {
    while (const MemHandle head = SlotHead(font, slot)) UnlinkAndFreeChar(font, CharHandle(head));
}

/// The source's pairs carried over to each copy of the glyphs (`copies[k][i]` is the code of
/// the k-th copy of source code i, or absent), up to `limit` pairs, ascending by key.
std::vector<KernPair> CopiedPairs(const std::vector<KernPair>& source,
                                  const std::vector<std::vector<int32_t>>& copies, size_t limit) {
    std::vector<KernPair> pairs;
    for (const std::vector<int32_t>& code : copies)
        for (const KernPair& pair : source) {
            if (pairs.size() == limit) break;
            if (pair.left >= code.size() || pair.right >= code.size()) continue;
            if (code[pair.left] < 0 || code[pair.right] < 0) continue;
            pairs.push_back({.right = static_cast<uint16_t>(code[pair.right]),
                             .left = static_cast<uint16_t>(code[pair.left]),
                             .value = pair.value,
                             .zero = 0});
        }
    std::ranges::sort(pairs, {}, [](const KernPair& p) { return KernKey(p.left, p.right); });
    return pairs;
}

/// The source font cut or grown to `size` characters.
FontHandle MakeSizedFont(const std::filesystem::path& source, uint16_t size) {
    const FontHandle font = OpenFontFile(source);
    const std::vector<KernPair> sourcePairs = GetKernPairs(font->kernTable);
    std::vector<uint16_t> codes = CharacterCodes(font);
    for (size_t i = size; i < codes.size(); ++i) RemoveSlot(font, codes[i]);
    if (codes.size() > size) codes.resize(size);

    const uint16_t sourceSlots = font->slotCount;
    std::vector<std::vector<int32_t>> copies(1, std::vector<int32_t>(sourceSlots, -1));
    for (const uint16_t code : codes) copies[0][code] = code;
    uint16_t next = sourceSlots;
    for (int copy = 1; next - sourceSlots + codes.size() < size; ++copy) {
        copies.emplace_back(sourceSlots, -1);
        for (const uint16_t code : codes) {
            if (next - sourceSlots + codes.size() == size) break;
            const HeldChar original(font, code);
            const CharHandle added = CopyChar(original.get(), false);
            added->code = next;
            added->unicode = static_cast<uint16_t>(kFirstPrivateUse + next - sourceSlots);
            LinkCharIntoFont(font, added);
            SetGlyphName(font, next, GetGlyphName(font, code).text + ".alt" + std::to_string(copy));
            copies.back()[code] = next++;
        }
    }
    SetKernPairs(font->kernTable, CopiedPairs(sourcePairs, copies, kPairsPerCharacter * size));
    for (const uint16_t code : CharacterCodes(font)) {
        const HeldChar ch(font, code);
        DeleteCharHints(font, ch.get());
    }
    // A new font draws these at random; fixed, they let two builds write the same bytes.
    font->fontId = kFixedFontId;
    font->uniqueId = kFixedUniqueId;
    font->extra.venturaId = kFixedVenturaId;
    font->extra.pclId = kFixedPclId;
    return font;
}

std::filesystem::path SizedFontPath(const std::filesystem::path& folder, uint16_t size) {
    return folder / std::to_string(size) / ("scale" + std::to_string(size) + ".vlm");
}

/// What one phase does to the font of one size, opened from its file; open makes the font.
struct Phase {
    const char* name;
    bool opens;
    std::function<FontHandle(FontHandle, const std::filesystem::path&)> run;
};

FontHandle RunStep(FontHandle font, std::string_view step) {
    RunFontStep(font, step);
    return font;
}

const std::vector<Phase>& Phases() {
    static const std::vector<Phase> phases = {
        {"open (native)", true, [](FontHandle, const auto& path) { return OpenFontFile(path); }},
        {"save (native)", false,
         [](FontHandle font, const auto&) { return RunStep(font, "save"); }},
        {"PFB, AFM, PFM, INF", false,
         [](FontHandle font, const auto&) { return RunStep(font, "pfb"); }},
        {"NXT, AFM", false, [](FontHandle font, const auto&) { return RunStep(font, "nxt"); }},
        {"TrueType, hinted", false,
         [](FontHandle font, const auto&) { return RunStep(font, "ttf"); }},
    };
    return phases;
}

/// Saves the font of `size` into the folder, the start of every phase.
void PrepareSize(const std::filesystem::path& source, const std::filesystem::path& folder,
                 uint16_t size) {
    std::filesystem::create_directories(SizedFontPath(folder, size).parent_path());
    const FontHandle font = MakeSizedFont(source, size);
    SetFontPath(font, SizedFontPath(folder, size));
    SaveFont(font);
    CloseFont(font);
}

/// The best processor milliseconds of `runs` runs of the phase, each on the saved font of its
/// size as it opens (so that no run finds what an earlier one left in the font).
double BestOfRuns(const Phase& phase, const std::filesystem::path& path, int runs) {
    double best = 0;
    for (int run = 0; run < runs; ++run) {
        const FontHandle opened = phase.opens ? FontHandle() : OpenFontFile(path);
        const double start = CpuMilliseconds();
        const FontHandle font = phase.run(opened, path);
        const double elapsed = CpuMilliseconds() - start;
        CloseFont(font);
        if (run == 0 || elapsed < best) best = elapsed;
    }
    return best;
}

int RunAll(const std::filesystem::path& source, const std::filesystem::path& folder, int runs) {
    std::vector<std::vector<double>> perCharacter(Phases().size());
    for (const uint16_t size : kSizes) {
        PrepareSize(source, folder, size);
        for (size_t p = 0; p < Phases().size(); ++p)
            perCharacter[p].push_back(BestOfRuns(Phases()[p], SizedFontPath(folder, size), runs) *
                                      1000.0 / size);
    }
    std::printf("%-22s %9s %9s %9s   %s\n", "us per character", "250", "1,000", "4,000",
                "growth 250 to 4,000 (limit 1.50)");
    bool within = true;
    for (size_t p = 0; p < Phases().size(); ++p) {
        const std::vector<double>& cost = perCharacter[p];
        const double growth = cost.back() / cost.front();
        within = within && growth <= kGrowthLimit;
        std::printf("%-22s %9.1f %9.1f %9.1f   %.2f%s\n", Phases()[p].name, cost[0], cost[1],
                    cost[2], growth, growth <= kGrowthLimit ? "" : "  over");
    }
    return within ? 0 : 1;
}

/// One phase of one size, run once after the font is made and opened.
int RunOnly(const std::filesystem::path& source, const std::filesystem::path& folder,
            std::string_view sizeText, std::string_view phaseText) {
    uint16_t size = 0;
    std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), size);
    const auto phase = std::ranges::find_if(
        Phases(), [&](const Phase& p) { return std::string_view(p.name).starts_with(phaseText); });
    if (size == 0 || phase == Phases().end()) {
        std::fprintf(stderr, "scale_bench: --only SIZE PHASE (open, save, PFB, NXT, TrueType)\n");
        return 1;
    }
    PrepareSize(source, folder, size);
    BestOfRuns(*phase, SizedFontPath(folder, size), 1);
    return 0;
}

}  // namespace
}  // namespace vm

int main(int argc, char** argv) {
    using namespace vm;
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    const bool only = arguments.size() == 5 && arguments[2] == "--only";
    if (arguments.size() < 2 || (arguments.size() > 3 && !only)) {
        std::fprintf(stderr, "usage: scale_bench FONT.PFB FOLDER [RUNS | --only SIZE PHASE]\n");
        return 1;
    }
    InitMemoryManager();
    InstallAutomaticHintFinder();
    FixedDateClock clock;
    InstallClock(&clock);
    int status = 1;
    const bool ran = RunUnderFailureFrame(
        [&] {
            if (only) {
                status = RunOnly(argv[1], argv[2], arguments[3], arguments[4]);
                return;
            }
            int runs = kDefaultRuns;
            if (arguments.size() == 3)
                std::from_chars(arguments[2].data(), arguments[2].data() + arguments[2].size(),
                                runs);
            status = RunAll(argv[1], argv[2], std::max(runs, 1));
        },
        [](const FailureError& failure) {
            std::fprintf(stderr, "scale_bench: failed with message %d\n",
                         static_cast<int>(failure.code()));
        });
    InstallClock(nullptr);
    return ran ? status : 1;
}
