// zededoze.h - the one header kit code includes.
//
// It declares every exported class, enumeration and function of the library
// and the engine types kit code touches.
#ifndef ZEDEDOZE_H
#define ZEDEDOZE_H

#include "zededoze/iframe.h"
#include "zededoze/ruradovo.h"
#include "zededoze/zvustring.h"
#include "zededoze/iustring.h"
#include "zededoze/ilocale.h"
#include "zededoze/isdkerr.h"
#include "zededoze/imsgcat.h"
#include "zededoze/idynamic.h"
#include "sdkcmnin/iverimpl.h"
#include "zededoze/zvdate.h"
#include "zededoze/utils.h"
#include "zededoze/isync.h"
#include "zededoze/icond.h"
#include "zededoze/tykhandle.h"
#include "zededoze/ithreadmgr.h"
#include "zededoze/itss.h"
#include "zededoze/zvdecimal.h"
#include "zededoze/iutildec.h"
#include "zededoze/idserial.h"
#include "zededoze/iutildat.h"
#include "zededoze/ivector.h"
#include "zededoze/zostream.h"
#include "zededoze/ioutstrm.h"
#include "zededoze/iutlcmn.h"

#endif
