// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Anki packages made at test time: collections of Anki's schema in SQLite (the older with its note
// types as JSON in col.models, the newer with tables of them), zipped with libzip, the newer
// collection compressed with zstd. Tests that use them link SQLite, libzip and libzstd.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <zip.h>
#include <zstd.h>

#include <utility>
#include <vector>

namespace quenlark::test {

/// A note type of a deck: its id, name, fields and whether it is a cloze type.
struct TType
{
    qint64 Id;
    QByteArray Name;
    int Fields;
    bool Cloze;
};

struct TNote
{
    qint64 Type;
    QByteArray Fields; // joined by the unit separator, as Anki keeps them
};

/// Which collection a deck holds.
enum class TGeneration {
    Anki2,   ///< collection.anki2, note types as JSON in col.models
    Anki21,  ///< collection.anki21, the same schema
    Anki21b, ///< collection.anki21b: zstd, a table of note types, and the stand-in collection.anki2 beside it
};

inline void Exec(sqlite3 *db, const QByteArray &sql)
{
    char *message = nullptr;
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &message) != SQLITE_OK)
        qFatal("SQL failed: %s\n%s", message, sql.constData());
}

inline QByteArray Quoted(const QByteArray &text)
{
    QByteArray quoted = text;
    quoted.replace('\'', "''");
    return "'" + quoted + "'";
}

/// A collection file of Anki's schema (the tables the reader reads, with Anki's columns).
inline QByteArray Collection(const QTemporaryDir &dir, bool newer, const std::vector<TType> &types,
                             const std::vector<TNote> &notes)
{
    const QString path = dir.filePath(QStringLiteral("made-%1.db").arg(QDir(dir.path()).count()));
    sqlite3 *db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK)
        qFatal("cannot make a collection");
    Exec(db, "CREATE TABLE col (id integer primary key, crt integer not null, mod integer not null, scm integer not "
             "null, ver integer not null, dty integer not null, usn integer not null, ls integer not null, conf text "
             "not null, models text not null, decks text not null, dconf text not null, tags text not null);"
             "CREATE TABLE notes (id integer primary key, guid text not null, mid integer not null, mod integer not "
             "null, usn integer not null, tags text not null, flds text not null, sfld integer not null, csum "
             "integer not null, flags integer not null, data text not null);"
             "CREATE TABLE cards (id integer primary key, nid integer not null, did integer not null, ord integer "
             "not null, mod integer not null, usn integer not null, type integer not null, queue integer not null, "
             "due integer not null, ivl integer not null, factor integer not null, reps integer not null, lapses "
             "integer not null, left integer not null, odue integer not null, odid integer not null, flags integer "
             "not null, data text not null);");
    QByteArray models = "{";
    for (const TType &type : types) {
        if (newer) {
            // The configuration's field 1 (kind) is 1 for cloze; field 3 (CSS) as Anki writes one.
            const QByteArray config = (type.Cloze ? QByteArray("\x08\x01", 2) : QByteArray()) + "\x1a\x04.css";
            Exec(db, "CREATE TABLE IF NOT EXISTS notetypes (id integer not null primary key, name text not null, "
                     "mtime_secs integer not null, usn integer not null, config blob not null);"
                     "CREATE TABLE IF NOT EXISTS fields (ntid integer not null, ord integer not null, name text not "
                     "null, config blob not null, primary key (ntid, ord)) without rowid;");
            Exec(db, "INSERT INTO notetypes VALUES (" + QByteArray::number(type.Id) + ", " + Quoted(type.Name)
                         + ", 0, 0, x'" + config.toHex() + "')");
            for (int k = 0; k < type.Fields; ++k)
                Exec(db, "INSERT INTO fields VALUES (" + QByteArray::number(type.Id) + ", " + QByteArray::number(k)
                             + ", 'F" + QByteArray::number(k) + "', x'')");
            continue;
        }
        if (models.size() > 1)
            models += ",";
        models += "\"" + QByteArray::number(type.Id) + "\": {\"id\": " + QByteArray::number(type.Id) + ", \"name\": \""
                  + type.Name + "\", \"type\": " + (type.Cloze ? "1" : "0") + ", \"flds\": [";
        for (int k = 0; k < type.Fields; ++k)
            models += (k == 0 ? "" : ", ") + QByteArray("{\"name\": \"F") + QByteArray::number(k)
                      + "\", \"ord\": " + QByteArray::number(k) + "}";
        models += "], \"tmpls\": [{\"name\": \"Card 1\", \"qfmt\": \"{{F0}}\", \"afmt\": \"{{F1}}\"}]}";
    }
    models += "}";
    Exec(db, "INSERT INTO col VALUES (1, 0, 0, 0, " + QByteArray(newer ? "18" : "11") + ", 0, 0, 0, '{}', "
                 + Quoted(newer ? "{}" : models) + ", '{}', '{}', '{}')");
    qint64 id = 1500000000000;
    for (const TNote &note : notes) {
        ++id;
        Exec(db, "INSERT INTO notes VALUES (" + QByteArray::number(id) + ", 'g" + QByteArray::number(id) + "', "
                     + QByteArray::number(note.Type) + ", 0, 0, '', " + Quoted(note.Fields) + ", 0, 0, 0, '')");
    }
    sqlite3_close(db);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read the collection");
    return file.readAll();
}

