// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "flow/FileOpening.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>

class QWidget;

namespace quenlark {

class TLessonFlow;

/// What the main window shows of the files it opens: the word list's question (TWordListDialog,
/// its answer kept by TWindowSettings), the notice of the questions a bank brought, the box of
/// what did not come in as it was (ImportProblemsBox, whose report the flow writes), the boxes of
/// a file refused; and the notices that go by themselves over the window.
class TImportFeedback final : public QObject, public TFileOpeningDisplay
{
    Q_OBJECT

public:
    /// The feedback over window, whose flow writes an import's report; openInEditor shows the
    /// lesson editor with a file's problems.
    TImportFeedback(QWidget &window, const TLessonFlow &flow, std::function<void(const std::string &)> openInEditor);

    std::optional<TWordListOptions> ChooseWordList(const std::string &path,
                                                   const std::function<TWordList()> &list) override;
    void BankOpened(const std::string &path, const TImportResult &imported) override;
    void FileRefused(const std::string &path, TFileRefusal refusal) override;

    /// Shows text over the window in a notice that goes by itself, without touching the window's
    /// layout or caption; it takes the place of the one shown before. name is its objectName.
    void ShowPassingNotice(const QString &text, const QString &name);

    /// Tells where the mistakes went (the flow's SaveMistakes, with the slashes that became line
    /// breaks), in a notice that does not wait for a click.
    void ShowMistakesSaved(const QString &path, std::int64_t slashes);

private:
    /// The box of what an import of the file at path left out or changed.
    void ShowImportProblems(const std::string &path, const TImportResult &imported);

    QWidget &m_window;
    const TLessonFlow &m_flow;
    std::function<void(const std::string &)> m_openInEditor;
    QPointer<QWidget> m_notice;
};

} // namespace quenlark
