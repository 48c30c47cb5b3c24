// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/QuestionTable.h"

#include "content/LessonScanner.h"
#include "content/LessonState.h"
#include "runtime/Errors.h"
#include "runtime/FileSource.h"
#include "runtime/HugePages.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace quenlark {

namespace {

const TQuestionRecord kEmptyRecord {};

// StoredAt finds a block by arithmetic on this value, so Append has to size its blocks from the
// same constant.
constexpr std::size_t kFirstRecords = 256;
// Must be at least kRecordTexts (6 * 200 = 1200 bytes), because a fresh block is used without
// another size check.
constexpr std::size_t kFirstTextBlock = std::size_t {1} << 14;
constexpr std::size_t kHugePage = std::size_t {1} << 21;
/// The largest text block; blocks grow to it from the first one by doubling.
constexpr std::size_t kLastTextBlock = std::size_t {1} << 25;
/// The room a record's texts need at most.
constexpr std::size_t kRecordTexts = kGroupLines * kMaxTextLength;
// 201 is a length that no stored text has, so it can serve as a flag in the length byte;
// StoredLength turns it back into 200.
constexpr std::uint8_t kCutInCharacter = kMaxTextLength + 1;
static_assert(sizeof(TQuestionTable::TStored) <= 24, "a record takes 24 bytes besides its texts");

} // namespace

void TQuestionTable::TBlockDeleter::operator()(char *block) const noexcept
{
    // Has to choose the same form as AllocateBlock did. Size is the rounded size, and rounding
    // starts only at kHugePage, so both sides agree.
    if (Size >= kHugePage)
        ::operator delete (block, std::align_val_t {kHugePage});
    else
        ::operator delete(block);
}

namespace {

/// A block of memory. One of 2 MB or more lies on whole 2 MB pages, and asks for huge pages
/// where the system has them: filling a large lesson otherwise costs a page fault every 4 KB,
/// and on some machines the faults take longer than the reading.
TQuestionTable::TBlock AllocateBlock(std::size_t size)
{
    if (size < kHugePage)
        return TQuestionTable::TBlock(static_cast<char *>(::operator new(size)), {size});
    // Rounds up to whole pages, which works because kHugePage is a power of two: a record block of
    // 3 MB takes 4 MB.
    size = (size + kHugePage - 1) & ~(kHugePage - 1);
    auto *block = static_cast<char *>(::operator new (size, std::align_val_t {kHugePage}));
    AdviseHugePages(block, size);
    return TQuestionTable::TBlock(block, {size});
}

/// The length of a stored text as the encoding reads it.
std::size_t ViewLength(const char *text, std::uint8_t length, TextEncoding encoding) noexcept
{
    if (length != kCutInCharacter)
        return length;
    // The encoding is known only after the whole scan, so the builder stores the flag and the cut
    // is decided here, at each reading.
    if (encoding == TextEncoding::Windows1251)
        return kMaxTextLength;
    // The byte after the cut continues a character: cut before the character's first byte.
    std::size_t kept = kMaxTextLength - 1;
    // With a character in bytes 198 to 200, byte 199 is a continuation, so kept goes from 199 to
    // 198 and the text ends before the character.
    while (kept > 0 && IsContinuation(text[kept]))
        --kept;
    return kept;
}

// The bytes a text takes in its block, which can be more than the bytes ViewLength shows.
std::size_t StoredLength(std::uint8_t length) noexcept
{
    return std::min<std::size_t>(length, kMaxTextLength);
}

} // namespace

/// Fills a table from the lines of a lesson.
class TQuestionTable::TBuilder final
{
public:
    explicit TBuilder(TQuestionTable &table) noexcept
        : m_table(table)
    {}

