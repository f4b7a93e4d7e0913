// Message boxes: every box the editor shows is an item of the message list under an item of
// the caption list, with up to four strings placed into the text.
//
//     ShowMessage(Message::RemoveKerningPairs, Caption::KerningPairs, Box::OkCancelQuestion);
//
// A text may hold "^1" to "^4", which stand for the four strings. All text is code page 1252.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/failure.h"
#include "foundation/message.h"
#include "platform/host.h"

namespace vm {

/// The captions of message boxes, by their item in the caption list.
enum class Caption : int16_t {
    Revert = 1,
    Save = 2,
    Error = 3,
    GenerateFonts = 4,
    HintControl = 5,
    Close = 6,
    Open = 7,
    ImportEps = 8,
    SystemError = 9,
    KerningPairs = 10,
    GeneratingWindowsFon = 11,
    DragAndDrop = 12,
    InterpolateSetup = 13,
    Copy = 14,
    Paste = 15,
    Warning = 16,
    CreateFile = 17,
    MakeEps = 18,
    /// The product's name, over questions of its own.
    ProductName = 19,
};

/// Shows `message` under `caption` and returns the button pressed; Message::Silent shows
/// nothing and answers Ok. Raises nothing: a text that cannot be found shows the message
/// "Resource could not be loaded..." in a stop box with only OK, and a missing caption becomes
/// "Error." the same way. The box is system-modal while the progress dialog is open, for those
/// fall-backs and for the two out-of-memory messages; otherwise task-modal.
BoxButton ShowMessage(Message message, Caption caption, Box box = Box::Ok, std::string_view s1 = {},
                      std::string_view s2 = {}, std::string_view s3 = {}, std::string_view s4 = {});

/// Reports a failure that reached an outermost frame: its message under `caption` in a stop
/// box, with `s1` for "^1". The silent failure shows nothing.
void ShowFailure(const FailureError& failure, Caption caption, std::string_view s1 = {});

/// A message text with "^1" to "^4" replaced by the strings. A caret before any other
/// character drops both; a caret at the end is dropped. The result may be of any length.
std::string ExpandMessage(std::string_view text, std::string_view s1 = {}, std::string_view s2 = {},
                          std::string_view s3 = {}, std::string_view s4 = {});

}  // namespace vm
