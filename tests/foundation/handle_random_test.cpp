// Random handle operations checked against plain byte vectors, in every condition the manager
// must survive: refused allocations, zones forced out to disk, and blocks moved at every
// allocation.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <optional>
#include <random>

#include "heap_fixture.h"

namespace vm {
namespace {

// One setting under which the random run is repeated. Without a headroom no budget is set, and
// refusalRate alone decides whether system allocations are refused.
struct Condition {
    const char* name;
    uint32_t seed;
    double refusalRate;                // share of system allocations refused
    std::optional<uint64_t> headroom;  // system memory left over the start, to force swapping
    bool moveEverything;
};

std::ostream& operator<<(std::ostream& out, const Condition& condition) {
    return out << condition.name;
}

// What a live handle must hold. lockedAt is the address a locked block has to keep; null means
// that the last operation was allowed to move it, so Check skips the comparison once and records
// the address anew.
struct Model {
    std::vector<uint8_t> bytes;
    bool locked = false;
    const uint8_t* lockedAt = nullptr;
};

class RandomHandles : public FreshHeap, public ::testing::WithParamInterface<Condition> {
protected:
    using Rng = std::mt19937;
    static constexpr size_t kMaxHandles = 96;
    /// Few locks at a time, so that most zones may go out.
    static constexpr int kMaxLocked = 3;

    void SetUp() override {
        FreshHeap::SetUp();
        rng_.seed(GetParam().seed);
        // The budget counts from what is in use once the fresh heap stands, so the headroom is the
        // extra memory the run itself may take.
        if (GetParam().headroom) budget_ = SystemMemoryInUse() + *GetParam().headroom;
        SetMoveEveryAllocation(GetParam().moveEverything);
    }

    // Returns 0 to n - 1. n must be at least 1, because n - 1 wraps round for zero; callers
    // therefore add 1 to a size that may be zero, which also lets the size itself come up.
    uint32_t Below(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(rng_); }

    // One size in ten comes from the whole range up to kMaxHandleSize, two in ten lie below 20000
    // and seven in ten below 300, so small blocks dominate while large ones still occur.
    uint32_t RandomSize() {
        const uint32_t kind = Below(10);
        if (kind == 0) return Below(kMaxHandleSize + 1);
        if (kind < 3) return Below(20000);
        return Below(300);
    }

    std::vector<uint8_t> RandomBytes(uint32_t size) {
        std::vector<uint8_t> bytes(size);
        uint32_t word = 0;
        for (uint32_t i = 0; i < size; ++i) {
            if (i % 4 == 0) word = rng_();
            bytes[i] = static_cast<uint8_t>(word >> (8 * (i % 4)));
        }
        return bytes;
    }

    /// Turns the condition's pressure on or off: checks read the heap without it.
    void Pressure(bool on) {
        if (!on) {
            ClearSystemMemoryTestSettings();
            return;
        }
        SystemMemoryTestSettings settings;
        settings.budget = budget_;
        if (GetParam().refusalRate > 0) {
            settings.refuse = [this](uint32_t) {
                // Refusals draw from a generator of their own, so the number of system allocations
                // does not shift the numbers that choose the operations.
                return std::bernoulli_distribution(GetParam().refusalRate)(refusals_);
            };
        }
        SetSystemMemoryTestSettings(std::move(settings));
    }

    MemHandle Pick() {
        auto it = handles_.begin();
        std::advance(it, Below(static_cast<uint32_t>(handles_.size())));
        return it->first;
    }

    /// Fills bytes that the operation left undefined, in the handle and the model alike.
    void Define(MemHandle handle, uint32_t from) {
        std::vector<uint8_t>& bytes = handles_[handle].bytes;
        const std::vector<uint8_t> fill = RandomBytes(static_cast<uint32_t>(bytes.size()) - from);
        std::copy(fill.begin(), fill.end(), bytes.begin() + from);
        if (!fill.empty()) std::memcpy(DerefHandle(handle) + from, fill.data(), fill.size());
    }

    void Add(MemHandle handle, std::vector<uint8_t> bytes) {
        handles_[handle] = {std::move(bytes)};
    }

