/*
 * Keeps the one installed host and works out the button that answers a box unattended. The host
 * pointer is never null: it starts at the console host and returns there when null is installed,
 * so CurrentHost needs no check.
 */
#include "platform/host.h"

#include <array>
#include <cstdio>
#include <span>

#include "platform/cp1252.h"

namespace vm {
namespace {

ConsoleHost g_consoleHost;
Host* g_host = &g_consoleHost;

std::span<const BoxButton> ButtonsOf(Box box) {
    static constexpr std::array kOk = {BoxButton::Ok};
    static constexpr std::array kOkCancel = {BoxButton::Ok, BoxButton::Cancel};
    static constexpr std::array kAbortRetryIgnore = {BoxButton::Abort, BoxButton::Retry,
                                                     BoxButton::Ignore};
    static constexpr std::array kYesNoCancel = {BoxButton::Yes, BoxButton::No, BoxButton::Cancel};
    static constexpr std::array kYesNo = {BoxButton::Yes, BoxButton::No};
    static constexpr std::array kRetryCancel = {BoxButton::Retry, BoxButton::Cancel};
    // Icon and default bits are masked off first: OkCancelQuestion, 0x0021, matches OkCancel. The
    // arrays are static, so the returned span stays valid.
    switch (BoxButtons(box)) {
        case Box::OkCancel:
            return kOkCancel;
        case Box::AbortRetryIgnore:
            return kAbortRetryIgnore;
        case Box::YesNoCancel:
            return kYesNoCancel;
        case Box::YesNo:
            return kYesNo;
        case Box::RetryCancel:
            return kRetryCancel;
        default:
            return kOk;
    }
}

}  // namespace

BoxButton DefaultButton(Box box) {
    const std::span<const BoxButton> buttons = ButtonsOf(box);
    const size_t index = static_cast<size_t>(BoxDefaultIndex(box));
    // A default beyond the set falls back to the first button: YesNo with DefaultThird gives index
    // 2 of two buttons, hence Yes.
    return index < buttons.size() ? buttons[index] : buttons.front();
}

Host& CurrentHost() { return *g_host; }

Host* InstallHost(Host* host) {
    Host* previous = g_host;
    g_host = host ? host : &g_consoleHost;
    // The console host is reported as null, which a caller can pass back later to restore it.
    return previous == &g_consoleHost ? nullptr : previous;
}

BoxButton ConsoleHost::showMessageBox(const MessageBoxRequest& request) {
    std::fprintf(stderr, "%s: %s\n", Cp1252ToUtf8(request.caption).c_str(),
                 Cp1252ToUtf8(request.text).c_str());
    return DefaultButton(request.style);
}

}  // namespace vm
