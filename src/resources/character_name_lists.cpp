// The string lists of character names: key labels, default glyph names and the names of the
// standard PostScript encoding.
//
// Item n + 1 of each list belongs to character code n, so the code is given beside each item.
// Codes 0 to 255 follow the Windows ANSI character set (code page 1252), codes 256 to 273 hold the
// further Latin characters of the editor's own set. An empty item means "no name": the callers
// then make one of the code. Key labels are code page 1252 text; the comment shows the character.
#include <array>

#include "resources/string_list_sources.h"

namespace vm::resources {
namespace {

/// The text shown under each code in the font window; "**" for a code without a key.
constexpr std::array<std::string_view, 256> kKeyLabels = {
    "**",    // 0
    "**",    // 1
    "**",    // 2
    "**",    // 3
    "**",    // 4
    "**",    // 5
    "**",    // 6
    "**",    // 7
    "**",    // 8
    "**",    // 9
    "**",    // 10
    "**",    // 11
    "**",    // 12
    "**",    // 13
    "**",    // 14
    "**",    // 15
    "**",    // 16
    "**",    // 17
    "**",    // 18
    "**",    // 19
    "**",    // 20
    "**",    // 21
    "**",    // 22
    "**",    // 23
    "**",    // 24
    "**",    // 25
    "**",    // 26
    "**",    // 27
    "**",    // 28
    "**",    // 29
    "**",    // 30
    "**",    // 31
    "sp",    // 32
    "!",     // 33
    "\"",    // 34
    "#",     // 35
    "$",     // 36
    "%",     // 37
    "&",     // 38
    "'",     // 39
    "(",     // 40
    ")",     // 41
    "*",     // 42
    "+",     // 43
    ",",     // 44
    "-",     // 45
    ".",     // 46
    "/",     // 47
    "0",     // 48
    "1",     // 49
    "2",     // 50
    "3",     // 51
    "4",     // 52
    "5",     // 53
    "6",     // 54
    "7",     // 55
    "8",     // 56
    "9",     // 57
    ":",     // 58
    ";",     // 59
    "<",     // 60
    "=",     // 61
    ">",     // 62
    "?",     // 63
    "@",     // 64
    "A",     // 65
    "B",     // 66
    "C",     // 67
    "D",     // 68
    "E",     // 69
    "F",     // 70
    "G",     // 71
    "H",     // 72
    "I",     // 73
    "J",     // 74
    "K",     // 75
    "L",     // 76
    "M",     // 77
    "N",     // 78
    "O",     // 79
    "P",     // 80
    "Q",     // 81
    "R",     // 82
    "S",     // 83
    "T",     // 84
    "U",     // 85
    "V",     // 86
    "W",     // 87
    "X",     // 88
    "Y",     // 89
    "Z",     // 90
    "[",     // 91
    "\\",    // 92
    "]",     // 93
    "^",     // 94
    "_",     // 95
    "`",     // 96
    "a",     // 97
    "b",     // 98
    "c",     // 99
    "d",     // 100
    "e",     // 101
    "f",     // 102
    "g",     // 103
    "h",     // 104
    "i",     // 105
    "j",     // 106
    "k",     // 107
    "l",     // 108
    "m",     // 109
    "n",     // 110
    "o",     // 111
    "p",     // 112
    "q",     // 113
    "r",     // 114
    "s",     // 115
    "t",     // 116
    "u",     // 117
    "v",     // 118
    "w",     // 119
    "x",     // 120
    "y",     // 121
    "z",     // 122
    "{",     // 123
    "|",     // 124
    "}",     // 125
    "~",     // 126
    "**",    // 127
    "**",    // 128
    "**",    // 129
    "\x82",  // 130 ‚
    "\x83",  // 131 ƒ
    "\x84",  // 132 „
    "\x85",  // 133 …
    "\x86",  // 134 †
    "\x87",  // 135 ‡
    "\x88",  // 136 ˆ
    "\x89",  // 137 ‰
    "\x8A",  // 138 Š
    "\x8B",  // 139 ‹
    "\x8C",  // 140 Œ
    "**",    // 141
    "**",    // 142
    "**",    // 143
    "**",    // 144
    "\x91",  // 145 ‘
    "\x92",  // 146 ’
    "\x93",  // 147 “
    "\x94",  // 148 ”
    "\x95",  // 149 •
    "\x96",  // 150 –
    "\x97",  // 151 —
    "\x98",  // 152 ˜
    "\x99",  // 153 ™
    "\x9A",  // 154 š
    "\x9B",  // 155 ›
    "\x9C",  // 156 œ
    "**",    // 157
    "**",    // 158
    "\x9F",  // 159 Ÿ
    "nbsp",  // 160
    "\xA1",  // 161 ¡
    "\xA2",  // 162 ¢
    "\xA3",  // 163 £
    "\xA4",  // 164 ¤
    "\xA5",  // 165 ¥
    "\xA6",  // 166 ¦
    "\xA7",  // 167 §
    "\xA8",  // 168 ¨
    "\xA9",  // 169 ©
    "\xAA",  // 170 ª
    "\xAB",  // 171 «
    "\xAC",  // 172 ¬
    "shy",   // 173
    "\xAE",  // 174 ®
    "\xAF",  // 175 ¯
    "\xB0",  // 176 °
    "\xB1",  // 177 ±
    "\xB2",  // 178 ²
    "\xB3",  // 179 ³
    "\xB4",  // 180 ´
    "\xB5",  // 181 µ
    "\xB6",  // 182 ¶
    "\xB7",  // 183 ·
    "\xB8",  // 184 ¸
    "\xB9",  // 185 ¹
    "\xBA",  // 186 º
    "\xBB",  // 187 »
    "\xBC",  // 188 ¼
    "\xBD",  // 189 ½
    "\xBE",  // 190 ¾
    "\xBF",  // 191 ¿
    "\xC0",  // 192 À
    "\xC1",  // 193 Á
    "\xC2",  // 194 Â
    "\xC3",  // 195 Ã
    "\xC4",  // 196 Ä
    "\xC5",  // 197 Å
    "\xC6",  // 198 Æ
    "\xC7",  // 199 Ç
    "\xC8",  // 200 È
    "\xC9",  // 201 É
    "\xCA",  // 202 Ê
    "\xCB",  // 203 Ë
    "\xCC",  // 204 Ì
    "\xCD",  // 205 Í
    "\xCE",  // 206 Î
    "\xCF",  // 207 Ï
    "\xD0",  // 208 Ð
    "\xD1",  // 209 Ñ
    "\xD2",  // 210 Ò
    "\xD3",  // 211 Ó
    "\xD4",  // 212 Ô
    "\xD5",  // 213 Õ
    "\xD6",  // 214 Ö
    "\xD7",  // 215 ×
    "\xD8",  // 216 Ø
    "\xD9",  // 217 Ù
    "\xDA",  // 218 Ú
    "\xDB",  // 219 Û
    "\xDC",  // 220 Ü
    "\xDD",  // 221 Ý
    "\xDE",  // 222 Þ
    "\xDF",  // 223 ß
    "\xE0",  // 224 à
    "\xE1",  // 225 á
    "\xE2",  // 226 â
    "\xE3",  // 227 ã
    "\xE4",  // 228 ä
    "\xE5",  // 229 å
    "\xE6",  // 230 æ
    "\xE7",  // 231 ç
    "\xE8",  // 232 è
    "\xE9",  // 233 é
    "\xEA",  // 234 ê
    "\xEB",  // 235 ë
    "\xEC",  // 236 ì
    "\xED",  // 237 í
    "\xEE",  // 238 î
    "\xEF",  // 239 ï
    "\xF0",  // 240 ð
    "\xF1",  // 241 ñ
    "\xF2",  // 242 ò
    "\xF3",  // 243 ó
    "\xF4",  // 244 ô
    "\xF5",  // 245 õ
    "\xF6",  // 246 ö
    "\xF7",  // 247 ÷
    "\xF8",  // 248 ø
    "\xF9",  // 249 ù
    "\xFA",  // 250 ú
    "\xFB",  // 251 û
    "\xFC",  // 252 ü
    "\xFD",  // 253 ý
    "\xFE",  // 254 þ
    "\xFF",  // 255 ÿ
};

/// The glyph names of codes 0 to 273, as font output writes them.
constexpr std::array<std::string_view, 274> kDefaultGlyphNames = {
    "",                // 0
    "",                // 1
    "",                // 2
    "",                // 3
    "",                // 4
    "breve",           // 5
    "dotaccent",       // 6
    "",                // 7
    "ring",            // 8
    "",                // 9
    "hungarumlaut",    // 10
    "ogonek",          // 11
    "caron",           // 12
    "",                // 13
    "dotlessi",        // 14
    "",                // 15
    "",                // 16
    "",                // 17
    "",                // 18
    "",                // 19
    "",                // 20
    "",                // 21
    "",                // 22
    "",                // 23
    "",                // 24
    "",                // 25
    "",                // 26
    "",                // 27
    "",                // 28
    "",                // 29
    "",                // 30
    "",                // 31
    "space",           // 32
    "exclam",          // 33
    "quotedbl",        // 34
    "numbersign",      // 35
    "dollar",          // 36
    "percent",         // 37
    "ampersand",       // 38
    "quotesingle",     // 39
    "parenleft",       // 40
    "parenright",      // 41
    "asterisk",        // 42
    "plus",            // 43
    "comma",           // 44
    "hyphen",          // 45
    "period",          // 46
    "slash",           // 47
    "zero",            // 48
    "one",             // 49
    "two",             // 50
    "three",           // 51
    "four",            // 52
    "five",            // 53
    "six",             // 54
    "seven",           // 55
    "eight",           // 56
    "nine",            // 57
    "colon",           // 58
    "semicolon",       // 59
    "less",            // 60
    "equal",           // 61
    "greater",         // 62
    "question",        // 63
    "at",              // 64
    "A",               // 65
    "B",               // 66
    "C",               // 67
    "D",               // 68
    "E",               // 69
    "F",               // 70
    "G",               // 71
    "H",               // 72
    "I",               // 73
    "J",               // 74
    "K",               // 75
    "L",               // 76
    "M",               // 77
    "N",               // 78
    "O",               // 79
    "P",               // 80
    "Q",               // 81
    "R",               // 82
    "S",               // 83
    "T",               // 84
    "U",               // 85
    "V",               // 86
    "W",               // 87
    "X",               // 88
    "Y",               // 89
    "Z",               // 90
    "bracketleft",     // 91
    "backslash",       // 92
    "bracketright",    // 93
    "asciicircum",     // 94
    "underscore",      // 95
    "grave",           // 96
    "a",               // 97
    "b",               // 98
    "c",               // 99
    "d",               // 100
    "e",               // 101
    "f",               // 102
    "g",               // 103
    "h",               // 104
    "i",               // 105
    "j",               // 106
    "k",               // 107
    "l",               // 108
    "m",               // 109
    "n",               // 110
    "o",               // 111
    "p",               // 112
    "q",               // 113
    "r",               // 114
    "s",               // 115
    "t",               // 116
    "u",               // 117
    "v",               // 118
    "w",               // 119
    "x",               // 120
    "y",               // 121
    "z",               // 122
    "braceleft",       // 123
    "bar",             // 124
    "braceright",      // 125
    "asciitilde",      // 126
    "",                // 127
    "",                // 128
    "",                // 129
    "quotesinglbase",  // 130
    "florin",          // 131
    "quotedblbase",    // 132
    "ellipsis",        // 133
    "dagger",          // 134
    "daggerdbl",       // 135
    "circumflex",      // 136
    "perthousand",     // 137
    "Scaron",          // 138
    "guilsinglleft",   // 139
    "OE",              // 140
    "",                // 141
    "",                // 142
    "",                // 143
    "",                // 144
    "quoteleft",       // 145
    "quoteright",      // 146
    "quotedblleft",    // 147
    "quotedblright",   // 148
    "bullet",          // 149
    "endash",          // 150
    "emdash",          // 151
    "tilde",           // 152
    "trademark",       // 153
    "scaron",          // 154
    "guilsinglright",  // 155
    "oe",              // 156
    "",                // 157
    "",                // 158
    "Ydieresis",       // 159
    "nbspace",         // 160
    "exclamdown",      // 161
    "cent",            // 162
    "sterling",        // 163
    "currency",        // 164
    "yen",             // 165
    "brokenbar",       // 166
    "section",         // 167
    "dieresis",        // 168
    "copyright",       // 169
    "ordfeminine",     // 170
    "guillemotleft",   // 171
    "logicalnot",      // 172
    "sfthyphen",       // 173
    "registered",      // 174
    "macron",          // 175
    "degree",          // 176
    "plusminus",       // 177
    "twosuperior",     // 178
    "threesuperior",   // 179
    "acute",           // 180
    "mu",              // 181
    "paragraph",       // 182
    "periodcentered",  // 183
    "cedilla",         // 184
    "onesuperior",     // 185
    "ordmasculine",    // 186
    "guillemotright",  // 187
    "onequarter",      // 188
    "onehalf",         // 189
    "threequarters",   // 190
    "questiondown",    // 191
    "Agrave",          // 192
    "Aacute",          // 193
    "Acircumflex",     // 194
    "Atilde",          // 195
    "Adieresis",       // 196
    "Aring",           // 197
    "AE",              // 198
    "Ccedilla",        // 199
    "Egrave",          // 200
    "Eacute",          // 201
    "Ecircumflex",     // 202
    "Edieresis",       // 203
    "Igrave",          // 204
    "Iacute",          // 205
    "Icircumflex",     // 206
    "Idieresis",       // 207
    "Eth",             // 208
    "Ntilde",          // 209
    "Ograve",          // 210
    "Oacute",          // 211
    "Ocircumflex",     // 212
    "Otilde",          // 213
    "Odieresis",       // 214
    "multiply",        // 215
    "Oslash",          // 216
    "Ugrave",          // 217
    "Uacute",          // 218
    "Ucircumflex",     // 219
    "Udieresis",       // 220
    "Yacute",          // 221
    "Thorn",           // 222
    "germandbls",      // 223
    "agrave",          // 224
    "aacute",          // 225
    "acircumflex",     // 226
    "atilde",          // 227
    "adieresis",       // 228
    "aring",           // 229
    "ae",              // 230
    "ccedilla",        // 231
    "egrave",          // 232
    "eacute",          // 233
    "ecircumflex",     // 234
    "edieresis",       // 235
    "igrave",          // 236
    "iacute",          // 237
    "icircumflex",     // 238
    "idieresis",       // 239
    "eth",             // 240
    "ntilde",          // 241
    "ograve",          // 242
    "oacute",          // 243
    "ocircumflex",     // 244
    "otilde",          // 245
    "odieresis",       // 246
    "divide",          // 247
    "oslash",          // 248
    "ugrave",          // 249
    "uacute",          // 250
    "ucircumflex",     // 251
    "udieresis",       // 252
    "yacute",          // 253
    "thorn",           // 254
    "ydieresis",       // 255
    "Lslash",          // 256
    "lslash",          // 257
    "fraction",        // 258
    "fi",              // 259
    "fl",              // 260
    "Zcaron",          // 261
    "zcaron",          // 262
    "Cacute",          // 263
    "cacute",          // 264
    "Ccaron",          // 265
    "ccaron",          // 266
    "dcroat",          // 267
    "Scedilla",        // 268
    "scedilla",        // 269
    "franc",           // 270
    "Gbreve",          // 271
    "gbreve",          // 272
    "Idotaccent",      // 273
};

/// The glyph names of the standard PostScript encoding, by its codes 0 to 255.
constexpr std::array<std::string_view, 256> kStandardEncodingNames = {
    "",                // 0
    "",                // 1
    "",                // 2
    "",                // 3
    "",                // 4
    "",                // 5
    "",                // 6
    "",                // 7
    "",                // 8
    "",                // 9
    "",                // 10
    "",                // 11
    "",                // 12
    "",                // 13
    "",                // 14
    "",                // 15
    "",                // 16
    "",                // 17
    "",                // 18
    "",                // 19
    "",                // 20
    "",                // 21
    "",                // 22
    "",                // 23
    "",                // 24
    "",                // 25
    "",                // 26
    "",                // 27
    "",                // 28
    "",                // 29
    "",                // 30
    "",                // 31
    "space",           // 32
    "exclam",          // 33
    "quotedbl",        // 34
    "numbersign",      // 35
    "dollar",          // 36
    "percent",         // 37
    "ampersand",       // 38
    "quoteright",      // 39
    "parenleft",       // 40
    "parenright",      // 41
    "asterisk",        // 42
    "plus",            // 43
    "comma",           // 44
    "hyphen",          // 45
    "period",          // 46
    "slash",           // 47
    "zero",            // 48
    "one",             // 49
    "two",             // 50
    "three",           // 51
    "four",            // 52
    "five",            // 53
    "six",             // 54
    "seven",           // 55
    "eight",           // 56
    "nine",            // 57
    "colon",           // 58
    "semicolon",       // 59
    "less",            // 60
    "equal",           // 61
    "greater",         // 62
    "question",        // 63
    "at",              // 64
    "A",               // 65
    "B",               // 66
    "C",               // 67
    "D",               // 68
    "E",               // 69
    "F",               // 70
    "G",               // 71
    "H",               // 72
    "I",               // 73
    "J",               // 74
    "K",               // 75
    "L",               // 76
    "M",               // 77
    "N",               // 78
    "O",               // 79
    "P",               // 80
    "Q",               // 81
    "R",               // 82
    "S",               // 83
    "T",               // 84
    "U",               // 85
    "V",               // 86
    "W",               // 87
    "X",               // 88
    "Y",               // 89
    "Z",               // 90
    "bracketleft",     // 91
    "backslash",       // 92
    "bracketright",    // 93
    "asciicircum",     // 94
    "underscore",      // 95
    "quoteleft",       // 96
    "a",               // 97
    "b",               // 98
    "c",               // 99
    "d",               // 100
    "e",               // 101
    "f",               // 102
    "g",               // 103
    "h",               // 104
    "i",               // 105
    "j",               // 106
    "k",               // 107
    "l",               // 108
    "m",               // 109
    "n",               // 110
    "o",               // 111
    "p",               // 112
    "q",               // 113
    "r",               // 114
    "s",               // 115
    "t",               // 116
    "u",               // 117
    "v",               // 118
    "w",               // 119
    "x",               // 120
    "y",               // 121
    "z",               // 122
    "braceleft",       // 123
    "bar",             // 124
    "braceright",      // 125
    "asciitilde",      // 126
    "",                // 127
    "",                // 128
    "",                // 129
    "",                // 130
    "",                // 131
    "",                // 132
    "",                // 133
    "",                // 134
    "",                // 135
    "",                // 136
    "",                // 137
    "",                // 138
    "",                // 139
    "",                // 140
    "",                // 141
    "",                // 142
    "",                // 143
    "",                // 144
    "",                // 145
    "",                // 146
    "",                // 147
    "",                // 148
    "",                // 149
    "",                // 150
    "",                // 151
    "",                // 152
    "",                // 153
    "",                // 154
    "",                // 155
    "",                // 156
    "",                // 157
    "",                // 158
    "",                // 159
    "",                // 160
    "exclamdown",      // 161
    "cent",            // 162
    "sterling",        // 163
    "fraction",        // 164
    "yen",             // 165
    "florin",          // 166
    "section",         // 167
    "currency",        // 168
    "quotesingle",     // 169
    "quotedblleft",    // 170
    "guillemotleft",   // 171
    "guilsinglleft",   // 172
    "guilsinglright",  // 173
    "fi",              // 174
    "fl",              // 175
    "",                // 176
    "endash",          // 177
    "dagger",          // 178
    "daggerdbl",       // 179
    "periodcentered",  // 180
    "",                // 181
    "paragraph",       // 182
    "bullet",          // 183
    "quotesinglbase",  // 184
    "quotedblbase",    // 185
    "quotedblright",   // 186
    "guillemotright",  // 187
    "ellipsis",        // 188
    "perthousand",     // 189
    "",                // 190
    "questiondown",    // 191
    "",                // 192
    "grave",           // 193
    "acute",           // 194
    "circumflex",      // 195
    "tilde",           // 196
    "macron",          // 197
    "breve",           // 198
    "dotaccent",       // 199
    "dieresis",        // 200
    "",                // 201
    "ring",            // 202
    "cedilla",         // 203
    "",                // 204
    "hungarumlaut",    // 205
    "ogonek",          // 206
    "caron",           // 207
    "emdash",          // 208
    "",                // 209
    "",                // 210
    "",                // 211
    "",                // 212
    "",                // 213
    "",                // 214
    "",                // 215
    "",                // 216
    "",                // 217
    "",                // 218
    "",                // 219
    "",                // 220
    "",                // 221
    "",                // 222
    "",                // 223
    "",                // 224
    "AE",              // 225
    "",                // 226
    "ordfeminine",     // 227
    "",                // 228
    "",                // 229
    "",                // 230
    "",                // 231
    "Lslash",          // 232
    "Oslash",          // 233
    "OE",              // 234
    "ordmasculine",    // 235
    "",                // 236
    "",                // 237
    "",                // 238
    "",                // 239
    "",                // 240
    "ae",              // 241
    "",                // 242
    "",                // 243
    "",                // 244
    "dotlessi",        // 245
    "",                // 246
    "",                // 247
    "lslash",          // 248
    "oslash",          // 249
    "oe",              // 250
    "germandbls",      // 251
    "",                // 252
    "",                // 253
    "",                // 254
    "",                // 255
};

constexpr std::array kCharacterNameLists = {
    StringListSource{StringListId::KeyLabels, kKeyLabels},
    StringListSource{StringListId::DefaultGlyphNames, kDefaultGlyphNames},
    StringListSource{StringListId::StandardEncodingNames, kStandardEncodingNames},
};

}  // namespace

std::span<const StringListSource> CharacterNameListSources() { return kCharacterNameLists; }

}  // namespace vm::resources
