// The profile and the association table: any bytes as DORVANT.INI load
// without a fault; the save keeps every line a person wrote that is no
// association; loading the saved profile gives the same table, and saving
// that again changes nothing.
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "assoc/assocprofile.h"
#include "fuzz/fuzzdrive.h"
#include "platform/filesys/dosfile.h"
#include "platform/pm/pmwin.h"
#include "tests/assoc/assoctestutil.h"

namespace {

// The lines of a profile as the profile services split them.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 1;
        if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n')
            ++pos;
    }
    return lines;
}

std::string Trim(const std::string& s)
{
    std::size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return {};
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// A line the save may change or drop: blank, an association key (or
// anything else beginning with "Type"), or a header of the application
// that an emptied table removes.
bool MayChange(const std::string& line)
{
    const std::string t = Trim(line);
    if (t.empty() || t.compare(0, 4, "Type") == 0)
        return true;
    return t.size() >= 2 && t.front() == '[' && t.back() == ']' && Trim(t.substr(1, t.size() - 2)) == "filetypes";
}

void Save(const char* what)
{
    if (!SaveAssociations(nullptr))
        FuzzFail(what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FuzzDrive drive;
    static bool once = [] {
        // Any message box is a failure: the load shows none for a profile of
        // the user's own in a directory of the user's (the drive is the home
        // directory, so it is judged up to there), and the save none when it
        // succeeds.
        WinSetMessageBoxResponder([](const MESSAGEBOXCALL& call) -> ULONG { FuzzFail(call.caption.c_str()); });
        ::setenv("HOME", drive.root().c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", drive.path("config").c_str(), 1);
        ::setenv("XDG_STATE_HOME", drive.path("state").c_str(), 1);
        return true;
    }();
    (void)once;

    const std::string text(reinterpret_cast<const char*>(data), size);
    drive.write("DORVANT.INI", text);
    if (DosSetCurrentDir("C:\\") != NO_ERROR)
        FuzzFail("cannot enter C:\\");
    Associations.Flush();
    LoadAssociations(nullptr);
    if (szProfilePath != "C:\\\\DORVANT.INI")
        FuzzFail("the profile in the start directory was not used");
    const std::string table = AssociationsText();
    Save("the first save failed");
    const std::string saved = drive.read("DORVANT.INI");

    std::map<std::string, int> kept;
    for (const std::string& line : Lines(saved))
        ++kept[line];
    for (const std::string& line : Lines(text)) {
        if (!MayChange(line) && kept[line]-- <= 0)
            FuzzFail("a line that is no association was lost by a load and save");
    }

    // A saved profile that stands empty was removed; the next start then
    // takes the user's own, which is empty too.
    LoadAssociations(nullptr);
    if (AssociationsText() != table)
        FuzzFail("the saved profile loads another table");
    Save("the second save failed");
    if (drive.read("DORVANT.INI") != saved)
        FuzzFail("saving the loaded profile again changed it");
    ::unlink(drive.path("DORVANT.INI").c_str());
    return 0;
}
