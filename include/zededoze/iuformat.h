// iuformat.h - the typed front end of the formatting language: arguments
// that carry their types, so a directive never reads the wrong one.
//
// Kit code formats through IUString::sprint, which is a variadic template
// over this front end. Every argument is turned into an IFormatArg that
// records what it is, and the library checks each directive against it
// before it formats:
//
//   IUString row(u"17", IUSTRING_ALL), why(u"no amount", IUSTRING_ALL);
//   IUString text;
//   text.sprint("row %S: %s (%d of %u)", row, "skipped", 3, 10u);
//   text.sprint(u"%S", why);                   // an IUString prints as its text
//
// What each directive takes (the grammar is the formatting language of
// zvustring.h and the README; length modifiers are accepted and not needed,
// the argument's own type decides its width):
//
//   %d %i %u %o %x %X   any integer type, char, IUChar, bool, an enumeration
//   %c                  char or an integer; %C IUChar or an integer
//   %s                  const char*, or a decimal (its text)
//   %S                  const IUChar*, IUString, or a decimal
//   %ls %lc             const wchar_t*, wchar_t
//   %f %F               double, float, or a decimal (the precision is the
//                       number of fraction digits, rounded half away from zero)
//   %e %E %g %G         double or float
//   %p                  any pointer
//   *                   (width, precision) an integer
//
// A mismatch - a directive whose argument has another type, a directive
// beyond the last argument, an argument no directive uses - is asserted
// under "iuformat"; the directive is then copied as it stands and reads no
// argument. With C++20 and a format given as a literal the same check runs
// at compile time, and a mismatch fails the build in a function named for
// the fault (format_directive_does_not_match_its_argument and its kin).
// C-style calls that take a zero-terminated text (IUStrcmp, sdkSetLastError-
// FromCatalog, ZvUString::sprint) take an IUString's getBuffer().
#ifndef ZEDEDOZE_IUFORMAT_H
#define ZEDEDOZE_IUFORMAT_H

#include <cstddef>
#include <type_traits>

#include "iframe.h"

class IUString;
template <int N>
class ZvDecimalImpl;

// One argument with its type: a record of fixed layout that the typed
// front end hands to the library.
struct IFormatArg {
    // What the argument is, and so which member of m_value holds it.
    enum EKind {
        IFORMAT_INT = 1,       // a signed integer (m_value.i)
        IFORMAT_UINT = 2,      // an unsigned integer (m_value.u)
        IFORMAT_CHAR = 3,      // a char (m_value.i)
        IFORMAT_UCHAR = 4,     // an IUChar (m_value.u)
        IFORMAT_WCHAR = 5,     // a wchar_t (m_value.i)
        IFORMAT_DOUBLE = 6,    // a double or float (m_value.d)
        IFORMAT_TEXT = 7,      // const char* (m_value.p)
        IFORMAT_UTEXT = 8,     // const IUChar* (m_value.p)
        IFORMAT_WTEXT = 9,     // const wchar_t* (m_value.p)
        IFORMAT_POINTER = 10,  // any other pointer (m_value.p)
        IFORMAT_DECIMAL18 = 11, // const ZvDecimalFixed<2>* (m_value.p)
        IFORMAT_DECIMAL28 = 12, // const ZvDecimalFixed<3>* (m_value.p)
        IFORMAT_NULL = 13      // nullptr: a null text or pointer
    };

    int m_nKind; // an EKind
    int m_nSize; // bytes of the integer type (masks %u %x of negative values)
    // The argument's value, in the member its kind names.
    union {
        long long i;
        unsigned long long u;
        double d;
        const void* p;
    } m_value;
};

static_assert(sizeof(IFormatArg) == 16, "IFormatArg is a 16-byte record");

// The library's side of the front end: formats into target from count typed
// arguments, replacing its content. A null format is asserted and gives an
// empty text.
ZEDEDOZE_EXPORT void IUFormatArgs(IUString& target, const char* format, const IFormatArg* args,
                                  unsigned int count);
