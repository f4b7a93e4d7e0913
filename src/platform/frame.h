// The frame: the editor's main window, with the menu bar and the workspace that holds the
// document windows.
#pragma once

#include <filesystem>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/menu.h"
#include "platform/window.h"

namespace vm {

/// What the frame asks of the engine.
class FrameHandler {
public:
    virtual ~FrameHandler() = default;
    /// A menu item, an accelerator or an entry of the window list was chosen.
    virtual void command(CommandNumber command) = 0;
    /// A menu is about to open, or a key is about to be looked up among the accelerators: the
    /// engine sets which commands are greyed now.
    virtual void menusOpening() = 0;
    /// The user closes the frame. True lets it close (the event loop then ends).
    virtual bool closeRequested() = 0;
    /// The desktop session is ending and asks whether the editor agrees. The frame stays.
    virtual bool mayEndSession() = 0;
    /// Files dropped on the frame outside any document window.
    virtual void filesDropped(const std::vector<std::filesystem::path>& paths) = 0;
};

class FrameWindow {
public:
    virtual ~FrameWindow() = default;
    virtual void setTitle(std::string_view title) = 0;
    virtual void showMaximized() = 0;
    virtual void setIcon(const PixelPicture& icon) = 0;

    virtual void setMenuBar(const MenuBarSpec& spec) = 0;
    virtual void setAccelerators(std::span<const Accelerator> accelerators) = 0;
    virtual void setCommandEnabled(CommandNumber command, bool enabled) = 0;
    virtual bool isCommandEnabled(CommandNumber command) const = 0;
    virtual void setCommandText(CommandNumber command, std::string_view text) = 0;
    virtual std::string commandText(CommandNumber command) const = 0;
    virtual void setCommandChecked(CommandNumber command, bool checked) = 0;

    /// A new document window in the workspace, on top and active. Destroying the object closes
    /// the window without asking.
    virtual std::unique_ptr<DocumentWindow> createDocumentWindow(
        WindowHandler& handler, std::string_view title, const DocumentWindowStyle& style) = 0;
    /// The handler of the window on top of the workspace, or null when it holds none.
    virtual WindowHandler* topDocument() const = 0;
    /// Every document window's handler, topmost first.
    virtual std::vector<WindowHandler*> documentsInZOrder() const = 0;
    virtual void tileDocuments() = 0;
    virtual void cascadeDocuments() = 0;
    virtual void arrangeIcons() = 0;
    /// Activates the window of an entry of the window list; false for a number that names none.
    virtual bool activateListedDocument(CommandNumber command) = 0;

    /// The cursor shown everywhere in the editor until `Arrow` is set again (the wait and help
    /// cursors); a pane's own cursor shows when this is `Arrow`.
    virtual void setCursor(CursorShape shape) = 0;
    virtual void beep() = 0;
    virtual void acceptDrops(bool accept) = 0;
    /// Closes the frame without asking the handler; the event loop ends.
    virtual void destroy() = 0;
};

}  // namespace vm
