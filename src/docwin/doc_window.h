// What every document window is: its kind, its font, and the operations that the frame, the
// broadcasts and the walks over a font's windows call. Each kind of window implements them.
//
// A font's windows form its window list (documents.h), the font window first.
#pragma once

#include <cstdint>
#include <filesystem>

#include "docwin/menu_command.h"
#include "fontdb/announcements.h"
#include "foundation/handle.h"

namespace vm {

enum class DocWindowKind : int16_t {
    Metrics = 3,
    Outline = 4,
    Font = 5,
    Bitmap = 6,
};

/// Bits of a character-change announcement: what changed, and which kinds of window hear it.
enum class ChangeFlag : uint16_t {
    Outline = 0x0001,
    AdvanceWidth = 0x0002,
    BitmapChar = 0x0004,
    Guides = 0x0008,
    BitmapDetail1 = 0x0010,
    BitmapDetail2 = 0x0020,
    /// Always together, with Outline: the whole character was transformed.
    WholeTransform = 0x00C0,
    AllKinds = 0x0100,
    ToOutlineWindows = 0x0200,
    ToMetricsWindows = 0x0400,
    ToFontWindows = 0x0800,
    ToBitmapWindows = 0x1000,
    /// The outline window named by BroadcastSender() passes over this announcement.
    SkipSender = 0x2000,
};

/// A set of ChangeFlag bits (the stored announcement word).
struct ChangeFlags {
    uint16_t bits = 0;
    constexpr ChangeFlags() = default;
    constexpr ChangeFlags(ChangeFlag flag) : bits(static_cast<uint16_t>(flag)) {}  // NOLINT
    static constexpr ChangeFlags FromBits(uint16_t raw) {
        ChangeFlags flags;
        flags.bits = raw;
        return flags;
    }
    constexpr bool has(ChangeFlag flag) const { return (bits & static_cast<uint16_t>(flag)) != 0; }
    constexpr ChangeFlags operator|(ChangeFlags other) const { return FromBits(bits | other.bits); }
    constexpr bool operator==(const ChangeFlags&) const = default;
};

constexpr ChangeFlags operator|(ChangeFlag a, ChangeFlag b) {
    return ChangeFlags(a) | ChangeFlags(b);
}

/// Every bit that chooses kinds of window; an announcement with none of them reaches all kinds.
inline constexpr uint16_t kKindBits = 0x1F00;

/// A rectangle in font units, y growing downwards.
struct FontArea {
    int16_t left = 0;
    int16_t top = 0;
    int16_t right = 0;
    int16_t bottom = 0;
    constexpr bool operator==(const FontArea&) const = default;
};

/// The area passed when the whole character changed.
inline constexpr FontArea kWholeCharArea{-8000, -8000, 8000, 8000};

/// The kind of a dropped file, by its extension.
enum class DropFileKind : int16_t {
    Unknown = 0,
    Native = 1,
    Type1 = 2,
    TrueType = 3,
    Pfm = 4,
    Afm = 5,
    Eps = 6,
    Illustrator = 7,
    Bmp = 8,
    Type1Unix = 9,
};

class DocWindow {
public:
    DocWindow(DocWindowKind kind, MemHandle font) : kind_(kind), font_(font) {}
    virtual ~DocWindow() = default;
    DocWindow(const DocWindow&) = delete;
    DocWindow& operator=(const DocWindow&) = delete;

    DocWindowKind kind() const { return kind_; }
    /// The font's handle.
    MemHandle font() const { return font_; }

    /// A menu command that the frame does not handle itself.
    virtual void runCommand(MenuCommand command) = 0;
    /// Enables what applies to this window, renames items and sets check marks.
    virtual void enableMenus(MenuState& state) = 0;
    /// True when the window took the file.
    virtual bool dropFile(DropFileKind kind, const std::filesystem::path& path) = 0;
    virtual void charChanged(MemHandle character, const FontArea& area, ChangeFlags flags) = 0;
    /// Every window hears every font's changes and ignores the fonts it does not show.
    virtual void fontChanged(MemHandle font, FontChangeReason reason) = 0;
    /// Another open font is closing.
    virtual void fontClosing(MemHandle font) { (void)font; }
    /// Only the font window saves; the others answer false.
    virtual bool saveFont(MemHandle font) {
        (void)font;
        return false;
    }
    virtual bool saveFontAs(MemHandle font) {
        (void)font;
        return false;
    }
    /// False while this window shows that strike.
    virtual bool strikeFree(MemHandle strike) {
        (void)strike;
        return true;
    }
    /// Asks the window to close, as its close box does (the font window asks about saving
    /// first). True when it closed; it is then out of its font's window list.
    virtual bool requestClose() = 0;
    /// Brings the window to the front.
    virtual void activate() = 0;

private:
    DocWindowKind kind_;
    MemHandle font_;
};

}  // namespace vm
