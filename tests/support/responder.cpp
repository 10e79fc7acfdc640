/*
 * Records each message box call in shown_ before the script picks its answer, while the object
 * lives.
 */
#include "tests/support/responder.h"

ScriptedBoxes::ScriptedBoxes()
{
    previous_ = WinSetMessageBoxResponder([this](const MESSAGEBOXCALL& call) -> ULONG {
        shown_.push_back(call);
        return script_.Answer(call.caption, call.text);
    });
}

ScriptedBoxes::~ScriptedBoxes()
{
    WinSetMessageBoxResponder(previous_);
}
