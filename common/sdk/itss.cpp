// itss.cpp - ITss over the platform's thread-local storage.
#include <zededoze/itss.h>

#include <new>

#include "sdkassert.h"
#include "tls.h"

struct ITss::Slot {
    DWORD m_nIndex; // the thread-local index, TLS_OUT_OF_INDEXES when none was left
};

ITss::ITss() : m_pSlot(new (std::nothrow) Slot{TLS_OUT_OF_INDEXES})
{
    if (m_pSlot) {
        m_pSlot->m_nIndex = TlsAlloc();
        ZDZ_ASSERT(m_pSlot->m_nIndex != TLS_OUT_OF_INDEXES);
    }
    ZDZ_ASSERT(m_pSlot != nullptr);
}

ITss::~ITss()
{
    if (m_pSlot) {
        // The platform refuses TLS_OUT_OF_INDEXES, so nothing is freed then.
        TlsFree(m_pSlot->m_nIndex);
        delete m_pSlot;
    }
    m_pSlot = nullptr;
}

// get and set are a test, two loads and a jump to the system's call: the
// missing record is reported out of line, and neither the last error nor the
// store's result is kept, as nothing here reads them.
namespace {

[[gnu::noinline, gnu::cold]] void assertSlot(const ITss::Slot* slot)
{
    ZDZ_ASSERT(slot != nullptr);
}

} // namespace

void* ITss::get() const
{
    if (m_pSlot == nullptr) [[unlikely]] {
        assertSlot(m_pSlot);
        return nullptr;
    }
    return zdz::platform::tlsValue(m_pSlot->m_nIndex);
}

void ITss::set(void* value)
{
    if (m_pSlot == nullptr) [[unlikely]] {
        assertSlot(m_pSlot);
        return;
    }
    zdz::platform::storeTlsValue(m_pSlot->m_nIndex, value);
}
