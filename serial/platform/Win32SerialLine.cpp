#include "Win32SerialLine.h"

#include <algorithm>

#include <windows.h>

#include "OutputDrain.h"

namespace {

// A write completes only once all its bytes are out, so a long one would show
// no progress: writes go in pieces of about 70 ms at 9600 bit/s.
constexpr std::size_t kWritePiece = 64;

// Raw from a cleared record: no character is looked for or swallowed.
DCB Dcb(const LineSettings& line)
{
    const bool handshake = line.flowControl == LineSettings::FlowControl::RtsCts;
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    dcb.BaudRate = line.rate;
    dcb.ByteSize = static_cast<BYTE>(line.dataBits);
    switch (line.parity) {
    case LineSettings::Parity::None:
        dcb.Parity = NOPARITY;
        break;
    case LineSettings::Parity::Odd:
        dcb.Parity = ODDPARITY;
        break;
    case LineSettings::Parity::Even:
        dcb.Parity = EVENPARITY;
        break;
    }
    dcb.fParity = line.parity != LineSettings::Parity::None;
    dcb.StopBits = line.stopBits == LineSettings::StopBits::One ? ONESTOPBIT : TWOSTOPBITS;
    dcb.fBinary = TRUE;
    // Output waits for CTS; RTS follows the input buffer.
    dcb.fOutxCtsFlow = handshake;
    dcb.fRtsControl = handshake ? RTS_CONTROL_HANDSHAKE : RTS_CONTROL_ENABLE;
    dcb.fDtrControl = line.dtr ? DTR_CONTROL_ENABLE : DTR_CONTROL_DISABLE;
    return dcb;
}

bool Took(const DCB& asked, const DCB& got)
{
    // Wine reads RTS_CONTROL_HANDSHAKE back as RTS_CONTROL_ENABLE; RTS is on either way.
    const bool rts = got.fRtsControl == asked.fRtsControl
        || (asked.fRtsControl == RTS_CONTROL_HANDSHAKE && got.fRtsControl == RTS_CONTROL_ENABLE);
    return got.BaudRate == asked.BaudRate && got.ByteSize == asked.ByteSize && got.Parity == asked.Parity
        && got.StopBits == asked.StopBits && got.fBinary && got.fParity == asked.fParity
        && got.fOutxCtsFlow == asked.fOutxCtsFlow && !got.fOutxDsrFlow && !got.fOutX && !got.fInX && !got.fNull
        && !got.fAbortOnError && got.fDtrControl == asked.fDtrControl && rts;
}

}  // namespace

std::unique_ptr<SerialLine> MakeSerialLine()
{
    return std::make_unique<Win32SerialLine>();
}

Win32SerialLine::~Win32SerialLine()
{
    Close();
}

SystemError Win32SerialLine::Open(const std::string& name)
{
    const HANDLE opened = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_OVERLAPPED, nullptr);
    if (opened == INVALID_HANDLE_VALUE)
        return SystemError::Last();
    // CreateFile opens plain files too, and a port whose device is gone.
    DCB current{};
    current.DCBlength = sizeof current;
    if (!GetCommState(opened, &current)) {
        const SystemError error = SystemError::Last();
        CloseHandle(opened);
        return error;
    }
    device = opened;
    return {};
}

SystemError Win32SerialLine::ApplyTimeouts(const ReadTimeouts& wanted) const
{
    COMMTIMEOUTS record{};
    record.ReadIntervalTimeout = static_cast<DWORD>(wanted.interval.count());
    record.ReadTotalTimeoutMultiplier = static_cast<DWORD>(wanted.perByte.count());
    record.ReadTotalTimeoutConstant = static_cast<DWORD>(wanted.constant.count());
    // No write time-out: a write ends once its bytes are sent, or is cancelled.
    return SetCommTimeouts(device, &record) ? SystemError{} : SystemError::Last();
}

