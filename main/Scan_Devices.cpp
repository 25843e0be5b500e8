#include "main/Scan_Devices.h"

#include "app/ErrMsg.h"
#include "Communication/BASE_COMM.h"
#include "Communication/SerialPortInfo.h"
#include "device/Device.h"
#include "device/Project.h"

#include <chrono>
#include <thread>

namespace {
constexpr uint16_t kStationReg = 0x0300;   // P3.000
constexpr uint16_t kVersionReg = 0x0000;   // P0.000
constexpr uint16_t kSubVersionReg = 0x0500;   // P5.000
constexpr uint16_t kP3_008 = 0x0310;
constexpr uint16_t kP3_004 = 0x0308;
constexpr int32_t kHux_Dev01 = 0x30005;

void pause_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

int32_t two_words(const uint16_t* w) { return int32_t(uint32_t(w[1]) * 65536u + uint32_t(w[0])); }

// Runs the probe's steps; false at the first that fails.
bool probe_steps(BASE_COMM& link, SearchedDevice& row)
{
    const int kind = row.ComInf.nCOMM_Type;
    row.ComInf.nBaud = kind == 4 ? 501 : 401;
    row.ComInf.nHW_CN_Port = 4;
    if (!link.InitCom(row.ComInf.nPort, row.ComInf.nBaud, 6)) return false;
    pause_ms(10);
    uint16_t w[2] = {};
    if (!link.Read_N(255, kStationReg, 2, w)) return false;
    const int station = int16_t(w[0]);
    link.ComInf.nStat = station;
    const uint8_t st = uint8_t(station);
    uint16_t id[3] = {};
    if (!link.Read_DeviceID(st, id[0], id[1], id[2])) return false;
    row.DevInf.Set_Dev_ID(int16_t(id[0]), int16_t(id[1]), int16_t(id[2]));
    if (!link.Read_N(st, kVersionReg, 2, w)) return false;
    const int32_t ver = two_words(w);
    if (!link.Read_N(st, kSubVersionReg, 2, w)) return false;
    row.DevInf.nVer = ver;
    row.DevInf.nSubVer = two_words(w);
    row.bConnected = true;
    row.ComInf.nStat = station;
    return true;
}
} // namespace

SearchedDevice Scan_Row_For_Port(int port, int kind, const std::string& description)
{
    SearchedDevice row;
    row.ComInf.nPort = port;
    row.ComInf.nCOMM_Type = kind;
    row.ComInf.nStat = 255;
    row.ComInf.nPtrl = 6;
    row.strDescription = description;
    return row;
}

void Probe_Port(COMM_FACTORY& factory, SearchedDevice& row)
{
    const int kind = row.ComInf.nCOMM_Type;
    if (kind != 4 && kind != 2) return;
    BASE_COMM* link = factory.Create_Comm(kind);
    if (!link) return;
    try {
        link->ComInf = row.ComInf;
        probe_steps(*link, row);
    } catch (...) {
        // A request that raises is a failed probe like any other.
    }
    try {
        link->CloseCom();
    } catch (...) {
    }
    factory.Free_Comm(link);
}

bool Scan_Serial_Ports(SerialPortInfo& ports, Project* project, std::vector<SearchedDevice>& rows)
{
    rows.clear();
    std::vector<ST_PORT_DATA> list;
    if (!ports.Get_Port_List(list, 0) || list.empty()) return false;
    if (project) {
        for (Device* dev : project->DevVector) {
            BASE_COMM* link = dev ? dev->Get_Comm() : nullptr;
            if (!link || !link->Is_Open()) continue;
            SearchedDevice row;
            row.DevInf = dev->DevInf;
            row.ComInf = link->ComInf;
            row.bConnected = true;
            rows.push_back(row);
        }
    }
    COMM_FACTORY factory;
    for (size_t j = 0; j < list.size(); ++j) {
        const ST_PORT_DATA& p = list[j];
        ErrMsg::Log_Trace("SCAN: COMM index=" + std::to_string(j) + " COMM#" + std::to_string(p.nPort) +
                          ", nPortType=" + std::to_string(p.nKind));
        bool taken = false;
        for (auto& r : rows) {
            if (r.ComInf.nPort != p.nPort) continue;
            r.strDescription = p.Text;
            taken = true;
            break;
        }
        if (taken) continue;
        SearchedDevice row = Scan_Row_For_Port(p.nPort, p.nKind, p.Text);
        Probe_Port(factory, row);
        rows.push_back(row);
    }
    return true;
}

