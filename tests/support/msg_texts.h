// msg_texts.h - what the host receives for a message of the product catalog,
// named by its number (base/zdzmsgno.h) instead of a copy of its text.
//
//   EXPECT_EQ(host.texts(), Texts({reported(zdz::msgno::kNullArgument)}));
//   EXPECT_EQ(host.texts(), Texts({reported(zdz::msgno::kUnknownCodePage, {u"7"})}));
//
// The texts are read from the shipped English catalog (msg/en/zededoze.msg),
// the one the built-in texts are checked against.
#ifndef ZEDEDOZE_TESTS_MSG_TEXTS_H
#define ZEDEDOZE_TESTS_MSG_TEXTS_H

#include <initializer_list>
#include <string>

#include "zdzmsgno.h"

// The English text of message number; empty when the catalog lacks it.
std::u16string messageText(int number);

// The report of number as the host receives it: the lead-in (37014) and the
// text, each of its directives (%d, %u, %S, %2$S ...) replaced in turn by
// the next of inserts, already written as text.
std::u16string reported(int number, std::initializer_list<std::u16string> inserts = {});

#endif