    /// One random operation. The model changes only once the operation has succeeded, so after
    /// a failure it still describes what the heap must hold.
    void Step() {
        // An empty map forces a creation, since the other operations need a handle to pick.
        // Below(13) gives 0 to 12, so 11 and 12 reach the default case and dispose. Four values
        // create against these two, so the map tends to fill up to kMaxHandles, where creations do
        // nothing.
        const uint32_t choice = handles_.empty() ? 0 : Below(13);
        lastChoice_ = choice;
        const bool full = handles_.size() >= kMaxHandles;
        switch (choice) {
            case 0:
            case 1: {
                if (full) return;
                const std::vector<uint8_t> bytes = RandomBytes(RandomSize());
                // If the allocation fails, control leaves before Add runs, so the model gains no
                // entry for a handle that does not exist.
                Add(NewHandleFromData(bytes), bytes);
                return;
            }
            case 2: {
                if (full) return;
                const uint32_t size = RandomSize();
                Add(NewHandleClear(size), std::vector<uint8_t>(size, 0));
                return;
            }
            case 3: {
                if (full) return;
                const MemHandle source = Pick();
                const std::vector<uint8_t> bytes = handles_[source].bytes;
                // The second form reads its source straight from a block in the heap, while the
                // new allocation may move that block. The copy must hold the right bytes all the
                // same.
                Add(Below(2) ? DuplicateHandle(source)
                             : NewHandleFromData({DerefHandle(source), GetHandleSize(source)}),
                    bytes);
                return;
            }
            case 4: {
                const MemHandle handle = Pick();
                const uint32_t oldSize = static_cast<uint32_t>(handles_[handle].bytes.size());
                const uint32_t size = RandomSize();
                SetHandleSize(handle, size);
                Model& model = handles_[handle];
                model.bytes.resize(size);
                // Resizing may move even a locked block, so the expected address is read again.
                model.lockedAt = model.locked ? DerefHandle(handle) : nullptr;
                if (size > oldSize) Define(handle, oldSize);
                return;
            }
            case 5: {
                const MemHandle handle = Pick();
                std::vector<uint8_t>& bytes = handles_[handle].bytes;
                const uint32_t offset = Below(static_cast<uint32_t>(bytes.size()) + 1);
                // The length is capped by the room left under kMaxHandleSize: with 50 bytes of
                // room it is 0 to 50, and with plenty it is 0 to 400. The size alone thus gives
                // the insertion no reason to fail.
                const uint32_t length =
                    Below(std::min<uint32_t>(400, kMaxHandleSize - bytes.size()) + 1);
                const std::vector<uint8_t> data = RandomBytes(length);
                ReplaceHandleBytes(handle, offset, data.data(), static_cast<int32_t>(length));
                bytes.insert(bytes.begin() + offset, data.begin(), data.end());
                handles_[handle].lockedAt = nullptr;
                return;
            }
            case 6: {
                const MemHandle handle = Pick();
                std::vector<uint8_t>& bytes = handles_[handle].bytes;
                const uint32_t offset = Below(static_cast<uint32_t>(bytes.size()) + 1);
                const uint32_t length = Below(static_cast<uint32_t>(bytes.size()) - offset + 1);
                // Unlike the insertion above, this case leaves lockedAt as it is: Check thus
                // demands that a deletion keeps a locked block where it was.
                DeleteHandleBytes(handle, offset, length);
                bytes.erase(bytes.begin() + offset, bytes.begin() + offset + length);
                return;
            }
            case 7: {
                const MemHandle destination = Pick();
                const MemHandle source = Pick();
                // Source and destination may be the same handle, so the source's bytes are copied
                // first; inserting a vector's own range into itself would be undefined.
                const std::vector<uint8_t> appended = handles_[source].bytes;
                if (handles_[destination].bytes.size() + appended.size() > kMaxHandleSize) return;
                if (Below(2)) {
                    AppendHandle(destination, source);
                } else {
                    AppendHandleBytes(destination, {DerefHandle(source), GetHandleSize(source)});
                }
                std::vector<uint8_t>& bytes = handles_[destination].bytes;
                bytes.insert(bytes.end(), appended.begin(), appended.end());
                handles_[destination].lockedAt = nullptr;
                return;
            }
            case 8: {
                const MemHandle a = Pick();
                const MemHandle b = Pick();
                ExchangeHandleContents(a, b);
                // The lock state stays with each handle and only the bytes change places, so
                // locked is not swapped, but both addresses are forgotten.
                std::swap(handles_[a].bytes, handles_[b].bytes);
                handles_[a].lockedAt = handles_[b].lockedAt = nullptr;
                return;
            }
            case 9:
            case 10: {
                const MemHandle handle = Pick();
                Model& model = handles_[handle];
                if (model.locked) {
                    HUnlock(handle);
                    model = {model.bytes};
                    --lockedCount_;
                } else if (lockedCount_ < kMaxLocked) {
                    model.lockedAt = HLock(handle);
                    model.locked = true;
                    ++lockedCount_;
                }
                return;
            }
            default: {
                MemHandle handle = Pick();
                // The call clears its argument, so the key for the model is kept in a copy. The
                // lock flag is read before the erase, since looking the key up afterwards would
                // add an empty model.
                const MemHandle kept = handle;
                const bool wasLocked = handles_[kept].locked;
                DisposeHandleAndClear(handle);
                handles_.erase(kept);
                if (wasLocked) --lockedCount_;
                return;
            }
        }
    }

