/*
 * Orders texts byte by byte, either exactly or with ASCII letters folded to upper case. One
 * template holds both forms; a file-wide flag picks the form for program text, while name
 * comparison always folds.
 */
#include "model/textcompare.h"

namespace {

bool gIgnoreCase = false;

inline signed char Fold(char c)
{
    // 'q' (113) becomes 81, while byte 0xE9 becomes -23 whether or not plain char is signed.
    return static_cast<signed char>((c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c);
}

template <bool kFold>
int Compare(std::string_view a, std::string_view b)
{
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        const signed char ca = kFold ? Fold(a[i]) : static_cast<signed char>(a[i]);
        const signed char cb = kFold ? Fold(b[i]) : static_cast<signed char>(b[i]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    // The shorter text's terminator (0) meets the longer text's next byte,
    // which is negative for bytes from 0x80 up.
    if (a.size() == b.size())
        return 0;
    const signed char next = static_cast<signed char>(a.size() < b.size() ? b[n] : a[n]);
    // For "ab" against "ab" plus byte 0xE9, next is -23, so the shorter text sorts last; against
    // "abc", next is 99 and it sorts first.
    const int shorterFirst = next > 0 ? -1 : 1;
    return a.size() < b.size() ? shorterFirst : -shorterFirst;
}

}  // namespace

int CompareProgramText(std::string_view a, std::string_view b)
{
    return gIgnoreCase ? Compare<true>(a, b) : Compare<false>(a, b);
}

void SetProgramCompareIgnoreCase() { gIgnoreCase = true; }
bool ProgramCompareIgnoresCase() { return gIgnoreCase; }
void ResetProgramCompareForTests() { gIgnoreCase = false; }

int CompareNamesIgnoreCase(std::string_view a, std::string_view b)
{
    return Compare<true>(a, b);
}

std::string UpperCaseAscii(std::string text)
{
    for (char& c : text) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}
