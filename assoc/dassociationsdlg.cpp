/*
 * Edits a copy of the association table through a list box and three entry fields. Each list item
 * below "(None)" carries an index into the copy as its handle, and selecting an item copies that
 * record into the fields. OK checks the fields, empties the table and refills it from the items
 * still listed, with the typed record standing in for the selected item. The copy is made in the
 * constructor, before SetupWindow fills the list from it, and is dropped by OK or Cancel.
 */
#include "assoc/dassociationsdlg.h"

#include <cstring>

#include "model/textcompare.h"
#include "resources/dlgids.h"

namespace {

// Negative, so it can never be an index into the working copy; ShowSelected and CmOk both pass
// over such a handle.
constexpr LONG NONE_HANDLE = -1;

}  // namespace

DAssociationsDlg::DAssociationsDlg(TWindow* parent, AssociationTable* pAssociations, const std::string& initialExt)
    : TDialog(parent, IDD_ASSOCIATE), pTable(pAssociations), szInitialExt(initialExt.substr(0, MAX_EXTENSION))
{
    ui.setupUi(Dialog());
    if (!pTable) {
        // Without a table no working copy is made, and SetupWindow closes the dialog with 0 as
        // soon as it runs.
        WinMessageBox(HWND_DESKTOP, parent ? parent->HWindow() : HWND_DESKTOP,
                      "Bad pointer in DAssociationsDlg::DAssociationsDlg!", "Error", 0, MB_OK | MB_ICONHAND);
        return;
    }
    pWorkingCopy = std::make_unique<std::vector<FILEASSOCIATION>>();
    pWorkingCopy->reserve(11);
    for (std::size_t i = 0; i < pTable->size(); ++i) {
        if (const FILEASSOCIATION* record = (*pTable)[i])
            pWorkingCopy->push_back(*record);
    }
}

HWND DAssociationsDlg::List() const
{
    return GetItem(IDC_ASSOCLIST);
}

std::string DAssociationsDlg::ItemText(const FILEASSOCIATION& record)
{
    const std::string ext = UpperCaseAscii(record.szExt);
    if (record.szDescription[0] == '\0')
        return ext + "(N.A.)";
    return ext + " (" + record.szDescription + ")";
}

void DAssociationsDlg::SetupWindow()
{
    // Without a table there is nothing to edit and nothing OK could rebuild.
    if (!pTable || !pWorkingCopy) {
        CloseWindow(0);
        return;
    }
    SetItemText(IDC_ASSOCEXT, szInitialExt);

    const HWND hwndList = List();
    // "(None)" goes in first and so holds position 0, which ShowSelected and Remove rely on when
    // they treat it as no association.
    LONG item = WinInsertLboxItem(hwndList, LIT_END, "(None)");
    WinSetLboxItemHandle(hwndList, item, NONE_HANDLE);
    LONG select = 0;
    for (std::size_t i = 0; i < pWorkingCopy->size(); ++i) {
        const FILEASSOCIATION& record = (*pWorkingCopy)[i];
        item = WinInsertLboxItem(hwndList, LIT_END, ItemText(record));
        WinSetLboxItemHandle(hwndList, item, static_cast<LONG>(i));
        // The loop does not stop at a match, so among records with the same extension the last one
        // ends up selected. With no match, select stays 0, which is "(None)".
        if (CompareExtensions(record.szExt, szInitialExt.c_str()) == 0)
            select = item;
    }
    // The selection notification fills the fields.
    WinSelectLboxItem(hwndList, select, true);
}

void DAssociationsDlg::EvControl(USHORT id, USHORT code)
{
    if (id == IDC_ASSOCLIST && code == LN_SELECT)
        ShowSelected();
}

void DAssociationsDlg::EvCommand(USHORT id)
{
    if (id == IDC_ASSOCREMOVE)
        Remove();
    else
        TDialog::EvCommand(id);
}

void DAssociationsDlg::ClearFields()
{
    SetItemText(IDC_ASSOCEXT, "");
    SetItemText(IDC_ASSOCDESC, "");
    SetItemText(IDC_ASSOCPROGRAM, "");
}

void DAssociationsDlg::ShowSelected()
{
    const LONG pos = WinQueryLboxSelectedItem(List());
    // Position 0 is "(None)" and a negative position means that nothing is selected; both leave
    // the fields empty.
    if (pos <= 0) {
        ClearFields();
        return;
    }
    const LONG handle = WinQueryLboxItemHandle(List(), pos);
    if (handle < 0 || !pWorkingCopy || static_cast<std::size_t>(handle) >= pWorkingCopy->size())
        return;
    const FILEASSOCIATION& record = (*pWorkingCopy)[handle];
    SetItemText(IDC_ASSOCEXT, record.szExt);
    SetItemText(IDC_ASSOCDESC, record.szDescription);
    SetItemText(IDC_ASSOCPROGRAM, record.szProgram);
}

