#include "AnalyseHarness.h"
