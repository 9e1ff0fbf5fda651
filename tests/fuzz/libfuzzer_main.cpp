// One libFuzzer program per target; ZARN_FUZZ_TARGET names the entry function.
#include <cstdlib>

#include "fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (ZARN_FUZZ_TARGET(data, size) != 0) abort();  // exec memory kept by the reader
    return 0;
}
