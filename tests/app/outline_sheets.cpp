// outline_sheets: before-and-after sheets of the outline commands on a real alphabet, for a
// person to look at. A measuring and viewing aid, no part of the editor.
//
//     outline_sheets REGULAR.PFB BOLD.PFB FOLDER
//
// Writes one PNG per command into FOLDER. Each sheet holds the letters A to Z and a to z, each
// letter as it was (above) and after the command (below), filled even-odd, so that contours
// left overlapping show as holes.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../outline/outline_test_support.h"
#include "../platform/draw/draw_test_support.h"
#include "app/fontwin/font_selection.h"
#include "app/fontwin/outline_commands.h"
#include "fontdb/character.h"
#include "fontdb/element.h"
#include "fontdb/geometry/decompose.h"
#include "fontdb/geometry/path_bounds.h"
#include "foundation/failure.h"
#include "hinting/stem_finder.h"
#include "import/type1/type1_import.h"

namespace vm {
namespace {

namespace fs = std::filesystem;
using testing::FillPolygons;
using testing::FlattenChar;
using testing::Polygon;

/// Pixels of a cell, and font units per pixel.
constexpr int32_t kCell = 110;
constexpr double kScale = 1.0 / 10;
/// Where the baseline lies in a cell, from its top.
constexpr double kBaseline = 84;
constexpr int32_t kColumns = 13;

std::vector<uint16_t> Alphabet() {
    std::vector<uint16_t> codes;
    for (uint16_t c = 'A'; c <= 'Z'; ++c) codes.push_back(c);
    for (uint16_t c = 'a'; c <= 'z'; ++c) codes.push_back(c);
    return codes;
}

std::vector<Polygon> Snapshot(FontHandle font, uint16_t code) {
    const HeldChar ch(font, code);
    return ch ? FlattenChar(ch.get()) : std::vector<Polygon>{};
}

/// The sheet: two rows (before, after) for each row of letters.
class Sheet {
public:
    explicit Sheet(size_t letters)
        : rows_(static_cast<int32_t>((letters + kColumns - 1) / kColumns)),
          surface_(PixelFormat::Mono, kColumns * kCell, rows_ * 2 * kCell) {
        // The writer shows set pixels white: the paper is set, the ink clear.
        for (int32_t y = 0; y < surface_.height(); ++y)
            for (int32_t x = 0; x < surface_.width(); ++x) surface_.setPixel(x, y, 1);
    }

    void draw(size_t index, bool after, const std::vector<Polygon>& shape) {
        const auto column = static_cast<int32_t>(index % kColumns);
        const auto row = static_cast<int32_t>(index / kColumns) * 2 + (after ? 1 : 0);
        const Surface ink = FillPolygons(shape, kCell, kCell, true, kScale, -kCell / 8 / kScale,
                                         -kBaseline / kScale);
        for (int32_t y = 0; y < kCell; ++y)
            for (int32_t x = 0; x < kCell; ++x)
                if (ink.pixel(x, y)) surface_.setPixel(column * kCell + x, row * kCell + y, 0);
        // A rule under each row of "after" cells keeps the pairs apart.
        if (after)
            for (int32_t x = 0; x < kCell; ++x)
                surface_.setPixel(column * kCell + x, row * kCell + kCell - 1, 0);
    }

