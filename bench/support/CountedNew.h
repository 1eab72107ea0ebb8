// Heap allocations counted since the program started (CountedNew.cpp replaces operator new;
// link it into the benchmark that reads this).
#pragma once

long heapAllocations();
