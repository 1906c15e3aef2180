// The platform layer for Windows.
#include "src/os/os.h"
