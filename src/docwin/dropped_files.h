// Files dropped on the frame or on a document window: each is classified by its extension and
// handed to the window that received it, which takes the kinds it can use.
#pragma once

#include <filesystem>
#include <functional>
#include <vector>

#include "docwin/doc_window.h"

namespace vm {

/// The kind of a file by its extension, in any case; a dot in a folder's name does not count.
DropFileKind ClassifyDroppedFile(const std::filesystem::path& path);

/// Hands each file to `receiver` (null for the frame, which opens each with `openOnFrame`).
/// A file of no known kind, or one the window does not take, is reported, and the user may
/// stop the rest of the drop there. A failure is reported with the file's name and ends the
/// drop.
void HandleDroppedFiles(DocWindow* receiver, const std::vector<std::filesystem::path>& paths,
                        const std::function<void(const std::filesystem::path&)>& openOnFrame);

}  // namespace vm