SystemError Win32SerialLine::SetTimeouts(const ReadTimeouts& wanted)
{
    // All zero would make a read wait for its every byte.
    if (!wanted.Usable())
        return {ERROR_INVALID_PARAMETER};
    if (const SystemError error = ApplyTimeouts(wanted))
        return error;
    timeouts = wanted;
    return {};
}

SystemError Win32SerialLine::Configure(const LineSettings& settings)
{
    DCB asked = Dcb(settings);
    if (!SetCommState(device, &asked))
        return SystemError::Last();
    // A driver may keep what it cannot do and still report success.
    DCB got{};
    got.DCBlength = sizeof got;
    if (!GetCommState(device, &got))
        return SystemError::Last();
    if (!Took(asked, got))
        return {ERROR_INVALID_PARAMETER};
    line = settings;
    return {};
}

SystemError Win32SerialLine::MakeDirection(Direction& direction)
{
    // Manual reset for the transfers, as overlapped calls expect; auto reset
    // for the cancel, which the wait it ends takes.
    direction.done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    direction.cancel = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (direction.done == nullptr || direction.cancel == nullptr) {
        const SystemError error = SystemError::Last();
        CloseDirection(direction);
        return error;
    }
    return {};
}

void Win32SerialLine::CloseDirection(Direction& direction)
{
    for (Handle* event : {&direction.done, &direction.cancel}) {
        if (*event != nullptr)
            CloseHandle(*event);
        *event = nullptr;
    }
}

SystemError Win32SerialLine::PrepareWrites()
{
    return MakeDirection(writes);
}

SystemError Win32SerialLine::PrepareReads()
{
    return MakeDirection(reads);
}

void Win32SerialLine::CancelWrite()
{
    if (writes.cancel != nullptr)
        SetEvent(writes.cancel);
}

void Win32SerialLine::CancelRead()
{
    if (reads.cancel != nullptr)
        SetEvent(reads.cancel);
}

Win32SerialLine::Transfer Win32SerialLine::Run(bool write, void* data, std::size_t length,
                                               const Direction& direction) const
{
    OVERLAPPED overlapped{};
    overlapped.hEvent = direction.done;
    const DWORD size = static_cast<DWORD>(std::min<std::size_t>(length, MAXDWORD));
    const BOOL started = write ? WriteFile(device, data, size, nullptr, &overlapped)
                               : ReadFile(device, data, size, nullptr, &overlapped);
    Transfer transfer;
    transfer.atOnce = started != FALSE;
    if (!started) {
        if (GetLastError() != ERROR_IO_PENDING) {
            transfer.error = SystemError::Last();
            return transfer;
        }
        const HANDLE waits[2] = {direction.done, direction.cancel};
        const DWORD waited = WaitForMultipleObjects(2, waits, FALSE, INFINITE);
        if (waited != WAIT_OBJECT_0) {
            const SystemError error = SystemError::Last();
            // The transfer must have ended before its record goes out of scope.
            CancelIoEx(device, &overlapped);
            transfer.cancelled = waited == WAIT_OBJECT_0 + 1;
            if (!transfer.cancelled) {
                DWORD ignored = 0;
                GetOverlappedResult(device, &overlapped, &ignored, TRUE);
                transfer.error = error;
                transfer.waitFailed = true;
                return transfer;
            }
        }
    }
    DWORD bytes = 0;
    transfer.ok = GetOverlappedResult(device, &overlapped, &bytes, TRUE) != FALSE;
    transfer.bytes = bytes;
    if (!transfer.ok) {
        transfer.error = SystemError::Last();
        transfer.waitFailed = !transfer.atOnce;
    }
    return transfer;
}

