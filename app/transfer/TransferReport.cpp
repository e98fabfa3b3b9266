/*
 * Routes waiting and failure reports through the subclass's ShowStatus and ShowError, setting the
 * status before raising the error.
 */
#include "TransferReport.h"

#include "DeviceTransfer.h"

void TransferReport::ShowWaiting(std::size_t sentBytes, std::size_t totalBytes)
{
    ShowStatus(DeviceTransfer::WaitingText(sentBytes, totalBytes));
}

void TransferReport::ShowFailure(const std::string& message, const std::string& detail)
{
    ShowStatus(message);
    ShowError(message, detail);
}
