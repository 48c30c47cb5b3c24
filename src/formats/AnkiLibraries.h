// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <dlfcn.h>
#include <zip.h>
#include <zstd.h>

#include <cstring>
#include <string>

namespace quenlark::anki {

/// Throws the error of a package that cannot be read as one, saying why (detail).
[[noreturn]] void Damaged(std::string detail);

/// A shared library opened while a package is read: libzip and libzstd, with what they bring
/// along (OpenSSL's libcrypto among it), would take megabytes of address space of every run of the
/// program, a lesson's check under an address space limit too.
class TLibrary final
{
public:
    explicit TLibrary(const char *name)
        : m_name(name)
        , m_handle(::dlopen(name, RTLD_NOW | RTLD_LOCAL))
    {
        if (m_handle == nullptr) {
            const char *why = ::dlerror();
            Damaged(why == nullptr ? name : why);
        }
    }
    ~TLibrary() { ::dlclose(m_handle); }
    TLibrary(const TLibrary &) = delete;
    TLibrary &operator=(const TLibrary &) = delete;

    template <typename TFunction>
    void Load(TFunction &function, const char *name) const
    {
        void *symbol = ::dlsym(m_handle, name);
        if (symbol == nullptr)
            Damaged(std::string(m_name) + " has no " + name);
        static_assert(sizeof(function) == sizeof(symbol));
        std::memcpy(&function, &symbol, sizeof(function));
    }

private:
    const char *m_name;
    void *m_handle;
};

/// The functions of libzip that a package's reading calls.
struct TLibZip final
{
    TLibZip()
    {
        Library.Load(Open, "zip_open");
        Library.Load(Discard, "zip_discard");
        Library.Load(ErrorInit, "zip_error_init_with_code");
        Library.Load(ErrorText, "zip_error_strerror");
        Library.Load(ErrorFini, "zip_error_fini");
        Library.Load(Entries, "zip_get_num_entries");
        Library.Load(Locate, "zip_name_locate");
        Library.Load(StatInit, "zip_stat_init");
        Library.Load(StatIndex, "zip_stat_index");
        Library.Load(ArchiveError, "zip_strerror");
        Library.Load(OpenIndex, "zip_fopen_index");
        Library.Load(Read, "zip_fread");
        Library.Load(FileError, "zip_file_strerror");
        Library.Load(Close, "zip_fclose");
    }

    TLibrary Library {QUENLARK_LIBZIP_SONAME};
    decltype(&::zip_open) Open = nullptr;
    decltype(&::zip_discard) Discard = nullptr;
    decltype(&::zip_error_init_with_code) ErrorInit = nullptr;
    decltype(&::zip_error_strerror) ErrorText = nullptr;
    decltype(&::zip_error_fini) ErrorFini = nullptr;
    decltype(&::zip_get_num_entries) Entries = nullptr;
    decltype(&::zip_name_locate) Locate = nullptr;
    decltype(&::zip_stat_init) StatInit = nullptr;
    decltype(&::zip_stat_index) StatIndex = nullptr;
    decltype(&::zip_strerror) ArchiveError = nullptr;
    decltype(&::zip_fopen_index) OpenIndex = nullptr;
    decltype(&::zip_fread) Read = nullptr;
    decltype(&::zip_file_strerror) FileError = nullptr;
    decltype(&::zip_fclose) Close = nullptr;
};

/// The functions of libzstd that unpacking a newer collection calls.
struct TLibZstd final
{
    TLibZstd()
    {
        Library.Load(Create, "ZSTD_createDCtx");
        Library.Load(Free, "ZSTD_freeDCtx");
        Library.Load(SetParameter, "ZSTD_DCtx_setParameter");
        Library.Load(Decompress, "ZSTD_decompressStream");
        Library.Load(IsError, "ZSTD_isError");
        Library.Load(ErrorName, "ZSTD_getErrorName");
        Library.Load(ContentSize, "ZSTD_getFrameContentSize");
        Library.Load(OutSize, "ZSTD_DStreamOutSize");
    }

    TLibrary Library {QUENLARK_LIBZSTD_SONAME};
    decltype(&::ZSTD_createDCtx) Create = nullptr;
    decltype(&::ZSTD_freeDCtx) Free = nullptr;
    decltype(&::ZSTD_DCtx_setParameter) SetParameter = nullptr;
    decltype(&::ZSTD_decompressStream) Decompress = nullptr;
    decltype(&::ZSTD_isError) IsError = nullptr;
    decltype(&::ZSTD_getErrorName) ErrorName = nullptr;
    decltype(&::ZSTD_getFrameContentSize) ContentSize = nullptr;
    decltype(&::ZSTD_DStreamOutSize) OutSize = nullptr;
};

} // namespace quenlark::anki
