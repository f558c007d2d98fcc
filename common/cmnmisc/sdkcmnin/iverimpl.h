// iverimpl.h - version numbers: a triple major.minor.patch level with one
// canonical text, and the test whether a component meets a requirement.
//
// A version is made from three numbers or parsed from a text of three parts
// of digits joined by full stops (each part at most 999999; an empty part is
// 0). A text that does not parse is reported to the host (messages 37001 to
// 37004) and leaves the version as it was. The canonical text is always
// rebuilt from the numbers, so "01.002.0003" reads back as "1.2.3".
//
//   IVersionImpl component("7.3.0");
//   IVersionImpl required(7, 1, 9);
//   if (component.isCompatibleWithComponent(required)) { ... }   // ITRUE: same major, minor 3 >= 1
//   IUString text = component.toString();                         // "7.3.0"
//
// Reading a version that holds none (made empty, or after reset) is a broken
// precondition, asserted under "iverimpl"; the read then goes on with the
// stored fields. A version takes no lock.
#ifndef ZEDEDOZE_IVERIMPL_H
#define ZEDEDOZE_IVERIMPL_H

#include <zededoze/iframe.h>
#include <zededoze/iustring.h>

class ZEDEDOZE_EXPORT IVersion {
public:
    // The canonical text "major.minor.patch".
    virtual IUString toString() const = 0;
    virtual unsigned int getMajor() const = 0;
    virtual unsigned int getMinor() const = 0;
    virtual unsigned int getPatchLevel() const = 0;
    // Parses text (ASCII). IFAILURE, with one message reported and the
    // version unchanged, when it does not parse.
    virtual ISTATUS setVersion(const char* text) = 0;
    virtual void setVersion(unsigned int major, unsigned int minor, unsigned int patchLevel) = 0;
    // ITRUE when this version, as a component, meets the requirement other:
    // the same major number and a minor number at least as high. Patch
    // levels play no part.
    virtual IBOOLEAN isCompatibleWithComponent(const IVersion& other) const = 0;
    virtual ~IVersion();
};

class ZEDEDOZE_EXPORT IVersionImpl : public IVersion {
public:
    // Holds no version.
    IVersionImpl();
    IVersionImpl(unsigned int major, unsigned int minor, unsigned int patchLevel);
    // Copies other's numbers (asserted when other holds none).
    IVersionImpl(IVersionImpl& other);
    // Parses text; one that does not parse is reported and leaves the
    // version empty.
    explicit IVersionImpl(const IUString& text);
    // The same for an ASCII text, which must not be null (asserted; the
    // version is then left empty).
    explicit IVersionImpl(const char* text);
    virtual ~IVersionImpl();

    // Takes over all of other's state, an empty one included.
    IVersionImpl& operator=(const IVersionImpl& other);

    virtual IUString toString() const;
    virtual unsigned int getMajor() const;
    virtual unsigned int getMinor() const;
    virtual unsigned int getPatchLevel() const;
    // A null text is asserted and fails, changing nothing.
    virtual ISTATUS setVersion(const char* text);
    virtual void setVersion(unsigned int major, unsigned int minor, unsigned int patchLevel);
    // Parses text. On failure reports the first fault it meets (37001 a
    // third full stop, 37002 a part above 999999, 37003 a character that is
    // neither a digit nor a full stop, 37004 fewer than three parts),
    // returns IFAILURE and changes nothing.
    ISTATUS setVersion(const IUString& text);
    virtual IBOOLEAN isCompatibleWithComponent(const IVersion& other) const;

    // ITRUE when both hold the same three numbers (both are asserted to hold one).
    IBOOLEAN equals(IVersionImpl& other) const;
    // Takes other's numbers; nothing happens when other is this version.
    void copy(IVersionImpl& other);
    IBOOLEAN isInited() const { return m_bInited ? ITRUE : IFALSE; }
    // Makes the version hold none; the numbers can no longer be read
    // without an assertion.
    void reset() { m_bInited = IFALSE; }

protected:
    // Asserts that the version holds one.
    void checkObjInited() const
    {
        if (!m_bInited)
            IAssertHandler(__FILE__, __LINE__);
    }

private:
    int m_bInited;               // ITRUE once a version is set, IFALSE when empty or reset
    unsigned int m_nMajor;       // major number
    unsigned int m_nMinor;       // minor number
    unsigned int m_nPatchLevel;  // patch level
    IUString m_sVersion;         // canonical text of the three numbers
};

#endif
