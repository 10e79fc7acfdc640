/*
 * Derives all rectangles from the border unit and the tree pane's width, working left to right, so
 * a wider tree pane narrows the file pane.
 */
#include "mainwnd/panelayout.h"

PANELAYOUT ComputePaneLayout(LONG cxClient, LONG cyClient, LONG cxBorder, LONG cyTitleBar,
                             LONG* pcxTreePane)
{
    const LONG B = cxBorder;
    if (*pcxTreePane == 0)
        *pcxTreePane = cxClient / 3 - 4 * B;
    const LONG wT = *pcxTreePane;

    PANELAYOUT l;
    l.rclTreeCaption = {2 * B, 2 * B, 2 * B + wT, 2 * B + cyTitleBar + 2 * B};
    l.rclTreePane = {2 * B, l.rclTreeCaption.yBottom + 2 * B, 2 * B + wT, cyClient - 2 * B};
    // The zone straddles the tree pane's right edge: with B = 2 and that edge at 209, it runs from
    // 199 to 219.
    l.rclSplitter.xLeft = l.rclTreePane.xRight - 5 * B;
    l.rclSplitter.yTop = l.rclTreePane.yTop;
    l.rclSplitter.xRight = l.rclSplitter.xLeft + 10 * B;
    l.rclSplitter.yBottom = l.rclTreePane.yBottom;
    l.rclFileCaption = {l.rclSplitter.xRight + B, 2 * B, cxClient - 2 * B, l.rclTreeCaption.yBottom};
    l.rclFilePane = {l.rclFileCaption.xLeft, l.rclTreePane.yTop, cxClient - 2 * B, l.rclTreePane.yBottom};
    return l;
}
