// Compiled into the suites that work beneath held directories. With
// DORVANT_TEST_HELD_WALK=noopenat2 they run over the walk one name at a
// time that kernels without openat2 take, so that both ways of resolving
// a path below a held directory meet every test.
#include <cstdlib>
#include <cstring>

#include "platform/filesys/faultinject.h"

namespace {

const bool g_walkChosen = [] {
    const char* walk = std::getenv("DORVANT_TEST_HELD_WALK");
    if (walk && std::strcmp(walk, "noopenat2") == 0)
        DosHeldOpenat2ForTests(false);
    return true;
}();

}  // namespace
