#pragma once
// What the .X reader program may spend on one model. Real models are far below these;
// a damaged file that makes the importer run away meets them and fails cleanly.
#include <cstddef>
#include <cstdint>

namespace zplat {

constexpr std::size_t kXFileReaderMaxInput = std::size_t(128) << 20;      // bytes of the model file
constexpr std::uint64_t kXFileReaderMemoryLimit = std::uint64_t(2) << 30;  // address space of the reader
constexpr unsigned kXFileReaderCpuSeconds = 10;
constexpr unsigned kXFileReaderTimeoutMs = 10000;  // wall clock, watched by the program
constexpr std::size_t kXFileReaderMaxAnswer = std::size_t(512) << 20;    // bytes of the mesh record

}  // namespace zplat
