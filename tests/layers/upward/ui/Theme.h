#include "views/Stage.h"
