// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quenlark {

struct TLessonState;

/// The settings file's contents when it is first made: "true" and "200", each line ended by CR LF.
inline constexpr std::string_view kDefaultSettings = "true\r\n200\r\n";
/// The number of questions that kDefaultSettings holds.
inline constexpr std::int32_t kDefaultQuestionCount = 200;

/// The settings file's full path, formed afresh on each call.
/// On Windows: the Windows directory, a backslash and "qk.ini". Elsewhere the user's
/// configuration folder: $XDG_CONFIG_HOME/quenlark/qk.ini when XDG_CONFIG_HOME is an
/// absolute path, otherwise <home>/.config/quenlark/qk.ini, the home folder as HomeFolder()
/// finds it (a relative HOME counts for none).
/// @throws InOutError when there is no home folder.
std::string SettingsPath();

/// Creates the settings file with its defaults when no file exists at SettingsPath()
/// (a directory of that name does not count); then RemainingCount is 200 and OrderMode
/// Random. RandomFlag is left for the following ReadFromFile. A symbolic link that leads
/// nowhere stays a link: the file it names is created. Temporary files that a rewrite
/// killed halfway left beside the file are removed.
/// @throws InOutError when the file cannot be made.
void EnsureSettingsFile(TLessonState &state);

/// Reads the settings file: line 1 into RandomFlag (a line longer than
/// TSettingsScan::kFlagBytesKept as its first bytes), line 2 as a number into
/// RemainingCount, and OrderMode Random for a line 1 of exactly "true", File for exactly
/// "false", unchanged otherwise. The file is read in one pass in memory that does not grow
/// with it (TSettingsScan).
/// RandomFlag is set before line 2 is converted, OrderMode only after it. A refusal of
/// line 2 quotes at most TSettingsScan::kQuotedBytes of it.
/// @throws InOutError when the file cannot be read ("File access denied" for anything but
/// a regular file, a pipe or a device included, before it is opened), ConvertError when
/// line 2 is no number.
void ReadFromFile(TLessonState &state);

/// state with the settings of a new settings file in RandomFlag ("true") and RemainingCount
/// (200): what the parameters dialog offers for whatever a read of the file does not reach.
TLessonState SettingsOnOffer(const TLessonState &state);

/// Refuses anything at path but a regular file (or a link to one), without opening it: a
/// pipe would keep its reader waiting, a device would never end.
/// @throws InOutError: "File not found" when nothing is there, "File access denied" for a
/// directory, a pipe, a device or a socket.
void RequireRegularFile(const std::string &path);

/// Rewrites the settings file with the order ("true" for random) and the number of questions.
/// Changes no setting in memory. A failed write leaves the old file as it was.
/// @throws InOutError when the file cannot be written.
void WriteSettings(TLessonState &state, bool randomOrder, std::int32_t questionCount);

} // namespace quenlark
