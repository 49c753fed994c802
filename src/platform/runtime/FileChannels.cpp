#include "platform/runtime/FileChannels.h"

#include "platform/runtime/HostPath.h"
#include "platform/runtime/Rounding.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/detail/RegularFile.h"
#include "platform/runtime/detail/RuntimeState.h"

#include <array>
#include <cmath>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace runtime {

namespace {

using detail::Channel;
using detail::ChannelMode;
using detail::FirstChannel;
using detail::LastChannel;

auto& Channels() {
    return detail::State().channels;
}

void CheckNumber(int n) {
    if (n < FirstChannel || n > LastChannel)
        RaiseError(ErrBadFileNameOrNumber);
}

// The channel open in the given mode; raises when it is not open or open the other way.
Channel& OpenChannel(int n, ChannelMode mode) {
    CheckNumber(n);
    auto& channel = Channels()[n];
    if (!channel)
        RaiseError(ErrBadFileNameOrNumber);
    if (channel->mode != mode)
        RaiseError(ErrBadFileMode);
    return *channel;
}

// Maps the path for an open on a free channel: 55 when the channel is taken, 75 for an empty
// name or a folder, 76 when the folder that should hold the file is missing.
std::filesystem::path PrepareOpen(int n, std::string_view windowsPath) {
    CheckNumber(n);
    if (Channels()[n])
        RaiseError(ErrFileAlreadyOpen);
    if (windowsPath.empty())
        RaiseError(ErrPathFileAccess);
    std::filesystem::path hostPath = MapWindowsPath(windowsPath);
    std::error_code error;
    if (!std::filesystem::is_directory(hostPath.parent_path(), error))
        RaiseError(ErrPathNotFound);
    if (std::filesystem::is_directory(hostPath, error))
        RaiseError(ErrPathFileAccess);
    return hostPath;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Steps over one line end: CR LF, LF or a lone CR.
void SkipLineEnd(const std::string& text, size_t& position) {
    if (position < text.size() && text[position] == '\n') {
        ++position;
    } else if (position < text.size() && text[position] == '\r') {
        ++position;
        if (position < text.size() && text[position] == '\n')
            ++position;
    }
}

// Steps over the separator that ends an item: a comma or a line end. A comma that ends its
// line takes the line end with it, so items may be wrapped after a comma without an empty
// item appearing between the lines.
void SkipSeparator(Channel& channel) {
    const std::string& text = channel.input;
    size_t& position = channel.position;
    if (position < text.size() && text[position] == ',') {
        ++position;
        size_t after = position;
        while (after < text.size() && IsBlank(text[after]))
            ++after;
        if (after < text.size() && (text[after] == '\r' || text[after] == '\n')) {
            position = after;
            SkipLineEnd(text, position);
        }
        return;
    }
    SkipLineEnd(text, position);
}

bool IsSeparator(char c) {
    return c == ',' || c == '\r' || c == '\n';
}

struct Field {
    std::string text;
    bool quoted = false;
};

// One item and the separator after it (see InputItem).
Field ReadField(Channel& channel) {
    const std::string& text = channel.input;
    size_t& position = channel.position;
    while (position < text.size() && IsBlank(text[position]))
        ++position;
    if (position >= text.size())
        RaiseError(ErrInputPastEnd);

    Field field;
    if (text[position] == '"') {
        size_t close = text.find('"', position + 1);
        size_t end = close == std::string::npos ? text.size() : close;
        field.text = text.substr(position + 1, end - position - 1);
        field.quoted = true;
        position = close == std::string::npos ? text.size() : close + 1;
        while (position < text.size() && !IsSeparator(text[position]))
            ++position;
    } else {
        size_t start = position;
        while (position < text.size() && !IsSeparator(text[position]))
            ++position;
        size_t end = position;
        while (end > start && IsBlank(text[end - 1]))
            --end;
        field.text = text.substr(start, end - start);
    }
    SkipSeparator(channel);
    return field;
}

} // namespace

void CloseFile(int n) {
    if (n < FirstChannel || n > LastChannel)
        return;
    Channels()[n].reset();
}

void OpenForAppend(int n, std::string_view windowsPath) {
    std::filesystem::path hostPath = PrepareOpen(n, windowsPath);
    // A new file is the user's alone, as the settings file is.
    const int descriptor = detail::OpenRegularFile(hostPath, O_WRONLY | O_APPEND | O_CREAT);
    if (descriptor < 0)
        RaiseError(ErrPathFileAccess);
    std::unique_ptr<std::FILE, detail::FileCloser> file(fdopen(descriptor, "ab"));
    if (!file) {
        close(descriptor);
        RaiseError(ErrPathFileAccess);
    }
    Channel channel;
    channel.mode = ChannelMode::Append;
    channel.output = std::move(file);
    Channels()[n] = std::move(channel);
}

void OpenForInput(int n, std::string_view windowsPath) {
    std::filesystem::path hostPath = PrepareOpen(n, windowsPath);
    std::error_code error;
    if (!std::filesystem::exists(hostPath, error))
        RaiseError(ErrFileNotFound);
    Channel channel;
    channel.mode = ChannelMode::Input;
    if (detail::ReadRegularFile(hostPath, channel.input) != detail::FileRead::Read)
        RaiseError(ErrPathFileAccess);
    Channels()[n] = std::move(channel);
}

// Each line goes to the file at once, so a log line is not lost when the process dies
// before the channel closes.
void PrintLine(int n, std::string_view text) {
    Channel& channel = OpenChannel(n, ChannelMode::Append);
    std::FILE* file = channel.output.get();
    if (std::fwrite(text.data(), 1, text.size(), file) != text.size() ||
        std::fwrite("\r\n", 1, 2, file) != 2 || std::fflush(file) != 0)
        RaiseError(ErrPathFileAccess);
}

// InputItem: blanks before an item are skipped. A quoted item runs to the closing quote
// (commas and line ends inside are kept) and anything after it up to the separator is
// dropped; an unquoted item runs to the next comma or line end, without trailing blanks.
// Reading with nothing left raises 62.
std::string InputItem(int n) {
    return ReadField(OpenChannel(n, ChannelMode::Input)).text;
}

// InputValue: a quoted item is a text; an unquoted one is empty when it is empty, a number
// when it spells one (Overflow, 6, beyond double precision), else a text.
Variant InputValue(int n) {
    Field field = ReadField(OpenChannel(n, ChannelMode::Input));
    if (field.quoted)
        return Variant(std::move(field.text));
    if (field.text.empty())
        return Variant();
    if (const std::optional<double> number = NumericText(field.text)) {
        if (!std::isfinite(*number))
            RaiseError(ErrOverflow);
        return Variant(*number);
    }
    return Variant(std::move(field.text));
}

// InputInt16: an empty item reads as 0; any other must spell a number (Type mismatch, 13)
// that rounds, halves to even, into -32768 to 32767 (Overflow, 6).
int16_t InputInt16(int n) {
    const Field field = ReadField(OpenChannel(n, ChannelMode::Input));
    if (field.text.empty())
        return 0;
    const std::optional<double> number = NumericText(field.text);
    if (!number)
        RaiseError(ErrTypeMismatch);
    const std::optional<int16_t> whole = RoundToInt16(*number);
    if (!whole)
        RaiseError(ErrOverflow);
    return *whole;
}

bool AtEnd(int n) {
    Channel& channel = OpenChannel(n, ChannelMode::Input);
    return channel.position >= channel.input.size();
}

void CloseAllFiles() {
    for (auto& channel : Channels())
        channel.reset();
}

} // namespace runtime
