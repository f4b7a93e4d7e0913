// The help viewer: shows the topics of a help book by their context number.
//
// The engine reads the help file (foundation/help_file.h) and hands the viewer the whole book,
// so that the viewer can follow links between topics by itself. Texts are UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vm {

/// A run of text in a paragraph; a run with a link shows the topic of that context number when
/// it is clicked. A strong run stands out, as the name of a field or a subject does.
struct HelpSpan {
    std::string text;
    int32_t link = kNoLink;
    bool strong = false;
    static constexpr int32_t kNoLink = -1;
    bool operator==(const HelpSpan&) const = default;
};

using HelpParagraph = std::vector<HelpSpan>;

struct HelpTopic {
    int32_t context = 0;
    std::string title;
    std::vector<HelpParagraph> paragraphs;
    bool operator==(const HelpTopic&) const = default;
};

struct HelpBook {
    std::string title;
    /// The context number of the book's contents, shown by the index command.
    int32_t indexContext = 0;
    /// Ascending by context number, each number once.
    std::vector<HelpTopic> topics;
    bool operator==(const HelpBook&) const = default;

    /// The topic of that number, or null.
    const HelpTopic* find(int32_t context) const;
};

class HelpViewer {
public:
    virtual ~HelpViewer() = default;
    /// Shows the topic of that context number, or the book's contents when it has none.
    virtual void showContext(const HelpBook& book, int32_t context) = 0;
    /// Closes the viewer, if it is open.
    virtual void quit() = 0;
    virtual bool isOpen() const = 0;
};

}  // namespace vm
