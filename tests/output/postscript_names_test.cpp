#include "output/postscript/postscript_names.h"

#include <gtest/gtest.h>

#include <string>

namespace vm {
namespace {

TEST(PostScriptName, KeepsNameCharactersAndReplacesTheRest) {
    struct Case {
        std::string text;
        std::string name;
    };
    const Case cases[] = {
        {"Aacute", "Aacute"},
        {"a.sc_1\\x", "a.sc_1\\x"},            // a backslash may stand in a name
        {"two words  here", "two-wordshere"},  // the first space becomes a hyphen
        {"a(b)c/d%e", "a_b_c_d_e"},            // delimiters would end the name
        {"tab\there", "tab*here"},             // bytes outside printable ASCII become '*'
        {std::string("\xE9t\xE9", 3), "*t*"},
        {"", "fallback"},
    };
    for (const Case& c : cases) EXPECT_EQ(MakePostScriptName(c.text, "fallback"), c.name) << c.text;
}

}  // namespace
}  // namespace vm
