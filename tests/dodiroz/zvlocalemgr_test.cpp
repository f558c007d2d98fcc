// The locale manager: the code-page table and compatibility of repertoires.
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "ded18a/zvlocale.h"
#include "dodiroz/zvlocalemgr.h"

namespace {

// Checks the shared locale manager: which code pages it knows, which pairs it calls compatible,
// and that several threads get the same answer. Lookups by number give a ZvCodePageInfo or null,
// and those pointers are then fed to isCompatible.
TEST(ZvLocaleManager, KnowsTheTableAndNothingElse)
{
    ZvLocaleManager* manager = getLocaleManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(getLocaleManager(), manager);
    const int known[] = {20127, 28591, 28599, 28605, 1250, 1258, 437, 850, 858, 866, 874,
                         932, 936, 949, 950, 51932, 54936, 50220, 65001};
    for (int id : known) {
        ZvCodePageInfo* info = manager->getCodePageInfo(id);
        ASSERT_NE(info, nullptr) << id;
        EXPECT_EQ(info->getId(), static_cast<unsigned int>(id));
        ZvLocale* locale = nullptr;
        // The new locale belongs to the caller, which is why each round deletes it.
        ASSERT_EQ(info->createLocale(locale, nullptr), 0);
        ASSERT_NE(locale, nullptr);
        EXPECT_EQ(locale->getNumericAttr(ZvLocale::ATTR_CODE_PAGE), id);
        delete locale;
    }
    // Several of these sit right beside known numbers: 1259 after 1258, 28600 after 28599, and
    // 65000 and 65002 around 65001.
    for (int id : {0, -1, 1, 1200, 1259, 28600, 65000, 65002, 99999})
        EXPECT_EQ(manager->getCodePageInfo(id), nullptr) << id;
}

TEST(ZvLocaleManager, CompatibilityByRepertoire)
{
    // Mode 0 works one way: 65001 covers 1252, but not the reverse. Mode 1 is stricter: 28591 with
    // 20127 passes in mode 0 and fails in mode 1.
    struct Case {
        int own, other, mode, expected;
    } cases[] = {
        {65001, 1252, 0, 1},  {1252, 65001, 0, 0},  {28591, 20127, 0, 1}, {20127, 28591, 0, 0},
        {1252, 1252, 1, 1},   {1252, 28591, 1, 0},  {858, 850, 1, 0},     {65001, 54936, 1, 1},
        {54936, 936, 0, 1},   {936, 54936, 0, 0},   {65001, 50220, 0, 1}, {1251, 866, 0, 0},
        {28591, 20127, 1, 0},
    };
    ZvLocaleManager* manager = getLocaleManager();
    for (int pass = 0; pass < 2; ++pass) // the second pass answers from the cache
        for (const Case& c : cases)
            EXPECT_EQ(manager->isCompatible(manager->getCodePageInfo(c.own), manager->getCodePageInfo(c.other), c.mode) != 0,
                      c.expected != 0)
                << c.own << " " << c.other << " mode " << c.mode;
    EXPECT_EQ(manager->isCompatible(nullptr, manager->getCodePageInfo(1252), 0), 0);
}

TEST(ZvLocaleManager, ConcurrentQueriesAgree)
{
    ZvLocaleManager* manager = getLocaleManager();
    std::vector<std::thread> threads;
    // The vector has its full size before any thread starts and each thread writes its own
    // element, so no lock is needed. The -1 marks an answer never given.
    std::vector<int> answers(8, -1);
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            answers[static_cast<std::size_t>(t)] =
                manager->isCompatible(manager->getCodePageInfo(949), manager->getCodePageInfo(20127), 0);
        });
    for (std::thread& th : threads)
        th.join();
    for (int a : answers)
        EXPECT_EQ(a, 1);
}

} // namespace
