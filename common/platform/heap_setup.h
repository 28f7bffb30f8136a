#pragma once
// The heap of a program that builds and frees large trees of small rows (a
// farm's animals and events, tens of megabytes, read again after changes).
//
// Memory a process has never used costs a page fault on each page's first
// touch; on a virtual machine such a fault can cost as much as filling the
// page a hundred times over, so that a first load spends more on faults than
// on reading. Two things cut that: what was freed stays in the heap for the
// next load, instead of going back to the system to be faulted in again;
// and the heap asks for large pages (2 MiB, one fault each) where the system
// gives them on request, in a range set aside at the start (used as the
// heap grows into it: nothing is touched beforehand). Neither changes what
// the program computes.

namespace platform {

// Sets the heap up so, for the whole program; a second call changes
// nothing. Called first thing by the program's entry point (and by the
// benchmarks that time what it does).
void PrepareHeapForLargeTrees();

}  // namespace platform
