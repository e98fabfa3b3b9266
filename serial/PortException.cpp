/*
 * Builds the serial link's errors, in which a null message marks no error.
 */
#include "PortException.h"

PortException::PortException(const char* text, SystemError error) noexcept : message(text), systemError(error)
{
}

PortException::PortException(const char* text, SystemError error, std::string heldBy)
    : message(text), systemError(error), holder(std::move(heldBy))
{
}

const char* PortException::what() const noexcept
{
    // Callers may print this, so never null.
    return message != nullptr ? message : "";
}
