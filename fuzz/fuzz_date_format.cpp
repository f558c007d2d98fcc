// fuzz_date_format.cpp - any bytes as a date template, 8-bit or UTF-16.
// Compiling never crashes; a compiled template prints within the capacity it
// is given, and a printed text that reads back prints the same again.
//
// Input: one mode byte (bit 0: UTF-16), then the template.
#include <zededoze/zvdate.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/support/date_records.h"

namespace {

template <class C> void check(const std::uint8_t* data, std::size_t size)
{
    std::basic_string<C> format;
    // A trailing odd byte is dropped in UTF-16 (5 bytes give 2 units), and memcpy avoids reading C
    // through a pointer that may be misaligned.
    for (std::size_t i = 0; i + sizeof(C) <= size; i += sizeof(C)) {
        C c = 0;
        std::memcpy(&c, data + i, sizeof(C));
        format.push_back(c);
    }
    ZvDateCompiledFormat<C>* get = nullptr;
    ZvDateCompiledFormat<C>* set = nullptr;
    // c_str() ends the template at its first zero unit, so units after it play no part.
    int got = ZvDate::compileFormatGet(format.c_str(), get);
    int sat = ZvDate::compileFormatSet(format.c_str(), set);
    if ((got == 0) != (get != nullptr) || (sat == 0) != (set != nullptr))
        std::abort();
    if (sat == 0 && got != 0)
        std::abort(); // whatever parses also prints

    if (get != nullptr) {
        const ZvDate dates[] = {makeDate(1, 1, 1, 0, 0, 0, 0), makeDate(2004, 2, 29, 13, 5, 9, 123456789),
                                makeDate(9999, 12, 31, 23, 59, 59, 999999999)};
        for (const ZvDate& date : dates) {
            // A capacity of 0 makes this a size query: on failure, length comes back as the units
            // needed without the terminator.
            unsigned int length = 0;
            C probe[1];
            int result = date.Get(probe, get, &length);
            if (result == 0 && length != 0)
                std::abort();
            std::size_t needed = length;
            C* exact = new C[needed + 1];
            unsigned int capacity = static_cast<unsigned int>(needed + 1);
            if (date.Get(exact, get, &capacity) != 0 || capacity != needed || exact[needed] != 0)
                std::abort();
            // One unit short must fail and leave an empty string; a 10-unit text needs a capacity
            // of 11, so 10 is refused.
            if (needed > 0) {
                capacity = static_cast<unsigned int>(needed);
                if (date.Get(exact, get, &capacity) != -1 || exact[0] != 0)
                    std::abort();
                // The refused call emptied the buffer, so print again before the text is read
                // back.
                date.Get(exact, get, nullptr);
            }
            // Texts are compared, not records, because a template may leave out fields of the
            // date. Set may also refuse the printed text, which is accepted.
            if (set != nullptr) {
                ZvDate back = {};
                if (back.Set(exact, set) == 0) {
                    C* again = new C[needed + 1];
                    capacity = static_cast<unsigned int>(needed + 1);
                    if (back.Get(again, get, &capacity) != 0 ||
                        std::basic_string<C>(again) != std::basic_string<C>(exact))
                        std::abort();
                    delete[] again;
                }
            }
            delete[] exact;
        }
    }
    // Either pointer may still be null here, as a failed compile leaves it so.
    ZvDate::deleteCompiledFormat(get);
    ZvDate::deleteCompiledFormat(set);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // Only bit 0 of the mode byte counts.
    if ((data[0] & 1) != 0)
        check<IUChar>(data + 1, size - 1);
    else
        check<char>(data + 1, size - 1);
    return 0;
}
