// iustring.cpp - IUString and the wide-text functions over the text engine.
//
// Every pointer precondition is asserted here and a null text then stands
// for an empty one, so no operation reads through it. A string whose engine
// string could not be made reads as empty and ignores changes.
#include <zededoze/iustring.h>
#include <zededoze/ilocale.h>
#include <zededoze/zvustring.h>

#include <new>

#include "ded18a/zvustrfuncs.h"
#include "ded18a/zvustring.h"
#include "sdkassert.h"
#include "sdkstatics.h"

// IUString hands IUChar buffers and strip types to the engine unchanged.
int iustringBuildChecks()
{
    // The wide functions pass IUChar pointers to the engine without converting a unit, so a unit
    // of another width would shift every character after the first.
    ZDZ_ASSERT(sizeof(IUChar) == 2);
    // strip() casts one enumeration to the other by number. An enumerator renumbered on one side
    // alone would still compile and then strip the wrong end, so each pair is compared here.
    ZDZ_ASSERT((int)IUString::ISTRIP_LEADING == (int)ZvUString::STRIP_LEADING);
    ZDZ_ASSERT((int)IUString::ISTRIP_TRAILING == (int)ZvUString::STRIP_TRAILING);
    ZDZ_ASSERT((int)IUString::ISTRIP_BOTH == (int)ZvUString::STRIP_BOTH);
    return 0;
}

namespace {

// Static storage, so a pointer handed out for a string without an engine string stays valid for as
// long as the library's data does.
const IUChar kEmptyText[1] = {0};
const char kEmptyBytes[1] = {0};

// The downcast has no run-time check: any ILocale passed in must really be an ILocaleImpl. A null
// locale stays null, and the engine call or fill() then decides what it means.
inline const ZvLocale* engineLocale(const ILocale* locale)
{
    return locale ? static_cast<const ILocaleImpl*>(locale)->getZvLocale() : nullptr;
}

inline const IUChar* orEmpty(const IUChar* text) { return text ? text : kEmptyText; }

// The engine string's text and length (empty without one), for use inside
// this unit without going through the exported accessors.
inline const IUChar* textOf(const ZvUString* s) { return s ? s->getBuffer() : kEmptyText; }
// Gives 0 exactly where textOf() gives kEmptyText, so a start computed from both, as in right(),
// stays on the single terminator.
inline unsigned int lengthOf(const ZvUString* s) { return s ? s->getLength() : 0; }
inline const char* orEmpty(const char* text) { return text ? text : kEmptyBytes; }

} // namespace

// ---- construction, assignment, destruction -------------------------------

IUString::IUString() : m_pString(new (std::nothrow) ZvUString())
{
    // A failed allocation leaves a constructed object with a null m_pString, not an exception.
    // That is why each later use of the pointer tests it first.
    ZDZ_ASSERT(m_pString != nullptr);
}

// A source without an engine string is copied as a fresh empty one, so if that allocation succeeds
// the copy accepts changes although its source ignores them.
IUString::IUString(const IUString& other)
    : m_pString(other.m_pString ? new (std::nothrow) ZvUString(*other.m_pString) : new (std::nothrow) ZvUString())
{
    ZDZ_ASSERT(m_pString != nullptr);
}

// No locale takes part here: the bytes go in through assignASCII, while the constructor with an
// ILocale converts them through assignMBCS.
IUString::IUString(const char* text, unsigned int count) : m_pString(nullptr)
{
    ZDZ_ASSERT(text != nullptr);
    m_pString = new (std::nothrow) ZvUString();
    ZDZ_ASSERT(m_pString != nullptr);
    if (m_pString)
        m_pString->assignASCII(orEmpty(text), count);
}

IUString::IUString(const IUChar* text, unsigned int count) : m_pString(nullptr)
{
    ZDZ_ASSERT(text != nullptr);
    m_pString = new (std::nothrow) ZvUString(orEmpty(text), count);
    ZDZ_ASSERT(m_pString != nullptr);
}

