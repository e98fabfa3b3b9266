#pragma once

#include <system_error>

// A system call that failed with errno `error`, as the tools report it.
[[noreturn]] inline void ThrowCallFailure(int error, const char* call)
{
    throw std::system_error(error, std::generic_category(), call);
}
