// iutildeci.cpp - the decimal utilities over the decimal library.
#include "iutildeci.h"

#include <new>
#include <type_traits>

#include "zizod/zzcore.h"

#include "sdkassert.h"

namespace {

// Runs a step of the decimal library, turning its exception into IFAILURE.
template <class Step>
ISTATUS guarded(Step step)
{
    // Only ZiZodException becomes a status; an exception of another type passes on to the caller.
    // What the step wrote before it threw is not undone here, which is why intoResult below hands
    // its step a copy.
    try {
        step();
    } catch (ZiZodException&) {
        return IFAILURE;
    }
    return ISUCCESS;
}

} // namespace

// Defined here and not in the interface's header, so the explicit instantiations below must cover
// each precision that is used.
template <int N>
IUtilsDecimal<N>::~IUtilsDecimal()
{
}

// The size comes from the record type itself, so it follows the layout when that changes; the
// figures beside the field in the header have to be kept in step by hand.
template <int N>
IUtilsDecimalImpl<N>::IUtilsDecimalImpl() : m_nRecordSize(static_cast<int>(sizeof(ZvDecimalFixed<N>)))
{
}

template <int N>
IUtilsDecimalImpl<N>::~IUtilsDecimalImpl()
{
}

template <int N>
ZvDecimalFixed<N>* IUtilsDecimalImpl<N>::createDecimal() const
{
    // The nothrow form makes a lack of memory come back as null, which the caller has to test. A
    // record made here goes back through destroyDecimal.
    ZvDecimalFixed<N>* value = new (std::nothrow) ZvDecimalFixed<N>();
    ZDZ_ASSERT(value != nullptr);
    return value;
}

template <int N>
void IUtilsDecimalImpl<N>::destroyDecimal(ZvDecimalFixed<N>*& value) const
{
    // The pointer is taken by reference so that the caller's own variable ends up null. Deleting
    // null does nothing, so a second call with the same variable is harmless, but other copies of
    // the pointer are left dangling.
    delete value;
    value = nullptr;
}

template <int N>
ISTATUS IUtilsDecimalImpl<N>::assign(ZvDecimalFixed<N>* target, const ZvDecimalFixed<N>* source) const
{
    // The assertion and the test name the same condition on purpose: the test is what gives the
    // caller IFAILURE when the assertion does not stop the program. The other methods that return
    // a status follow the same pattern.
    ZDZ_ASSERT(target != nullptr && source != nullptr);
    if (target == nullptr || source == nullptr)
        return IFAILURE;
    return guarded([&] { target->assignFrom(*source); });
}

template <int N>
int IUtilsDecimalImpl<N>::compare(const ZvDecimalFixed<N>* a, const ZvDecimalFixed<N>* b) const
{
    // A missing record sorts before a present one and two missing ones are equal, so the order
    // stays total: (null, null) gives 0, (null, x) gives -1 and (x, null) gives 1. Only two real
    // records reach the library.
    if (a == nullptr)
        return b == nullptr ? 0 : -1;
    if (b == nullptr)
        return 1;
    return ZvDecimalImpl<N>::compare(*a, *b);
}

template <int N>
ISTATUS IUtilsDecimalImpl<N>::convertFrom(ZvDecimalFixed<N>* value, const char* text) const
{
    ZDZ_ASSERT(value != nullptr && text != nullptr);
    if (value == nullptr || text == nullptr)
        return IFAILURE;
    // No group character is passed ('\0') and the decimal point is a fixed '.', so the user's
    // locale plays no part. The conversion writes straight into value, unlike IDecimalFromText,
    // which works on a copy and leaves its result alone on failure.
    return guarded([&] { value->convertFrom(text, static_cast<const char**>(nullptr), '\0', '.'); });
}

template <int N>
ISTATUS IUtilsDecimalImpl<N>::convertFrom(ZvDecimalFixed<N>* value, double number) const
{
    ZDZ_ASSERT(value != nullptr);
    if (value == nullptr)
        return IFAILURE;
    // The argument's type picks the library's overload, so number must stay a double here; a cast
    // to an integer type would drop the fraction before the library saw it.
    return guarded([&] { value->convertFrom(number); });
}

