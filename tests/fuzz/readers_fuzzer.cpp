// The libFuzzer entry of the readers' fuzz target (the fuzz preset; see scripts/fuzz).
#include <cstddef>
#include <cstdint>

#include "fuzz_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vm::fuzzing::FuzzOneInput({data, size});
    return 0;
}
