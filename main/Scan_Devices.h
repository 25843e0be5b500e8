// Looking for drives on the serial ports: the probe of one port after the other that the
// scan window runs on the user-interface thread, and the search that probes every port at
// once on threads of its own (one per port, each with its own link).
#pragma once
#include "Communication/CCOMINF.h"
#include "Communication/COMM_FACTORY.h"
#include "device/Device_base.h"
#include "platform/Thread.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class BASE_COMM;
class Project;
class SerialPortInfo;

// One row of the scan list: a drive found, or a port tried.
struct SearchedDevice {
    DEV_INF DevInf;               // as the drive reported it; all zero when it did not
    CCOMINF ComInf;               // the settings under which it answered or was tried
    std::string strDescription;   // the port's display text, or empty
    bool bConnected = false;      // a drive answered, or a project device's link is open
};

// The row a port of kind 4 (the drive's USB adapter), 2 (the CP210x bridge) or 0 starts
// with: station 255, protocol index 6, nothing read yet.
SearchedDevice Scan_Row_For_Port(int port, int kind, const std::string& description);

// Probes the port of the row with a link of the row's kind: the station from P3.000, the
// identity, version and sub-version. The first failing step ends the probe with the row
// as far as it got (bConnected false); the link is closed and freed whatever happens.
// Kind 0 has no link type and fails at once.
void Probe_Port(COMM_FACTORY& factory, SearchedDevice& row);

// The scan of every serial port, one after the other: first a row per project device
// whose link is open, then a row per port (a port such a device uses only names it,
// unprobed). False, with no row, when the port list cannot be read or is empty.
bool Scan_Serial_Ports(SerialPortInfo& ports, Project* project, std::vector<SearchedDevice>& rows);

// The search thread of one port: tries three times to reach a drive over the drive's USB
// link at station 255, clears P3.008 and P3.004 of the drive it reaches and reads its
// identity. Started suspended by the search, which joins it before freeing it.
class TScanDevThread : public platform::Thread {
public:
    TScanDevThread();
    // Stops and joins the body (its link must not outlive it), then frees a link still held.
    ~TScanDevThread() override;

    bool bFound = false;
    SearchedDevice ScanResult;   // the caller sets ComInf.nPort before the start

protected:
    void execute() override;

private:
    void Free_Link();
    std::unique_ptr<COMM_FACTORY> pCommFactory;
    BASE_COMM* pComm = nullptr;
};

// The search over the port numbers: one thread per port, started in list order right
// after `reenumerate` (port) ran, waited for in list order. Rows only for the drives
// found, marked connected. Every thread has ended and is freed when this returns, also
// when it ends by an exception (which it passes on).
std::vector<SearchedDevice> Search_Devices_By_Threads(const std::vector<int>& ports,
                                                      const std::function<void(int)>& reenumerate);
