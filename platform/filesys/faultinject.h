// Fault injection for the copy service, for tests only: a full disk or a
// failing medium can then be shown without a small or broken file system.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The data writes of the next DosCopy (and only that copy) fail with errno
// err once afterBytes bytes have been written.
void DosInjectWriteFault(int err, std::uint64_t afterBytes);
// The data reads of the next DosCopy fail with errno err once afterBytes
// bytes have been read.
void DosInjectReadFault(int err, std::uint64_t afterBytes);
// The next DosCopy acts as on a system that lacks what its usual way needs:
// unnamed files (O_TMPFILE: vfat, NFS), linking one by its descriptor alone
// (kernels before 6.10 without CAP_DAC_READ_SEARCH), /proc for that, or
// copy_file_range (older kernels, copies between some file systems).
constexpr int COPY_NO_UNNAMED_FILE = 0x1;
constexpr int COPY_NO_LINK_BY_FD = 0x2;
constexpr int COPY_NO_LINK_BY_PROC = 0x4;
constexpr int COPY_NO_KERNEL_COPY = 0x8;
void DosInjectCopyFallbacks(int fallbacks);
// How paths below held directories are resolved, until called again.
// Without openat2 the walk goes one name at a time, as on kernels before
// 5.6 and in sandboxes that filter the call. Without the directories
// opened lately every name is resolved again, so that a test meets what
// each open meets.
void DosHeldOpenat2ForTests(bool fUse);
void DosHeldRecentDirsForTests(bool fUse);
// fn runs with the source's name on the copying thread whenever a copy of
// a regular file has written its data, before it looks at the source
// again (another program acting while a file is copied), until the faults
// are cleared.
void DosInjectAfterEachCopy(std::function<void(const std::string& sourceName)> fn);
// Removes any injected fault that has not fired yet.
void DosClearInjectedFaults();
