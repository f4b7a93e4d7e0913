// The numbered messages of the editor and the failure codes that carry them.
//
// A failure code is either the number of an item of the message list (1 to 85 and the additions
// after it), or one of the few codes that have no text of their own. The numbers are stable:
// they index the message list, and the interpreter's codes are compared by range.
#pragma once

#include <cstdint>

namespace vm {

enum class Message : int16_t {
    /// The user cancelled, or the failure has been reported already: nothing is shown.
    Silent = 0,

    RevertToLastSaved = 1,
    SaveChanges = 2,
    InvalidValue = 3,
    ValueOutOfRange = 4,
    ResourceNotLoaded = 5,
    CannotGenerateBitmaps = 6,
    AscentDescentRange = 7,
    CannotOpenFile = 8,
    CannotCreateFont = 9,
    CannotCreatePrintRecord = 10,
    CannotMakePostScriptFile = 11,
    CannotPrintSample = 12,
    CannotCreateFile = 13,
    CannotCopyCharacter = 14,
    CannotPasteCharacter = 15,
    CannotOpenCharacter = 16,
    CannotRevertFile = 17,
    CannotSaveFont = 18,
    CannotMakeCharacterBitmap = 19,
    CannotDoOperation = 20,
    UndefinedError = 21,
    CannotInitialize = 22,
    CannotGeneratePostScript = 23,
    CannotPrintPostScriptFile = 24,
    CannotPrintKeyMap = 25,
    CannotPrintKerning = 26,
    CannotPrintCharacter = 27,
    CannotCorrectDirection = 28,
    CannotOpenType1Font = 29,
    CannotRemoveOverlap = 30,
    CannotOpenTrueTypeFont = 31,
    Error = 32,
    NoEpsFilterResources = 33,
    InvalidEpsFilterCommand = 34,
    NotValidEpsFile = 35,
    OutOfSystemResources = 36,
    RemoveKerningPairs = 37,
    DropUnknownType = 38,
    DropNotInThisWindow = 39,
    UnknownFileFormat = 40,
    InterpolateNeedsTwoFonts = 41,
    FlexLicence = 42,
    HelpFileNotFound = 43,
    CharacterNotFound = 44,
    CharacterExceedsLimits = 45,
    BitmapsMustBeRegenerated = 46,
    PartTooDeeplyNested = 47,
    CannotMixPlaneParts = 48,
    MastersContourCount = 49,
    MastersFilledState = 50,
    MastersPointCount = 51,
    MoreThan256Characters = 52,
    BadDatabaseNumber = 53,
    BadPointIndex = 54,
    BadItemType = 55,
    NoSelection = 56,
    CannotInterpolateCharacter = 57,
    CannotAddCircle = 58,
    CannotAddPoint = 59,
    CannotGlueEnds = 60,
    BadFileNameCharacter = 61,
    CannotDrawCharacterBitmap = 62,
    CannotCompleteOperation = 63,
    CannotStartPrinting = 64,
    UnknownType1Command = 65,
    Type1DataError = 66,
    BadType1Number = 67,
    NotType1Font = 68,
    TooComplexToTrace = 69,
    CannotReadDisk = 70,
    CannotWriteDisk = 71,
    NotPostScriptPrinter = 72,
    CannotInterpolateCharacters = 73,
    CannotUndoPencil = 74,
    CannotRedoPencil = 75,
    BitmapTooBig = 76,
    OutOfMemoryOr64K = 77,
    PrintingOutOfMemory = 78,
    PrintingOutOfDisk = 79,
    PrinterError = 80,
    TooManyFiles = 81,
    NeedBitmapSize = 82,
    FonTooLarge = 83,
    AnsiRemovesCustomNames = 84,
    LowMemoryWarning = 85,
    // Messages added by this editor are numbered from 86 on, in the order they were added.
    /// A font file ends before its end mark: it was opened with what it holds.
    FileIncomplete = 86,
    /// A metrics file holds more kerning pairs than the font's table can take.
    KerningTableFull = 87,
    /// Asked when a font becomes symbol encoded: may its characters take private-use values?
    AssignSymbolUnicodes = 88,
    /// A TrueType font has more glyphs than a font has codes.
    GlyphsLeftOut = 89,
    /// TrueType output refuses an em it cannot express.
    TrueTypeEmOutOfRange = 90,
    /// One size of a bitmap font holds more than a Windows font resource can address.
    FonSizeTooLarge = 91,
    /// Save as was given the file of another open font, which saving would overwrite.
    SaveAsOpenFont = 92,
    /// A font file holds more hints than the font's hint table can take.
    HintTableFull = 93,
    /// A bitmap strike of that size outgrows the one record a strike is kept in.
    StrikeTooLarge = 94,

    /// Out of memory; shown as OutOfMemoryOr64K.
    OutOfMemory = -108,
    /// An internal fault of the memory manager; it has no text of its own.
    MemoryFault = -1100,

    // Errors of the artwork interpreter; they have no text, and the import commands catch them.
    InterpreterFirst = 5000,
    InterpreterLast = 5012,
};

/// The highest item of the message list.
inline constexpr int16_t kLastMessageItem = 94;

/// True for the codes of the artwork interpreter (5000 to 5012).
constexpr bool IsInterpreterError(Message code) {
    return code >= Message::InterpreterFirst && code <= Message::InterpreterLast;
}

/// The interpreter's code number n (0 to 12).
constexpr Message InterpreterError(int n) {
    return static_cast<Message>(static_cast<int>(Message::InterpreterFirst) + n);
}

constexpr int16_t MessageNumber(Message code) { return static_cast<int16_t>(code); }

}  // namespace vm
