#include "SerialPort.h"

#include <system_error>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// 10 bits a byte (start, 8 data, stop) at 9600 bit/s.
std::chrono::microseconds LineTime(std::uint64_t bytes)
{
    return std::chrono::microseconds(bytes * 10 * 1'000'000 / 9600);
}

std::chrono::milliseconds Left(Clock::time_point deadline)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return std::max(left, std::chrono::milliseconds::zero());
}

std::optional<PortException> Failure(const LineResult& result, const char* transferText)
{
    switch (result.status) {
    case LineResult::Status::TransferFailed:
        return PortException(transferText, result.error);
    case LineResult::Status::WaitFailed:
        return PortException(PortException::kWaitFailed, result.error);
    case LineResult::Status::Done:
    case LineResult::Status::Cancelled:
        break;
    }
    return std::nullopt;
}

}  // namespace

SerialPort::SerialPort(std::string name) : SerialPort(std::move(name), MakeSerialLine())
{
}

SerialPort::SerialPort(std::string name, std::unique_ptr<SerialLine> line)
    : device(std::move(name)), port(std::move(line))
{
    if (const int error = port->Open(device))
        throw PortException(PortException::kNoPortHandle, error, port->Holder());
    try {
        if (const int error = port->SetTimeouts(kReadTimeouts))
            throw PortException(PortException::kTimeoutsRefused, error);
        if (const int error = port->Configure())
            throw PortException(PortException::kStateRefused, error);
        readerThread = StartWorker(&SerialPort::ReaderThread);
        writerThread = StartWorker(&SerialPort::WriterThread);
    } catch (...) {
        Close();
        throw;
    }
}

SerialPort::~SerialPort()
{
    Close();
}

std::thread SerialPort::StartWorker(void (SerialPort::*procedure)())
{
    try {
        return std::thread(procedure, this);
    } catch (const std::system_error& e) {
        throw PortException(PortException::kNoThread, e.code().value());
    }
}

bool SerialPort::WriterIdle() const
{
    return writerEnded || (!writePending && !writing);
}

bool SerialPort::ReaderIdle() const
{
    return readerEnded || (!readPending && !reading);
}

void SerialPort::Record(const PortException& error)
{
    if (!workerError)
        workerError = error;
}

bool SerialPort::Write(const std::uint8_t* buffer, std::uint32_t length, std::chrono::milliseconds limit)
{
    std::unique_lock lock(mutex);
    if (!changed.wait_for(lock, limit, [this] { return WriterIdle(); }) || writerEnded)
        return false;
    writeBuffer = buffer;
    writeLength = length;
    writePending = true;
    handedBytes += length;
    changed.notify_all();
    return true;
}

bool SerialPort::Read(std::atomic<std::uint8_t>* buffer, std::uint32_t length)
{
    std::unique_lock lock(mutex);
    if (!changed.wait_for(lock, kHandOffLimit, [this] { return ReaderIdle(); }) || readerEnded)
        return false;
    readBuffer = buffer;
    readLength = length;
    readPending = true;
    changed.notify_all();
    return true;
}

void SerialPort::WriterThread()
{
    const int prepared = port->PrepareWrites();
    std::unique_lock lock(mutex);
    if (prepared != 0)
        Record(PortException(PortException::kNoEvent, prepared));
    while (prepared == 0) {
        // A buffer handed over before the stop request still goes out.
        changed.wait(lock, [this] { return writePending || stopping; });
        if (!writePending)
            break;
        const std::uint8_t* data = writeBuffer;
        const std::uint32_t length = writeLength;
        const std::uint64_t ticket = ++writeTicket;
        writePending = false;
        writing = true;
        lock.unlock();
        const std::optional<PortException> error = Send(data, length, ticket);
        lock.lock();
        writing = false;
        changed.notify_all();
        if (error) {
            Record(*error);
            break;
        }
    }
    writerEnded = true;
    changed.notify_all();
}

std::optional<PortException> SerialPort::Send(const std::uint8_t* data, std::uint32_t length, std::uint64_t ticket)
{
    std::uint32_t done = 0;
    while (done < length && cancelledTicket.load() < ticket) {
        const LineResult result = port->Write(data + done, length - done);
        done += static_cast<std::uint32_t>(result.count);
        bytesWritten += result.count;
        if (auto error = Failure(result, PortException::kWriteFailed))
            return error;
    }
    return std::nullopt;
}

