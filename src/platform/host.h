// What the engine asks of the desktop: message boxes, the progress dialog, the mouse cursor and
// the keyboard poll of long operations.
//
// The engine never talks to a toolkit. It talks to the Host installed here: the desktop backend
// installs one that shows real windows, the engine tests install a RecordingHost that records
// what it is asked and never waits, and with nothing installed a ConsoleHost writes messages to
// standard error and answers every question with its default button.
//
// Every text handed to a host is code page 1252 bytes; the host converts at its edge.
#pragma once

#include <cstdint>
#include <string>

#include "platform/cursor_shape.h"

namespace vm {

// --- Message boxes --------------------------------------------------------------------------

/// A message box style: one button set, optionally one icon and a default button other than
/// the first. Combine them with |, as in Box::OkCancel | Box::IconQuestion.
enum class Box : uint16_t {
    Ok = 0x0000,
    OkCancel = 0x0001,
    AbortRetryIgnore = 0x0002,
    YesNoCancel = 0x0003,
    YesNo = 0x0004,
    RetryCancel = 0x0005,

    IconStop = 0x0010,
    IconQuestion = 0x0020,
    IconWarning = 0x0030,
    IconInformation = 0x0040,

    DefaultSecond = 0x0100,
    DefaultThird = 0x0200,

    // The combinations the editor uses most.
    OkStop = Ok | IconStop,
    OkInformation = Ok | IconInformation,
    OkCancelQuestion = OkCancel | IconQuestion,
    OkCancelStop = OkCancel | IconStop,
    YesNoQuestion = YesNo | IconQuestion,
    YesNoCancelQuestion = YesNoCancel | IconQuestion,
};

constexpr Box operator|(Box a, Box b) {
    return static_cast<Box>(static_cast<uint16_t>(a) | static_cast<uint16_t>(b));
}

inline constexpr uint16_t kBoxButtonsMask = 0x000F;
inline constexpr uint16_t kBoxIconMask = 0x00F0;
inline constexpr uint16_t kBoxDefaultMask = 0x0F00;
inline constexpr int kBoxDefaultShift = 8;

constexpr Box BoxButtons(Box box) {
    return static_cast<Box>(static_cast<uint16_t>(box) & kBoxButtonsMask);
}
constexpr Box BoxIcon(Box box) {
    return static_cast<Box>(static_cast<uint16_t>(box) & kBoxIconMask);
}
/// 0 for the first button, 1 for the second, 2 for the third.
constexpr int BoxDefaultIndex(Box box) {
    return (static_cast<uint16_t>(box) & kBoxDefaultMask) >> kBoxDefaultShift;
}

/// The button that closed a message box. The numbers are those that stored answers and the
/// callers compare against.
enum class BoxButton : int16_t {
    Ok = 1,
    Cancel = 2,
    Abort = 3,
    Retry = 4,
    Ignore = 5,
    Yes = 6,
    No = 7,
};

/// The button that answers a box when nobody presses one (the default button of its style).
BoxButton DefaultButton(Box box);

enum class Modality : uint8_t {
    /// Blocks the windows of this editor.
    Task,
    /// Must be answered before anything else happens; used when memory or resources are short
    /// and while a long operation shows its progress.
    System,
};

struct MessageBoxRequest {
    std::string text;     // code page 1252
    std::string caption;  // code page 1252
    Box style = Box::Ok;
    Modality modality = Modality::Task;
};

class MessageBoxHost {
public:
    virtual ~MessageBoxHost() = default;
    /// Shows the box (owned by the topmost document window, when there is one) and returns the
    /// button pressed.
    virtual BoxButton showMessageBox(const MessageBoxRequest& request) = 0;
};

// --- Progress dialog ------------------------------------------------------------------------

/// A rectangle in pixels of the progress dialog's client area; right and bottom are outside.
struct HostRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    constexpr int32_t width() const { return right - left; }
    constexpr bool operator==(const HostRect&) const = default;
};

/// The modeless progress dialog: caption "Progress", a framed bar, "0%", "Percent complete" and
/// "100%" below it, and a "&Cancel" button that has the focus. The engine decides what is
/// painted and when; the host only shows it.
class ProgressHost {
public:
    virtual ~ProgressHost() = default;
    /// Creates and shows the dialog; false when it cannot be made.
    virtual bool openProgress() = 0;
    virtual void closeProgress() = 0;
    virtual void setProgressTitle(const std::string& title) = 0;
    /// The rectangle of the bar's frame control.
    virtual HostRect progressBarFrame() = 0;
    /// Paints `done` black and `remaining` white (either may be empty), each as a rectangle
    /// outlined with the dialog's default pen.
    virtual void paintProgressBar(const HostRect& done, const HostRect& remaining) = 0;
    /// Handles every event waiting for the dialog; true when its Cancel button was pressed.
    virtual bool pumpProgressEvents() = 0;
    /// Whether anyone sees the dialog. The engine holds a completed bar on view for a moment so
    /// that the user sees it finish; for a host that shows nothing it does not wait.
    virtual bool showsProgress() const { return true; }
    /// False for a host with no dialog at all, whose polls, pumps and paints do nothing (the
    /// console): the engine then reports no progress to it, and reads no clock to pace that.
    virtual bool hasProgressDialog() const { return true; }
};

// --- Cursor ---------------------------------------------------------------------------------

class CursorHost {
public:
    virtual ~CursorHost() = default;
    virtual void setCursor(CursorShape shape) = 0;
};

// --- Keyboard poll --------------------------------------------------------------------------

class KeyboardHost {
public:
    virtual ~KeyboardHost() = default;
    /// Takes every keystroke waiting for this editor, one at a time, without waiting. Keys that
    /// are accelerators go to the command filter (which defers them while KeyPollBusy() holds,
    /// see deferred_actions.h); other keys are swallowed. Returns true as soon as one of them is
    /// Escape, or when Escape is held down while a keystroke is handled; false when none is left.
    virtual bool pollCancelKeys() = 0;
};

// --- The installed host ---------------------------------------------------------------------

class Host : public MessageBoxHost, public ProgressHost, public CursorHost, public KeyboardHost {};

/// The host now in use; a ConsoleHost until another is installed.
Host& CurrentHost();
/// Installs `host` (null restores the console host) and returns the one it replaces. The caller
/// keeps the host alive while it is installed.
Host* InstallHost(Host* host);

/// Writes each message to standard error (as UTF-8) and answers it with its default button;
/// shows no progress dialog and never reports a cancel. The command-line tools run with it.
class ConsoleHost : public Host {
public:
    BoxButton showMessageBox(const MessageBoxRequest& request) override;
    bool openProgress() override { return true; }
    void closeProgress() override {}
    void setProgressTitle(const std::string&) override {}
    HostRect progressBarFrame() override { return {}; }
    void paintProgressBar(const HostRect&, const HostRect&) override {}
    bool pumpProgressEvents() override { return false; }
    bool showsProgress() const override { return false; }
    bool hasProgressDialog() const override { return false; }
    void setCursor(CursorShape) override {}
    bool pollCancelKeys() override { return false; }
};

}  // namespace vm