    // Expects k = 0 first, then the group's other lines in order, then GroupEnd. length is the
    // full line length; seen must hold at least 201 bytes of a longer line, since the byte after
    // the cut is looked at.
    void Line(int k, std::string_view seen, std::uint64_t length)
    {
        // Room for all six texts is secured at once, so a record never straddles two blocks and
        // one pointer is enough to find its texts.
        if (k == 0) {
            if (static_cast<std::size_t>(m_end - m_cursor) < kRecordTexts)
                NewTextBlock();
            m_record.Texts = m_cursor;
            m_record.BlankCount = 0;
        }
        // The limit is applied before narrowing to a byte; otherwise a line of 256 bytes would get
        // length 0.
        const std::size_t stored =
            StoredLength(static_cast<std::uint8_t>(std::min<std::uint64_t>(length, kMaxTextLength)));
        std::memcpy(m_cursor, seen.data(), stored);
        m_cursor += stored;
        std::uint8_t kept = static_cast<std::uint8_t>(stored);
        if (length > kMaxTextLength && IsContinuation(seen[kMaxTextLength]))
            kept = kCutInCharacter;
        m_record.Lengths[static_cast<std::size_t>(k)] = kept;
        // k > 0 keeps a question that is just "#" out of the count of blank answers.
        if (k > 0 && length == kBlankSlot.size() && seen.front() == kBlankSlot.front())
            ++m_record.BlankCount;
    }

    void GroupEnd(int present, std::int64_t, std::int64_t)
    {
        // m_record is reused, so lines missing from a short group would keep the lengths of the
        // previous question. With present = 4, entries 4 and 5 become 0; they do not count as
        // blank.
        for (auto k = static_cast<std::size_t>(present); k < m_record.Lengths.size(); ++k)
            m_record.Lengths[k] = 0;
        m_record.Order = {0, 1, 2, 3, 4};
        Append();
    }

    void Problem(const TLessonProblem &) {}

    void Restart()
    {
        // Clear frees the blocks that the pointers below refer to, so they are reset too. With no
        // room and no capacity left, the next question allocates first blocks again.
        m_table.Clear();
        m_begin = m_cursor = m_end = nullptr;
        m_block = nullptr;
        m_blockStart = 0;
        m_capacity = 0;
    }

private:
    void NewTextBlock()
    {
        // Sizes run 16 KB, 32 KB and so on up to 32 MB, then stay there. The unused tail of the
        // old block is left, and the block itself stays where it is because records point into it.
        const std::size_t size = m_table.m_texts.empty()
                                     ? kFirstTextBlock
                                     : std::min(kLastTextBlock, static_cast<std::size_t>(m_end - m_begin) * 2);
        m_table.m_texts.push_back(AllocateBlock(size));
        m_begin = m_cursor = m_table.m_texts.back().get();
        m_end = m_begin + size;
    }

    void Append()
    {
        const auto index = static_cast<std::size_t>(m_table.m_count);
        // Checked before anything is stored, so the count cannot overflow; the exception makes
        // Read empty the table.
        if (m_table.m_count == std::numeric_limits<std::int32_t>::max())
            throw Error(TErrorKind::TooManyQuestions);
        if (index == m_capacity) {
            // The number of blocks so far gives the next size: 256, then 512, then 1024 records,
            // for capacities of 256, 768 and 1792.
            const std::size_t records = kFirstRecords << m_table.m_records.size();
            m_table.m_records.push_back(AllocateBlock(records * sizeof(TStored)));
            m_capacity += records;
            m_block = reinterpret_cast<TStored *>(m_table.m_records.back().get());
            m_blockStart = index;
        }
        m_block[index - m_blockStart] = m_record;
        ++m_table.m_count;
    }

    TQuestionTable &m_table;
    TStored m_record {};
    char *m_begin = nullptr;
    char *m_cursor = nullptr;
    char *m_end = nullptr;
    // The newest record block; m_blockStart is the table index of its first record.
    TStored *m_block = nullptr;
    std::size_t m_blockStart = 0;
    std::size_t m_capacity = 0;
};

