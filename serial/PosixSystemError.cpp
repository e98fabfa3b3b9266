/*
 * Captures errno as a SystemError, turns the code into the system's text and sorts it into the
 * kinds a user can act on.
 */
#include "SystemError.h"

#include <cerrno>
#include <cstring>

std::string SystemError::Text() const
{
    return code == 0 ? std::string() : std::string(std::strerror(code));
}

SystemError::Kind SystemError::Classify() const
{
    switch (code) {
    case EACCES:
    case EPERM:
        return Kind::NoPermission;
    case ENOENT:
    case ENXIO:
    case ENODEV:
        return Kind::NoDevice;
    case EWOULDBLOCK:
    case EBUSY:
        return Kind::InUse;
    default:
        return Kind::Other;
    }
}

SystemError SystemError::Last()
{
    // Reads errno as it stands, so a call made in between could replace the failure.
    return {errno};
}
