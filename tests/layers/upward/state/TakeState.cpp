#include "sound/SceneSnapshot.h"
