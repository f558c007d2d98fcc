// ivectorsort.h - the sort behind ivector_qsort with its pivot buffer given
// by the caller, so the path taken when that buffer cannot be had is
// reachable on its own.
#ifndef ZEDEDOZE_IVECTORSORT_H
#define ZEDEDOZE_IVECTORSORT_H

#include <zededoze/ivector.h>

#include <cstddef>

// Sorts as ivector_qsort does once it holds its buffer. pivot is width bytes
// for the copy of the partitioning element, or null: then the partitioning
// element is compared where it lies in the array and followed as exchanges
// move it, which makes the same decisions for a consistent comparison.
// count >= 2, width >= 1 and count * width fitting a size_t are the caller's.
void ivectorSortWith(void* base, std::size_t count, std::size_t width, IVectorCompare compare,
                     void* context, void* pivot);

#endif
