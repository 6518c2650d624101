// Heap allocations the benchmark program has made so far (FrameBench.cpp counts every one).
#pragma once

long AllocationCount();