template <int N>
ISTATUS IUtilsDecimalImpl<N>::convertFrom(ZvDecimalFixed<N>* value, std::uint64_t number) const
{
    ZDZ_ASSERT(value != nullptr);
    if (value == nullptr)
        return IFAILURE;
    return guarded([&] { value->convertFrom(number); });
}

template <int N>
ISTATUS IUtilsDecimalImpl<N>::convertFrom(ZvDecimalFixed<N>* value, std::int64_t number) const
{
    ZDZ_ASSERT(value != nullptr);
    if (value == nullptr)
        return IFAILURE;
    return guarded([&] { value->convertFrom(number); });
}

template <int N>
ISTATUS IUtilsDecimalImpl<N>::convertFrom(ZvDecimalFixed<N>* value, int number) const
{
    ZDZ_ASSERT(value != nullptr);
    if (value == nullptr)
        return IFAILURE;
    // The int form names its scale, 0, so the number is taken as a whole number. The 64-bit forms
    // above pass no scale and leave it to the library's own overload.
    return guarded([&] { value->convertFrom(number, 0); });
}

template <int N>
int IUtilsDecimalImpl<N>::toString(const ZvDecimalFixed<N>* value, char* buffer, int bufferLength,
                                   IBOOLEAN* flag) const
{
    // The value -1 stands for a missing argument. On that path flag is not written, so the caller
    // must look at the return value first.
    ZDZ_ASSERT(value != nullptr && buffer != nullptr);
    if (value == nullptr || buffer == nullptr)
        return -1;
    // Both are filled in by the converter: first becomes the flag and second the return value.
    // Starting at 0 means that flag reads IFALSE unless the converter reports 1.
    int first = 0;
    int second = 0;
    // The scale is changed in a local copy because the record is const. A zero stored with scale 2
    // is printed with scale 0 when FLAG_KEEP_SCALE is clear and with scale 2 when it is set; a
    // value other than zero keeps its scale in both cases.
    int scale = value->m_nScale;
    // A zero prints without fraction digits unless its record keeps the scale.
    if ((value->m_nFlags & ZvDecimalImpl<N>::FLAG_KEEP_SCALE) == 0 && value->m_integer.isZero() == ZIZOD_TRUE)
        scale = 0;
    ZiZodStringConvert<char, N>::toString(buffer, bufferLength, first, second, value->m_integer, scale, '\0', '.',
                                          -1);
    if (flag != nullptr) // optional: the caller may not ask whether the text was cut
        *flag = first == 1 ? ITRUE : IFALSE;
    return second;
}

template <int N>
ISTATUS IUtilsDecimalImpl<N>::toDouble(const ZvDecimalFixed<N>* value, double* result) const
{
    ZDZ_ASSERT(value != nullptr && result != nullptr);
    // The library call below runs outside guarded, so a record marked FLAG_NULL is turned away
    // before it. On failure *result keeps its old value.
    if (value == nullptr || result == nullptr || (value->m_nFlags & ZvDecimalImpl<N>::FLAG_NULL) != 0)
        return IFAILURE;
    *result = static_cast<double>(value->toDouble());
    return ISUCCESS;
}

template <int N>
ISTATUS IUtilsDecimalImpl<N>::toUnsignedInt64(const ZvDecimalFixed<N>* value, std::uint64_t* result) const
{
    ZDZ_ASSERT(value != nullptr && result != nullptr);
    if (value == nullptr || result == nullptr)
        return IFAILURE;
    // The assignment happens only after the library call has returned, so a ZiZodException leaves
    // *result as it was. The same holds for toInt64 and toInt32 below.
    return guarded([&] { *result = value->toUnsignedInt64(); });
}

template <int N>
ISTATUS IUtilsDecimalImpl<N>::toInt64(const ZvDecimalFixed<N>* value, std::int64_t* result) const
{
    ZDZ_ASSERT(value != nullptr && result != nullptr);
    if (value == nullptr || result == nullptr)
        return IFAILURE;
    return guarded([&] { *result = value->toInt64(); });
}

template <int N>
ISTATUS IUtilsDecimalImpl<N>::toInt32(const ZvDecimalFixed<N>* value, int* result) const
{
    ZDZ_ASSERT(value != nullptr && result != nullptr);
    if (value == nullptr || result == nullptr)
        return IFAILURE;
    return guarded([&] { *result = value->toInt32(); });
}

