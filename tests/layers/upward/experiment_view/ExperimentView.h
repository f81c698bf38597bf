#include "views/ViewLink.h"
