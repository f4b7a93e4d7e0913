// A judge for the journeys: FreeType opens a font file and gives the outline box of one
// character, in font units.
//
//     glyph_box FONT CHARACTER      prints "xMin yMin xMax yMax"
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3 || argv[2][0] == '\0') {
        std::fprintf(stderr, "usage: glyph_box FONT CHARACTER\n");
        return 2;
    }
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, argv[1], 0, &face) != 0) {
        std::fprintf(stderr, "glyph_box: FreeType cannot open %s\n", argv[1]);
        return 1;
    }
    const FT_UInt glyph = FT_Get_Char_Index(face, static_cast<unsigned char>(argv[2][0]));
    if (glyph == 0 || FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE) != 0) {
        std::fprintf(stderr, "glyph_box: no glyph for %s\n", argv[2]);
        return 1;
    }
    FT_BBox box;
    FT_Outline_Get_CBox(&face->glyph->outline, &box);
    std::printf("%ld %ld %ld %ld\n", box.xMin, box.yMin, box.xMax, box.yMax);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return 0;
}