// Takes only the list item away. The record stays in the working copy so that the other handles
// still fit: with records 0, 1 and 2, removing the item of 1 leaves handles 0 and 2, and CmOk then
// adds just those two.
void DAssociationsDlg::Remove()
{
    const LONG pos = WinQueryLboxSelectedItem(List());
    if (pos <= 0)
        return;
    WinDeleteLboxItem(List(), pos);
    WinSelectLboxItem(List(), LIT_NONE, false);
    ClearFields();
}

void DAssociationsDlg::Warn(const std::string& text, const std::string& caption)
{
    WinMessageBox(HWND_DESKTOP, HWindow(), text, caption, 0, MB_OK | MB_ICONEXCLAMATION);
}

// Takes the typed strings, not the finished record, because the FILEASSOCIATION constructor has
// already cut its fields to size and the excess could no longer be seen there.
bool DAssociationsDlg::CheckFits(const std::string& ext, const std::string& program)
{
    // Cut to its field, an extension would match other files ("html" stored
    // as "htm") and a program path would start another program.
    if (ext.size() > MAX_EXTENSION) {
        Warn("Shorten the extension to 15 characters first!", "Extension Too Long");
        return false;
    }
    // The field also holds the terminating null, so a path as long as the whole field is already
    // one byte too long.
    if (program.size() >= sizeof FILEASSOCIATION::szProgram) {
        Warn("Shorten the path to 255 characters first!", "Path Too Long");
        return false;
    }
    return true;
}

bool DAssociationsDlg::CheckStorable(const FILEASSOCIATION& record)
{
    // The profile separates the fields by commas and reads a run of them as
    // one separator: a comma inside a field would shift every later field
    // when the table is read back at the next start.
    const struct {
        const char* text;
        const char* name;
    } fields[] = {
        {record.szExt, "extension"},
        {record.szDescription, "description"},
        {record.szProgram, "program"},
    };
    for (const auto& field : fields) {
        // For example, "txt", "Text, plain" and "e.exe" would be saved as "txt,Text,
        // plain,e.exe,6". ParseAssociation would read " plain" as the program and "e.exe" as the
        // kind, which gives 0.
        if (std::strchr(field.text, ',')) {
            Warn(std::string("Remove the comma from the ") + field.name + " first!", "Comma Not Allowed");
            return false;
        }
    }
    return true;
}

void DAssociationsDlg::CmOk()
{
    if (!pTable || !pWorkingCopy) {
        CloseWindow(0);
        return;
    }
    const LONG selected = WinQueryLboxSelectedItem(List());
    const std::string szExt = GetItemText(IDC_ASSOCEXT);
    const std::string szProgram = GetItemText(IDC_ASSOCPROGRAM);
    const FILEASSOCIATION record(szExt.c_str(), GetItemText(IDC_ASSOCDESC, 127).c_str(), szProgram.c_str(),
                                 KIND_OTHER);
    // An empty extension means that the fields hold no association: the checks are skipped, and
    // the selected item, if it has a record, keeps it unchanged.
    const bool bHasExt = record.szExt[0] != '\0';
    if (bHasExt) {
        if (record.szDescription[0] == '\0') {
            Warn("Fill-in a description first!", "Description Missing");
            return;
        }
        if (record.szProgram[0] == '\0') {
            Warn("Fill-in a valid path first!", "Path Missing");
            return;
        }
        if (!CheckFits(szExt, szProgram) || !CheckStorable(record))
            return;
    }

    // Emptied only after the last check, since each warning above returns with the dialog still
    // open and must leave the table whole. The records added below come from the fields or the
    // working copy, not from the table.
    pTable->Flush();
    const LONG count = WinQueryLboxCount(List());
    for (LONG i = 0; i < count; ++i) {
        // With "(None)" selected, the typed record is added and no other is dropped; with an
        // association selected, it takes that record's place, because the continue skips the old
        // one.
        if (i == selected && bHasExt) {
            pTable->Add(record);
            continue;
        }
        const LONG handle = WinQueryLboxItemHandle(List(), i);
        if (handle != NONE_HANDLE && handle >= 0 && static_cast<std::size_t>(handle) < pWorkingCopy->size())
            pTable->Add((*pWorkingCopy)[handle]);
    }
    pWorkingCopy.reset();
    CloseWindow(1);
}

void DAssociationsDlg::CmCancel()
{
    pWorkingCopy.reset();
    CloseWindow(0);
}
