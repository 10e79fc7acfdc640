#include "platform/drag/pmrender.h"

#include <algorithm>

#include "platform/drag/xdnd_p.h"
#include "platform/filesys/dosfile.h"

namespace {

constexpr const char* kDirectSave = "XdndDirectSave0";
constexpr const char* kOctetStream = "application/octet-stream";

// A source that has not answered in this time is taken to have failed.
// Archive managers answer once the entry is unpacked, which for a large
// entry takes a while; the program paints meanwhile.
constexpr int kAnswerTimeoutMs = 30000;

RENDERSOURCE& Source()
{
    static RENDERSOURCE source;
    return source;
}

std::string PercentEncoded(const std::string& path)
{
    static const char* const hex = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char ch : path) {
        const bool plain = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9')
            || ch == '-' || ch == '.' || ch == '_' || ch == '~' || ch == '/';
        if (plain) {
            out += char(ch);
        } else {
            out += '%';
            out += hex[ch >> 4];
            out += hex[ch & 0xF];
        }
    }
    return out;
}

// The file:// URI of a render-to name: its directory through the drive map,
// its name as it stands. Only a name that is one component of a path is
// passed on, so the source is never told a place outside the directory.
bool RenderToUri(const std::string& renderToName, std::string* pUri)
{
    const std::size_t slash = renderToName.rfind('\\');
    if (slash == std::string::npos)
        return false;
    const std::string name = renderToName.substr(slash + 1);
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos
        || name.find('\0') != std::string::npos)
        return false;
    std::string dir;
    if (DosToLinuxPath(renderToName.substr(0, slash), &dir) != NO_ERROR)
        return false;
    if (dir.back() != '/')
        dir += '/';
    *pUri = "file://" + PercentEncoded(dir + name);
    return true;
}

BOOL Render(PDRAGTRANSFER pdxfer)
{
    pdxfer->fsReply = 0;
    const ULONG window = pdxfer->pditem ? pdxfer->pditem->idRenderWindow : 0;
    std::string uri;
    if (!window || !RenderToUri(pdxfer->renderToName, &uri) || !xdnd::WriteProperty(window, kDirectSave, uri))
        return false;
    std::string answer;
    const xdnd::CONVERSION conversion = xdnd::ConvertSelection(
        kDirectSave,
        [&answer](const char* p, std::size_t n) {
            answer.append(p, std::min<std::size_t>(n, 2));
            return answer.size() < 2;
        },
        kAnswerTimeoutMs);
    if (conversion == xdnd::CONVERSION::NO_ANSWER)
        return false;
    if (conversion == xdnd::CONVERSION::DONE && answer == "S") {
        pdxfer->fsReply = DMFL_RENDEROK;
        return true;
    }
    if (conversion == xdnd::CONVERSION::DONE && answer == "E") {
        pdxfer->fsReply = DMFL_RENDERFAIL;
        return true;
    }
    if (conversion == xdnd::CONVERSION::DONE && answer == "F") {
        // No longer a name to write to: the target writes the data itself.
        xdnd::WriteProperty(window, kDirectSave, "");
        pdxfer->fsReply = DMFL_NATIVERENDER;
        return false;
    }
    pdxfer->fsReply = DMFL_RENDERRETRY;
    return false;
}

}  // namespace

MRESULT DrgSendTransferMsg(HWND, ULONG msg, MPARAM mp1, MPARAM)
{
    auto* pdxfer = static_cast<PDRAGTRANSFER>(PVOIDFROMMP(mp1));
    if (msg != DM_RENDER || !pdxfer)
        return MRFROMLONG(false);
    if (Source().render)
        return Source().render(pdxfer);
    return MRFROMLONG(Render(pdxfer));
}

BOOL DrgReadItemData(const DRAGITEM& item, const DATASINK& sink)
{
    if (Source().data)
        return Source().data(item, sink);
    if (!item.bData)
        return false;
    const xdnd::CONVERSION conversion = xdnd::ConvertSelection(
        kOctetStream, [&sink](const char* p, std::size_t n) { return bool(sink(p, ULONG(n))); },
        kAnswerTimeoutMs);
    return conversion == xdnd::CONVERSION::DONE;
}

RENDERSOURCE DrgSetRenderSource(RENDERSOURCE source)
{
    std::swap(Source(), source);
    return source;
}
