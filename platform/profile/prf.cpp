#include "platform/profile/prf.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/profile/prf_p.h"
#include "platform/profile/sha256.h"

namespace {

using LINE = PRFPROFILE::LINE;
using SECTION = PRFPROFILE::SECTION;
using LINEREF = PRFPROFILE::LINEREF;
using APP = PRFPROFILE::APP;

// ---------------------------------------------------------------- lines

std::string_view TrimBlanks(std::string_view s)
{
    std::size_t b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos)
        return {};
    std::size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

bool HasLineBreak(std::string_view s)
{
    return s.find_first_of("\r\n") != std::string_view::npos;
}

bool IsBlank(const LINE& line)
{
    return !line.IsKey() && line.text.find_first_not_of(" \t\n") == std::string::npos;
}

// Whether the last line of a run is blank (a key line is not).
bool EndsBlank(const LINE& line)
{
    if (line.IsKey())
        return false;
    const std::size_t last = line.text.rfind('\n');
    return line.text.find_first_not_of(" \t", last == std::string::npos ? 0 : last + 1) == std::string::npos;
}

LINE KeyLine(const std::string& key, std::string_view value)
{
    LINE line;
    line.text = key + '=';
    line.text += value;
    line.keyLength = std::uint32_t(key.size());
    line.valueBegin = std::uint32_t(key.size() + 1);
    return line;
}

const LINE* FindKey(const PRFPROFILE* p, const std::string& app, const std::string& key)
{
    if (app.empty())
        return nullptr;
    auto a = p->apps.find(app);
    if (a == p->apps.end())
        return nullptr;
    auto k = a->second.keys.find(key);
    return k == a->second.keys.end() ? nullptr : &*k->second.front().line;
}

void Parse(PRFPROFILE* p, const std::string& text)
{
    p->sections.emplace_back();
    SECTION* section = &p->sections.back();
    APP* app = nullptr;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // CR LF, a lone LF and a lone CR each end a line, so no value ever
        // holds a line break (values with line breaks are refused when written).
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos)
            end = text.size();
        const std::string_view line(text.data() + pos, end - pos);
        pos = end + 1;
        if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n')
            ++pos;

        const std::string_view trimmed = TrimBlanks(line);
        if (trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']') {
            std::string name(TrimBlanks(trimmed.substr(1, trimmed.size() - 2)));
            app = name.empty() ? nullptr : &p->apps[name];
            p->sections.push_back({std::move(name), std::string(line), {}});
            section = &p->sections.back();
            continue;
        }
        const std::size_t eq = line.find('=');
        const std::string_view key = eq == std::string_view::npos ? std::string_view() : TrimBlanks(line.substr(0, eq));
        // Lines outside an application, without a key, or with a NUL in the
        // key (no caller could name it, and it would end the list of key
        // names) are no keys; they stay as they are.
        if (!app || key.empty() || key.find('\0') != std::string_view::npos) {
            if (!section->lines.empty() && !section->lines.back().IsKey()) {
                LINE& run = section->lines.back();
                const bool wasBlank = IsBlank(run);
                run.text += '\n';
                run.text += line;
                if (app && wasBlank && !IsBlank(run))
                    ++app->nonBlank;
            } else {
                section->lines.push_back({std::string(line)});
                if (app && !IsBlank(section->lines.back()))
                    ++app->nonBlank;
            }
            continue;
        }
        LINE keyLine;
        keyLine.text = line;
        keyLine.keyBegin = std::uint32_t(line.find_first_not_of(" \t"));
        keyLine.keyLength = std::uint32_t(key.size());
        keyLine.valueBegin = std::uint32_t(eq + 1);
        std::vector<LINEREF>& refs = app->keys[std::string(key)];
        keyLine.fSecond = !refs.empty();
        section->lines.push_back(std::move(keyLine));
        refs.push_back({section, std::prev(section->lines.end())});
        ++app->nonBlank;
    }
}