LineResult Win32SerialLine::Write(const std::uint8_t* data, std::size_t length)
{
    if (length == 0)
        return {};
    const std::size_t piece = std::min(length, kWritePiece);
    inFlight = piece;
    const Transfer transfer = Run(true, const_cast<std::uint8_t*>(data), piece, writes);
    inFlight = 0;
    // A cancelled write may still have sent some of its bytes.
    if (transfer.cancelled)
        return Failed(LineResult::Status::Cancelled, {}, transfer.bytes);
    if (!transfer.ok) {
        return Failed(transfer.waitFailed ? LineResult::Status::WaitFailed : LineResult::Status::TransferFailed,
                      transfer.error, transfer.bytes);
    }
    LineResult result;
    result.count = transfer.bytes;
    return result;
}

unsigned long Win32SerialLine::InputQueued() const
{
    DWORD errors = 0;
    COMSTAT status{};
    return ClearCommError(device, &errors, &status) ? status.cbInQue : 0;
}

LineResult Win32SerialLine::Read(std::uint8_t* data, std::size_t length)
{
    LineResult result;
    if (length == 0) {
        result.atOnce = true;
        return result;
    }
    std::size_t got = 0;
    if (held) {
        data[got++] = *held;
        held.reset();
    }
    if (got == length) {
        result.count = got;
        result.atOnce = true;
        return result;
    }
    const unsigned long queued = InputQueued();
    Transfer transfer = Run(false, data + got, length - got, reads);
    result.count = got + transfer.bytes;
    if (transfer.cancelled)
        return Failed(LineResult::Status::Cancelled, {}, result.count);
    // Wine fails a read that the time-outs end empty with ERROR_TIMEOUT; Windows reports 0 bytes.
    if (!transfer.ok && transfer.error.code == ERROR_TIMEOUT)
        transfer.ok = true;
    if (!transfer.ok) {
        return Failed(transfer.waitFailed ? LineResult::Status::WaitFailed : LineResult::Status::TransferFailed,
                      transfer.error, result.count);
    }
    // Wine never completes a read at once, even when its bytes were waiting:
    // what was queued before the read tells the same on both.
    result.atOnce = result.count == length && (transfer.atOnce || queued >= length - got);
    return result;
}

LineResult Win32SerialLine::WaitForInput()
{
    if (held || InputQueued() > 0)
        return {};
    // Wait for a byte by reading it with no time-out and keeping it for the
    // next Read: WaitCommEvent would do, but ends at once on wine's terminals.
    if (const SystemError error = ApplyTimeouts(ReadTimeouts{}))
        return Failed(LineResult::Status::WaitFailed, error);
    std::uint8_t first = 0;
    const Transfer transfer = Run(false, &first, 1, reads);
    const SystemError restored = ApplyTimeouts(timeouts);
    if (transfer.bytes == 1)
        held = first;
    if (transfer.cancelled)
        return Failed(LineResult::Status::Cancelled, {});
    if (!transfer.ok)
        return Failed(LineResult::Status::WaitFailed, transfer.error);
    if (restored)
        return Failed(LineResult::Status::WaitFailed, restored);
    return {};
}

std::size_t Win32SerialLine::OutputQueued() const
{
    DWORD errors = 0;
    COMSTAT status{};
    if (device == nullptr || !ClearCommError(device, &errors, &status))
        return 0;
    // What the write under way still holds is not yet written.
    const std::size_t pending = inFlight;
    return status.cbOutQue > pending ? status.cbOutQue - pending : 0;
}

bool Win32SerialLine::Drain(std::chrono::milliseconds limit)
{
    // Not FlushFileBuffers: it has no time limit, and a line whose CTS stays off never drains.
    return DrainOutput(*this, line, limit);
}

void Win32SerialLine::DiscardOutput()
{
    if (device != nullptr)
        PurgeComm(device, PURGE_TXABORT | PURGE_TXCLEAR);
}

void Win32SerialLine::Close()
{
    if (device != nullptr) {
        CloseHandle(device);
        device = nullptr;
    }
    CloseDirection(writes);
    CloseDirection(reads);
    held.reset();
}
