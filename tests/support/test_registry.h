// test_registry.h - keys the tests write on Windows' own registry, under
// HKEY_CURRENT_USER\Software\zededoze-tests, and remove again.
#ifndef ZEDEDOZE_TESTS_TEST_REGISTRY_H
#define ZEDEDOZE_TESTS_TEST_REGISTRY_H

#include <cstdint>
#include <string>

namespace testreg {

// The tests' key below HKEY_CURRENT_USER.
extern const char kRoot[];

// Sets the value name (empty: the default value) of kRoot\subKey, making
// the keys on the way; false when the registry refuses.
bool setString(const std::string& subKey, const std::string& name, const std::string& value);
bool setDword(const std::string& subKey, const std::string& name, std::uint32_t value);
// Removes kRoot and everything below it.
void removeAll();

} // namespace testreg

#endif
