// The wait pointer of a long action on the window thread.
#pragma once

// A long operation shows the system wait pointer (true) and restores the
// arrow afterwards (false).
void SetWaitPointer(bool bWait);
