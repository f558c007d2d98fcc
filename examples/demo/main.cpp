// main.cpp - a short tour of the kit's run-time library.
//
// Everything a kit program usually needs, in the order it usually needs it:
// the singleton, the global locale, the product catalog, code pages, dates,
// decimals and their records, threads, an output stream, and finally a
// failing call whose message reaches the host product.
#include <zededoze.h>

#include <cstdio>

namespace {

const ILocale* g_utf8 = 0;

// Prints UTF-16 text through a UTF-8 copy.
void printText(const char* label, const IUChar* text)
{
    char bytes[512];
    if (!g_utf8 || IUStrlen(text) * 4 >= sizeof bytes)
        return;
    g_utf8->U2M(text, bytes);
    std::printf("%-24s %s\n", label, bytes);
}

void printBytes(const char* label, const void* data, unsigned int count)
{
    std::printf("%-24s", label);
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    for (unsigned int i = 0; i < count; ++i)
        std::printf(" %02x", bytes[i]);
    std::printf("\n");
}

struct Work {
    IThreadManager* manager;
    int* counter;
};

void* countToAThousand(void* argument)
{
    Work* work = static_cast<Work*>(argument);
    for (int i = 0; i < 1000; ++i)
        IInterlockedIncrement(work->counter);
    return 0;
}

} // namespace

int main()
{
    // The singleton, and the global locale that catalogs, language codes and
    // multibyte copies without a locale of their own use.
    IUtilsCommon* utils = IUtilsCommon::getInstance();
    static_cast<IUtilsCommonImpl*>(utils)->setLocaleString(ZvUString(u"en_US.65001"));
    if (utils->initThreadStructs() != ISUCCESS) {
        std::printf("the global locale could not be made\n");
        return 1;
    }
    ILocale* utf8 = utils->createLocale(65001);
    g_utf8 = utf8;
    IUString language;
    utils->getLanguageCode(language);
    printText("language:", language);

    // The product's own catalog, found under the install's msg folder.
    IMsgCatalog* catalog = utils->createMsgCatalog(IUString(), IUString("zededoze.msg", IUSTRING_ALL));
    if (catalog) {
        IUString message;
        if (catalog->getMsg(37005, message) == ISUCCESS) {
            printText("catalog prefix:", catalog->getMsgPrefix());
            printText("message 37005:", message);
        }
        utils->destroyMsgCatalog(catalog);
    }

    // Text through a code page: Shift-JIS and back.
    ILocale* sjis = utils->createLocale(932);
    if (sjis) {
        const IUChar japanese[] = u"\u65e5\u672c\u8a9e text";
        char bytes[64];
        unsigned int length = sjis->U2M(japanese, bytes);
        printBytes("in code page 932:", bytes, length);
        IUChar back[32];
        sjis->M2U(bytes, back);
        printText("and back:", back);
        utils->destroyLocale(sjis);
    }

    // Dates: parse, print by a template, count seconds beyond 2038.
    const IUtilsDate* dates = utils->getUtilsDate();
    ZvDate* date = dates->createDate();
    ZvDate records[2];
    if (dates->setFromText(date, "2004-02-29 13:45:30") == 0) {
        char text[64];
        dates->getText(date, text, "DD Mon YYYY, HH12:MI AM");
        std::printf("%-24s %s\n", "leap day:", text);
        ZvDate later;
        dates->setFromSeconds(&later, IFALSE, 4102444800LL, 0); // 2100-01-01 00:00:00 UTC
        dates->getText(&later, text);
        std::printf("%-24s %s\n", "4102444800 seconds:", text);
        dates->copyDate(records[0], *date);
        dates->copyDate(records[1], later);
    }
    dates->destroyDate(date);

    // Decimals of 18 and 28 digits, exactly.
    const IUtilsDecimal<2>* decimals18 = utils->getUtilsDecimal18();
    const IUtilsDecimal<3>* decimals28 = utils->getUtilsDecimal28();
    ZvDecimalFixed<2>* price = decimals18->createDecimal();
    ZvDecimalFixed<3>* total = decimals28->createDecimal();
    char text[64];
    IBOOLEAN cut = IFALSE;
    decimals18->convertFrom(price, "19.995");
    decimals18->toString(price, text, sizeof text, &cut);
    std::printf("%-24s %s\n", "19.995 as 18 digits:", text);
    decimals28->convertFrom(total, "1234567890123456789012.345678");
    decimals28->toString(total, text, sizeof text, &cut);
    std::printf("%-24s %s\n", "28 digits:", text);

    // Records in their fixed binary formats (byte-swapped here).
    unsigned char dateBytes[2 * 16];
    IDSerialDate::serialize(records, 2, dateBytes, ITRUE);
    printBytes("date record:", dateBytes, IDSerialDate::getSerialSize());
    unsigned char decimalBytes[16];
    IDSerialDecimal<2>::serialize(price, 1, decimalBytes, IFALSE);
    printBytes("decimal record:", decimalBytes, IDSerialDecimal<2>::getSerialSize());

    // Threads counting under the library's interlocked counter.
    IThreadManager manager;
    int counter = 0;
    Work work = {&manager, &counter};
    IThreadHandle workers[4];
    for (int i = 0; i < 4; ++i)
        manager.spawn(&countToAThousand, workers[i], &work, IFALSE);
    for (int i = 0; i < 4; ++i)
        manager.join(workers[i], 0);
    std::printf("%-24s %d\n", "four threads counted:", counter);

    // An output stream into memory.
    zostream memory;
    IOutputStreamImpl out;
    out.setData(&memory);
    out << "pi is about " << 3.14159 << ", the price " << *price;
    out.flush();
    printText("stream:", memory.getText());
    decimals18->destroyDecimal(price);
    decimals28->destroyDecimal(total);

    // The typical failing call: the version text does not parse, and the
    // message reaches the host product through its NotifyMessage (the
    // reference host, installed beside the library, writes it to standard
    // error).
    std::printf("creating the version 7.x:\n");
    std::fflush(stdout);
    IVersion* version = utils->createVersion("7.x");
    std::printf("%-24s %s\n", "version 7.x:", version ? "made" : "refused, and the host was told why");
    utils->destroyVersion(version);

    g_utf8 = 0;
    utils->destroyLocale(utf8);
    utils->deinitThreadStructs();
    return 0;
}
