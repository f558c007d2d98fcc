// zvcodepage.cpp - the code-page table: each page's description, made with
// its tables on first use, and the dispatch to the coder of its kind (the
// single-byte, multibyte and ISO-2022-JP coders are in zvcodepage_sbcs.cpp,
// zvcodepage_mbcs.cpp and zvcodepage_jis.cpp, UTF-8 in zvcodepage_utf8.cpp).
#include "ded18a/zvcodepage.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include "ded18a/zvcodepage_list.h"
#include "ded18a/zvcodepage_tables.h"
#include "sdkassert.h"

namespace {

using PageEntry = ZvPageEntry;
const auto& kPages = kZvPages;
const unsigned int kPageCount = kZvPageCount;

// One slot per page: its description, made with its tables on first use.
struct PageSlot {
    std::once_flag once;
    ZvCodePage* page = nullptr;
};

PageSlot* slots()
{
    // Never destroyed: conversions may still run while the process exits.
    static PageSlot* s = new (std::nothrow) PageSlot[kPageCount];
    return s;
}

int indexOf(unsigned int id)
{
    for (unsigned int i = 0; i < kPageCount; ++i)
        if (kPages[i].id == id)
            return static_cast<int>(i);
    return -1;
}

} // namespace

const ZvCodePage* ZvCodePage::get(unsigned int id)
{
    int index = indexOf(id);
    if (index < 0)
        return nullptr;
    PageSlot* all = slots();
    ZDZ_ASSERT(all != nullptr);
    if (all == nullptr)
        return nullptr;
    PageSlot& slot = all[index];
    // A page without compiled-in tables stays unknown for good; running out
    // of memory for the description throws out of call_once, which leaves
    // the flag unset, so a later call tries again.
    try {
        std::call_once(slot.once, [&slot, index] {
            const PageEntry& e = kPages[index];
            const ZvCodePageData* tables = nullptr;
            if (e.kind != UTF8) {
                tables = zvCompiledCodePage(e.id);
                if (tables == nullptr)
                    return;
            }
            slot.page = new (std::nothrow) ZvCodePage(e.id, e.kind, e.charset, e.maxBytes, e.shiftSize, tables);
            if (slot.page == nullptr)
                throw std::bad_alloc();
        });
    } catch (const std::bad_alloc&) {
        ZDZ_ASSERT(!"memory for a code page's tables");
        return nullptr;
    }
    return slot.page;
}

bool ZvCodePage::isKnown(unsigned int id)
{
    return indexOf(id) >= 0;
}

unsigned int ZvCodePage::tableSize()
{
    return kPageCount;
}

unsigned int ZvCodePage::tableId(unsigned int index)
{
    return index < kPageCount ? kPages[index].id : 0;
}

const ZvCodePage* ZvCodePage::findByName(const char* name)
{
    if (name == nullptr || *name == '\0')
        return nullptr;
    bool digits = true;
    for (const char* p = name; *p; ++p)
        if (*p < '0' || *p > '9')
            digits = false;
    if (digits) {
        if (std::strlen(name) > 6)
            return nullptr;
        return get(static_cast<unsigned int>(std::strtoul(name, nullptr, 10)));
    }
    for (unsigned int i = 0; i < kPageCount; ++i)
        if (zvCharsetNamesMatch(kPages[i].charset, name))
            return get(kPages[i].id);
    return nullptr;
}

std::size_t ZvCodePage::fromUnicode(const IUChar* src, std::size_t srcLength, std::size_t& consumed,
                                    char* dst, std::size_t capacity, int& state, bool flush) const
{
    switch (m_eKind) {
    case SINGLE_BYTE:
        return sbcsFromUnicode(src, srcLength, consumed, dst, capacity, flush);
    case MULTI_BYTE:
        return mbcsFromUnicode(src, srcLength, consumed, dst, capacity, flush);
    case UTF8:
        return zvUtf8FromUnicode(src, srcLength, consumed, dst, capacity, flush);
    case ISO2022JP:
        return jisFromUnicode(src, srcLength, consumed, dst, capacity, state, flush);
    }
    consumed = 0;
    return 0;
}

std::size_t ZvCodePage::toUnicode(const char* src, std::size_t srcLength, std::size_t& consumed,
                                  IUChar* dst, std::size_t capacity, int& state, bool flush) const
{
    const unsigned char* s = reinterpret_cast<const unsigned char*>(src);
    switch (m_eKind) {
    case SINGLE_BYTE:
        return sbcsToUnicode(s, srcLength, consumed, dst, capacity);
    case MULTI_BYTE:
        return mbcsToUnicode(s, srcLength, consumed, dst, capacity, flush);
    case UTF8:
        return zvUtf8ToUnicode(s, srcLength, consumed, dst, capacity, flush);
    case ISO2022JP:
        return jisToUnicode(s, srcLength, consumed, dst, capacity, state, flush);
    }
    consumed = 0;
    return 0;
}

bool ZvCodePage::canEncode(std::uint32_t c) const
{
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return false;
    if (m_pTables == nullptr) // UTF-8
        return true;
    if (c >= 0x10000)
        return m_pTables->allSupplementary;
    return (m_pTables->roundTrip[c >> 5] >> (c & 31)) & 1;
}

bool ZvCodePage::containsAll(const ZvCodePage& other) const
{
    if (m_pTables == nullptr)
        return true;
    if (other.m_pTables == nullptr)
        return m_pTables->allSupplementary && sameRepertoire(other);
    if (other.m_pTables->allSupplementary && !m_pTables->allSupplementary)
        return false;
    for (unsigned int i = 0; i < 65536 / 32; ++i)
        if (other.m_pTables->roundTrip[i] & ~m_pTables->roundTrip[i])
            return false;
    return true;
}

bool ZvCodePage::sameRepertoire(const ZvCodePage& other) const
{
    for (std::uint32_t c = 0; c < 0x10000; c += 32) {
        // Compare 32 characters at a time through canEncode's rule.
        std::uint32_t a = 0, b = 0;
        if (m_pTables == nullptr || other.m_pTables == nullptr) {
            for (std::uint32_t k = 0; k < 32; ++k) {
                a |= static_cast<std::uint32_t>(canEncode(c + k)) << k;
                b |= static_cast<std::uint32_t>(other.canEncode(c + k)) << k;
            }
        } else {
            a = m_pTables->roundTrip[c >> 5];
            b = other.m_pTables->roundTrip[c >> 5];
        }
        if (a != b)
            return false;
    }
    return canEncode(0x10000) == other.canEncode(0x10000);
}
