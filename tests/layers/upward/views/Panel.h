#include "experiment_view/ExperimentView.h"
