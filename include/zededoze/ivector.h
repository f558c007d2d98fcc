// ivector.h - memory from the library's own heap and an in-place sort of
// fixed-size elements with a comparison that receives a context pointer.
//
// Memory from ivector_allocate_memory goes back through ivector_free_memory,
// so allocation and release happen in one heap whichever module holds the
// pointer in between:
//
//   static int byKey(const void* a, const void* b, void* context)
//   {
//       const Row* x = (const Row*)a;
//       const Row* y = (const Row*)b;
//       return x->key < y->key ? -1 : (y->key < x->key ? 1 : 0);
//   }
//
//   Row* rows = (Row*)ivector_allocate_memory(count * sizeof(Row));
//   ...
//   ivector_qsort(rows, count, sizeof(Row), byKey, nullptr);
//   ivector_free_memory(rows);
#ifndef ZEDEDOZE_IVECTOR_H
#define ZEDEDOZE_IVECTOR_H

#include "iframe.h"

extern "C" {

// The comparison of ivector_qsort: negative when the element at a sorts
// before the element at b. Only "below zero" is ever tested. context is the
// pointer given to ivector_qsort, unchanged.
typedef int (*IVectorCompare)(const void* a, const void* b, void* context);

// size bytes from the library's heap; null when no memory is left.
ZEDEDOZE_EXPORT void* ivector_allocate_memory(unsigned int size);

// Returns memory from ivector_allocate_memory; null does nothing.
ZEDEDOZE_EXPORT void ivector_free_memory(void* memory);

// Sorts count elements of width bytes from base into ascending order of
// compare. Not stable: equal elements may change their order. Elements are
// moved as bytes only. One buffer of width bytes is taken from the heap for
// a copy of the partitioning element, so compare may receive a pointer into
// that copy as either argument, not into the array; a comparison must not
// derive anything from its arguments' addresses. Nothing is allocated besides
// that buffer, and there is no recursion.
//
// count below 2 or width 0 returns at once without calling compare; so does
// an array whose size in bytes does not fit the address range. compare must
// define a consistent order (never a before b and b before a, never an
// element before itself); an inconsistent one leaves the order unspecified
// but never makes the sort touch memory outside the array.
ZEDEDOZE_EXPORT void ivector_qsort(void* base, unsigned int count, unsigned int width,
                                   IVectorCompare compare, void* context);

}

#endif
