/*
 * Takes the files of a drop one by one, classifies each by its extension and offers it to the
 * receiving window, or to the frame's open function when there is no window. A refused file brings
 * up a question whose answer decides whether the drop goes on. Each file runs under its own
 * failure frame, and a failure ends the drop after it has been shown.
 */
#include "docwin/dropped_files.h"

#include <array>
#include <string>

#include "foundation/failure.h"
#include "foundation/show_message.h"
#include "platform/cp1252.h"
#include "platform/paths.h"

namespace vm {
namespace {

struct ExtensionKind {
    std::string_view extension;
    DropFileKind kind;
};

constexpr std::array kExtensions{
    ExtensionKind{".VLM", DropFileKind::Native},     ExtensionKind{".PFB", DropFileKind::Type1},
    ExtensionKind{".TTF", DropFileKind::TrueType},   ExtensionKind{".PFM", DropFileKind::Pfm},
    ExtensionKind{".AFM", DropFileKind::Afm},        ExtensionKind{".EPS", DropFileKind::Eps},
    ExtensionKind{".AI", DropFileKind::Illustrator}, ExtensionKind{".BMP", DropFileKind::Bmp},
    ExtensionKind{".NXT", DropFileKind::Type1Unix},
};

constexpr Box kDropQuestion = Box::OkCancel | Box::IconInformation;

/// Offers one file; false when the user stops the drop.
bool DropOne(DocWindow* receiver, const std::filesystem::path& path,
             const std::function<void(const std::filesystem::path&)>& openOnFrame) {
    const std::string name = PathToCp1252(path);
    const DropFileKind kind = ClassifyDroppedFile(path);
    // Silent stands for "nothing to report" and skips the question below.
    Message refusal = Message::Silent;
    if (kind == DropFileKind::Unknown) {
        refusal = Message::DropUnknownType;
    } else if (receiver == nullptr) {
        // The frame's function returns no answer, so a file of a known kind is never refused here.
        openOnFrame(path);
    } else if (!receiver->dropFile(kind, path)) {
        refusal = Message::DropNotInThisWindow;
    }
    if (refusal == Message::Silent) return true;
    return ShowMessage(refusal, Caption::DragAndDrop, kDropQuestion, name) != BoxButton::Cancel;
}

}  // namespace

DropFileKind ClassifyDroppedFile(const std::filesystem::path& path) {
    // Only the file's own name counts: a dot in a folder's name is no extension, and an
    // extension must match as a whole (".EPSF" is not ".EPS").
    const std::filesystem::path name = path.filename();
    // For "fonts.ttf/readme" the name is "readme"; its empty extension has the length of no table
    // entry, so the kind is Unknown.
    const std::string extension = name.extension().string();
    for (const ExtensionKind& entry : kExtensions)
        if (extension.size() == entry.extension.size() && HasExtension(name, entry.extension))
            return entry.kind;
    return DropFileKind::Unknown;
}

void HandleDroppedFiles(DocWindow* receiver, const std::vector<std::filesystem::path>& paths,
                        const std::function<void(const std::filesystem::path&)>& openOnFrame) {
    for (const std::filesystem::path& path : paths) {
        // Stays false when DropOne() fails before it can answer.
        bool goOn = false;
        const bool handled =
            RunUnderFailureFrame([&] { goOn = DropOne(receiver, path, openOnFrame); },
                                 [&](const FailureError& failure) {
                                     ShowFailure(failure, Caption::DragAndDrop, PathToCp1252(path));
                                 });
        if (!handled || !goOn) return;
    }
}

}  // namespace vm
