// Entry functions of the fuzz targets: each takes one input file's bytes, runs one reader over
// it on a DOS tree of its own and answers 0, or 1 when the reader kept exec memory it should
// have given back. The libFuzzer programs and the corpus test call the same functions.
#pragma once
#include <cstddef>
#include <cstdint>

int fuzz_iff_reader(const uint8_t* data, size_t size);
int fuzz_settings(const uint8_t* data, size_t size);
int fuzz_button_bank(const uint8_t* data, size_t size);
int fuzz_config_chunks(const uint8_t* data, size_t size);
int fuzz_font(const uint8_t* data, size_t size);
int fuzz_hunk_loader(const uint8_t* data, size_t size);
int fuzz_picture(const uint8_t* data, size_t size);

struct FuzzTarget {
    const char* name;  // also the corpus folder under tests/fuzz/corpus
    int (*run)(const uint8_t* data, size_t size);
};
inline constexpr FuzzTarget kFuzzTargets[] = {
    {"iff", fuzz_iff_reader},
    {"settings", fuzz_settings},
    {"bank", fuzz_button_bank},
    {"chunks", fuzz_config_chunks},
    {"font", fuzz_font},
    {"hunks", fuzz_hunk_loader},
    {"picture", fuzz_picture},
};
