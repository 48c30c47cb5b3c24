// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QMessageBox;
class QWidget;

namespace quenlark {

/// Gives a standard control (a push button, a check box, a number or text field) the
/// platform's own colours in every state, whatever colours the window around it has, so
/// that it keeps its outline and a disabled control looks disabled.
void UseSystemPalette(QWidget *control);

/// Gives a message box the windows' font, and a width at which the window manager shows
/// the whole of its title.
void FitMessageBox(QMessageBox &box);

} // namespace quenlark
