/*
 * Reads a whole zip archive into memory on construction, so that tests can look at entries by name
 * after the archive is closed. Failures do not throw: they leave a message that turns ok() false,
 * so check ok() before relying on the contents.
 */
#pragma once

#include <zip.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

// Every entry of a zip file, read with libzip (the engine's reader uses the same library).
class ZipContents {
  public:
    explicit ZipContents(const std::filesystem::path& file) {
        int err = 0;
        // ZIP_CHECKCONS adds stricter consistency checks, so an archive that contradicts itself
        // fails to open.
        zip_t* za = zip_open(file.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
        if (!za) {
            error_ = "zip_open failed with " + std::to_string(err);
            return;
        }
        zip_int64_t n = zip_get_num_entries(za, 0);
        for (zip_int64_t i = 0; i < n; ++i)
            Read(za, static_cast<zip_uint64_t>(i));
        // Frees the handle without writing anything back.
        zip_discard(za);
    }

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    const std::map<std::string, std::vector<std::uint8_t>>& entries() const { return entries_; }
    bool Has(const std::string& name) const { return entries_.count(name) != 0; }
    // A missing entry and an empty one both give an empty string; Has tells them apart.
    std::string Text(const std::string& name) const {
        auto it = entries_.find(name);
        return it == entries_.end() ? std::string()
                                    : std::string(it->second.begin(), it->second.end());
    }

  private:
    std::map<std::string, std::vector<std::uint8_t>> entries_;
    std::string error_;

    void Read(zip_t* za, zip_uint64_t i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za, i, 0, &st) != 0) {
            error_ = "stat failed";
            return;
        }
        std::vector<std::uint8_t> bytes(st.size);
        zip_file_t* f = zip_fopen_index(za, i, 0);
        if (!f || zip_fread(f, bytes.data(), st.size) != static_cast<zip_int64_t>(st.size))
            error_ = std::string("cannot read ") + st.name;
        if (f) zip_fclose(f);
        // Entries are keyed by name, so a later duplicate would replace an earlier one.
        entries_[st.name] = std::move(bytes);
    }
};
