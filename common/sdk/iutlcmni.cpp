// iutlcmni.cpp - the utilities singleton and its create and destroy operations.
#include <zededoze/iutlcmn.h>

#include <zededoze/isdkerr.h>

#include <atomic>
#include <mutex>
#include <new>

#include "ded18a/zvconv.h"
#include "ded18a/zvhome.h"
#include "ded18a/zvlocale.h"
#include "iutildati.h"
#include "iutildeci.h"
#include "sdkassert.h"
#include "zdzmsgno.h"

namespace {

// The instance getInstance made; null until then and again after a failed
// allocation. The library never deletes it.
std::atomic<IUtilsCommonImpl*> s_pInstance{nullptr};

// Deletes an object a create operation handed out and nulls the caller's pointer.
template <class T>
void destroyObject(T*& object)
{
    // T is the interface type in the three destroy operations below. A null pointer is allowed,
    // and nulling the caller's variable makes a repeated call do nothing.
    delete object;
    object = nullptr;
}

} // namespace

IUtilsCommon::~IUtilsCommon() {}

IUtilsCommon* IUtilsCommon::getInstance()
{
    // The usual path takes no lock. The acquire load pairs with the release store below, so a
    // thread that sees the pointer also sees the finished object behind it.
    if (IUtilsCommonImpl* instance = s_pInstance.load(std::memory_order_acquire))
        return instance;
    // First calls that race make one instance between them.
    static std::mutex creation;
    std::lock_guard<std::mutex> guard(creation);
    // Looks again under the lock, because another thread may have made the instance while this one
    // waited. Relaxed order is enough here: the pointer is stored only with the mutex held.
    IUtilsCommonImpl* instance = s_pInstance.load(std::memory_order_relaxed);
    if (!instance) {
        instance = new (std::nothrow) IUtilsCommonImpl;
        // An instance that could not make its utilities would hand out null
        // ones for ever; it is not kept, so the next call tries again.
        if (instance && !instance->isComplete()) {
            delete instance;
            instance = nullptr;
        }
        // Stored only after the completeness test, so no other thread can pick up an instance that
        // is about to be deleted. After a failure this stores null.
        s_pInstance.store(instance, std::memory_order_release);
    }
    return instance;
}

// A helper that cannot be allocated leaves its member null instead of throwing; isComplete finds
// that afterwards. The decimal helpers 18 and 28 are the precisions N = 2 and N = 3.
IUtilsCommonImpl::IUtilsCommonImpl()
    : m_pUtilsDate(new (std::nothrow) IUtilsDateImpl),
      m_pUtilsDecimal18(new (std::nothrow) IUtilsDecimalImpl<2>),
      m_pUtilsDecimal28(new (std::nothrow) IUtilsDecimalImpl<3>)
{
    ZDZ_ASSERT(m_pUtilsDate != nullptr);
    ZDZ_ASSERT(m_pUtilsDecimal18 != nullptr);
    ZDZ_ASSERT(m_pUtilsDecimal28 != nullptr);
}

IUtilsCommonImpl::~IUtilsCommonImpl()
{
    // Also runs for an incomplete instance that getInstance drops; deleting the null members does
    // nothing.
    delete static_cast<IUtilsDate*>(m_pUtilsDate);
    delete static_cast<IUtilsDecimal<2>*>(m_pUtilsDecimal18);
    delete static_cast<IUtilsDecimal<3>*>(m_pUtilsDecimal28);
}

IMsgCatalog* IUtilsCommonImpl::createMsgCatalog(const IUString& firstName, const IUString& catalogName) const
{
    IMsgCatalogImpl* catalog = new (std::nothrow) IMsgCatalogImpl;
    ZDZ_ASSERT(catalog != nullptr);
    if (!catalog)
        return nullptr;
    // Construction and init are separate steps, and init can fail. The catalog is then deleted
    // here, so the caller gets either an initialised one or null, and returns it through
    // destroyMsgCatalog.
    if (catalog->init(firstName, catalogName) != ISUCCESS) {
        delete static_cast<IMsgCatalog*>(catalog);
        return nullptr;
    }
    return catalog;
}

void IUtilsCommonImpl::destroyMsgCatalog(IMsgCatalog*& catalog) const
{
    destroyObject(catalog);
}

ILocale* IUtilsCommonImpl::createLocale(unsigned int codePageId) const
{
    ILocaleImpl* locale = new (std::nothrow) ILocaleImpl;
    ZDZ_ASSERT(locale != nullptr);
    if (!locale)
        return nullptr;
    // The same two steps as for a catalog: a locale whose init fails for this code page is deleted
    // and does not reach the caller.
    if (locale->init(codePageId) != ISUCCESS) {
        delete static_cast<ILocale*>(locale);
        return nullptr;
    }
    return locale;
}

