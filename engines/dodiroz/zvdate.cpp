// zvdate.cpp - the date record's validity and its text forms.
#include <zededoze/zvdate.h>

#include <cstddef>
#include <cstdint>

#include "dodiroz/zvdateformat.h"
#include "sdkassert.h"

// Validates date records and converts them to and from text, in char and in IUChar. The public Set
// and Get overloads forward to one template each for the default format, a template string and a
// compiled format; these check the arguments, call zvdate to parse or print, and return 0 or -1. A
// failed Set leaves the record unchanged. This flag is shared by all records:
// zvdate::defaultYear() reads it to choose the year of a text that names none, 1 when it is
// nonzero and 1753 otherwise.
int ZvDate::m_bCompatibility40 = 1;

namespace {

template <class C> int setByDefault(ZvDate& date, const C* text)
{
    ZDZ_ASSERT(text != nullptr);
    if (text == nullptr)
        return -1;
    return zvdate::parseDate(date, zvdate::defaultFormat<C>(), text) ? 0 : -1;
}

// Compiles the template anew on each call and frees it again; for many texts of one form, compile
// once and use the overload that takes the compiled format.
template <class C> int setByTemplate(ZvDate& date, const C* text, const C* format)
{
    ZDZ_ASSERT(text != nullptr && format != nullptr);
    if (text == nullptr || format == nullptr)
        return -1;
    ZvDateCompiledFormat<C>* compiled = nullptr;
    if (zvdate::compileFormat(format, true, compiled) != 0)
        return -1;
    // The result is kept so that the compiled format is freed on failure as well.
    bool ok = zvdate::parseDate(date, *compiled, text);
    zvdate::deleteFormat(compiled);
    return ok ? 0 : -1;
}

template <class C> int setByCompiled(ZvDate& date, const C* text, const ZvDateCompiledFormat<C>* format)
{
    ZDZ_ASSERT(text != nullptr);
    // A null format fails without an assertion; it is what a failed compile leaves behind.
    if (text == nullptr || format == nullptr)
        return -1;
    return zvdate::parseDate(date, *format, text) ? 0 : -1;
}

template <class C> int getByDefault(const ZvDate& date, C* buffer)
{
    ZDZ_ASSERT(buffer != nullptr);
    // Validity comes first because printing uses the month as an index into the name table.
    if (buffer == nullptr || !date.IsValid())
        return -1;
    // No bound is known here, so the caller's buffer must hold the whole text: 19 characters and
    // the terminator for the default format.
    zvdate::printDate(date, zvdate::defaultFormat<C>(), buffer, SIZE_MAX);
    return 0;
}

template <class C> int getByTemplate(const ZvDate& date, C* buffer, const C* format)
{
    ZDZ_ASSERT(buffer != nullptr && format != nullptr);
    if (buffer == nullptr || format == nullptr || !date.IsValid())
        return -1;
    ZvDateCompiledFormat<C>* compiled = nullptr;
    if (zvdate::compileFormat(format, false, compiled) != 0)
        return -1;
    zvdate::printDate(date, *compiled, buffer, SIZE_MAX);
    zvdate::deleteFormat(compiled);
    return 0;
}

// On entry length is the buffer's capacity with the terminator, on return the text's length
// without it. "MM" needs 2, so a capacity of 2 fails and 3 succeeds. After a failure for lack of
// room the caller can retry with the returned length plus one.
template <class C>
int getByCompiled(const ZvDate& date, C* buffer, const ZvDateCompiledFormat<C>* format, unsigned int* length)
{
    ZDZ_ASSERT(buffer != nullptr);
    if (buffer == nullptr || format == nullptr || !date.IsValid())
        return -1;
    std::size_t capacity = length != nullptr ? *length : SIZE_MAX;
    std::size_t needed = zvdate::printDate(date, *format, buffer, capacity);
    bool fits = needed < capacity && needed < UINT32_MAX;
    if (length != nullptr)
        *length = needed < UINT32_MAX ? static_cast<unsigned int>(needed) : UINT32_MAX;
    return fits ? 0 : -1;
}

} // namespace

int ZvDate::IsValid() const
{
    if (m_nYear < 1 || m_nYear > 9999)
        return 0;
    // Also rejects a bad month, for which daysInMonth() gives 0 days.
    if (m_nDay < 1 || m_nDay > zvdate::daysInMonth(m_nYear, m_nMonth))
        return 0;
    if (m_nHour > 23 || m_nMinute > 59 || m_nSecond > 59)
        return 0;
    return m_nFraction >= 0 && m_nFraction <= 999999999 ? 1 : 0;
}

int ZvDate::Set(const char* text) { return setByDefault(*this, text); }
int ZvDate::Set(const IUChar* text) { return setByDefault(*this, text); }
int ZvDate::Set(const char* text, const char* format) { return setByTemplate(*this, text, format); }
int ZvDate::Set(const IUChar* text, const IUChar* format) { return setByTemplate(*this, text, format); }
int ZvDate::Set(const char* text, const ZvDateCompiledFormat<char>* format) { return setByCompiled(*this, text, format); }
int ZvDate::Set(const IUChar* text, const ZvDateCompiledFormat<IUChar>* format)
{
    return setByCompiled(*this, text, format);
}

int ZvDate::Get(char* buffer) const { return getByDefault(*this, buffer); }
int ZvDate::Get(IUChar* buffer) const { return getByDefault(*this, buffer); }
int ZvDate::Get(char* buffer, const char* format) const { return getByTemplate(*this, buffer, format); }
int ZvDate::Get(IUChar* buffer, const IUChar* format) const { return getByTemplate(*this, buffer, format); }
int ZvDate::Get(char* buffer, const ZvDateCompiledFormat<char>* format, unsigned int* length) const
{
    return getByCompiled(*this, buffer, format, length);
}
int ZvDate::Get(IUChar* buffer, const ZvDateCompiledFormat<IUChar>* format, unsigned int* length) const
{
    return getByCompiled(*this, buffer, format, length);
}

// The result belongs to the caller, who releases it with deleteCompiledFormat(); it is null when
// the template does not compile.
int ZvDate::compileFormatGet(const char* format, ZvDateCompiledFormat<char>*& result)
{
    return zvdate::compileFormat(format, false, result);
}
int ZvDate::compileFormatGet(const IUChar* format, ZvDateCompiledFormat<IUChar>*& result)
{
    return zvdate::compileFormat(format, false, result);
}
// Parsing is stricter than printing: "HH12:MI" compiles for Get but not for Set, because it lacks
// AM or PM.
int ZvDate::compileFormatSet(const char* format, ZvDateCompiledFormat<char>*& result)
{
    return zvdate::compileFormat(format, true, result);
}
int ZvDate::compileFormatSet(const IUChar* format, ZvDateCompiledFormat<IUChar>*& result)
{
    return zvdate::compileFormat(format, true, result);
}

void ZvDate::deleteCompiledFormat(ZvDateCompiledFormat<char>* format) { zvdate::deleteFormat(format); }
void ZvDate::deleteCompiledFormat(ZvDateCompiledFormat<IUChar>* format) { zvdate::deleteFormat(format); }
