// Fault injection for the copy service, for tests only: a full disk or a
// failing medium can then be shown without a small or broken file system.
#pragma once

#include <cstdint>

// The data writes of the next DosCopy (and only that copy) fail with errno
// err once afterBytes bytes have been written.
void DosInjectWriteFault(int err, std::uint64_t afterBytes);
// The data reads of the next DosCopy fail with errno err once afterBytes
// bytes have been read.
void DosInjectReadFault(int err, std::uint64_t afterBytes);
// Removes any injected fault that has not fired yet.
void DosClearInjectedFaults();
