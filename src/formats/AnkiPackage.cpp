// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/AnkiPackage.h"

#include "formats/AnkiLibraries.h"
#include "formats/HtmlText.h"
#include "runtime/ByteSource.h"
#include "runtime/Errors.h"
#include "runtime/FileDescriptor.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>
#include <zip.h>
#include <zstd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quenlark {

using anki::Damaged;
using anki::TLibZip;
using anki::TLibZstd;

namespace {

/// A refusal of a package past a limit.
[[noreturn]] void Refused(TErrorKind kind, std::int64_t limit)
{
    TErrorData data;
    data.Number = limit;
    throw Error(kind, std::move(data));
}

/// A folder of the program's own in the system's temporary folder, readable by the user alone,
/// removed with the files made in it.
class TPrivateFolder final
{
public:
    TPrivateFolder()
    {
        const char *base = std::getenv("TMPDIR");
        // An empty TMPDIR counts as unset; otherwise the folder would be made at the root.
        std::string pattern = base != nullptr && *base != '\0' ? base : "/tmp";
        pattern += "/quenlark-anki-XXXXXX";
        // mkdtemp creates the folder with access for its owner alone and writes the chosen name
        // over the X's, so pattern holds the real path only after the call.
        if (::mkdtemp(pattern.data()) == nullptr)
            ThrowSystemError(errno);
        m_path = std::move(pattern);
    }
    ~TPrivateFolder()
    {
        // The files go first, because rmdir refuses a folder that is not empty. Failures are
        // ignored: a destructor has nobody to report them to.
        for (const std::string &file : m_files)
            ::unlink(file.c_str());
        ::rmdir(m_path.c_str());
    }
    // A copy would remove the same folder a second time, while the other object still uses it.
    TPrivateFolder(const TPrivateFolder &) = delete;
    TPrivateFolder &operator=(const TPrivateFolder &) = delete;

