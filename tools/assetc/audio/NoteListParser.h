#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "assetc/audio/NoteList.h"

namespace Assetc {

// Reads the note-list text format (described in content/audio/README.md). Errors read
// "<source>:<line>: <reason>" so a broken list points at the line to fix.
class NoteListParser {
  public:
    static bool ParseFile(const std::filesystem::path& path, NoteList& out, std::string& error);
    // The clip's name must equal `stem`: the file name is what people search for.
    static bool Parse(const std::string& text, const std::string& source, const std::string& stem,
                      NoteList& out, std::string& error);

  private:
    NoteListParser(const std::string& source, NoteList& out) : source_(source), out_(out) {}

    bool Line(const std::string& line);
    bool Setting(const std::string& key, const std::string& value);
    bool TrackSetting(const std::string& key, const std::string& value);
    bool NoteLine(const std::vector<std::string>& fields);
    bool CloseTrack();
    bool Finish(const std::string& stem);
    bool Fail(const std::string& reason, int line);
    bool Fail(const std::string& reason) { return Fail(reason, line_); }

    std::string source_;
    NoteList& out_;
    std::string error_;
    int line_ = 0;
    double barOffset_ = 0;
    bool hasName_ = false, hasKind_ = false, hasTempo_ = false;
    // The open track's repeat and the line of each of its notes, for range errors after repeating.
    int repeatCount_ = 1;
    double repeatEvery_ = 0;
    std::vector<int> noteLines_;
};

}  // namespace Assetc
