// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "content/Encoding.h"
#include "ui/ModalDialog.h"

#include <array>

class QPushButton;

namespace quenlark {

class TAutoLabel;
class TCaptionLabel;
class TShapeBar;
struct TQuestionRecord;

/// The previous-answer dialog: a question with all its answers, the right one underlined.
class TForm4 final : public TModalDialog
{
    Q_OBJECT

public:
    /// Shows record as stored: each "/" of the question breaks the line, a slot without an
    /// answer shows two spaces, the answers lose their "@" mark and the last marked one is
    /// underlined. Texts are decoded in encoding and shown as plain text.
    TForm4(QWidget *owner, const TQuestionRecord &record, TextEncoding encoding);

private:
    TCaptionLabel *KLabel21;
    TShapeBar *Shape1;
    std::array<TAutoLabel *, 5> m_answerLabels {}; // Label1 .. Label5
    TShapeBar *Shape2;
    QPushButton *Button1;
};

} // namespace quenlark
