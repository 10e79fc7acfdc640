// Inside the profile services: the profile in memory and its place on
// disk, shared by prf.cpp (lines, keys and their index) and prffile.cpp
// (reading, writing, and profiles found in a directory).
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/profile/prf.h"

struct PRFPLACE {
    ~PRFPLACE();
    int dirFd = -1;          // held (O_PATH); -1 while the directory does not exist yet
    std::string dirPath;     // its Linux path: where it is made at the first write, when fMakeDirs
    std::string name;
    bool fMakeDirs = false;  // the user's own profile: directories missing on the way are made
};

struct PRFPROFILE {
    // One key line, or a run of lines that hold no key. A run is kept as it
    // was read, its lines joined by '\n' (a run of n lines holds n - 1 of
    // them), so that a profile of many comment or blank lines costs little
    // more memory than its size.
    struct LINE {
        std::string text;             // as it is written back: as read, or key=value once written
        std::uint32_t keyBegin = 0;
        std::uint32_t keyLength = 0;  // 0: no key
        std::uint32_t valueBegin = 0;
        // A second line of a key already given is never read but kept as
        // written; it goes when its key is deleted, since it would otherwise
        // come to life as the key's value at the next reading.
        bool fSecond = false;

        bool IsKey() const { return keyLength != 0; }
        std::string_view Key() const { return std::string_view(text).substr(keyBegin, keyLength); }
        std::string_view Value() const { return std::string_view(text).substr(valueBegin); }
    };
    // A "[name]" line and the lines up to the next one. The first section
    // holds the lines before the first "[name]" and has no header; a section
    // without a name (that one, or "[]") is never looked up. An application
    // written twice in the file has two sections of that name.
    struct SECTION {
        std::string name;
        std::string header;  // as read; "[name]" for a new application
        std::list<LINE> lines;
    };
    struct LINEREF {
        SECTION* section = nullptr;
        std::list<LINE>::iterator line;
    };
    // What is known of one application without looking through the file:
    // lists keep every section and line where they are while others are
    // added or removed.
    struct APP {
        std::unordered_map<std::string, std::vector<LINEREF>> keys;  // the value's line first, then second ones
        std::size_t nonBlank = 0;  // lines that keep the application when its keys go
        // Where a new key goes, when known: after insertAfter, or at the
        // start of insertAfter.section when fAtStart.
        bool fInsertKnown = false;
        bool fAtStart = false;
        LINEREF insertAfter;
    };

    HPRFPLACE place;
    std::list<SECTION> sections;
    std::unordered_map<std::string, APP> apps;
    std::string digest;  // of the bytes read
    bool fChanged = false;
};

namespace prf {

// A profile of the text read at place; without text an empty one (no file
// there yet).
HINI NewProfile(const HPRFPLACE& place, const std::string* pText);
// Nothing but blank lines: the file goes instead of being written.
bool IsEmpty(const PRFPROFILE* p);
// The text of the file as it is written.
std::string Serialize(const PRFPROFILE* p);

}  // namespace prf
