// zvcodepage_list.h - the code pages of the table: identifier, coder, the
// converter the build generates the page's tables from, M and S.
#ifndef ZEDEDOZE_ZVCODEPAGE_LIST_H
#define ZEDEDOZE_ZVCODEPAGE_LIST_H

#include "ded18a/zvcodepage.h"

// One row for each supported code page. The coders take their sizes and tables from what is set
// here, so a row must agree in all its fields: the kind has to suit the charset, and the sizes
// have to cover the longest output of that coder.
struct ZvPageEntry {
    unsigned int id;
    // Selects the coder, and with it which of the derived tables are used.
    ZvCodePage::EKind kind;
    const char* charset;
    // The most bytes one UTF-16 unit can become, not one character: UTF-8 has 3 because a
    // four-byte character comes from two units, while GB18030 has 4 because a single unit can need
    // four bytes.
    unsigned int maxBytes;
    // Length of an escape sequence between character sets; 0 for pages without shift states.
    unsigned int shiftSize;
};

// Rows are grouped by family and not sorted by id (28605 comes before 1250), so a binary search
// over them would fail.
inline constexpr ZvPageEntry kZvPages[] = {
    {20127, ZvCodePage::SINGLE_BYTE, "US-ASCII", 1, 0},
    {28591, ZvCodePage::SINGLE_BYTE, "ISO-8859-1", 1, 0},
    {28592, ZvCodePage::SINGLE_BYTE, "ISO-8859-2", 1, 0},
    {28593, ZvCodePage::SINGLE_BYTE, "ISO-8859-3", 1, 0},
    {28594, ZvCodePage::SINGLE_BYTE, "ISO-8859-4", 1, 0},
    {28595, ZvCodePage::SINGLE_BYTE, "ISO-8859-5", 1, 0},
    {28596, ZvCodePage::SINGLE_BYTE, "ISO-8859-6", 1, 0},
    {28597, ZvCodePage::SINGLE_BYTE, "ISO-8859-7", 1, 0},
    {28598, ZvCodePage::SINGLE_BYTE, "ISO-8859-8", 1, 0},
    {28599, ZvCodePage::SINGLE_BYTE, "ISO-8859-9", 1, 0},
    {28605, ZvCodePage::SINGLE_BYTE, "ISO-8859-15", 1, 0},
    {1250, ZvCodePage::SINGLE_BYTE, "windows-1250", 1, 0},
    {1251, ZvCodePage::SINGLE_BYTE, "windows-1251", 1, 0},
    {1252, ZvCodePage::SINGLE_BYTE, "windows-1252", 1, 0},
    {1253, ZvCodePage::SINGLE_BYTE, "windows-1253", 1, 0},
    {1254, ZvCodePage::SINGLE_BYTE, "windows-1254", 1, 0},
    {1255, ZvCodePage::SINGLE_BYTE, "windows-1255", 1, 0},
    {1256, ZvCodePage::SINGLE_BYTE, "windows-1256", 1, 0},
    {1257, ZvCodePage::SINGLE_BYTE, "windows-1257", 1, 0},
    {1258, ZvCodePage::SINGLE_BYTE, "windows-1258", 1, 0},
    {437, ZvCodePage::SINGLE_BYTE, "ibm-437", 1, 0},
    {850, ZvCodePage::SINGLE_BYTE, "ibm-850", 1, 0},
    {858, ZvCodePage::SINGLE_BYTE, "ibm-858", 1, 0},
    {866, ZvCodePage::SINGLE_BYTE, "ibm-866", 1, 0},
    {874, ZvCodePage::SINGLE_BYTE, "windows-874", 1, 0},
    {932, ZvCodePage::MULTI_BYTE, "windows-932", 2, 0},
    {936, ZvCodePage::MULTI_BYTE, "windows-936", 2, 0},
    {949, ZvCodePage::MULTI_BYTE, "windows-949", 2, 0},
    {950, ZvCodePage::MULTI_BYTE, "windows-950", 2, 0},
    {51932, ZvCodePage::MULTI_BYTE, "EUC-JP", 3, 0},
    {54936, ZvCodePage::MULTI_BYTE, "GB18030", 4, 0},
    {50220, ZvCodePage::ISO2022JP, "ISO-2022-JP", 2, 3},
    {65001, ZvCodePage::UTF8, "UTF-8", 3, 0},
};
// Computed from the array, so it follows when a row is added or removed.
inline constexpr unsigned int kZvPageCount = sizeof kZvPages / sizeof kZvPages[0];

#endif
