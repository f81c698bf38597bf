// The counting operator new of the processor tests, linked into the room tests as well.
#include "processor/AllocationCounter.cpp"
