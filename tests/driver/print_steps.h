// The driver's print steps: a proof of the font printed through the same page drivers as
// File > Print, into a file beside the output.
//
//     pdf=KIND[:CODE][@letter]   drawn by the desktop's printer into OUTPUT-stem.KIND.pdf
//     ps=KIND[:CODE][@letter]    by the PostScript printer of our own into OUTPUT-stem.KIND.ps
//
// KIND is sample, keymap, kerning, character, points or coordinates; the last three print the
// page of one character, the font's first or that of CODE (decimal). The paper is A4 unless
// "@letter" asks for Letter. Every other choice is the Print Sample dialog's default.
#pragma once

#include <string_view>

#include "fontdb/font.h"
#include "platform/printer.h"

namespace vm {

/// Whether the step is one of these, which need the desktop's printer or its fonts.
bool IsPrintStep(std::string_view step);

/// The desktop's printer that pdf= steps draw through; without one they fail.
void SetDriverDevicePrinter(PrinterBackend* printer);

void PrintPdfStep(FontHandle font, std::string_view argument);
void PrintPostScriptStep(FontHandle font, std::string_view argument);

}  // namespace vm