void IUtilsCommonImpl::destroyLocale(ILocale*& locale) const
{
    destroyObject(locale);
}

IVersion* IUtilsCommonImpl::createVersion(const char* text) const
{
    // Tested before the constructor sees the pointer. This is the only failure here for which this
    // method itself sets the last error.
    if (!text) {
        sdkSetLastErrorFromCatalog(zdz::msgno::kNullArgument);
        return nullptr;
    }
    IVersionImpl* version = new (std::nothrow) IVersionImpl(text);
    ZDZ_ASSERT(version != nullptr);
    if (!version)
        return nullptr;
    // A constructor returns no status, so the object is asked whether it accepted the text; if
    // not, it is deleted and the caller gets null.
    if (version->isInited())
        return version;
    delete static_cast<IVersion*>(version);
    return nullptr;
}

IVersion* IUtilsCommonImpl::createVersion(unsigned int major, unsigned int minor, unsigned int patchLevel) const
{
    // No isInited test follows as in the text form, so null here means only that the allocation
    // failed.
    IVersionImpl* version = new (std::nothrow) IVersionImpl(major, minor, patchLevel);
    ZDZ_ASSERT(version != nullptr);
    return version;
}

void IUtilsCommonImpl::destroyVersion(IVersion*& version) const
{
    destroyObject(version);
}

ISTATUS IUtilsCommonImpl::getLanguageCode(IUString& code) const
{
    // The global locale is set by initThreadStructs and removed by deinitThreadStructs, so a call
    // outside that span can end in the failure below.
    const ZvLocale* global = ZvLocale::getGlobalLocale();
    if (!global) {
        sdkSetLastErrorFromCatalog(zdz::msgno::kNoGlobalLocale);
        return IFAILURE;
    }
    ZvUString language;
    global->getAttr(ZvLocale::ATTR_LANGUAGE, language);
    ZDZ_ASSERT(!language.isEmpty());
    code.set(language.getBuffer(), language.getLength());
    // A code that could not take the text (its own string was never made)
    // has not been set.
    return code.getLength() == language.getLength() ? ISUCCESS : IFAILURE;
}

const IUtilsDate* IUtilsCommonImpl::getUtilsDate() const
{
    // An instance from getInstance has passed isComplete, so this holds for it; the two decimal
    // getters below rely on the same check.
    ZDZ_ASSERT(m_pUtilsDate != nullptr);
    return m_pUtilsDate;
}

const IUtilsDecimal<2>* IUtilsCommonImpl::getUtilsDecimal18() const
{
    ZDZ_ASSERT(m_pUtilsDecimal18 != nullptr);
    return m_pUtilsDecimal18;
}

const IUtilsDecimal<3>* IUtilsCommonImpl::getUtilsDecimal28() const
{
    ZDZ_ASSERT(m_pUtilsDecimal28 != nullptr);
    return m_pUtilsDecimal28;
}

IUtilsCommon::EProductType IUtilsCommonImpl::getProductType() const
{
    // The codes do not run in step with the enumerators: 4 gives IPRODUCT_TYPE_3, while 3 falls to
    // IPRODUCT_TYPE_OTHER. A plain cast would therefore be wrong.
    switch (getProdType()) {
    case 1:
        return IPRODUCT_TYPE_1;
    case 2:
        return IPRODUCT_TYPE_2;
    case 4:
        return IPRODUCT_TYPE_3;
    default:
        return IPRODUCT_TYPE_OTHER;
    }
}

ISTATUS IUtilsCommonImpl::initThreadStructs() const
{
    // Uses the name kept by setLocaleString, which has to be called first for a chosen locale to
    // take effect. The returned buffer belongs to this method.
    char* name = zvUnicodeToLatin1(m_sLocaleString.getBuffer(), m_sLocaleString.getLength());
    if (!name)
        return IFAILURE; // no memory for the name: nothing can be made
    // The status is kept and tested only after the name has been freed, so success and failure
    // both release it; 0 means success.
    const int status = ZvLocale::setGlobalLocale(name);
    ::operator delete(name);
    return status == 0 ? ISUCCESS : IFAILURE;
}

ISTATUS IUtilsCommonImpl::deinitThreadStructs() const
{
    // The test lets this be called with no global locale set, and that counts as success too.
    if (ZvLocale::getGlobalLocale())
        ZvLocale::destroyGlobalLocale();
    return ISUCCESS;
}

bool IUtilsCommonImpl::isComplete() const
{
    // Asked by getInstance right after construction; one missing helper is enough to have the
    // instance dropped.
    return m_pUtilsDate && m_pUtilsDecimal18 && m_pUtilsDecimal28;
}

void IUtilsCommonImpl::setLocaleString(const ZvUString& name)
{
    // Only stores the name. A global locale already set stays as it is until initThreadStructs
    // runs again.
    m_sLocaleString.assign(name);
}