// ---------------- the threaded search ----------------
TScanDevThread::TScanDevThread() : pCommFactory(std::make_unique<COMM_FACTORY>()) { set_name("TScanDevThread"); }

TScanDevThread::~TScanDevThread()
{
    terminate();
    join();
    Free_Link();
}

void TScanDevThread::Free_Link()
{
    try {
        pCommFactory->Free_Comm(pComm);
    } catch (...) {
    }
    pComm = nullptr;
}

void TScanDevThread::execute()
{
    bFound = false;
    const int port = ScanResult.ComInf.nPort;
    try {
        pComm = pCommFactory->Create_Comm(4);
        if (pComm) {
            CCOMINF s;
            s.nPort = port;
            s.nStat = 255;
            s.nPtrl = 6;
            s.nBaud = 501;
            s.nCOMM_Type = 4;
            pComm->ComInf = s;
            for (int attempt = 0; attempt < 3 && !terminated(); ++attempt) {
                pComm->CloseCom();
                pComm->Set_Max_Retry(3);
                if (!pComm->ReOpen()) continue;
                pause_ms(10);
                uint16_t w[2] = {};
                if (!pComm->Read_N(255, kStationReg, 1, w)) continue;
                pComm->ComInf.nStat = int16_t(w[0]);
                ScanResult.ComInf = pComm->ComInf;
                if (!pComm->Write_1(255, kP3_008, 0)) continue;
                pause_ms(1);
                if (!pComm->Write_1(255, kP3_004, 0)) continue;
                uint16_t id[3] = {};
                // A drive that refuses its identity is no drive of ours: no further try.
                if (!pComm->Read_DeviceID(255, id[0], id[1], id[2])) break;
                ScanResult.DevInf.Set_Dev_ID(int16_t(id[0]), int16_t(id[1]), int16_t(id[2]));
                if (!pComm->Read_N(255, kVersionReg, 1, w)) continue;
                pause_ms(1);
                ScanResult.DevInf.nVer = int16_t(w[0]);
                if (ScanResult.DevInf.Get_Dev01_Code() == kHux_Dev01) {
                    ScanResult.DevInf.nSubVer = 0;
                } else {
                    if (!pComm->Read_N(255, kSubVersionReg, 2, w)) continue;
                    ScanResult.DevInf.nSubVer = two_words(w);
                }
                bFound = true;
                break;
            }
        }
    } catch (...) {
        // Ends the body like a refused identity: nothing found.
        bFound = false;
    }
    Free_Link();
}

namespace {
// Ends and frees every thread of a search, whichever way the search leaves.
struct Thread_Set {
    std::vector<std::unique_ptr<TScanDevThread>> threads;
    ~Thread_Set()
    {
        for (auto& t : threads) t->terminate();
        for (auto& t : threads) t->join();
        threads.clear();
    }
};
} // namespace

std::vector<SearchedDevice> Search_Devices_By_Threads(const std::vector<int>& ports,
                                                      const std::function<void(int)>& reenumerate)
{
    std::vector<SearchedDevice> rows;
    Thread_Set set;
    for (int p : ports) {
        set.threads.push_back(std::make_unique<TScanDevThread>());
        TScanDevThread& t = *set.threads.back();
        t.start(true);
        if (reenumerate) reenumerate(p);
        t.ScanResult.ComInf.nPort = p;
        t.resume();
    }
    for (auto& t : set.threads) t->join();
    for (auto& t : set.threads) {
        if (!t->bFound) continue;
        SearchedDevice r = t->ScanResult;
        r.bConnected = true;
        rows.push_back(r);
    }
    return rows;
}
