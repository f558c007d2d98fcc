// fuzz_qsort.cpp - ivector_qsort on arrays of any width and count with a
// consistent comparison on a prefix of each element; the result must be
// ordered and hold exactly the elements given. Byte 0 picks the width,
// byte 1 the key length and the path without a pivot buffer, the rest is
// the array.
#include <zededoze/ivector.h>

#include "ivectorsort.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct Key {
    std::size_t bytes; // compared prefix of each element
    bool descending;   // order reversed, to exercise both signs
};

int compareKey(const void* a, const void* b, void* context)
{
    const Key* key = static_cast<const Key*>(context);
    int r = std::memcmp(a, b, key->bytes);
    return key->descending ? -r : r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::size_t width = 1 + data[0] % 40;
    Key key{1 + (data[1] & 0x3F) % width, (data[1] & 0x40) != 0};
    const bool withoutBuffer = (data[1] & 0x80) != 0;
    data += 2;
    size -= 2;
    const std::size_t count = size / width;

    std::vector<unsigned char> array(data, data + count * width);
    std::vector<std::vector<unsigned char>> before;
    for (std::size_t i = 0; i < count; ++i)
        before.emplace_back(array.begin() + i * width, array.begin() + (i + 1) * width);

    if (withoutBuffer && count >= 2)
        ivectorSortWith(array.data(), count, width, compareKey, &key, nullptr);
    else
        ivector_qsort(array.data(), static_cast<unsigned>(count), static_cast<unsigned>(width), compareKey, &key);

    std::vector<std::vector<unsigned char>> after;
    for (std::size_t i = 0; i < count; ++i) {
        after.emplace_back(array.begin() + i * width, array.begin() + (i + 1) * width);
        if (i > 0 && compareKey(after[i].data(), after[i - 1].data(), &key) < 0)
            std::abort(); // out of order
    }
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    if (before != after)
        std::abort(); // an element was lost, torn or duplicated
    return 0;
}
