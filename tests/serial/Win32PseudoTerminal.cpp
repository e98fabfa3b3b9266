/*
 * Gives the tests a serial line on Windows programs run under wine, by passing each operation to
 * the helper line_peer.py over a loopback TCP connection. The constructor finds where COM1 is
 * mapped, connects, and has the helper open that path; the port under test then opens COM1 itself.
 * After that each operation is one line of text sent by Ask, which waits for the one-line answer.
 * A mutex keeps request and answer together when several threads use the object.
 */
#include "PseudoTerminal.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

#include <winsock2.h>
#include <windows.h>

namespace {

constexpr const char* kPort = "COM1";

// The system category turns a Windows error code into text; 0 stands where no system call failed.
[[noreturn]] void Fail(const std::string& what, int error = 0)
{
    throw std::system_error(error, std::system_category(), what);
}

// Where wine takes COM1. Wine maps an unmapped port to a real one of the
// machine, so the test opens nothing that is not mapped, and mapped elsewhere than /dev.
std::string MappedPath()
{
    char path[MAX_PATH] = {};
    DWORD size = sizeof path;
    const LSTATUS status
        = RegGetValueA(HKEY_LOCAL_MACHINE, "Software\\Wine\\Ports", kPort, RRF_RT_REG_SZ, nullptr, path, &size);
    if (status != ERROR_SUCCESS)
        Fail(std::string(kPort) + " is not mapped in HKLM\\Software\\Wine\\Ports", static_cast<int>(status));
    const std::string mapped = path;
    // rfind from position 0 looks only at the start, so it is a test for the prefix.
    if (mapped.empty() || mapped.rfind("/dev/", 0) == 0)
        Fail(std::string(kPort) + " is mapped to a device of the machine: " + mapped);
    return mapped;
}

SOCKET Connect()
{
    const char* given = std::getenv("ORVINDEL_LINE_PEER");
    if (given == nullptr || *given == '\0')
        Fail("ORVINDEL_LINE_PEER is not set: run the test under tests/serial/line_peer.py");
    WSADATA data;
    // WSAStartup returns its error itself; WSAGetLastError serves the calls after it.
    if (const int error = WSAStartup(MAKEWORD(2, 2), &data))
        Fail("WSAStartup", error);
    const SOCKET peer = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (peer == INVALID_SOCKET)
        Fail("socket", WSAGetLastError());
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Port and address both go out in network byte order.
    address.sin_port = htons(static_cast<u_short>(std::atoi(given)));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(peer, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // Fetched before closesocket, which may replace the last error.
        const int error = WSAGetLastError();
        closesocket(peer);
        Fail("connect to line_peer.py", error);
    }
    return peer;
}

// Two digits a byte, high half first, so data can never contain the line end that closes a
// request: 10 becomes "0a".
std::string Hex(const std::vector<std::uint8_t>& bytes)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const std::uint8_t byte : bytes) {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 15];
    }
    return hex;
}

// Undoes Hex; a single digit left over at the end is ignored, and stoi throws where a pair does
// not start with a hex digit.
std::vector<std::uint8_t> Unhex(const std::string& hex)
{
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

}  // namespace

PseudoTerminal::PseudoTerminal()
{
    // Checked before connecting, so a wrong mapping fails with no socket open.
    const std::string mapped = MappedPath();
    peer = Connect();
    Ask("open " + mapped);
    slavePath = std::string("\\\\.\\") + kPort;
}

PseudoTerminal::~PseudoTerminal()
{
    closesocket(static_cast<SOCKET>(peer));
    WSACleanup();
}

// Returns what follows "ok ": "ok 1" gives "1", a bare "ok" an empty string. An answer that does
// not start with "ok" throws.
std::string PseudoTerminal::Ask(const std::string& request) const
{
    const std::lock_guard lock(asking);
    const SOCKET socket = static_cast<SOCKET>(peer);
    const std::string line = request + "\n";
    // send may take only part of the line, so the rest is offered again.
    for (std::size_t done = 0; done < line.size();) {
        const int sent = send(socket, line.data() + done, static_cast<int>(line.size() - done), 0);
        if (sent <= 0)
            Fail("send to line_peer.py", WSAGetLastError());
        done += static_cast<std::size_t>(sent);
    }
    // One request at a time: nothing follows the answer's line end.
    std::string answer;
    while (answer.empty() || answer.back() != '\n') {
        char chunk[4096];
        const int got = recv(socket, chunk, sizeof chunk, 0);
        // 0 means that the helper closed the connection, which fails as an error does.
        if (got <= 0)
            Fail("recv from line_peer.py", WSAGetLastError());
        answer.append(chunk, static_cast<std::size_t>(got));
    }
    answer.pop_back();
    // The request is cut to 40 characters because a send carries all its data in hex.
    if (answer.rfind("ok", 0) != 0)
        throw std::runtime_error("line_peer.py: " + request.substr(0, 40) + ": " + answer);
    return answer.size() > 3 ? answer.substr(3) : std::string();
}

void PseudoTerminal::Send(const std::vector<std::uint8_t>& bytes)
{
    Ask("send " + Hex(bytes));
}

std::vector<std::uint8_t> PseudoTerminal::Receive(std::size_t count, std::chrono::milliseconds limit)
{
    // The lock is held until the helper answers, so requests from other threads wait meanwhile.
    return Unhex(Ask("recv " + std::to_string(count) + " " + std::to_string(limit.count())));
}

bool PseudoTerminal::InputWaiting(std::chrono::milliseconds limit) const
{
    return Ask("waiting " + std::to_string(limit.count())) == "1";
}

void PseudoTerminal::CloseMaster()
{
    Ask("unplug");
}

std::string PseudoTerminal::SlaveSettings() const
{
    return Ask("line");
}
