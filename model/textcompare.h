// The program-wide text comparison that orders and compares the program's
// text lists (tree names, operation lists). It starts case-sensitive and,
// once switched, ignores ASCII letter case for the rest of the run.
#pragma once

#include <string>
#include <string_view>

// <0, 0, >0. Bytes compare as signed 8-bit values, so bytes from 0x80 up
// sort before every ASCII character; when switched, "a"-"z" equal "A"-"Z".
int CompareProgramText(std::string_view a, std::string_view b);
void SetProgramCompareIgnoreCase();
bool ProgramCompareIgnoresCase();
// Only for tests that need a fresh run's state.
void ResetProgramCompareForTests();

// The fixed ASCII-case-folding comparison of names, whatever the switch.
int CompareNamesIgnoreCase(std::string_view a, std::string_view b);

// The text with "a"-"z" turned to "A"-"Z" and every other byte as it was:
// the folding of both comparisons, for texts kept or shown folded.
std::string UpperCaseAscii(std::string text);
