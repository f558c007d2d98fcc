// itss.h - one pointer-sized value per thread under one object.
//
// Each thread reads back what it stored; a thread that stored nothing reads
// null. The object never frees what the values point to: when a thread
// ends, its value is dropped and what it points to stays the caller's to
// release (before the thread ends, or through another pointer). Thread-local
// indexes are a scarce process-wide resource: when none is left, the
// construction is asserted (unit itss) and the object then reads null in
// every thread and ignores set.
//
//   static ITss t_context;
//   t_context.set(&myContext);
//   Context* mine = static_cast<Context*>(t_context.get());
#ifndef ZEDEDOZE_ITSS_H
#define ZEDEDOZE_ITSS_H

#include "iframe.h"

// One pointer-sized value per thread; not copyable (see the file comment).
class ZEDEDOZE_EXPORT ITss {
public:
    // Takes a thread-local index (when none is left: asserted, see above).
    ITss();
    // Frees the index for the whole process; values other threads stored are
    // dropped, not freed. No thread may use the object any more.
    ~ITss();
    ITss(const ITss&) = delete;
    ITss& operator=(const ITss&) = delete;

    // The calling thread's value; null when it stored none.
    void* get() const;
    // Stores the calling thread's value.
    void set(void* value);

    struct Slot;

private:
    Slot* m_pSlot; // owned: the thread-local index
};

#endif
