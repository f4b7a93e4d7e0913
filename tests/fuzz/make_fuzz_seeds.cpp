// Writes the fuzz target's seeds: one small valid input of every kind.
//
//     make_fuzz_seeds FOLDER
#include <iostream>

#include "fuzz_readers.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_fuzz_seeds FOLDER\n";
        return 1;
    }
    vm::fuzzing::WriteFuzzSeeds(argv[1]);
    return 0;
}
