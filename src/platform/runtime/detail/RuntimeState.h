#pragma once
// Everything the run-time keeps between calls, in one record. It is made on first use and lives
// until the process ends; ResetRuntime() (RuntimeState.h) puts all of it back to the start.
#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace runtime::detail {

inline constexpr int FirstChannel = 1;
inline constexpr int LastChannel = 511;
inline constexpr uint32_t RandomStartSeed = 0x50000;

enum class ChannelMode { Append, Input };

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// One open file channel. An input file is read whole when it opens (the files are small text
// files), and items are then taken from memory; an append file stays open for writing.
struct Channel {
    ChannelMode mode = ChannelMode::Input;
    std::unique_ptr<std::FILE, FileCloser> output;
    std::string input;
    size_t position = 0;
};

struct RuntimeState {
    uint32_t randomSeed = RandomStartSeed;
    std::function<float()> clock; // empty: the system clock
    std::array<std::optional<Channel>, LastChannel + 1> channels;
};

RuntimeState& State();

} // namespace runtime::detail