namespace {

/// Two handlers of one pass.
template <class First, class Second>
struct TBothHandlers
{
    First &first;
    Second &second;

    void Line(int k, std::string_view seen, std::uint64_t length)
    {
        first.Line(k, seen, length);
        second.Line(k, seen, length);
    }
    void GroupEnd(int present, std::int64_t question, std::int64_t firstLine)
    {
        first.GroupEnd(present, question, firstLine);
        second.GroupEnd(present, question, firstLine);
    }
    void Problem(const TLessonProblem &problem)
    {
        first.Problem(problem);
        second.Problem(problem);
    }
    void Restart()
    {
        first.Restart();
        second.Restart();
    }
};

} // namespace

TQuestionTable::TQuestionTable() = default;
TQuestionTable::~TQuestionTable() = default;

TQuestionTable::TQuestionTable(TQuestionTable &&other) noexcept
    : m_records(std::move(other.m_records))
    , m_texts(std::move(other.m_texts))
    , m_count(other.m_count)
    , m_encoding(other.m_encoding)
    , m_lineEnds(other.m_lineEnds)
    , m_lineBreak(other.m_lineBreak)
{
    // Sets the source's count to 0 as well; otherwise it would still claim records whose blocks
    // have moved away.
    other.Clear();
}

TQuestionTable &TQuestionTable::operator=(TQuestionTable &&other) noexcept
{
    // Without this test, moving a table onto itself would end in Clear and lose the lesson.
    if (this != &other) {
        m_records = std::move(other.m_records);
        m_texts = std::move(other.m_texts);
        m_count = other.m_count;
        m_encoding = other.m_encoding;
        m_lineEnds = other.m_lineEnds;
        m_lineBreak = other.m_lineBreak;
        other.Clear();
    }
    return *this;
}

// Needs 0 <= index < m_count; the callers check that. Index 1000: 1000 / 256 + 1 = 4 has bit width
// 3, so block 2, which starts at 256 * 3 = 768, and the record is entry 232 there.
const TQuestionTable::TStored &TQuestionTable::StoredAt(std::int32_t index) const noexcept
{
    const auto i = static_cast<std::size_t>(index);
    const auto block = static_cast<std::size_t>(std::bit_width(i / kFirstRecords + 1) - 1);
    const std::size_t start = kFirstRecords * ((std::size_t {1} << block) - 1);
    return reinterpret_cast<const TStored *>(m_records[block].get())[i - start];
}

TQuestionRecord TQuestionTable::View(const TStored &stored, bool fileOrder) const noexcept
{
    std::array<std::string_view, kGroupLines> texts;
    const char *at = stored.Texts;
    for (std::size_t k = 0; k < texts.size(); ++k) {
        texts[k] = {at, ViewLength(at, stored.Lengths[k], m_encoding)};
        // Steps by the stored length, not the shown one: a text cut to 199 bytes for UTF-8 still
        // takes 200, and a shorter step would shift every text after it.
        at += StoredLength(stored.Lengths[k]);
    }
    TQuestionRecord record;
    record.QuestionText = texts[0];
    // Text 0 is the question, hence the 1 added to each answer's place.
    for (std::size_t k = 0; k < record.Answers.size(); ++k)
        record.Answers[k] = texts[1 + (fileOrder ? k : stored.Order[k])];
    record.BlankCount = stored.BlankCount;
    record.LineBreak = m_lineBreak;
    return record;
}

TQuestionRecord TQuestionTable::operator[](std::int32_t index) const noexcept
{
    // Negative indices also end here, so StoredAt never sees an index outside the loaded records.
    if (index < 0 || index >= m_count)
        return kEmptyRecord;
    return View(StoredAt(index), false);
}

TQuestionRecord TQuestionTable::FileOrder(std::int32_t index) const noexcept
{
    if (index < 0 || index >= m_count)
        return kEmptyRecord;
    return View(StoredAt(index), true);
}

