// Running out of memory anywhere: each allocation of open, edit, save and generate is refused in
// turn, first the handles of the document, then the C++ heap of the work around them. Every run
// must end in a message, leave the font whole (it saves and reads back), leave the old file on
// disk, and give back every block it took.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "../output/type1_fixture.h"
#include "../scratch_folder.h"
#include "app/fontwin/font_selection.h"
#include "app/fontwin/outline_commands.h"
#include "fontdb/character.h"
#include "fontdb/font.h"
#include "fontdb/native_file/native_file.h"
#include "fontdb/os2_record.h"
#include "foundation/failure.h"
#include "foundation/handle.h"
#include "foundation/memory/heap_inspect.h"
#include "foundation/show_message.h"
#include "hinting/stem_finder.h"
#include "outline/change_weight.h"
#include "output/truetype/generate_truetype.h"
#include "output/type1/generate_type1.h"
#include "platform/recording_host.h"
#include "refusing_heap.h"

namespace vm {
namespace {

namespace fs = std::filesystem;
using namespace output_testing;

/// Far more allocations than any stage of the small font makes: a loop that reaches it has
/// found an operation that never ends.
constexpr uint32_t kMostAllocations = 200000;
constexpr int16_t kSampleEm = 1000;
constexpr int16_t kWeightChange = 20;

const uint16_t kSampleCodes[] = {kSquareCode, kOCode,    kBarCode,    kBaseCode,
                                 kAccentCode, kSeacCode, kInlinedCode};

/// One step of the journey. A stage that opens starts without a font and leaves one.
struct Stage {
    const char* name;
    Caption caption;
    bool opens;
    std::function<void(FontHandle&, const fs::path&)> run;
};

void SelectAll(FontHandle font) {
    for (uint16_t slot = 0; slot < font->slotCount; ++slot)
        if (SlotHead(font, slot)) SetSlotFlag(font, slot, true, SlotFlag::Selected);
    UpdateSelectionRange(font);
}

const std::vector<Stage>& Stages() {
    static const std::vector<Stage> stages = {
        {"open", Caption::Open, true,
         [](FontHandle& font, const fs::path& file) { font = LoadFontDatabase(file).font; }},
        {"weight", Caption::Error, false,
         [](FontHandle& font, const fs::path&) {
             ChangeWeightSelection(font, WeightChangeFlags({}), Fixed::FromInt(kWeightChange));
         }},
        {"overlap", Caption::Error, false,
         [](FontHandle& font, const fs::path&) { RemoveOverlapSelection(font); }},
        {"decompose", Caption::Error, false,
         [](FontHandle& font, const fs::path&) { DecomposeSelection(font); }},
        {"save", Caption::Save, false, [](FontHandle& font, const fs::path&) { SaveFont(font); }},
        {"pfb", Caption::GenerateFonts, false,
         [](FontHandle& font, const fs::path&) {
             GeneratePostScriptFont(font, Type1FileForm::Pc);
         }},
        {"ttf", Caption::GenerateFonts, false,
         [](FontHandle& font, const fs::path&) {
             GenerateTrueTypeFont(font, static_cast<uint32_t>(TrueTypeFlag::Generating));
         }},
    };
    return stages;
}

/// Which allocations a loop refuses.
enum class Refused { Handles, CppHeap };

void RefuseAllocation(Refused kind, uint32_t count) {
    if (kind == Refused::Handles)
        FailAllocationAfter(count);
    else
        testing_support::RefuseNewAfter(count);
}

bool RefusalPending(Refused kind) {
    return kind == Refused::Handles ? AllocationFailurePending()
                                    : testing_support::NewRefusalPending();
}

class AllocationFailureLoop : public ::testing::Test {
protected:
    void SetUp() override {
        InitMemoryManager();
        InstallAutomaticHintFinder();
        const FontHandle font = MakeSampleFont(kSampleEm, sample());
        SaveFont(font);
        CloseFont(font);
    }
    void TearDown() override {
        RefuseAllocation(Refused::Handles, 0);
        RefuseAllocation(Refused::CppHeap, 0);
    }

    fs::path sample() const { return folder_ / "Sample.VLM"; }
    /// The font works under this name, so that what it saves and generates lies beside it.
    fs::path work() const { return folder_ / "Work.VLM"; }

    FontHandle openWork() {
        const FontHandle font = LoadFontDatabase(sample()).font;
        SetFontPath(font, work());
        SelectAll(font);
        return font;
    }

    /// Runs the stage as a command does, under a frame that reports its failure.
    bool runReported(const Stage& stage, FontHandle& font) {
        const fs::path file = sample();
        return RunUnderFailureFrame(
            [&] { stage.run(font, file); },
            [&](const FailureError& failure) { ShowFailure(failure, stage.caption); });
    }

