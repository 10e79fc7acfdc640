// Items that the dragging application renders itself: the render request
// (DM_RENDER) that names the file the application is to write, and the
// item's own bytes for a target that writes the file itself.
//
// On the Linux desktop this conversation is XdndDirectSave0. The source
// offers the type "XdndDirectSave0" and suggests a file name in the
// property of that name on its window (an item with no source name whose
// target name is the suggestion). DM_RENDER writes the file:// URI of the
// render-to name into that property and asks for the drag's selection as
// "XdndDirectSave0"; the source writes the file and answers with one
// letter. The answer comes only when the source is done, so it carries
// what DM_RENDERCOMPLETE carries where rendering runs apart from the
// request:
//
//   "S"  accepted, DMFL_RENDEROK: the file is written
//   "E"  accepted, DMFL_RENDERFAIL: the source failed and has told the
//        user itself
//   "F"  refused, DMFL_NATIVERENDER: the source could not write the file;
//        the target may write it from the item's data (DrgReadItemData)
//   no usable answer (the selection refused, an unknown letter): refused,
//        DMFL_RENDERRETRY
//   no answer within half a minute, or the source is gone: refused, no
//        flags
#pragma once

#include <functional>
#include <string>

#include "platform/drag/pmdrag.h"

constexpr ULONG DM_RENDER = 0x0329;

// Reply flags of a render request.
constexpr USHORT DMFL_NATIVERENDER = 0x0004;
constexpr USHORT DMFL_RENDERRETRY = 0x0008;
constexpr USHORT DMFL_RENDEROK = 0x0010;
constexpr USHORT DMFL_RENDERFAIL = 0x0020;

// One render request. The target owns it.
struct DRAGTRANSFER {
    ULONG cb = 28;
    HWND hwndClient = nullptr;         // the target window
    const DRAGITEM* pditem = nullptr;  // the item to render
    std::string selectedRMF;           // "<DRM_OS2FILE, DRF_UNKNOWN>"
    std::string renderToName;          // the OS/2 path the source is to write
    ULONG ulTargetInfo = 0;
    USHORT usOperation = 0;
    USHORT fsReply = 0;                // the source's reply flags
};
using PDRAGTRANSFER = DRAGTRANSFER*;

// DM_RENDER with mp1 the transfer: asks the application the item comes
// from to write it at the render-to name. (hwnd, the item's window, is
// unused: the item names its application's window itself.) Returns
// MRFROMLONG(TRUE) when the source accepted the request, else FALSE; the
// source's flags are in the transfer's fsReply, as the table above says.
// The name is passed on only when it is one name in the directory:
// otherwise nothing is asked and the reply is FALSE without flags. The
// wait for the answer paints but takes no input.
MRESULT DrgSendTransferMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Receives data piece by piece; returning FALSE stops the transfer.
using DATASINK = std::function<BOOL(const char* pData, ULONG cbData)>;

// Fetches the bytes of an item whose source hands them over
// (DRAGITEM::bData: "application/octet-stream") and gives them to sink as
// they arrive. TRUE when all of them arrived (no bytes at all is an empty
// item); FALSE when the source refused, stopped answering, or the sink
// stopped. The wait paints but takes no input.
BOOL DrgReadItemData(const DRAGITEM& item, const DATASINK& sink);

// The application at the other end, which tests replace: its answer to a
// render request (fill fsReply, return TRUE or FALSE) and the item's data.
// A function left empty keeps the X conversation. Returns the source that
// was in force.
struct RENDERSOURCE {
    std::function<MRESULT(PDRAGTRANSFER)> render;
    std::function<BOOL(const DRAGITEM&, const DATASINK&)> data;
};
RENDERSOURCE DrgSetRenderSource(RENDERSOURCE source);
