// File/Associate: the association table as a list, one association edited
// in the fields, added, replaced or removed. The dialog works on a copy and
// rebuilds the table from its list only on OK.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "assoc/fileassociation.h"
#include "platform/toolkit/tdialog.h"
#include "ui_dlg1003.h"

class DAssociationsDlg final : public TDialog {
public:
    // pTable: the table edited (Associations). initialExt (up to
    // MAX_EXTENSION characters): the extension whose association is selected at first;
    // "(None)" is selected when no association has it.
    DAssociationsDlg(TWindow* parent, AssociationTable* pTable, const std::string& initialExt);

    // "TXT (Text)", or "TXT(N.A.)" without a description.
    static std::string ItemText(const FILEASSOCIATION& record);

protected:
    void SetupWindow() override;
    void EvControl(USHORT id, USHORT code) override;
    void EvCommand(USHORT id) override;
    // Ends with 1 once the fields are valid and the table is rebuilt.
    void CmOk() override;
    // Ends with 0; the table is untouched.
    void CmCancel() override;

private:
    HWND List() const;
    void ClearFields();
    void ShowSelected();
    void Remove();
    // The warning for a typed extension or program longer than its field;
    // true when both fit.
    bool CheckFits(const std::string& ext, const std::string& program);
    // The warning for a field that would not read back from the profile
    // as written; true when the record may be stored.
    bool CheckStorable(const FILEASSOCIATION& record);
    void Warn(const std::string& text, const std::string& caption);

    Ui::DAssociationsDlg ui;
    AssociationTable* pTable;
    // Removed items leave their records here; OK takes only the records that
    // list items still refer to, by item handle.
    std::unique_ptr<std::vector<FILEASSOCIATION>> pWorkingCopy;
    std::string szInitialExt;
};
