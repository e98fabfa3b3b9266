#include "PortException.h"

PortException::PortException(const char* text, int error) noexcept : message(text), systemError(error)
{
}

const char* PortException::what() const noexcept
{
    return message;
}
