// The command ids: the numbers that the menu items and the accelerators send, 1 to 73. The
// entries of the window list follow them. The ids are also the context numbers of the
// commands' help topics, so they never change.
#pragma once

#include <cstdint>

namespace vm {

enum class CommandId : uint16_t {
    NewFont = 1,
    OpenFont = 2,
    Save = 3,
    SaveAs = 4,
    Revert = 5,
    OpenOutlineChar = 6,
    OpenMetrics = 7,
    OpenBitmapChar = 8,
    GenerateFonts = 9,
    Print = 10,
    PrinterSetup = 11,
    Exit = 12,
    Undo = 13,
    Redo = 14,
    Cut = 15,
    Copy = 16,
    Paste = 17,
    Delete = 18,
    Duplicate = 19,
    SelectAll = 20,
    GetPart = 21,
    FontAttributes = 22,
    CharInfo = 23,
    ClearKerningPairs = 24,
    Enlarge = 25,
    Fit = 26,
    Reduce = 27,
    DisplayControl = 28,
    NextChar = 29,
    PreviousChar = 30,
    NextKernPair = 31,
    PreviousKernPair = 32,
    Clockwise = 33,
    Counterclockwise = 34,
    BringToFront = 35,
    SendToBack = 36,
    BringForward = 37,
    SendBackward = 38,
    TraceBackground = 39,
    CorrectPathDirection = 40,
    Location = 41,
    TangentPoint = 42,
    CornerPoint = 43,
    CurvePoint = 44,
    MergePoint = 45,
    SetBasepoint = 46,
    ShowPoints = 47,
    SnapToGuides = 48,
    Autosnap = 49,
    SetWidth = 50,
    Scale = 51,
    Rotate = 52,
    Skew = 53,
    Move = 54,
    Flip = 55,
    RemoveOverlap = 56,
    ExpandStroke = 57,
    DecomposeComposite = 58,
    ChangeWeight = 59,
    InterpolateSetup = 60,
    Interpolate = 61,
    HintingSetup = 62,
    Tile = 63,
    Cascade = 64,
    ArrangeIcons = 65,
    CloseAll = 66,
    HelpIndex = 67,
    TopicSearch = 68,
    UsingHelp = 69,
    About = 70,
    ImportKerning = 71,
    ImportEps = 72,
    ImportBmp = 73,
};

inline constexpr uint16_t kFirstCommandId = 1;
inline constexpr uint16_t kLastCommandId = 73;
/// The first entry of the window list.
inline constexpr uint16_t kFirstWindowListId = 74;

constexpr uint16_t CommandNumberOf(CommandId id) { return static_cast<uint16_t>(id); }

}  // namespace vm