IUString::IUString(const char* text, const ILocale* locale) : m_pString(new (std::nothrow) ZvUString())
{
    // set() tests both m_pString and the text itself, so a failed allocation or a null text needs
    // no branch here.
    ZDZ_ASSERT(m_pString != nullptr);
    set(text, locale);
}

IUString::IUString(const ZvUString& engine) : m_pString(new (std::nothrow) ZvUString(engine))
{
    ZDZ_ASSERT(m_pString != nullptr);
}

IUString::~IUString()
{
    // Each object owns its engine string alone: every constructor makes its own and assignment
    // never takes over the other's pointer, so this delete meets each one once.
    if (m_pString) {
        m_pString->release();
        delete m_pString;
    }
}

IUString& IUString::operator=(const IUString& other)
{
    if (m_pString) {
        if (other.m_pString)
            ZvUStringEdit::assign(*m_pString, *other.m_pString);
        else
            m_pString->makeEmpty();
    }
    return *this;
}

void IUString::set(const char* text, unsigned int count)
{
    ZDZ_ASSERT(text != nullptr);
    if (m_pString)
        m_pString->assignASCII(orEmpty(text), count);
}

void IUString::set(const IUChar* text, unsigned int count)
{
    ZDZ_ASSERT(text != nullptr);
    if (m_pString)
        m_pString->assign(orEmpty(text), count);
}

// The library's own set() of a text whose length the caller knows (a
// catalog's, for one): no scan for a terminator.
void iustringSetUnits(IUString& string, const IUChar* text, unsigned int count)
{
    if (string.m_pString)
        ZvUStringEdit::assignUnits(*string.m_pString, text, count);
}

void IUString::set(const char* text, const ILocale* locale)
{
    ZDZ_ASSERT(text != nullptr);
    // A null locale reaches assignMBCS as null; unlike IMBCSString::fill(), nothing here puts the
    // global locale in its place.
    if (m_pString)
        m_pString->assignMBCS(orEmpty(text), engineLocale(locale));
}

// ---- reading --------------------------------------------------------------

IUString::operator const IUChar*() const
{
    return textOf(m_pString);
}

const IUChar* IUString::getBuffer() const
{
    // This is the pointer the engine string returns, not a copy made here, so do not count on it
    // after a later change or the destruction of the string.
    return textOf(m_pString);
}

unsigned int IUString::getLength() const
{
    return lengthOf(m_pString);
}

IBOOLEAN IUString::isEmpty() const
{
    return lengthOf(m_pString) == 0 ? ITRUE : IFALSE;
}

int IUString::compare(const IUChar* other) const
{
    ZDZ_ASSERT(other != nullptr);
    // No length is passed, so the comparison can only go by terminators: units after an inner zero
    // take no part even though getLength() may count them.
    return zvUStrcmp(textOf(m_pString), orEmpty(other));
}

unsigned int IUString::find(IUChar ch, unsigned int start) const
{
    return m_pString ? m_pString->find(ch, start) : ZvUString::NOT_FOUND;
}

unsigned int IUString::find(const IUChar* text, unsigned int start) const
{
    ZDZ_ASSERT(text != nullptr);
    // Without an engine string the answer is NOT_FOUND for every start, even when the text sought
    // is empty.
    return m_pString ? m_pString->find(orEmpty(text), start) : ZvUString::NOT_FOUND;
}

// ---- changing -------------------------------------------------------------

void IUString::makeEmpty()
{
    if (m_pString)
        m_pString->makeEmpty();
}

// Like the other changing methods that return a reference, this returns the object even when there
// was nothing to change, so chained calls go on without a test between them.
IUString& IUString::makeUpper(const ILocale* locale)
{
    if (m_pString)
        m_pString->makeUpper(engineLocale(locale));
    return *this;
}

IUString& IUString::makeLower(const ILocale* locale)
{
    if (m_pString)
        m_pString->makeLower(engineLocale(locale));
    return *this;
}

