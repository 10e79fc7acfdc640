// The About box (template 2000): no class of its own, it only closes.
#pragma once

class TWindow;

void RunAboutBox(TWindow* parent);
