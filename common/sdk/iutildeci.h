// iutildeci.h - the implementation of the decimal utilities, one object per
// precision, made and owned by the utilities singleton.
//
// Each operation checks its record arguments, makes one call into the
// decimal library and turns the library's ZiZodException into IFAILURE
// where the call is guarded (compare, toString, toDouble and isNegative call
// only operations that do not throw).
#ifndef ZEDEDOZE_SDK_IUTILDECI_H
#define ZEDEDOZE_SDK_IUTILDECI_H

#include <zededoze/iutildec.h>

template <int N>
class IUtilsDecimalImpl : public IUtilsDecimal<N> {
public:
    IUtilsDecimalImpl();
    virtual ~IUtilsDecimalImpl();

    virtual ZvDecimalFixed<N>* createDecimal() const;
    virtual void destroyDecimal(ZvDecimalFixed<N>*& value) const;
    virtual ISTATUS assign(ZvDecimalFixed<N>* target, const ZvDecimalFixed<N>* source) const;
    virtual int compare(const ZvDecimalFixed<N>* a, const ZvDecimalFixed<N>* b) const;
    virtual ISTATUS convertFrom(ZvDecimalFixed<N>* value, const char* text) const;
    virtual ISTATUS convertFrom(ZvDecimalFixed<N>* value, double number) const;
    virtual ISTATUS convertFrom(ZvDecimalFixed<N>* value, std::uint64_t number) const;
    virtual ISTATUS convertFrom(ZvDecimalFixed<N>* value, std::int64_t number) const;
    virtual ISTATUS convertFrom(ZvDecimalFixed<N>* value, int number) const;
    virtual int toString(const ZvDecimalFixed<N>* value, char* buffer, int bufferLength, IBOOLEAN* flag) const;
    virtual ISTATUS toDouble(const ZvDecimalFixed<N>* value, double* result) const;
    virtual ISTATUS toUnsignedInt64(const ZvDecimalFixed<N>* value, std::uint64_t* result) const;
    virtual ISTATUS toInt64(const ZvDecimalFixed<N>* value, std::int64_t* result) const;
    virtual ISTATUS toInt32(const ZvDecimalFixed<N>* value, int* result) const;
    virtual int getFixedNumber() const;
    virtual IBOOLEAN isNegative(const ZvDecimalFixed<N>* value) const;

    int m_nRecordSize; // bytes of one record: 16 for N = 2, 20 for N = 3
};

extern template class IUtilsDecimalImpl<2>;
extern template class IUtilsDecimalImpl<3>;

#endif
