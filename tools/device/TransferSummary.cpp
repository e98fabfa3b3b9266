/*
 * Builds a transfer's one-line report from its counts and resting pen position, with no newline at
 * the end.
 */
#include "TransferSummary.h"

namespace {

std::string Counted(std::size_t count, const char* one, const char* many)
{
    // Just 1 takes the singular, so zero reads "0 step pairs".
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

std::string TransferSummary(const DeviceSimulator::Transfer& transfer)
{
    return "orvindel-device: received " + Counted(transfer.handshakeBytes, "handshake byte", "handshake bytes") + ", "
        + Counted(transfer.steps.size(), "step pair", "step pairs") + ", pen at " + std::to_string(transfer.rest.x) + ","
        + std::to_string(transfer.rest.y);
}
