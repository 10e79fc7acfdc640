/*
 * Puts the generated form's controls into a local dialog before running it, so both end with the
 * call.
 */
#include "ui/aboutbox.h"

#include "platform/toolkit/tdialog.h"
#include "resources/dlgids.h"
#include "ui_dlg2000.h"

void RunAboutBox(TWindow* parent)
{
    TDialog dialog(parent, IDD_ABOUT);
    Ui::DAboutDlg form;
    form.setupUi(dialog.Dialog());
    dialog.Execute();
}