template <int N>
int IUtilsDecimalImpl<N>::getFixedNumber() const
{
    // The answer is the same for each N and does not depend on the object's state.
    return 54;
}

template <int N>
IBOOLEAN IUtilsDecimalImpl<N>::isNegative(const ZvDecimalFixed<N>* value) const
{
    // There is no status to return here, so a missing record simply counts as not negative.
    if (value == nullptr)
        return IFALSE;
    return value->m_integer.isNegative() == ZIZOD_TRUE ? ITRUE : IFALSE;
}

// The member bodies live in this source file, so other files can link only to the precisions
// listed here. A further N needs its lines here and a matching extern declaration in the header.
template class IUtilsDecimal<2>;
template class IUtilsDecimal<3>;
template class IUtilsDecimalImpl<2>;
template class IUtilsDecimalImpl<3>;

// ---- arithmetic: the decimal library's operations, its exception as IFAILURE

namespace {

// Runs step on a copy, so result stays untouched on failure.
template <int N, class Step>
ISTATUS intoResult(ZvDecimalFixed<N>& result, Step step)
{
    // The copy starts with the contents of result, so the step sees the same record it would have
    // seen in place. It also lets an operand be the result: in IDecimalAdd(x, y, x) the operand x
    // stays unchanged until the sum is complete.
    ZvDecimalFixed<N> made;
    made.assignFrom(result);
    if (guarded([&] { step(made); }) != ISUCCESS)
        return IFAILURE;
    // Reached only when the step succeeded; this is the one place where result is written.
    result.assignFrom(made);
    return ISUCCESS;
}

template <int N, class C>
ISTATUS fromText(const C* text, C group, ZvDecimalFixed<N>& result)
{
    ZDZ_ASSERT(text != nullptr);
    if (text == nullptr)
        return IFAILURE;
    // The syntax is ASCII: a UTF-16 text is read through its 8-bit copy, and
    // any other unit makes it no number.
    char local[128];
    // Counts units, not bytes, up to the terminating zero, so text must be terminated.
    std::size_t n = 0;
    while (text[n] != 0)
        ++n;
    // The strict comparison leaves room for the terminator: 127 units fit in local with the zero
    // at index 127, while 128 units go to a heap block of 129 bytes.
    char* bytes = n < sizeof local ? local : new (std::nothrow) char[n + 1];
    ZDZ_ASSERT(bytes != nullptr);
    if (bytes == nullptr)
        return IFAILURE;
    // The group character is narrowed to char further down, so it has to be ASCII as well. A
    // negative char turns into a large unsigned number here and fails the test.
    bool ascii = static_cast<unsigned>(group) < 0x80;
    for (std::size_t i = 0; i < n; ++i) {
        // Going through the unsigned type makes a byte such as 0xE9 read as 233 whether or not
        // char is signed.
        const unsigned unit = static_cast<typename std::make_unsigned<C>::type>(text[i]);
        ascii = ascii && unit < 0x80;
        // The '?' only fills the place; ascii is already false by then, so the converter is not
        // called on such a copy.
        bytes[i] = static_cast<char>(unit < 0x80 ? unit : '?');
    }
    bytes[n] = 0;
    // Text that is not ASCII keeps this starting value, skips the conversion and still reaches the
    // release of the buffer below.
    ISTATUS status = IFAILURE;
    if (ascii)
        status = intoResult(result, [&](ZvDecimalFixed<N>& d) {
            d.convertFrom(bytes, static_cast<const char**>(nullptr), static_cast<char>(group), '.');
        });
    // A ZiZodException has already become a status inside intoResult, so a failed conversion
    // passes through here too and frees its heap copy.
    if (bytes != local)
        delete[] bytes;
    return status;
}

} // namespace