// Where a new key of app goes: after the application's last key, else after
// the last line that is not blank in its last section, so that a blank line
// before the next application stays where it is. Looked for only when a
// deletion made it unknown; each key added keeps it.
void FindInsertPlace(PRFPROFILE* p, const std::string& name, APP& app)
{
    if (app.fInsertKnown)
        return;
    LINEREF lastKey, lastText;
    SECTION* lastSection = nullptr;
    for (SECTION& section : p->sections) {
        if (section.name != name)
            continue;
        lastSection = &section;
        lastText = {};
        for (auto it = section.lines.begin(); it != section.lines.end(); ++it) {
            if (it->IsKey() && !it->fSecond)
                lastKey = {&section, it};
            if (!IsBlank(*it))
                lastText = {&section, it};
        }
    }
    app.fInsertKnown = true;
    app.fAtStart = false;
    if (lastKey.section) {
        app.insertAfter = lastKey;
        return;
    }
    if (!lastText.section) {
        app.fAtStart = true;
        app.insertAfter = {lastSection, lastSection->lines.end()};
        return;
    }
    // A run that ends in blank lines is split after its last line with text.
    LINE& run = *lastText.line;
    if (EndsBlank(run)) {
        std::size_t cut = run.text.size();
        std::size_t lineStart = run.text.rfind('\n');
        while (lineStart != std::string::npos && run.text.find_first_not_of(" \t", lineStart + 1) >= cut) {
            cut = lineStart;
            lineStart = lineStart == 0 ? std::string::npos : run.text.rfind('\n', lineStart - 1);
        }
        LINE rest{run.text.substr(cut + 1)};
        run.text.resize(cut);
        lastText.section->lines.insert(std::next(lastText.line), std::move(rest));
    }
    app.insertAfter = lastText;
}

void AddKey(PRFPROFILE* p, const std::string& name, const std::string& key, const std::string& value)
{
    auto found = p->apps.find(name);
    if (found == p->apps.end()) {
        // A new application, set off from what comes before by a blank line.
        SECTION& last = p->sections.back();
        const bool empty = p->sections.size() == 1
            && std::all_of(last.lines.begin(), last.lines.end(), [](const LINE& l) { return IsBlank(l); });
        if (!empty && (last.lines.empty() || !EndsBlank(last.lines.back())))
            last.lines.push_back({});
        p->sections.push_back({name, "[" + name + "]", {}});
        SECTION* section = &p->sections.back();
        found = p->apps.emplace(name, APP{}).first;
        found->second.fInsertKnown = true;
        found->second.fAtStart = true;
        found->second.insertAfter = {section, section->lines.end()};
    }
    APP& app = found->second;
    FindInsertPlace(p, name, app);
    std::list<LINE>& lines = app.insertAfter.section->lines;
    auto line = lines.insert(app.fAtStart ? lines.begin() : std::next(app.insertAfter.line), KeyLine(key, value));
    app.insertAfter.line = line;
    app.fAtStart = false;
    app.keys[key].push_back({app.insertAfter.section, line});
    ++app.nonBlank;
}

// An application without keys and without any other line but blank ones is
// gone, as on the platform where an application exists through its keys.
void DropAppIfEmpty(PRFPROFILE* p, const std::string& name)
{
    auto found = p->apps.find(name);
    if (found == p->apps.end() || found->second.nonBlank > 0)
        return;
    p->sections.remove_if([&](const SECTION& s) { return !s.name.empty() && s.name == name; });
    p->apps.erase(found);
}

// The key names of app, each followed by a NUL, and one NUL more; empty
// when the application has no keys.
std::string KeyList(const PRFPROFILE* p, const std::string& app)
{
    std::string list;
    if (app.empty() || !p->apps.count(app))
        return list;
    for (const SECTION& section : p->sections) {
        if (section.name != app)
            continue;
        for (const LINE& line : section.lines) {
            if (line.IsKey() && !line.fSecond) {
                list += line.Key();
                list += '\0';
            }
        }
    }
    if (!list.empty())
        list += '\0';
    return list;
}

}  // namespace

namespace prf {

HINI NewProfile(const HPRFPLACE& place, const std::string* pText)
{
    auto* p = new PRFPROFILE;
    p->place = place;
    if (pText) {
        Parse(p, *pText);
        p->digest = Sha256Hex(*pText);
    } else {
        p->sections.emplace_back();
    }
    return p;
}

bool IsEmpty(const PRFPROFILE* p)
{
    return p->sections.size() <= 1
        && std::all_of(p->sections.front().lines.begin(), p->sections.front().lines.end(),
                       [](const LINE& l) { return IsBlank(l); });
}

std::string Serialize(const PRFPROFILE* p)
{
    std::string out;
    bool first = true;
    for (const SECTION& section : p->sections) {
        if (!first) {
            out += section.header;
            out += '\n';
        }
        first = false;
        for (const LINE& line : section.lines) {
            out += line.text;
            out += '\n';
        }
    }
    // Blank lines left at the end by a deleted application go with it.
    while (out.size() >= 2 && out[out.size() - 1] == '\n' && out[out.size() - 2] == '\n')
        out.pop_back();
    return out;
}

}  // namespace prf

