// The Modbus masters the encoder protocol objects talk through: the interface, one
// master for each drive generation, and a small stand-alone master.
//
// Every operation reports 1 or 0. A master frames each request in Modbus ASCII or RTU,
// sends it through the port it embeds, reads a reply of known length, checks it and
// returns its content. With the wrapped-reply flag set it unwraps the drive's own framing
// first (HCT on the older drives, HCTL on the newer ones).
//
// Limits, refused with 0 before anything is sent: a read of more than 10 registers in
// ASCII or 48 in RTU, a request over 196 bytes, a reply over 200 bytes. The 32-bit and
// three-value writes have RTU frames only and are refused in ASCII mode.
//
// Buffers: a Transact reply buffer holds at least 200 bytes.
#pragma once
#include "port/SerialPort.h"

#include <cstdint>

class Vadoz_Modbus {
public:
    Vadoz_Modbus() = default;
    // Deleting a master through the interface destroys it whole.
    virtual ~Vadoz_Modbus() = default;

    virtual int Transact(const uint8_t* request, uint8_t* reply, int requestLen, int expectedLen);
    virtual int ReadRegisters(int address, int count, int32_t* values);
    virtual int ReadRegistersLite(int address, int count, int32_t* values);
    virtual int ReadReserved(int address, int count, int32_t* values);
    virtual int WriteRegister(int address, uint16_t value);
    virtual int WriteTriple(int address, uint16_t a, uint16_t b, uint16_t c);
    virtual int WriteLong(int address, int32_t value);
    virtual int WriteLongTo(uint8_t station, int address, int32_t value);
    virtual int ReceiveFrame168(uint8_t station, uint8_t* out164);
    virtual int ReceiveFrame136(uint8_t station, uint8_t* out132);
    virtual int ReceiveFrame69(uint8_t station, uint8_t* out64);
    virtual int Open(int port, int baud, int dataBits, int parity, int stopBits);
    virtual int Close();
    // startTick: a value of platform::tick_count().
    virtual int IsTimeElapsed(uint32_t startTick, int limitMs);
    virtual int Purge();
    virtual int SetStation(uint8_t station);
    virtual int GetStation(uint8_t& station);
    virtual int SetHctReply(int flag);
    virtual int SetAsciiMode(int flag);
};

// What both generations share: the port, its settings and the operations on them.
class Vadoz_Modbus_Port : public virtual Vadoz_Modbus {
public:
    int Open(int port, int baud, int dataBits, int parity, int stopBits) override;
    int Close() override;
    int IsTimeElapsed(uint32_t startTick, int limitMs) override;
    int Purge() override;
    int SetStation(uint8_t station) override;
    int GetStation(uint8_t& station) override;
    int SetHctReply(int flag) override;
    int SetAsciiMode(int flag) override;
    int ReadReserved(int address, int count, int32_t* values) override;

    // The embedded port (its wake descriptor ends a read at once on a stop request).
    SerialPort& Port() { return port_; }

protected:
    SerialPort port_;
};

// The older drives: replies wrapped with the two-byte HCT check; no retries in Transact,
// a 20 ms pause between request and reply.
class Vadoz_Modbus_Tav : public Vadoz_Modbus_Port {
public:
    Vadoz_Modbus_Tav() = default;
    ~Vadoz_Modbus_Tav() override = default;

    int Transact(const uint8_t* request, uint8_t* reply, int requestLen, int expectedLen) override;
    int ReadRegisters(int address, int count, int32_t* values) override;
    int ReadRegistersLite(int address, int count, int32_t* values) override;
    int WriteRegister(int address, uint16_t value) override;
    int WriteTriple(int address, uint16_t a, uint16_t b, uint16_t c) override;
    int WriteLong(int address, int32_t value) override;
    int WriteLongTo(uint8_t station, int address, int32_t value) override;
    int ReceiveFrame168(uint8_t station, uint8_t* out164) override;
    int ReceiveFrame136(uint8_t station, uint8_t* out132) override;
    int ReceiveFrame69(uint8_t station, uint8_t* out64) override;

private:
    int transact(const uint8_t* request, uint8_t* reply, int requestLen, int expectedLen, int& delivered);
    int read(int address, int count, int32_t* values, int attempts);
    int write_rtu(const uint8_t* request, int len, int expected);
    int receive(int length, uint8_t* out);
};

// The newer drives: replies wrapped in the padded HCTL frame with a CRC-32; the reply is
// read at once, with a 40 ms pause after a failed write or read. On a stopped port (its
// wake descriptor readable) a failed request is neither paused after nor retried.
class Vadoz_Modbus_Vel : public Vadoz_Modbus_Port {
public:
    Vadoz_Modbus_Vel() = default;
    ~Vadoz_Modbus_Vel() override = default;

    int Transact(const uint8_t* request, uint8_t* reply, int requestLen, int expectedLen) override;
    int ReadRegisters(int address, int count, int32_t* values) override;
    int ReadRegistersLite(int address, int count, int32_t* values) override;
    int WriteRegister(int address, uint16_t value) override;
    int WriteTriple(int address, uint16_t a, uint16_t b, uint16_t c) override;
    int WriteLong(int address, int32_t value) override;
    int WriteLongTo(uint8_t station, int address, int32_t value) override;
    int ReceiveFrame168(uint8_t station, uint8_t* out164) override;
    int ReceiveFrame136(uint8_t station, uint8_t* out132) override;
    int ReceiveFrame69(uint8_t station, uint8_t* out64) override;

private:
    int read(int address, int count, int32_t* values, bool checkOrigin);
    int write_echo(const uint8_t* request, int len, int compare, int attempts, uint32_t pauseMs);
    int receive(int length, uint8_t* out);
};

// A stand-alone master on its own port: line format by mode number, register reads and
// single-coil writes.
class SerialPortMaster {
public:
    // Modes 0 to 6 frame in ASCII (7N2, 7E1, 7O1, 8N2, 8E1, 8O1, 8N1), 10 to 12 in RTU
    // (8N2, 8E1, 8O1); another mode returns 0 and changes nothing.
    int OpenByMode(uint8_t station, int port, int mode, int baud, int hctReply);
    int Close() { return port_.Close(); }
    int ReadRegisters(int address, int count, int32_t* values);
    // Function 5: 0xFF00 for on, 0x0000 for off; the reply echoes the request.
    int ForceCoil(int address, int on);
    // As the newer drives' Transact, with a 10 ms pause between request and reply and
    // no pause after a failure.
    int Transact(const uint8_t* request, uint8_t* reply, int requestLen, int expectedLen);
    // The HCT check bytes over data, S first then X; returns their count.
    static int HctCheck(const uint8_t* data, int n, uint8_t* out);

    SerialPort& Port() { return port_; }

private:
    SerialPort port_;
    uint8_t station_ = 1;
    int ascii_ = 0;
    int hct_ = 0;
};
