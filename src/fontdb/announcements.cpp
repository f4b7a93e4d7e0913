/*
 * Marks fonts as modified and passes changes to the one installed announcer, if any.
 */
#include "fontdb/announcements.h"

#include <utility>

namespace vm {
namespace {

ChangeAnnouncer* gAnnouncer = nullptr;

}  // namespace

ChangeAnnouncer* InstallChangeAnnouncer(ChangeAnnouncer* announcer) {
    return std::exchange(gAnnouncer, announcer);
}

void MarkFontChanged(FontHandle font, FontChangeReason reason) {
    // Set before announcing, so windows that look at the flag while handling the change find it
    // on.
    font->flags.set(FontFlag::Modified);
    AnnounceFontChanged(font, reason);
}

void AnnounceFontChanged(FontHandle font, FontChangeReason reason) {
    if (gAnnouncer) gAnnouncer->fontChanged(font, reason);
}

}  // namespace vm
