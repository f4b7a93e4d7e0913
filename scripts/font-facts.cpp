// Prints what FreeType reads in a font file, for scripts/judge-artwork.
//
//   font-facts faces FILE   one line a face: "face INDEX PIXEL_HEIGHT GLYPHS FAILED INKED"
//                           (the height of the face's one strike; glyphs that do not load;
//                           glyphs that set a pixel)
//   font-facts boxes FILE   one line a glyph with an outline: "NAME EM CX0 CY0 CX1 CY1 X0 Y0 X1 Y1"
//                           in font units, y up: the box of its points and control points, then
//                           the box of the outline itself
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_BBOX_H

#include <cstdio>
#include <string>

namespace {

constexpr FT_Long kEveryFace = -1;

bool Inked(const FT_Bitmap& bitmap) {
    for (unsigned row = 0; row < bitmap.rows; ++row)
        for (int column = 0; column < bitmap.pitch; ++column)
            if (bitmap.buffer[row * bitmap.pitch + column] != 0) return true;
    return false;
}

int Faces(FT_Library library, const char* path) {
    FT_Face face;
    if (FT_New_Face(library, path, kEveryFace, &face) != 0) {
        std::printf("unreadable\n");
        return 1;
    }
    const FT_Long faces = face->num_faces;
    FT_Done_Face(face);
    for (FT_Long index = 0; index < faces; ++index) {
        if (FT_New_Face(library, path, index, &face) != 0) {
            std::printf("face %ld unreadable\n", index);
            continue;
        }
        int failed = 0, inked = 0;
        for (FT_Long glyph = 0; glyph < face->num_glyphs; ++glyph) {
            if (FT_Load_Glyph(face, static_cast<FT_UInt>(glyph), FT_LOAD_RENDER) != 0)
                ++failed;
            else
                inked += Inked(face->glyph->bitmap);
        }
        const int height = face->num_fixed_sizes == 1 ? face->available_sizes[0].height : -1;
        std::printf("face %ld %d %ld %d %d\n", index, height, face->num_glyphs, failed, inked);
        FT_Done_Face(face);
    }
    return 0;
}

int Boxes(FT_Library library, const char* path) {
    FT_Face face;
    if (FT_New_Face(library, path, 0, &face) != 0) return 1;
    char name[256];
    for (FT_Long glyph = 0; glyph < face->num_glyphs; ++glyph) {
        const auto index = static_cast<FT_UInt>(glyph);
        if (FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0) continue;
        FT_Outline& outline = face->glyph->outline;
        if (outline.n_points == 0 || FT_Get_Glyph_Name(face, index, name, sizeof name) != 0)
            continue;
        FT_BBox points, ink;
        FT_Outline_Get_CBox(&outline, &points);
        FT_Outline_Get_BBox(&outline, &ink);
        std::printf("%s %d %ld %ld %ld %ld %ld %ld %ld %ld\n", name, face->units_per_EM,
                    points.xMin, points.yMin, points.xMax, points.yMax, ink.xMin, ink.yMin,
                    ink.xMax, ink.yMax);
    }
    FT_Done_Face(face);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: font-facts faces|boxes FILE\n");
        return 2;
    }
    FT_Library library;
    if (FT_Init_FreeType(&library) != 0) return 2;
    const std::string mode = argv[1];
    const int result = mode == "faces"   ? Faces(library, argv[2])
                       : mode == "boxes" ? Boxes(library, argv[2])
                                         : 2;
    FT_Done_FreeType(library);
    return result;
}
