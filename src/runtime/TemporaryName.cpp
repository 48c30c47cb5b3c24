// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/TemporaryName.h"

#include <random>

#include <sys/xattr.h>
#include <unistd.h>

namespace quenlark {

namespace {

/// What a temporary file's name holds between the file's name and its process id.
constexpr std::string_view kTemporaryMark = ".quenlark-";
/// What a temporary file's name ends with.
constexpr std::string_view kTemporarySuffix = ".tmp";
/// The letters or digits after the process id.
constexpr std::size_t kTemporaryRandom = 6;
/// The extended attribute of a temporary file; its value is the name of the file it replaces.
constexpr char kTemporaryAttribute[] = "user.quenlark.temporary";

} // namespace

std::string MarkedTemporary(const std::string &path)
{
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device device;
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    std::string name = path + std::string(kTemporaryMark) + std::to_string(::getpid()) + ".";
    for (std::size_t i = 0; i < kTemporaryRandom; ++i)
        name += kLetters[pick(device)];
    return name + std::string(kTemporarySuffix);
}

pid_t TemporaryOwner(std::string_view name, std::string_view target) noexcept
{
    if (!name.starts_with(target))
        return 0;
    name.remove_prefix(target.size());
    if (!name.starts_with(kTemporaryMark) || !name.ends_with(kTemporarySuffix))
        return 0;
    name.remove_prefix(kTemporaryMark.size());
    name.remove_suffix(kTemporarySuffix.size());
    const std::size_t dot = name.find('.');
    if (dot == 0 || dot == std::string_view::npos || dot > 9 || name.size() - dot - 1 != kTemporaryRandom)
        return 0;
    pid_t pid = 0;
    for (const char digit : name.substr(0, dot)) {
        if (digit < '0' || digit > '9')
            return 0;
        pid = pid * 10 + (digit - '0');
    }
    for (const char c : name.substr(dot + 1)) {
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            return 0;
    }
    return pid;
}

bool CarriesTemporaryMark(int fd, const std::string &target) noexcept
{
    std::string value(target.size() + 1, '\0');
    const ssize_t length = ::fgetxattr(fd, kTemporaryAttribute, value.data(), value.size());
    return length >= 0 && static_cast<std::size_t>(length) == target.size()
           && value.compare(0, target.size(), target) == 0;
}

void MarkTemporary(int fd, const std::string &target) noexcept
{
    static_cast<void>(::fsetxattr(fd, kTemporaryAttribute, target.data(), target.size(), 0));
}

void UnmarkTemporary(int fd) noexcept
{
    static_cast<void>(::fremovexattr(fd, kTemporaryAttribute));
}

} // namespace quenlark
