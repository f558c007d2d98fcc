// zvgetmsg.h - the texts of the product's own numbered messages.
//
//   ZvUString format = zvGetMsg(37003);   // "The character %d in the version ..."
//   text.sprint(format.getBuffer(), unit, version);
//
// Each text is a format whose directives consume the inserts its reporter
// passes, in order. A number the product does not know gives
// "Message NUMBER is not in the product catalog.", which has no directives,
// so kit code's own numbers still reach the host readably.
#ifndef ZEDEDOZE_DODIROZ_ZVGETMSG_H
#define ZEDEDOZE_DODIROZ_ZVGETMSG_H

#include <zededoze/zvustring.h>

// The text of message number. Never fails (when memory runs out the text is
// empty and the string engine has reported it).
ZvUString zvGetMsg(int number);

// The text of message number as the product has it, or null when it has none
// (zvGetMsg then names the number). The text is zero-terminated and stays
// valid for the life of the process. This is where the product's messages
// are looked up; zvGetMsg and the reporter both come through here.
const IUChar* zvGetMsgText(int number);

// The built-in English text of number, or null when there is none. The text
// is static and zero-terminated.
const IUChar* zvGetBuiltinMsgText(int number);

// Sets out to the built-in English text of number and returns true; returns
// false and leaves out alone when there is none.
bool zvGetBuiltinMsg(int number, ZvUString& out);

#endif
