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

void* ITss::get() const
{
    ZDZ_ASSERT(m_pSlot != nullptr);
    return m_pSlot ? TlsGetValue(m_pSlot->m_nIndex) : nullptr;
}

void ITss::set(void* value)
{
    ZDZ_ASSERT(m_pSlot != nullptr);
    if (m_pSlot)
        TlsSetValue(m_pSlot->m_nIndex, value);
}
