#include "dialogs/dcreatedirdlg.h"

#include <vector>

#include "fileops/pathmask.h"
#include "platform/filesys/typedpath.h"
#include "resources/dlgids.h"

DCreateDirDlg::DCreateDirDlg(TWindow* parent, const std::string& currentDir)
    : TDialog(parent, IDD_CREATEDIR), szCurrentDir(currentDir)
{
    ui.setupUi(Dialog());
}

std::string DCreateDirDlg::TargetPath(const std::string& currentDir, const std::string& text)
{
    // A text starting with a backslash is joined as well: only a drive
    // makes the text a full path.
    std::string path = (!text.empty() && !(text.size() >= 2 && text[1] == ':')) ? currentDir + "\\" + text : text;
    if (!path.empty() && path.back() == '\\')
        path.pop_back();
    return path;
}

void DCreateDirDlg::SetupWindow()
{
    SetTextLimit(IDC_NEWDIR, 257);
    SetItemText(IDC_CURDIR, szCurrentDir);
    EnableItem(DID_OK, false);
}

void DCreateDirDlg::EvControl(USHORT id, USHORT code)
{
    if (id == IDC_NEWDIR && code == EN_CHANGE)
        EnableItem(DID_OK, !GetItemText(IDC_NEWDIR).empty());
}

void DCreateDirDlg::CmOk()
{
    // A Linux path ("/srv/x", "~/x") names its drive path; one on no drive
    // can not be made from here.
    const std::string typed = GetItemText(IDC_NEWDIR);
    std::string text;
    if (TypedPathToOs2(typed, &text) != NO_ERROR) {
        WinMessageBox(HWND_DESKTOP, HWindow(), NotOnDriveText(typed), "Can't Create Dir.", 0, MB_OK);
        CloseWindow(0);
        return;
    }
    const std::string path = TargetPath(szCurrentDir, text);
    if (IsExistingDirectory(path)) {
        WinMessageBox(HWND_DESKTOP, HWindow(), "Directory " + path + " already exists", "Directory Found", 0, MB_OK);
        CloseWindow(1);
        return;
    }
    // "dest\new" beside Dest and DEST: the name does not say where.
    if (const std::vector<std::string> variants = CaseVariantsOf(path); !variants.empty()) {
        WinMessageBox(HWND_DESKTOP, HWindow(), AmbiguousPathText(path, variants), "Can't Create Dir.", 0, MB_OK);
        CloseWindow(0);
        return;
    }
    if (MakePath(path)) {
        CloseWindow(1);
        return;
    }
    WinMessageBox(HWND_DESKTOP, HWindow(), "Unable to create directory '" + path + "'.", "Can't Create Dir.", 0,
                  MB_OK);
    CloseWindow(0);
}
