#pragma once
// A pseudo-terminal pair for tests: the tool opens the slave path (mapped to a COM number
// through VELMORA_COM<n>), the test reads and writes the master side as the module would.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

class PtyPair {
public:
    PtyPair();   // raw mode, non-blocking master
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    const std::string& slavePath() const { return slavePath_; }

    // Maps COM<number> to this pair's slave device (sets VELMORA_COM<number>).
    void mapAsCom(int number) const;
    static void unmapCom(int number);

    // Writes bytes as the module would send them.
    void write(const std::vector<uint8_t>& bytes) const;
    // Everything the tool has written so far, waiting up to `timeout` for at least `atLeast` bytes.
    std::vector<uint8_t> read(size_t atLeast, std::chrono::milliseconds timeout = std::chrono::milliseconds(2000)) const;
    // At most `most` of the bytes the tool has written, without waiting: a slow reader.
    std::vector<uint8_t> readUpTo(size_t most) const;
    // Closes the master side: the tool sees the device vanish.
    void closeMaster();

private:
    int master_ = -1;
    int slave_ = -1;   // kept open so that the slave stays usable between opens by the tool
    std::string slavePath_;
};
