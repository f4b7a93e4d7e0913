#include "app/ask_save_as_name.h"

#include "fontdb/announcements.h"
#include "foundation/dialog/file_dialogs.h"
#include "foundation/failure.h"
#include "foundation/show_message.h"
#include "platform/cp1252.h"

namespace vm {

SaveAsAnswer AskFontSaveAsName(FontHandle font) {
    std::filesystem::path path = GetFontPath(font);
    try {
        // The dialog itself adds the extension to a name that has none.
        if (RunSaveFontAsDialog(path) != FileChoice::Chosen) return SaveAsAnswer::Cancelled;
        SetFontPath(font, path);
        MarkFontChanged(font, FontChangeReason::Font);
    } catch (...) {
        ShowFailure(CurrentFailure(), Caption::Error, PathToCp1252(path));
        Failure(Message::Silent);
    }
    return SaveAsAnswer::Named;
}

}  // namespace vm
