// Peers' answers kept as test data: the tables under tests/fixtures that a
// script beside each made from the real peer (gencat, glibc's printf,
// Python's decimal, PostgreSQL's to_char).
#ifndef ZDZ_TEST_PEER_TABLE_H
#define ZDZ_TEST_PEER_TABLE_H

#include <string>
#include <vector>

namespace zdztest {

// The rows of a tab-separated table; blank lines and lines opening with '#'
// are skipped. Empty when the file cannot be read, so callers check the
// number of rows they expect.
std::vector<std::vector<std::string>> readPeerTable(const std::string& path);

// The escapes the tables use for what a tab-separated line cannot hold:
// \\ \t \n \r and \xHH; any other escaped character stands for itself.
std::string unescapePeerText(const std::string& text);

} // namespace zdztest

#endif