    /// Every handle holds what its model holds, and a locked block has not moved.
    void Check(int step) {
        ASSERT_EQ(heap::CheckHeap(), "") << "after step " << step;
        for (uint32_t z = 0; z < heap::ZoneCount(); ++z) {
            if (heap::InspectZone(static_cast<uint16_t>(z)).onDisk) ++zonesSeenOnDisk_;
        }
        for (auto& [handle, model] : handles_) {
            ASSERT_EQ(BytesOf(handle), model.bytes) << "handle " << handle.index() << ", step "
                                                    << step << ", operation " << lastChoice_;
            ASSERT_EQ(IsHandleLocked(handle), model.locked);
            if (model.locked && model.lockedAt) {
                ASSERT_EQ(DerefHandle(handle), model.lockedAt);
            }
            if (model.locked) model.lockedAt = DerefHandle(handle);
        }
    }

    int zonesSeenOnDisk_ = 0;
    uint32_t lastChoice_ = 0;
    int lockedCount_ = 0;
    Rng rng_;
    Rng refusals_{7};
    std::optional<uint64_t> budget_;
    // Ordering by index gives the map a fixed order for a given set of handles, which Pick relies
    // on to make the same choices from the same seed.
    std::map<MemHandle, Model, bool (*)(MemHandle, MemHandle)> handles_{
        [](MemHandle a, MemHandle b) { return a.index() < b.index(); }};
};

// Each step runs under pressure and is judged without it, so the test settings cannot refuse
// memory to the check itself. The full check follows each failure and otherwise each twentieth
// step, since it compares all live handles.
TEST_P(RandomHandles, AgreeWithByteVectors) {
    constexpr int kSteps = 2500;
    constexpr int kCheckEvery = 20;
    int failures = 0;
    for (int step = 0; step < kSteps; ++step) {
        Pressure(true);
        const Message failure = FailureOf([&] { Step(); });
        Pressure(false);
        if (failure != Message::Silent) {
            ASSERT_TRUE(failure == Message::OutOfMemory || failure == Message::MemoryFault)
                << MessageNumber(failure);
            ++failures;
            ASSERT_NO_FATAL_FAILURE(Check(step));  // a failed operation changes nothing
        } else if (step % kCheckEvery == 0) {
            ASSERT_NO_FATAL_FAILURE(Check(step));
        }
    }
    ASSERT_NO_FATAL_FAILURE(Check(kSteps));
    // With memory neither refused nor limited each operation must succeed, because Step keeps its
    // sizes and ranges within the limits. The two checks that follow make sure that the pressure
    // really took effect.
    if (GetParam().refusalRate == 0 && !GetParam().headroom) {
        EXPECT_EQ(failures, 0);
    }
    if (GetParam().refusalRate > 0) {
        EXPECT_GT(failures, 0);
    }
    if (GetParam().headroom) {
        EXPECT_GT(zonesSeenOnDisk_, 0);
    }
    for (auto& [handle, model] : handles_) {
        // The map's key is constant and the call clears its argument, so a copy is passed.
        MemHandle doomed = handle;
        DisposeHandleAndClear(doomed);
    }
    EXPECT_EQ(heap::AllocatedBytes(), 0u);
}

// The name of each condition becomes the end of a test name, so it must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Conditions, RandomHandles,
                         ::testing::Values(Condition{"Plain", 1, 0, std::nullopt, false},
                                           Condition{"RefusedAllocations", 2, 0.3, std::nullopt,
                                                     false},
                                           Condition{"ForcedSwapping", 3, 0, 300000, false},
                                           Condition{"MoveEverything", 4, 0, std::nullopt, true},
                                           Condition{"AllAtOnce", 5, 0.1, 300000, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vm