ZEDEDOZE_EXPORT void IUFormatArgs(IUString& target, const IUChar* format, const IFormatArg* args,
                                  unsigned int count);

// ---- implementation details: not for kit code -----------------------------
namespace zededoze_internal {

template <class T>
struct FormatDecay {
    typedef typename std::remove_cv<typename std::remove_reference<T>::type>::type U;
    typedef typename std::conditional<std::is_array<U>::value,
                                      typename std::remove_extent<U>::type const*, U>::type type;
};

template <class T, class Enable = void>
struct FormatKind {
    // 0: not a type the formatter knows; making an argument of it fails to compile.
    static const int value = 0;
};
template <class T>
struct FormatKind<T, typename std::enable_if<std::is_integral<T>::value || std::is_enum<T>::value>::type> {
    static const int value =
        std::is_same<T, char>::value ? IFormatArg::IFORMAT_CHAR
        : std::is_same<T, char16_t>::value ? IFormatArg::IFORMAT_UCHAR
        : std::is_same<T, wchar_t>::value ? IFormatArg::IFORMAT_WCHAR
        : std::is_enum<T>::value ? IFormatArg::IFORMAT_INT
        : std::is_signed<T>::value ? IFormatArg::IFORMAT_INT
                                   : IFormatArg::IFORMAT_UINT;
};
template <class T>
struct FormatKind<T, typename std::enable_if<std::is_floating_point<T>::value>::type> {
    static const int value = IFormatArg::IFORMAT_DOUBLE;
};
template <class T>
struct FormatKind<T*, void> {
    typedef typename std::remove_cv<T>::type P;
    static const int value = std::is_same<P, char>::value ? IFormatArg::IFORMAT_TEXT
                             : std::is_same<P, char16_t>::value ? IFormatArg::IFORMAT_UTEXT
                             : std::is_same<P, wchar_t>::value ? IFormatArg::IFORMAT_WTEXT
                                                               : IFormatArg::IFORMAT_POINTER;
};
template <>
struct FormatKind<std::nullptr_t, void> {
    static const int value = IFormatArg::IFORMAT_NULL;
};
template <>
struct FormatKind<IUString, void> {
    static const int value = IFormatArg::IFORMAT_UTEXT;
};
template <class T>
struct FormatKind<T, typename std::enable_if<std::is_base_of<ZvDecimalImpl<2>, T>::value>::type> {
    static const int value = IFormatArg::IFORMAT_DECIMAL18;
};
template <class T>
struct FormatKind<T, typename std::enable_if<std::is_base_of<ZvDecimalImpl<3>, T>::value>::type> {
    static const int value = IFormatArg::IFORMAT_DECIMAL28;
};

template <class T>
struct FormatKindOf {
    static const int value = FormatKind<typename FormatDecay<T>::type>::value;
};

// Whether a directive (conversion c, length modifier 'l' or not) takes an
// argument of kind k; conversion '*' is a width or precision.
constexpr bool formatAccepts(char c, bool wide, int k)
{
    return (c == 'd' || c == 'i' || c == 'u' || c == 'o' || c == 'x' || c == 'X')
               ? (k == IFormatArg::IFORMAT_INT || k == IFormatArg::IFORMAT_UINT ||
                  k == IFormatArg::IFORMAT_CHAR || k == IFormatArg::IFORMAT_UCHAR ||
                  k == IFormatArg::IFORMAT_WCHAR)
           : c == '*' ? (k == IFormatArg::IFORMAT_INT || k == IFormatArg::IFORMAT_UINT)
           : (c == 'c' && wide) ? (k == IFormatArg::IFORMAT_WCHAR || k == IFormatArg::IFORMAT_INT ||
                                   k == IFormatArg::IFORMAT_UINT)
           : c == 'c' ? (k == IFormatArg::IFORMAT_CHAR || k == IFormatArg::IFORMAT_INT ||
                         k == IFormatArg::IFORMAT_UINT)
           : c == 'C' ? (k == IFormatArg::IFORMAT_UCHAR || k == IFormatArg::IFORMAT_CHAR ||
                         k == IFormatArg::IFORMAT_INT || k == IFormatArg::IFORMAT_UINT)
           : (c == 's' && wide) ? (k == IFormatArg::IFORMAT_WTEXT || k == IFormatArg::IFORMAT_NULL)
           : (c == 's' || c == 'S')
               ? (k == (c == 's' ? IFormatArg::IFORMAT_TEXT : IFormatArg::IFORMAT_UTEXT) ||
                  k == IFormatArg::IFORMAT_NULL || k == IFormatArg::IFORMAT_DECIMAL18 ||
                  k == IFormatArg::IFORMAT_DECIMAL28)
           : (c == 'f' || c == 'F')
               ? (k == IFormatArg::IFORMAT_DOUBLE || k == IFormatArg::IFORMAT_DECIMAL18 ||
                  k == IFormatArg::IFORMAT_DECIMAL28)
           : (c == 'e' || c == 'E' || c == 'g' || c == 'G') ? k == IFormatArg::IFORMAT_DOUBLE
           : c == 'p' ? (k == IFormatArg::IFORMAT_POINTER || k == IFormatArg::IFORMAT_TEXT ||
                         k == IFormatArg::IFORMAT_UTEXT || k == IFormatArg::IFORMAT_WTEXT ||
                         k == IFormatArg::IFORMAT_NULL)
                      : false;
}

#if __cplusplus >= 201402L || defined(ZEDEDOZE_BUILDING)
// One directive of a format, as the formatting language reads it.
struct FormatDirective {
    std::size_t end = 0;    // the index after the directive
    char conversion = 0;    // 0: not a valid directive (copied as it stands); '%' for "%%"
    char length = 0;        // 0, 'H' (hh), 'h', 'l', 'L' (ll), 'z', 'j'
    int position = 0;       // the argument's number, 0 when unnumbered
    int widthArg = 0;       // 0 no "*", -1 an unnumbered "*", n "*n$"
    int precisionArg = 0;   // likewise
    int width = -1;         // the digits of the width, -1 when none
    int precision = -1;     // the digits of the precision, -1 when none
    unsigned flags = 0;     // 1 '-', 2 '+', 4 ' ', 8 '#', 16 '0'
};

enum { kFormatMaxArgs = 128 };

template <class C>
constexpr unsigned formatUnit(const C* f, std::size_t i)
{
    return static_cast<typename std::make_unsigned<C>::type>(f[i]);
}

template <class C>
constexpr bool formatNumber(const C* f, std::size_t& i, int& value)
{
    long long v = 0;
    while (formatUnit(f, i) >= '0' && formatUnit(f, i) <= '9') {
        v = v * 10 + (formatUnit(f, i) - '0');
        if (v > 2147483647LL)
            return false;
        ++i;
    }
    value = static_cast<int>(v);
    return true;
}

// "n$" at i: 1 with the number, 0 when absent, -1 when invalid.
template <class C>
constexpr int formatPosition(const C* f, std::size_t& i, int& position)
{
    std::size_t j = i;
    if (formatUnit(f, j) < '1' || formatUnit(f, j) > '9')
        return 0;
    int n = 0;
    if (!formatNumber(f, j, n))
        return formatUnit(f, j) == '$' ? -1 : 0;
    if (formatUnit(f, j) != '$')
        return 0;
    if (n > kFormatMaxArgs)
        return -1;
    position = n;
    i = j + 1;
    return 1;
}

// Reads the directive at f[start] == '%'; conversion stays 0 when it is not
// a valid one.
template <class C>
constexpr FormatDirective formatParse(const C* f, std::size_t start)
{
    FormatDirective d;
    FormatDirective bad;
    std::size_t i = start + 1;
    if (formatPosition(f, i, d.position) < 0)
        return bad;
    for (;; ++i) {
        unsigned c = formatUnit(f, i);
        if (c == '-') d.flags |= 1;
        else if (c == '+') d.flags |= 2;
        else if (c == ' ') d.flags |= 4;
        else if (c == '#') d.flags |= 8;
        else if (c == '0') d.flags |= 16;
        else break;
    }
    if (formatUnit(f, i) == '*') {
        ++i;
        int pos = 0;
        int r = formatPosition(f, i, pos);
        if (r < 0)
            return bad;
        d.widthArg = r ? pos : -1;
    } else if (formatUnit(f, i) >= '1' && formatUnit(f, i) <= '9') {
        if (!formatNumber(f, i, d.width))
            return bad;
    }
    if (formatUnit(f, i) == '.') {
        ++i;
        if (formatUnit(f, i) == '*') {
            ++i;
            int pos = 0;
            int r = formatPosition(f, i, pos);
            if (r < 0)
                return bad;
            d.precisionArg = r ? pos : -1;
        } else {
            d.precision = 0;
            if (!formatNumber(f, i, d.precision))
                return bad;
        }
    }
    unsigned m = formatUnit(f, i);
    if (m == 'h' || m == 'l') {
        ++i;
        if (formatUnit(f, i) == m) {
            d.length = m == 'h' ? 'H' : 'L';
            ++i;
        } else {
            d.length = static_cast<char>(m);
        }
    } else if (m == 'z' || m == 'j') {
        d.length = static_cast<char>(m);
        ++i;
    }
    unsigned c = formatUnit(f, i);
    bool integer = c == 'd' || c == 'i' || c == 'u' || c == 'o' || c == 'x' || c == 'X';
    bool lOnly = c == 'f' || c == 'F' || c == 'e' || c == 'E' || c == 'g' || c == 'G' || c == 'c' ||
                 c == 's';
    bool bare = c == 'S' || c == 'C' || c == 'p' || c == '%';
    if (!integer && !lOnly && !bare)
        return bad;
    if ((lOnly && d.length != 0 && d.length != 'l') || (bare && d.length != 0))
        return bad;
    bool numbered = d.position != 0;
    if ((d.widthArg != 0 && (d.widthArg > 0) != numbered) ||
        (d.precisionArg != 0 && (d.precisionArg > 0) != numbered))
        return bad;
    if (c == '%' && (numbered || d.widthArg || d.precisionArg))
        return bad;
    d.conversion = static_cast<char>(c);
    d.end = i + 1;
    return d;
}

// The first fault of format against the argument kinds, 0 when there is none:
// 1 a directive does not match its argument, 2 a directive has no argument,
// 3 an argument is used by no directive.
template <class C>
constexpr int formatCheck(const C* f, const int* kinds, int count)
{
    bool used[kFormatMaxArgs + 1] = {};
    int next = 0;
    int positional = -1; // unknown until the first directive with an argument
    for (std::size_t i = 0; f[i] != 0;) {
        if (formatUnit(f, i) != '%') {
            ++i;
            continue;
        }
        FormatDirective d = formatParse(f, i);
        if (d.conversion == 0) {
            ++i;
            continue;
        }
        i = d.end;
        if (d.conversion == '%')
            continue;
        if (positional < 0)
            positional = d.position != 0;
        if ((d.position != 0) != (positional == 1))
            continue; // copied as it stands by the formatting language
        int star[2] = {d.widthArg, d.precisionArg};
        for (int s = 0; s < 2; ++s) {
            if (star[s] == 0)
                continue;
            int n = star[s] > 0 ? star[s] - 1 : next++;
            if (n >= count)
                return 2;
            if (!formatAccepts('*', false, kinds[n]))
                return 1;
            used[n] = true;
        }
        int n = d.position > 0 ? d.position - 1 : next++;
        if (n >= count)
            return 2;
        if (!formatAccepts(d.conversion, d.length == 'l', kinds[n]))
            return 1;
        used[n] = true;
    }
    for (int n = 0; n < count && n < kFormatMaxArgs; ++n)
        if (!used[n])
            return 3;
    return 0;
}
#endif

// The names a failed compile-time check reports.
void format_directive_does_not_match_its_argument();
void format_has_a_directive_without_an_argument();
void format_has_an_argument_no_directive_uses();

#if defined(__cpp_consteval) && __cpp_consteval >= 201811L
#define ZEDEDOZE_FORMAT_CONSTEVAL 1
#endif

// The format of a typed call: checked at compile time when it is a literal
// and the compiler has consteval, at run time by the library otherwise.
template <class C, class... A>
class FormatString {
public:
#ifdef ZEDEDOZE_FORMAT_CONSTEVAL
    template <std::size_t L>
    consteval FormatString(const C (&text)[L]) : m_pText(text)
    {
        const int kinds[sizeof...(A) + 1] = {FormatKindOf<A>::value..., 0};
        int fault = formatCheck(text, kinds, static_cast<int>(sizeof...(A)));
        if (fault == 1)
            format_directive_does_not_match_its_argument();
        else if (fault == 2)
            format_has_a_directive_without_an_argument();
        else if (fault == 3)
            format_has_an_argument_no_directive_uses();
    }
    // A format known only at run time (checked by the library). A literal
    // takes the constructor above.
    template <class P, typename std::enable_if<
                           std::is_convertible<P, const C*>::value &&
                               !(std::is_array<typename std::remove_reference<P>::type>::value &&
                                 std::is_const<typename std::remove_extent<
                                     typename std::remove_reference<P>::type>::type>::value),
                           int>::type = 0>
    FormatString(P&& text) : m_pText(text)
    {
    }
#else
    // Any format: a literal, a pointer, an IUString (as its text).
    template <class P, typename std::enable_if<std::is_convertible<P, const C*>::value, int>::type = 0>
    FormatString(const P& text) : m_pText(text)
    {
    }
#endif
    const C* get() const { return m_pText; }

private:
    const C* m_pText;
};

template <class T>
struct FormatIdentity {
    typedef T type;
};

template <class T>
inline const void* formatPointerOf(const T* p) { return p; }
inline const void* formatPointerOf(std::nullptr_t) { return nullptr; }
template <int N>
inline const void* formatPointerOf(const ZvDecimalImpl<N>& d) { return &d; }
// An IUString: its text (defined after the class, in iustring.h).
inline const void* formatPointerOf(const IUString& s);

template <int C>
struct FormatCategory {};

template <class T>
inline IFormatArg formatArgOf(const T& value, FormatCategory<1> /*integral*/)
{
    IFormatArg a;
    a.m_nKind = FormatKindOf<T>::value;
    a.m_nSize = static_cast<int>(sizeof(T));
    if (a.m_nKind == IFormatArg::IFORMAT_UINT || a.m_nKind == IFormatArg::IFORMAT_UCHAR)
        a.m_value.u = static_cast<unsigned long long>(value);
    else
        a.m_value.i = static_cast<long long>(value);
    return a;
}

template <class T>
inline IFormatArg formatArgOf(const T& value, FormatCategory<2> /*floating*/)
{
    IFormatArg a;
    a.m_nKind = IFormatArg::IFORMAT_DOUBLE;
    a.m_nSize = 0;
    a.m_value.d = static_cast<double>(value);
    return a;
}

template <class T>
inline IFormatArg formatArgOf(const T& value, FormatCategory<3> /*texts, pointers, decimals*/)
{
    IFormatArg a;
    a.m_nKind = FormatKindOf<T>::value;
    a.m_nSize = 0;
    a.m_value.p = formatPointerOf(value);
    return a;
}

template <class T>
inline IFormatArg formatArgOf(const T&, FormatCategory<0>)
{
    static_assert(FormatKindOf<T>::value != 0,
                  "IUString::sprint: an argument of this type cannot be formatted "
                  "(texts: const char*, const IUChar*, IUString; numbers; decimals; pointers)");
    return IFormatArg();
}

template <class T>
inline IFormatArg formatArg(const T& value)
{
    typedef typename FormatDecay<T>::type D;
    return formatArgOf(value, FormatCategory<FormatKindOf<T>::value == 0 ? 0
                                             : std::is_integral<D>::value || std::is_enum<D>::value ? 1
                                             : std::is_floating_point<D>::value ? 2
                                                                                : 3>());
}

} // namespace zededoze_internal

#endif
