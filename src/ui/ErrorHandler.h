// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/Errors.h"
#include "ui/TextCodec.h"

#include <QString>

#include <exception>
#include <string>
#include <utility>

namespace quenlark {

/// The program's title: its file name without folder and without everything from the first
/// "." on, the first character as it is and the rest in lower case.
QString ApplicationTitle();

/// The error box's text: the message, with a full stop when its last character sorts after ".".
QString ErrorBoxText(const QString &message);

/// The error box's message when memory runs out.
inline constexpr char kOutOfMemoryMessage[] = "Out of memory";

/// The message that a failure of the standard library shows: the out-of-memory message for a
/// failed allocation (a string or vector that cannot grow is the same thing), otherwise the
/// exception's own text.
std::string StandardFailureMessage(const std::exception &failure);

/// The application-level error box: stop icon, one OK button, the program's title as caption,
/// the failure in words.
void ShowErrorBox(const Error &error);

/// The error box with a message of its own.
void ShowErrorBox(const QString &message);

/// Runs an event handler to its end. A failure ends it where it happened; what it did before
/// stays done, and the error box tells the user. This is the only place that catches them:
/// the program's own errors, and whatever else the standard library throws (running out of
/// memory above all), so that no failure ends the program.
/// @return whether the handler ran to its end.
template <typename Handler>
bool RunHandler(Handler &&handler)
{
    try {
        std::forward<Handler>(handler)();
        return true;
    } catch (const Error &error) {
        ShowErrorBox(error);
    } catch (const std::exception &failure) {
        ShowErrorBox(DecodeMessage(StandardFailureMessage(failure)));
    }
    return false;
}

} // namespace quenlark
