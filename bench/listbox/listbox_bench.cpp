// dorvant-listbox-bench [fill|select|paint] [rows]
//
// Runs the list box as the file pane uses it, headless: `fill` appends the
// rows with redrawing suspended, `select` also selects every row one by one
// through the set-selection operation with each LN_SELECT handled, `paint`
// also paints a whole pane. Each phase prints its own time, so that a phase
// can be timed inside and as a whole process.
#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/toolkit/tlistbox.h"

namespace {

struct ENTRY {
    std::string name;
    ULONGLONG size;
};

// Answers the list box as the main window does: row height 18, a status
// update per selection change, and rows painted with an image box, a name
// and a size column.
class BenchOwner : public QWidget, public TListBoxOwner {
public:
    long nSelectNotes = 0;
    long nRowsPainted = 0;
    int nLastCount = 0;
    TListBox* pLB = nullptr;

    void LbNotify(int, int code, int) override
    {
        if (code == LN_SELECT) {
            ++nSelectNotes;
            nLastCount = pLB->GetSelCount();
        }
    }
    int LbMeasureItem(int) override { return 18; }
    bool LbDrawItem(int, OWNERITEM& item) override
    {
        ++nRowsPainted;
        QPainter* p = GpiPainterOf(item.hps);
        const auto* entry = static_cast<const ENTRY*>(item.hItem);
        const QRect rc(item.rclItem.xLeft, item.rclItem.yTop,
                       item.rclItem.xRight - item.rclItem.xLeft, 18);
        p->fillRect(rc, Qt::white);
        p->fillRect(QRect(2, rc.top() + 1, 16, 16), Qt::darkGray);
        const QString name = QString::fromStdString(entry->name);
        const QRect box(22, rc.top() + 2, p->fontMetrics().horizontalAdvance(name) + 2, 15);
        if (item.fsState) {
            p->fillRect(box, Qt::blue);
            p->setPen(Qt::white);
        } else {
            p->setPen(Qt::black);
        }
        p->drawText(23, rc.top() + 3 + p->fontMetrics().ascent(), name);
        p->setPen(Qt::black);
        p->drawText(250, rc.top() + 3 + p->fontMetrics().ascent(), QString::number(entry->size));
        item.fsStateOld = item.fsState;
        return true;
    }
};

double Ms(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const char* phase = argc > 1 ? argv[1] : "paint";
    const int nRows = argc > 2 ? std::atoi(argv[2]) : 100000;
    int level = 0;
    if (!std::strcmp(phase, "fill"))
        level = 1;
    else if (!std::strcmp(phase, "select"))
        level = 2;
    else if (!std::strcmp(phase, "paint"))
        level = 3;
    if (!level || nRows <= 0) {
        std::fprintf(stderr, "usage: dorvant-listbox-bench [fill|select|paint] [rows]\n");
        return 2;
    }

    QApplication app(argc, argv);
    BenchOwner owner;
    owner.resize(640, 900);
    owner.show();
    auto* lb = new TListBox(&owner, 1001, 0, 0, 640, 900,
                            LS_OWNERDRAW | LS_MULTIPLESEL | WS_VISIBLE | WS_TABSTOP, &owner);
    owner.pLB = lb;
    std::vector<ENTRY> entries(nRows);
    for (int i = 0; i < nRows; ++i)
        entries[i] = {"FILE" + std::to_string(i) + ".TXT", static_cast<ULONGLONG>(i) * 37};
    app.processEvents();

    QElapsedTimer t;
    t.start();
    lb->setUpdatesEnabled(false);
    for (int i = 0; i < nRows; ++i) {
        const int row = lb->InsertString("NA", LIT_END);
        if (row < 0) {
            std::fprintf(stderr, "row %d refused\n", i);
            return 1;
        }
        lb->SetItemData(row, &entries[i]);
        lb->SetItemHeight(18);
    }
    lb->setUpdatesEnabled(true);
    app.processEvents();
    std::printf("fill    %8.1f ms  %d rows\n", Ms(t), lb->GetCount());

    if (level >= 2) {
        t.restart();
        for (int i = 0; i < nRows; ++i)
            lb->SetSel(i, true);
        app.processEvents();
        std::printf("select  %8.1f ms  %ld LN_SELECT, %d selected\n", Ms(t), owner.nSelectNotes,
                    owner.nLastCount);
    }

    if (level >= 3) {
        lb->SetTopIndex(nRows / 2);
        owner.nRowsPainted = 0;
        t.restart();
        const QPixmap pane = lb->grab();
        std::printf("paint   %8.1f ms  %ld rows painted (%dx%d)\n", Ms(t), owner.nRowsPainted,
                    pane.width(), pane.height());
    }
    return 0;
}
