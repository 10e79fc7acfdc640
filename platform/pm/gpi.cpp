#include "platform/pm/pmgpi.h"

#include <QPainter>

#include "platform/pm/gpi_p.h"

HPS GpiCreatePSForPainter(QPainter* painter)
{
    auto* ps = new PresentationSpace;
    ps->painter = painter;
    return reinterpret_cast<HPS>(ps);
}

void GpiDestroyPSForPainter(HPS hps)
{
    delete reinterpret_cast<PresentationSpace*>(hps);
}

QPainter* GpiPainterOf(HPS hps)
{
    return hps ? reinterpret_cast<PresentationSpace*>(hps)->painter : nullptr;
}
