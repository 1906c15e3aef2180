// The platform layer: one system call per function, raw result and error code.
#ifndef ZANT_SRC_OS_OS_H_
#define ZANT_SRC_OS_OS_H_
#endif