IUString& IUString::append(IUChar ch, unsigned int count)
{
    // Appending is a replacement of no units at the end: with length 3, replace(3, 0, ch, 2) puts
    // two units after the third and removes none.
    if (m_pString)
        m_pString->replace(m_pString->getLength(), 0, ch, count);
    return *this;
}

IUString& IUString::append(const IUChar* text, unsigned int count)
{
    ZDZ_ASSERT(text != nullptr);
    // A short piece that fits is copied here; the rest is the engine's.
    if (m_pString && (count > 16 || !text || !ZvUStringEdit::appendShort(*m_pString, text, count)))
        ZvUStringEdit::appendRest(*m_pString, orEmpty(text), count);
    return *this;
}

IUString& IUString::replace(unsigned int pos, unsigned int len, const IUChar* text, unsigned int count)
{
    ZDZ_ASSERT(text != nullptr);
    if (m_pString)
        m_pString->replace(pos, len, orEmpty(text), count);
    return *this;
}

IUString& IUString::replace(unsigned int pos, unsigned int len, IUChar ch, unsigned int count)
{
    if (m_pString)
        m_pString->replace(pos, len, ch, count);
    return *this;
}

IUString& IUString::substitute(IUChar from, IUChar to, unsigned int maxCount)
{
    if (m_pString)
        m_pString->substitute(from, to, maxCount);
    return *this;
}

IUString& IUString::strip(IUChar ch, EStripType type)
{
    // The cast is a plain change of type and relies on the equal enumerator values compared in
    // iustringBuildChecks().
    if (m_pString)
        m_pString->strip(ch, static_cast<ZvUString::EStripType>(type));
    return *this;
}

IUString& IUString::strip(const IUChar* set, EStripType type)
{
    ZDZ_ASSERT(set != nullptr);
    if (m_pString)
        m_pString->strip(orEmpty(set), static_cast<ZvUString::EStripType>(type));
    return *this;
}

IUString& IUString::sprint(const char* format, ...)
{
    ZDZ_ASSERT(format != nullptr);
    va_list arguments;
    va_start(arguments, format);
    // A null format is replaced here because vsprint() passes its format on as given. The call
    // must return before va_end, since the list may not be used after it.
    vsprint(orEmpty(format), arguments);
    va_end(arguments);
    return *this;
}

IUString& IUString::sprint(const IUChar* format, ...)
{
    ZDZ_ASSERT(format != nullptr);
    va_list arguments;
    va_start(arguments, format);
    vsprint(orEmpty(format), arguments);
    va_end(arguments);
    return *this;
}

// The engine may read through the list, so a caller who needs the arguments again must take a
// va_copy beforehand and still owes the va_end.
IUString& IUString::vsprint(const char* format, va_list arguments)
{
    if (m_pString)
        m_pString->vsprint(format, arguments);
    return *this;
}

IUString& IUString::vsprint(const IUChar* format, va_list arguments)
{
    if (m_pString)
        m_pString->vsprint(format, arguments);
    return *this;
}

// ---- substrings -----------------------------------------------------------

// The substrings are built straight into the result's engine string: one
// allocation (the engine string itself) for texts that fit its inline store.
IUString IUString::left(unsigned int n) const
{
    // n goes on unclipped as the count; only right() must clip it first, because it derives its
    // start from n.
    return IUString(textOf(m_pString), n);
}

IUString IUString::mid(unsigned int pos, unsigned int n) const
{
    // A start equal to the length passes this test and points at the terminator, so the result is
    // empty with no report. With length 5, mid(5, 2) is simply empty, while mid(6, 2) takes the
    // reporting branch.
    if (m_pString && pos > m_pString->getLength()) {
        (void)m_pString->mid(pos, n); // reports the start beyond the length, gives nothing
        return IUString();
    }
    return IUString(textOf(m_pString) + pos, n);
}

