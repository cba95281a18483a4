// The one file of this binary that replaces operator new, for the allocation counts of its tests.
#include "support/CountingNew.h"
