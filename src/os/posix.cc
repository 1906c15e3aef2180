// The platform layer for POSIX systems.
#include "src/os/os.h"
