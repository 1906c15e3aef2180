// Explicit instantiations of the formatting templates for char and wchar_t.
#include "zant/format-inl.h"
