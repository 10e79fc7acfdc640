// Ids of the dialog templates and of their controls. Each template is a
// Designer form in dialogs/dlgNNNN.ui whose widgets carry these ids in their
// "id" property. OK and Cancel are the window services' DID_OK (1) and
// DID_CANCEL (2) in every template; statics and group boxes without an id of
// their own carry -1.
#pragma once

// Templates.
constexpr int IDD_FILECHANGE = 1000;
constexpr int IDD_PROPERTIES = 1001;
constexpr int IDD_RUNCMD = 1002;
constexpr int IDD_ASSOCIATE = 1003;
constexpr int IDD_CREATEDIR = 1004;
constexpr int IDD_SELFILES = 1005;
constexpr int IDD_FILEMASK = 1006;
constexpr int IDD_FILEDETAILS = 1007;
constexpr int IDD_CONFIRM = 1008;
constexpr int IDD_ABOUT = 2000;

// Shared by the file operation, run and create directory dialogs: the static
// that shows the current directory and the status line.
constexpr int IDC_CURDIR = 104;
constexpr int IDC_STATUS = 105;

// File operation (1000).
constexpr int IDC_FROMLABEL = 100;
constexpr int IDC_FROM = 101;
constexpr int IDC_TOLABEL = 102;
constexpr int IDC_TO = 103;

// Properties (1001).
constexpr int IDC_READONLY = 110;
constexpr int IDC_ARCHIVE = 111;
constexpr int IDC_HIDDEN = 112;
constexpr int IDC_SYSTEM = 113;
constexpr int IDC_PROPFILENAME = 114;
constexpr int IDC_PROPSIZE = 115;
constexpr int IDC_PROPMODIFIED = 116;
constexpr int IDC_PROPPATH = 117;
// What Linux keeps beside the attribute word, for one entry.
constexpr int IDC_PROPBYTES = 190;
constexpr int IDC_PROPOWNER = 191;
constexpr int IDC_PROPGROUP = 192;
constexpr int IDC_PROPMODE = 193;
constexpr int IDC_PROPLINK = 194;

// Run (1002).
constexpr int IDC_COMMANDLINE = 120;

// Associate (1003).
constexpr int IDC_ASSOCREMOVE = 111;
constexpr int IDC_ASSOCEXT = 130;
constexpr int IDC_ASSOCDESC = 131;
constexpr int IDC_ASSOCPROGRAM = 132;
constexpr int IDC_ASSOCLIST = 134;

// Create Directory (1004).
constexpr int IDC_NEWDIR = 180;

// Select Files (1005; Select is DID_OK) and View By File Type (1006).
constexpr int IDC_MASK = 140;
constexpr int IDC_DESELECT = 141;
constexpr int IDC_ALLFILES = 150;
constexpr int IDC_SHOWSYSHIDDEN = 151;

// Select File Details (1007).
constexpr int IDC_SHOWSIZE = 115;
constexpr int IDC_SHOWDATE = 160;
constexpr int IDC_SHOWATTRIBUTES = 161;

// Confirmation Options (1008).
constexpr int IDC_CONFIRMCOPY = 170;
constexpr int IDC_CONFIRMDELETEMOVE = 171;
constexpr int IDC_CONFIRMOVERWRITE = 172;
constexpr int IDC_CONFIRMALL = 173;

// About Dorvant (2000).
constexpr int IDC_ABOUTTITLE = 101;
constexpr int IDC_ABOUTNOTICE1 = 102;
constexpr int IDC_ABOUTFRAME1 = 103;
constexpr int IDC_ABOUTFRAME2 = 104;
constexpr int IDC_ABOUTNOTICE2 = 105;
constexpr int IDC_ABOUTNOTICE3 = 106;
constexpr int IDC_ABOUTNOTICE4 = 107;
