// The family of encoder protocol classes against its table: each class overrides exactly
// the operations of its row, and every other operation keeps the interface's default,
// which returns 0 (the two without a result return nothing) and sends nothing. The rows
// are typed here as the family's table gives them, apart from the classes' code; each
// class is connected to a pseudo-terminal whose far end must stay silent.
#include "Kvr_Op_Calls.h"
#include "Pty_Port.h"
#include "platform/Clock.h"
#include "protocol/Kvr_Tav_TavPTCL.h"
#include "protocol/Kvr_Tav_TavPTCL_NH4.h"
#include "protocol/Kvr_Vel_NikonPTCL.h"
#include "protocol/Kvr_Vel_OpenPTCL.h"
#include "protocol/Kvr_Vel_OpenPTCL_AM3.h"
#include "protocol/Kvr_Vel_TavPTCL.h"
#include "protocol/Kvr_Vel_TavPTCL_AM3.h"
#include "protocol/Kvr_Vel_TavPTCL_NH4.h"
#include "protocol/Kvr_Vel_TavPTCL_RHM.h"
#include "protocol/Kvr_Vel_VelPTCL.h"
#include "protocol/Kvr_Vel_VelPTCL_DDM.h"
#include "protocol/Kvr_Vel_VelPTCL_LHP.h"
#include "tests/support/Setting_Scope.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

struct Family_Row {
    const char* name;
    const char* implements;
    std::function<std::unique_ptr<Kvr_Model>()> make;
};

// Every guard value set, so an operation that should not be there finds what it needs to send.
encfw::Encoder_Codes all_codes()
{
    encfw::Encoder_Codes c;
    for (int r = 0; r < int(encfw::Code_Role::Count_); ++r) {
        const auto role = encfw::Code_Role(r);
        c.set(role, std::vector<uint16_t>(size_t(encfw::code_spec(role).count), uint16_t(0x11FF + r)));
    }
    return c;
}

template <class C> std::unique_ptr<Kvr_Model> make()
{
    auto c = std::make_unique<C>();
    if constexpr (requires { c->Set_Codes(all_codes()); }) c->Set_Codes(all_codes());
    return c;
}

const Family_Row kFamily[] = {
    {"Kvr_Tav_TavPTCL", "20-38, 40-48, 50-67, 70-81, 84, 86, 88, 93, 95, 97, 99, 101-102, 104-109",
     make<Kvr_Tav_TavPTCL>},
    {"Kvr_Tav_TavPTCL_NH4", "20-38, 40-67, 70-81, 83-87, 90, 93, 95, 99, 101-102, 104-109, 111-113",
     make<Kvr_Tav_TavPTCL_NH4>},
    {"Kvr_Vel_TavPTCL", "20-38, 40-48, 50-67, 70-81, 84, 86, 88, 93, 95, 97-108, 114-115, 125-130",
     make<Kvr_Vel_TavPTCL>},
    {"Kvr_Vel_TavPTCL_AM3", "20-38, 40-48, 50-67, 70-75, 77-81, 84, 86, 88, 93, 95-97, 99-108, 114-115, 119-127",
     make<Kvr_Vel_TavPTCL_AM3>},
    {"Kvr_Vel_TavPTCL_NH4", "20-38, 40-48, 50-67, 70-81, 83-87, 90-93, 95, 99, 101-102, 104-109, 111-113",
     make<Kvr_Vel_TavPTCL_NH4>},
    {"Kvr_Vel_TavPTCL_RHM", "20-38, 40-48, 50-67, 70-81, 84, 86, 88, 93, 95, 97, 99, 101-102, 104-108",
     make<Kvr_Vel_TavPTCL_RHM>},
    {"Kvr_Vel_VelPTCL", "0-48, 50-67, 70-82, 84, 86, 88-89, 93-95, 97-108, 114-121, 125-131", make<Kvr_Vel_VelPTCL>},
    {"Kvr_Vel_VelPTCL_DDM", "20-37, 40-48, 50-67, 70-72, 75-81, 84, 86-87, 92, 95, 97, 99, 101-102, 104-106, 108",
     make<Kvr_Vel_VelPTCL_DDM>},
    {"Kvr_Vel_VelPTCL_LHP", "20-37, 40-48, 50-67, 70-72, 75-81, 84, 86-87, 92, 95, 97, 99, 101-102, 104-106, 108",
     make<Kvr_Vel_VelPTCL_LHP>},
    {"Kvr_Vel_NikonPTCL",
     "20-38, 40-48, 50-67, 70-81, 84, 86, 88, 93, 95, 97, 99, 101-102, 104-108, 132-135", make<Kvr_Vel_NikonPTCL>},
    {"Kvr_Vel_OpenPTCL", "20-38, 40-48, 50-67, 70-81, 84, 86, 88, 93, 95, 97, 99, 101-102, 104-108",
     make<Kvr_Vel_OpenPTCL>},
    {"Kvr_Vel_OpenPTCL_AM3", "20-38, 40-48, 50-67, 70-72, 75-81, 84, 86, 88, 93, 95, 97, 99, 101-102, 104-108",
     make<Kvr_Vel_OpenPTCL_AM3>},
};

std::set<int> parse_row(const std::string& text)
{
    std::set<int> out;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, ',')) {
        int a = 0, b = 0;
        if (std::sscanf(part.c_str(), " %d-%d", &a, &b) == 2) {
            for (int k = a; k <= b; ++k) out.insert(k);
        } else if (std::sscanf(part.c_str(), " %d", &a) == 1) {
            out.insert(a);
        }
    }
    return out;
}

// Bytes the port sent, without waiting: a write is at the far end once it returned.
size_t drain(int far)
{
    size_t n = 0;
    uint8_t buf[512];
    for (;;) {
        const ssize_t k = ::read(far, buf, sizeof buf);
        if (k <= 0) return n;
        n += size_t(k);
    }
}

TEST(EncFamily, RowsAreTheTablesShape)
{
    EXPECT_EQ(std::size(kFamily), 12u);
    // Every class's row leaves the reserved operations and the interface's last gaps to the default.
    for (const Family_Row& row : kFamily) {
        const auto ops = parse_row(row.implements);
        for (int reserved : {68, 69, 110}) EXPECT_FALSE(ops.count(reserved)) << row.name;
        EXPECT_TRUE(ops.count(20) && ops.count(108)) << row.name;
    }
}

TEST(EncFamily, OperationsOutsideTheRowKeepTheDefault)
{
    platform::ManualClock clock;
    testsupport::Clock_Scope clock_in_use(clock);
    enctest::Port_Timeouts timeouts{30};   // the far end stays silent
    enctest::Pty_Port pty(981);
    ASSERT_TRUE(pty.ok());
    for (const Family_Row& row : kFamily) {
        SCOPED_TRACE(row.name);
        const std::set<int> implements = parse_row(row.implements);
        std::unique_ptr<Kvr_Model> object = row.make();
        ASSERT_EQ(object->Connect_Drive(pty.number(), 10, 921600, 1), 1);
        drain(pty.far());
        int checked = 0;
        for (int n = 0; n < enctest::kOperations; ++n) {
            if (implements.count(n)) continue;
            enctest::Op_Args args;
            args.a = 3;
            args.b = 0x12;
            args.c = 0x34;
            args.d = 1;
            EXPECT_EQ(enctest::call_op(*object, n, args), 0) << "operation " << n;
            EXPECT_EQ(drain(pty.far()), 0u) << "operation " << n << " sent bytes";
            ++checked;
        }
        EXPECT_EQ(checked, enctest::kOperations - int(implements.size()));
        object->Disconnect_Drive();
    }
}

} // namespace