IUString IUString::right(unsigned int n) const
{
    const unsigned int length = lengthOf(m_pString);
    // Clipping comes before the subtraction, which is unsigned and would wrap for a larger n. With
    // length 5, n = 2 starts at 3 and takes 2 units; n = 9 gives k = 5 and the whole text.
    const unsigned int k = n < length ? n : length;
    return IUString(textOf(m_pString) + (length - k), k);
}

// ---- wide-text functions: one engine call each ---------------------------

// A null text is asserted and read as an empty one; a null destination
// copies nothing.
int IUStrcmp(const IUChar* a, const IUChar* b)
{
    ZDZ_ASSERT(a != nullptr && b != nullptr);
    return zvUStrcmp(orEmpty(a), orEmpty(b));
}

int IUStricmp(const IUChar* a, const IUChar* b)
{
    ZDZ_ASSERT(a != nullptr && b != nullptr);
    return zvUStricmp(orEmpty(a), orEmpty(b));
}

int IUStrncmp(const IUChar* a, const IUChar* b, unsigned int n)
{
    ZDZ_ASSERT(a != nullptr && b != nullptr);
    return zvUStrncmp(orEmpty(a), orEmpty(b), n);
}

int IUStrnicmp(const IUChar* a, const IUChar* b, unsigned int n)
{
    ZDZ_ASSERT(a != nullptr && b != nullptr);
    return zvUStrnicmp(orEmpty(a), orEmpty(b), n);
}

IUChar* IUStrcpy(IUChar* dest, const IUChar* src)
{
    ZDZ_ASSERT(dest != nullptr && src != nullptr);
    return dest ? zvUStrcpy(dest, orEmpty(src)) : nullptr;
}

IUChar* IUStrncpy(IUChar* dest, const IUChar* src, unsigned int n)
{
    ZDZ_ASSERT(dest != nullptr && src != nullptr);
    return dest ? zvUStrncpy(dest, orEmpty(src), n) : nullptr;
}

unsigned int IUStrlen(const IUChar* s)
{
    ZDZ_ASSERT(s != nullptr);
    return s ? zvUStrlen(s) : 0;
}

long IUStrtoL(const IUChar* s, const IUChar** end, int base)
{
    ZDZ_ASSERT(s != nullptr);
    if (!s) {
        if (end)
            *end = s; // nothing was read, as for a text without a number
        return 0;
    }
    return zvUStrtol(s, end, base);
}

long IUToL(const IUChar* s)
{
    ZDZ_ASSERT(s != nullptr);
    return s ? zvUToL(s) : 0;
}

int IUToInt32(const IUChar* s, IBOOLEAN& flag)
{
    ZDZ_ASSERT(s != nullptr);
    int status = 0;
    int value = s ? zvUToI32(s, &status) : 0;
    flag = status == 1 ? ITRUE : IFALSE;
    return value;
}

std::int64_t IUToInt64(const IUChar* s, IBOOLEAN& flag)
{
    ZDZ_ASSERT(s != nullptr);
    int status = 0;
    std::int64_t value = s ? zvUToI64(s, &status) : 0;
    flag = status == 1 ? ITRUE : IFALSE;
    return value;
}

double IUStrtoD(const IUChar* s, const IUChar** end, const ILocale* locale)
{
    ZDZ_ASSERT(s != nullptr);
    if (!s) {
        if (end)
            *end = s;
        return 0.0;
    }
    return zvUStrtod(s, end, engineLocale(locale));
}

double IUToD(const IUChar* s, const ILocale* locale)
{
    // With a null end the caller is not told where the number stopped; use IUStrtoD to detect text
    // left after it.
    return IUStrtoD(s, nullptr, locale);
}

IBOOLEAN IUIsAnyDigit(IUChar c) { return static_cast<IBOOLEAN>(zvUIsAnyDigit(c)); }
IBOOLEAN IUIsAlnum(IUChar c) { return static_cast<IBOOLEAN>(zvUIsAlnum(c)); }
IBOOLEAN IUIsSpace(IUChar c) { return static_cast<IBOOLEAN>(zvUIsSpace(c)); }
const IUChar* IUStrchr(const IUChar* s, IUChar c)
{
    ZDZ_ASSERT(s != nullptr);
    return s ? zvUStrchr(s, c) : nullptr;
}

