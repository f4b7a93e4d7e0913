// Builds the help file from its readable sources:
//
//     help_compiler OUTPUT SOURCE...
//
// Every source adds its topics to one book; a topic number used twice or a link to a topic that
// no source defines stops the build with the place of the fault.
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "foundation/failure.h"
#include "foundation/help_file.h"
#include "platform/atomic_file.h"

namespace {

constexpr int kUsage = 2;
constexpr int kFault = 1;

bool ReadSource(const char* path, vm::HelpBook& book) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::cerr << path << ": cannot be read\n";
        return false;
    }
    const std::string text((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    vm::HelpSourceError error;
    if (vm::ParseHelpSource(text, book, error)) return true;
    std::cerr << path << ':' << error.line << ": " << error.reason << '\n';
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: help_compiler OUTPUT SOURCE...\n";
        return kUsage;
    }
    vm::HelpBook book;
    for (int i = 2; i < argc; ++i)
        if (!ReadSource(argv[i], book)) return kFault;
    vm::HelpSourceError error;
    if (!vm::CheckHelpLinks(book, error)) {
        std::cerr << error.reason << '\n';
        return kFault;
    }
    vm::AtomicFile out(argv[1]);
    if (!out.ok() || !out.write(vm::EncodeHelpBook(book)) || !out.commit()) {
        std::cerr << argv[1] << ": cannot be written\n";
        return kFault;
    }
    return 0;
}
