// The data tables of character codes: the Unicode value of every code and the code of each in
// the standard PostScript encoding.
//
// Both tables have one 16-bit word per code 0 to 273. The Unicode table follows Windows code
// page 1252 with the editor's own deviations: the accents kept below 32, no value for the codes
// the page moved (128, 142, 158) or leaves undefined, U+2219 at 183, and the further Latin
// characters from 256. It ends with the marker 0xFFFF, which is no entry.
#include <array>

#include "resources/string_list_sources.h"

namespace vm::resources {
namespace {

/// 0 = the code has no Unicode value.
constexpr std::array<uint16_t, 275> kCodeToUnicode = {
    0x0000, 0x0001, 0x0002, 0x0003, 0x0004, 0x02D8, 0x02D9, 0x0007,  // 0
    0x02DA, 0x0009, 0x02DD, 0x02DB, 0x02C7, 0x000D, 0x0131, 0x000F,  // 8
    0x0010, 0x0011, 0x0012, 0x0013, 0x0014, 0x0015, 0x0016, 0x0017,  // 16
    0x0018, 0x0019, 0x001A, 0x001B, 0x001C, 0x001D, 0x001E, 0x001F,  // 24
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 32
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 40
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 48
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 56
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 64
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 72
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 80
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 88
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 96
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 104
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 112
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x0000,  // 120
    0x0000, 0x0000, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 128
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x0000, 0x0000, 0x0000,  // 136
    0x0000, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 144
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x0000, 0x0000, 0x0178,  // 152
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7,  // 160
    0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,  // 168
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x2219,  // 176
    0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF,  // 184
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7,  // 192
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,  // 200
    0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7,  // 208
    0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF,  // 216
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7,  // 224
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF,  // 232
    0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7,  // 240
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,  // 248
    0x0141, 0x0142, 0x2215, 0xF001, 0xF002, 0x017D, 0x017E, 0x0106,  // 256
    0x0107, 0x010C, 0x010D, 0x0111, 0x015E, 0x015F, 0x20A3, 0x011E,  // 264
    0x011F, 0x0130,                                                  // 272
    0xFFFF,
};

/// 0 = the code has no place in the standard encoding.
constexpr std::array<uint16_t, 274> kCodeToStandardCode = {
    0,   0,   0,   0,   0,   198, 199, 0,    // 0
    202, 0,   205, 206, 207, 0,   245, 0,    // 8
    0,   0,   0,   0,   0,   0,   0,   0,    // 16
    0,   0,   0,   0,   0,   0,   0,   0,    // 24
    32,  33,  34,  35,  36,  37,  38,  169,  // 32
    40,  41,  42,  43,  44,  45,  46,  47,   // 40
    48,  49,  50,  51,  52,  53,  54,  55,   // 48
    56,  57,  58,  59,  60,  61,  62,  63,   // 56
    64,  65,  66,  67,  68,  69,  70,  71,   // 64
    72,  73,  74,  75,  76,  77,  78,  79,   // 72
    80,  81,  82,  83,  84,  85,  86,  87,   // 80
    88,  89,  90,  91,  92,  93,  94,  95,   // 88
    193, 97,  98,  99,  100, 101, 102, 103,  // 96
    104, 105, 106, 107, 108, 109, 110, 111,  // 104
    112, 113, 114, 115, 116, 117, 118, 119,  // 112
    120, 121, 122, 123, 124, 125, 126, 0,    // 120
    0,   0,   184, 166, 185, 188, 178, 179,  // 128
    195, 189, 0,   172, 234, 0,   0,   0,    // 136
    0,   96,  39,  170, 186, 183, 177, 208,  // 144
    196, 0,   0,   173, 250, 0,   0,   0,    // 152
    0,   161, 162, 163, 168, 165, 0,   167,  // 160
    200, 0,   227, 171, 0,   0,   0,   197,  // 168
    0,   0,   0,   0,   194, 0,   182, 180,  // 176
    203, 0,   235, 187, 0,   0,   0,   191,  // 184
    0,   0,   0,   0,   0,   0,   225, 0,    // 192
    0,   0,   0,   0,   0,   0,   0,   0,    // 200
    0,   0,   0,   0,   0,   0,   0,   0,    // 208
    233, 0,   0,   0,   0,   0,   0,   251,  // 216
    0,   0,   0,   0,   0,   0,   241, 0,    // 224
    0,   0,   0,   0,   0,   0,   0,   0,    // 232
    0,   0,   0,   0,   0,   0,   0,   0,    // 240
    249, 0,   0,   0,   0,   0,   0,   0,    // 248
    232, 248, 164, 174, 175, 0,   0,   0,    // 256
    0,   0,   0,   0,   0,   0,   0,   0,    // 264
    0,   0,                                  // 272
};

constexpr std::array kCharacterCodeTables = {
    DataTableSource{DataTableId::CodeToUnicode, kCodeToUnicode},
    DataTableSource{DataTableId::CodeToStandardCode, kCodeToStandardCode},
};

}  // namespace

std::span<const DataTableSource> CharacterCodeTableSources() { return kCharacterCodeTables; }

}  // namespace vm::resources
