/*
 * Gives a test a raw pseudo-terminal pair and talks over its master side. The constructor opens
 * the pair, records the slave's path and makes the master non-blocking. The write, read and
 * readUpTo methods rely on that non-blocking master: they wait with short polls, or not at all,
 * instead of blocking.
 */
#include "pty_pair.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <termios.h>
#include <thread>
#include <unistd.h>

PtyPair::PtyPair()
{
    char name[256] = {};
    termios raw{};
    cfmakeraw(&raw);
    // Raw attributes pass bytes unchanged, with no echo, line editing or character translation.
    // openpty fills `name` with the slave's path.
    if (openpty(&master_, &slave_, name, &raw, nullptr) != 0)
        throw std::runtime_error("openpty failed");
    slavePath_ = name;
    // Without O_NONBLOCK, read() on an idle master would block, and the timeouts of read and
    // readUpTo would never apply.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtyPair::~PtyPair()
{
    if (master_ >= 0)
        ::close(master_);
    if (slave_ >= 0)
        ::close(slave_);
}

void PtyPair::mapAsCom(int number) const
{
    setenv(("VELMORA_COM" + std::to_string(number)).c_str(), slavePath_.c_str(), 1);
}

void PtyPair::unmapCom(int number)
{
    unsetenv(("VELMORA_COM" + std::to_string(number)).c_str());
}

void PtyPair::write(const std::vector<uint8_t>& bytes) const
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            // The master's buffer is full (or the call was interrupted): wait up to 100 ms for
            // room, then retry the rest.
            pollfd p{master_, POLLOUT, 0};
            poll(&p, 1, 100);
        } else {
            throw std::runtime_error("write to pty master failed");
        }
    }
}

std::vector<uint8_t> PtyPair::read(size_t atLeast, std::chrono::milliseconds timeout) const
{
    std::vector<uint8_t> out;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    uint8_t buffer[4096];
    for (;;) {
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        // Keeps draining while bytes come. With atLeast 0 and timeout 0, it returns at once with
        // whatever is already buffered.
        if (n > 0) {
            out.insert(out.end(), buffer, buffer + n);
            continue;
        }
        if (out.size() >= atLeast || std::chrono::steady_clock::now() >= deadline)
            return out;
        pollfd p{master_, POLLIN, 0};
        poll(&p, 1, 10);
    }
}

std::vector<uint8_t> PtyPair::readUpTo(size_t most) const
{
    std::vector<uint8_t> out(most);
    const ssize_t n = ::read(master_, out.data(), most);
    // A failed or empty read (EAGAIN on the non-blocking master) gives an empty vector.
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
}

void PtyPair::closeMaster()
{
    if (master_ >= 0)
        ::close(master_);
    // Marked closed so that the destructor does not close it again.
    master_ = -1;
}