void SerialPort::ReaderThread()
{
    const int prepared = port->PrepareReads();
    std::unique_lock lock(mutex);
    if (prepared != 0)
        Record(PortException(PortException::kNoEvent, prepared));
    while (prepared == 0) {
        changed.wait(lock, [this] { return readPending || stopping; });
        if (stopping)
            break;
        std::atomic<std::uint8_t>* buffer = readBuffer;
        const std::uint32_t length = readLength;
        readPending = false;
        reading = true;
        lock.unlock();
        const std::optional<PortException> error = Poll(buffer, length);
        lock.lock();
        reading = false;
        changed.notify_all();
        if (error) {
            Record(*error);
            break;
        }
    }
    readerEnded = true;
    changed.notify_all();
}

std::optional<PortException> SerialPort::Poll(std::atomic<std::uint8_t>* buffer, std::uint32_t length)
{
    std::vector<std::uint8_t> bytes(length);
    // Only the first read, or one right after a read that brought bytes, ends
    // the polling by finding its bytes already waiting.
    bool mayEnd = true;
    for (;;) {
        const LineResult result = port->Read(bytes.data(), bytes.size());
        for (std::size_t i = 0; i < result.count; ++i)
            buffer[i].store(bytes[i]);
        if (auto error = Failure(result, PortException::kReadFailed))
            return error;
        if (result.status == LineResult::Status::Done && result.atOnce && mayEnd)
            return std::nullopt;
        mayEnd = result.count > 0;
        if (Stopping())
            return std::nullopt;
        // Empty reads would follow each other, changing nothing, until a byte
        // comes: wait for it in one go instead of waking every 2 ms. A byte
        // that comes meanwhile came while polling, so it does not end it.
        if (result.count == 0) {
            if (auto error = Failure(port->WaitForInput(), PortException::kReadFailed))
                return error;
            if (Stopping())
                return std::nullopt;
        }
    }
}

bool SerialPort::Stopping() const
{
    const std::lock_guard lock(mutex);
    return stopping;
}

bool SerialPort::WaitSent(std::chrono::milliseconds limit)
{
    const Clock::time_point deadline = Clock::now() + limit;
    std::unique_lock lock(mutex);
    const bool idle = changed.wait_until(lock, deadline, [this] { return WriterIdle(); });
    const bool written = bytesWritten.load() >= handedBytes && !discarded;
    lock.unlock();
    return idle && written && port->Drain(Left(deadline));
}

std::uint64_t SerialPort::BytesSent() const
{
    const std::uint64_t left = bytesWritten.load() - bytesDropped.load();
    const std::uint64_t queued = port->OutputQueued();
    return left > queued ? left - queued : 0;
}

// With `mutex` held.
void SerialPort::CancelWriting()
{
    writePending = false;
    cancelledTicket = writeTicket;
    if (writing)
        port->CancelWrite();
}

void SerialPort::Discard()
{
    if (closed)
        return;
    discarded = true;
    {
        std::unique_lock lock(mutex);
        CancelWriting();
        changed.wait_for(lock, kHandOffLimit, [this] { return WriterIdle(); });
    }
    bytesDropped += port->OutputQueued();
    port->DiscardOutput();
}

void SerialPort::Close()
{
    if (closed)
        return;
    closed = true;
    std::unique_lock lock(mutex);
    const std::uint64_t written = bytesWritten.load();
    const std::uint64_t pending = (handedBytes > written ? handedBytes - written : 0) + port->OutputQueued();
    const Clock::time_point deadline = Clock::now() + LineTime(pending) + kDrainMargin;
    stopping = true;
    if (reading)
        port->CancelRead();
    changed.notify_all();
    const bool idle = changed.wait_until(lock, deadline, [this] { return WriterIdle(); });
    const bool allWritten = bytesWritten.load() >= handedBytes;
    lock.unlock();

    if (!(idle && allWritten && port->Drain(Left(deadline)))) {
        lock.lock();
        CancelWriting();
        lock.unlock();
        bytesDropped += port->OutputQueued();
        port->DiscardOutput();
        discarded = true;
    }
    for (std::thread* worker : {&readerThread, &writerThread}) {
        if (worker->joinable())
            worker->join();
    }
    port->Close();
}

std::optional<PortException> SerialPort::WorkerError() const
{
    const std::lock_guard lock(mutex);
    return workerError;
}

bool SerialPort::OutputDiscarded() const
{
    return discarded;
}

const std::string& SerialPort::Device() const
{
    return device;
}