    struct Run {
        bool succeeded;
        bool refused;
    };
    /// runReported with the count-th allocation of the stage itself refused.
    Run runRefusing(const Stage& stage, FontHandle& font, Refused kind, uint32_t count) {
        const fs::path file = sample();
        bool refused = false;
        const auto disarm = [&] {
            if (!refused) refused = !RefusalPending(kind);
            RefuseAllocation(kind, 0);
        };
        const bool succeeded = RunUnderFailureFrame(
            [&] {
                RefuseAllocation(kind, count);
                stage.run(font, file);
                disarm();
            },
            [&](const FailureError& failure) {
                disarm();
                ShowFailure(failure, stage.caption);
            });
        return {succeeded, refused};
    }

    /// The stage once without a failure, so that whatever it builds once and keeps is built
    /// before the loop counts blocks; the blocks in use afterwards.
    uint64_t warmUp(const Stage& stage) {
        FontHandle font = stage.opens ? FontHandle{} : openWork();
        EXPECT_TRUE(runReported(stage, font));
        CloseFont(font);
        return heap::AllocatedBytes();
    }

    /// The font saves, and what was saved reads back with every character.
    void expectSavesAndReadsBack(FontHandle font) {
        const fs::path check = folder_ / "Check.VLM";
        SetFontPath(font, check);
        ASSERT_TRUE(RunUnderFailureFrame([&] { SaveFont(font); }, [](const FailureError&) {}));
        expectReadsBack(check);
    }

    static void expectReadsBack(const fs::path& file) {
        LoadedFont loaded{};
        ASSERT_TRUE(RunUnderFailureFrame([&] { loaded = LoadFontDatabase(file); },
                                         [](const FailureError&) {}));
        EXPECT_EQ(loaded.outcome, ReadOutcome::Complete);
        for (const uint16_t code : kSampleCodes) EXPECT_TRUE(CharExists(loaded.font, code)) << code;
        CloseFont(loaded.font);
    }

    /// Names in the folder that no stage writes: a temporary left behind.
    std::vector<std::string> leftovers() const {
        std::vector<std::string> found;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder_.path()))
            if (entry.path().filename().string().starts_with(".")) found.push_back(entry.path());
        return found;
    }

    RecordingHost host_;
    testing_support::ScratchFolder folder_;
};

class EachAllocation : public AllocationFailureLoop,
                       public ::testing::WithParamInterface<std::tuple<Stage, Refused>> {};

TEST_P(EachAllocation, EndsInAMessageAndLosesNothing) {
    const auto& [stage, kind] = GetParam();
    const uint64_t inUse = warmUp(stage);
    uint32_t failed = 0;
    for (uint32_t count = 1; count < kMostAllocations && !HasFailure(); ++count) {
        SCOPED_TRACE("allocation " + std::to_string(count));
        host_.messages.clear();
        FontHandle font = stage.opens ? FontHandle{} : openWork();
        const auto [succeeded, refused] = runRefusing(stage, font, kind, count);
        if (!refused) {
            EXPECT_TRUE(succeeded);
            CloseFont(font);
            break;
        }
        ++failed;
        // A refusal may also be met without failing: a sort falls back to working in place.
        EXPECT_TRUE(succeeded || !host_.messages.empty()) << "the refusal went unreported";
        EXPECT_EQ(heap::CheckHeap(), "");
        EXPECT_EQ(leftovers(), std::vector<std::string>{});
        if (stage.opens) {
            EXPECT_FALSE(font) << "a failed open leaves no font behind";
            font = openWork();
        }
        expectSavesAndReadsBack(font);
        CloseFont(font);
        // The warm-up saved the work file once; a failed save keeps that one.
        if (fs::exists(work())) expectReadsBack(work());
        EXPECT_EQ(heap::AllocatedBytes(), inUse) << "blocks were kept";
    }
    // Saving takes no handle: what it writes is built on the C++ heap.
    const bool takesNoHandle = std::string_view(stage.name) == "save";
    if (kind == Refused::CppHeap || !takesNoHandle) {
        EXPECT_GT(failed, 0U) << "the stage allocates nothing";
    }
    RecordProperty("allocations", static_cast<int>(failed));
}

INSTANTIATE_TEST_SUITE_P(Journey, EachAllocation,
                         ::testing::Combine(::testing::ValuesIn(Stages()),
                                            ::testing::Values(Refused::Handles, Refused::CppHeap)),
                         [](const ::testing::TestParamInfo<std::tuple<Stage, Refused>>& info) {
                             const bool handles = std::get<Refused>(info.param) == Refused::Handles;
                             return std::string(std::get<Stage>(info.param).name) +
                                    (handles ? "Handles" : "CppHeap");
                         });

}  // namespace
}  // namespace vm
