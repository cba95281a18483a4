#pragma once

#include <gtest/gtest.h>
#include <stb_image_write.h>
#include <stdlib.h>
#include <zip.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

// Writes small archives with libzip into a fresh temp folder, removed afterwards.
class ArchiveTestFiles {
  public:
    struct Entry {
        std::string name;
        std::string bytes;
        bool deflate = false;
    };

    ArchiveTestFiles() {
        std::string pattern =
            (std::filesystem::path(::testing::TempDir()) / "plinky-archives-XXXXXX");
        if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed for " << pattern;
        folder = pattern;
    }
    ~ArchiveTestFiles() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    ArchiveTestFiles(const ArchiveTestFiles&) = delete;
    ArchiveTestFiles& operator=(const ArchiveTestFiles&) = delete;

    std::string PathOf(const std::string& name) const { return (folder / name).string(); }

    // Entries are stored uncompressed unless asked, so tests can find and damage their bytes.
    std::string WriteZip(const std::string& name, const std::vector<Entry>& entries) const {
        std::string path = PathOf(name);
        int error = 0;
        zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        EXPECT_NE(z, nullptr) << "zip_open " << path << " failed: " << error;
        if (!z) return path;
        for (const Entry& e : entries) {
            zip_source_t* src = zip_source_buffer(z, e.bytes.data(), e.bytes.size(), 0);
            zip_int64_t index = zip_file_add(z, e.name.c_str(), src, ZIP_FL_OVERWRITE);
            EXPECT_GE(index, 0) << "zip_file_add " << e.name << ": " << zip_strerror(z);
            if (index < 0) {
                zip_source_free(src);
                continue;
            }
            zip_set_file_compression(z, static_cast<zip_uint64_t>(index),
                                     e.deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
        }
        EXPECT_EQ(zip_close(z), 0) << zip_strerror(z);
        return path;
    }

    std::string WriteFile(const std::string& name, const std::string& bytes) const {
        std::string path = PathOf(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Where the zip header of an entry starts: its name follows the header's fixed part.
    static std::size_t HeaderOf(const std::string& zip, const std::string& name,
                                const char* signature, std::size_t fixedPart) {
        for (std::size_t at = zip.find(name); at != std::string::npos; at = zip.find(name, at + 1))
            if (at >= fixedPart && zip.compare(at - fixedPart, 4, signature) == 0)
                return at - fixedPart;
        return std::string::npos;
    }

    // Rewrites the uncompressed size of an entry in both its headers (at 22 of the local one and
    // 24 of the central one), so they agree with each other and only the data disagrees.
    static void SetDeclaredSize(std::string& zip, const std::string& name, std::uint32_t size) {
        std::size_t local = HeaderOf(zip, name, "PK\x03\x04", 30);
        std::size_t central = HeaderOf(zip, name, "PK\x01\x02", 46);
        ASSERT_NE(local, std::string::npos) << name;
        ASSERT_NE(central, std::string::npos) << name;
        for (std::size_t at : {local + 22, central + 24})
            for (int i = 0; i < 4; ++i)
                zip[at + i] = static_cast<char>((size >> (8 * i)) & 0xff);
    }

    // A page filled with one colour, encoded as PNG.
    static std::string Png(int width, int height) {
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
        for (std::size_t i = 0; i < rgba.size(); i += 4) {
            rgba[i] = 200;
            rgba[i + 1] = 40;
            rgba[i + 2] = 90;
            rgba[i + 3] = 255;
        }
        std::string png;
        auto append = [](void* out, void* data, int size) {
            static_cast<std::string*>(out)->append(static_cast<const char*>(data),
                                                   static_cast<std::size_t>(size));
        };
        stbi_write_png_to_func(append, &png, width, height, 4, rgba.data(), width * 4);
        return png;
    }

    std::filesystem::path folder;
};
