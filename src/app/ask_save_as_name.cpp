#include "app/ask_save_as_name.h"

#include "app/open_file.h"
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
        // Two open fonts with one file would overwrite each other's saves, and Open and
        // Revert could no longer tell them apart.
        const MemHandle owner = FindOpenFont(path);
        if (owner && owner != font.raw()) {
            ShowMessage(Message::SaveAsOpenFont, Caption::Error, Box::OkStop, PathToCp1252(path));
            return SaveAsAnswer::Cancelled;
        }
        SetFontPath(font, path);
        MarkFontChanged(font, FontChangeReason::Font);
    } catch (...) {
        ShowFailure(CurrentFailure(), Caption::Error, PathToCp1252(path));
        Failure(Message::Silent);
    }
    return SaveAsAnswer::Named;
}

}  // namespace vm
