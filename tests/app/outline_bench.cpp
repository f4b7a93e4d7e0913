// outline_bench: the cost per character of Remove overlap and Change weight over a whole font,
// at the font's own size and with its characters copied into four times as many slots, for
// scripts/bench. A measuring aid, no part of the editor.
//
//     outline_bench FONT.PFB
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <vector>

#include "app/fontwin/font_selection.h"
#include "app/fontwin/outline_commands.h"
#include "fontdb/character.h"
#include "fontdb/element.h"
#include "foundation/failure.h"
#include "hinting/stem_finder.h"
#include "import/type1/type1_import.h"

namespace vm {
namespace {

/// The processor time of this thread, in milliseconds: on a busy machine the wall clock says
/// more about the neighbours than about the command.
double CpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1.0e6;
}

/// Each figure is the best of this many runs.
constexpr int kRuns = 3;

/// How many times the larger font holds the characters of the smaller.
constexpr uint16_t kGrowth = 4;

/// The font opened again, its characters copied into kGrowth times as many slots when `grow`.
FontHandle OpenSized(const std::filesystem::path& path, bool grow, int& characters) {
    const FontHandle font = ImportType1Font(path);
    std::vector<uint16_t> codes;
    for (uint16_t code = 0; code < font->slotCount; ++code)
        if (SlotHead(font, code)) codes.push_back(code);
    if (grow) {
        const uint16_t base = font->slotCount;
        for (uint16_t copy = 1; copy < kGrowth; ++copy)
            for (size_t i = 0; i < codes.size(); ++i) {
                const HeldChar source(font, codes[i]);
                const CharHandle added = CopyChar(source.get(), false);
                added->code = static_cast<uint16_t>(base * copy + codes[i]);
                LinkCharIntoFont(font, added);
            }
    }
    characters = 0;
    for (uint16_t code = 0; code < font->slotCount; ++code)
        if (SlotHead(font, code)) ++characters;
    SetAllSelected(font, true);
    return font;
}

/// Processor milliseconds per character of `command` over the whole font, the best of kRuns.
double TimePerCharacter(const std::filesystem::path& path, bool grow,
                        const std::function<void(FontHandle)>& command, int& characters) {
    double best = 0;
    for (int run = 0; run < kRuns; ++run) {
        const FontHandle font = OpenSized(path, grow, characters);
        const double start = CpuMilliseconds();
        RunUnderFailureFrame([&] { command(font); }, [](const FailureError&) {});
        const double elapsed = CpuMilliseconds() - start;
        CloseFont(font);
        if (run == 0 || elapsed < best) best = elapsed;
    }
    return best / characters;
}

}  // namespace
}  // namespace vm

int main(int argc, char** argv) {
    using namespace vm;
    if (argc != 2) {
        std::fprintf(stderr, "usage: outline_bench FONT.PFB\n");
        return 1;
    }
    InitMemoryManager();
    InstallAutomaticHintFinder();
    const struct {
        const char* name;
        std::function<void(FontHandle)> run;
    } commands[] = {
        {"remove overlap", RemoveOverlapSelection},
        {"change weight 20",
         [](FontHandle f) { ChangeWeightSelection(f, ExpandFlag::Side2, Fixed::FromInt(20)); }},
    };
    for (const auto& command : commands) {
        int small = 0, large = 0;
        const double perSmall = TimePerCharacter(argv[1], false, command.run, small);
        const double perLarge = TimePerCharacter(argv[1], true, command.run, large);
        std::printf(
            "%s: %.3f ms of processor time per character over %d, %.3f ms over %d "
            "(ratio %.2f)\n",
            command.name, perSmall, small, perLarge, large, perLarge / perSmall);
    }
    return 0;
}
