// The ring of open fonts.
#include "fontdb/font_ring.h"

namespace vm {
namespace {

// The first and the last open font; both null when no font is open.
FontHandle gFirstFont;
FontHandle gLastFont;

}  // namespace

FontHandle FirstOpenFont() { return gFirstFont; }
FontHandle LastOpenFont() { return gLastFont; }

// The ring closes on itself, so the first font follows the last; a walk has to stop when it is
// back at its start, not at null.
FontHandle NextOpenFont(FontHandle font) { return FontHandle(font->nextFont); }

void LinkFontIntoRing(FontHandle font) {
    if (!gFirstFont) {
        font->nextFont = font.raw();
        font->prevFont = font.raw();
        gFirstFont = font;
    } else {
        // Both ends are still the old ones here, so gLastFont may move to the new font only after
        // these four links are set.
        font->prevFont = gLastFont.raw();
        font->nextFont = gFirstFont.raw();
        gLastFont->nextFont = font.raw();
        gFirstFont->prevFont = font.raw();
    }
    gLastFont = font;
}

void UnlinkFontFromRing(FontHandle font) {
    if (font->nextFont == font.raw()) {
        gFirstFont = {};
        gLastFont = {};
    } else {
        // With two fonts in the ring both neighbours are the same font, which ends up linked to
        // itself, as LinkFontIntoRing leaves a single font.
        const FontHandle next(font->nextFont);
        const FontHandle prev(font->prevFont);
        next->prevFont = prev.raw();
        prev->nextFont = next.raw();
        if (gFirstFont == font) gFirstFont = next;
        if (gLastFont == font) gLastFont = prev;
    }
    font->nextFont = {};
    font->prevFont = {};
}

}  // namespace vm
