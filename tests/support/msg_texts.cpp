// msg_texts.cpp - the product catalog's English texts for the tests.
#include "msg_texts.h"

#include <fstream>
#include <map>
#include <mutex>
#include <vector>

namespace {

const std::map<int, std::u16string>& catalog()
{
    static std::map<int, std::u16string> texts;
    static std::once_flag once;
    std::call_once(once, [] {
        std::ifstream file(ZDZ_PRODUCT_CATALOG);
        std::string line;
        while (std::getline(file, line)) {
            if (line.empty() || line[0] == '$' || line[0] < '0' || line[0] > '9')
                continue;
            const std::size_t space = line.find(' ');
            std::string text = space == std::string::npos ? "" : line.substr(space + 1);
            if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
                text = text.substr(1, text.size() - 2);
            // The product texts are ASCII.
            texts[std::stoi(line.substr(0, space))] = std::u16string(text.begin(), text.end());
        }
    });
    return texts;
}

} // namespace

std::u16string messageText(int number)
{
    const auto found = catalog().find(number);
    return found == catalog().end() ? std::u16string() : found->second;
}

std::u16string reported(int number, std::initializer_list<std::u16string> inserts)
{
    const std::u16string format = messageText(number);
    const std::vector<std::u16string> pieces(inserts);
    std::u16string out = messageText(zdz::msgno::kErrorLeadIn);
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != u'%' || i + 1 >= format.size()) {
            out += format[i];
            continue;
        }
        std::size_t j = i + 1;
        std::size_t position = 0;
        while (j < format.size() && format[j] >= u'0' && format[j] <= u'9')
            position = position * 10 + (format[j++] - u'0');
        if (j < format.size() && format[j] == u'$')
            ++j;
        else
            position = 0;
        if (j < format.size() && format[j] == u'%') {
            out += u'%';
        } else {
            const std::size_t index = position ? position - 1 : next++;
            out += index < pieces.size() ? pieces[index] : std::u16string(u"<missing insert>");
        }
        i = j;
    }
    return out;
}
