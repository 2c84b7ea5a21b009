#pragma once
// Shared set-up of the fuzz targets: a quiet engine whose writable folder is a
// scratch folder of this process, reset between inputs so that every input starts
// from the same state. Each target defines LLVMFuzzerTestOneInput; libFuzzer (the
// fuzz build) or ReplayMain.cpp (the test build, over the corpus) calls it.

#include "engine/base/Value.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzzsupport {

// Called at the start of every input: a fresh engine, an empty scratch folder, no log
// echo, an empty log capture.
void beginInput();
// The scratch writable folder of this process (ends with '/').
const std::string& scratch();
// Writes `bytes` to `name` inside the scratch folder; returns the full path.
std::string writeScratch(const std::string& name, std::string_view bytes);

// Begins an input (as beginInput) and reads it as a property list; false when it is
// refused (nothing more to do with it).
bool beginPropertyList(const std::uint8_t* data, std::size_t size, eng::Value& out);

inline std::string_view asText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

} // namespace fuzzsupport
