#pragma once
// Points every COM number the start-up probe tries, except `keep`, at a path that does not
// exist (through VELMORA_COM<n>), so that only a test's own pseudo-terminals are listed and no
// real serial device of the machine is opened. Undone when it goes out of scope.
#include "app/port_probe.h"

#include <cstdlib>
#include <set>
#include <string>

class OnlyTheseComPorts {
public:
    explicit OnlyTheseComPorts(std::set<int> keep) : keep_(std::move(keep))
    {
        for (int n = 1; n <= kLastProbedPort; ++n) {
            if (!keep_.contains(n))
                setenv(variable(n).c_str(), "/nonexistent/velmora-test-port", 1);
        }
    }
    ~OnlyTheseComPorts()
    {
        for (int n = 1; n <= kLastProbedPort; ++n) {
            if (!keep_.contains(n))
                unsetenv(variable(n).c_str());
        }
    }
    OnlyTheseComPorts(const OnlyTheseComPorts&) = delete;
    OnlyTheseComPorts& operator=(const OnlyTheseComPorts&) = delete;

private:
    static std::string variable(int n) { return "VELMORA_COM" + std::to_string(n); }
    std::set<int> keep_;
};