    /// The path of a new file of the folder, removed with it.
    std::string File(std::string_view name)
    {
        std::string path = m_path + "/";
        path += name;
        // The path is listed before the file exists, so a file left half written by an error is
        // removed too; unlinking one that was never made does no harm.
        m_files.push_back(path);
        return path;
    }

private:
    std::string m_path;
    std::vector<std::string> m_files;
};

/// Opens a new file of the user's alone, to be written from the start.
int OpenNewFile(const std::string &path)
{
    // O_EXCL makes the call fail if the name already exists instead of writing into what is there,
    // so each file of the folder needs a name of its own.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        ThrowSystemError(errno);
    return fd;
}

// The deleters carry a pointer to the loaded functions, because these are found at run time. The
// library object must therefore outlive the handle. Discard closes the archive without writing
// anything back.
struct TZipClose
{
    const TLibZip *Zip;
    void operator()(zip_t *zip) const noexcept { Zip->Discard(zip); }
};
struct TZipFileClose
{
    const TLibZip *Zip;
    void operator()(zip_file_t *file) const noexcept { Zip->Close(file); }
};
// The pointer may be null as long as the context is null too: unique_ptr does not call its deleter
// for a null pointer.
struct TZstdFree
{
    const TLibZstd *Zstd;
    void operator()(ZSTD_DCtx *context) const noexcept { Zstd->Free(context); }
};
// The v2 close puts off the real closing while statements are still open, so the order in which
// they end does not matter.
struct TSqliteClose
{
    void operator()(sqlite3 *db) const noexcept { sqlite3_close_v2(db); }
};
struct TStatementFinalize
{
    void operator()(sqlite3_stmt *statement) const noexcept { sqlite3_finalize(statement); }
};
using TStatement = std::unique_ptr<sqlite3_stmt, TStatementFinalize>;

/// The collections a package may hold, the newest first: Anki writes the older ones beside the
/// newest for older versions of itself (in a package of the newest, collection.anki2 holds only
/// a note asking to update Anki).
constexpr std::array<std::string_view, 3> kCollections = {"collection.anki21b", "collection.anki21",
                                                          "collection.anki2"};

/// Unpacks the zip's file index into path, through zstd when compressed says so, to at most
/// limit bytes.
void Unpack(const TLibZip &lib, zip_t *zip, zip_uint64_t index, bool compressed, const std::string &path,
            std::int64_t limit)
{
    // StatInit clears the valid bits; the size below may be read only when its bit is set, as an
    // archive need not give it.
    zip_stat_t stat;
    lib.StatInit(&stat);
    if (lib.StatIndex(zip, index, 0, &stat) != 0)
        Damaged(lib.ArchiveError(zip));
    // A declared size past the limit is refused before a byte is unpacked.
    if ((stat.valid & ZIP_STAT_SIZE) != 0 && stat.size > static_cast<zip_uint64_t>(limit))
        Refused(TErrorKind::PackageTooLarge, limit);
    const std::unique_ptr<zip_file_t, TZipFileClose> file(lib.OpenIndex(zip, index, 0), TZipFileClose {&lib});
    if (!file)
        Damaged(lib.ArchiveError(zip));
    // Declared before the context, so that the context is freed while the library is still loaded:
    // locals are destroyed in reverse order. The library is opened for compressed collections
    // only.
    std::optional<TLibZstd> zstdLib;
    std::unique_ptr<ZSTD_DCtx, TZstdFree> zstd(nullptr, TZstdFree {nullptr});
    std::size_t outSize = 0;
    if (compressed) {
        const TLibZstd &z = zstdLib.emplace();
        zstd = std::unique_ptr<ZSTD_DCtx, TZstdFree>(z.Create(), TZstdFree {&z});
        if (!zstd)
            throw std::bad_alloc();
        // A frame may ask for a window of 128 MiB; Anki's take a few.
        z.SetParameter(zstd.get(), ZSTD_d_windowLogMax, 24);
        outSize = z.OutSize();
    }
    TFileDescriptor out(OpenNewFile(path));
    std::int64_t written = 0;
    // The total is checked before the bytes go out, so the file never grows past limit even when a
    // declared size was absent or too small.
    const auto write = [&](std::string_view bytes) {
        written += static_cast<std::int64_t>(bytes.size());
        if (written > limit)
            Refused(TErrorKind::PackageTooLarge, limit);
        out.Write(bytes);
    };
    constexpr std::size_t kPiece = std::size_t {1} << 16;
    const std::unique_ptr<char[]> piece(new char[kPiece]);
    const std::unique_ptr<char[]> unpacked(new char[outSize]);
    std::size_t frameLeft = 0;
    for (;;) {
        const zip_int64_t read = lib.Read(file.get(), piece.get(), kPiece);
        if (read < 0)
            Damaged(lib.FileError(file.get()));
        // Zero bytes read is the end of the entry; errors are negative and were handled above.
        if (read == 0)
            break;
        if (!compressed) {
            write(std::string_view(piece.get(), static_cast<std::size_t>(read)));
            continue;
        }
        // The frame's header stands at the start of the data, so its size is asked for while
        // nothing has been unpacked yet.
        if (written == 0) {
            // A frame that says it is larger than the limit is refused before it is unpacked.
            const unsigned long long declared = zstdLib->ContentSize(piece.get(), static_cast<std::size_t>(read));
            // The two special results are very large unsigned numbers and would pass for sizes
            // over the limit if they were not ruled out first.
            if (declared != ZSTD_CONTENTSIZE_UNKNOWN && declared != ZSTD_CONTENTSIZE_ERROR
                && declared > static_cast<unsigned long long>(limit))
                Refused(TErrorKind::PackageTooLarge, limit);
        }
        ZSTD_inBuffer in {piece.get(), static_cast<std::size_t>(read), 0};
        // A full output buffer may leave more of the frame in zstd.
        for (bool full = true; in.pos < in.size || full;) {
            ZSTD_outBuffer outBuffer {unpacked.get(), outSize, 0};
            // The result is an error code, 0 when a frame is complete and flushed, or a hint that
            // more is expected. The last one is kept for the check after the loop.
            frameLeft = zstdLib->Decompress(zstd.get(), &outBuffer, &in);
            if (zstdLib->IsError(frameLeft) != 0)
                Damaged(std::string("zstd: ") + zstdLib->ErrorName(frameLeft));
            write(std::string_view(unpacked.get(), outBuffer.pos));
            full = outBuffer.pos == outBuffer.size;
        }
    }
    if (compressed) {
        // A result other than 0 means the data ended inside a frame. An entry without any bytes
        // leaves frameLeft at 0, so it is caught by written instead.
        if (frameLeft != 0 || written == 0)
            Damaged("zstd: the collection is cut short");
    }
    out.Close();
}

/// A URI of a file path for SQLite: the characters a URI gives a meaning escaped.
std::string FileUri(std::string_view path)
{
    std::string uri = "file:";
    constexpr char kHex[] = "0123456789ABCDEF";
    for (const char c : path) {
        // The byte must be unsigned: a negative char would give a negative index into kHex. A
        // space, 0x20, becomes "%20", so "/tmp/a b" ends as "file:/tmp/a%20b?immutable=1".
        const auto byte = static_cast<unsigned char>(c);
        if (c == '%' || c == '?' || c == '#' || byte < 0x21 || byte >= 0x7F) {
            uri += '%';
            uri += kHex[byte >> 4];
            uri += kHex[byte & 0xF];
        } else {
            uri += c;
        }
    }
    // immutable tells SQLite that the file cannot change, so it takes no locks and looks for no
    // journal beside it. This holds because Unpack has finished writing before the collection is
    // opened.
    return uri + "?immutable=1";
}

// A read-only SQLite connection to the unpacked collection. Every SQLite failure its methods check
// for becomes a PackageDamaged error, so callers deal with rows and the end of rows alone.
class TCollection final
{
public:
    explicit TCollection(const std::string &path)
    {
        sqlite3 *db = nullptr;
        const int opened = sqlite3_open_v2(FileUri(path).c_str(), &db,
                                           SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
        // The handle is taken over before the result is looked at: SQLite usually gives one back
        // even when opening fails, it has to be closed, and the error text is read from it.
        m_db.reset(db);
        if (opened != SQLITE_OK)
            Damaged(db == nullptr ? "SQLite" : sqlite3_errmsg(db));
        // The collection's schema is the file's: nothing of it runs with the program's trust.
        sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
        sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
        sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    }

    // The returned statement belongs to the caller and finalizes itself. A table or column the
    // query names but the file lacks shows up here, as damage.
    TStatement Prepare(const char *sql)
    {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(m_db.get(), sql, -1, &statement, nullptr) != SQLITE_OK) {
            sqlite3_finalize(statement);
            Damaged(sqlite3_errmsg(m_db.get()));
        }
        return TStatement(statement);
    }

