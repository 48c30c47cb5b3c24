// SPDX-License-Identifier: GPL-3.0-or-later
// CSV and TSV word lists: rows of cells between a separator (tab, comma or semicolon), a cell in
// double quotes as RFC 4180 has it ("" for a quote, line breaks inside), perhaps a first row of
// column names, perhaps Anki's "#key:value" header lines before the rows.
#include "formats/AnkiPackage.h"
#include "formats/HtmlText.h"
#include "formats/Kvtml.h"
#include "formats/WordList.h"
#include "formats/WrongAnswers.h"

#include <algorithm>
#include <array>
#include <exception>
#include <optional>
#include <utility>

namespace quenlark {

namespace {

/// The most bytes a row keeps, as an item of GIFT and Aiken: a longer one is named and left out,
/// and never held whole.
constexpr std::size_t kMaxRowBytes = kMaxItemBytes;

/// The rows the separator is told from.
constexpr int kSampleRows = 20;

/// The cells a row keeps: the question's, the right answer's and four wrong answers'.
constexpr std::size_t kCellsKept = 6;

/// Column names a first row may hold (compared in lower case), in English and Russian.
constexpr std::array<std::string_view, 26> kColumnNames {
    "front",
    "back",
    "term",
    "definition",
    "word",
    "translation",
    "question",
    "answer",
    "meaning",
    "english",
    "russian",
    "tags",
    "text",
    "extra",
    "\u0441\u043b\u043e\u0432\u043e",                                     // slovo
    "\u043f\u0435\u0440\u0435\u0432\u043e\u0434",                         // perevod
    "\u0432\u043e\u043f\u0440\u043e\u0441",                               // vopros
    "\u043e\u0442\u0432\u0435\u0442",                                     // otvet
    "\u0442\u0435\u0440\u043c\u0438\u043d",                               // termin
    "\u043e\u043f\u0440\u0435\u0434\u0435\u043b\u0435\u043d\u0438\u0435", // opredelenie
    "\u0437\u043d\u0430\u0447\u0435\u043d\u0438\u0435",                   // znachenie
    "\u0430\u043d\u0433\u043b\u0438\u0439\u0441\u043a\u0438\u0439",       // angliyskiy
    "\u0440\u0443\u0441\u0441\u043a\u0438\u0439",                         // russkiy
    "\u0441\u043b\u043e\u0432\u0430",                                     // slova
    "\u0442\u0435\u0433\u0438",                                           // tegi
    "\u043f\u0440\u0438\u043c\u0435\u0440",                               // primer
};

/// A column name in lower case, without spaces or punctuation.
bool IsColumnName(std::string_view cell)
{
    const std::string key = NormalizedAnswer(cell);
    return std::find(kColumnNames.begin(), kColumnNames.end(), key) != kColumnNames.end();
}

std::string Lower(std::string_view text)
{
    std::string lower(Trim(text));
    for (char &c : lower)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return lower;
}

/// What Anki's header lines say: "#separator:", "#html:", "#columns:" and the columns that are
/// no note field ("#tags column:", "#notetype column:", "#deck column:", "#guid column:").
struct TAnkiHeader
{
    std::optional<char> Separator;
    bool Html = false;
    /// Columns counted from 0.
    std::optional<std::size_t> Tags;
    std::vector<std::size_t> Dropped;
    std::vector<std::string> Columns;
};

std::optional<char> AnkiSeparator(std::string_view value)
{
    const std::string name = Lower(value);
    if (name == "tab" || value == "\t")
        return '\t';
    if (name == "comma" || name == ",")
        return ',';
    if (name == "semicolon" || name == ";")
        return ';';
    if (name == "space" || value == " ")
        return ' ';
    if (name == "pipe" || name == "|")
        return '|';
    if (name == "colon" || name == ":")
        return ':';
    return std::nullopt;
}

/// Takes a header line ("#key:value"); false when it is none (a comment line).
bool TakeAnkiHeader(std::string_view line, TAnkiHeader &header)
{
    const std::size_t colon = line.find(':');
    if (!line.starts_with('#') || colon == std::string_view::npos)
        return false;
    const std::string key = Lower(line.substr(1, colon - 1));
    const std::string_view value = line.substr(colon + 1);
    const auto column = [&]() -> std::optional<std::size_t> {
        const std::string number = Lower(value);
        if (number.empty() || number.size() > 4
            || !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        const std::size_t n = std::stoul(number);
        return n == 0 ? std::nullopt : std::optional<std::size_t>(n - 1);
    };
    if (key == "separator") {
        header.Separator = AnkiSeparator(value);
    } else if (key == "html") {
        header.Html = Lower(value) == "true";
    } else if (key == "tags column") {
        header.Tags = column();
    } else if (key == "notetype column" || key == "deck column" || key == "guid column") {
        if (const auto n = column())
            header.Dropped.push_back(*n);
    } else if (key == "columns") {
        header.Columns.clear();
        header.Columns.emplace_back();
        for (const char c : value) {
            // Anki writes the names with the file's separator, which may come later: any of them splits.
            if (c == '\t' || c == ',' || c == ';' || c == '|')
                header.Columns.emplace_back();
            else
                header.Columns.back() += c;
        }
    } else {
        return false;
    }
    return true;
}

/// Splits lines into rows of cells; a quoted cell may hold separators and line breaks.
class TRowReader final
{
public:
    /// @param twoColumns a separator after the first is text
    TRowReader(char separator, std::size_t keepCells, bool twoColumns) noexcept
        : m_separator(separator)
        , m_keep(keepCells)
        , m_twoColumns(twoColumns)
    {}

    /// Takes a line; true when it ends a row, which Cells then holds.
    /// length: the line's whole length, of which line is the start when it is longer than a row keeps.
    bool Line(std::string_view line, std::int64_t number, std::int64_t length)
    {
        const bool cut = static_cast<std::size_t>(length) > line.size();
        if (!m_inQuotes) {
            m_cells.clear();
            m_cells.emplace_back();
            m_quotedCell = false;
            m_cellCount = 1;
            m_rowLine = number;
            m_bytes = 0;
            m_tooLong = false;
            m_total = 0;
        } else {
            Append('\n');
            ++m_total;
        }
        m_total += length;
        m_tooLong = m_tooLong || cut;
        for (const char c : line) {
            if (m_inQuotes) {
                if (c == '"') {
                    m_inQuotes = false;
                    m_afterQuote = true;
                } else {
                    Append(c);
                }
                continue;
            }
            if (c == '"' && m_afterQuote) {
                // "" inside quotes: a quote, and the quotes go on.
                Append('"');
                m_inQuotes = true;
                m_afterQuote = false;
                continue;
            }
            m_afterQuote = false;
            if (c == m_separator && !(m_twoColumns && m_cellCount == 2)) {
                ++m_cellCount;
                m_quotedCell = false;
                if (m_cells.size() < m_keep)
                    m_cells.emplace_back();
                continue;
            }
            if (c == '"' && !m_quotedCell && Trim(CurrentCell()).empty()) {
                m_quotedCell = m_inQuotes = true;
                if (m_cellCount <= m_keep)
                    m_cells.back().clear();
                continue;
            }
            Append(c);
        }
        m_afterQuote = false;
        // What the cut part of a line held is not known: the row ends with the line.
        if (cut)
            m_inQuotes = false;
        return !m_inQuotes;
    }

    /// The row's cells (at most keepCells of them), trimmed.
    std::vector<std::string> &Cells() noexcept
    {
        for (std::string &cell : m_cells)
            cell = std::string(Trim(cell));
        return m_cells;
    }
    std::size_t CellCount() const noexcept { return m_cellCount; }
    std::int64_t RowLine() const noexcept { return m_rowLine; }
    bool TooLong() const noexcept { return m_tooLong; }
    /// The bytes of the row, line breaks inside quotes included.
    std::int64_t Total() const noexcept { return m_total; }
    /// The file ended inside a quoted cell.
    bool Open() const noexcept { return m_inQuotes; }

private:
    std::string_view CurrentCell() const noexcept
    {
        return m_cellCount <= m_keep ? std::string_view(m_cells.back()) : std::string_view();
    }

    void Append(char c)
    {
        if (++m_bytes > kMaxRowBytes) {
            m_tooLong = true;
            return;
        }
        if (m_cellCount <= m_keep)
            m_cells.back() += c;
    }

    char m_separator;
    std::size_t m_keep;
    bool m_twoColumns;
    std::vector<std::string> m_cells;
    std::size_t m_cellCount = 0;
    bool m_inQuotes = false;
    bool m_afterQuote = false;
    bool m_quotedCell = false;
    std::int64_t m_rowLine = 0;
    std::size_t m_bytes = 0;
    bool m_tooLong = false;
    std::int64_t m_total = 0;
};

/// Stops the first look at a file once it has seen enough.
struct TSeenEnough final : std::exception
{
    const char *what() const noexcept override { return "the first look at the file has seen enough"; }
};

/// What the first look at a file finds: its Anki header and its separator, and whether a list
/// separated by commas is of two columns, so that a comma after the first is the definition's
/// (as Quizlet writes it).
struct TListShape
{
    TAnkiHeader Anki;
    char Separator = '\t';
    bool TwoColumns = false;
};

TListShape LookAtList(TByteSource &source, bool windows1251)
{
    TListShape shape;
    std::vector<std::string> sample;
    bool inHeader = true;
    try {
        ReadImportLines(
            source,
            [&](std::string_view line, std::int64_t, std::int64_t) {
                if (inHeader && line.starts_with('#')) {
                    TakeAnkiHeader(line, shape.Anki);
                    return;
                }
                inHeader = false;
                if (Trim(line).empty())
                    return;
                sample.emplace_back(line.substr(0, 4096));
                if (static_cast<int>(sample.size()) >= kSampleRows)
                    throw TSeenEnough {};
            },
            [&] {
                sample.clear();
                shape = {};
                inHeader = true;
            },
            windows1251);
    } catch (const TSeenEnough &) {}
    source.Rewind();
    if (shape.Anki.Separator) {
        shape.Separator = *shape.Anki.Separator;
        return shape;
    }
    // The separator most rows hold (outside quotes), tab first on a tie.
    std::array<int, 3> rows {};
    std::array<int, 3> twoCells {};
    constexpr std::array<char, 3> kSeparators {'\t', ';', ','};
    for (const std::string &line : sample) {
        for (std::size_t s = 0; s < kSeparators.size(); ++s) {
            int count = 0;
            bool quoted = false;
            for (const char c : line) {
                quoted = c == '"' ? !quoted : quoted;
                count += !quoted && c == kSeparators[s] ? 1 : 0;
            }
            rows[s] += count > 0 ? 1 : 0;
            twoCells[s] += count == 1 ? 1 : 0;
        }
    }
    const std::size_t best = static_cast<std::size_t>(std::max_element(rows.begin(), rows.end()) - rows.begin());
    shape.Separator = rows[best] > 0 ? kSeparators[best] : '\t';
    shape.TwoColumns = shape.Separator == ',' && 2 * twoCells[2] > static_cast<int>(sample.size());
    return shape;
}

} // namespace

bool IsAnkiHeaderLine(std::string_view line)
{
    TAnkiHeader header;
    return TakeAnkiHeader(line, header);
}

TImportFacts ReadCsvEntries(TByteSource &source, const std::function<void(TWordEntry &&)> &entry, TImportSink &sink,
                            bool windows1251)
{
    const TListShape shape = LookAtList(source, windows1251);
    const TAnkiHeader &anki = shape.Anki;
    std::optional<std::size_t> tags = anki.Tags;
    for (std::size_t c = 0; c < anki.Columns.size() && !tags; ++c) {
        if (Lower(anki.Columns[c]) == "tags")
            tags = c;
    }
    // Cells are kept up to the last column a row may need.
    std::size_t keep = kCellsKept;
    for (const std::size_t c : anki.Dropped)
        keep = std::max(keep, c + 1);
    if (tags)
        keep = std::max(keep, *tags + 1);
    ++keep; // one more tells a long row

    bool inHeader = true;
    bool firstRow = true;
    std::optional<TRowReader> rows;
    const auto start = [&] {
        rows.emplace(shape.Separator, keep, shape.TwoColumns);
        inHeader = true;
        firstRow = true;
    };
    start();
    const auto row = [&](std::string_view line, std::int64_t number, std::int64_t length) {
        if (inHeader && !rows->Open() && line.starts_with('#')) {
            TAnkiHeader ignored;
            TakeAnkiHeader(line, ignored);
            return;
        }
        inHeader = false;
        if (!rows->Line(line, number, length))
            return;
        const std::int64_t at = rows->RowLine();
        if (rows->TooLong())
            return sink.Problem({TImportIssue::ItemTooLong, at, rows->Total(), {}});
        std::vector<std::string> &read = rows->Cells();
        std::size_t count = rows->CellCount();
        // The columns that are no note fields go, the tags become the kind of word.
        std::string kind;
        std::vector<std::string> cells;
        for (std::size_t c = 0; c < read.size(); ++c) {
            if (tags && c == *tags)
                kind = std::move(read[c]);
            else if (std::find(anki.Dropped.begin(), anki.Dropped.end(), c) == anki.Dropped.end())
                cells.push_back(std::move(read[c]));
        }
        count -= read.size() - cells.size();
        while (!cells.empty() && cells.back().empty())
            cells.pop_back();
        const bool first = std::exchange(firstRow, false);
        if (cells.empty())
            return sink.Problem({TImportIssue::BlankRow, at, 0, {}});
        if (first && cells.size() >= 2 && IsColumnName(cells[0]) && IsColumnName(cells[1]))
            return;
        if (cells.size() < 2)
            return sink.Problem({TImportIssue::ShortRow, at, 0, {}});
        if (count > kCellsKept) {
            sink.Problem({TImportIssue::LongRow, at, static_cast<std::int64_t>(count), {}});
            cells.resize(kCellsKept);
        }
        if (anki.Html) {
            for (std::string &cell : cells) {
                const std::vector<std::string> unknown = UnknownEntities(cell);
                if (!unknown.empty())
                    sink.Problem(
                        {TImportIssue::UnknownEntity, at, static_cast<std::int64_t>(unknown.size()), unknown.front()});
                cell = HtmlText(cell);
            }
        }
        TWordEntry made = EntryOfCells(std::move(cells), at);
        made.Kind = std::move(kind);
        entry(std::move(made));
    };
    TImportFacts facts = ReadImportLines(
        source, row,
        [&] {
            start();
            sink.Restart();
        },
        windows1251);
    if (rows->Open())
        sink.Problem({TImportIssue::UnclosedQuote, rows->RowLine(), 0, {}});
    facts.Format = TQuestionFormat::Csv;
    return facts;
}

namespace {

TWordList ReadCsvList(TByteSource &source, TImportSink &sink, bool windows1251)
{
    TWordList list;
    std::vector<TWordEntry> &entries = list.Entries;
    // A reading that starts again forgets the entries too.
    class TRestarting final : public TImportSink
    {
    public:
        TRestarting(TImportSink &next, std::vector<TWordEntry> &entries) noexcept
            : m_next(next)
            , m_entries(entries)
        {}
        void Question(TLessonQuestion &&question, std::int64_t line) override
        {
            m_next.Question(std::move(question), line);
        }
        void Problem(TImportProblem &&problem) override { m_next.Problem(std::move(problem)); }
        void Restart() override
        {
            m_entries.clear();
            m_next.Restart();
        }

    private:
        TImportSink &m_next;
        std::vector<TWordEntry> &m_entries;
    } restarting(sink, entries);
    TSeedingSource seeding(source);
    list.Facts = ReadCsvEntries(
        seeding, [&](TWordEntry &&entry) { entries.push_back(std::move(entry)); }, restarting, windows1251);
    list.Seed = seeding.Seed();
    return list;
}

} // namespace

TImportFacts ReadCsvWordList(TByteSource &source, TImportSink &sink, const TWordListOptions &options, bool windows1251)
{
    const TWordList list = ReadCsvList(source, sink, windows1251);
    AddWordQuestions(sink, list.Entries, options, list.Seed);
    return list.Facts;
}

bool IsWordList(TQuestionFormat format) noexcept
{
    return format == TQuestionFormat::Csv || format == TQuestionFormat::Kvtml || format == TQuestionFormat::AnkiPackage;
}

TWordList ReadWordList(TByteSource &source, TQuestionFormat format, TImportSink &sink)
{
    if (format == TQuestionFormat::Kvtml)
        return ReadKvtmlList(source, sink);
    if (format == TQuestionFormat::AnkiPackage)
        return ReadAnkiList(source, sink);
    if (format != TQuestionFormat::Csv)
        return {};
    return ReadCsvList(source, sink, false);
}

} // namespace quenlark
