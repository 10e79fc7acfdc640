// What a copy must keep besides the data, as fixtures and checks: user
// extended attributes and holes.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

// The user.* extended attributes of a file (a link itself, not followed),
// name to value; empty where the file system holds none.
std::map<std::string, std::string> UserXattrs(const std::string& path);

// A file of size bytes that is a hole but for a block of 4096 bytes 'd' at
// each of dataOffsets (made with ftruncate, so it also ends in a hole).
// False where it could not be made.
bool CreateSparseFile(const std::string& path, off_t size, const std::vector<off_t>& dataOffsets);

// A supplementary group of the process other than its own group; 0 if it
// has none (setpriv --groups gives one).
gid_t OtherGroupOfProcess();
