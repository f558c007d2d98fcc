// iutildati.h - the date utilities' implementation (not exported).
//
// Built once by the utilities singleton, which hands it out as a const
// IUtilsDate*; the library's own tests build it directly. The time-zone state
// is read from the process's zone at construction and never changes.
#ifndef ZEDEDOZE_SDK_IUTILDATI_H
#define ZEDEDOZE_SDK_IUTILDATI_H

#include <zededoze/iutildat.h>

#include <cstdint>

class IUtilsDateImpl : public IUtilsDate {
public:
    IUtilsDateImpl();
    ~IUtilsDateImpl() override;

    ZvDate* createDate(const ZvDate& source) const override;
    ZvDate* createDate() const override;
    IDateCompiledFormat<IUChar>* compileFormat(const IUChar* format) const override;
    IDateCompiledFormat<char>* compileFormat(const char* format) const override;
    void destroyDate(ZvDate*& date) const override;
    void destroyCompiledFormat(IDateCompiledFormat<IUChar>*& format) const override;
    void destroyCompiledFormat(IDateCompiledFormat<char>*& format) const override;
    IBOOLEAN isValid(const ZvDate* date) const override;
    int getYear(const ZvDate* date) const override;
    int getMonth(const ZvDate* date) const override;
    int getDay(const ZvDate* date) const override;
    int getHour(const ZvDate* date) const override;
    int getMinute(const ZvDate* date) const override;
    int getSecond(const ZvDate* date) const override;
    int getFraction(const ZvDate* date) const override;
    ISTATUS setDate(ZvDate* date, int year, int month, int day, int hour, int minute, int second,
                    int fraction) const override;
    void copyDate(ZvDate& target, const ZvDate& source) const override;
    int setFromText(ZvDate* date, const IUChar* text) const override;
    int setFromText(ZvDate* date, const char* text) const override;
    ISTATUS setFromSeconds(ZvDate* date, IBOOLEAN isLocal, std::int64_t seconds, int fraction) const override;
    int setFromText(ZvDate* date, const IUChar* text, const IDateCompiledFormat<IUChar>* format) const override;
    int setFromText(ZvDate* date, const char* text, const IDateCompiledFormat<char>* format) const override;
    int setFromText(ZvDate* date, const IUChar* text, const IUChar* format) const override;
    int setFromText(ZvDate* date, const char* text, const char* format) const override;
    ISTATUS getText(const ZvDate* date, IUChar* buffer) const override;
    ISTATUS getText(const ZvDate* date, char* buffer) const override;
    ISTATUS getSeconds(const ZvDate* date, IBOOLEAN isLocal, std::int64_t* seconds, int* fraction) const override;
    int getText(const ZvDate* date, IUChar* buffer, const IDateCompiledFormat<IUChar>* format,
                unsigned int* length) const override;
    int getText(const ZvDate* date, char* buffer, const IDateCompiledFormat<char>* format,
                unsigned int* length) const override;
    int getText(const ZvDate* date, IUChar* buffer, const IUChar* format) const override;
    int getText(const ZvDate* date, char* buffer, const char* format) const override;
    int getFixedNumber() const override;

    // The time-zone state, for tests and diagnostics.
    int stdZoneOffset() const { return m_nStdZoneOffset; }
    int limitCorrection() const { return m_nLimitCorrection; }

private:
    // Local minus UTC, in seconds, at the first day from t (searching
    // backwards for daylight-saving time, forwards for standard time) whose
    // state is the one wanted; the offset at t when two years hold none.
    int getZoneOffset(int t, IBOOLEAN wantDst) const;
    // Local time through the C library, kept out of line so that the own
    // calendar's path stays a leaf.
    ISTATUS setFromLocalByCLibrary(ZvDate& date, std::int64_t seconds, int fraction) const;
    // Turns count, the local fields read as UTC, into the instant; false
    // when the C library cannot break the instants it needs down.
    bool localToCount(const ZvDate& date, IBOOLEAN isLocal, std::int64_t& count) const;

    [[maybe_unused]] int m_nRecordSize; // size of one date record: 16 (kept for kit code, never read here)
    int m_nLimitCorrection;        // added beyond the limit to local counts of the own calendar
    int m_nLimitYear;              // the limit instant as local time: year
    unsigned char m_nLimitMonth;   //   month, 1-12
    unsigned char m_nLimitDay;     //   day of the month
    unsigned char m_nLimitHour;    //   hour
    unsigned char m_nLimitMinute;  //   minute
    unsigned char m_nLimitSecond;  //   second
    int m_nStdZoneOffset;          // standard time minus UTC, seconds, positive east
};

#endif
