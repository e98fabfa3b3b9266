#include "SerialPort.h"

#include <algorithm>
#include <system_error>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::chrono::milliseconds Left(Clock::time_point deadline)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return std::max(left, std::chrono::milliseconds::zero());
}

PortException Failure(const LineResult& result, const char* transferText)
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
    return {};
}

}  // namespace

SerialPort::SerialPort(std::string name, const LineSettings& settings, const ReadTimeouts& timeouts)
    : SerialPort(std::move(name), settings, timeouts, MakeSerialLine())
{
}

SerialPort::SerialPort(std::string name, const LineSettings& settings, const ReadTimeouts& timeouts,
                       std::unique_ptr<SerialLine> serialLine)
    : device(std::move(name)), line(settings), port(std::move(serialLine))
{
    if (const SystemError error = port->Open(device))
        throw PortException(PortException::kNoPortHandle, error, port->Holder());
    try {
        if (const SystemError error = port->SetTimeouts(timeouts))
            throw PortException(PortException::kTimeoutsRefused, error);
        if (const SystemError error = port->Configure(line))
            throw PortException(PortException::kStateRefused, error);
        reader.thread = StartWorker(&SerialPort::ReaderThread);
        writer.thread = StartWorker(&SerialPort::WriterThread);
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
        throw PortException(PortException::kNoThread, {e.code().value()});
    }
}

void SerialPort::Record(const PortException& error)
{
    if (!workerError)
        workerError = error;
    TellNews();
}

void SerialPort::TellNews()
{
    if (Wakeup* wakeup = news.load())
        wakeup->Give();
}

void SerialPort::WakeOnNews(Wakeup& wakeup)
{
    news = &wakeup;
}

bool SerialPort::HandOff(Worker& worker, const Job& job, std::chrono::milliseconds limit)
{
    std::unique_lock lock(mutex);
    if (worker.repeating) {
        worker.repeating = false;
        worker.changed.notify_all();
        repeatEnd.Give();
    }
    if (!worker.changed.wait_for(lock, limit, [&worker] { return worker.Settled(); })
        || worker.state == Worker::State::Ended)
        return false;
    // The writer is idle: nothing it was handed before is still on its way
    // out of the program, so this is where the new buffer's count starts.
    if (&worker == &writer && job.every == std::chrono::milliseconds::zero())
        sentBeforeLastWrite = bytesWritten.load() - bytesDropped.load();
    worker.job = job;
    worker.state = Worker::State::Handed;
    worker.handed += job.length;
    worker.repeating = job.every > std::chrono::milliseconds::zero();
    // Unlocked first, so that the worker does not wake only to wait for the lock.
    lock.unlock();
    worker.changed.notify_all();
    return true;
}

bool SerialPort::Write(const std::uint8_t* buffer, std::uint32_t length, std::chrono::milliseconds limit)
{
    Job job;
    job.bytes = buffer;
    job.length = length;
    return HandOff(writer, job, limit);
}

std::uint64_t SerialPort::BytesSentOfLastWrite() const
{
    const std::uint64_t sent = BytesSent();
    const std::uint64_t before = sentBeforeLastWrite.load();
    return sent > before ? sent - before : 0;
}

bool SerialPort::Repeat(const std::uint8_t* buffer, std::uint32_t length, std::chrono::milliseconds every)
{
    Job job;
    job.bytes = buffer;
    job.length = length;
    job.every = every;
    return HandOff(writer, job, kHandOffLimit);
}

bool SerialPort::Read(std::atomic<std::uint8_t>* buffer, std::uint32_t length)
{
    Job job;
    job.reply = buffer;
    job.length = length;
    return HandOff(reader, job, kHandOffLimit);
}

std::uint64_t SerialPort::BytesReceived() const
{
    return bytesReceived.load();
}

bool SerialPort::WaitReceived(std::uint64_t seen, std::chrono::milliseconds limit)
{
    std::unique_lock lock(mutex);
    reader.changed.wait_for(lock, limit,
        [&] { return bytesReceived.load() > seen || reader.state == Worker::State::Ended || stopping; });
    return bytesReceived.load() > seen;
}

void SerialPort::WriterThread()
{
    Work(writer, port->PrepareWrites(), &SerialPort::Send);
}

void SerialPort::ReaderThread()
{
    Work(reader, port->PrepareReads(), &SerialPort::Poll);
}

void SerialPort::Work(Worker& worker, SystemError prepared, Transfer transfer)
{
    std::unique_lock lock(mutex);
    if (prepared)
        Record(PortException(PortException::kNoEvent, prepared));
    while (!prepared) {
        worker.changed.wait(lock, [&] { return worker.state == Worker::State::Handed || stopping; });
        const bool handed = worker.state == Worker::State::Handed;
        if (!handed || (stopping && !worker.finishesBeforeStop))
            break;
        Job job = worker.job;
        job.ticket = ++worker.taken;
        worker.state = Worker::State::Busy;
        lock.unlock();
        const PortException error = (this->*transfer)(job);
        lock.lock();
        worker.state = Worker::State::Idle;
        worker.changed.notify_all();
        if (error) {
            Record(error);
            break;
        }
    }
    worker.state = Worker::State::Ended;
    worker.changed.notify_all();
    TellNews();
}

