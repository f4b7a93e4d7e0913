/*
 * Finds a help topic by binary search, which relies on topics ascending by context.
 */
#include "platform/help_viewer.h"

#include <algorithm>

namespace vm {

const HelpTopic* HelpBook::find(int32_t context) const {
    const auto it = std::ranges::lower_bound(topics, context, {}, &HelpTopic::context);
    return it != topics.end() && it->context == context ? &*it : nullptr;
}

}  // namespace vm
