#include "dialogs/dcreatedirdlg.h"

#include "fileops/pathmask.h"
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
    const std::string path = TargetPath(szCurrentDir, GetItemText(IDC_NEWDIR));
    if (IsExistingDirectory(path)) {
        WinMessageBox(HWND_DESKTOP, HWindow(), "Directory " + path + " already exists", "Directory Found", 0, MB_OK);
        CloseWindow(1);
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
