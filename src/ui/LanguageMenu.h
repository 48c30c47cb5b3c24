// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMenu>

namespace quenlark {

/// "Язык" (objectName "menuLanguage"): one checkable entry for each language the window can speak
/// (objectName "actionLanguage_<code>", "actionLanguage_en"), named in that language, the one in
/// use checked. Choosing one keeps it in the window's settings (quenlark.conf), and a box says
/// that the window speaks it from its next start on.
class TLanguageMenu final : public QMenu
{
    Q_OBJECT

public:
    explicit TLanguageMenu(QWidget *parent);

private:
    void Choose(const QString &language);
};

} // namespace quenlark
