/*
 * Turns a message number and a caption number into a message box shown by the host. ShowMessage
 * looks up both texts, fills the caller's strings into the message through ExpandMessage, and
 * picks the modality last, once it is known whether a lookup failed. ShowFailure takes the same
 * path for a caught failure.
 */
#include "foundation/show_message.h"

#include <array>
#include <optional>

#include "foundation/progress.h"
#include "resources/resources.h"

namespace vm {
namespace {

constexpr char kCaret = '^';

/// What a message box shows once its texts have been looked up.
struct BoxContent {
    std::string text;
    std::string caption;
    Box style;
    /// A text or the caption was missing, so the box is the fall-back stop box.
    bool resourceFailure = false;
};

/// The out-of-memory code has no item of its own; it shows the out-of-memory message.
Message ItemShown(Message message) {
    return message == Message::OutOfMemory ? Message::OutOfMemoryOr64K : message;
}

std::optional<std::string> MessageText(Message message) {
    return GetIndexedString(StringListId::Messages, MessageNumber(message));
}

// Message::OutOfMemory is not tested here because ItemShown has already replaced it by the time
// ShowMessage asks.
bool IsOutOfMemoryMessage(Message message) {
    return message == Message::OutOfSystemResources || message == Message::OutOfMemoryOr64K;
}

}  // namespace

std::string ExpandMessage(std::string_view text, std::string_view s1, std::string_view s2,
                          std::string_view s3, std::string_view s4) {
    const std::array<std::string_view, 4> strings = {s1, s2, s3, s4};
    std::string out;
    out.reserve(text.size());
    // One pass over the text only, so a caret inside an inserted string is kept as it is. The
    // character after a caret is always used up: "^^1" gives "1", as the second caret is dropped
    // with the first.
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != kCaret) {
            out += text[i];
            continue;
        }
        if (++i == text.size()) break;
        const char which = text[i];
        if (which >= '1' && which <= '4') out += strings[static_cast<size_t>(which - '1')];
    }
    return out;
}

BoxButton ShowMessage(Message message, Caption caption, Box box, std::string_view s1,
                      std::string_view s2, std::string_view s3, std::string_view s4) {
    // This comes before any lookup, so a silent failure can never end in the missing-text box.
    if (message == Message::Silent) return BoxButton::Ok;
    message = ItemShown(message);

    BoxContent content{.style = box};
    if (std::optional<std::string> text = MessageText(message)) {
        content.text = ExpandMessage(*text, s1, s2, s3, s4);
    } else {
        // The fall-back text is shown without expansion, and is empty if it is missing too. The
        // caller's box style gives way to a plain stop box.
        content.text = MessageText(Message::ResourceNotLoaded).value_or("");
        content.style = Box::OkStop;
        content.resourceFailure = true;
    }
    if (std::optional<std::string> text =
            GetIndexedString(StringListId::Captions, static_cast<int>(caption))) {
        content.caption = std::move(*text);
    } else {
        // The two lookups fail independently: a missing caption leaves the message text found
        // above in place, but still forces the stop box and system modality.
        content.caption = MessageText(Message::Error).value_or("");
        content.style = Box::OkStop;
        content.resourceFailure = true;
    }

    const bool systemModal =
        IsProgressOpen() || content.resourceFailure || IsOutOfMemoryMessage(message);
    return CurrentHost().showMessageBox(
        {.text = std::move(content.text),
         .caption = std::move(content.caption),
         .style = content.style,
         .modality = systemModal ? Modality::System : Modality::Task});
}

void ShowFailure(const FailureError& failure, Caption caption, std::string_view s1) {
    ShowMessage(failure.code(), caption, Box::OkStop, s1);
}

}  // namespace vm
