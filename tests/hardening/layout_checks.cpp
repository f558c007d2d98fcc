// layout_checks.cpp - the binary layout of the exported classes, checked
// when this file compiles: each facade is its vtable pointer (when it has
// virtual operations) and exactly the members its interface fixes, so kit
// code built against the headers and the library agree on every size.
#include <zededoze.h>

#include <cstddef>

#include "common/cmnmisc/critsect.h"
#include "iutildati.h"
#include "iutildeci.h"

namespace {

constexpr std::size_t kPointer = sizeof(void*);

// One owning pointer and nothing else.
static_assert(sizeof(IUString) == kPointer, "IUString is its engine string pointer");
static_assert(sizeof(IMBCSString) == kPointer, "IMBCSString is its buffer pointer");
static_assert(sizeof(IThreadMutex) == kPointer, "IThreadMutex is its engine mutex pointer");
static_assert(sizeof(IThreadHandle) == kPointer, "IThreadHandle is its record pointer");
static_assert(sizeof(IThreadManager) == kPointer, "IThreadManager is its engine manager pointer");
static_assert(sizeof(ITss) == kPointer, "ITss is its slot pointer");
static_assert(sizeof(IDynLoadLib) == kPointer, "IDynLoadLib is its loader pointer");
static_assert(sizeof(ICriticalSection) == kPointer, "ICriticalSection is its lock pointer");
// The condition's engine pointer and the reference to its mutex.
static_assert(sizeof(ICondition) == 2 * kPointer, "ICondition is two members");

// Virtual classes: the vtable pointer first, then the fields in order.
static_assert(sizeof(ILocaleImpl) == 2 * kPointer, "ILocaleImpl is its engine locale pointer");
static_assert(sizeof(IMsgCatalogImpl) == 2 * kPointer + sizeof(IUString), "IMsgCatalogImpl is a catalog and a prefix");
static_assert(sizeof(IOutputStreamImpl) == 2 * kPointer, "IOutputStreamImpl is its stream pointer");
static_assert(sizeof(IUtilsCommonImpl) == 4 * kPointer, "IUtilsCommonImpl is three utilities pointers");
static_assert(sizeof(IVersionImpl) == kPointer + 16 + sizeof(IUString), "IVersionImpl is four words and a text");
static_assert(sizeof(IUtilsDecimalImpl<2>) == 2 * kPointer && sizeof(IUtilsDecimalImpl<3>) == 2 * kPointer,
              "IUtilsDecimalImpl is its record size");
// Record size, correction and year (4 each), five one-byte limits padded to
// eight, the standard offset (4).
static_assert(sizeof(IUtilsDateImpl) == kPointer + 24, "IUtilsDateImpl is its record size and the time-zone state");

// The compiled format: the printing form, then the parsing form.
static_assert(sizeof(IDateCompiledFormat<IUChar>) == 2 * kPointer, "IDateCompiledFormat layout");
static_assert(offsetof(IDateCompiledFormat<IUChar>, m_pSetFormat) == kPointer, "IDateCompiledFormat layout");

} // namespace