    bool write(const fs::path& path) const { return test::WritePng(surface_, path); }

private:
    int32_t rows_;
    Surface surface_;
};

/// Runs `command` over the alphabet of a fresh copy of the font and writes its sheet.
void MakeSheet(const fs::path& font, const fs::path& file,
               const std::function<void(FontHandle, const std::vector<uint16_t>&)>& prepare,
               const std::function<void(FontHandle)>& command, bool showUnprepared = false) {
    const bool ok = RunUnderFailureFrame(
        [&] {
            const FontHandle f = ImportType1Font(font);
            const std::vector<uint16_t> codes = Alphabet();
            Sheet sheet(codes.size());
            // A trace starts from letters taken away; the sheet shows what they were.
            if (showUnprepared)
                for (size_t i = 0; i < codes.size(); ++i)
                    sheet.draw(i, false, Snapshot(f, codes[i]));
            if (prepare) prepare(f, codes);
            if (!showUnprepared)
                for (size_t i = 0; i < codes.size(); ++i)
                    sheet.draw(i, false, Snapshot(f, codes[i]));
            // One letter at a time, so that a letter the command refuses ends only its own
            // run and the sheet shows every other letter done.
            std::string refused;
            for (const uint16_t code : codes) {
                SetAllSelected(f, false);
                SetCodeSelected(f, true, code);
                UpdateSelectionRange(f);
                RunUnderFailureFrame([&] { command(f); },
                                     [&](const FailureError& failure) {
                                         refused += ' ' + std::string(1, char(code)) + '(' +
                                                    std::to_string(MessageNumber(failure.code())) +
                                                    ')';
                                     });
            }
            std::printf("%s: %zu letters%s%s\n", file.filename().c_str(), codes.size(),
                        refused.empty() ? "" : ", refused:", refused.c_str());
            for (size_t i = 0; i < codes.size(); ++i) sheet.draw(i, true, Snapshot(f, codes[i]));
            if (!sheet.write(file)) std::printf("cannot write %s\n", file.c_str());
            CloseFont(f);
        },
        [&](const FailureError& failure) {
            std::printf("%s: failure %d\n", file.c_str(), MessageNumber(failure.code()));
        });
    if (ok) std::printf("wrote %s\n", file.c_str());
}

/// Each letter gets the next one laid over it, a third of an em to the right: pairs of real
/// letters that overlap.
void OverlayNextLetter(FontHandle font, const std::vector<uint16_t>& codes) {
    for (size_t i = 0; i < codes.size(); ++i) {
        const uint16_t other = codes[(i + 1) % codes.size()];
        const HeldChar source(font, other);
        const HeldChar target(font, codes[i]);
        if (!source || !target) continue;
        const CharHandle copy = CopyChar(source.get(), false);
        for (uint16_t e = 0; e < copy->elementCount; ++e) {
            const MemHandle path = CharElement(copy, e);
            if (!IsPathElement(path)) continue;
            for (PathPoint& p : PathPoints(path)) {
                p.pos.x += 330;
                p.in.x += 330;
                p.out.x += 330;
            }
            AddElementCopy(target.get(), GetElementKind(path), path);
        }
        UnlinkAndFreeChar(FontHandle(), copy);
    }
}

/// The letters become their accented forms' decomposed outlines where the font has them: the
/// accent and the letter are separate contours that may touch or overlap.
void UseAccentedForms(FontHandle font, const std::vector<uint16_t>& codes) {
    // Code page 1252: the grave, acute, circumflex, tilde and dieresis forms of the vowels.
    constexpr uint16_t kAccented[] = {0xC0, 0xC9, 0xCE, 0xD5, 0xDC, 0xE0, 0xE9, 0xEE, 0xF5, 0xFC};
    for (size_t i = 0; i < codes.size(); ++i) {
        const HeldChar accented(font, kAccented[i % std::size(kAccented)]);
        const HeldChar target(font, codes[i]);
        if (!accented || !target) continue;
        const CharHandle copy = CopyChar(accented.get(), false);
        copy->font = font;
        DecomposeComposite(copy, true);
        while (target->elementCount > 0) DeleteElement(target.get(), 0);
        for (uint16_t e = 0; e < copy->elementCount; ++e)
            AddElementCopy(target.get(), GetElementKind(CharElement(copy, e)),
                           CharElement(copy, e));
        UnlinkAndFreeChar(FontHandle(), copy);
    }
}

/// Each letter's rendering at 300 pixels to the em becomes the template of its background.
void RenderToBackground(FontHandle font, const std::vector<uint16_t>& codes) {
    constexpr double kTraceScale = 300.0 / 1000;
    constexpr int32_t kSide = 300;
    for (const uint16_t code : codes) {
        const std::vector<Polygon> shape = Snapshot(font, code);
        const Surface bitmap = FillPolygons(shape, kSide, kSide, false, kTraceScale, -50, -800);
        const CharHandle background = NewChar(font, static_cast<uint16_t>(code | kBackgroundBit));
        testing::AddImageOf(background, bitmap,
                            {-50, -800, static_cast<int16_t>(-50 + kSide / kTraceScale),
                             static_cast<int16_t>(-800 + kSide / kTraceScale)});
        ReleaseChar(font, background);
        const HeldChar foreground(font, code);
        while (foreground->elementCount > 0) DeleteElement(foreground.get(), 0);
    }
}

}  // namespace
}  // namespace vm

int main(int argc, char** argv) {
    using namespace vm;
    if (argc != 4) {
        std::fprintf(stderr, "usage: outline_sheets REGULAR.PFB BOLD.PFB FOLDER\n");
        return 1;
    }
    const fs::path regular = argv[1], bold = argv[2], folder = argv[3];
    fs::create_directories(folder);
    InitMemoryManager();
    InstallAutomaticHintFinder();

    MakeSheet(regular, folder / "overlap-pairs.png", OverlayNextLetter, RemoveOverlapSelection);
    MakeSheet(regular, folder / "overlap-accented.png", UseAccentedForms, RemoveOverlapSelection);
    MakeSheet(regular, folder / "weight-plus-20.png", nullptr, [](FontHandle f) {
        ChangeWeightSelection(f, ExpandFlag::Side2, Fixed::FromInt(20));
    });
    MakeSheet(regular, folder / "weight-minus-20.png", nullptr, [](FontHandle f) {
        ChangeWeightSelection(f, ExpandFlag::Side2, Fixed::FromInt(-20));
    });
    MakeSheet(regular, folder / "stroke-30.png", nullptr,
              [](FontHandle f) { ExpandStrokeSelection(f, {.width = 30}); });
    MakeSheet(regular, folder / "stroke-calligraphic.png", nullptr, [](FontHandle f) {
        ExpandStrokeSelection(f, {.calligraphic = true, .width = 40, .angle = Fixed::FromInt(45)});
    });
    MakeSheet(regular, folder / "trace.png", RenderToBackground, TraceSelection, true);
    MakeSheet(regular, folder / "direction-reversed.png", nullptr,
              [](FontHandle f) { CorrectSelectionDirection(f, true); });

    // Interpolation: the regular and bold masters blended half way into a copy of the regular.
    RunUnderFailureFrame(
        [&] {
            const FontHandle light = ImportType1Font(regular);
            const FontHandle heavy = ImportType1Font(bold);
            MakeSheet(regular, folder / "interpolate-50.png", nullptr, [&](FontHandle f) {
                f->masters[0] = light.raw();
                f->masters[1] = heavy.raw();
                InterpolateSelection(f, InterpolationSettings{});
            });
            CloseFont(light);
            CloseFont(heavy);
        },
        [](const FailureError& failure) {
            std::printf("interpolate: failure %d\n", MessageNumber(failure.code()));
        });
    return 0;
}
