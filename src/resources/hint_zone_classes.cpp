// The alignment-zone classes of the letters: which zones a letter's top and bottom touch.
//
// One byte per code 0 to 255: the high four bits name the zone of the top (3 x-height, 4 cap
// height, 5 ascender), the low four bits the zone of the bottom (1 descender, 2 baseline); 0
// names none. Only the unaccented Latin letters have a class. J and Q may reach below the
// baseline, i, j and t have no reliable top, so those ends name no zone.
#include <array>
#include <string_view>

#include "resources/string_list_sources.h"

namespace vm::resources {
namespace {

constexpr uint8_t kCapOnBaseline = 0x42;
constexpr uint8_t kCapOnly = 0x40;
constexpr uint8_t kXHeightOnBaseline = 0x32;
constexpr uint8_t kXHeightToDescender = 0x31;
constexpr uint8_t kAscenderOnBaseline = 0x52;
constexpr uint8_t kBaselineOnly = 0x02;
constexpr uint8_t kDescenderOnly = 0x01;

struct ClassGroup {
    std::string_view letters;
    uint8_t zoneClass;
};

constexpr ClassGroup kGroups[] = {
    {"ABCDEFGHIKLMNOPRSTUVWXYZ", kCapOnBaseline},
    {"JQ", kCapOnly},
    {"acemnorsuvwxz", kXHeightOnBaseline},
    {"gpqy", kXHeightToDescender},
    {"bdfhkl", kAscenderOnBaseline},
    {"it", kBaselineOnly},
    {"j", kDescenderOnly},
};

constexpr std::array<uint8_t, 256> kZoneClasses = [] {
    std::array<uint8_t, 256> table{};
    for (const ClassGroup& group : kGroups)
        for (const char letter : group.letters)
            table[static_cast<uint8_t>(letter)] = group.zoneClass;
    return table;
}();

constexpr ByteTableSource kSources[] = {{DataTableId::HintZoneClasses, kZoneClasses}};

}  // namespace

std::span<const ByteTableSource> HintingTableSources() { return kSources; }

}  // namespace vm::resources