PortException SerialPort::Send(const Job& job)
{
    Clock::time_point due = Clock::now();
    for (;;) {
        std::uint32_t done = 0;
        while (done < job.length && cancelledTicket.load() < job.ticket) {
            const LineResult result = port->Write(job.bytes + done, job.length - done);
            done += static_cast<std::uint32_t>(result.count);
            bytesWritten += result.count;
            if (auto error = Failure(result, PortException::kWriteFailed))
                return error;
        }
        if (job.every <= std::chrono::milliseconds::zero())
            return {};
        // Each repeat is due `every` after the one before was, so that the pace
        // does not drift; after a write that the line held up, `every` after it.
        const Clock::time_point now = Clock::now();
        due = due + job.every > now ? due + job.every : now + job.every;
        if (!PauseUntil(due, job))
            return {};
    }
}

bool SerialPort::PauseUntil(Clock::time_point due, const Job& job)
{
    // The pause is the writer's own, so that a repeated send wakes no other
    // thread, and on a wake-up of its own: one wait for each repeat, with no
    // lock taken back on the way out as a condition's wait does.
    for (;;) {
        const bool woken = repeatEnd.WaitUntil(due);
        const std::lock_guard lock(mutex);
        if (!writer.repeating || stopping || cancelledTicket.load() >= job.ticket)
            return false;
        if (!woken) {
            // Counted as handed over, so that what was written still matches what was asked.
            writer.handed += job.length;
            return true;
        }
        // Given for a repeating that ended before this one began.
    }
}

PortException SerialPort::Poll(const Job& job)
{
    std::vector<std::uint8_t> bytes(job.length);
    // Only the first read, or one right after a read that brought bytes, ends
    // the polling by finding its bytes already waiting.
    bool mayEnd = true;
    for (;;) {
        const LineResult result = port->Read(bytes.data(), bytes.size());
        for (std::size_t i = 0; i < result.count; ++i)
            job.reply[i].store(bytes[i]);
        if (result.count > 0) {
            // Under the lock, so that a waiter between its check and its wait
            // cannot miss the news.
            {
                const std::lock_guard guard(mutex);
                bytesReceived += result.count;
            }
            reader.changed.notify_all();
            TellNews();
        }
        if (auto error = Failure(result, PortException::kReadFailed))
            return error;
        if (result.status == LineResult::Status::Done && result.atOnce && mayEnd)
            return {};
        mayEnd = result.count > 0;
        if (Stopping())
            return {};
        // Empty reads would follow each other, changing nothing, until a byte
        // comes: wait for it in one go instead of waking every 2 ms. A byte
        // that comes meanwhile came while polling, so it does not end it.
        if (result.count == 0) {
            if (auto error = Failure(port->WaitForInput(), PortException::kReadFailed))
                return error;
            if (Stopping())
                return {};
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
    const bool idle = writer.changed.wait_until(lock, deadline, [this] { return writer.Settled(); });
    const bool written = bytesWritten.load() >= writer.handed && !discarded;
    lock.unlock();
    return idle && written && port->Drain(Left(deadline));
}

std::uint64_t SerialPort::BytesSent() const
{
    const std::uint64_t left = bytesWritten.load() - bytesDropped.load();
    const std::uint64_t queued = port->OutputQueued();
    return left > queued ? left - queued : 0;
}

std::size_t SerialPort::UnseenOutput() const
{
    return port->UnseenOutput();
}

void SerialPort::CancelWriting()
{
    if (writer.state == Worker::State::Handed)
        writer.state = Worker::State::Idle;
    cancelledTicket = writer.taken;
    writer.repeating = false;
    writer.changed.notify_all();
    repeatEnd.Give();
    if (writer.state == Worker::State::Busy)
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
        writer.changed.wait_for(lock, kHandOffLimit, [this] { return writer.Settled(); });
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
    const std::uint64_t pending = (writer.handed > written ? writer.handed - written : 0) + port->OutputQueued();
    const Clock::time_point deadline = Clock::now() + line.LineTime(pending) + kDrainMargin;
    stopping = true;
    if (reader.state == Worker::State::Busy)
        port->CancelRead();
    reader.changed.notify_all();
    writer.changed.notify_all();
    repeatEnd.Give();
    const bool idle = writer.changed.wait_until(lock, deadline, [this] { return writer.Settled(); });
    const bool allWritten = bytesWritten.load() >= writer.handed;
    lock.unlock();

    if (!(idle && allWritten && port->Drain(Left(deadline)))) {
        lock.lock();
        CancelWriting();
        lock.unlock();
        bytesDropped += port->OutputQueued();
        port->DiscardOutput();
        discarded = true;
    }
    for (Worker* worker : {&reader, &writer}) {
        if (worker->thread.joinable())
            worker->thread.join();
    }
    port->Close();
}

PortException SerialPort::WorkerError() const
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
