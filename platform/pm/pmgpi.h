// The drawing surface rows and captions are painted with. A presentation
// space is valid only during the paint that hands it out.
#pragma once

#include "platform/os2types.h"

struct HPS__;
using HPS = HPS__*;
