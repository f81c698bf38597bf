#include "processor/Processor.h"
