#include "platform/backend/headless/HeadlessClock.h"
