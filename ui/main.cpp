// Program entry: the application runs its message loop; its result is the
// exit status.
#include "ui/dapp.h"

int main()
{
    int result;
    {
        DApp app;
        result = app.Run();
    }
    return result;
}
