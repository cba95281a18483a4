/*
 * Gathers named byte buffers and has libzip write them as an archive in memory. Add stores entries
 * in a sorted map and Finish walks that map, so the order of the Add calls does not affect the
 * result. libzip reads the entry bytes only when the archive is closed, so the map must keep them
 * unchanged until then.
 */
#include "assetc/ZipWriter.h"

#include <zip.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace Assetc {

namespace {

// 2000-01-01 00:00 in MS-DOS form: every entry carries this time.
constexpr zip_uint16_t kDosDate = ((2000 - 1980) << 9) | (1 << 5) | 1;
constexpr zip_uint16_t kDosTime = 0;
// Unix mode of a regular file with rw-r--r--; it goes into the upper 16 bits of the external
// attributes.
constexpr zip_uint32_t kFileMode = 0100644u;
constexpr zip_uint32_t kDeflateLevel = 9;

[[noreturn]] void Fail(const std::string& what, zip_error_t* error) {
    // The text is copied before zip_error_fini, which may free the string.
    std::string message = what + ": " + zip_error_strerror(error);
    zip_error_fini(error);
    throw std::runtime_error(message);
}

// Leaves the archive open; Finish catches the exception and discards it.
[[noreturn]] void Fail(const std::string& what, zip_t* archive) {
    throw std::runtime_error(what + ": " + zip_strerror(archive));
}

void AddEntry(zip_t* archive, const std::string& name, const Bytes& bytes, bool compress) {
    // The final 0 leaves ownership of the bytes with us: libzip neither copies nor frees them.
    zip_source_t* src = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    if (!src) Fail("zip entry " + name, archive);
    zip_int64_t index = zip_file_add(archive, name.c_str(), src, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        // The archive takes over the source only when adding succeeds, so on failure it is still
        // ours to free.
        zip_source_free(src);
        Fail("zip entry " + name, archive);
    }
    auto i = static_cast<zip_uint64_t>(index);
    if (zip_set_file_compression(archive, i, compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE,
                                 compress ? kDeflateLevel : 0) != 0 ||
        zip_file_set_dostime(archive, i, kDosTime, kDosDate, 0) != 0 ||
        zip_file_set_external_attributes(archive, i, 0, ZIP_OPSYS_UNIX, kFileMode << 16) != 0)
        Fail("zip entry " + name, archive);
}

Bytes ReadSource(zip_source_t* src) {
    if (zip_source_open(src) != 0) Fail("zip buffer", zip_source_error(src));
    zip_source_seek(src, 0, SEEK_END);
    zip_int64_t size = zip_source_tell(src);
    zip_source_seek(src, 0, SEEK_SET);
    // A failed tell returns -1, which gives an empty buffer here and then fails the length check
    // below.
    Bytes out(size > 0 ? static_cast<std::size_t>(size) : 0);
    zip_int64_t got = zip_source_read(src, out.data(), out.size());
    zip_source_close(src);
    if (got != size) throw std::runtime_error("zip buffer: short read");
    return out;
}

}  // namespace

void ZipWriter::Add(const std::string& name, Bytes bytes, bool compress) {
    // emplace leaves an existing entry as it was, so a duplicate never replaces the first one.
    if (!entries_.emplace(name, Entry{std::move(bytes), compress}).second)
        throw std::runtime_error("duplicate zip entry " + name);
}

Bytes ZipWriter::Finish() const {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!buffer) Fail("zip buffer", &error);
    // Holds our own reference to the buffer and releases it on every way out, including the throws
    // below.
    std::unique_ptr<zip_source_t, decltype(&zip_source_free)> hold(buffer, zip_source_free);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (!archive) Fail("zip open", &error);
    zip_source_keep(buffer);  // zip_close would free it otherwise, and we read the result from it
    try {
        for (const auto& [name, entry] : entries_)
            AddEntry(archive, name, entry.bytes, entry.compress);
    } catch (...) {
        // Drops the archive without writing it, along with the reference it holds.
        zip_discard(archive);
        throw;
    }
    if (zip_close(archive) != 0) {
        std::string message = std::string("zip close: ") + zip_strerror(archive);
        // A failed zip_close leaves the archive open. Its message has to be copied before the
        // discard frees it.
        zip_discard(archive);
        throw std::runtime_error(message);
    }
    return ReadSource(buffer);
}

}  // namespace Assetc