IUChar* IUStrchr(IUChar* s, IUChar c)
{
    ZDZ_ASSERT(s != nullptr);
    return s ? zvUStrchr(s, c) : nullptr;
}

// ---- IMBCSString: a multibyte copy in a locale's code page ---------------

#include <cstdint>

#include "ded18a/zvconv.h"
#include "ded18a/zvlocale.h"

namespace {

// The worst case of len units: len x (M + S) + S + 1 bytes, or 0 when that
// does not fit a size (the copy is then refused, never made short).
std::size_t mbcsBufferSize(unsigned int len, unsigned int maxBytes, unsigned int shift)
{
    // Widened before the addition, so the sum of two 32-bit counts cannot wrap.
    const std::uint64_t perUnit = static_cast<std::uint64_t>(maxBytes) + shift;
    const std::uint64_t limit = static_cast<std::uint64_t>(SIZE_MAX) < UINT64_MAX / 2
                                    ? static_cast<std::uint64_t>(SIZE_MAX) : UINT64_MAX / 2;
    // Dividing the limit avoids forming a product that could overflow, and a perUnit of 0 must not
    // reach the division. With a 32-bit size and 3 bytes per unit, the longest text accepted is
    // 1431655764 units.
    if (perUnit != 0 && len > (limit - shift - 1) / perUnit)
        return 0;
    // Ten units at 3 bytes with no shift code need 31 bytes; at 2 bytes with a shift code of 1
    // they need 10 x 3 + 1 + 1 = 32.
    return static_cast<std::size_t>(len * perUnit + shift + 1);
}

} // namespace

IMBCSString::IMBCSString(const IUString* text, const ILocale* locale) : m_pBuffer(nullptr)
{
    // A null text leaves m_pBuffer null, whereas an empty text still gets a buffer for its
    // terminator, so the two remain distinguishable.
    if (text != nullptr)
        fill(text->getBuffer(), text->getLength(), locale);
}

IMBCSString::IMBCSString(const IUChar* text, const ILocale* locale) : m_pBuffer(nullptr)
{
    if (text != nullptr)
        fill(text, zvUStrlen(text), locale);
}

IMBCSString::~IMBCSString()
{
    ::operator delete(m_pBuffer);
}

// Stores a new m_pBuffer without freeing an earlier one, so it belongs in constructors, where the
// member is still null.
void IMBCSString::fill(const IUChar* text, unsigned int length, const ILocale* locale)
{
    ZDZ_ASSERT(text != nullptr);
    if (text == nullptr)
        return;
    const ZvLocale* engine = engineLocale(locale);
    // The locale is settled before sizing because the same pointer must give the byte counts and
    // drive zvU2M; sizing for one and converting with another could overrun the buffer.
    if (engine == nullptr)
        engine = ZvLocale::getGlobalLocale();
    // Without any locale the engine converts to UTF-8: size for that.
    const unsigned int maxBytes = engine != nullptr ? engine->getMaxMBCSBytesPerChar() : 3;
    // Three bytes per 16-bit unit cover UTF-8: a single unit needs at most 3, and a surrogate pair
    // takes 4 bytes against the 6 reserved. UTF-8 has no shift codes, hence 0.
    const unsigned int shift = engine != nullptr ? engine->getSizeOfShiftCode() : 0;
    const std::size_t size = mbcsBufferSize(length, maxBytes, shift);
    if (size != 0)
        m_pBuffer = static_cast<char*>(::operator new(size, std::nothrow));
    // Catches both a refused size and a failed allocation, which leave the buffer null alike.
    ZDZ_ASSERT(m_pBuffer != nullptr);
    if (m_pBuffer == nullptr)
        return;
    // Converts up to the text's terminator (an inner zero ends the copy).
    zvU2M(text, m_pBuffer, engine);
}
