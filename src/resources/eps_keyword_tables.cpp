// The keyword tables of the artwork interpreter, one per dialect it reads.
//
// Each entry maps a name (an operator, or a whole comment line) to an operator slot, and says
// which dialects know it. The resource lays the tables out one after the other: a 16-bit table
// count, then per table its entries {16-bit slot, NUL-ended name} and the end mark 0xFFFF. Where
// a dialect lists a name twice, the first entry counts, so the order below matters.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "resources/string_list_sources.h"

namespace vm::resources {
namespace {

/// The dialects, as bits of an entry's table set.
enum DialectBit : uint8_t {
    // The bit number is also the index of the dialect's table in the resource: kArt11 is table 0
    // and kStyler, bit 5, is table 5. Reordering the bits would reorder the tables.
    kArt11 = 1 << 0,        // Illustrator 1.1 artwork
    kArt88 = 1 << 1,        // Illustrator 88 artwork
    kDrawPlain = 1 << 2,    // plain PostScript of the drawing program
    kDrawHeader2 = 1 << 3,  // that program's version 2 header
    kDrawHeader3 = 1 << 4,  // its version 3 header (Illustrator-style artwork)
    kStyler = 1 << 5,       // the TypeStyler header
};
// 0x01 | 0x02 | 0x10 = 0x13, so an entry with this set is written three times, into tables 0, 1
// and 4.
constexpr uint8_t kArtwork = kArt11 | kArt88 | kDrawHeader3;
constexpr uint8_t kDrawing = kDrawPlain | kDrawHeader2;
// All six bits. Exclusions are written as kAllDialects & ~bit, which keeps the result within a
// byte: 0x3F & ~0x04 = 0x3B leaves out kDrawPlain alone.
constexpr uint8_t kAllDialects = 0x3F;
// Has to match the number of dialect bits. A seventh dialect would need bit 6, kAllDialects
// widened to 0x7F and a count of 7; with the count left at 6 its table would not be written.
constexpr int kDialectCount = 6;
// Read where a slot would otherwise stand, so no entry may use this value as its slot. Zero could
// not serve as the mark, because slot 0 is in use for curves.
constexpr uint16_t kTableEnd = 0xFFFF;

// One name with its slot and the set of tables it goes into. Different names may share a slot, as
// "lineto" and "l" do, and one name may have different slots in different dialects. The name must
// not contain a NUL, since that byte ends it in the resource.
struct KeywordEntry {
    uint16_t slot;
    std::string_view name;
    uint8_t dialects;
};

// Entries are copied into each table in this order. "%%EndSetup" shows why it matters: for kStyler
// it appears with slot 104 and later with 114, and 104 counts because it comes first. Repeats in
// separate dialects do not compete: "rectfill" is 67 in kDrawPlain and 77 in kDrawHeader2. Case is
// significant, as "g" is slot 8 and "G" slot 9.
constexpr KeywordEntry kEntries[] = {
    // Path construction.
    {0, "c", kArtwork | kStyler},
    {0, "C", kArtwork},
    {0, "curveto", kDrawing},
    {1, "v", kArtwork},
    {1, "V", kArtwork},
    {2, "y", kArtwork},
    {2, "Y", kArtwork},
    {3, "rcurveto", kDrawing},
    {4, "l", kArtwork | kStyler},
    {4, "L", kArtwork},
    {4, "lineto", kDrawing},
    {5, "rlineto", kDrawing},
    {6, "m", kArtwork | kStyler},
    {6, "moveto", kDrawing},
    {7, "rmoveto", kDrawing},
    {43, "h", kArtwork},
    {43, "closepath", kDrawing | kStyler},
    {21, "N", kArtwork},
    {21, "n", kArtwork},
    {21, "newpath", kDrawing | kStyler},
    {48, "W", kArt88 | kDrawHeader3},
    {48, "clip", kDrawing | kStyler},
    {49, "eoclip", kDrawing | kStyler},
    {82, "fclip", kDrawHeader2},
    {83, "feoclip", kDrawHeader2},
    // Painting.
    {17, "fill", kDrawing | kStyler},
    {50, "eofill", kDrawing | kStyler},
    {50, "eF", kDrawHeader3},
    {47, "stroke", kDrawing | kStyler},
    {20, "F", kArtwork},
    {16, "f", kArtwork},
    {155, "ef", kDrawHeader3},
    {22, "S", kArtwork},
    {18, "s", kArtwork},
    {19, "B", kArtwork},
    {154, "eB", kDrawHeader3},
    {15, "b", kArtwork},
    {153, "eb", kDrawHeader3},
    {156, "pF", kDrawHeader3},
    {158, "peF", kDrawHeader3},
    {157, "pf", kDrawHeader3},
    {159, "pef", kDrawHeader3},
    {67, "rectfill", kDrawPlain},
    {68, "eorectfill", kDrawPlain},
    {77, "rectfill", kDrawHeader2},
    {78, "eorectfill", kDrawHeader2},
    {69, "radialfill", kDrawPlain},
    {70, "eoradialfill", kDrawPlain},
    {79, "radialfill", kDrawHeader2},
    {80, "eoradialfill", kDrawHeader2},
    {118, "gradfill", kStyler},
    {119, "eogradfill", kStyler},
    {122, "dualfill", kStyler},
    {123, "eodualfill", kStyler},
    {120, "starburst", kStyler},
    {121, "eostarburst", kStyler},
    {124, "zfill", kStyler},
    {125, "dfill", kStyler},
    {126, "setpattern", kStyler},
    {92, "Metetra", kDrawPlain},
    {100, "Mtetra", kDrawPlain},
    {101, "Mdot", kDrawPlain},
    // Graphics state.
    {44, "q", kArtwork},
    {44, "gsave", kDrawing | kStyler},
    {44, "Mpstart", kDrawPlain},
    {45, "Q", kArtwork},
    {45, "grestore", kDrawing | kStyler},
    {45, "Mpend", kDrawPlain},
    {54, "concat", kAllDialects},
    {91, "translate", kAllDialects},
    {130, "scale", kAllDialects},
    {14, "w", kArtwork},
    {14, "setlinewidth", kDrawing | kStyler},
    {12, "j", kArtwork},
    {12, "setlinejoin", kDrawing | kStyler},
    {13, "J", kArtwork},
    {13, "setlinecap", kDrawing | kStyler},
    {11, "i", kArtwork},
    {11, "setflat", kDrawing | kStyler},
    {72, "sf", kDrawHeader2},
    {42, "cf", kArtwork},
    {42, "currentflat", kDrawing},
    {36, "M", kArtwork},
    {36, "setmiterlimit", kDrawing | kStyler},
    {35, "d", kArtwork},
    {35, "setdash", kDrawing | kStyler},
    // Colour.
    {8, "g", kArtwork},
    {9, "G", kArtwork},
    {10, "setgray", kDrawing | kStyler},
    {52, "setrgbcolor", kDrawing | kStyler},
    {23, "k", kArtwork},
    {24, "K", kArtwork},
    {39, "x", kArtwork},
    {38, "X", kArtwork},
    {73, "setcolor", kDrawHeader2},
    {40, "O", kArtwork},
    {41, "R", kArtwork},
    // Stack, arithmetic and objects.
    {37, "A", kArtwork},
    {37, "pop", kDrawing},
    {51, "dup", kDrawing},
    {64, "exch", kDrawing},
    {151, "add", kAllDialects},
    {89, "mul", kAllDialects},
    {116, "div", kAllDialects},
    {90, "neg", kAllDialects},
    {53, "def", kDrawing | kStyler},
    {115, "cvx", kStyler},
    {128, "null", kStyler},
    {84, "true", kDrawHeader2},
    {85, "false", kDrawHeader2},
    {86, "newcmykcustomcolor", kDrawHeader2},
    {74, "fp", kDrawHeader2},
    {81, "rfp", kDrawHeader2},
    {127, "EXEC", kStyler},
    {129, "bind", kStyler},
    {131, "setrgbproc", kStyler},
    {63, "end", kDrawing},
    // Save and restore.
    {56, "save", kDrawing | kStyler},
    {56, "vms", kDrawHeader2},
    {56, "u", kDrawHeader3},
    {57, "restore", kDrawing | kStyler},
    {57, "vmr", kDrawHeader2},
    {57, "U", kDrawHeader3},
    {87, "A", kDrawHeader3},  // listed twice there: the first entry, pop, counts
    {87, "lrs", kDrawHeader2},
    {87, "vmrs", kDrawHeader2},
    // Text and fonts, whose operands are only consumed.
    {58, "FF", kDrawing},
    {58, "findfont", kDrawing},
    {59, "RF", kDrawing},
    {61, "makefont", kDrawPlain},
    {62, "setfont", kDrawPlain},
    {71, "makesetfont", kDrawHeader2},
    {55, "show", kDrawing},
    {60, "stringShow", kDrawing},
    {32, "t", kArt11},
    {46, "t", kArt88 | kDrawHeader3},
    {27, "z", kArtwork},
    {28, "e", kArtwork},
    {29, "r", kArtwork},
    {30, "a", kArtwork},
    {31, "o", kArtwork},
    {33, "T", kArtwork},
    {34, "Z", kArt11},
    {133, "Z", kArt88 | kDrawHeader3},
    // Header procedures that only consume their operands.
    {25, "u", kArt11 | kArt88},
    {26, "U", kArt11 | kArt88},
    {65, "currentscreen", kDrawing},
    {66, "setscreen", kDrawing},
    {75, "sts", kDrawHeader2},
    {93, "sthv", kDrawHeader2},
    {94, "stob", kDrawHeader2},
    {97, "stsh", kDrawHeader2},
    {95, "otw", kDrawHeader2},
    {96, "stol", kDrawHeader2},
    {76, "ts", kDrawHeader2},
    {88, "stfs1", kDrawHeader2},
    {98, "extrude", kDrawHeader2},
    {102, "pat", kDrawHeader2},
    {103, "tit", kDrawHeader2},
    {99, "S_IMAGEV3", kDrawHeader2},
    {99, "S_IMAGEMASKV3", kDrawHeader2},
    // Whole comment lines: the page body and the switches between dialects.
    {104, "%%EndSetup", kAllDialects & ~kDrawPlain},
    {104, "%%EndProlog", kDrawPlain},
    {114, "%%EndDocument", kAllDialects},
    {114, "%%EndSetup", kStyler},
    {105, "%%EndComments", kAllDialects},
    {107, "%%DocumentProcSets: Adobe_Illustrator_1.1 0 0", kAllDialects & ~kArt11},
    {107, "%%DocumentProcSets:Adobe_Illustrator_1.1 0 0", kAllDialects & ~kArt11},
    {107, "%%BeginProcSet:Adobe_Illustrator_1.1 0 0", kAllDialects & ~kArt11},
    {106, "%%DocumentProcSets: Adobe_Illustrator_881 0 0", kAllDialects},
    {113, "%%Creator: Tavelkin", kAllDialects},
    {108, "%%BeginProcSet: Tavelkin_header 2 0", kAllDialects},
    {108, "%%DocumentProcSets: Tavelkin_header 2 0", kAllDialects},
    {152, "%%BeginProcSet: Tavelkin_header 3 0", kAllDialects},
    {152, "%%DocumentProcSets: Tavelkin_header 3 0", kAllDialects},
    {132, "%%BeginProcSet: TypeStyler_header 1 0", kAllDialects},
    {109, "%setup for eps import data", kDrawing | kStyler},
    {110, "%end of eps import data", kAllDialects},
    {111, "`", kArt88 | kDrawHeader3},
    {117, "`", kStyler},
    {112, "~", kAllDialects},
};

// Writes the low byte first whatever the byte order of the machine: 159 becomes 9F 00.
void PutWord(std::vector<uint8_t>& out, uint16_t word) {
    out.push_back(static_cast<uint8_t>(word & 0xFF));
    out.push_back(static_cast<uint8_t>(word >> 8));
}

// Builds the bytes on the first call and returns the same vector afterwards. Being static, it
// outlives the call, so the returned reference stays valid.
const std::vector<uint8_t>& KeywordResource() {
    static const std::vector<uint8_t> bytes = [] {
        std::vector<uint8_t> out;
        PutWord(out, kDialectCount);
        // Each table takes a full pass over the entries, which keeps the entries of one dialect
        // together and in their listed order.
        for (int table = 0; table < kDialectCount; ++table) {
            for (const KeywordEntry& entry : kEntries) {
                // For table 4 the mask is 0x10: an entry with kArtwork (0x13) passes, one with
                // kDrawing (0x0C) is skipped.
                if ((entry.dialects & (1u << table)) == 0) continue;
                // An entry takes the length of its name plus three bytes: slot 4 with "l" gives 04
                // 00 6C 00. Since "fp" takes five, later slots can start at odd offsets, and a
                // reader has to step from name to name.
                PutWord(out, entry.slot);
                out.insert(out.end(), entry.name.begin(), entry.name.end());
                // A string_view's range excludes the literal's closing NUL, so it is added here;
                // without it the next slot would run into the name.
                out.push_back(0);
            }
            // Written for each table, even one that received no entries, so that the number of end
            // marks agrees with the count at the front.
            PutWord(out, kTableEnd);
        }
        return out;
    }();
    return bytes;
}

}  // namespace

std::span<const ByteTableSource> InterpreterTableSources() {
    // Static because the function returns a span, which does not own its elements; a span over an
    // ordinary local array would dangle after the return.
    static const std::array<ByteTableSource, 1> sources = {
        ByteTableSource{DataTableId::EpsKeywords, KeywordResource()}};
    return sources;
}

}  // namespace vm::resources