    /// Steps a statement: true on a row, false at its end.
    bool Step(sqlite3_stmt *statement)
    {
        const int status = sqlite3_step(statement);
        if (status == SQLITE_ROW)
            return true;
        // Whatever is neither a row nor the end is treated as damage, so a loop over Step cannot
        // take a read error for the last row.
        if (status != SQLITE_DONE)
            Damaged(sqlite3_errmsg(m_db.get()));
        return false;
    }

    bool HasTable(const char *name)
    {
        const TStatement statement = Prepare("SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?1");
        // SQLITE_STATIC makes SQLite use name without copying it; that is enough because the
        // statement ends with this method. Views do not count as tables in this query.
        sqlite3_bind_text(statement.get(), 1, name, -1, SQLITE_STATIC);
        return Step(statement.get());
    }

private:
    std::unique_ptr<sqlite3, TSqliteClose> m_db;
};

// Copies a column out of the current row, since SQLite's pointer is good only until the next step.
// The text is asked for before its byte count, so the count is that of the UTF-8 form. NULL
// becomes an empty string, and zero bytes inside the text are kept.
std::string ColumnText(sqlite3_stmt *statement, int column)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
    return text == nullptr ? std::string()
                           : std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

// What ReadNotes needs of a note type: Cloze and fewer than two Fields make it skip the note, and
// Name goes into the problem it reports. Fields stays 0 when the collection lists none for the
// type.
struct TNoteType
{
    std::string Name;
    std::int64_t Fields = 0;
    bool Cloze = false;
};

/// The kind of a note type from its configuration (the protocol buffer of Anki's notetypes
/// table): field 1, a varint, is 1 for cloze.
std::int64_t ConfigKind(std::string_view config)
{
    std::size_t at = 0;
    // Reads seven bits a byte, the lowest first, until a byte without its high bit: AC 02 gives 44
    // + (2 << 7) = 300. It fails when the data ends early or after ten bytes, and otherwise leaves
    // at just past the number.
    const auto varint = [&](std::uint64_t &value) {
        value = 0;
        for (int shift = 0; shift < 64 && at < config.size(); shift += 7) {
            const auto byte = static_cast<unsigned char>(config[at++]);
            value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
            if ((byte & 0x80) == 0)
                return true;
        }
        return false;
    };
    while (at < config.size()) {
        std::uint64_t key = 0;
        std::uint64_t value = 0;
        if (!varint(key))
            return 0;
        // The low three bits tell how the value is stored and the rest is the field's number: key
        // 08 is a varint of field 1. Other fields are stepped over by their stored size.
        switch (key & 7) {
        case 0:
            if (!varint(value))
                return 0;
            if (key >> 3 == 1)
                return static_cast<std::int64_t>(value);
            break;
        // This may step past the end; the loop's condition then stops the reading and the kind is
        // 0.
        case 1: at += 8; break;
        case 2:
            // The length is compared with what is left rather than added to at, since a huge one
            // could wrap the sum round. at is never past the end here, so the subtraction holds.
            if (!varint(value) || value > config.size() - at)
                return 0;
            at += static_cast<std::size_t>(value);
            break;
        case 5: at += 4; break;
        default: return 0;
        }
    }
    // Protocol buffers leave out a field with its default value, so a configuration without field
    // 1 is an ordinary type, not damage.
    return 0;
}

// Maps each note type's id to its name, field count and cloze flag. The layout is told by the
// tables present: notetypes is tried first, then col, and a collection with neither is damaged.
std::map<std::int64_t, TNoteType> NoteTypes(TCollection &collection)
{
    std::map<std::int64_t, TNoteType> types;
    if (collection.HasTable("notetypes")) {
        // The newer collections: a table of note types, their fields in a table of their own.
        const TStatement kinds = collection.Prepare("SELECT id, name, config FROM notetypes");
        while (collection.Step(kinds.get())) {
            TNoteType &type = types[sqlite3_column_int64(kinds.get(), 0)];
            type.Name = ColumnText(kinds.get(), 1);
            const auto *config = static_cast<const char *>(sqlite3_column_blob(kinds.get(), 2));
            const auto size = static_cast<std::size_t>(sqlite3_column_bytes(kinds.get(), 2));
            // SQLite gives a null pointer for NULL and for an empty blob; both count as not cloze.
            type.Cloze = config != nullptr && ConfigKind(std::string_view(config, size)) == 1;
        }
        if (collection.HasTable("fields")) {
            const TStatement fields = collection.Prepare("SELECT ntid, count(*) FROM fields GROUP BY ntid");
            while (collection.Step(fields.get())) {
                // Looked up with find, because indexing would add a nameless type for field rows
                // whose note type does not exist, and its notes would no longer be reported as of
                // an unknown type.
                if (const auto found = types.find(sqlite3_column_int64(fields.get(), 0)); found != types.end())
                    found->second.Fields = sqlite3_column_int64(fields.get(), 1);
            }
        }
        return types;
    }
    if (!collection.HasTable("col"))
        Damaged("no table of note types");
    // The older collections: the note types as JSON in col.models, type 1 for cloze; SQLite reads
    // the JSON.
    const TStatement models = collection.Prepare(
        "SELECT CAST(m.key AS INTEGER), json_extract(m.value, '$.name'), json_extract(m.value, '$.type'), "
        "json_array_length(m.value, '$.flds') FROM col, json_each(col.models) AS m");
    while (collection.Step(models.get())) {
        TNoteType &type = types[sqlite3_column_int64(models.get(), 0)];
        type.Name = ColumnText(models.get(), 1);
        type.Cloze = sqlite3_column_int64(models.get(), 2) == 1;
        type.Fields = sqlite3_column_int64(models.get(), 3);
    }
    return types;
}

// Only text is lowered, and only its ASCII letters, so start must be given in small letters.
bool StartsWithNoCase(std::string_view text, std::string_view start)
{
    if (text.size() < start.size())
        return false;
    for (std::size_t k = 0; k < start.size(); ++k) {
        const char c = text[k] >= 'A' && text[k] <= 'Z' ? static_cast<char>(text[k] - 'A' + 'a') : text[k];
        if (c != start[k])
            return false;
    }
    return true;
}

/// The media a field refers to: "[sound:NAME]" go from the text; "<img>" elements go as HtmlText
/// reads the field. Returns the field without its sounds.
std::string WithoutMedia(std::string_view field, std::int64_t &count, std::string &first)
{
    // "dog[sound:dog.mp3]" gives "dog", adds 1 to count and sets first to "dog.mp3". The count
    // runs on over several calls, so first names the first media of the whole note, not of each
    // field.
    std::string text;
    for (std::size_t at = 0; at < field.size();) {
        if (field.substr(at).starts_with("[sound:")) {
            const std::size_t end = field.find(']', at);
            // Without a closing bracket this is no sound reference, and it stays in the text as
            // written.
            if (end != std::string_view::npos) {
                if (count++ == 0)
                    first = std::string(field.substr(at + 7, end - at - 7));
                at = end + 1;
                continue;
            }
        }
        if (field[at] == '<' && StartsWithNoCase(field.substr(at + 1), "img")) {
            const std::size_t end = field.find('>', at);
            // An unclosed tag reaches to the end of the field. The tag is only examined here; its
            // characters are still copied below, for HtmlText to deal with.
            const std::string_view tag = field.substr(at, end == std::string_view::npos ? end : end - at);
            if (count++ == 0) {
                // Stands as the name when the tag has no src with a value.
                first = "<img>";
                for (std::size_t src = 0; src + 4 < tag.size(); ++src) {
                    if (StartsWithNoCase(tag.substr(src), "src=")) {
                        std::string_view value = tag.substr(src + 4);
                        const char quote = value.empty() ? ' ' : value.front();
                        // For "a.png" in quotes the closing one is at 6, so 5 characters are taken
                        // from 1 on. With no closing quote the count becomes huge and substr takes
                        // the rest of the tag.
                        if (quote == '"' || quote == '\'')
                            value = value.substr(1, value.find(quote, 1) - 1);
                        else
                            value = value.substr(0, value.find_first_of(" \t\r\n/"));
                        first = std::string(value);
                        break;
                    }
                }
            }
        }
        text += field[at++];
    }
    return text;
}

/// A field's text without the white space at its ends, the no-break spaces ("&nbsp;") Anki's
/// editor leaves among it.
std::string Trimmed(std::string_view text)
{
    constexpr std::string_view kNoBreak = "\xC2\xA0";
    // Taking off a no-break space can bare more white space, so the passes go on until one finds
    // none: a space, a no-break space and a space before "a" take two passes.
    for (bool trimmed = true; trimmed;) {
        trimmed = false;
        const std::size_t first = text.find_first_not_of(" \t\r\n");
        text.remove_prefix(first == std::string_view::npos ? text.size() : first);
        const std::size_t last = text.find_last_not_of(" \t\r\n");
        text = text.substr(0, last == std::string_view::npos ? 0 : last + 1);
        if (text.starts_with(kNoBreak)) {
            text.remove_prefix(kNoBreak.size());
            trimmed = true;
        }
        if (text.ends_with(kNoBreak)) {
            text.remove_suffix(kNoBreak.size());
            trimmed = true;
        }
    }
    return std::string(text);
}

/// @return the number of notes.
std::int64_t ReadNotes(TCollection &collection, const std::function<void(TWordEntry &&)> &entry, TImportSink &sink)
{
    const std::map<std::int64_t, TNoteType> types = NoteTypes(collection);
    if (!collection.HasTable("notes"))
        Damaged("no table of notes");
    // The order by id makes the note numbers, and with them the problems and the order of entries,
    // the same at every reading.
    const TStatement notes = collection.Prepare("SELECT mid, flds FROM notes ORDER BY id");
    std::int64_t number = 0;
    while (collection.Step(notes.get())) {
        // Skipped notes are counted too, so a number in a problem is the note's place in the
        // collection and not among the entries delivered.
        ++number;
        const auto type = types.find(sqlite3_column_int64(notes.get(), 0));
        if (type == types.end()) {
            sink.Problem({TImportIssue::UnknownNoteType, number, 0, {}});
            continue;
        }
        if (type->second.Cloze) {
            sink.Problem({TImportIssue::ClozeNote, number, 0, type->second.Name});
            continue;
        }
        // The fields are joined by the unit separator.
        const std::string fields = ColumnText(notes.get(), 1);
        const std::size_t split = fields.find('\x1f');
        // Both are checked: the type's field count comes from one table and the note's text from
        // another, and they may disagree.
        if (type->second.Fields < 2 || split == std::string::npos) {
            sink.Problem({TImportIssue::OneFieldNote, number, 0, type->second.Name});
            continue;
        }
        // Fields after the second are not used. In "cat", "gato", "x" joined, split is 3 and end
        // is 8, so the answer takes 8 - 3 - 1 = 4 characters; with two fields end is npos and the
        // rest is taken.
        const std::size_t end = fields.find('\x1f', split + 1);
        std::int64_t media = 0;
        std::string firstMedia;
        const std::string prompt = WithoutMedia(std::string_view(fields).substr(0, split), media, firstMedia);
        const std::string answer =
            WithoutMedia(std::string_view(fields).substr(split + 1, end == std::string::npos ? end : end - split - 1),
                         media, firstMedia);
        TWordEntry word;
        word.Line = number;
        // Trimming comes last, since what stands at the ends is known only once the HTML has
        // become text.
        word.Prompt = Trimmed(HtmlText(RepairUtf8(prompt)));
        word.Answer = Trimmed(HtmlText(RepairUtf8(answer)));
        if (media > 0)
            sink.Problem({TImportIssue::MediaLeftOut, number, media, firstMedia});
        // Checked after the media are reported, so a note with nothing but a picture on one side
        // tells both what was left out and that the entry is empty. The detail is the side that
        // still has text, if there is one.
        if (word.Prompt.empty() || word.Answer.empty()) {
            sink.Problem({TImportIssue::EmptyEntry, number, 0, word.Prompt.empty() ? word.Answer : word.Prompt});
            continue;
        }
        entry(std::move(word));
    }
    return number;
}

} // namespace

