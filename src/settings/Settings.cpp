// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/Settings.h"

#include "content/LessonState.h"
#include "runtime/Convert.h"
#include "runtime/Errors.h"
#include "runtime/FileSource.h"
#include "runtime/TextFile.h"
#include "runtime/UserFolders.h"
#include "settings/SettingsScan.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include <sys/stat.h>

#ifdef _WIN32
#include <windows.h>
#endif

namespace quenlark {

namespace {

constexpr std::string_view kFileName = "qk.ini";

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
    const std::string folder = UserFolder("XDG_CONFIG_HOME", ".config");
    // No home to keep settings in: the path cannot be formed.
    if (folder.empty())
        throw InOutError(3);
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
    // One pass that keeps a few bytes, whatever the file's size; read to its end all the same,
    // as a failure anywhere in it, or a change while it is read, is the read's failure.
    TSettingsScan scan;
    TFileSource source(state.SettingsPath);
    for (std::string_view piece = source.Next(); !piece.empty(); piece = source.Next())
        scan.Feed(piece);
    source.Finish();
    TSettingsLines lines = scan.Lines();

    state.RandomFlag = std::move(lines.Flag);
    if (!lines.Count)
        throw ConvertError(lines.Quoted);
    state.RemainingCount = *lines.Count;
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
