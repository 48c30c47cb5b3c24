// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/Settings.h"

#include "content/LessonState.h"
#include "runtime/Convert.h"
#include "runtime/Errors.h"
#include "runtime/TextFile.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include <sys/stat.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <pwd.h>
#include <unistd.h>
#endif

namespace quenlark {

namespace {

constexpr std::string_view kFileName = "qk.ini";

#ifndef _WIN32
std::string HomeFolder()
{
    // A relative HOME would put the settings wherever the program was started from.
    if (const char *home = std::getenv("HOME"); home != nullptr && home[0] == '/')
        return home;
    if (const passwd *entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr)
        return entry->pw_dir;
    // No home to keep settings in: the path cannot be formed.
    throw InOutError(3);
}
#endif

std::string FolderOf(const std::string &path)
{
    return std::filesystem::path(path).parent_path().string();
}

} // namespace

std::string SettingsPath()
{
#ifdef _WIN32
    char directory[260] = {};
    ::GetWindowsDirectoryA(directory, sizeof directory);
    // The backslash comes even after a drive root that already ends in one.
    return std::string(directory) + "\\" + std::string(kFileName);
#else
    std::string folder;
    if (const char *config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && config[0] == '/')
        folder = config;
    else
        folder = HomeFolder() + "/.config";
    return folder + "/quenlark/" + std::string(kFileName);
#endif
}

void EnsureSettingsFile(TLessonState &state)
{
    state.SettingsPath = SettingsPath();
    RemoveLeftoverTemporaries(state.SettingsPath);
    if (FileExists(state.SettingsPath))
        return;
    CreateFolders(FolderOf(state.SettingsPath));
    ReplaceFileContents(state.SettingsPath, kDefaultSettings);
    state.RemainingCount = kDefaultQuestionCount;
    state.OrderMode = TOrderMode::Random;
}

void RequireRegularFile(const std::string &path)
{
    struct stat info
    {};
    if (::stat(path.c_str(), &info) != 0)
        ThrowSystemError(errno);
    if (!S_ISREG(info.st_mode))
        throw InOutError(5);
}

void ReadFromFile(TLessonState &state)
{
    state.SettingsPath = SettingsPath();
    RequireRegularFile(state.SettingsPath);
    const std::string bytes = ReadFileBytes(state.SettingsPath);
    LineReader reader(bytes);
    state.RandomFlag = reader.ReadLine();
    const std::string_view count = reader.ReadLine();

    state.RemainingCount = StrToInt(count);
    if (state.RandomFlag == "true")
        state.OrderMode = TOrderMode::Random;
    if (state.RandomFlag == "false")
        state.OrderMode = TOrderMode::File;
}

TLessonState SettingsOnOffer(const TLessonState &state)
{
    TLessonState offered = state;
    offered.RandomFlag = "true";
    offered.RemainingCount = kDefaultQuestionCount;
    return offered;
}

void WriteSettings(TLessonState &state, bool randomOrder, std::int32_t questionCount)
{
    state.SettingsPath = SettingsPath();
    const std::string bytes = std::string(randomOrder ? "true" : "false") + "\r\n" + IntToStr(questionCount) + "\r\n";
    CreateFolders(FolderOf(state.SettingsPath));
    ReplaceFileContents(state.SettingsPath, bytes);
}

} // namespace quenlark