// Defines ordinary overloads for one precision on top of intoResult and fromText. Operands and
// result are references, so there are no null tests; only the text forms check their pointer,
// inside fromText. The scale of a product, quotient or rounding is the caller's choice and goes to
// the library unchecked.
#define ZDZ_DECIMAL_ARITHMETIC(N)                                                                          \
    ISTATUS IDecimalAdd(const ZvDecimalFixed<N>& a, const ZvDecimalFixed<N>& b, ZvDecimalFixed<N>& result)    \
    {                                                                                                      \
        return intoResult(result, [&](ZvDecimalFixed<N>& d) { ZvDecimalImpl<N>::add(a, b, d); });         \
    }                                                                                                      \
    ISTATUS IDecimalSubtract(const ZvDecimalFixed<N>& a, const ZvDecimalFixed<N>& b, ZvDecimalFixed<N>& result) \
    {                                                                                                      \
        return intoResult(result, [&](ZvDecimalFixed<N>& d) { ZvDecimalImpl<N>::subtract(a, b, d); });    \
    }                                                                                                      \
    ISTATUS IDecimalMultiply(const ZvDecimalFixed<N>& a, const ZvDecimalFixed<N>& b, int scale,              \
                             ZvDecimalFixed<N>& result)                                                    \
    {                                                                                                      \
        return intoResult(result, [&](ZvDecimalFixed<N>& d) { ZvDecimalImpl<N>::multiply(a, b, scale, d); }); \
    }                                                                                                      \
    ISTATUS IDecimalDivide(const ZvDecimalFixed<N>& a, const ZvDecimalFixed<N>& b, int scale,                \
                           ZvDecimalFixed<N>& result)                                                      \
    {                                                                                                      \
        return intoResult(result, [&](ZvDecimalFixed<N>& d) { ZvDecimalImpl<N>::divide(a, b, scale, d); }); \
    }                                                                                                      \
    ISTATUS IDecimalRound(const ZvDecimalFixed<N>& value, int scale, ZvDecimalFixed<N>& result)              \
    {                                                                                                      \
        return intoResult(result, [&](ZvDecimalFixed<N>& d) { ZvDecimalImpl<N>::round(value, scale, d); }); \
    }                                                                                                      \
    ISTATUS IDecimalNegate(const ZvDecimalFixed<N>& value, ZvDecimalFixed<N>& result)                       \
    {                                                                                                      \
        return intoResult(result, [&](ZvDecimalFixed<N>& d) { ZvDecimalImpl<N>::negate(value, d); });    \
    }                                                                                                      \
    ISTATUS IDecimalFromInt64(std::int64_t number, int scale, ZvDecimalFixed<N>& result)                   \
    {                                                                                                      \
        return intoResult(result, [&](ZvDecimalFixed<N>& d) { d.convertFrom(number, scale); });           \
    }                                                                                                      \
    ISTATUS IDecimalFromText(const char* text, char group, ZvDecimalFixed<N>& result)                      \
    {                                                                                                      \
        return fromText<N>(text, group, result);                                                           \
    }                                                                                                      \
    ISTATUS IDecimalFromText(const IUChar* text, IUChar group, ZvDecimalFixed<N>& result)                  \
    {                                                                                                      \
        return fromText<N>(text, group, result);                                                           \
    }

// The expansions must follow both helper templates and stay in step with the precisions
// instantiated above.
ZDZ_DECIMAL_ARITHMETIC(2)
ZDZ_DECIMAL_ARITHMETIC(3)
#undef ZDZ_DECIMAL_ARITHMETIC

ISTATUS IDecimalWiden(const ZvDecimalFixed<2>& value, ZvDecimalFixed<3>& result)
{
    // Tested before the first write, so result is untouched when the source holds no value.
    if (value.m_nFlags & ZvDecimalImpl<2>::FLAG_NULL)
        return IFAILURE;
    bool negative;
    // The number travels as a 64-bit magnitude with a separate sign. For example, -1250 at scale 2
    // is loaded as 1250 with negative true, stored that way in the wider integer, and keeps scale
    // 2, so no rescaling or rounding takes place.
    const std::uint64_t magnitude = zizod::loadMagnitude<2>(value.m_integer, negative);
    zizod::storeMagnitude<3>(result.m_integer, magnitude, negative);
    result.m_nScale = value.m_nScale;
    // The bits are copied as they stand, which relies on both precisions giving each flag the same
    // bit. FLAG_KEEP_SCALE thus survives, and toString treats a widened zero like the original.
    result.m_nFlags = value.m_nFlags;
    return ISUCCESS;
}