/// A zstd frame that does not say its size, as a stream compressor writes one.
inline QByteArray ZstdStream(const QByteArray &bytes)
{
    ZSTD_CCtx *context = ZSTD_createCCtx();
    ZSTD_CCtx_setParameter(context, ZSTD_c_contentSizeFlag, 0);
    QByteArray packed(static_cast<qsizetype>(ZSTD_compressBound(static_cast<std::size_t>(bytes.size()))), '\0');
    ZSTD_inBuffer in {bytes.constData(), static_cast<std::size_t>(bytes.size()), 0};
    ZSTD_outBuffer out {packed.data(), static_cast<std::size_t>(packed.size()), 0};
    if (ZSTD_compressStream2(context, &out, &in, ZSTD_e_end) != 0)
        qFatal("zstd failed");
    ZSTD_freeCCtx(context);
    packed.resize(static_cast<qsizetype>(out.pos));
    return packed;
}

inline QByteArray Zstd(const QByteArray &bytes)
{
    QByteArray packed(static_cast<qsizetype>(ZSTD_compressBound(static_cast<std::size_t>(bytes.size()))), '\0');
    const std::size_t size = ZSTD_compress(packed.data(), static_cast<std::size_t>(packed.size()), bytes.constData(),
                                           static_cast<std::size_t>(bytes.size()), 3);
    if (ZSTD_isError(size) != 0)
        qFatal("zstd failed");
    packed.resize(static_cast<qsizetype>(size));
    return packed;
}

/// A zip of the named files, made with libzip, deflated.
inline QByteArray Zip(const QTemporaryDir &dir, const std::vector<std::pair<QByteArray, QByteArray>> &files)
{
    const QString path = dir.filePath(QStringLiteral("made-%1.zip").arg(QDir(dir.path()).count()));
    int failure = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &failure);
    if (zip == nullptr)
        qFatal("cannot make a zip");
    for (const auto &[name, bytes] : files) {
        zip_source_t *source = zip_source_buffer(zip, bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0);
        if (source == nullptr || zip_file_add(zip, name.constData(), source, ZIP_FL_ENC_UTF_8) < 0)
            qFatal("cannot add to the zip");
    }
    if (zip_close(zip) != 0)
        qFatal("cannot write the zip");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read the zip");
    return file.readAll();
}

/// An Anki package of one generation holding the note types and notes.
inline QByteArray Package(const QTemporaryDir &dir, TGeneration generation, const std::vector<TType> &types,
                          const std::vector<TNote> &notes)
{
    switch (generation) {
    case TGeneration::Anki2:
        return Zip(dir, {{"collection.anki2", Collection(dir, false, types, notes)}, {"media", "{}"}});
    case TGeneration::Anki21:
        return Zip(dir, {{"collection.anki21", Collection(dir, false, types, notes)}, {"media", "{}"}});
    case TGeneration::Anki21b: break;
    }
    // What Anki writes for older versions of itself: one note asking to update.
    const QByteArray standIn =
        Collection(dir, false, {{1, "Basic", 2, false}}, {{1, "Please update to the latest Anki version\x1f."}});
    return Zip(dir, {{"collection.anki2", standIn},
                     {"collection.anki21b", Zstd(Collection(dir, true, types, notes))},
                     {"media", Zstd(QByteArray())}});
}

} // namespace quenlark::test