// Looks at the first entry of the zip alone. A local file header has 30 fixed bytes followed by
// the name, so with the 15 letters of kCollection at least 45 bytes of prefix are needed.
bool LooksLikeAnkiPackage(std::string_view prefix) noexcept
{
    constexpr std::string_view kCollection = "collection.anki";
    if (!prefix.starts_with("PK\x03\x04") || prefix.size() < 30 + kCollection.size())
        return false;
    // The name's length is two bytes, the low one first: 11 00 in hexadecimal is 17, the length of
    // "collection.anki21". The casts keep bytes from 80 up from turning negative.
    const std::size_t nameLength =
        static_cast<unsigned char>(prefix[26]) | static_cast<std::size_t>(static_cast<unsigned char>(prefix[27])) << 8;
    return nameLength >= kCollection.size() && prefix.substr(30).starts_with(kCollection);
}

// Copies the package to a file, finds its newest collection, unpacks it and reads the notes.
// Entries are handed over as they are read, so an error thrown late can follow entries already
// delivered.
TImportFacts ReadAnkiEntries(TByteSource &source, const std::function<void(TWordEntry &&)> &entry, TImportSink &sink,
                             const TAnkiLimits &limits)
{
    TImportFacts facts;
    facts.Format = TQuestionFormat::AnkiPackage;
    // Declared first so that it is destroyed last, when the archive and the collection in it have
    // been closed.
    TPrivateFolder folder;
    // libzip reads a zip from its end: the package is copied where it can seek.
    const std::string package = folder.File("package.zip");
    {
        TFileDescriptor out(OpenNewFile(package));
        for (std::string_view piece = source.Next(); !piece.empty(); piece = source.Next())
            out.Write(piece);
        out.Close();
    }
    source.Finish();

    // Must stay ahead of zip, whose deleter calls into this library.
    const TLibZip lib;
    int failure = 0;
    const std::unique_ptr<zip_t, TZipClose> zip(lib.Open(package.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &failure),
                                                TZipClose {&lib});
    if (!zip) {
        zip_error_t error;
        lib.ErrorInit(&error, failure);
        // The text is copied before ErrorFini, which may free the memory it lies in.
        std::string detail = lib.ErrorText(&error);
        lib.ErrorFini(&error);
        Damaged(std::move(detail));
    }
    if (lib.Entries(zip.get(), 0) > limits.MaxFiles)
        Refused(TErrorKind::PackageTooManyFiles, limits.MaxFiles);
    // The first name found decides, and the function returns from inside the loop; an older
    // collection beside it is not read.
    for (const std::string_view name : kCollections) {
        const zip_int64_t index = lib.Locate(zip.get(), std::string(name).c_str(), 0);
        if (index < 0)
            continue;
        const std::string collectionPath = folder.File("collection");
        // Of the three names only "collection.anki21b" ends with b, and its data is compressed
        // with zstd inside the zip.
        Unpack(lib, zip.get(), static_cast<zip_uint64_t>(index), name.ends_with('b'), collectionPath,
               limits.MaxCollection);
        TCollection collection(collectionPath);
        // The notes are the package's lines: its problems are named by them.
        facts.LineCount = ReadNotes(collection, entry, sink);
        return facts;
    }
    throw Error(TErrorKind::PackageNoCollection);
}

TWordList ReadAnkiList(TByteSource &source, TImportSink &sink, const TAnkiLimits &limits)
{
    TWordList list;
    // Passes the package's bytes through to the reader; the seed is asked for only after the
    // reading has drained the source.
    TSeedingSource seeding(source);
    list.Facts = ReadAnkiEntries(
        seeding, [&](TWordEntry &&entry) { list.Entries.push_back(std::move(entry)); }, sink, limits);
    list.Seed = seeding.Seed();
    return list;
}

TImportFacts ReadAnkiPackage(TByteSource &source, TImportSink &sink, const TWordListOptions &options,
                             const TAnkiLimits &limits)
{
    const TWordList list = ReadAnkiList(source, sink, limits);
    // The questions are made once the whole list is there, from all its entries together; an error
    // while reading therefore adds none.
    AddWordQuestions(sink, list.Entries, options, list.Seed);
    return list.Facts;
}

} // namespace quenlark