void TQuestionTable::ReorderAnswers(std::int32_t index, const TAnswerOrder &order) noexcept
{
    if (index < 0 || index >= m_count)
        return;
    auto &stored = const_cast<TStored &>(StoredAt(index));
    // The copy is needed because the loop overwrites the order it reads from. Orders combine: {2,
    // 0, 1, 3, 4} reordered by {1, 0, 2, 3, 4} gives {0, 2, 1, 3, 4}.
    const TAnswerOrder before = stored.Order;
    for (std::size_t k = 0; k < order.size(); ++k)
        stored.Order[k] = before[std::min<std::size_t>(order[k], order.size() - 1)];
}

std::int32_t TQuestionTable::Size() const noexcept
{
    // Three loaded questions give 10001, 20000 give 20000; use LoadedCount for the real number.
    return std::max(kMinRecordCount, m_count);
}

void TQuestionTable::Clear() noexcept
{
    // Frees the blocks, so views taken from this table earlier must not be used afterwards.
    m_records.clear();
    m_records.shrink_to_fit();
    m_texts.clear();
    m_texts.shrink_to_fit();
    m_count = 0;
    m_encoding = TextEncoding::Windows1251;
    m_lineEnds = LineEnds::CarriageReturn;
    m_lineBreak = kLineBreak;
}

std::int32_t TQuestionTable::Read(std::string_view bytes)
{
    TMemorySource source(bytes);
    return Read(source);
}

std::int32_t TQuestionTable::Read(TByteSource &source, TLessonReport *report, std::size_t problemsKept)
{
    // The builder counts its capacity from 0 and sizes blocks by how many the table has, so it
    // must start with an empty table.
    Clear();
    try {
        TBuilder builder(*this);
        detail::TScanOutcome outcome;
        if (report != nullptr) {
            *report = TLessonReport {};
            detail::TKeepingSink sink(*report, problemsKept, nullptr);
            detail::TCheckHandler<detail::TKeepingSink> check(sink);
            TBothHandlers<TBuilder, detail::TCheckHandler<detail::TKeepingSink>> both {builder, check};
            outcome = detail::ScanLesson(source, both);
            detail::FinishReport(outcome, *report, sink);
        } else {
            outcome = detail::ScanLesson(source, builder);
        }
        // Set after the scan; the stored bytes need no conversion, since View applies the
        // encoding.
        m_encoding = outcome.Encoding;
        m_lineEnds = outcome.Ends;
    } catch (...) {
        Clear();
        throw;
    }
    return m_count;
}

TLessonText SplitLessonText(std::string_view bytes) noexcept
{
    // The end mark is applied first, so bytes behind it have no influence on the detected encoding
    // or line ends.
    std::string_view text = TextBeforeEndMark(bytes);
    TextEncoding encoding;
    if (text.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
        text.remove_prefix(kUtf8Bom.size());
        encoding = TextEncoding::Utf8;
    } else {
        encoding = DetectEncoding(text);
    }
    return {text, encoding, DetectLineEnds(text)};
}

TLessonReport LoadLesson(const std::string &path, TQuestionTable &questions, TLessonState &state,
                         std::size_t problemsKept)
{
    TFileSource source(path);
    return LoadLesson(source, questions, state, problemsKept);
}

TLessonReport LoadLesson(TByteSource &source, TQuestionTable &questions, TLessonState &state, std::size_t problemsKept)
{
    // If Read throws, only this local table is lost. Until the move, the old and the new lesson
    // are both in memory.
    TQuestionTable fresh;
    TLessonReport report;
    fresh.Read(source, &report, problemsKept);
    // Only a whole read replaces the lesson.
    questions = std::move(fresh);
    // Written only after the move, which cannot throw, so the count and the table change together.
    state.QuestionCount = questions.LoadedCount();
    return report;
}

} // namespace quenlark
