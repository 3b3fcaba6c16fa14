#pragma once
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

// A room server started for a load run (the real vaultrun-server binary, on a free port), or one
// already running, named by its process id; and what it costs: processor time and resident memory,
// read from /proc.
class ServerProcess {
public:
    ~ServerProcess();

    // Starts `binary` with `args` (its log into `logFile`, or nowhere when empty) and reads the port it
    // prints. False with `error` when it cannot.
    bool start(const std::string& binary, const std::vector<std::string>& args, const std::string& logFile,
               std::string& error);
    // A server started elsewhere; 0 when its costs are not to be read.
    void attach(pid_t pid, uint16_t port);
    uint16_t port() const { return port_; }

    // Processor seconds (user and system) the server has used so far; -1 when unknown.
    double cpuSeconds() const;
    // Resident and peak resident memory in MiB; -1 when unknown.
    double residentMiB() const;
    double peakResidentMiB() const;

private:
    double statusMiB(const char* field) const;

    pid_t pid_ = 0;
    bool owned_ = false;
    uint16_t port_ = 0;
};
