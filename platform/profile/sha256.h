// SHA-256 (FIPS 180-4), for recording which content of a profile the user
// allowed: any change of a byte gives another digest.
#pragma once

#include <string>
#include <string_view>

// The digest of data as 64 lower-case hexadecimal digits.
std::string Sha256Hex(std::string_view data);
