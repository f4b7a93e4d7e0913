// The Print command: what to print, asked in the Print Sample dialog, and the one print job
// that prints it.
//
// Every document window calls PrintCommand with its font: the font and metrics windows with no
// character, the outline and bitmap windows with the character they show. A page kind exists as
// PostScript of our own, used when the printer is a PostScript printer and the preferences ask
// for it, and drawn through the printer otherwise; kerning pairs, pages of several characters
// and the point-showing layouts are always drawn, and a PostScript file needs a PostScript
// printer.
#pragma once

#include <cstdint>
#include <string>

#include "fontdb/character.h"
#include "fontdb/font.h"

namespace vm {

enum class SamplePageKind : int16_t {
    SampleText = 0,
    PostScriptFile = 1,
    KeyMap = 2,
    KerningPairs = 3,
    Characters = 4,
};

enum class KeyFormat : int16_t { Decimal = 0, Octal = 1, Hex = 2 };
enum class SampleKind : int16_t { AllCharacters = 0, SelectedCharacters = 1, TypedText = 2 };

/// The choices of the Print Sample dialog, kept for the run.
struct PrintSampleSettings {
    SamplePageKind pageKind = SamplePageKind::SampleText;
    int16_t pointSize = 36;
    KeyFormat keyFormat = KeyFormat::Decimal;
    /// 0 all characters, 1 the selected ones.
    int16_t characterChoice = 0;
    SampleKind sampleKind = SampleKind::AllCharacters;
    /// A CharacterLayout.
    int16_t characterLayout = 0;
    std::string sampleText;
    std::string postScriptFile;
};

inline constexpr int16_t kMinPrintPointSize = 1;
inline constexpr int16_t kMaxPrintPointSize = 1000;
inline constexpr size_t kMaxSampleText = 255;

/// The settings of this run; their defaults the first time.
PrintSampleSettings& PrintSettings();

/// The Print command of a document window; `ch` is the window's character or none.
void PrintCommand(FontHandle font, CharHandle ch);
/// Runs the Print Sample dialog and, on OK, the job.
void DoPrintSample(FontHandle font, CharHandle ch);
/// Prints as the settings say. The font is the same afterwards, also after a failure, which
/// aborts the job and is raised again.
void RunPrintSampleJob(FontHandle font, CharHandle ch, const PrintSampleSettings& settings);

}  // namespace vm