ULONG PrfQueryProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszDefault, char* pBuffer,
                            ULONG cchBufferMax)
{
    if (!pBuffer || cchBufferMax == 0)
        return 0;
    std::string_view value;
    bool haveValue = pszDefault != nullptr;
    if (pszDefault)
        value = pszDefault;
    if (hini && pszApp && !pszKey) {
        const std::string list = KeyList(hini, pszApp);
        if (!list.empty()) {
            // The list is one block of names and NULs, the last NUL its end.
            const std::size_t length = std::min<std::size_t>(list.size(), cchBufferMax);
            std::memcpy(pBuffer, list.data(), length);
            if (length == cchBufferMax)
                pBuffer[length - 1] = '\0';
            return static_cast<ULONG>(length);
        }
    } else if (hini && pszApp && pszKey) {
        if (const LINE* line = FindKey(hini, pszApp, pszKey)) {
            value = line->Value();
            value = value.substr(0, value.find('\0'));  // up to the first NUL byte
            haveValue = true;
        }
    }
    if (!haveValue)
        return 0;
    const std::size_t length = std::min<std::size_t>(value.size(), cchBufferMax - 1);
    std::memcpy(pBuffer, value.data(), length);
    pBuffer[length] = '\0';
    return static_cast<ULONG>(length + 1);
}

BOOL PrfQueryProfileSize(HINI hini, PCSZ pszApp, PCSZ pszKey, ULONG* pulReqLen)
{
    if (!hini || !pszApp || !pulReqLen)
        return false;
    std::size_t size = 0;
    if (!pszKey) {
        size = KeyList(hini, pszApp).size();
    } else if (const LINE* line = FindKey(hini, pszApp, pszKey)) {
        const std::string_view value = line->Value();
        size = value.substr(0, value.find('\0')).size() + 1;
    }
    if (size == 0)
        return false;
    *pulReqLen = static_cast<ULONG>(size);
    return true;
}

BOOL PrfWriteProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszData)
{
    if (!hini || !pszApp)
        return false;
    const std::string app = pszApp;
    if (app.empty() || app != TrimBlanks(app) || app.find(']') != std::string::npos || HasLineBreak(app))
        return false;

    if (!pszKey) {
        if (hini->apps.erase(app)) {
            hini->sections.remove_if([&](const SECTION& s) { return s.name == app; });
            hini->fChanged = true;
        }
        return true;
    }
    const std::string key = pszKey;
    if (key.empty() || key != TrimBlanks(key) || key.front() == '[' || key.find('=') != std::string::npos
        || HasLineBreak(key))
        return false;
    if (pszData && HasLineBreak(pszData))
        return false;

    auto found = hini->apps.find(app);
    auto refs = found == hini->apps.end() ? decltype(found->second.keys.end())() : found->second.keys.find(key);
    const bool exists = found != hini->apps.end() && refs != found->second.keys.end();
    if (!pszData) {
        if (exists) {
            APP& a = found->second;
            for (const LINEREF& ref : refs->second)
                ref.section->lines.erase(ref.line);
            a.nonBlank -= refs->second.size();
            a.keys.erase(refs);
            a.fInsertKnown = false;
            DropAppIfEmpty(hini, app);
            hini->fChanged = true;
        }
        return true;
    }
    if (!exists) {
        AddKey(hini, app, key, pszData);
        hini->fChanged = true;
    } else if (LINE& line = *refs->second.front().line; line.Value() != pszData) {
        const bool fSecond = line.fSecond;
        line = KeyLine(key, pszData);
        line.fSecond = fSecond;
        hini->fChanged = true;
    }
    return true;
}

BOOL PrfDiscardProfile(HINI hini)
{
    if (!hini)
        return false;
    delete hini;
    return true;
}

const std::string& ProfileDigest(HINI hini)
{
    static const std::string kNone;
    return hini ? hini->digest : kNone;
}
